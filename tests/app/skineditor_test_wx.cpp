// The skin set editor frame, its grids, file commands and the preview window, driven as a user would
// (menu commands, grid edits, dialogs answered through the toolkit's test hooks).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textdlg.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_test_util.h"
#include "appuihooks.h"
#include "pgraphics/pgpath.h"
#include "platform/pconfig_wx.h"
#include "skineditlistbox.h"
#include "skineditorframe.h"
#include "skinpreviewframe.h"
#include "skinpreviewrenderpanel.h"
#include "skinrt/skinhotkey.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

using app_test::ExpectMessage;
using app_test::RunUntil;
using app_test::Settle;
using app_test::TempDir;

namespace {

class SkinEditorTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.path().empty());
        m_config = m_dir / "config";
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        m_previousHooks = PSetUiHooks(&m_hooks);
        // As the program does: the toolkit keeps Cairo font objects until the process ends.
        static bool held = (PGCairoStaticReset::Hold(), true);
        (void)held;
    }
    void TearDown() override {
        for (wxWindow* w : m_windows) w->Destroy();
        if (m_frame) {
            m_frame->SetModified(false);
            m_frame->Destroy();
        }
        wxTheApp->ProcessIdle();
        Settle(50);
        PSetUiHooks(m_previousHooks);
        unsetenv("XDG_CONFIG_HOME");
    }

    SkinEditorFrame* MakeFrame() {
        m_frame = new SkinEditorFrame(nullptr, SkinEditorFrame::ID_FRAME, "Quorvi Skin Editor", wxDefaultPosition,
                                      wxSize(400, 300), wxDEFAULT_FRAME_STYLE);
        Settle(50);
        return m_frame;
    }

    // "Label=value" for every visible row of a grid (categories left out).
    static std::vector<std::string> Rows(wxPropertyGrid* grid) {
        std::vector<std::string> rows;
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
            if ((*it)->IsCategory()) continue;
            rows.push_back(((*it)->GetLabel() + "=" + (*it)->GetValueAsString()).utf8_string());
        }
        return rows;
    }

    // Sends a menu command to the frame as the menu does.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
    }

    // Changes a grid entry as a committed edit does (the change event follows), then lets the queued
    // rebuild run.
    void Edit(wxPropertyGrid* grid, const char* name, const wxVariant& value) {
        ASSERT_TRUE(grid->GetPropertyByName(name)) << name;
        grid->ChangePropertyValue(name, value);
        Settle(50);
    }

    std::string Title() const { return m_frame->GetTitle().utf8_string(); }

    TempDir m_dir;
    std::string m_config;
    YmbraUiHooks m_hooks;
    PUiHooks* m_previousHooks = nullptr;
    SkinEditorFrame* m_frame = nullptr;
    std::vector<wxWindow*> m_windows;
};

// Answers the password prompt with a text and a button.
class AnswerPassword : public wxExpectModalBase<wxPasswordEntryDialog, AnswerPassword> {
public:
    AnswerPassword(const char* text, int id) : m_text(text), m_id(id) {}

protected:
    int OnInvoked(wxPasswordEntryDialog* dialog) const override {
        dialog->SetValue(m_text);
        return m_id;
    }

private:
    const char* m_text;
    int m_id;
};

// A skin set of four plain screens A to D without background or foreground. On A the key N switches to
// the next screen, on B Ctrl+A does.
std::map<std::string, std::string> FourScreens() {
    auto screen = [](const std::string& id, const std::string& hotKey) {
        std::string ini = "[Screen]\nScreenId=" + id + "\n";
        if (!hotKey.empty())
            ini += "Object=Next\n\n[Next]\nObjectId=Next\nObjectType=None\nHotKey=" + hotKey +
                   "\nObjectAction=SwitchScreen\nActionTarget=$SPECIAL_TARGET_NEXT_SCREEN$\nTransitionEffect=None\n";
        return ini;
    };
    std::map<std::string, std::string> entries;
    std::string master = "[Brantovelis]\nSkinSetName=Four\nVersion=2.5\nTitle=Four screens\nMainScreen=A\n";
    for (const char* id : {"A", "B", "C", "D"}) master += std::string("Screen=") + id + "\n";
    for (const char* id : {"A", "B", "C", "D"})
        master += std::string("[") + id + "]\nIniFile=" + id + ".ini\nDashboardFile=" + id + ".qvx\n";
    entries["brantovelis.ini"] = master;
    entries["A.ini"] = screen("A", "N");
    entries["B.ini"] = screen("B", "Ctrl+A");
    entries["C.ini"] = screen("C", "");
    entries["D.ini"] = screen("D", "");
    for (const char* id : {"A", "B", "C", "D"}) entries[std::string(id) + ".qvx"] = "@dashboard";
    return entries;
}

TEST_F(SkinEditorTest, StartsOnANewDefaultSkinSet) {
    MakeFrame();
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [New File]");
    EXPECT_FALSE(m_frame->IsModified());
    EXPECT_TRUE(m_frame->GetIcon().IsOk());

    SkinEditListBox* list = m_frame->GetScreenList();
    ASSERT_EQ(list->GetItemCount(), 3u);
    EXPECT_EQ(list->GetItemText(0), "Background Dashboard");
    EXPECT_EQ(list->GetItemText(1), "Foreground Dashboard");
    EXPECT_EQ(list->GetItemText(2), "Dashboard1");
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);

    std::vector<std::string> general = Rows(m_frame->GetGeneralGrid());
    ASSERT_EQ(general.size(), 9u);
    EXPECT_EQ(general[0].substr(0, 28), "Skin Set Identifier=Unnamed-");
    EXPECT_EQ(general[0].size(), 32u);
    EXPECT_EQ(general[1], "Version=1.0");
    EXPECT_EQ(general[2], "Title=Untitled");
    EXPECT_EQ(general[5], "Tags=");
    EXPECT_EQ(general[6], "Main Screen=Dashboard1");
    EXPECT_EQ(general[7], "Desired Aspect Ratio X=16");
    EXPECT_EQ(general[8], "Desired Aspect Ratio Y=9");
    // Nothing selected: the screen and object grids are empty.
    EXPECT_TRUE(Rows(m_frame->GetDashboardGrid()).empty());
    EXPECT_TRUE(Rows(m_frame->GetObjectGrid()).empty());
}

