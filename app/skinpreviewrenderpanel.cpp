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
    PDrawOnDC(dc, [&](cairo_t* context, int, int) { m_skinSet.Render(context, size.x, size.y); });
}

void SkinPreviewRenderPanel::OnEraseBackground(wxEraseEvent&) {}

void SkinPreviewRenderPanel::Pointer(int kind, const wxPoint& position) {
    m_lastPosition = position;
    const wxSize size = GetClientSize();
    m_skinSet.OnPointer(kind, size.x, size.y, position.x, position.y);
    Refresh();
}

void SkinPreviewRenderPanel::Press(int button, const wxPoint& position) {
    m_buttons |= button == kLeftDown ? 1 : 2;
    Pointer(button, position);
    if (!HasCapture()) CaptureMouse();
}

void SkinPreviewRenderPanel::Release(int button, const wxPoint& position) {
    m_buttons &= button == kLeftUp ? ~1 : ~2;
    Pointer(button, position);
    if (HasCapture()) ReleaseMouse();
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
    // The gesture ends where the pointer was last seen, as if the buttons had been let go.
    if (m_buttons & 1) {
        m_buttons &= ~1;
        Pointer(kLeftUp, m_lastPosition);
    }
    if (m_buttons & 2) {
        m_buttons &= ~2;
        Pointer(kRightUp, m_lastPosition);
    }
}

void SkinPreviewRenderPanel::Key(const wxKeyEvent& event) {
    const int code = KeyEventToHotKey(event.GetKeyCode(), event.ControlDown(), event.AltDown(), event.ShiftDown());
    m_skinSet.OnKey(code);
    Refresh();
}

void SkinPreviewRenderPanel::OnKeyDown(wxKeyEvent& event) {
    // A new stroke of this key; the toolkit makes the character event from it.
    m_lastKeyDown = event.GetKeyCode();
    m_keysDispatched.erase(m_lastKeyDown);
    event.Skip();
}

// A key stroke runs its hot key once: through its character event when that carries a key of the
// hot-key tables, otherwise (Ctrl+letter gives control characters here) when the key is released.
void SkinPreviewRenderPanel::OnChar(wxKeyEvent& event) {
    const int code = KeyEventToHotKey(event.GetKeyCode(), event.ControlDown(), event.AltDown(), event.ShiftDown());
    if (code == 0) return;
    m_keysDispatched.insert(m_lastKeyDown);
    Key(event);
}

void SkinPreviewRenderPanel::OnKeyUp(wxKeyEvent& event) {
    auto it = m_keysDispatched.find(event.GetKeyCode());
    if (it != m_keysDispatched.end()) {
        m_keysDispatched.erase(it);
        return;
    }
    Key(event);
}

void SkinPreviewRenderPanel::OnTimer(wxTimerEvent&) { Refresh(); }
