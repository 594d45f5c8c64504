/*
 * Adds the save dialog's extension to a bare file name and asks before replacing a file that the
 * longer name then matches.
 */
#include "filechoice.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

bool CompleteSavePath(wxWindow* parent, wxString& path, const wxString& extension) {
    // An empty path, or one already carrying any extension such as "a.txt" when saving png, is
    // returned unchanged.
    if (path.IsEmpty() || !wxFileName(path).GetExt().IsEmpty()) return true;
    path += wxS(".") + extension;
    if (!wxFileName::Exists(path)) return true;
    wxMessageDialog question(parent,
                             wxString::Format(_("File '%s' already exists, do you really want to overwrite it?"), path),
                             _("Confirm"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    return question.ShowModal() == wxID_YES;
}
