/*
 * Runs a point pick for the layout editor from a small green frame. PickPoint hides the tool
 * windows, takes this frame and the editor out of any modal grab, shows the frame, and waits until
 * the display grants the pointer grab. It then pumps events itself until OnLeftUp records a point,
 * or Escape or a lost capture cancels. The mouse handlers act only while a pick runs and the
 * capture is held; otherwise they pass events on.
 */
#include "floatingstatusframe.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "dasheditframe.h"
#include "dashobjectproperties.h"
#include "dashobjectview.h"
#include "needletesterframe.h"
#include "quorvi/yboard.h"
#include "toolwindowclose.h"
#include "ymbraboardview.h"

namespace {

// Takes top-level windows out of a modal dialog's input grab for its lifetime: a modal dialog grabs
// input for its window group, so the windows get a group of their own; the modal loop disabled them,
// so they are enabled. Both are put back as they were.
class PickWindowScope {
public:
    // Each window joins the fresh group. Its earlier group is remembered, with a reference held,
    // along with whether it was enabled. Windows without a native top-level handle are skipped and
    // never restored.
    explicit PickWindowScope(const std::vector<wxWindow*>& windows) : m_group(gtk_window_group_new()) {
        for (wxWindow* window : windows) {
            if (!window) continue;
            GtkWidget* widget = window->GetHandle();
            if (!widget || !GTK_IS_WINDOW(widget)) continue;
            Entry entry{window, window->IsThisEnabled(), nullptr};
            GtkWindow* gtkWindow = GTK_WINDOW(widget);
            // gtk_window_get_group returns the default group for a window that has none, so
            // has_group tells the destructor whether to re-add the window to a group or only
            // remove it.
            if (gtk_window_has_group(gtkWindow)) {
                entry.previous = gtk_window_get_group(gtkWindow);
                g_object_ref(entry.previous);
            }
            gtk_window_group_add_window(m_group, gtkWindow);
            if (!entry.enabled) window->Enable(true);
            m_entries.push_back(entry);
        }
    }
    // Undoes the constructor window by window. Each window goes back to its earlier group,
    // dropping the held reference, or is removed from the temporary group. A window that was
    // disabled is disabled again. The last unref frees the temporary group.
    ~PickWindowScope() {
        for (const Entry& entry : m_entries) {
            GtkWindow* gtkWindow = GTK_WINDOW(entry.window->GetHandle());
            if (entry.previous) {
                gtk_window_group_add_window(entry.previous, gtkWindow);
                g_object_unref(entry.previous);
            } else {
                gtk_window_group_remove_window(m_group, gtkWindow);
            }
            if (!entry.enabled) entry.window->Enable(false);
        }
        g_object_unref(m_group);
    }
    PickWindowScope(const PickWindowScope&) = delete;
    PickWindowScope& operator=(const PickWindowScope&) = delete;

private:
    struct Entry {
        wxWindow* window;
        bool enabled;
        GtkWindowGroup* previous;
    };
    GtkWindowGroup* m_group;
    std::vector<Entry> m_entries;
};

// A coordinate truncated toward zero to thousandths (through a 32-bit integer, saturated).
double Thousandths(double value) {
    // Truncation cuts toward zero: 12.3456 becomes 12345.6, then 12345, then 12.345, and -1.2349
    // gives -1.234. The first test is negated so that a NaN, which fails every comparison, also
    // lands on the lower bound.
    const double scaled = std::trunc(value * 1000.0);
    if (!(scaled >= INT32_MIN)) return INT32_MIN * 0.001;
    if (scaled > INT32_MAX) return INT32_MAX * 0.001;
    return static_cast<int32_t>(scaled) * 0.001;
}

}  // namespace

wxIMPLEMENT_CLASS(FloatingStatusFrame, wxFrame);

wxBEGIN_EVENT_TABLE(FloatingStatusFrame, wxFrame)
    EVT_CLOSE(FloatingStatusFrame::OnClose)
    EVT_LEFT_DOWN(FloatingStatusFrame::OnLeftDown)
    EVT_LEFT_UP(FloatingStatusFrame::OnLeftUp)
    EVT_MOTION(FloatingStatusFrame::OnMouseMove)
    EVT_CHAR(FloatingStatusFrame::OnChar)
    EVT_KEY_DOWN(FloatingStatusFrame::OnChar)
    EVT_MOUSE_CAPTURE_LOST(FloatingStatusFrame::OnCaptureLost)
