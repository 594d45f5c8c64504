#pragma once
// The drawing area of a skin set preview: owns its own copy of the skin set, plays it (a repaint every
// 50 ms) and hands it the mouse and the keyboard.
#include <wx/panel.h>
#include <wx/timer.h>

#include <set>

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

    void Pointer(int kind, const wxPoint& position);
    void Press(int button, const wxPoint& position);
    void Release(int button, const wxPoint& position);
    void Key(const wxKeyEvent& event);

    SkinSet m_skinSet;
    wxTimer m_timer;
    // The buttons held since their press reached the skin set (bit 1 left, bit 2 right), and where the
    // pointer was last seen, so that a lost capture ends the gesture as a release there.
    int m_buttons = 0;
    wxPoint m_lastPosition;
    // Key codes of the keys held down whose stroke already ran its hot key through a character event:
    // their key-up is not offered again.
    std::set<int> m_keysDispatched;
    int m_lastKeyDown = 0;

    wxDECLARE_DYNAMIC_CLASS(SkinPreviewRenderPanel);
    wxDECLARE_EVENT_TABLE();
};
