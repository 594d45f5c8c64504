#include "appuihooks.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "platform/pstring_wx.h"

namespace {

wxWindow* g_promptParent = nullptr;

// The window a scope named, while it is shown.
wxWindow* ScopeParent() {
    return g_promptParent && g_promptParent->IsShown() ? g_promptParent : nullptr;
}

// Message boxes sit on the window a scope named, else on the application's main window while it is
// shown.
wxWindow* MessageParent() {
    if (wxWindow* parent = ScopeParent()) return parent;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top->IsShown() ? top : nullptr;
}

}  // namespace

YmbraPromptParent::YmbraPromptParent(wxWindow* window) : m_previous(g_promptParent) { g_promptParent = window; }

YmbraPromptParent::~YmbraPromptParent() { g_promptParent = m_previous; }

bool YmbraUiHooks::AskPassword(const PString& caption, const PString& message, PString& answer) {
    answer.Clear();
    wxPasswordEntryDialog dialog(ScopeParent(), ToWxString(message), ToWxString(caption), wxEmptyString,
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
