#include "app/xyposframe.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include "app/toolwindowclose.h"

namespace {

// The size a text field needs to show the text whole. A GTK entry draws its text inside its padding
// and border, and it has a height of its own; before the field is on the display the toolkit's
// estimate from a text size is too small in both directions, while the entry's style is already
// known. A little room is left for the cursor.
wxSize FieldSizeFor(wxTextCtrl* control, const wxString& text) {
    int width = control->GetTextExtent(text).x + 4;
    int height = -1;
    if (GtkWidget* widget = control->GetHandle()) {
        GtkStyleContext* style = gtk_widget_get_style_context(widget);
        const GtkStateFlags state = gtk_style_context_get_state(style);
        GtkBorder padding, border;
        gtk_style_context_get_padding(style, state, &padding);
        gtk_style_context_get_border(style, state, &border);
        width += padding.left + padding.right + border.left + border.right;
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_height(widget, &minimum, &natural);
        height = natural;
    }
    return wxSize(width, height);
}

}  // namespace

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

    // Each field is as large as the toolkit's text field needs to show its widest text in full.
    auto field = [this, grid](wxWindowID id, const wxString& text, const wxString& widest, long extra) {
        auto* control = new wxTextCtrl(this, id, text, wxDefaultPosition, wxDefaultSize,
                                       wxBORDER_STATIC | wxTE_READONLY | extra, wxDefaultValidator, "text");
        control->SetBackgroundColour(*wxWHITE);
        control->SetInitialSize(FieldSizeFor(control, widest));
        grid->Add(control, 0, wxEXPAND, 0);
        return control;
    };
    // The crosshair shows dashboard units with three decimals; the dashboard spans 0..100, and a
    // little beyond on either side.
    const wxString widestValue = wxS("-100.000");
    field(XYPOS_ID_X_LABEL, "X:", wxS("X:"), 0);
    m_x = field(XYPOS_ID_X_VALUE, "0.000", widestValue, wxTE_RIGHT);
    field(XYPOS_ID_Y_LABEL, "Y:", wxS("Y:"), 0);
    m_y = field(XYPOS_ID_Y_VALUE, "0.000", widestValue, wxTE_RIGHT);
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
