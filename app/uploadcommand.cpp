#include "uploadcommand.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "platform/pstring_wx.h"
#include "platform/uidialogs_wx.h"
#include "skinrt/skinset.h"
#include "uploadskinsetdialog.h"

namespace {
PString Tr(const char16_t* text) { return ToPString(wxGetTranslation(ToWxString(text))); }

// The dialog RunUploadCommand shows, while it is open.
UploadSkinSetDialog* g_openDialog = nullptr;
}  // namespace

PString CheckUploadPreconditions(const SkinSet& skinSet, const PString& filePath, bool modified) {
    // Empty means no characters at all; the dialog's own checks trim.
    if (modified || filePath.IsEmpty()) return Tr(u"You must save your Quorvi skin set before uploading it!");
    if (skinSet.GetSkinSetName().IsEmpty()) return Tr(u"You must set the Quorvi skin set name before uploading it!");
    if (skinSet.GetVersion().IsEmpty()) return Tr(u"You must set the Quorvi skin set version before uploading it!");
    if (skinSet.GetTitle().IsEmpty()) return Tr(u"You must set the Quorvi skin set title before uploading it!");
    if (skinSet.GetShortDescription().IsEmpty()) {
        return Tr(u"You must set the Quorvi skin set short description before uploading it!");
    }
    if (skinSet.GetLongDescription().IsEmpty()) {
        return Tr(u"You must set the Quorvi skin set long description before uploading it!");
    }
    return PString();
}

bool IsUploadDialogOpen() { return g_openDialog != nullptr; }

void RunUploadCommand(wxWindow* frame, SkinSet* skinSet, const std::function<UploadSource()>& source) {
    if (!skinSet) return;
    if (g_openDialog) {
        g_openDialog->Raise();
        return;
    }
    const UploadSource shown = source();
    PString refusal = CheckUploadPreconditions(*skinSet, shown.filePath, shown.modified);
    if (!refusal.IsEmpty()) {
        PGetDialogHooks().MessageBox(frame, Tr(u"Error"), refusal, wxOK | wxICON_ERROR);
        return;
    }
    UploadSkinSetDialog* dialog = new UploadSkinSetDialog(skinSet, shown.filePath, frame, ID_UPLOADSKINSETDIALOG,
                                                          wxT("UploadSkinSetDialog"), wxDefaultPosition,
                                                          wxSize(400, 300), UploadSkinSetDialog::kStyle);
    // The dialog sends the file it was opened for and screenshots of the set in memory: both must
    // still be the same set at each attempt. A set saved elsewhere since is not the file it sends.
    const PString savedPath = shown.filePath;
    dialog->SetAttemptCheck([skinSet, source, savedPath] {
        const UploadSource now = source();
        return CheckUploadPreconditions(*skinSet, now.filePath, now.modified || now.filePath != savedPath);
    });
    g_openDialog = dialog;
    PGetDialogHooks().RunModal(*dialog);
    g_openDialog = nullptr;
    dialog->Destroy();
}
