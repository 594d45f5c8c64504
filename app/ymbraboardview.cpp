/*
 * Draws the dashboard canvas into an off-screen Cairo image and copies it to the window, with a
 * render-time read-out, the animated dashed highlight and handles of the selection, and a mouse
 * crosshair on top. The transform box member holds the selection's geometry and all drag state.
 * Pressing on a handle starts a drag, moves preview it (or commit it when the immediate option is
 * ticked), button-up applies it, and Escape or a lost capture cancels or resets it. The host is
 * told of each change and given each pointer position in dashboard units through its position
 * window. Option states come from the parent frame's checkable menu items, or from defaults.
 */
#include "app/ymbraboardview.h"

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdio>

#include "app/xyposframe.h"
#include "base/putil.h"
#include "pgraphics/pgpath.h"
#include "platform/dccairo_wx.h"
#include "quorvi/yobject.h"

namespace {

// One step of the dashes' animation, in milliseconds; OnPaint and OnIdle count time in these steps
// to decide when a repaint is due.
constexpr unsigned kDashPeriodMs = 100;

// The start state of each Options item, for a parent without the menu.
bool OptionDefault(int id) {
    // Highlight selected, transform boxes and lock aspect start ticked; every other id, such as
    // highlight children or commit immediately, starts unticked.
    switch (id) {
        case YMBRA_ID_HIGHLIGHT_SELECTED:
        case YMBRA_ID_SHOW_TRANSFORM_BOXES:
        case YMBRA_ID_LOCK_ASPECT: return true;
        default: return false;
    }
}

wxStockCursor HandleCursor(int handle) {
    // Corners get diagonal resize cursors, edges straight ones, move and rotate their own; none or
    // any unknown handle gets the arrow.
    switch (handle) {
        case TRANSFORM_HANDLE_TOP_LEFT:
        case TRANSFORM_HANDLE_BOTTOM_RIGHT: return wxCURSOR_SIZENWSE;
        case TRANSFORM_HANDLE_TOP_RIGHT:
        case TRANSFORM_HANDLE_BOTTOM_LEFT: return wxCURSOR_SIZENESW;
        case TRANSFORM_HANDLE_TOP:
        case TRANSFORM_HANDLE_BOTTOM: return wxCURSOR_SIZENS;
        case TRANSFORM_HANDLE_LEFT:
        case TRANSFORM_HANDLE_RIGHT: return wxCURSOR_SIZEWE;
        case TRANSFORM_HANDLE_MOVE: return wxCURSOR_SIZING;
        case TRANSFORM_HANDLE_ROTATE: return wxCURSOR_HAND;
        default: return wxCURSOR_ARROW;
    }
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(YmbraboardView, wxPanel);

wxBEGIN_EVENT_TABLE(YmbraboardView, wxPanel)
    EVT_SIZE(YmbraboardView::OnSize)
    EVT_PAINT(YmbraboardView::OnPaint)
    EVT_IDLE(YmbraboardView::OnIdle)
    EVT_ERASE_BACKGROUND(YmbraboardView::OnEraseBackground)
    EVT_LEFT_DOWN(YmbraboardView::OnLeftDown)
    // A quick second press arrives as a double click; on a handle it starts a drag all the same.
    EVT_LEFT_DCLICK(YmbraboardView::OnLeftDown)
    EVT_LEFT_UP(YmbraboardView::OnLeftUp)
    EVT_MOTION(YmbraboardView::OnMouseMove)
    EVT_CHAR(YmbraboardView::OnChar)
    EVT_KEY_DOWN(YmbraboardView::OnKeyDown)
    EVT_TIMER(wxID_ANY, YmbraboardView::OnTimer)
    EVT_MOUSE_CAPTURE_LOST(YmbraboardView::OnCaptureLost)
wxEND_EVENT_TABLE()

YmbraboardView::YmbraboardView() {
    // Init runs before any Create, so two-step creation also gets the timer owner and the box's
    // board set.
    Init();
}

YmbraboardView::YmbraboardView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Init();
    Create(parent, id, pos, size, style);
}

YmbraboardView::~YmbraboardView() {
    // Stops the timer and gives back a held mouse capture before the window goes, then frees the
    // paint buffer, which only this view owns.
    m_timer.Stop();
    if (HasCapture()) ReleaseMouse();
    m_host = nullptr;
    m_box.Clear();
    if (m_buffer) cairo_surface_destroy(m_buffer);
}

void YmbraboardView::Init() {
    // The toolkit's text drawing and the canvas's own keep Cairo font objects alive until the
    // process ends: Cairo's static caches must not be emptied at exit then.
    static const bool holdsCairo = (PGCairoStaticReset::Hold(), true);
    (void)holdsCairo;
    // -1 means no mouse position yet: DrawCrosshairOn and ReportPosition skip it.
    m_mouseX = -1;
    m_mouseY = -1;
    m_crosshairVisible = true;
    m_timer.SetOwner(this);
    // The box measures against the view's own dashboard member, which lives exactly as long as the
    // box.
    m_box.SetBoard(&m_dashboard);
}

bool YmbraboardView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    // Every pixel comes from OnPaint's buffer, so the toolkit is not asked to erase the background
    // first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxPanel::Create(parent, id, pos, size, style, "panel")) return false;
    SetSizer(new wxBoxSizer(wxVERTICAL));
    CentreOnParent(wxBOTH);
    const wxSize client = GetClientSize();
    m_box.SetViewSize(client.x, client.y);
    m_timer.Start(50, wxTIMER_CONTINUOUS);
    return true;
}

