// The skin set editor's Edit Dashboard command: the screen's dashboard goes to the layout editor in a
// memory file and comes back from it when it was saved there; and the Upload command.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include "base/pfile.h"
#include "dasheditframe.h"
#include "editdashboardmessage.h"
#include "platform/pstring_wx.h"
#include "quorvi/ydash.h"
#include "screendashboard.h"
#include "skineditlistbox.h"
#include "skineditorframe.h"
#include "skinrt/skinscreen.h"
#include "uploadcommand.h"

namespace {

// How long a pass of the editing loop sleeps when there was nothing to do.
constexpr unsigned long kIdleSleepMs = 10;

// Whether the screen still belongs to the skin set (nothing may have removed it while the editor ran).
bool HoldsScreen(SkinSet& skinSet, SkinScreen* screen) {
    if (skinSet.GetBackground() == screen || skinSet.GetForeground() == screen) return true;
    for (uint32_t i = 0; i < skinSet.GetScreenCount(); ++i)
        if (skinSet.GetScreen(i) == screen) return true;
    return false;
}

// Keeps the application's events flowing while the layout editor is open: each pass shows the note
// again (and raises the editor) when it was hidden, dispatches one waiting event, gives the editor's
// windows their idle work and yields to the toolkit. A pass that found nothing to do sleeps briefly,
// so an idle edit does not keep a processor busy.
void RunEditingLoop(wxDialog& note) {
    while (DashEditFrame* editor = DashEditFrame::GetInstance()) {
        if (!note.IsShown()) {
            note.Show(true);
            editor->Raise();
        }
        bool busy = false;
        if (wxTheApp->Pending()) {
            wxTheApp->Dispatch();
            busy = true;
        }
        // The dispatched event may have closed the editor.
        bool moreIdle = false;
        if ((editor = DashEditFrame::GetInstance())) {
            wxIdleEvent idle;
            idle.SetEventObject(editor);
            editor->SendIdleEvents(idle);
            moreIdle = idle.MoreRequested();
        }
        wxTheApp->Yield(true);
        // Inside another yield the call above does nothing: the toolkit's queued events still run.
        wxTheApp->ProcessPendingEvents();
        if (!busy && !moreIdle) wxMilliSleep(kIdleSleepMs);
    }
}

}  // namespace

void SkinEditorFrame::OnEditDashboard(wxCommandEvent&) {
    // The upload dialog sends the set as saved: the layout editor does not open under it (and its own
    // loop would wait for the dialog's while the dialog's waits for it).
    if (m_editingDashboard || IsUploadDialogOpen()) return;
    CommitGridEdits();
    SkinScreen* screen = m_screenList ? m_screenList->GetSelectedScreen() : nullptr;
    if (!screen) return;

    PFileMemoryBuffer memory;
    if (memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW) != PFILE_OK) {
        ShowError(_("Error"), _("Error loading dashboard editor!"));
        return;
    }
    if (!DashSave(screen->GetDashboard(), &memory)) {
        ShowError(_("Error"), _("Error preparing dashboard for editing!"));
        return;
    }
    if (memory.Seek(0, PFILE_SEEK_START) != PFILE_OK) {
        ShowError(_("Error"), _("Error launching dashboard editor!"));
        return;
    }

    DashShowEditor();
    bool saved = false;
    if (DashEditFrame* editor = DashEditFrame::GetInstance())
        editor->EditDashboard(&memory, &saved, screen->GetScreenId());

    // The note stays up through the read-back and goes when the command returns.
    EditDashboardMessage note(this, ID_EDITDASHBOARDMESSAGE, _("Editing Dashboard"), wxDefaultPosition,
                              SYMBOL_EDITDASHBOARDMESSAGE_SIZE, SYMBOL_EDITDASHBOARDMESSAGE_STYLE);
    m_editingDashboard = true;
    Disable();
    note.Show(true);
    if (DashEditFrame* editor = DashEditFrame::GetInstance()) editor->Raise();
    RunEditingLoop(note);
    Enable();
    m_editingDashboard = false;

    if (!saved || !HoldsScreen(m_skinSet, screen)) {
        RefreshPropertyGrids();
        return;
    }
    if (memory.Seek(0, PFILE_SEEK_START) != PFILE_OK) {
        ShowError(_("Error"), _("Error getting dashboard data!"));
        return;
    }
    // Read into a dashboard of its own: a failed read leaves the screen's dashboard as it was.
    if (!ReadScreenDashboard(screen, &memory)) {
        ShowError(_("Error"), _("Error reading dashboard data!"));
        return;
    }
    SetModified(true);
    RefreshPropertyGrids();
}

void SkinEditorFrame::OnEditDashboardUpdate(wxUpdateUIEvent& event) {
    event.Enable(m_screenList && m_screenList->GetSelection() != wxNOT_FOUND && !IsUploadDialogOpen());
}

void SkinEditorFrame::OnUpload(wxCommandEvent&) {
    if (m_editingDashboard) return;
    CommitGridEdits();
    RunUploadCommand(this, &m_skinSet, [this] { return UploadSource{m_filePath, m_modified}; });
}
