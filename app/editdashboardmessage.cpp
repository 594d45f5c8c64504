/*
 * Builds the note dialog that asks the user to finish in the external editor: a centred message
 * above a single OK button, with the dialog sized to fit them and centred on its parent. Create
 * does the whole build, so a window made with the default constructor needs Create called on it
 * before use.
 */
#include "editdashboardmessage.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(EditDashboardMessage, wxDialog);

wxBEGIN_EVENT_TABLE(EditDashboardMessage, wxDialog)
wxEND_EVENT_TABLE()

EditDashboardMessage::EditDashboardMessage() = default;

EditDashboardMessage::EditDashboardMessage(wxWindow* parent, wxWindowID id, const wxString& caption,
                                           const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool EditDashboardMessage::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                  const wxSize& size, long style) {
    // Set before the native window exists, so command events from the dialog's controls stop at
    // the dialog instead of travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, wxS("dialog"));
    CreateControls();
    // The sizer's minimum becomes the dialog's minimum and its starting size, overriding the
    // requested size.
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    CentreOnParent(wxBOTH);
    return true;
}

void EditDashboardMessage::CreateControls() {
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    wxStaticText* text = new wxStaticText(
        this, wxID_STATIC,
        _("Use the Quorvi editor to make changes to the selected dashboard.\n\nWhen you have finished and closed "
          "the Quorvi editor, click OK."),
        wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    sizer->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    wxButton* ok = new wxButton(this, wxID_OK, _("&OK"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxS("button"));
    buttons->AddButton(ok);
    buttons->Realize();
}
