#include "app/xyposframe.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "app/textfieldsize.h"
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
    // Wide enough that the window manager shows the title whole, not cut to "...".
    top->SetMinSize(wxSize(TitleBarWidth(this), -1));
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    grid->AddGrowableCol(1);
    top->Add(grid, 1, wxEXPAND, 0);

    // Each field is as large as the toolkit's text field needs to show its widest text in full.
    auto field = [this, grid](wxWindowID id, const wxString& text, const wxString& widest, long extra) {
        auto* control = new wxTextCtrl(this, id, text, wxDefaultPosition, wxDefaultSize,
                                       wxBORDER_STATIC | wxTE_READONLY | extra, wxDefaultValidator, "text");
        control->SetBackgroundColour(*wxWHITE);
        SizeTextFieldFor(control, widest);
        grid->Add(control, 0, wxEXPAND, 0);
        return control;
    };
    field(XYPOS_ID_X_LABEL, "X:", wxS("X:"), 0);
    m_x = field(XYPOS_ID_X_VALUE, "0.000", kWidestCoordinateText, wxTE_RIGHT);
    field(XYPOS_ID_Y_LABEL, "Y:", wxS("Y:"), 0);
    m_y = field(XYPOS_ID_Y_VALUE, "0.000", kWidestCoordinateText, wxTE_RIGHT);
    m_fitTextWidth = m_x->GetTextExtent(WidestDigitsText(m_x, kWidestCoordinateText)).x;
}

void XYPosFrame::SetPosition(const wxString& x, const wxString& y) {
    if (!m_x || !m_y) return;
    m_x->SetValue(x);
    m_y->SetValue(y);
    FitValues(x, y);
}

void XYPosFrame::FitValues(const wxString& x, const wxString& y) {
    // The fields are sized for the coordinates of most dashboards; a more extreme aspect ratio, or a
    // drag far beyond the canvas, gives longer ones: the fields (and the window) grow for them and
    // never shrink.
    const int xWidth = m_x->GetTextExtent(x).x;
    const int yWidth = m_y->GetTextExtent(y).x;
    if (std::max(xWidth, yWidth) <= m_fitTextWidth) return;
    m_fitTextWidth = std::max(xWidth, yWidth);
    const int width = TextFieldSizeFor(m_x, xWidth >= yWidth ? x : y).x;
    for (wxTextCtrl* field : {m_x, m_y}) field->SetMinSize(wxSize(width, field->GetMinSize().y));
    if (!GetSizer()) return;
    const wxSize fit = GetSizer()->ComputeFittingClientSize(this);
    SetMinClientSize(fit);
    const wxSize client = GetClientSize();
    if (client.x < fit.x || client.y < fit.y)
        SetClientSize(wxSize(std::max(client.x, fit.x), std::max(client.y, fit.y)));
    Layout();
}

wxString XYPosFrame::GetXText() const {
    return m_x ? m_x->GetValue() : wxString();
}

wxString XYPosFrame::GetYText() const {
    return m_y ? m_y->GetValue() : wxString();
}

void XYPosFrame::OnClose(wxCloseEvent& event) { HideToolWindowOnClose(*this, event); }
