#include "skinpreviewrenderpanel.h"

#include <wx/dcbuffer.h>

#include "platform/dccairo_wx.h"
#include "skinrt/skinhotkey.h"

wxIMPLEMENT_DYNAMIC_CLASS(SkinPreviewRenderPanel, wxPanel);

wxBEGIN_EVENT_TABLE(SkinPreviewRenderPanel, wxPanel)
    EVT_SIZE(SkinPreviewRenderPanel::OnSize)
    EVT_PAINT(SkinPreviewRenderPanel::OnPaint)
    EVT_ERASE_BACKGROUND(SkinPreviewRenderPanel::OnEraseBackground)
    EVT_LEFT_DOWN(SkinPreviewRenderPanel::OnLeftDown)
    EVT_LEFT_UP(SkinPreviewRenderPanel::OnLeftUp)
    EVT_RIGHT_DOWN(SkinPreviewRenderPanel::OnRightDown)
    EVT_RIGHT_UP(SkinPreviewRenderPanel::OnRightUp)
    EVT_MOTION(SkinPreviewRenderPanel::OnMotion)
    EVT_MOUSE_CAPTURE_LOST(SkinPreviewRenderPanel::OnCaptureLost)
    EVT_KEY_DOWN(SkinPreviewRenderPanel::OnKeyDown)
    EVT_CHAR(SkinPreviewRenderPanel::OnChar)
    EVT_KEY_UP(SkinPreviewRenderPanel::OnKeyUp)
    EVT_TIMER(wxID_ANY, SkinPreviewRenderPanel::OnTimer)
    EVT_IDLE(SkinPreviewRenderPanel::OnIdle)
wxEND_EVENT_TABLE()

namespace {
// SkinSet::OnPointer kinds.
enum { kLeftDown = 1, kLeftUp = 2, kRightDown = 3, kRightUp = 4, kMove = 7 };
}  // namespace

SkinPreviewRenderPanel::SkinPreviewRenderPanel() = default;

SkinPreviewRenderPanel::SkinPreviewRenderPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style) {
    Create(parent, id, pos, size, style);
}

SkinPreviewRenderPanel::~SkinPreviewRenderPanel() {
    m_timer.Stop();
    if (HasCapture()) ReleaseMouse();
    if (m_prerenderTarget) cairo_surface_destroy(m_prerenderTarget);
}

bool SkinPreviewRenderPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                    long style) {
    // Painted whole by OnPaint into a buffer: no background erase, no flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxPanel::Create(parent, id, pos, size, style, wxS("panel"))) return false;
    m_timer.SetOwner(this);
    m_timer.Start(50, wxTIMER_CONTINUOUS);
    return true;
}

void SkinPreviewRenderPanel::OnSize(wxSizeEvent& event) {
    Refresh();
    event.Skip();
}

void SkinPreviewRenderPanel::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0) return;
    PDrawOnDC(dc, [&](cairo_t* context, int, int) {
        // Black first: a frame may leave parts of the panel untouched (a transition's pictures taken
        // at a smaller size), and nothing lies beneath.
        cairo_set_source_rgb(context, 0, 0, 0);
        cairo_paint(context);
        m_skinSet.Render(context, size.x, size.y);
        // The screens drawn ahead of time get caches of the kind this target uses.
        if (!m_prerenderTarget) {
            cairo_surface_t* target =
                cairo_surface_create_similar(cairo_get_target(context), CAIRO_CONTENT_COLOR_ALPHA, 1, 1);
            if (cairo_surface_status(target) == CAIRO_STATUS_SUCCESS)
                m_prerenderTarget = target;
            else
                cairo_surface_destroy(target);
        }
    });
}

// The screens not shown are drawn at the frame's size one per idle pass, after the frame that shows
// the new size: input and frames are handled between two of them.
void SkinPreviewRenderPanel::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (!m_prerenderTarget || !m_skinSet.HasPrerenderWork()) return;
    cairo_t* context = cairo_create(m_prerenderTarget);
    m_skinSet.PrerenderNext(context);
    cairo_destroy(context);
    if (m_skinSet.HasPrerenderWork()) event.RequestMore();
}