TEST_F(SkinEditorTest, SelectingEntriesFillsTheScreenGrid) {
    MakeFrame();
    SkinEditListBox* list = m_frame->GetScreenList();
    list->SelectItem(2);
    EXPECT_EQ(Rows(m_frame->GetDashboardGrid()),
              (std::vector<std::string>{"Dashboard Id=Dashboard1", "Disabled=False", "Hidden=False",
                                        "Disable Pre-rendering=False"}));
    EXPECT_TRUE(m_frame->GetDashboardGrid()->GetPropertyByName("DashboardId")->IsEnabled());
    // The foreground's id cannot be edited.
    list->SelectItem(1);
    wxPGProperty* id = m_frame->GetDashboardGrid()->GetPropertyByName("DashboardId");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->GetValueAsString(), "ForegroundDashboard");
    EXPECT_FALSE(id->IsEnabled());
    // The identifier characters only.
    wxTextValidator* validator = dynamic_cast<wxTextValidator*>(id->GetValidator());
    ASSERT_TRUE(validator);
    EXPECT_TRUE(validator->HasFlag(wxFILTER_INCLUDE_CHAR_LIST));
    EXPECT_EQ(validator->IsValid("Dash board_1.-x"), wxString());
    EXPECT_NE(validator->IsValid("a/b"), wxString());
}

TEST_F(SkinEditorTest, ChangingTheTitleWritesTheGeneralGridBack) {
    MakeFrame();
    const wxString shownName = m_frame->GetGeneralGrid()->GetPropertyByName("SkinSetName")->GetValueAsString();
    Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("My dashboards"));
    EXPECT_TRUE(m_frame->IsModified());
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [New File *]");
    SkinSet& skinSet = m_frame->GetSkinSet();
    EXPECT_EQ(ToWxString(skinSet.GetTitle()), "My dashboards");
    // Every other general value went back too, the shown name included.
    EXPECT_EQ(ToWxString(skinSet.GetSkinSetName()), shownName);
    EXPECT_EQ(ToWxString(skinSet.GetIniFile().GetString(u"MainScreen", u"Brantovelis")), "Dashboard1");
    EXPECT_EQ(skinSet.GetAspectRatioX(true), 16);
    // The grid was rebuilt from the model after the handler.
    EXPECT_EQ(m_frame->GetGeneralGrid()->GetPropertyByName("Title")->GetValueAsString(), "My dashboards");

    // A line break stays a line break.
    Edit(m_frame->GetGeneralGrid(), "Tags", wxVariant("road\ntrack"));
    EXPECT_EQ(ToWxString(skinSet.GetTags()), "road\ntrack");
}

// The Main Screen choice shows what is stored: the screen it names, found ignoring case as the runtime
// does; an empty key as empty and a name of no screen as it is. An edit of another value leaves the key
// as it is; any screen chosen is written, also the first one while the key is empty.
TEST_F(SkinEditorTest, MainScreenIsMatchedIgnoringCaseAndKeptByOtherEdits) {
    MakeFrame();
    auto archive = [](const std::string& mainScreen) {
        std::map<std::string, std::string> entries;
        entries["brantovelis.ini"] = "[Brantovelis]\nSkinSetName=Case\nScreen=Intro\nScreen=Main\nMainScreen=" +
                                     mainScreen + "\n[Intro]\nIniFile=Intro.ini\nDashboardFile=Intro.qvx\n"
                                     "[Main]\nIniFile=Main.ini\nDashboardFile=Main.qvx\n";
        for (const char* id : {"Intro", "Main"}) {
            entries[std::string(id) + ".ini"] = std::string("[Screen]\nScreenId=") + id + "\n";
            entries[std::string(id) + ".qvx"] = "@dashboard";
        }
        return entries;
    };
    auto mainScreenKey = [&] {
        return ToWxString(m_frame->GetSkinSet().GetIniFile().GetString(u"MainScreen", u"Brantovelis")).utf8_string();
    };
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"main", "Main"}, {"MAIN", "Main"}, {"intro", "Intro"}, {"Nowhere", "Nowhere"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string path = m_dir / (std::string("case-") + c.stored + ".qvxs");
        ASSERT_TRUE(app_test::WriteArchive(path, archive(c.stored)));
        std::string text;
        wxTEST_DIALOG(m_frame->OpenPath(wxString::FromUTF8(path)), ExpectMessage(wxID_OK, &text).Optional());
        ASSERT_TRUE(m_frame->GetSkinSet().IsLoaded());
        EXPECT_EQ(Rows(m_frame->GetGeneralGrid())[6], std::string("Main Screen=") + c.shown);
        Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Only the title"));
        EXPECT_EQ(mainScreenKey(), c.stored);
        ASSERT_TRUE(m_frame->SaveToPath(ToPString(wxString::FromUTF8(path))));
        wxTEST_DIALOG(m_frame->OpenPath(wxString::FromUTF8(path)), ExpectMessage(wxID_OK, &text).Optional());
        EXPECT_EQ(mainScreenKey(), c.stored);
        EXPECT_EQ(ToWxString(m_frame->GetSkinSet().GetTitle()), "Only the title");
    }
    // A choice made in the grid is written: the first screen while the key is empty, then another.
    Edit(m_frame->GetGeneralGrid(), "MainScreen", wxVariant(0L));
    EXPECT_EQ(mainScreenKey(), "Intro");
    EXPECT_EQ(Rows(m_frame->GetGeneralGrid())[6], "Main Screen=Intro");
    Edit(m_frame->GetGeneralGrid(), "MainScreen", wxVariant(1L));
    EXPECT_EQ(mainScreenKey(), "Main");
}

