#pragma once
// The drawing area of a skin set preview: owns its own copy of the skin set, plays it (a repaint every
// 50 ms) and hands it the mouse and the keyboard.
#include <wx/panel.h>
#include <wx/timer.h>

#include <map>

#include "skinrt/skinset.h"

class PArchive;

class SkinPreviewRenderPanel : public wxPanel {
public:
    SkinPreviewRenderPanel();
    SkinPreviewRenderPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~SkinPreviewRenderPanel() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    SkinSet& GetSkinSet() { return m_skinSet; }
    wxTimer& GetTimer() { return m_timer; }

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnIdle(wxIdleEvent& event);

    void Pointer(int kind, const wxPoint& position);
    void Press(int button, const wxPoint& position);
    void Release(int button, const wxPoint& position);
    // Offers the hot key of a key code with modifiers (wxMOD_* bits) to the skin set.
    void Key(int keyCode, int modifiers);

    SkinSet m_skinSet;
    wxTimer m_timer;
    // A 1 x 1 surface like the paint's target: the screens drawn ahead of time are drawn onto it, so
    // that their caches are of the kind the frames use.
    cairo_surface_t* m_prerenderTarget = nullptr;
    // The buttons held since their press reached the skin set (bit 1 left, bit 2 right): the mouse stays
    // captured until the last of them is released.
    int m_buttons = 0;
    // The keys held down, by key code: the modifiers of their key-down and whether the stroke already
    // ran its hot key through a character event (its key-up then offers nothing).
    struct Stroke {
        int modifiers = 0;
        bool dispatched = false;
    };
    std::map<int, Stroke> m_strokes;
    int m_lastKeyDown = 0;

    wxDECLARE_DYNAMIC_CLASS(SkinPreviewRenderPanel);
    wxDECLARE_EVENT_TABLE();
};
