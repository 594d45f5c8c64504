#pragma once
// The terms-of-service question shown before anything is sent to the web site: "I Agree" can be
// pressed only once the user has ticked that they read the terms.
#include <wx/dialog.h>

class wxCheckBox;

// Ids of the dialog and its controls.
constexpr int ID_QUORVITERMSOFSERVICEDIALOG = 10075;
constexpr int ID_TOS_HYPERLINK = 10076;
constexpr int ID_TOS_AGREE_CHECKBOX = 10077;

class QuorviTermsofServiceDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(QuorviTermsofServiceDialog);
    wxDECLARE_EVENT_TABLE();

public:
    QuorviTermsofServiceDialog();
    QuorviTermsofServiceDialog(wxWindow* parent, wxWindowID id, const wxString& caption,
                               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                               long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX |
                                            wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300),
                long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    void CreateControls();

    // "I Agree" follows the check box.
    void OnUpdateOK(wxUpdateUIEvent& event);

    wxCheckBox* GetAgreeCheckBox() const { return m_agreeCheckBox; }

private:
    wxCheckBox* m_agreeCheckBox = nullptr;
};