TEST_F(SkinEditorTest, SaveAndOpenRoundTrip) {
    MakeFrame();
    Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Round trip"));
    const std::string path = m_dir / "set.qvxs";
    ASSERT_TRUE(m_frame->SaveToPath(ToPString(wxString::FromUTF8(path))));
    EXPECT_FALSE(m_frame->IsModified());
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [" + path + "]");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // No temporary file is left beside it.
    EXPECT_EQ(std::system(("test $(ls -A '" + m_dir.path() + "' | grep -c set.qvxs) = 1").c_str()), 0);

    m_frame->NewDocument();
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [New File]");
    m_frame->OpenPath(wxString::FromUTF8(path));
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [" + path + "]");
    EXPECT_EQ(ToWxString(m_frame->GetSkinSet().GetTitle()), "Round trip");
}

TEST_F(SkinEditorTest, FailedSavesKeepTheOldFileThePathAndTheChanges) {
    MakeFrame();
    const std::string path = m_dir / "keep.qvxs";
    ASSERT_TRUE(m_frame->SaveToPath(ToPString(wxString::FromUTF8(path))));
    std::string before;
    ASSERT_TRUE(app_test::ReadBytes(path, before));
    Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Changed"));

    // A folder that does not exist.
    std::string text, caption;
    bool saved = true;
    wxTEST_DIALOG(saved = m_frame->SaveToPath(ToPString(wxString::FromUTF8(m_dir / "missing/new.qvxs"))),
                  ExpectMessage(wxID_OK, &text, &caption));
    EXPECT_FALSE(saved);
    EXPECT_EQ(caption, "Failed to save Quorvi skin set!");
    EXPECT_EQ(text, "Error 4 opening file!");
    EXPECT_TRUE(m_frame->IsModified());
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [" + path + " *]");
    // No path at all.
    wxTEST_DIALOG(saved = m_frame->SaveToPath(PString()), ExpectMessage(wxID_OK, &text));
    EXPECT_FALSE(saved);
    EXPECT_EQ(text, "Error 4 opening file!");

    // A read-only mount over the file's folder (needs the right to mount; skipped without it).
    const std::string folder = m_dir / "ro";
    mkdir(folder.c_str(), 0755);
    const std::string inside = folder + "/old.qvxs";
    ASSERT_TRUE(app_test::WriteBytes(inside, before));
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0) {
        const bool ro = mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        if (ro) {
            m_frame->OpenPath(wxString::FromUTF8(inside));
            Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Changed again"));
            wxTEST_DIALOG(saved = m_frame->SaveSkinSet(), ExpectMessage(wxID_OK, &text, &caption));
            EXPECT_FALSE(saved);
            EXPECT_EQ(caption, "Failed to save Quorvi skin set!");
            EXPECT_EQ(text.substr(0, 6), "Error ");
            EXPECT_EQ(Title(), "Quorvi Skin Editor - [" + inside + " *]");
            std::string after;
            ASSERT_TRUE(app_test::ReadBytes(inside, after));
            EXPECT_EQ(after, before);
        }
        umount(folder.c_str());
    }
    std::string unchanged;
    ASSERT_TRUE(app_test::ReadBytes(path, unchanged));
    EXPECT_EQ(unchanged, before);
}

