/*
 * Builds the needle tester's tool window and turns its two controls into one preview percent for
 * the dashboard of the attached canvas. The check box and the 0..100 slider both lead to
 * ApplyPercent, which reads GetPercent, gives that value to every object below the dashboard, and
 * then repaints the canvas and updates its selection. Nothing is applied until SetView has given
 * the frame a canvas. The close event is handed to HideToolWindowOnClose.
 */
#include "app/needletesterframe.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>

#include "app/toolwindowclose.h"
#include "app/ymbraboardview.h"
#include "quorvi/yboard.h"
#include "quorvi/yobject.h"

wxIMPLEMENT_CLASS(NeedleTesterFrame, wxFrame);

wxBEGIN_EVENT_TABLE(NeedleTesterFrame, wxFrame)
    EVT_SLIDER(NEEDLE_TESTER_ID_SLIDER, NeedleTesterFrame::OnSliderChanged)
    EVT_CHECKBOX(NEEDLE_TESTER_ID_CHECK, NeedleTesterFrame::OnCheckBox)
    EVT_CLOSE(NeedleTesterFrame::OnClose)
wxEND_EVENT_TABLE()

NeedleTesterFrame::NeedleTesterFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                     const wxSize& size, long style) {
    Create(parent, id, title, pos, size, style);
}

bool NeedleTesterFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style) {
    if (!wxFrame::Create(parent, id, title, pos, size, style)) return false;
    CreateControls();
    // Fit sizes the frame to the panel's needs and SetSizeHints makes that its minimum, so the
    // frame's final size comes from its controls rather than from the size passed in.
    if (GetSizer()) {
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Centre();
    return true;
}

void NeedleTesterFrame::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* panel = new wxPanel(this, NEEDLE_TESTER_ID_PANEL, wxDefaultPosition, wxDefaultSize,
                              wxSUNKEN_BORDER | wxTAB_TRAVERSAL, "panel");
    top->Add(panel, 1, wxEXPAND, 0);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    panel->SetSizer(row);
    m_check = new wxCheckBox(panel, NEEDLE_TESTER_ID_CHECK, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxCHK_2STATE | wxALIGN_RIGHT, wxDefaultValidator, "check");
    // Starts unticked, so GetPercent gives 0 until the user ticks the box, whatever the slider
    // shows.
    m_check->SetValue(false);
    row->Add(m_check, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    m_slider = new wxSlider(panel, NEEDLE_TESTER_ID_SLIDER, 0, 0, 100, wxDefaultPosition, wxSize(200, -1),
                            wxSL_HORIZONTAL, wxDefaultValidator, "slider");
    row->Add(m_slider, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

void NeedleTesterFrame::SetPreviewRecursive(Ymbraboard* board, YmbraObject* object, double percent) {
    if (!object) return;
    // Pre-order walk along the tree links, without recursion: a deeply nested file must not
    // exhaust the stack.
    YmbraObject* node = object->GetFirstChild();
    while (node) {
        node->SetPreviewPercent(board, percent);
        if (YmbraObject* child = node->GetFirstChild()) {
            node = child;
            continue;
        }
        while (node && node != object && !node->GetNextSibling()) node = node->GetParent();
        if (!node || node == object) break;
        node = node->GetNextSibling();
    }
}

double NeedleTesterFrame::GetPercent() const {
    // The null checks cover calls made before CreateControls has built the controls.
    if (!m_check || !m_slider || !m_check->GetValue()) return 0.0;
    return static_cast<double>(m_slider->GetValue());
}

void NeedleTesterFrame::ApplyPercent() {
    if (!m_view) return;
    Ymbraboard* board = m_view->GetDashboard();
    // The dashboard is both board and root, so every object on it gets the percent but the
    // dashboard itself does not.
    SetPreviewRecursive(board, board, GetPercent());
    m_view->Refresh(true);
    m_view->UpdateSelection();
}

void NeedleTesterFrame::OnSliderChanged(wxCommandEvent& /*event*/) {
    ApplyPercent();
}

void NeedleTesterFrame::OnCheckBox(wxCommandEvent& /*event*/) {
    ApplyPercent();
}

void NeedleTesterFrame::OnClose(wxCloseEvent& event) { HideToolWindowOnClose(*this, event); }