wxEND_EVENT_TABLE()

FloatingStatusFrame::FloatingStatusFrame(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                         const wxSize& size, long style)
    : m_description(nullptr), m_cancelled(false), m_lastCrosshair(-1, -1), m_picked(false), m_treeShown(false),
      m_propertiesShown(false), m_needleTesterShown(false), m_picking(false), m_grabbed(false), m_panel(nullptr) {
    Create(parent, id, caption, pos, size, style);
}

FloatingStatusFrame::~FloatingStatusFrame() {
    // A frame destroyed during a pick gives back the capture so the pointer is not left held.
    if (HasCapture()) ReleaseMouse();
}

bool FloatingStatusFrame::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style) {
    if (!wxFrame::Create(parent, id, caption, pos, size, style)) return false;
    CreateControls();
    return true;
}

void FloatingStatusFrame::CreateControls() {
    SetBackgroundColour(wxColour(0, 255, 0));
    // The texts sit on a panel: a frame without a focusable child gets no keys, and Escape must
    // reach the pick.
    m_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    m_panel->SetBackgroundColour(wxColour(0, 255, 0));
    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(m_panel, 1, wxEXPAND, 0);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_panel->SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_description = new wxStaticText(m_panel, wxID_STATIC, _("Floating Status Frame Description Text"),
                                     wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE);
    sizer->Add(m_description, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->Add(new wxStaticText(m_panel, wxID_STATIC, _("Hit ESC to cancel...")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL,
               5);
    sizer->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_panel->Bind(wxEVT_CHAR, &FloatingStatusFrame::OnChar, this);
    m_panel->Bind(wxEVT_KEY_DOWN, &FloatingStatusFrame::OnChar, this);
    // Mouse events over the panel are the frame's while no capture holds them.
    auto forward = [this](wxMouseEvent& event) {
        wxMouseEvent moved(event);
        // Moves the position from the panel's client coordinates to the frame's, which the frame's
        // handlers and ToCanvas expect. When no frame handler takes the event, the panel's own
        // processing goes on.
        moved.SetPosition(ScreenToClient(m_panel->ClientToScreen(event.GetPosition())));
        moved.SetEventObject(this);
        moved.SetId(GetId());
        if (!ProcessWindowEvent(moved)) event.Skip();
    };
    m_panel->Bind(wxEVT_LEFT_DOWN, forward);
    m_panel->Bind(wxEVT_LEFT_UP, forward);
    m_panel->Bind(wxEVT_MOTION, forward);
    SetSizer(frameSizer);
    frameSizer->SetSizeHints(this);
    Centre(wxBOTH);
}

// Mapped only when a native window exists, the widget is mapped, and the display has not reported
// the window withdrawn.
bool FloatingStatusFrame::IsMapped() const {
    GtkWidget* widget = GetHandle();
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    return window && gtk_widget_get_mapped(widget) && !(gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN);
}

// Follows window, display, default seat and pointer; any missing link answers false.
bool FloatingStatusFrame::PointerGrabbed() const {
    GtkWidget* widget = GetHandle();
    GdkDisplay* display = widget ? gtk_widget_get_display(widget) : nullptr;
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    return pointer && gdk_display_device_is_grabbed(display, pointer);
}

DashEditFrame* FloatingStatusFrame::GetEditor() const { return dynamic_cast<DashEditFrame*>(GetParent()); }

void FloatingStatusFrame::SetDescription(const wxString& text) {
    if (m_description) m_description->SetLabel(text);
    Layout();
    if (GetSizer()) GetSizer()->Fit(this);
}

void FloatingStatusFrame::HideToolWindows() {
    DashEditFrame* editor = GetEditor();
    wxWindow* tree = editor ? editor->GetObjectView() : nullptr;
    wxWindow* properties = editor ? editor->GetObjectProperties() : nullptr;
    wxWindow* tester = editor ? editor->GetNeedleTesterFrame() : nullptr;
    // The shown states are recorded before hiding because RestoreToolWindows and IsShownByUser
    // read them back; a missing window counts as hidden.
    m_treeShown = tree && tree->IsShown();
    m_propertiesShown = properties && properties->IsShown();
    m_needleTesterShown = tester && tester->IsShown();
    if (tree) tree->Hide();
    if (properties) properties->Hide();
    if (tester) tester->Hide();
    if (editor) {
        editor->Raise();
        editor->SetFocus();
    }
    SetFocus();
}

void FloatingStatusFrame::RestoreToolWindows() {
    DashEditFrame* editor = GetEditor();
    // An editor closed during the pick has hidden its windows for good.
    if (!editor || (wxTheApp && wxTheApp->IsScheduledForDestruction(editor))) return;
    if (wxWindow* tree = editor->GetObjectView()) tree->Show(m_treeShown);
    if (wxWindow* properties = editor->GetObjectProperties()) properties->Show(m_propertiesShown);
    if (wxWindow* tester = editor->GetNeedleTesterFrame()) tester->Show(m_needleTesterShown);
}

bool FloatingStatusFrame::IsShownByUser(const wxWindow* tool) const {
    if (!tool) return false;
    DashEditFrame* editor = GetEditor();
    if (m_picking && editor) {
        if (tool == editor->GetObjectView()) return m_treeShown;
        if (tool == editor->GetObjectProperties()) return m_propertiesShown;
        if (tool == editor->GetNeedleTesterFrame()) return m_needleTesterShown;
    }
    return tool->IsShown();
}

bool FloatingStatusFrame::PickPoint(PGPoint& point) {
    // A call made while a pick's loop runs, such as from a handler it dispatches, returns false
    // without touching the running pick's state.
    if (m_picking) return false;
    m_picking = true;
    m_cancelled = false;
    m_picked = false;
    // Reset on every pick so flags left by the last pick, or set through SetCancelled, cannot end
    // this one at once.
    m_lastCrosshair = wxPoint(-1, -1);

    DashEditFrame* editor = GetEditor();
    std::vector<wxWindow*> windows{this};
    if (editor) windows.push_back(editor);
    // The scope is destroyed only when PickPoint returns, after the window is hidden and the tool
    // windows are restored; only then do the groups and enabled states go back.
    PickWindowScope scope(windows);

    HideToolWindows();
    SetTitle(_("Select Point"));
    SetDescription(_("Click to select point."));
    Centre(wxBOTH);
    Show();
    Raise();
    if (m_panel) m_panel->SetFocus();

    // The loop of the pick: the running one (a modal dialog's, the application's), or one of its own
    // when none runs.
    std::unique_ptr<wxEventLoopBase> ownLoop;
    std::unique_ptr<wxEventLoopActivator> activator;
    // Reusing the active loop lets the pick run nested inside a modal dialog's loop. An own loop
    // is active only for the pick and is deactivated when the activator goes out of scope.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) {
        ownLoop.reset(new wxGUIEventLoop);
        activator.reset(new wxEventLoopActivator(ownLoop.get()));
        loop = ownLoop.get();
    }
    // Dispatches what is pending, a bounded number per pass; true when there was something.
    auto dispatchPending = [loop]() {
        bool busy = false;
        for (int i = 0; i < 200 && loop->Pending(); ++i) {
            loop->Dispatch();
            busy = true;
        }
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
        return busy;
    };

    // The capture takes only once the display has mapped the window (a window manager maps it
    // later): until the display holds the pointer grab, let go and try again.
    m_grabbed = false;
    // Three seconds bound the wait. If the grab never shows in that time, the capture is taken
    // anyway and the pick goes on.
    const auto mapDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < mapDeadline) {
        if (IsMapped()) {
            if (!HasCapture()) CaptureMouse();
            if (PointerGrabbed()) break;
            // Releasing the capture lets the next attempt call CaptureMouse afresh, once mapping
            // may let it reach the display.
            if (HasCapture()) ReleaseMouse();
        }
        if (!dispatchPending()) wxMilliSleep(5);
    }
    if (!HasCapture()) CaptureMouse();
    // From here on a lost capture cancels; OnCaptureLost ignores losses during the attempts above.
    m_grabbed = true;

    // The loop dispatches what is pending (input, paints, timers) and sleeps briefly when nothing is;
    // it sends no idle events.
    while (!m_cancelled && !m_picked) {
        const bool busy = dispatchPending();
        // Checked again right after dispatch, so a click or Escape ends the loop without the
        // sleep.
        if (m_cancelled || m_picked) break;
        if (!busy) wxMilliSleep(10);
    }

    const bool picked = m_picked && !m_cancelled;
    // The point is written only on success; a cancel leaves the caller's value as it was.
    if (picked) point = PGPoint(Thousandths(m_pickedPoint.x), Thousandths(m_pickedPoint.y));
    if (HasCapture()) ReleaseMouse();
    Hide();
    // The unmapping must be seen before the next pick grabs the mouse: an unmapping that the toolkit
    // learns of later would break that pick's capture.
    gdk_display_sync(gtk_widget_get_display(GetHandle()));
    const auto unmapDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Drains events, including the unmap notice, until none remain or a second passes.
    while (dispatchPending() && std::chrono::steady_clock::now() < unmapDeadline) {
    }
    m_grabbed = false;
    RestoreToolWindows();
    m_picking = false;
    return picked;
}

