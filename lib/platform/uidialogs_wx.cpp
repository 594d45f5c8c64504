#include "platform/uidialogs_wx.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <cstdio>

#include "platform/pstring_wx.h"
#include "platform/uihooks.h"

namespace {

// The toolkit's progress dialog behind the progress interface.
class ToolkitProgress : public PProgress {
public:
    ToolkitProgress(wxWindow* parent, const PString& title, const PString& message, int maximum, int style)
        : m_dialog(ToWxString(title), ToWxString(message), maximum, parent, style) {}

    void SetTitle(const PString& title) override { m_dialog.SetTitle(ToWxString(title)); }
    bool Update(int value, const PString& message) override {
        if (value < 0) value = 0;
        if (value > m_dialog.GetRange()) value = m_dialog.GetRange();
        return m_dialog.Update(value, ToWxString(message));
    }
    bool Pulse(const PString& message) override { return m_dialog.Pulse(ToWxString(message)); }
    void Hide() override { m_dialog.Hide(); }

private:
    wxProgressDialog m_dialog;
};

// Bounds the text of each message box just before the toolkit builds its window.
class MessageBoxBounds : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box) return wxID_NONE;
        // A second part (shown below the first) is bounded together with the first.
        wxString whole = box->GetMessage();
        if (!box->GetExtendedMessage().empty()) whole += wxS("\n\n") + box->GetExtendedMessage();
        bool shortened = false;
        const wxString shown = ToWxString(PBoundMessageText(ToPString(whole), &shortened));
        if (shown != whole) {
            box->SetMessage(shown);
            box->SetExtendedMessage(wxString());
        }
        if (shortened) {
            std::fprintf(stderr, "The message box \"%s\" shows its text shortened; the whole text:\n%s\n",
                         box->GetCaption().utf8_str().data(), whole.utf8_str().data());
            std::fflush(stderr);
        }
        return wxID_NONE;
    }
};

PDialogHooks g_toolkitHooks;
PDialogHooks* g_hooks = nullptr;

}  // namespace

PDialogHooks::~PDialogHooks() = default;

int PDialogHooks::MessageBox(wxWindow* parent, const PString& caption, const PString& text, long style) {
    return wxMessageBox(ToWxString(text), ToWxString(caption), style, parent);
}

int PDialogHooks::RunModal(wxDialog& dialog) { return dialog.ShowModal(); }

std::unique_ptr<PProgress> PDialogHooks::CreateProgress(wxWindow* parent, const PString& title,
                                                        const PString& message, int maximum, int style) {
    return std::unique_ptr<PProgress>(new ToolkitProgress(parent, title, message, maximum, style));
}

PDialogHooks& PGetDialogHooks() { return g_hooks ? *g_hooks : g_toolkitHooks; }

PDialogHooks* PSetDialogHooks(PDialogHooks* hooks) {
    PDialogHooks* previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

void PBoundMessageBoxes() {
    static MessageBoxBounds* bounds = [] {
        MessageBoxBounds* hook = new MessageBoxBounds;
        hook->Register();
        return hook;
    }();
    (void)bounds;
}
