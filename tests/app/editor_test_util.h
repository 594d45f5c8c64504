#pragma once
// Shared pieces of the layout editor's window tests: a fixture with its own settings folder, a guard
// that answers any unexpected modal dialog (so a test fails instead of hanging), the toolkit's dialog
// expectations reporting through gtest, and helpers to run the event loop and reach tree items.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class GTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook
#include <wx/testing.h>

#include "dasheditframe.h"
#include "dashobjectproperties.h"
#include "dashobjectview.h"
#include "event_pump.h"
#include "quorvi/yboard.h"
#include "quorvi/yobject.h"

// wxTEST_DIALOG's hook, reporting failures to gtest (the toolkit's asserts are off in these tests).
class GTestModalHook : public wxTestingModalHook {
public:
    GTestModalHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

protected:
    void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_string(); }
};

namespace editor_test {

inline bool RunUntil(const std::function<bool()>& condition, int milliseconds = 10000);

// A file dialog answered with a path. The GTK file chooser takes a path set from code only once
// its folder has been read, so the answer waits (briefly) until the dialog gives the path back.
class ExpectFile : public wxExpectModalBase<wxFileDialog> {
public:
    explicit ExpectFile(const std::string& path, int id = wxID_OK) : m_path(wxString::FromUTF8(path)), m_id(id) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        dialog->SetPath(m_path);
        RunUntil([&] { return dialog->GetPath() == m_path; }, 10000);
        return m_id;
    }

private:
    wxString m_path;
    int m_id;
};

// Answers every modal dialog that no expectation took with Cancel and fails the test.
class UnexpectedDialogGuard : public wxModalDialogHook {
public:
    UnexpectedDialogGuard() { Register(); }
    ~UnexpectedDialogGuard() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override {
        wxString what = dialog->GetTitle();
        if (wxMessageDialog* box = dynamic_cast<wxMessageDialog*>(dialog)) what += wxS(": ") + box->GetMessage();
        ADD_FAILURE() << "unexpected dialog " << what.utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Runs the event loop until the condition holds or the time is up; the condition's last answer.
inline bool RunUntil(const std::function<bool()>& condition, int milliseconds) {
    return gui_test::PumpUntil(condition, milliseconds);
}

inline void Settle(int milliseconds = 100) {
    RunUntil([] { return false; }, milliseconds);
}

inline bool IsTopLevelAlive(wxWindow* window) { return wxTopLevelWindows.Find(window) != nullptr; }

class EditorTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qveditor.XXXXXX";
        const char* dir = mkdtemp(pattern);
        ASSERT_NE(dir, nullptr);
        m_dir = dir;
        setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
        m_guard = new UnexpectedDialogGuard;
    }
    void TearDown() override {
        CloseEditor();
        delete m_guard;
        std::string command = "rm -rf '" + m_dir + "'";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << m_dir;
    }

    // The single editor frame, made as DashShowEditor makes it.
    DashEditFrame* OpenEditor() {
        DashEditFrame::ShowEditor();
        DashEditFrame* frame = DashEditFrame::GetInstance();
        if (frame) Settle(50);
        return frame;
    }

    // Closes the editor without questions (the modified flag is dropped first) and waits until it
    // is gone.
    void CloseEditor() {
        DashEditFrame* frame = DashEditFrame::GetInstance();
        if (!frame) return;
        frame->SetModified(false);
        frame->Close(true);
        RunUntil([frame] { return !IsTopLevelAlive(frame); });
    }

    // Closes as the close box does and waits until the frame is gone or the close was refused.
    static bool CloseLikeCloseBox(DashEditFrame* frame) {
        frame->Close(false);
        return RunUntil([frame] { return !IsTopLevelAlive(frame); }, 1000);
    }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    std::string m_dir;
    UnexpectedDialogGuard* m_guard = nullptr;
};

// Tree items in pre-order with their depth.
inline std::vector<wxTreeItemId> PreOrder(wxTreeCtrl* tree) {
    std::vector<wxTreeItemId> items;
    std::vector<wxTreeItemId> pending;
    if (tree->GetRootItem().IsOk()) pending.push_back(tree->GetRootItem());
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        items.push_back(item);
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
            children.push_back(c);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return items;
}

inline std::vector<std::string> Labels(wxTreeCtrl* tree) {
    std::vector<std::string> labels;
    for (const wxTreeItemId& item : PreOrder(tree)) labels.push_back(tree->GetItemText(item).utf8_string());
    return labels;
}

// The labels of the object tree as lines "depth label", in pre-order, from the objects themselves:
// what the tree must show.
inline std::vector<std::string> ItemDepths(wxTreeCtrl* tree) {
    std::vector<std::string> lines;
    for (const wxTreeItemId& item : PreOrder(tree)) {
        int depth = 0;
        for (wxTreeItemId p = tree->GetItemParent(item); p.IsOk(); p = tree->GetItemParent(p)) ++depth;
        lines.push_back(std::to_string(depth) + " " + tree->GetItemText(item).utf8_string());
    }
    return lines;
}

// Sends a menu command to a window as a menu pick does.
inline void Command(wxWindow* window, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

inline void Select(DashObjectView* view, const wxTreeItemId& item) {
    view->GetTree()->SelectItem(item);
    wxTheApp->ProcessPendingEvents();
}

// The n-th item in pre-order (0 = root).
inline wxTreeItemId Nth(DashObjectView* view, size_t n) {
    const std::vector<wxTreeItemId> items = PreOrder(view->GetTree());
    return n < items.size() ? items[n] : wxTreeItemId();
}

// Whether the tree items mirror the object tree (same objects, same order, same shape).
inline bool MirrorsObjects(DashObjectView* view) {
    wxTreeCtrl* tree = view->GetTree();
    std::vector<std::pair<wxTreeItemId, YmbraObject*>> pending{{tree->GetRootItem(), view->GetDashboard()}};
    while (!pending.empty()) {
        auto [item, object] = pending.back();
        pending.pop_back();
        if (view->GetItemObject(item) != object) return false;
        wxTreeItemIdValue cookie;
        wxTreeItemId child = tree->GetFirstChild(item, cookie);
        for (YmbraObject* o = object->GetFirstChild(); o; o = o->GetNextSibling()) {
            if (!child.IsOk()) return false;
            pending.emplace_back(child, o);
            child = tree->GetNextChild(item, cookie);
        }
        if (child.IsOk()) return false;
    }
    return true;
}

}  // namespace editor_test