// A file that does not load changes nothing: the document stays with its file path, as it was after the
// save prompt (as last saved after No), and Save writes it there. Each kind of file is opened with the
// document unchanged, after Yes and after No.
TEST_F(SkinEditorTest, FailedOpensChangeNothing) {
    MakeFrame();
    const std::string good = m_dir / "good.qvxs";
    Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Saved"));
    ASSERT_TRUE(m_frame->SaveToPath(ToPString(wxString::FromUTF8(good))));
    const std::string goodTitle = "Quorvi Skin Editor - [" + good + "]";
    auto fileTitle = [&] {
        SkinSet set;
        PArchiveZip* archive = new PArchiveZip;
        if (archive->Open(ToPString(wxString::FromUTF8(good)), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != 0) {
            delete archive;
            return std::string("<no archive>");
        }
        set.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
        return ToWxString(set.GetTitle()).utf8_string();
    };
    auto title = [&] { return ToWxString(m_frame->GetSkinSet().GetTitle()).utf8_string(); };

    const std::string notValid = "The file is not a valid Quorvi skin set file!";
    struct Case {
        const char* what;
        const char* name;
        std::function<bool(const std::string&)> make;
        std::string message;
    } cases[] = {
        {"a text file", "text.qvxs", [](const std::string& p) { return app_test::WriteBytes(p, "just text"); },
         notValid},
        {"an empty file", "empty.qvxs", [](const std::string& p) { return app_test::WriteBytes(p, ""); }, notValid},
        {"a dashboard", "board.qvx",
         [](const std::string& p) { return app_test::WriteBytes(p, app_test::EmptyDashboard()); }, notValid},
        {"a zip without the main configuration", "nomaster.qvxs",
         [](const std::string& p) { return app_test::WriteArchive(p, {{"other.txt", "x"}}); },
         "The following errors were encountered:\n\nFailed to open main configuration file.\n"},
    };
    std::string text, caption;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bad = m_dir / c.name;
        ASSERT_TRUE(c.make(bad));
        const wxString badPath = wxString::FromUTF8(bad);

        // Unchanged document: nothing to ask.
        wxTEST_DIALOG(Command(SkinEditorFrame::ID_OPEN), wxExpectModal<wxFileDialog>(badPath),
                      ExpectMessage(wxID_OK, &text, &caption));
        EXPECT_EQ(text, c.message);
        EXPECT_EQ(caption, "Failed to load Quorvi skin set!");
        EXPECT_EQ(Title(), goodTitle);
        EXPECT_EQ(title(), "Saved");

        // Yes saves the changes, which then stay.
        Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Saved by Yes"));
        wxTEST_DIALOG(Command(SkinEditorFrame::ID_OPEN), ExpectMessage(wxID_YES), wxExpectModal<wxFileDialog>(badPath),
                      ExpectMessage(wxID_OK, &text));
        EXPECT_EQ(text, c.message);
        EXPECT_EQ(Title(), goodTitle);
        EXPECT_EQ(title(), "Saved by Yes");
        EXPECT_EQ(fileTitle(), "Saved by Yes");

        // No drops them: the document is its file as last saved.
        Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Dropped"));
        wxTEST_DIALOG(Command(SkinEditorFrame::ID_OPEN), ExpectMessage(wxID_NO), wxExpectModal<wxFileDialog>(badPath),
                      ExpectMessage(wxID_OK, &text));
        EXPECT_EQ(text, c.message);
        EXPECT_EQ(Title(), goodTitle);
        EXPECT_FALSE(m_frame->IsModified());
        EXPECT_EQ(title(), "Saved by Yes");
        EXPECT_EQ(Rows(m_frame->GetGeneralGrid())[2], "Title=Saved by Yes");

        // Every command works on it, and Save writes it to its file.
        ASSERT_TRUE(m_frame->GetSkinSet().IsLoaded());
        Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Saved"));
        EXPECT_TRUE(m_frame->SaveSkinSet());
        EXPECT_EQ(fileTitle(), "Saved");
        SkinPreviewFrame* preview = m_frame->OpenPreview();
        ASSERT_TRUE(preview);
        m_windows.push_back(preview);
        EXPECT_TRUE(preview->GetRenderPanel()->GetSkinSet().IsLoaded());
    }

    // A never-saved document has no file to go back to: after No its changes stay, still marked.
    m_frame->NewDocument();
    Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Kept"));
    wxTEST_DIALOG(Command(SkinEditorFrame::ID_OPEN), ExpectMessage(wxID_NO),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(m_dir / "text.qvxs")), ExpectMessage(wxID_OK));
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [New File *]");
    EXPECT_EQ(title(), "Kept");
}

// A screen whose dashboard asks for its password is asked for once per Open, although the file is read
// twice (once to see that it loads); a wrong password fails the open and the document stays.
TEST_F(SkinEditorTest, OpenAsksForAScreensPasswordOnce) {
    MakeFrame();
    std::map<std::string, std::string> entries = FourScreens();
    entries["B.qvx"] =
        "<kvt_ymbra_tree><kvt_ymbraboard major_version=\"1\" minor_version=\"0\" open_password=\"pw\" "
        "edit_password=\"\"><ymbraboard_object><ymbra_object><ymbra_object_type>1</ymbra_object_type>"
        "<ymbra_object_properties><visible>yes</visible></ymbra_object_properties><ymbra_object_children/>"
        "</ymbra_object></ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>";
    const std::string first = m_dir / "first.qvxs", second = m_dir / "second.qvxs";
    ASSERT_TRUE(app_test::WriteArchive(first, entries));
    ASSERT_TRUE(app_test::WriteArchive(second, entries));
    wxTEST_DIALOG(m_frame->OpenPath(wxString::FromUTF8(first)), AnswerPassword("pw", wxID_OK));
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [" + first + "]");
    ASSERT_TRUE(m_frame->GetSkinSet().IsLoaded());
    EXPECT_EQ(m_frame->GetSkinSet().GetScreenCount(), 4u);

    std::string invalid, errors;
    wxTEST_DIALOG(m_frame->OpenPath(wxString::FromUTF8(second)), AnswerPassword("wrong", wxID_OK),
                  ExpectMessage(wxID_OK, &invalid), ExpectMessage(wxID_OK, &errors));
    EXPECT_EQ(invalid, "Invalid Password!");
    EXPECT_EQ(errors.rfind("The following errors were encountered:\n", 0), 0u);
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [" + first + "]");
    EXPECT_EQ(m_frame->GetSkinSet().GetScreenCount(), 4u);
}

