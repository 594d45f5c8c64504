#pragma once
// The few places where library code has to ask or tell the user something. The application installs
// an implementation that opens the toolkit's dialogs; tests and the test driver install scripted ones.
// Without an installed implementation nothing is shown: prompts answer "cancelled", messages are dropped.

#include "base/pstring.h"

// Icons of a message box.
enum PMessageIcon {
    PMESSAGE_ERROR = 0,
    PMESSAGE_WARNING = 1,
    PMESSAGE_INFORMATION = 2,
};

class PUiHooks {
public:
    virtual ~PUiHooks();

    // A modal password-entry prompt (no parent, centred, empty default text). Returns false when the
    // user cancelled; the answer is then empty.
    virtual bool AskPassword(const PString& caption, const PString& message, PString& answer);

    // A modal message box with an OK button.
    virtual void ShowMessage(const PString& caption, const PString& text, PMessageIcon icon);

    // The busy cursor (calls nest; the cursor goes when the outermost End runs).
    virtual void BeginBusyCursor();
    virtual void EndBusyCursor();
};

// The installed hooks; never null (a silent default is used when nothing is installed).
PUiHooks& PGetUiHooks();
// Installs hooks (not owned; null restores the silent default). Returns the previous ones.
PUiHooks* PSetUiHooks(PUiHooks* hooks);

// What a message box shows of a text, so that the box fits the screen and opens at once whatever the
// text holds. The box wraps its text at about kMessageRowColumns columns (a wide character takes two);
// the text shown takes at most kMessageMaxRows such rows:
//   - a line longer than kMessageLineColumns keeps its start and its end around an ellipsis;
//   - a run without a break opportunity longer than a row gets an invisible one (U+200B) after each
//     row's width, so that the box can wrap it;
//   - the lines that no longer fit give way to one line "... and N more lines".
// A text within these bounds comes back unchanged; a bounded text bounds to itself. Surrogate pairs
// stay whole. *shortened (when given) tells whether anything of the text was left out.
constexpr int kMessageLineColumns = 180;
constexpr int kMessageRowColumns = 60;
constexpr int kMessageMaxRows = 24;
PString PBoundMessageText(const PString& text, bool* shortened = nullptr);

// Shows the busy cursor for its lifetime.
class PBusyCursorScope {
public:
    PBusyCursorScope() { PGetUiHooks().BeginBusyCursor(); }
    ~PBusyCursorScope() { PGetUiHooks().EndBusyCursor(); }
    PBusyCursorScope(const PBusyCursorScope&) = delete;
    PBusyCursorScope& operator=(const PBusyCursorScope&) = delete;
};