// Converts through screen coordinates because the pick window and the canvas are separate windows.
// With no view, the position is returned unchanged.
wxPoint FloatingStatusFrame::ToCanvas(const wxPoint& position) const {
    DashEditFrame* editor = GetEditor();
    YmbraboardView* view = editor ? editor->GetView() : nullptr;
    if (!view) return position;
    return view->ScreenToClient(ClientToScreen(position));
}

// With a 1920 by 1080 display and the mouse at (300, 900), the left half sends x to 1440 and the
// lower half sets y to 810.
wxPoint FloatingStatusFrame::AwayFromMouse(const wxPoint& mouse, const wxSize& display) {
    const int x = mouse.x < display.x / 2 ? display.x * 75 / 100 : display.x * 25 / 100;
    const int y = mouse.y < display.y / 2 ? display.y * 25 / 100 : display.y * 75 / 100;
    return wxPoint(x, y);
}

void FloatingStatusFrame::OnClose(wxCloseEvent& event) { HideToolWindowOnClose(*this, event); }

void FloatingStatusFrame::OnLeftDown(wxMouseEvent& event) {
    // During a pick the press is consumed so nothing beneath reacts; the pick ends on the release.
    if (!m_picking || !HasCapture()) event.Skip();
}

void FloatingStatusFrame::OnLeftUp(wxMouseEvent& event) {
    if (!m_picking || !HasCapture()) {
        event.Skip();
        return;
    }
    DashEditFrame* editor = GetEditor();
    YmbraboardView* view = editor ? editor->GetView() : nullptr;
    Ymbraboard* board = editor ? editor->GetDashboard() : nullptr;
    // With no canvas or dashboard to measure against, the click cannot be converted, so the pick
    // ends as a cancel.
    if (!view || !board) {
        m_cancelled = true;
        return;
    }
    const wxPoint canvas = ToCanvas(event.GetPosition());
    const wxSize client = view->GetClientSize();
    // The board converts using the canvas's full client size; PickPoint truncates the result to
    // thousandths later.
    m_pickedPoint = board->ViewToDashboard(canvas.x, canvas.y, 0, 0, client.x, client.y);
    m_picked = true;
}

