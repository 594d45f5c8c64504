// The skin set editor's screen and object commands and its grid renames, driven through the frame's
// own handlers with the prompts and message boxes answered by the toolkit's testing hooks; every test
// saves the skin set and reads the archive back with Python's zipfile (tests/app/skinarchive_dump.py)
// and loads it again.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
// Unmet dialog expectations fail the running test (the toolkit's assertions are off).
#define wxTEST_DIALOG_HOOK_CLASS GtestModalHook
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/parchive.h"
#include "pgraphics/pgpath.h"
#include "platform/pstring_wx.h"
#include "skineditlistbox.h"
#include "skineditorframe.h"
#include "skinrt/skinarchive_test_util.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

namespace {

// The toolkit keeps Cairo fonts until the process ends: the library's reset of Cairo's static data
// at exit must not run before them.
const bool g_toolkitHoldsCairo = (PGCairoStaticReset::Hold(), true);

// Answers the text-entry prompt: OK with the answer, or Cancel (which gives an empty text). The
// offered default text, message and caption are recorded.
struct Prompt {
    // Filled in by ExpectTextEntry when it is given a Prompt. "offered" is the text the entry box
    // held before the answer was written in, so it is the default the frame offered.
    wxString offered, message, caption;
};

// The labels of a window's static texts, one line each (the message of a dialog).
wxString StaticTexts(wxWindow* window) {
    // Walks the child tree depth first. A child's own label comes before the labels found inside
    // it, and the pieces are joined by line feeds. A window with no static text anywhere below it
    // gives an empty string, so a dialog whose sizer panel holds "A" and then "B" yields "A\nB".
    wxString out;
    for (wxWindow* child : window->GetChildren()) {
        // The separator is added only when something is already collected, so the result never
        // starts with a line feed.
        if (auto* text = dynamic_cast<wxStaticText*>(child)) out += (out.empty() ? wxString() : wxS("\n")) + text->GetLabel();
        const wxString inner = StaticTexts(child);
        if (!inner.empty()) out += (out.empty() ? wxString() : wxS("\n")) + inner;
    }
    return out;
}

// Through the testing hook, the toolkit calls OnInvoked instead of showing the wxTextEntryDialog,
// and the value it returns becomes the result of ShowModal.
class ExpectTextEntry : public wxExpectModalBase<wxTextEntryDialog, ExpectTextEntry> {
public:
    // With a null seen, nothing is recorded. With cancel set, the answer is never written into the
    // dialog, so the frame reads back whatever text it offered.
    ExpectTextEntry(const wxString& answer, Prompt* seen = nullptr, bool cancel = false)
        : m_answer(answer), m_seen(seen), m_cancel(cancel) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        // Recording happens before the answer is set, so offered, message and caption are what the
        // frame put into the dialog.
        if (m_seen) {
            m_seen->offered = dialog->GetValue();
            m_seen->message = StaticTexts(dialog);
            m_seen->caption = dialog->GetTitle();
        }
        if (m_cancel) return wxID_CANCEL;
        // The value is written into the dialog before OK is returned because the frame reads the
        // answer back from the dialog after ShowModal.
        dialog->SetValue(m_answer);
        return wxID_OK;
    }

private:
    wxString m_answer;
    Prompt* m_seen;
    bool m_cancel;
};

// Records a message box and answers it.
struct Message {
    wxString text, caption;
    long style = 0;
};

// seen must not be null, since OnInvoked writes through it unconditionally. The answer defaults to
// wxID_OK; confirmation questions pass wxID_YES or wxID_NO.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    explicit ExpectMessage(Message* seen, int answer = wxID_OK) : m_seen(seen), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        m_seen->text = dialog->GetMessage();
        m_seen->caption = dialog->GetCaption();
        // The style is kept so tests can check the icon and buttons, for example wxICON_ERROR for
        // refusals and wxYES_NO for confirmations.
        m_seen->style = dialog->GetMessageDialogStyle();
        return m_answer;
    }

private:
    Message* m_seen;
    int m_answer;
};