// ---- Options ----

bool YmbraboardView::IsOptionTicked(int id) const {
    // Only a checkable item in the parent frame's menu bar counts; a parent that is not a frame, a
    // frame without a menu bar, or a missing item falls back to OptionDefault.
    wxFrame* frame = wxDynamicCast(GetParent(), wxFrame);
    if (frame && frame->GetMenuBar()) {
        wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
        if (item && item->IsCheckable()) return item->IsChecked();
    }
    return OptionDefault(id);
}

TransformBoxOptions YmbraboardView::GetOptions() const {
    // Read fresh on each call, so a menu change takes effect at the next selection update or drag
    // step.
    TransformBoxOptions options;
    options.highlightSelected = IsOptionTicked(YMBRA_ID_HIGHLIGHT_SELECTED);
    options.highlightChildren = IsOptionTicked(YMBRA_ID_HIGHLIGHT_CHILDREN);
    options.showBoxes = IsOptionTicked(YMBRA_ID_SHOW_TRANSFORM_BOXES);
    options.lockAspect = IsOptionTicked(YMBRA_ID_LOCK_ASPECT);
    return options;
}

// ---- Selection ----

void YmbraboardView::UpdateSelection() {
    // The view size is set before the selection so the box places its pixels for the current
    // client area.
    if (!m_host || !m_host->HasObjectView()) return;
    const wxSize client = GetClientSize();
    m_box.SetViewSize(client.x, client.y);
    m_box.SetSelection(m_host->GetSelectedObject(), GetOptions());
    Refresh(false);
}

void YmbraboardView::ClearSelection() {
    // Capture is released only when a drag took it.
    if (m_box.IsDragging() && HasCapture()) ReleaseMouse();
    m_box.Clear();
    m_crosshairVisible = true;
    SetHandleCursor(TRANSFORM_HANDLE_NONE);
    Refresh(false);
}

void YmbraboardView::RebuildHandles() {
    m_box.RebuildHandles(GetOptions());
}

// ---- Read-outs ----

wxPoint YmbraboardView::GetCanvasOrigin() const {
    return ClientToScreen(wxPoint(0, 0));
}

wxSize YmbraboardView::GetCanvasSize() const {
    return GetClientSize();
}

bool YmbraboardView::GetBoxPixels(double* x0, double* y0, double* x1, double* y1) const {
    return m_box.GetBoxPixels(x0, y0, x1, y1);
}

