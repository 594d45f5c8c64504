// The layout editor's file commands: standalone New, Open, Save and Save As on layout files, the save
// prompt, and embedded editing of a dashboard handed over in a memory file (Reset, Import, Save
// Dashboard, Export), including what happens when reading or writing fails.
#include <wx/filedlg.h>
#include <wx/menu.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "base/pfile.h"
#include "editor_fixtures.h"
#include "editor_test_util.h"
#include "platform/pstring_wx.h"
#include "quorvi/yxmlfile.h"

using namespace editor_test;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The dashboard in a layout file, read back through the file reader; null when it does not read.
std::unique_ptr<Ymbraboard> ReadBack(const std::string& path) {
    auto board = std::make_unique<Ymbraboard>();
    if (YmbraXmlFile().Load(ToPString(wxString::FromUTF8(path)), board.get(), false, false) != YMBRA_FILE_OK)
        return nullptr;
    return board;
}

std::unique_ptr<Ymbraboard> ReadBack(PFileMemoryBuffer& file) {
    auto board = std::make_unique<Ymbraboard>();
    if (file.Seek(0, PFILE_SEEK_START) != PFILE_OK) return nullptr;
    if (YmbraXmlFile().Load(&file, board.get(), false, false) != YMBRA_FILE_OK) return nullptr;
    return board;
}

int64_t SizeOf(PFile& file) {
    int64_t size = -1;
    file.GetSize(&size);
    return size;
}

class FileCommandTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        frame = OpenEditor();
        ASSERT_NE(frame, nullptr);
        view = frame->GetObjectView();
    }

    // Adds a line to the background layer, which marks the dashboard modified.
    void AddLine() {
        Select(view, Nth(view, 1));
        Command(view, ID_ADD_LINE);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    bool IsMarked() const { return frame->GetTitle().EndsWith(wxS(" *]")); }

    DashEditFrame* frame = nullptr;
    DashObjectView* view = nullptr;
};

// Save on a new dashboard asks for a path; the file written decodes to the edited dashboard, and
// the title names the file without the modified mark. A name typed without extension gets ".qvx".
TEST_F(FileCommandTest, SaveOfANewDashboardAsksForAPath) {
    AddLine();
    ASSERT_TRUE(IsMarked());
    const std::string path = Path("gauge");
    bool saved = false;
    wxTEST_DIALOG(saved = frame->DoSave(), ExpectFile(path));
    ASSERT_TRUE(saved);
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [") + wxString::FromUTF8(path) + wxS(".qvx]"));
    std::unique_ptr<Ymbraboard> back = ReadBack(path + ".qvx");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetChildCount(), 2u);
    ASSERT_EQ(back->GetFirstChild()->GetChildCount(), 1u);
    EXPECT_EQ(back->GetFirstChild()->GetFirstChild()->GetType(), YMBRA_TYPE_LINE);

    // A second Save writes to the same file without asking.
    AddLine();
    saved = frame->DoSave();  // no dialog: the guard fails on any
    EXPECT_TRUE(saved);
    EXPECT_FALSE(IsMarked());
    EXPECT_EQ(ReadBack(path + ".qvx")->GetFirstChild()->GetChildCount(), 2u);
}