// wxTEST_DIALOG uses this hook because of the macro defined before the toolkit's testing header.
// Unexpected or unshown dialogs reach ReportFailure, and ADD_FAILURE marks the test failed without
// stopping it.
class GtestModalHook : public wxTestingModalHook {
public:
    GtestModalHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

protected:
    void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_string(); }
};

// Returns everything the command wrote to standard output, read in 4096-byte chunks until fread
// gives 0. Standard error is not captured and the exit status is ignored. If popen fails, the
// result is empty.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Each test gets its own temporary directory and a fresh editor frame, and both are removed in
// TearDown.
class SkinEditCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array rather
        // than a pointer to a literal.
        char tmpl[] = "/tmp/qvcmds.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        // The third argument 1 overwrites any existing value, so configuration under
        // XDG_CONFIG_HOME goes into the temporary directory and is deleted with it.
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        frame = new SkinEditorFrame(nullptr, SkinEditorFrame::ID_FRAME, wxS("Quorvi Skin Editor"), wxDefaultPosition,
                                    wxSize(400, 300), wxDEFAULT_FRAME_STYLE);
        Settle();
    }
    void TearDown() override {
        // Destroy only schedules deletion; Settle lets the event loop finish it before the
        // directory is removed.
        frame->Destroy();
        Settle();
        // The directory name is single-quoted for the shell; mkdtemp's name has no quote
        // characters.
        Shell("rm -rf '" + m_dir + "'");
    }
    void Settle() {
        // Several rounds run because handlers run in one round can post further events, which are
        // only handled in a later round.
        for (int i = 0; i < 3; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
    }

    // The event goes straight to the frame's handler, so a disabled button is "clicked" as well.
    // Tests check Enabled separately before relying on a command being available.
    void Click(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame->FindWindow(id));
        frame->GetEventHandler()->ProcessEvent(event);
        Settle();
    }
    bool Enabled(int id) {
        // Running the update-UI handlers recursively first makes the enabled states reflect the
        // current selection. An id with no window gives false.
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxWindow* w = frame->FindWindow(id);
        return w && w->IsEnabled();
    }
    // In the screen list, entries 0 and 1 are the background and foreground screens, and the set's
    // own screens start at entry 2.
    void SelectEntry(int entry) {
        frame->GetScreenList()->SelectItem(entry);
        Settle();
    }
    void SelectObject(const char* id) {
        // SetStringSelection matches regardless of case and sends no event, so the listbox event
        // is built and sent by hand with the chosen index. A failed ASSERT returns only from this
        // helper.
        wxListBox* list = frame->GetObjectList();
        ASSERT_TRUE(list->SetStringSelection(wxString::FromUTF8(id))) << id;
        wxCommandEvent event(wxEVT_LISTBOX, SkinEditorFrame::ID_OBJECT_LIST);
        event.SetEventObject(list);
        event.SetInt(list->GetSelection());
        list->GetEventHandler()->ProcessEvent(event);
        Settle();
    }
    // Commits a value in a grid as the user does; the change handler runs and the grids are rebuilt.
    void Change(wxPropertyGrid* grid, const char* name, const wxVariant& value) {
        ASSERT_NE(grid->GetPropertyByName(name), nullptr) << name;
        grid->ChangePropertyValue(name, value);
        Settle();
    }
    wxString GridValue(wxPropertyGrid* grid, const char* name) {
        wxPGProperty* p = grid->GetPropertyByName(name);
        return p ? p->GetValueAsString() : wxString(wxS("<none>"));
    }
    std::vector<std::string> ScreenIds(SkinSet& set) {
        // Ids come in the set's screen order as UTF-8, which lets move and delete results be
        // compared as a whole vector.
        std::vector<std::string> ids;
        for (uint32_t i = 0; i < set.GetScreenCount(); ++i)
            ids.push_back(WideToUtf8(set.GetScreen(i)->GetScreenId().c_str()).c_str());
        return ids;
    }

    // Saves the frame's skin set, dumps the archive with Python and loads it into reloaded.
    std::string SaveDumpAndReload(SkinSet& reloaded) {
        // The same file name is used on every call; PFILE_CREATE_ALWAYS replaces the previous
        // archive.
        const std::string path = m_dir + "/saved.qvxs";
        {
            PArchiveZip zip;
            EXPECT_EQ(zip.Open(Utf8ToWide(path.c_str()), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), 0);
            EXPECT_EQ(frame->GetSkinSet().Save(&zip), 0);
            EXPECT_EQ(zip.Close(), 0);
        }
        // QV_SOURCE_DIR is joined with the neighbouring literals at compile time, so it must
        // expand to a string literal.
        const std::string dump =
            Shell("python3 '" QV_SOURCE_DIR "/tests/app/skinarchive_dump.py' '" + path + "'");
        // The dump reports "crlf yes" or "crlf no" for each text entry, and no entry may be
        // reported as "crlf no".
        EXPECT_EQ(dump.find("crlf no"), std::string::npos) << dump;
        auto* archive = new PArchiveZip();
        EXPECT_EQ(archive->Open(Utf8ToWide(path.c_str()), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), 0);
        // On failure, the loader's last error is streamed into the test message; otherwise an
        // empty string is.
        EXPECT_TRUE(reloaded.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true))
            << (reloaded.HasErrors() ? WideToUtf8(reloaded.GetLastError().c_str()).c_str() : "");
        return dump;
    }

    SkinEditorFrame* frame = nullptr;
    std::string m_dir;
};