void FloatingStatusFrame::OnMouseMove(wxMouseEvent& event) {
    if (!m_picking || !HasCapture()) {
        event.Skip();
        return;
    }
    DashEditFrame* editor = GetEditor();
    YmbraboardView* view = editor ? editor->GetView() : nullptr;
    const wxPoint canvas = ToCanvas(event.GetPosition());
    if (view) view->DrawCrosshair(canvas, nullptr);
    m_lastCrosshair = canvas;

    const wxPoint mouse = ClientToScreen(event.GetPosition());
    const wxPoint centre = AwayFromMouse(mouse, wxGetDisplaySize());
    const wxSize size = GetSize();
    // Re-centring the window on every motion, using half its size, keeps it in the opposite
    // horizontal half, away from the point being picked.
    Move(centre.x - size.x / 2, centre.y - size.y / 2);
}

void FloatingStatusFrame::OnChar(wxKeyEvent& event) {
    // Both char and key-down events come here, so Escape cancels on whichever arrives first; other
    // keys are passed on.
    if (event.GetKeyCode() == WXK_ESCAPE) {
        m_cancelled = true;
        return;
    }
    event.Skip();
}

void FloatingStatusFrame::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // Losing the capture ends the pick as Escape does (not while the pick is still taking it).
    if (m_picking && m_grabbed) m_cancelled = true;
}
