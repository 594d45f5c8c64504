#include "app/xyposframe.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/toolwindowclose.h"

wxIMPLEMENT_CLASS(XYPosFrame, wxFrame);

wxBEGIN_EVENT_TABLE(XYPosFrame, wxFrame)
    EVT_CLOSE(XYPosFrame::OnClose)
wxEND_EVENT_TABLE()

XYPosFrame::XYPosFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style) {
    Create(parent, id, title, pos, size, style);
}

bool XYPosFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                        const wxSize& size, long style) {
    if (!wxFrame::Create(parent, id, title, pos, size, style)) return false;
    CreateControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void XYPosFrame::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    top->Add(grid, 1, wxEXPAND, 0);

    auto field = [this, grid](wxWindowID id, const wxString& text, const wxSize& size, long extra) {
        auto* control = new wxTextCtrl(this, id, text, wxDefaultPosition, size,
                                       wxBORDER_STATIC | wxTE_READONLY | extra, wxDefaultValidator, "text");
        control->SetBackgroundColour(*wxWHITE);
        grid->Add(control, 0, wxEXPAND, 0);
        return control;
    };
    field(XYPOS_ID_X_LABEL, "X:", wxSize(30, 15), 0);
    m_x = field(XYPOS_ID_X_VALUE, "0.000", wxSize(50, 15), wxTE_RIGHT);
    field(XYPOS_ID_Y_LABEL, "Y:", wxSize(30, 15), 0);
    m_y = field(XYPOS_ID_Y_VALUE, "0.000", wxSize(50, 15), wxTE_RIGHT);
}

void XYPosFrame::SetPosition(const wxString& x, const wxString& y) {
    if (m_x) m_x->SetValue(x);
    if (m_y) m_y->SetValue(y);
}

wxString XYPosFrame::GetXText() const {
    return m_x ? m_x->GetValue() : wxString();
}

wxString XYPosFrame::GetYText() const {
    return m_y ? m_y->GetValue() : wxString();
}

void XYPosFrame::OnClose(wxCloseEvent& event) { HideToolWindowOnClose(*this, event); }