// A side file that can be neither read nor copied (marked encrypted): Save and the close prompt's Yes
// refuse with a message naming it and saying what replaces it, and write nothing; the preview plays the
// set without it; a new text in the General grid replaces it.
TEST_F(SkinEditorTest, AnUnsavableSideFileIsNamedAndThePreviewPlays) {
    MakeFrame();
    std::map<std::string, std::string> entries = FourScreens();
    entries["short_description.txt"] = "short";
    entries["long_description.txt"] = "long";
    std::string bytes;
    const std::string path = m_dir / "locked.qvxs";
    ASSERT_TRUE(app_test::WriteArchive(path, entries));
    ASSERT_TRUE(app_test::ReadBytes(path, bytes));
    for (const char* header : {"PK\x03\x04", "PK\x01\x02"}) {
        const bool local = header[3] == '\x04';
        const size_t nameAt = local ? 30 : 46, flagsAt = local ? 6 : 8;
        for (size_t at = bytes.find(header); at != std::string::npos; at = bytes.find(header, at + 4))
            if (bytes.compare(at + nameAt, 21, "short_description.txt") == 0) bytes[at + flagsAt] |= 1;
    }
    ASSERT_TRUE(app_test::WriteBytes(path, bytes));
    m_frame->OpenPath(wxString::FromUTF8(path));
    ASSERT_TRUE(m_frame->GetSkinSet().IsLoaded());
    Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Changed"));

    const std::string refusal =
        "The entry short_description.txt of this skin set's file can be neither read nor copied (it may be "
        "encrypted or damaged), and saving would lose it.\n\nTo replace it, set a new Short Description in the "
        "General grid, then save again.";
    std::string text, caption;
    bool saved = true;
    wxTEST_DIALOG(saved = m_frame->SaveSkinSet(), ExpectMessage(wxID_OK, &text, &caption));
    EXPECT_FALSE(saved);
    EXPECT_EQ(caption, "Failed to save Quorvi skin set!");
    EXPECT_EQ(text, refusal);
    EXPECT_TRUE(m_frame->IsModified());
    std::string after;
    ASSERT_TRUE(app_test::ReadBytes(path, after));
    EXPECT_EQ(after, bytes);

    // The close prompt's Yes meets the same refusal and the window stays.
    wxTEST_DIALOG(Command(SkinEditorFrame::ID_EXIT), ExpectMessage(wxID_YES), ExpectMessage(wxID_OK, &text));
    EXPECT_EQ(text, refusal);
    EXPECT_TRUE(m_frame->IsShown());

    SkinPreviewFrame* preview = m_frame->OpenPreview();
    ASSERT_TRUE(preview);
    m_windows.push_back(preview);
    SkinSet& played = preview->GetRenderPanel()->GetSkinSet();
    EXPECT_TRUE(played.IsLoaded());
    EXPECT_EQ(played.GetErrorCount(), 0u);
    ASSERT_TRUE(played.GetCurrentScreen());
    EXPECT_EQ(ToWxString(played.GetCurrentScreen()->GetScreenId()), "A");

    Edit(m_frame->GetGeneralGrid(), "ShortDescription", wxVariant("new short"));
    EXPECT_TRUE(m_frame->SaveSkinSet());
    PArchiveZip archive;
    ASSERT_EQ(archive.Open(ToPString(wxString::FromUTF8(path)), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), 0);
    PFile* entry = nullptr;
    ASSERT_EQ(archive.OpenEntry(u"short_description.txt", PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &entry), 0);
    char buffer[32] = {};
    uint32_t count = 0;
    entry->Read(buffer, sizeof buffer, &count);
    delete entry;
    EXPECT_EQ(std::string(buffer, count), "new short");
}

TEST_F(SkinEditorTest, SavePromptGuardsNewAndClose) {
    MakeFrame();
    Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Unsaved"));
    std::string text, caption;

    // Cancel keeps the document.
    wxTEST_DIALOG(Command(SkinEditorFrame::ID_NEW), ExpectMessage(wxID_CANCEL, &text, &caption));
    EXPECT_EQ(text, "Your skin set has been modified. Do you want to save your changes?");
    EXPECT_EQ(caption, "Save Changes?");
    EXPECT_EQ(ToWxString(m_frame->GetSkinSet().GetTitle()), "Unsaved");

    // Yes with a cancelled Save As keeps it too.
    wxTEST_DIALOG(Command(SkinEditorFrame::ID_NEW), ExpectMessage(wxID_YES),
                  wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_EQ(ToWxString(m_frame->GetSkinSet().GetTitle()), "Unsaved");
    EXPECT_TRUE(m_frame->IsModified());

    // Yes with a failed save keeps it.
    wxTEST_DIALOG(Command(SkinEditorFrame::ID_NEW), ExpectMessage(wxID_YES),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(m_dir / "no/such/folder.qvxs")),
                  ExpectMessage(wxID_OK, &text));
    EXPECT_EQ(text, "Error 4 opening file!");
    EXPECT_EQ(ToWxString(m_frame->GetSkinSet().GetTitle()), "Unsaved");

    // Yes with a save that worked goes on; the extension is added to a name typed without one.
    wxTEST_DIALOG(Command(SkinEditorFrame::ID_NEW), ExpectMessage(wxID_YES),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(m_dir / "saved")));
    EXPECT_EQ(ToWxString(m_frame->GetSkinSet().GetTitle()), "Untitled");
    EXPECT_EQ(Title(), "Quorvi Skin Editor - [New File]");
    struct stat st;
    EXPECT_EQ(stat((m_dir / "saved.qvxs").c_str(), &st), 0);

    // Exit with Cancel: the frame stays and no placement is written.
    Edit(m_frame->GetGeneralGrid(), "Title", wxVariant("Again"));
    wxTEST_DIALOG(Command(SkinEditorFrame::ID_EXIT), ExpectMessage(wxID_CANCEL));
    Settle(50);
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_NE(stat((m_config + "/Quorvi/Quorvi.conf").c_str(), &st), 0);
}

TEST_F(SkinEditorTest, WindowPlacementIsReadAndWritten) {
    {
        std::unique_ptr<wxFileConfig> config = POpenSettings();
        config->Write("Varnep_Maximized", false);
        config->Write("Varnep_X", 40L);
        config->Write("Varnep_Y", 30L);
        config->Write("Varnep_Width", 1300L);
        config->Write("Varnep_Height", 950L);
    }
    MakeFrame();
    RunUntil([&] { return m_frame->GetPosition() == wxPoint(40, 30); }, 2000);
    EXPECT_EQ(m_frame->GetSize(), wxSize(1300, 950));
    EXPECT_EQ(m_frame->GetPosition(), wxPoint(40, 30));  // exact: no window manager moves it

    m_frame->SetSize(50, 60, 1250, 980);
    Settle(100);
    const wxPoint pos = m_frame->GetPosition();
    const wxSize size = m_frame->GetSize();
    EXPECT_TRUE(m_frame->Close(false));
    m_frame = nullptr;  // destroyed by the close
    std::unique_ptr<wxFileConfig> config = POpenSettings();
    EXPECT_EQ(config->ReadBool("Varnep_Maximized", true), false);
    EXPECT_EQ(config->ReadLong("Varnep_X", -1), pos.x);
    EXPECT_EQ(config->ReadLong("Varnep_Y", -1), pos.y);
    EXPECT_EQ(config->ReadLong("Varnep_Width", -1), size.x);
    EXPECT_EQ(config->ReadLong("Varnep_Height", -1), size.y);
}