bool Has(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }

TEST_F(SkinEditCommands, ScreenCommandsTheirEnablingAndRefusals) {
    // Nothing selected: of these only Add Dashboard works.
    frame->GetScreenList()->SetSelection(wxNOT_FOUND);
    // SetSelection sends no selection event, so the grids are rebuilt by hand to match the empty
    // selection.
    frame->RefreshPropertyGrids();
    for (int id : {SkinEditorFrame::ID_DELETE_DASHBOARD, SkinEditorFrame::ID_MOVE_UP, SkinEditorFrame::ID_MOVE_DOWN,
                   SkinEditorFrame::ID_ADD_OBJECT, SkinEditorFrame::ID_DELETE_OBJECT,
                   SkinEditorFrame::ID_COPY_OBJECT, SkinEditorFrame::ID_PASTE_OBJECT})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(SkinEditorFrame::ID_ADD_DASHBOARD));

    // Each refused case expects the prompt and then an error box. A cancelled prompt is treated as
    // an empty id. Duplicate ids are refused regardless of case, as "dashboard1" against
    // Dashboard1 shows.
    const struct {
        const char* answer;
        bool cancel;
        const char* message;
    } refused[] = {
        {"", true, "You must enter a dashboard id!"},
        {"dashboard1", false, "That dashboard id is already used by another dashboard screen!"},
        {"BackgroundDashboard", false, "That dashboard id is already used by another dashboard screen!"},
        {"brantovelis", false, "That dashboard id is reserved for the skin set's own settings!"},
        {" Two", false, "A dashboard id cannot begin or end with a space!"},
        {"Two/Three", false, "A dashboard id cannot contain \"/\" or \"\\\"!"},
        {"Two\\Three", false, "A dashboard id cannot contain \"/\" or \"\\\"!"},
    };
    for (const auto& c : refused) {
        Prompt prompt;
        Message message;
        // wxTEST_DIALOG expects the prompt first and the message box second, in that order.
        wxTEST_DIALOG(Click(SkinEditorFrame::ID_ADD_DASHBOARD),
                      ExpectTextEntry(wxString::FromUTF8(c.answer), &prompt, c.cancel), ExpectMessage(&message));
        EXPECT_EQ(prompt.message, wxS("Enter an identifier name for this dashboard:"));
        EXPECT_EQ(prompt.caption, wxS("Enter Dashboard Id"));
        EXPECT_EQ(message.text, wxString::FromUTF8(c.message)) << c.answer;
        EXPECT_EQ(message.caption, wxS("Error"));
        EXPECT_TRUE(message.style & wxICON_ERROR);
    }
    // After all the refusals the set still holds only its one screen and is not marked modified.
    EXPECT_EQ(frame->GetSkinSet().GetScreenCount(), 1u);
    EXPECT_FALSE(frame->IsModified());

    wxTEST_DIALOG(Click(SkinEditorFrame::ID_ADD_DASHBOARD), ExpectTextEntry(wxS("Two")));
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_ADD_DASHBOARD), ExpectTextEntry(wxS("Three")));
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxS(" *]")));
    // Dashboard1 is entry 2, Two entry 3 and Three entry 4, so the newest screen is the last
    // entry.
    EXPECT_EQ(frame->GetScreenList()->GetSelection(), 4);  // the new screen is selected ...
    EXPECT_EQ(GridValue(frame->GetDashboardGrid(), "DashboardId"), wxS("Three"));  // ... and shown
    EXPECT_TRUE(Enabled(SkinEditorFrame::ID_MOVE_UP));
    EXPECT_FALSE(Enabled(SkinEditorFrame::ID_MOVE_DOWN));

    // Three moves from entry 4 to entry 2, the first list screen, where Move Up is disabled. One
    // Move Down then puts it at entry 3, between Dashboard1 and Two.
    Click(SkinEditorFrame::ID_MOVE_UP);
    Click(SkinEditorFrame::ID_MOVE_UP);
    EXPECT_EQ(frame->GetScreenList()->GetSelection(), 2);
    EXPECT_FALSE(Enabled(SkinEditorFrame::ID_MOVE_UP));
    EXPECT_TRUE(Enabled(SkinEditorFrame::ID_MOVE_DOWN));
    Click(SkinEditorFrame::ID_MOVE_DOWN);
    EXPECT_EQ(frame->GetScreenList()->GetSelection(), 3);
    EXPECT_EQ(ScreenIds(frame->GetSkinSet()), (std::vector<std::string>{"Dashboard1", "Three", "Two"}));

    // The background and foreground entries: delete refused, moves disabled.
    for (int entry : {0, 1}) {
        SelectEntry(entry);
        EXPECT_TRUE(Enabled(SkinEditorFrame::ID_DELETE_DASHBOARD));
        EXPECT_FALSE(Enabled(SkinEditorFrame::ID_MOVE_UP));
        EXPECT_FALSE(Enabled(SkinEditorFrame::ID_MOVE_DOWN));
        Message message;
        wxTEST_DIALOG(Click(SkinEditorFrame::ID_DELETE_DASHBOARD), ExpectMessage(&message));
        EXPECT_EQ(message.text, entry == 0 ? wxS("You cannot delete the background dashboard screen!")
                                           : wxS("You cannot delete the foreground dashboard screen!"));
    }

    // Deleting the main screen: No keeps it, Yes deletes it and clears the selection.
    SelectEntry(2);
    Message confirm;
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_DELETE_DASHBOARD), ExpectMessage(&confirm, wxID_NO));
    EXPECT_EQ(confirm.text, wxS("Are you sure you want to delete the selected dashboard screen?\n\nThis cannot be undone."));
    EXPECT_EQ(confirm.caption, wxS("Confirm Delete"));
    EXPECT_TRUE(confirm.style & wxYES_NO);
    EXPECT_EQ(frame->GetSkinSet().GetScreenCount(), 3u);
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_DELETE_DASHBOARD), ExpectMessage(&confirm, wxID_YES));
    EXPECT_EQ(ScreenIds(frame->GetSkinSet()), (std::vector<std::string>{"Three", "Two"}));
    EXPECT_EQ(frame->GetScreenList()->GetSelection(), wxNOT_FOUND);

    SkinSet reloaded;
    const std::string dump = SaveDumpAndReload(reloaded);
    EXPECT_TRUE(Has(dump, "  Screen=Three\n  Screen=Two\n")) << dump;
    // Deleting the main screen leaves the MainScreen key written but empty.
    EXPECT_TRUE(Has(dump, "  MainScreen=\n")) << dump;
    EXPECT_TRUE(Has(dump, "  [Three]\n  IniFile=Three.ini\n  DashboardFile=Three.qvx\n")) << dump;
    // A screen added in the editor is stored in an entry named after its id, here Two.ini.
    EXPECT_TRUE(Has(dump, "entry Two.ini\n  crlf yes\n  [Screen]\n  ScreenId=Two\n")) << dump;
    EXPECT_FALSE(Has(dump, "Dashboard1")) << dump;
    EXPECT_EQ(ScreenIds(reloaded), (std::vector<std::string>{"Three", "Two"}));

    // Down to one list screen: the last one cannot go.
    SelectEntry(2);
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_DELETE_DASHBOARD), ExpectMessage(&confirm, wxID_YES));
    SelectEntry(2);
    Message last;
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_DELETE_DASHBOARD), ExpectMessage(&last));
    EXPECT_TRUE(last.text.StartsWith(wxS("You cannot delete the last dashboard screen!\nThere must always be")));
    EXPECT_EQ(frame->GetSkinSet().GetScreenCount(), 1u);
}

