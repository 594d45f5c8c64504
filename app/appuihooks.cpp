#include "appuihooks.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "platform/pstring_wx.h"

namespace {

// Message boxes sit on the application's main window while it is shown.
wxWindow* MessageParent() {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top->IsShown() ? top : nullptr;
}

}  // namespace

bool YmbraUiHooks::AskPassword(const PString& caption, const PString& message, PString& answer) {
    answer.Clear();
    wxPasswordEntryDialog dialog(nullptr, ToWxString(message), ToWxString(caption), wxEmptyString,
                                 wxTextEntryDialogStyle | wxCENTRE);
    dialog.Centre();
    if (dialog.ShowModal() != wxID_OK) return false;
    answer = ToPString(dialog.GetValue());
    return true;
}

void YmbraUiHooks::ShowMessage(const PString& caption, const PString& text, PMessageIcon icon) {
    long style = wxOK;
    switch (icon) {
        case PMESSAGE_ERROR: style |= wxICON_ERROR; break;
        case PMESSAGE_WARNING: style |= wxICON_WARNING; break;
        default: style |= wxICON_INFORMATION; break;
    }
    wxMessageDialog dialog(MessageParent(), ToWxString(text), ToWxString(caption), style);
    dialog.ShowModal();
}

void YmbraUiHooks::BeginBusyCursor() { wxBeginBusyCursor(); }

void YmbraUiHooks::EndBusyCursor() {
    if (wxIsBusy()) wxEndBusyCursor();
}
