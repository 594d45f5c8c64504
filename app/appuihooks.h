#pragma once
// The user-interface hooks of the library code, answered with the toolkit's own dialogs: message boxes
// (wxMessageDialog, so the toolkit's modal-dialog test hooks can answer them), the password prompt
// (wxPasswordEntryDialog) and the busy cursor.
#include "platform/uihooks.h"

class YmbraUiHooks : public PUiHooks {
public:
    bool AskPassword(const PString& caption, const PString& message, PString& answer) override;
    void ShowMessage(const PString& caption, const PString& text, PMessageIcon icon) override;
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
};
