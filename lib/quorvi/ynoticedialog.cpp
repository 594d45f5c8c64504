/*
 * Registers the dialog for creation by class name and routes its OK button to OnOK.
 */
#include "quorvi/ynoticedialog.h"

wxIMPLEMENT_DYNAMIC_CLASS(YmbraNoticeDialog, wxDialog);

wxBEGIN_EVENT_TABLE(YmbraNoticeDialog, wxDialog)
    EVT_BUTTON(wxID_OK, YmbraNoticeDialog::OnOK)
wxEND_EVENT_TABLE()

YmbraNoticeDialog::YmbraNoticeDialog() = default;

void YmbraNoticeDialog::OnOK(wxCommandEvent& event) {
    Close();
    event.Skip();
}