TEST(SkinEditorPreview, ClientSizeFromTheAspectRatio) {
    const double nan = std::nan("");
    struct Case {
        double x, y;
        wxSize size;
    } cases[] = {
        {16, 9, {483, 272}},   {4, 3, {362, 272}},     {1, 1, {480, 480}},     {3, 4, {480, 640}},
        {800, 480, {800, 480}}, {-4, 3, {483, 272}},    {4, -3, {483, 272}},    {nan, 9, {483, 272}},
        {INFINITY, 9, {483, 272}}, {1, 100, {480, 16384}}, {99, 0.5, {16384, 272}}, {100, 20, {1360, 272}},
        {1e12, 1e12, {16384, 16384}}, {1, 0.01, {16384, 272}}, {0.2, 99, {480, 16384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        EXPECT_EQ(SkinEditorFrame::PreviewClientSize(c.x, c.y), c.size);
    }
    // Never below 50 x 50.
    wxSize tiny = SkinEditorFrame::PreviewClientSize(100, 100);
    EXPECT_EQ(tiny, wxSize(100, 100));
}

TEST_F(SkinEditorTest, PreviewPlaysACopyAndTakesEachKeyStrokeOnce) {
    MakeFrame();
    const std::string path = m_dir / "four.qvxs";
    ASSERT_TRUE(app_test::WriteArchive(path, FourScreens()));
    m_frame->OpenPath(wxString::FromUTF8(path));
    ASSERT_TRUE(m_frame->GetSkinSet().IsLoaded());
    m_frame->GetSkinSet().SetAspectRatioX(800);
    m_frame->GetSkinSet().SetAspectRatioY(480);

    SkinPreviewFrame* preview = m_frame->OpenPreview();
    ASSERT_TRUE(preview);
    m_windows.push_back(preview);
    EXPECT_EQ(preview->GetTitle(), "Quorvi Skin Set Preview");
    EXPECT_EQ(preview->GetClientSize(), wxSize(800, 480));
    EXPECT_TRUE(preview->GetIcon().IsOk());
    SkinPreviewRenderPanel* panel = preview->GetRenderPanel();
    EXPECT_TRUE(panel->GetTimer().IsRunning());
    EXPECT_EQ(panel->GetTimer().GetInterval(), 50);
    SkinSet& played = panel->GetSkinSet();
    EXPECT_NE(&played, &m_frame->GetSkinSet());
    ASSERT_TRUE(played.GetCurrentScreen());
    EXPECT_EQ(ToWxString(played.GetCurrentScreen()->GetScreenId()), "A");

    auto key = [&](wxEventType type, int code, bool ctrl) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_controlDown = ctrl;
        event.SetEventObject(panel);
        panel->ProcessWindowEvent(event);
    };
    auto current = [&] {
        Settle(80);  // a repaint or two: the switch takes effect
        return ToWxString(played.GetCurrentScreen()->GetScreenId()).utf8_string();
    };
    // N: the character event runs the hot key; the key-up does not run it again.
    key(wxEVT_KEY_DOWN, 'N', false);
    key(wxEVT_CHAR, 'n', false);
    key(wxEVT_KEY_UP, 'N', false);
    EXPECT_EQ(current(), "B");
    // Ctrl+A: the character event carries a control character, so the key-up runs it, once.
    key(wxEVT_KEY_DOWN, 'A', true);
    key(wxEVT_CHAR, 1, true);
    key(wxEVT_KEY_UP, 'A', true);
    EXPECT_EQ(current(), "C");
}

// The preview opens centred on the screen at the size it opens at (set after the frame is made), not at
// the size it was made with; a large one keeps off the right and bottom edges.
TEST_F(SkinEditorTest, PreviewOpensCentredAtItsSize) {
    MakeFrame();
    for (const wxSize client : {wxSize(800, 480), wxSize(1200, 700)}) {
        SCOPED_TRACE(testing::Message() << client.x << " x " << client.y);
        m_frame->GetSkinSet().SetAspectRatioX(client.x);
        m_frame->GetSkinSet().SetAspectRatioY(client.y);
        SkinPreviewFrame* preview = m_frame->OpenPreview();
        ASSERT_TRUE(preview);
        m_windows.push_back(preview);
        ASSERT_TRUE(RunUntil([&] { return preview->IsShownOnScreen(); }));
        Settle(50);
        EXPECT_EQ(preview->GetClientSize(), client);
        const wxRect area = wxDisplay(wxDisplay::GetFromWindow(preview)).GetClientArea();
        const wxRect rect = preview->GetScreenRect();
        EXPECT_NEAR(rect.x + rect.width / 2.0, area.x + area.width / 2.0, 2.0);
        EXPECT_NEAR(rect.y + rect.height / 2.0, area.y + area.height / 2.0, 2.0);
        EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    }
}

// A lost mouse capture cancels the gesture: the pressed button runs nothing, then or on a later release.
TEST_F(SkinEditorTest, PreviewTreatsALostCaptureAsACancel) {
    MakeFrame();
    const std::string box =
        "<?xml version=\"1.0\"?><kvt_ymbra_tree><kvt_ymbraboard major_version=\"1\" minor_version=\"0\" "
        "open_password=\"\" edit_password=\"\"><ymbraboard_object><ymbra_object><ymbra_object_type>1"
        "</ymbra_object_type><ymbra_object_properties><visible>yes</visible></ymbra_object_properties>"
        "<ymbra_object_children><ymbra_object><ymbra_object_type>2</ymbra_object_type><ymbra_object_properties>"
        "<visible>yes</visible><offset_x>0</offset_x><offset_y>0</offset_y><rotation_angle>0</rotation_angle>"
        "<rotation_point><x>50</x><y>50</y></rotation_point><scale_x>1</scale_x><scale_y>1</scale_y>"
        "<enable_clipping>no</enable_clipping></ymbra_object_properties><ymbra_object_children><ymbra_object><ymbra_object_type>"
        "102</ymbra_object_type><ymbra_object_properties><visible>yes</visible><object_id>Box</object_id>"
        "<center_point><x>50</x><y>50</y></center_point><width_and_height><x>100</x><y>100</y>"
        "</width_and_height><rect_brush><style>2</style><color><red>200</red><green>0</green><blue>0</blue>"
        "<alpha>255</alpha></color></rect_brush></ymbra_object_properties><ymbra_object_children/>"
        "</ymbra_object></ymbra_object_children></ymbra_object></ymbra_object_children></ymbra_object>"
        "</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>";
    std::map<std::string, std::string> entries = FourScreens();
    entries["A.ini"] =
        "[Screen]\nScreenId=A\nObject=Box\n\n[Box]\nObjectId=Box\nObjectType=Button\nObjectAction=SwitchScreen\n"
        "ActionTarget=$SPECIAL_TARGET_NEXT_SCREEN$\nTransitionEffect=None\n";
    entries["A.qvx"] = box;
    const std::string path = m_dir / "box.qvxs";
    ASSERT_TRUE(app_test::WriteArchive(path, entries));
    m_frame->OpenPath(wxString::FromUTF8(path));
    ASSERT_TRUE(m_frame->GetSkinSet().IsLoaded());
    SkinPreviewFrame* preview = m_frame->OpenPreview();
    ASSERT_TRUE(preview);
    m_windows.push_back(preview);
    SkinPreviewRenderPanel* panel = preview->GetRenderPanel();
    SkinSet& played = panel->GetSkinSet();
    RunUntil([&] { return panel->IsShownOnScreen(); }, 2000);
    Settle(100);

    EXPECT_EQ(played.GetErrorCount(), 0u);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(20, 20));
    down.SetEventObject(panel);
    panel->ProcessWindowEvent(down);
    EXPECT_TRUE(played.GetPointerTracker().IsCapturing());
    wxMouseCaptureLostEvent lost(panel->GetId());
    lost.SetEventObject(panel);
    panel->ProcessWindowEvent(lost);
    EXPECT_FALSE(played.GetPointerTracker().IsCapturing());
    Settle(80);
    ASSERT_TRUE(played.GetCurrentScreen());
    EXPECT_EQ(ToWxString(played.GetCurrentScreen()->GetScreenId()), "A");
    // A release after the loss changes nothing and releases no capture it does not hold.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(20, 20));
    up.SetEventObject(panel);
    panel->ProcessWindowEvent(up);
    EXPECT_FALSE(panel->HasCapture());
    Settle(80);
    EXPECT_EQ(ToWxString(played.GetCurrentScreen()->GetScreenId()), "A");
}

