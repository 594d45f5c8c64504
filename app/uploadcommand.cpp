#include "uploadcommand.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "platform/pstring_wx.h"
#include "platform/uidialogs_wx.h"
#include "skinrt/skinset.h"
#include "uploadskinsetdialog.h"

namespace {
PString Tr(const char16_t* text) { return ToPString(wxGetTranslation(ToWxString(text))); }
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

void RunUploadCommand(wxWindow* frame, SkinSet* skinSet, const PString& filePath, bool modified) {
    if (!skinSet) return;
    PString refusal = CheckUploadPreconditions(*skinSet, filePath, modified);
    if (!refusal.IsEmpty()) {
        PGetDialogHooks().MessageBox(frame, Tr(u"Error"), refusal, wxOK | wxICON_ERROR);
        return;
    }
    UploadSkinSetDialog* dialog = new UploadSkinSetDialog(skinSet, filePath, frame, ID_UPLOADSKINSETDIALOG,
                                                          wxT("UploadSkinSetDialog"), wxDefaultPosition,
                                                          wxSize(400, 300), UploadSkinSetDialog::kStyle);
    PGetDialogHooks().RunModal(*dialog);
    dialog->Destroy();
}
