#pragma once
// The skin set editor's Upload command: the checks that the skin set was saved and carries the texts
// the web site needs, then the modal upload dialog for the saved file.
#include "base/pstring.h"

class SkinSet;
class wxWindow;

// The refusal text of the checks, or an empty text when the upload may go on. modified is the editor's
// unsaved-changes flag, filePath the path the skin set was saved under (empty when never saved).
PString CheckUploadPreconditions(const SkinSet& skinSet, const PString& filePath, bool modified);

// What the frame's Upload button calls: runs the checks (a refusal is shown in an "Error" box parented
// to frame) and otherwise shows the upload dialog for the saved file modally and destroys it. The
// skin set stays the caller's.
void RunUploadCommand(wxWindow* frame, SkinSet* skinSet, const PString& filePath, bool modified);