// The grids read the model: an empty name shows a generated one, a stored 0 ratio its default, and the
// Object grid reads the object's own section, whatever its name.
TEST_F(SkinEditorTest, GridsShowTheModelAndTheObjectsOwnSection) {
    MakeFrame();
    std::map<std::string, std::string> entries = FourScreens();
    entries["brantovelis.ini"] =
        "[Brantovelis]\nSkinSetName=\nVersion=3\nTitle=T\nScreen=A\nScreen=B\nMainScreen=Nowhere\n"
        "DesiredAspectRatioX=0\nDesiredAspectRatioY=10\n"
        "[A]\nIniFile=A.ini\nDashboardFile=A.qvx\n[B]\nIniFile=B.ini\nDashboardFile=B.qvx\n";
    entries["A.ini"] =
        "[Screen]\nScreenId=A\nObject=First Section\nObject=Other\n\n"
        "[First Section]\nObjectId=Btn\nObjectType=None\nObjectAction=SomethingOnlyTheRuntimeKnows\nHotKey=Ctrl+F5\n"
        "RefreshPidList=yes\n\n[Btn]\nObjectId=Decoy\nObjectAction=HideObject\n\n"
        "[Other]\nObjectId=btn\nObjectType=None\n";
    const std::string path = m_dir / "grids.qvxs";
    ASSERT_TRUE(app_test::WriteArchive(path, entries));
    std::string text;
    // MainScreen names no screen: the load goes on and lists that.
    wxTEST_DIALOG(m_frame->OpenPath(wxString::FromUTF8(path)), ExpectMessage(wxID_OK, &text).Optional());
    ASSERT_TRUE(m_frame->GetSkinSet().IsLoaded());

    std::vector<std::string> general = Rows(m_frame->GetGeneralGrid());
    ASSERT_EQ(general.size(), 9u);
    EXPECT_EQ(general[0].substr(0, 28), "Skin Set Identifier=Unnamed-");
    EXPECT_TRUE(m_frame->GetSkinSet().GetSkinSetName().IsEmpty());  // not stored until a change
    EXPECT_EQ(general[6], "Main Screen=Nowhere");  // a value naming no screen shows as it is
    EXPECT_EQ(general[7], "Desired Aspect Ratio X=16");
    EXPECT_EQ(general[8], "Desired Aspect Ratio Y=10");
    wxTextValidator* version =
        dynamic_cast<wxTextValidator*>(m_frame->GetGeneralGrid()->GetPropertyByName("Version")->GetValidator());
    ASSERT_TRUE(version);
    EXPECT_EQ(version->IsValid("1.25"), wxString());
    EXPECT_NE(version->IsValid("1.2b"), wxString());

    m_frame->GetScreenList()->SelectItem(2);
    wxListBox* objects = m_frame->GetObjectList();
    ASSERT_EQ(objects->GetCount(), 2u);
    EXPECT_EQ(objects->GetString(0), "Btn");
    EXPECT_TRUE(Rows(m_frame->GetObjectGrid()).empty());
    // Either of two ids that differ only in case selects the first object.
    objects->SetSelection(1);
    wxCommandEvent select(wxEVT_LISTBOX, SkinEditorFrame::ID_OBJECT_LIST);
    select.SetEventObject(objects);
    objects->ProcessWindowEvent(select);
    EXPECT_EQ(ToWxString(m_frame->GetSelectedObject()->GetSectionName()), "First Section");
    std::vector<std::string> rows = Rows(m_frame->GetObjectGrid());
    EXPECT_EQ(rows, (std::vector<std::string>{"Object Id=Btn", "Object Type=None",
                                              "Object Action=SomethingOnlyTheRuntimeKnows", "Action Target=",
                                              "Action Value=", "Transition Effect=", "Hot Key=Ctrl+F5",
                                              "Refresh PID List=True", "Needle Id=", "Mapping Type=",
                                              "Mapping Target="}));
    wxPGChoices targets = m_frame->GetObjectGrid()->GetPropertyByName("ActionTarget")->GetChoices();
    ASSERT_EQ(targets.GetCount(), 4u);
    EXPECT_EQ(targets.GetLabel(0), "A");
    EXPECT_EQ(targets.GetLabel(3), "$SPECIAL_TARGET_PREVIOUS_SCREEN$");
    EXPECT_EQ(m_frame->GetObjectGrid()->GetPropertyByName("HotKey")->GetChoices().GetCount(), 272u);
    EXPECT_EQ(m_frame->GetObjectGrid()->GetPropertyByName("ObjectAction")->GetChoices().GetCount(), 16u);
}