void SkinPreviewRenderPanel::OnEraseBackground(wxEraseEvent&) {}

void SkinPreviewRenderPanel::Pointer(int kind, const wxPoint& position) {
    const wxSize size = GetClientSize();
    m_skinSet.OnPointer(kind, size.x, size.y, position.x, position.y);
    Refresh();
}

void SkinPreviewRenderPanel::Press(int button, const wxPoint& position) {
    m_buttons |= button == kLeftDown ? 1 : 2;
    Pointer(button, position);
    if (!HasCapture()) CaptureMouse();
}

// The capture lasts while any button is held: a right click during a left drag keeps it, so the left
// release still arrives wherever it happens.
void SkinPreviewRenderPanel::Release(int button, const wxPoint& position) {
    m_buttons &= button == kLeftUp ? ~1 : ~2;
    Pointer(button, position);
    if (m_buttons == 0 && HasCapture()) ReleaseMouse();
}

void SkinPreviewRenderPanel::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    Press(kLeftDown, event.GetPosition());
}

void SkinPreviewRenderPanel::OnLeftUp(wxMouseEvent& event) { Release(kLeftUp, event.GetPosition()); }

void SkinPreviewRenderPanel::OnRightDown(wxMouseEvent& event) { Press(kRightDown, event.GetPosition()); }

void SkinPreviewRenderPanel::OnRightUp(wxMouseEvent& event) { Release(kRightUp, event.GetPosition()); }

void SkinPreviewRenderPanel::OnMotion(wxMouseEvent& event) { Pointer(kMove, event.GetPosition()); }

void SkinPreviewRenderPanel::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The gesture is cancelled: the object that took the press is let go without its action, and the
    // release that may still come finds no gesture.
    m_buttons = 0;
    m_skinSet.GetPointerTracker().Release();
    Refresh();
}

void SkinPreviewRenderPanel::Key(int keyCode, int modifiers) {
    const int code = KeyEventToHotKey(keyCode, (modifiers & wxMOD_CONTROL) != 0, (modifiers & wxMOD_ALT) != 0,
                                      (modifiers & wxMOD_SHIFT) != 0);
    m_skinSet.OnKey(code);
    Refresh();
}

void SkinPreviewRenderPanel::OnKeyDown(wxKeyEvent& event) {
    // A new stroke of this key, with the modifiers held now: a modifier let go before the key (quick
    // typing, generated key strokes) does not change the stroke. The toolkit makes the character event
    // from this one.
    m_lastKeyDown = event.GetKeyCode();
    m_strokes[m_lastKeyDown] = Stroke{event.GetModifiers(), false};
    event.Skip();
}

// A key stroke runs its hot key once: through its character event when that carries a key of the
// hot-key tables, otherwise (Ctrl+letter gives control characters here) when the key is released.
void SkinPreviewRenderPanel::OnChar(wxKeyEvent& event) {
    const int code = KeyEventToHotKey(event.GetKeyCode(), event.ControlDown(), event.AltDown(), event.ShiftDown());
    if (code == 0) return;
    auto it = m_strokes.find(m_lastKeyDown);
    if (it != m_strokes.end()) it->second.dispatched = true;
    Key(event.GetKeyCode(), event.GetModifiers());
}

// A key-up without its key-down here (the key went down in another window) ends no stroke.
void SkinPreviewRenderPanel::OnKeyUp(wxKeyEvent& event) {
    auto it = m_strokes.find(event.GetKeyCode());
    if (it == m_strokes.end()) return;
    const Stroke stroke = it->second;
    m_strokes.erase(it);
    if (!stroke.dispatched) Key(event.GetKeyCode(), stroke.modifiers);
}

void SkinPreviewRenderPanel::OnTimer(wxTimerEvent&) { Refresh(); }