// Renaming the main screen in the Dashboard grid also changes MainScreen in the General grid.
TEST_F(SkinEditCommands, GridRenamesOfScreensAndObjects) {
    SelectEntry(2);
    wxPropertyGrid* dash = frame->GetDashboardGrid();
    Change(dash, "DashboardId", wxVariant(wxS("Speed")));
    EXPECT_EQ(GridValue(dash, "DashboardId"), wxS("Speed"));
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(GridValue(frame->GetGeneralGrid(), "MainScreen"), wxS("Speed"));

    const struct {
        const char* id;
        const char* message;
    } screenRefusals[] = {
        {"", "The dashboard id cannot be empty!"},
        {"foregrounddashboard", "That dashboard id is already used by another dashboard!"},
        {"Background", "Another dashboard screen is already saved under that name!"},  // background.ini
        {"Speed ", "A dashboard id cannot begin or end with a space!"},
    };
    for (const auto& c : screenRefusals) {
        Message message;
        wxTEST_DIALOG(Change(dash, "DashboardId", wxVariant(wxString::FromUTF8(c.id))), ExpectMessage(&message));
        EXPECT_EQ(message.text, wxString::FromUTF8(c.message));
        EXPECT_EQ(message.caption, wxS("Error"));
        EXPECT_EQ(GridValue(dash, "DashboardId"), wxS("Speed"));  // the old id is shown again
    }
    Change(dash, "Hidden", wxVariant(true));
    // Speed is screen 0, the only screen in the set, so the Hidden change lands there.
    EXPECT_TRUE(frame->GetSkinSet().GetScreen(0)->IsHidden());

    // An object, renamed in the Object grid.
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_ADD_OBJECT), ExpectTextEntry(wxS("Btn")));
    wxPropertyGrid* grid = frame->GetObjectGrid();
    EXPECT_EQ(GridValue(grid, "ObjectId"), wxS("Btn"));
    const struct {
        const char* id;
        const char* message;
    } objectRefusals[] = {
        {"screen", "That object id is reserved for the dashboard screen's own settings!"},
        {"SCREEN", "That object id is reserved for the dashboard screen's own settings!"},
        {" Btn", "An object id cannot begin or end with a space!"},
    };
    for (const auto& c : objectRefusals) {
        Message message;
        wxTEST_DIALOG(Change(grid, "ObjectId", wxVariant(wxString::FromUTF8(c.id))), ExpectMessage(&message));
        EXPECT_EQ(message.text, wxString::FromUTF8(c.message));
    }
    Message empty;
    wxTEST_DIALOG(Change(grid, "ObjectId", wxVariant(wxString())), ExpectMessage(&empty));
    EXPECT_EQ(empty.text, wxS("The object id cannot be empty!"));
    Change(grid, "ObjectId", wxVariant(wxS("Knob")));
    // SelectObject matches regardless of case, so "knob" selects the object renamed to Knob.
    EXPECT_EQ(frame->GetObjectList()->GetSelection(), wxNOT_FOUND);  // the renamed object is no longer selected
    SelectObject("knob");
    Change(grid, "ObjectAction", wxVariant(wxS("SwitchScreen")));
    Change(frame->GetGeneralGrid(), "Title", wxVariant(wxS("Night")));

    SkinSet reloaded;
    const std::string dump = SaveDumpAndReload(reloaded);
    EXPECT_TRUE(Has(dump, "  Title=Night\n")) << dump;
    EXPECT_TRUE(Has(dump, "  Screen=Speed\n  MainScreen=Speed\n")) << dump;
    EXPECT_TRUE(Has(dump, "  [Speed]\n  IniFile=Speed.ini\n  DashboardFile=Speed.qvx\n")) << dump;
    EXPECT_TRUE(Has(dump, "entry Speed.ini\n  crlf yes\n  [Screen]\n  ScreenId=Speed\n")) << dump;
    EXPECT_TRUE(Has(dump, "  Hidden=Yes\n")) << dump;
    EXPECT_TRUE(Has(dump, "  Object=Knob\n")) << dump;
    // An object edited in the grid is written with every key, including the empty ones.
    EXPECT_TRUE(Has(dump, "  [Knob]\n  ObjectId=Knob\n  ObjectType=\n  ObjectAction=SwitchScreen\n  ActionTarget=\n"
                          "  ActionValue=\n  TransitionEffect=\n  HotKey=\n  RefreshPidList=No\n"))
        << dump;
    // The old object id leaves no trace anywhere in the archive.
    EXPECT_FALSE(Has(dump, "Btn")) << dump;
    EXPECT_FALSE(Has(dump, "NeedleId")) << dump;
    ASSERT_EQ(ScreenIds(reloaded), std::vector<std::string>{"Speed"});
    ASSERT_EQ(reloaded.GetScreen(0)->GetObjectCount(), 1u);
    EXPECT_EQ(reloaded.GetScreen(0)->GetObject(0)->GetObjectId(), u"Knob");
}