std::vector<YmbraboardView::HandleInfo> YmbraboardView::GetHandles() const {
    std::vector<HandleInfo> handles;
    // Only handles the box has now are listed, each with its index and centre in canvas pixels; no
    // selection gives an empty vector.
    for (int i = 0; i < TRANSFORM_HANDLE_COUNT; ++i) {
        int x = -1, y = -1;
        if (m_box.GetHandleCentre(i, &x, &y)) handles.push_back(HandleInfo{i, x, y});
    }
    return handles;
}

int YmbraboardView::HitTestHandle(const wxPoint& position) const {
    return m_box.HitTestHandle(position.x, position.y);
}

wxPoint YmbraboardView::GetHandleCentre(int handle) const {
    // The -1 start values are what come back if the box writes no centre.
    int x = -1, y = -1;
    m_box.GetHandleCentre(handle, &x, &y);
    return wxPoint(x, y);
}

void YmbraboardView::SetHandleCursor(int handle) {
    SetCursor(wxCursor(HandleCursor(handle)));
}

// ---- Painting ----

cairo_surface_t* YmbraboardView::RenderToSurface() {
    const wxSize client = GetClientSize();
    // Null for an empty client area; otherwise a new surface whose reference the caller must
    // destroy.
    if (client.x <= 0 || client.y <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client.x, client.y);
    PaintInto(surface, client.x, client.y);
    return surface;
}

void YmbraboardView::PaintInto(cairo_surface_t* surface, int width, int height) {
    cairo_t* cr = cairo_create(surface);
    PaintTo(cr, width, height);
    cairo_destroy(cr);
    // Flushed after the context is gone so the image's pixel data is complete before anyone reads
    // or copies it.
    cairo_surface_flush(surface);
}

void YmbraboardView::PaintTo(cairo_t* cr, int width, int height) {
    // Layers in order: white ground, dashboard, render-time text, selection highlight, then the
    // crosshair on top; each is bracketed by save and restore so its state does not leak into the
    // next.
    m_box.SetViewSize(width, height);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);

    cairo_save(cr);
    m_dashboard.RenderToContext(cr, width, height);
    cairo_restore(cr);

    // The render time of the last redraw of layers, top left, in the toolkit's GUI font.
    {
        const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        char text[64];
        // The time is cut to its low 32 bits to fit %u; the longest line, 36 characters, fits the
        // 64-byte buffer.
        std::snprintf(text, sizeof text, "Dashboard render time: %u ms",
                      static_cast<unsigned>(static_cast<uint64_t>(m_dashboard.GetLastRenderTime()) & 0xffffffffu));
        cairo_save(cr);
        const wxCharBuffer face = font.GetFaceName().utf8_str();
        // An empty face name falls back to "Sans".
        cairo_select_font_face(cr, face.data() && *face.data() ? face.data() : "Sans", CAIRO_FONT_SLANT_NORMAL,
                               font.GetWeight() >= wxFONTWEIGHT_BOLD ? CAIRO_FONT_WEIGHT_BOLD
                                                                     : CAIRO_FONT_WEIGHT_NORMAL);
        const double points = font.GetFractionalPointSize() > 0 ? font.GetFractionalPointSize() : 9.0;
        // Points become pixels at 96 per inch: the 9 pt fallback, used when the font has no
        // positive size, gives 9 * 96 / 72 = 12 px.
        cairo_set_font_size(cr, points * 96.0 / 72.0);
        cairo_font_extents_t extents;
        cairo_font_extents(cr, &extents);
        cairo_set_source_rgb(cr, 0, 0, 1);
        // The baseline sits at the ascent so the text's top touches the canvas's top edge.
        cairo_move_to(cr, 0, extents.ascent);
        cairo_show_text(cr, text);
        cairo_restore(cr);
    }

    DrawHighlight(cr, width, height);
    DrawCrosshairOn(cr, width, height);
}

