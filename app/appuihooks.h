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

class wxWindow;

// While one lives, the password prompt and the message boxes of the library code sit on this window
// (when it is shown) instead of the application's main window: a window that loads a file names
// itself, so that its prompts come up on top of it.
class YmbraPromptParent {
public:
    explicit YmbraPromptParent(wxWindow* window);
    ~YmbraPromptParent();
    YmbraPromptParent(const YmbraPromptParent&) = delete;
    YmbraPromptParent& operator=(const YmbraPromptParent&) = delete;

private:
    wxWindow* m_previous;
};

// From the first call on, every message box of the toolkit opens at least as wide as its caption (with
// room for the window frame's buttons), within the screen: the toolkit sizes a box to its text alone,
// so a short text under a long caption cut the caption off.
void WidenMessageBoxesToTheirCaption();