TEST_F(SkinEditCommands, ObjectCommandsCopyAndPasteBetweenScreens) {
    SelectEntry(2);
    EXPECT_TRUE(Enabled(SkinEditorFrame::ID_ADD_OBJECT));
    // Paste stays disabled until something has been copied.
    EXPECT_FALSE(Enabled(SkinEditorFrame::ID_PASTE_OBJECT));
    Prompt prompt;
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_ADD_OBJECT), ExpectTextEntry(wxS("A"), &prompt));
    EXPECT_EQ(prompt.message, wxS("Enter an identifier for this object:"));
    EXPECT_EQ(prompt.caption, wxS("Enter Object Id"));
    // Add Object offers an empty default id.
    EXPECT_EQ(prompt.offered, wxString());
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_ADD_OBJECT), ExpectTextEntry(wxS("B")));
    EXPECT_EQ(frame->GetObjectList()->GetStringSelection(), wxS("B"));

    const struct {
        const char* answer;
        bool cancel;
        const char* message;
    } refused[] = {
        {"", true, "You must enter an object id!"},
        {"b", false, "That object id is already used by another object!"},
        {"Screen", false, "That object id is reserved for the dashboard screen's own settings!"},
        {"B ", false, "An object id cannot begin or end with a space!"},
    };
    for (const auto& c : refused) {
        Message message;
        wxTEST_DIALOG(Click(SkinEditorFrame::ID_ADD_OBJECT),
                      ExpectTextEntry(wxString::FromUTF8(c.answer), nullptr, c.cancel), ExpectMessage(&message));
        EXPECT_EQ(message.text, wxString::FromUTF8(c.message));
    }

    // B gets a type and a hot key so the pasted copy can be checked to carry them.
    Change(frame->GetObjectGrid(), "ObjectType", wxVariant(wxS("Button")));
    Change(frame->GetObjectGrid(), "HotKey", wxVariant(wxS("Ctrl+B")));
    EXPECT_TRUE(Enabled(SkinEditorFrame::ID_COPY_OBJECT));
    Click(SkinEditorFrame::ID_COPY_OBJECT);
    EXPECT_TRUE(Enabled(SkinEditorFrame::ID_PASTE_OBJECT));

    // Pasting into the same screen under the offered id is refused.
    Message used;
    // Paste offers the copied object's id as the default text.
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_PASTE_OBJECT), ExpectTextEntry(wxS("B"), &prompt), ExpectMessage(&used));
    EXPECT_EQ(prompt.offered, wxS("B"));
    EXPECT_EQ(used.text, wxS("That object id is already used by another object!"));

    // Delete the source; the clipboard keeps its own copy.
    SelectObject("B");
    Message confirm;
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_DELETE_OBJECT), ExpectMessage(&confirm, wxID_YES));
    EXPECT_EQ(confirm.text, wxS("Are you sure you want to delete the selected dashboard object?\n\nThis cannot be undone."));
    EXPECT_EQ(confirm.caption, wxS("Confirm Delete"));

    // The new screen Two becomes the selection, so the paste lands there.
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_ADD_DASHBOARD), ExpectTextEntry(wxS("Two")));
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_PASTE_OBJECT), ExpectTextEntry(wxS("B")));
    EXPECT_EQ(GridValue(frame->GetObjectGrid(), "HotKey"), wxS("Ctrl+B"));

    SkinSet reloaded;
    const std::string dump = SaveDumpAndReload(reloaded);
    // The original screen keeps its lowercase entry name. Object A, never edited, is written with
    // only its ObjectId before the next entry begins.
    EXPECT_TRUE(Has(dump, "entry dashboard1.ini\n  crlf yes\n  [Screen]\n  ScreenId=Dashboard1\n  Object=A\n")) << dump;
    EXPECT_TRUE(Has(dump, "  [A]\n  ObjectId=A\nentry dashboard1.qvx\n")) << dump;
    EXPECT_TRUE(Has(dump, "entry Two.ini\n  crlf yes\n  [Screen]\n  ScreenId=Two\n  Object=B\n  [B]\n  ObjectId=B\n"
                          "  ObjectType=Button\n"))
        << dump;
    EXPECT_TRUE(Has(dump, "  HotKey=Ctrl+B\n")) << dump;
    ASSERT_EQ(ScreenIds(reloaded), (std::vector<std::string>{"Dashboard1", "Two"}));
    EXPECT_EQ(reloaded.GetScreen(1)->GetObjectCount(), 1u);
    EXPECT_EQ(reloaded.GetScreen(1)->GetObject(0)->GetObjectType(), SKIN_OBJECT_BUTTON);
}