void YmbraboardView::DrawHighlight(cairo_t* cr, int width, int height) {
    cairo_matrix_t view;
    // Without a view matrix there is no selection to show; the outline, box and handle paths are
    // in the box's coordinates and this matrix maps them to pixels.
    if (!m_box.GetViewMatrix(&view)) return;
    const PGColor dark(0, 0, 0, 208), light(255, 255, 255, 208);
    cairo_save(cr);
    cairo_transform(cr, &view);
    cairo_new_path(cr);
    bool any = false;
    if (const cairo_path_t* outline = m_box.GetOutline()) {
        cairo_append_path(cr, outline);
        any = true;
    }
    // Only a box with both sides zero is skipped; one zero side still draws, as a line.
    if (m_box.GetBoxWidth() != 0 || m_box.GetBoxHeight() != 0) {
        cairo_rectangle(cr, m_box.GetBoxX(), m_box.GetBoxY(), m_box.GetBoxWidth(), m_box.GetBoxHeight());
        any = true;
    }
    // Outline and box share one dash pass.
    if (any) DrawAnimatedDashes(cr, width, height, dark, light, kDashPeriodMs);

    if (m_box.HasAnyHandle()) {
        cairo_new_path(cr);
        for (int i = 0; i < TRANSFORM_HANDLE_COUNT; ++i)
            if (const cairo_path_t* handle = m_box.GetHandlePath(i)) cairo_append_path(cr, handle);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        // Handles are filled white first; fill_preserve keeps their path for the dashed stroke
        // around them.
        cairo_fill_preserve(cr);
        DrawAnimatedDashes(cr, width, height, dark, light, kDashPeriodMs);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void YmbraboardView::DrawCrosshairOn(cairo_t* cr, int width, int height) {
    // Drawn in pixel coordinates; the 0.5 offset centres a 1 px unantialiased line on one pixel
    // column and one row.
    if (!m_crosshairVisible || m_mouseX == -1 || m_mouseY == -1) return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 224 / 255.0, 224 / 255.0, 224 / 255.0);
    cairo_move_to(cr, m_mouseX + 0.5, 0);
    cairo_line_to(cr, m_mouseX + 0.5, height);
    cairo_move_to(cr, 0, m_mouseY + 0.5);
    cairo_line_to(cr, width, m_mouseY + 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void YmbraboardView::DrawCrosshair(const wxPoint& position, wxDC* dc) {
    if (position.x == -1 || position.y == -1) return;
    if (dc) {
        PDrawOnDC(*dc, [this, position](cairo_t* cr, int width, int height) {
            // With a DC the crosshair is drawn straight on it once; the given position is swapped
            // in only for that draw and restored, so the buffered paint keeps its own position.
            const int keepX = m_mouseX, keepY = m_mouseY;
            m_mouseX = position.x;
            m_mouseY = position.y;
            DrawCrosshairOn(cr, width, height);
            m_mouseX = keepX;
            m_mouseY = keepY;
        });
    } else {
        // The crosshair is part of the buffered paint: move it there.
        m_mouseX = position.x;
        m_mouseY = position.y;
        Refresh(false);
    }
    ReportPosition(position.x, position.y);
}

void YmbraboardView::ReportPosition(int x, int y) {
    // Nothing is reported without a host, a position window, a known position or a canvas with
    // area.
    if (!m_host || x == -1 || y == -1) return;
    XYPosFrame* window = m_host->GetXYPosFrame();
    if (!window) return;
    const wxSize client = GetClientSize();
    // A canvas without area has no dashboard position to show.
    if (client.x <= 0 || client.y <= 0) return;
    const PGPoint p = m_dashboard.ViewToDashboard(x, y, 0, 0, client.x, client.y);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    // Three decimals in the C locale, whatever the user's locale: a value of 12.5 shows as
    // "12.500". Non-finite results are dropped.
    window->SetPosition(wxString::FromCDouble(p.x, 3), wxString::FromCDouble(p.y, 3));
}

bool YmbraboardView::Animating() const {
    // True whenever DrawHighlight would draw dashes: an outline, a box with a nonzero side, or any
    // handle.
    return m_box.GetOutline() || m_box.GetBoxWidth() != 0 || m_box.GetBoxHeight() != 0 || m_box.HasAnyHandle();
}

// ---- Events ----

void YmbraboardView::OnSize(wxSizeEvent& event) {
    // The dashboard re-renders at the new size; the selection is rebuilt only outside a drag, so a
    // drag's state is not replaced midway.
    m_dashboard.SetDirty(true);
    const wxSize client = GetClientSize();
    m_box.SetViewSize(client.x, client.y);
    if (!m_box.IsDragging()) UpdateSelection();
    Refresh(false);
    // Skipped on so the panel still lays out its sizer.
    event.Skip();
}

void YmbraboardView::OnPaint(wxPaintEvent& /*event*/) {
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    if (client.x <= 0 || client.y <= 0) return;
    // The buffer is kept while its size matches the client area and made anew after a resize.
    if (!m_buffer || cairo_image_surface_get_width(m_buffer) != client.x ||
        cairo_image_surface_get_height(m_buffer) != client.y) {
        if (m_buffer) cairo_surface_destroy(m_buffer);
        m_buffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, client.x, client.y);
    }
    // A failed surface leaves this paint out.
    if (cairo_surface_status(m_buffer) != CAIRO_STATUS_SUCCESS) return;
    PaintInto(m_buffer, client.x, client.y);
    PPaintSurfaceOnDC(dc, m_buffer, 0, 0);
    ++m_paintCount;
    // Records the dash step just painted: with 100 ms steps, a paint at 1234 ms stores step 12,
    // and OnIdle repaints next at 1300 ms.
    m_lastDashPhase = GetTimeMs() / kDashPeriodMs;
}

void YmbraboardView::OnIdle(wxIdleEvent& event) {
    // Nothing highlighted, nothing to animate: no more idle events asked for. The menu look-ups of
    // the options come last, after the cheap checks.
    if (!Animating() || !IsShownOnScreen()) return;
    const bool highlighting = IsOptionTicked(YMBRA_ID_HIGHLIGHT_SELECTED) ||
                              IsOptionTicked(YMBRA_ID_HIGHLIGHT_CHILDREN) ||
                              IsOptionTicked(YMBRA_ID_SHOW_TRANSFORM_BOXES);
    if (!highlighting) return;
    // The dashes move one step per period; repaint once per step, not once per pass.
    if (GetTimeMs() / kDashPeriodMs != m_lastDashPhase) Refresh(true);
    // The short sleep with RequestMore keeps idle events coming while animating, polling about
    // once per millisecond rather than without pause.
    wxMilliSleep(1);
    event.RequestMore();
}

// Left empty so the window is not cleared before the buffered paint covers it.
void YmbraboardView::OnEraseBackground(wxEraseEvent& /*event*/) {}

void YmbraboardView::OnLeftDown(wxMouseEvent& event) {
    const int handle = HitTestHandle(event.GetPosition());
    // A press off every handle does nothing here.
    if (handle < 0) return;
    StartDrag(event.GetPosition(), handle);
}

void YmbraboardView::StartDrag(const wxPoint& position, int handle) {
    if (!m_box.StartDrag(position.x, position.y, handle)) return;
    // The crosshair hides for the drag; focus lets Escape reach OnChar and OnKeyDown, and capture
    // keeps moves and the button-up coming when the pointer leaves the canvas.
    m_crosshairVisible = false;
    SetFocus();
    if (!HasCapture()) CaptureMouse();
}

void YmbraboardView::TakeSnapshot() {
    m_box.TakeSnapshot();
}

void YmbraboardView::LockAspect(double* dx, double* dy) const {
    // With lock aspect unticked, dx and dy stay as given.
    if (IsOptionTicked(YMBRA_ID_LOCK_ASPECT)) m_box.LockAspect(dx, dy);
}

void YmbraboardView::ComputeDragMatrix(const wxPoint& position, bool objectSpace, cairo_matrix_t* matrix,
                                       double* angle) const {
    // Shift is read from the keyboard's state at the moment of the call, not from an event.
    m_box.ComputeDragMatrix(position.x, position.y, objectSpace, IsOptionTicked(YMBRA_ID_LOCK_ASPECT),
                            wxGetKeyState(WXK_SHIFT), matrix, angle);
}

void YmbraboardView::PreviewDrag(const wxPoint& position) {
    m_box.PreviewDrag(position.x, position.y, GetOptions(), wxGetKeyState(WXK_SHIFT));
}

void YmbraboardView::ApplyDrag(const wxPoint& position) {
    // A click without a move, or a button up where the last committed step left the object,
    // changes nothing and leaves the document unmodified.
    if (!m_box.ApplyDrag(position.x, position.y, GetOptions(), wxGetKeyState(WXK_SHIFT))) return;
    // A dragged change is a change of the document like any other.
    if (m_host) m_host->SetModified(true);
    // Reached only when ApplyDrag reported a change.
    if (m_host) m_host->OnSelChanged();
    Refresh(false);
}

void YmbraboardView::ApplyMatrix(const cairo_matrix_t* matrix, double angle) {
    m_box.ApplyMatrix(matrix, angle);
    if (m_host) m_host->OnSelChanged();
    Refresh(false);
}

void YmbraboardView::EndDrag() {
    // ResetDrag then clears the box's drag state, brings back the crosshair and repaints.
    if (m_box.IsDragging() && HasCapture()) ReleaseMouse();
    ResetDrag();
}

void YmbraboardView::ResetDrag() {
    m_box.ResetDrag();
    m_crosshairVisible = true;
    Refresh(false);
}

void YmbraboardView::CancelDrag() {
    // Committed steps are reverted only when some were applied and the revert worked; the box is
    // then rebuilt from the object.
    if (m_box.HasApplied() && m_box.RevertApplied()) {
        if (m_host) m_host->OnSelChanged();
    }
    EndDrag();
    UpdateSelection();
}

void YmbraboardView::OnLeftUp(wxMouseEvent& event) {
    // Applied before EndDrag, which clears the drag state that ApplyDrag needs.
    if (!m_box.IsDragging()) return;
    ApplyDrag(event.GetPosition());
    EndDrag();
}

void YmbraboardView::OnMouseMove(wxMouseEvent& event) {
    const wxPoint position = event.GetPosition();
    m_mouseX = position.x;
    m_mouseY = position.y;
    // Each move repaints for the crosshair, dragging or not.
    Refresh(false);
    ReportPosition(position.x, position.y);

    int hover = TRANSFORM_HANDLE_NONE;
    if (m_box.IsDragging()) {
        PreviewDrag(position);
        SetHandleCursor(m_box.GetDragHandle());
    } else {
        hover = HitTestHandle(position);
        SetHandleCursor(hover);
    }
    // The crosshair shows only outside a drag and off every handle.
    m_crosshairVisible = !m_box.IsDragging() && hover < 0;

    // Immediate commits bring the object to the pointer on every move. The drag stays measured from
    // the grab point against the snapshot of its start, so a handle held inside the dashboard while
    // the pointer runs past the canvas's edge does not add its own offset step after step.
    if (m_box.IsDragging() && IsOptionTicked(YMBRA_ID_COMMIT_IMMEDIATELY)) ApplyDrag(position);
    // Skipped on so other handlers of the move still see it.
    event.Skip();
}

// Escape during a drag is the canvas's; every other key goes on to the frame's menus and
// accelerators (on GTK the focused window sees a key before them).
void YmbraboardView::OnChar(wxKeyEvent& event) {
    // Escape may arrive as a key-down and as a char; the first cancels the drag and the second
    // finds none and passes on.
    if (m_box.IsDragging() && event.GetKeyCode() == WXK_ESCAPE) {
        CancelDrag();
        return;
    }
    event.Skip();
}

void YmbraboardView::OnKeyDown(wxKeyEvent& event) {
    if (m_box.IsDragging() && event.GetKeyCode() == WXK_ESCAPE) {
        CancelDrag();
        return;
    }
    event.Skip();
}

void YmbraboardView::OnTimer(wxTimerEvent& /*event*/) {}

void YmbraboardView::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/) {
    // The drag ends where it stands: steps already committed stay, the pending one is dropped, and the
    // box is drawn from the object again instead of from the abandoned preview.
    ResetDrag();
    UpdateSelection();
}
