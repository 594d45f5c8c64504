#pragma once
// The skin set editor's Upload command: the checks that the skin set was saved and carries the texts
// the web site needs, then the modal upload dialog for the saved file.
#include <functional>

#include "base/pstring.h"

class SkinSet;
class wxWindow;

// What the editor holds of its skin set now: the path it was last saved under or opened from (empty
// when never saved) and whether it changed since.
struct UploadSource {
    PString filePath;
    bool modified = false;
};

// The refusal text of the checks, or an empty text when the upload may go on. modified is the editor's
// unsaved-changes flag, filePath the path the skin set was saved under (empty when never saved).
PString CheckUploadPreconditions(const SkinSet& skinSet, const PString& filePath, bool modified);

// Whether RunUploadCommand has its dialog open: the editor refuses a second upload and Edit Dashboard
// meanwhile.
bool IsUploadDialogOpen();

// What the frame's Upload button calls: runs the checks (a refusal is shown in an "Error" box parented
// to frame) and otherwise shows the upload dialog for the saved file modally and destroys it. source is
// asked again before each attempt the dialog makes, so that an attempt never sends a set that differs
// from the saved file. While the dialog is open a second call only raises it. The skin set stays the
// caller's.
void RunUploadCommand(wxWindow* frame, SkinSet* skinSet, const std::function<UploadSource()>& source);
