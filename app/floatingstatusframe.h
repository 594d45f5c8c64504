#pragma once
// FloatingStatusFrame: the small green window of the layout editor that runs a point pick. While a
// pick runs it holds the mouse capture, tells the user what to do, keeps out of the mouse's way, and
// moves the canvas's crosshair (which also fills the position window); a click anywhere ends the
// pick with the position under the mouse in dashboard units, Escape or a lost capture cancels it.
//
// Picks run their own event loop, also from inside a modal dialog: for the pick's duration the
// status window and the editor frame leave the dialog's input grab (a window group of their own) and
// are enabled.
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "pgraphics/pgtypes.h"

class DashEditFrame;

#define SYMBOL_FLOATINGSTATUSFRAME_STYLE \
    (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR)

class FloatingStatusFrame : public wxFrame {
    wxDECLARE_CLASS(FloatingStatusFrame);

public:
    FloatingStatusFrame(wxWindow* parent, wxWindowID id = 10021, const wxString& caption = _("Floating Status Frame"),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                        long style = SYMBOL_FLOATINGSTATUSFRAME_STYLE);
    ~FloatingStatusFrame() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();

    // Runs a pick. True when a point was clicked: point then holds it in dashboard units, each
    // coordinate truncated toward zero to thousandths. False (point untouched) on Escape or when the
    // capture was lost. Picks do not nest: a call during a pick answers false.
    bool PickPoint(PGPoint& point);
    bool IsPicking() const { return m_picking; }

    void SetDescription(const wxString& text);
    bool IsCancelled() const { return m_cancelled; }
    void SetCancelled(bool cancelled) { m_cancelled = cancelled; }

    // Hides the object tree, the property window and the needle tester (remembering which were shown),
    // raises the editor frame and focuses this window; RestoreToolWindows shows them again as they were
    // (unless the editor is closing).
    void HideToolWindows();
    void RestoreToolWindows();
    // Whether the user has the tool window shown: during a pick, whether it was shown when the pick
    // began (the pick hides the tree, the property window and the needle tester).
    bool IsShownByUser(const wxWindow* tool) const;

    // Where the window's centre goes for a mouse at this screen position: the other horizontal half of
    // the display, the same vertical half.
    static wxPoint AwayFromMouse(const wxPoint& mouse, const wxSize& display);
    // The last crosshair position on the canvas (-1, -1 before the first motion of a pick).
    wxPoint GetLastCrosshair() const { return m_lastCrosshair; }

    void OnClose(wxCloseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

private:
    DashEditFrame* GetEditor() const;
    // Whether the window is mapped on the display (the display's answer, not the toolkit's wish).
    bool IsMapped() const;
    // Whether the display holds a pointer grab of this program.
    bool PointerGrabbed() const;
    // The mouse position of the event (this window's client coordinates) in canvas client coordinates.
    wxPoint ToCanvas(const wxPoint& position) const;

    wxStaticText* m_description;
    bool m_cancelled;
    wxPoint m_lastCrosshair;
    bool m_picked;
    PGPoint m_pickedPoint;
    bool m_treeShown;
    bool m_propertiesShown;
    bool m_needleTesterShown;
    bool m_picking;
    // The pick holds the capture (a capture lost before does not cancel it).
    bool m_grabbed;
    wxPanel* m_panel;

    wxDECLARE_EVENT_TABLE();
};
