#pragma once
// Scripted answers for the editor's message boxes, dialogs and progress displays, for the GUI tests and
// the test driver: nothing is shown; every box is recorded as "CAPTION|TEXT" and answered OK or Yes
// (or No for a chosen Yes/No question), the terms dialog is agreed to (or refused) through its own
// check box, and a progress display can press Cancel at the first update of a chosen site operation.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/pstring.h"
#include "platform/pstring_wx.h"
#include "platform/uidialogs_wx.h"

namespace qvtest {

inline std::string Utf8(const PString& text) { return std::string(WideToUtf8(text.c_str()).c_str()); }

// "CAPTION|TEXT" with every line feed written as \n.
inline std::string BoxLine(const PString& caption, const PString& text) {
    std::string out = Utf8(caption) + "|";
    for (char c : Utf8(text)) {
        if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

struct ProgressEvent {
    std::string kind;  // "title", "update", "pulse", "hide", "operation"
    int value = 0;
    std::string text;
};

class ScriptedProgress : public PProgress {
public:
    ScriptedProgress(std::vector<ProgressEvent>* log, const std::string& cancelOperation, int cancelAtUpdate,
                     bool* cancelled)
        : m_log(log), m_cancelOperation(cancelOperation), m_cancelAt(cancelAtUpdate), m_cancelled(cancelled) {}

    void SetTitle(const PString& title) override { Note("title", 0, Utf8(title)); }
    bool Update(int value, const PString& message) override {
        Note("update", value, Utf8(message));
        return Answer();
    }
    bool Pulse(const PString& message) override {
        Note("pulse", 0, Utf8(message));
        return Answer();
    }
    void Hide() override { Note("hide", 0, ""); }
    void NoteOperation(const PString& operation) override {
        m_operation = Utf8(operation);
        m_updatesInOperation = 0;
        if (m_operation == m_cancelOperation) ++m_operationRuns;
        Note("operation", 0, m_operation);
    }

private:
    void Note(const char* kind, int value, const std::string& text) {
        if (m_log) m_log->push_back(ProgressEvent{kind, value, text});
    }
    // Like the toolkit's progress dialog: once Cancel was pressed every update answers false.
    bool Answer() {
        if (*m_cancelled) return false;
        if (!m_cancelOperation.empty() && m_operation == m_cancelOperation && m_operationRuns == 1) {
            if (++m_updatesInOperation >= m_cancelAt) *m_cancelled = true;
        }
        return !*m_cancelled;
    }

    std::vector<ProgressEvent>* m_log;
    std::string m_cancelOperation;
    int m_cancelAt;
    bool* m_cancelled;
    std::string m_operation;
    int m_operationRuns = 0;
    int m_updatesInOperation = 0;
};

class ScriptedDialogs : public PDialogHooks {
public:
    // Called for every box as it would be shown.
    std::function<void(const std::string& line)> onBox;
    std::vector<std::string> boxes;
    std::vector<ProgressEvent> progress;
    bool refuseTerms = false;
    int answerNo = 0;              // the Nth Yes/No question (from 1) is answered No
    std::string cancelOperation;   // press Cancel in the first request of this operation...
    int cancelAtUpdate = 1;        // ...at its Nth progress update
    bool cancelled = false;
    int questions = 0;
    int termsShown = 0;
    bool termsAgreeWasEnabledUnticked = false;

    ScriptedDialogs() { m_previous = PSetDialogHooks(this); }
    ~ScriptedDialogs() override { PSetDialogHooks(m_previous); }

    int MessageBox(wxWindow*, const PString& caption, const PString& text, long style) override {
        std::string line = BoxLine(caption, text);
        boxes.push_back(line);
        if (onBox) onBox(line);
        if (style & wxYES_NO) {
            ++questions;
            return questions == answerNo ? wxNO : wxYES;
        }
        return wxOK;
    }

    int RunModal(wxDialog& dialog) override {
        if (wxString(dialog.GetClassInfo()->GetClassName()) != wxT("QuorviTermsofServiceDialog")) return wxID_CANCEL;
        ++termsShown;
        if (refuseTerms) return wxID_CANCEL;
        wxCheckBox* agree = wxDynamicCast(dialog.FindWindow(10077), wxCheckBox);
        wxWindow* ok = dialog.FindWindow(wxID_OK);
        if (!agree || !ok) return wxID_CANCEL;
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (ok->IsEnabled()) termsAgreeWasEnabledUnticked = true;
        agree->SetValue(true);
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return ok->IsEnabled() ? wxID_OK : wxID_CANCEL;
    }

    std::unique_ptr<PProgress> CreateProgress(wxWindow*, const PString& title, const PString& message, int,
                                              int) override {
        progress.push_back(ProgressEvent{"create", 0, Utf8(title) + "|" + Utf8(message)});
        return std::unique_ptr<PProgress>(new ScriptedProgress(&progress, cancelOperation, cancelAtUpdate, &cancelled));
    }

private:
    PDialogHooks* m_previous = nullptr;
};

}  // namespace qvtest
