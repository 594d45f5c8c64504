#include "platform/uidialogs_wx.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include "platform/pstring_wx.h"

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
