#pragma once
// XYPosFrame: the layout editor's position window, a floating tool window showing the mouse position
// over the canvas in dashboard units. Closing it only hides it.
#include <wx/frame.h>

class wxTextCtrl;
class wxCloseEvent;

enum : int {
    XYPOS_ID = 10007,
    XYPOS_ID_X_LABEL = 10008,
    XYPOS_ID_X_VALUE = 10009,
    XYPOS_ID_Y_LABEL = 10010,
    XYPOS_ID_Y_VALUE = 10011,
};

class XYPosFrame : public wxFrame {
public:
    XYPosFrame(wxWindow* parent, wxWindowID id = XYPOS_ID, const wxString& title = "XY Pos",
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);

    // Shows the two texts in the X and Y value fields; the fields widen for a text wider than they
    // show.
    void SetPosition(const wxString& x, const wxString& y);
    using wxFrame::SetPosition;

    wxString GetXText() const;
    wxString GetYText() const;

private:
    void CreateControls();
    void OnClose(wxCloseEvent& event);
    void FitValues(const wxString& x, const wxString& y);

    wxTextCtrl* m_x = nullptr;
    wxTextCtrl* m_y = nullptr;
    int m_fitTextWidth = 0;  // the widest text the value fields show in full

    wxDECLARE_CLASS(XYPosFrame);
    wxDECLARE_EVENT_TABLE();
};
