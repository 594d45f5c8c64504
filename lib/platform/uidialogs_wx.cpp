#include "platform/uidialogs_wx.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/time.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <cstdio>
#include <memory>
#include <vector>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "platform/pstring_wx.h"
#include "platform/uihooks.h"

namespace {

// The toolkit's progress dialog, with an elapsed time that keeps going while nothing is done yet: the
// toolkit refreshes it only for values above zero, so a long first step (a site preparing its reply)
// would look like a program that hangs.
class TickingProgressDialog : public wxProgressDialog {
public:
    using wxProgressDialog::wxProgressDialog;

    void RefreshElapsed() {
        if (!m_elapsedLooked) {
            m_elapsedLooked = true;
            m_elapsed = FindElapsedLabel();
        }
        if (!m_elapsed) return;
        const wxString text = GetFormattedTime(wxGetCurrentTime() - m_timeStart);
        if (m_elapsed->GetLabel() != text) m_elapsed->SetLabel(text);
    }

private:
    // The value label follows the "Elapsed time:" caption among the dialog's children.
    wxStaticText* FindElapsedLabel() const {
        if (!HasPDFlag(wxPD_ELAPSED_TIME)) return nullptr;
        const wxWindowList& children = GetChildren();
        for (auto it = children.begin(); it != children.end(); ++it) {
            wxStaticText* caption = dynamic_cast<wxStaticText*>(*it);
            if (!caption || caption->GetLabel() != GetElapsedLabel()) continue;
            auto next = it;
            ++next;
            return next == children.end() ? nullptr : dynamic_cast<wxStaticText*>(*next);
        }
        return nullptr;
    }

    bool m_elapsedLooked = false;
    wxStaticText* m_elapsed = nullptr;
};

// The modal dialogs that hold the input grab while an application-modal window opens over them.
//
// An application-modal window disables every other top-level window, a modal dialog under it included.
// GTK takes the input grab away from a window that is made insensitive and does not give it back when
// the window is enabled again: the dialog would stay marked modal while the windows under it take
// clicks, and its modal loop could be left behind by a second one. Restore() gives each recorded
// dialog that is still shown, enabled and modal its grab back, in the order the windows were created
// (the order in which nested modal dialogs take the grab).
class ModalGrabs {
public:
    void Record() {
#ifdef __WXGTK__
        for (wxWindow* window : wxTopLevelWindows) {
            GtkWidget* widget = window->GetHandle();
            if (widget && GTK_IS_WINDOW(widget) && gtk_window_get_modal(GTK_WINDOW(widget)) &&
                gtk_widget_has_grab(widget)) {
                m_windows.emplace_back(window);
            }
        }
#endif
    }

    void Restore() const {
#ifdef __WXGTK__
        for (const wxWeakRef<wxWindow>& ref : m_windows) {
            wxWindow* window = ref.get();
            if (!window || window->IsBeingDeleted()) continue;
            GtkWidget* widget = window->GetHandle();
            if (widget && GTK_IS_WINDOW(widget) && gtk_widget_get_visible(widget) && gtk_widget_is_sensitive(widget) &&
                gtk_window_get_modal(GTK_WINDOW(widget)) && !gtk_widget_has_grab(widget)) {
                gtk_grab_add(widget);
            }
        }
#endif
    }

private:
    std::vector<wxWeakRef<wxWindow>> m_windows;
};

// The toolkit's progress dialog behind the progress interface.
//
// An application-modal progress dialog only disables the other windows; for the window manager it is a
// plain transient window, while the dialog under it may be a modal one. A click on that dialog (or on
// its parent) then raises it over the progress dialog and takes the focus, and Cancel and Escape are out
// of reach for the rest of the operation. Marked modal itself, the progress dialog stays above its
// parent and gets the focus and the keys whatever the user clicks.
//
// When it is hidden or goes, the other windows are enabled again and a modal dialog under it gets its
// input grab back (see ModalGrabs), so that the dialog blocks the windows under it exactly as before.
class ToolkitProgress : public PProgress {
public:
    ToolkitProgress(wxWindow* parent, const PString& title, const PString& message, int maximum, int style) {
        m_grabs.Record();
        m_dialog.reset(new TickingProgressDialog(ToWxString(title), ToWxString(message), maximum, parent, style));
        SetModal((style & wxPD_APP_MODAL) != 0);
    }
    ~ToolkitProgress() override {
        SetModal(false);
        m_dialog.reset();
        m_grabs.Restore();
    }

    void SetTitle(const PString& title) override { m_dialog->SetTitle(ToWxString(title)); }
    bool Update(int value, const PString& message) override {
        if (value < 0) value = 0;
        if (value > m_dialog->GetRange()) value = m_dialog->GetRange();
        if (value == 0) m_dialog->RefreshElapsed();
        return m_dialog->Update(value, ToWxString(message));
    }
    bool Pulse(const PString& message) override { return m_dialog->Pulse(ToWxString(message)); }
    void Hide() override {
        SetModal(false);
        m_dialog->Hide();  // enables the other windows again
        m_grabs.Restore();
    }

private:
    void SetModal(bool modal) {
#ifdef __WXGTK__
        GtkWidget* widget = m_dialog->GetHandle();
        if (widget && GTK_IS_WINDOW(widget) && gtk_window_get_modal(GTK_WINDOW(widget)) != (modal ? TRUE : FALSE)) {
            gtk_window_set_modal(GTK_WINDOW(widget), modal ? TRUE : FALSE);
        }
#else
        (void)modal;
#endif
    }

    ModalGrabs m_grabs;
    std::unique_ptr<TickingProgressDialog> m_dialog;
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