// Long ids stay readable: the object list grows with the frame, and a screen caption wider than the
// screen list keeps its start and its end around "...", within the list.
TEST_F(SkinEditorTest, LongIdsStayReadable) {
    MakeFrame();
    const std::string screenId = "Instrument-Cluster-With-A-Long-Name-Left-End_to_Right-End";
    const std::string objectId = "Throttle-Position-Slider-Of-The-Left-Engine";
    std::map<std::string, std::string> entries;
    entries["brantovelis.ini"] = "[Brantovelis]\nSkinSetName=Long\nScreen=" + screenId + "\nMainScreen=" + screenId +
                                 "\n[" + screenId + "]\nIniFile=s.ini\nDashboardFile=s.qvx\n";
    entries["s.ini"] = "[Screen]\nScreenId=" + screenId + "\nObject=" + objectId + "\n[" + objectId +
                       "]\nObjectId=" + objectId + "\nObjectType=None\n";
    entries["s.qvx"] = "@dashboard";
    const std::string path = m_dir / "long.qvxs";
    ASSERT_TRUE(app_test::WriteArchive(path, entries));
    std::string text;
    wxTEST_DIALOG(m_frame->OpenPath(wxString::FromUTF8(path)), ExpectMessage(wxID_OK, &text).Optional());
    ASSERT_TRUE(m_frame->GetSkinSet().IsLoaded());
    m_frame->GetScreenList()->SelectItem(2);
    wxListBox* objects = m_frame->GetObjectList();
    ASSERT_EQ(objects->GetCount(), 1u);

    // The frame at its smallest, then 700 pixels wider.
    m_frame->Maximize(false);
    const wxSize smallest = m_frame->GetMinSize();
    m_frame->SetSize(smallest);
    ASSERT_TRUE(RunUntil([&] { return m_frame->GetSize() == smallest; }, 20000));
    m_frame->Layout();
    const int small = objects->GetSize().x;
    m_frame->SetSize(smallest + wxSize(700, 200));
    ASSERT_TRUE(RunUntil([&] { return objects->GetSize().x > small + 200; }, 20000))
        << "object list " << small << " px wide, " << objects->GetSize().x << " px with the frame 700 px wider";
    EXPECT_GE(objects->GetClientSize().x, objects->GetTextExtent(wxString::FromUTF8(objectId)).x);

    SkinEditListBox* list = m_frame->GetScreenList();
    const wxString caption = list->GetItemCaption(2);
    wxClientDC dc(list);
    dc.SetFont(SkinEditListBox::CaptionFont());
    ASSERT_GT(dc.GetTextExtent(wxString::FromUTF8(screenId)).x, list->GetClientSize().x) << "the id fits the list";
    EXPECT_TRUE(caption.Contains(wxS("..."))) << caption;
    EXPECT_TRUE(caption.StartsWith(wxS("Instrument-"))) << caption;
    EXPECT_TRUE(caption.EndsWith(wxS("Right-End"))) << caption;
    EXPECT_LE(dc.GetTextExtent(caption).x, list->GetClientSize().x - 4) << caption;
    // A caption that fits is shown whole.
    EXPECT_EQ(list->GetItemCaption(0), "Background Dashboard");
}

TEST_F(SkinEditorTest, PasswordPromptAnswersTheTypedText) {
    using Answer = AnswerPassword;
    PString answer;
    bool ok = false;
    wxTEST_DIALOG(ok = PGetUiHooks().AskPassword(u"This Dashboard Requires a Password", u"Password:", answer),
                  Answer("s3cret", wxID_OK));
    EXPECT_TRUE(ok);
    EXPECT_EQ(ToWxString(answer), "s3cret");
    wxTEST_DIALOG(ok = PGetUiHooks().AskPassword(u"This Dashboard Requires a Password", u"Password:", answer),
                  Answer("typed", wxID_CANCEL));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(answer.IsEmpty());
}

}  // namespace
