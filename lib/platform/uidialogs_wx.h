#pragma once
// The modal windows of the editor's dialogs: message boxes, Yes/No questions, modal runs of dialogs and
// progress dialogs. By default they are the toolkit's own windows; tests and the test driver install
// scripted hooks that answer without showing anything.
#include <memory>

#include "base/pstring.h"
#include "platform/uiprogress.h"

class wxDialog;
class wxWindow;

class PDialogHooks {
public:
    virtual ~PDialogHooks();

    // A message box (style: the toolkit's wxOK or wxYES_NO with an icon flag). Returns wxOK, wxYES or
    // wxNO as the toolkit's message box does.
    virtual int MessageBox(wxWindow* parent, const PString& caption, const PString& text, long style);
    // Runs the dialog modally and returns its end code.
    virtual int RunModal(wxDialog& dialog);
    // A progress dialog with the toolkit's wxPD_* style flags; shown at once.
    virtual std::unique_ptr<PProgress> CreateProgress(wxWindow* parent, const PString& title,
                                                      const PString& message, int maximum, int style);
};

// The installed hooks; never null (the toolkit's windows when nothing is installed).
PDialogHooks& PGetDialogHooks();
// Installs hooks (not owned; null restores the toolkit's windows). Returns the previous ones.
PDialogHooks* PSetDialogHooks(PDialogHooks* hooks);

// From the first call on, every message box the toolkit opens shows its text bounded as
// PBoundMessageText (uihooks.h) bounds it, so that it fits the screen and opens at once; the whole
// text of a shortened box goes to standard error. Hooks answering boxes in tests see the whole text.
void PBoundMessageBoxes();