// A name typed without extension meets a file only once ".qvx" is added, after the chooser asked its
// own question: the editor asks again, and "No" writes nothing.
TEST_F(FileCommandTest, AddedExtensionAsksBeforeReplacingAFile) {
    AddLine();
    const std::string existing = Write("panel.qvx", "keep me");
    bool saved = true;
    wxTEST_DIALOG(saved = frame->DoSaveAs(), ExpectFile(Path("panel")), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadAll(existing), "keep me");
    EXPECT_TRUE(IsMarked());

    wxTEST_DIALOG(saved = frame->DoSaveAs(), ExpectFile(Path("panel")), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_TRUE(saved);
    ASSERT_NE(ReadBack(existing), nullptr);
}

// A failed write shows "Error", keeps the modified mark and leaves the previous file as it was; the
// save prompt then does not let the close go on.
TEST_F(FileCommandTest, FailedSaveKeepsTheChangesAndTheOldFile) {
    AddLine();
    const std::string folder = Path("out");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/layout.qvx";
    wxTEST_DIALOG(frame->DoSaveAs(), ExpectFile(path));
    const std::string before = ReadAll(path);
    ASSERT_FALSE(before.empty());

    // The folder goes: no temporary file can be made beside the target.
    AddLine();
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
    bool saved = true;
    wxTEST_DIALOG(saved = frame->DoSave(), wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(IsMarked());

    // The target is a folder now: the writer refuses, and the folder stays.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    wxTEST_DIALOG(saved = frame->DoSave(), wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_FALSE(saved);
    struct stat st;
    EXPECT_TRUE(stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));

    bool closed = true;
    wxTEST_DIALOG(closed = CloseLikeCloseBox(frame), wxExpectModal<wxMessageDialog>(wxYES),
                  wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_FALSE(closed);
    EXPECT_EQ(DashEditFrame::GetInstance(), frame);
    EXPECT_TRUE(IsMarked());
}

// The save prompt: Cancel keeps everything, No discards, and a cancelled Save As counts as not saved.
TEST_F(FileCommandTest, SavePrompt) {
    AddLine();
    const std::vector<std::string> labels = Labels(view->GetTree());
    bool closed = true;
    wxTEST_DIALOG(closed = CloseLikeCloseBox(frame), wxExpectModal<wxMessageDialog>(wxCANCEL));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(IsMarked());
    EXPECT_EQ(Labels(view->GetTree()), labels);

    bool renewed = true;
    wxTEST_DIALOG(renewed = frame->DoNew(), wxExpectModal<wxMessageDialog>(wxYES),
                  ExpectFile(Path("x.qvx"), wxID_CANCEL));
    EXPECT_FALSE(renewed);
    EXPECT_EQ(Labels(view->GetTree()), labels);

    wxTEST_DIALOG(renewed = frame->DoNew(), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_TRUE(renewed);
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [New File]"));
    EXPECT_EQ(frame->GetDashboard()->GetFirstChild()->GetChildCount(), 0u);
    EXPECT_TRUE(MirrorsObjects(view));
    Settle(100);

    AddLine();
    wxTEST_DIALOG(closed = CloseLikeCloseBox(frame), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_TRUE(closed);
    EXPECT_EQ(DashEditFrame::GetInstance(), nullptr);
}

// Open reads into a dashboard of its own: a damaged file leaves the edited dashboard, its name and
// its modified mark as they were; a good one replaces it.
TEST_F(FileCommandTest, OpenTakesOnlyAFileThatReads) {
    const std::string good = Write("good.qvx", editor_fixtures::ScaledContainer());
    const std::string broken = Write("broken.qvx", editor_fixtures::ScaledContainer().substr(0, 200));
    const std::string wrongChild =
        Write("wrong.qvx", editor_fixtures::Document(editor_fixtures::Object(100, "<visible>yes</visible>")));
    bool opened = false;
    wxTEST_DIALOG(opened = frame->DoOpen(), ExpectFile(good));
    ASSERT_TRUE(opened);
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [") + wxString::FromUTF8(good) + wxS("]"));
    const std::vector<std::string> labels = Labels(view->GetTree());
    EXPECT_EQ(labels[2], "Container [c1]");

    for (const std::string& path : {broken, wrongChild}) {
        SCOPED_TRACE(path);
        wxTEST_DIALOG(opened = frame->DoOpen(), ExpectFile(path), wxExpectModal<wxMessageDialog>(wxOK));
        EXPECT_FALSE(opened);
        EXPECT_EQ(Labels(view->GetTree()), labels);
        EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [") + wxString::FromUTF8(good) + wxS("]"));
        EXPECT_TRUE(MirrorsObjects(view));
    }
    // A later Save still writes the good file's dashboard to the good file.
    AddLine();
    frame->DoSave();  // no dialog: the guard fails on any
    EXPECT_EQ(ReadBack(good)->GetFirstChild()->GetChildCount(), 2u);
}

TEST_F(FileCommandTest, OpeningALetterboxedDashboardShowsTheNote) {
    const std::string path = Write(
        "ratio.qvx", editor_fixtures::Document(editor_fixtures::Layer("Background", ""),
                                               "<visible>yes</visible><maintain_aspect_ratio>yes</maintain_aspect_"
                                               "ratio><aspect_ratio_x>4</aspect_ratio_x><aspect_ratio_y>3</"
                                               "aspect_ratio_y>"));
    bool opened = false;
    wxTEST_DIALOG(opened = frame->DoOpen(), ExpectFile(path), wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(frame->IsModified());
}

// ---- Embedded ----

class EmbeddedTest : public FileCommandTest {
protected:
    void SetUp() override {
        FileCommandTest::SetUp();
        ASSERT_EQ(memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), PFILE_OK);
    }

    void Hand(const std::string& xml) {
        uint32_t written = 0;
        memory.SetSize(0);
        memory.Seek(0, PFILE_SEEK_START);
        ASSERT_EQ(memory.Write(xml.data(), uint32_t(xml.size()), &written), PFILE_OK);
        frame->EditDashboard(&memory, &saved, PString(u"Main Screen"));
    }

    PFileMemoryBuffer memory;
    bool saved = false;
};

TEST_F(EmbeddedTest, SaveDashboardWritesIntoTheCallersFile) {
    ASSERT_NO_FATAL_FAILURE(Hand(editor_fixtures::ScaledContainer()));
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [Main Screen]"));
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(bar->GetLabel(ID_DASHEDIT_NEW), wxS("Reset Dashboard"));
    EXPECT_EQ(bar->GetLabel(ID_DASHEDIT_OPEN), wxS("Import From File"));
    EXPECT_EQ(bar->GetLabel(ID_DASHEDIT_SAVE), wxS("Save Dashboard"));
    EXPECT_EQ(bar->GetLabel(ID_DASHEDIT_SAVEAS), wxS("Export To File"));
    EXPECT_EQ(Labels(view->GetTree())[2], "Container [c1]");
    EXPECT_FALSE(saved);

    AddLine();
    AddLine();
    Command(frame, ID_DASHEDIT_SAVE);  // never a dialog when embedded
    EXPECT_TRUE(saved);
    EXPECT_FALSE(IsMarked());
    std::unique_ptr<Ymbraboard> back = ReadBack(memory);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFirstChild()->GetChildCount(), 3u);
    const int64_t bigger = SizeOf(memory);

    // Saving again replaces the whole content (the file is emptied first).
    frame->DoNew();  // no dialog: the guard fails on any
    EXPECT_TRUE(IsMarked());
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [Main Screen *]"));
    Command(frame, ID_DASHEDIT_SAVE);  // never a dialog when embedded
    EXPECT_LT(SizeOf(memory), bigger);
    PFileMemoryBuffer expected;
    expected.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
    ASSERT_EQ(YmbraXmlFile().Save(&expected, frame->GetDashboard()), YMBRA_FILE_OK);
    EXPECT_EQ(SizeOf(memory), SizeOf(expected));
    back = ReadBack(memory);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFirstChild()->GetChildCount(), 0u);
}

// Export writes a layout file and changes nothing else; Import marks the dashboard modified, so
// closing asks first, and "Yes" saves into the caller's file.
TEST_F(EmbeddedTest, ExportAndImport) {
    ASSERT_NO_FATAL_FAILURE(Hand(editor_fixtures::ScaledContainer()));
    const std::string path = Path("export.qvx");
    wxTEST_DIALOG(frame->DoSaveAs(), ExpectFile(path));
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [Main Screen]"));
    EXPECT_FALSE(saved);
    ASSERT_NE(ReadBack(path), nullptr);

    const std::string other = Write("other.qvx", editor_fixtures::Document(editor_fixtures::Layer("Only", "")));
    wxTEST_DIALOG(frame->DoOpen(), ExpectFile(other));
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [Main Screen *]"));
    EXPECT_FALSE(saved);
    EXPECT_EQ(Labels(view->GetTree()), (std::vector<std::string>{"Dashboard", "Layer (Only)"}));

    bool closed = false;
    wxTEST_DIALOG(closed = CloseLikeCloseBox(frame), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(saved);
    std::unique_ptr<Ymbraboard> back = ReadBack(memory);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetChildCount(), 1u);
}

// A dashboard that cannot be read (here: an edit password that nobody answers) closes the editor and
// leaves the caller's file and flag alone, so nothing can be saved over the protected screen.
TEST_F(EmbeddedTest, UnreadableDashboardClosesTheEditor) {
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        if (!frame) frame = OpenEditor();
        ASSERT_NE(frame, nullptr);
        saved = flag;
        const std::string xml = editor_fixtures::Document(editor_fixtures::Layer("Secret", ""),
                                                          "<visible>yes</visible>", "letmein");
        ASSERT_NO_FATAL_FAILURE(Hand(xml));
        EXPECT_EQ(DashEditFrame::GetInstance(), nullptr);
        EXPECT_TRUE(RunUntil([this] { return !IsTopLevelAlive(frame); }));
        EXPECT_EQ(saved, flag);
        memory.Seek(0, PFILE_SEEK_START);
        EXPECT_EQ(SizeOf(memory), int64_t(xml.size()));
        frame = nullptr;
    }
}

}  // namespace
