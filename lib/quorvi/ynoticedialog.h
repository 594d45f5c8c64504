#pragma once
// YmbraNoticeDialog: a dialog of the toolkit without controls of its own, made by class name through
// the toolkit's class registry (wxCreateDynamicObject("YmbraNoticeDialog")). Its OK button handler
// closes it and lets the event pass on to the toolkit's own handling.
#include <wx/dialog.h>

class YmbraNoticeDialog : public wxDialog {
public:
    YmbraNoticeDialog();

    // Closes the dialog; the event is skipped so that the default OK handling runs as well.
    void OnOK(wxCommandEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(YmbraNoticeDialog);
    wxDECLARE_EVENT_TABLE();
};