// The archive built here has one list screen and no background screen.
TEST_F(SkinEditCommands, WithoutABackgroundScreenAddObjectAsksAndDoesNothing) {
    const std::string path = m_dir + "/plain.qvxs";
    const std::string bytes = skintest::MakeArchive({
        {"brantovelis.ini", "[Brantovelis]\nScreen=One\n\n[One]\nIniFile=one.ini\nDashboardFile=one.qvx\n"},
        {"one.ini", "[Screen]\nScreenId=One\nObject=Lamp\n\n[Lamp]\nObjectId=Lamp\n"},
        {"one.qvx", skintest::kEmptyDashboard},
    });
    // The bytes are written to disk and opened through OpenPath, the same route the user takes.
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    frame->OpenPath(wxString::FromUTF8(path));
    Settle();
    ASSERT_EQ(frame->GetSkinSet().GetScreenCount(), 1u);

    SelectEntry(2);
    SelectObject("Lamp");
    Click(SkinEditorFrame::ID_COPY_OBJECT);
    // Entry 0 is selected even though no background screen exists. Add and Paste are enabled and
    // prompt, but the checks that follow show no object is added and the set stays unmodified.
    SelectEntry(0);  // no background screen
    EXPECT_TRUE(Enabled(SkinEditorFrame::ID_ADD_OBJECT));
    EXPECT_TRUE(Enabled(SkinEditorFrame::ID_PASTE_OBJECT));
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_ADD_OBJECT), ExpectTextEntry(wxS("X")));
    wxTEST_DIALOG(Click(SkinEditorFrame::ID_PASTE_OBJECT), ExpectTextEntry(wxS("Lamp2")));
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(frame->GetSkinSet().GetScreen(0)->GetObjectCount(), 1u);
}

}  // namespace
