// Editing a screen's dashboard from the skin set editor: the layout editor opens on the screen's
// dashboard while the skin set editor is disabled and cannot be closed, the note keeps coming back,
// a saved result is read back into the screen (thumbnail and saved archive), closing without saving
// changes nothing, a read-back that fails keeps the old dashboard, and the waiting loop sleeps. Also
// the Upload button's hand-over to the upload command.
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cairo.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>

#include "base/parchive.h"
#include "base/pfile.h"
#include "editdashboardmessage.h"
#include "editor_fixtures.h"
#include "editor_test_util.h"
#include "platform/pstring_wx.h"
#include "platform/uihooks.h"
#include "quorvi/ydash.h"
#include "screendashboard.h"
#include "skineditlistbox.h"
#include "skineditorframe.h"
#include "skinpreviewframe.h"
#include "skinpreviewrenderpanel.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"
#include "uploadskinsetdialog.h"

using namespace editor_test;

namespace {

// Message boxes are recorded as "CAPTION|TEXT"; the password prompt gives the scripted answer.
class RecordingHooks : public PUiHooks {
public:
    bool AskPassword(const PString&, const PString&, PString& answer) override {
        ++passwordPrompts;
        if (!givePassword) {
            answer.Clear();
            return false;
        }
        answer = password;
        return true;
    }
    void ShowMessage(const PString& caption, const PString& text, PMessageIcon) override {
        messages.push_back(ToWxString(caption).utf8_string() + "|" + ToWxString(text).utf8_string());
        noteShown = false;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetId() == ID_EDITDASHBOARDMESSAGE && window->IsShown()) noteShown = true;
    }

    std::vector<std::string> messages;
    bool noteShown = false;  // the editing note was up when the last message appeared
    bool givePassword = false;
    PString password;
    int passwordPrompts = 0;
};

int CountObjects(YmbraObject* root) {
    int count = 0;
    std::vector<YmbraObject*> pending{root};
    while (!pending.empty()) {
        YmbraObject* object = pending.back();
        pending.pop_back();
        ++count;
        for (YmbraObject* child = object->GetFirstChild(); child; child = child->GetNextSibling())
            pending.push_back(child);
    }
    return count;
}

std::vector<unsigned char> Thumbnail(SkinScreen* screen) {
    cairo_surface_t* surface = SkinEditListBox::RenderThumbnail(screen);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) *
                                                       cairo_image_surface_get_height(surface));
    cairo_surface_destroy(surface);
    return pixels;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs steps from a timer while the command's loop runs: a step answers true when it is done (the
// next one runs on a later tick), false to be asked again. Past the deadline the editor is closed
// without questions, so a broken loop fails the test instead of hanging it.
class StepRunner : public wxTimer {
public:
    explicit StepRunner(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps)) {
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    }
    size_t Done() const { return m_next; }
    size_t Count() const { return m_steps.size(); }

    void Notify() override {
        if (m_next < m_steps.size() && m_steps[m_next]()) ++m_next;
        if (std::chrono::steady_clock::now() > m_deadline && !m_timedOut) {
            m_timedOut = true;
            ADD_FAILURE() << "steps did not finish; stopped at step " << m_next;
            if (DashEditFrame* editor = DashEditFrame::GetInstance()) {
                editor->SetModified(false);
                editor->Close(true);
            }
            if (m_loop) m_loop->ScheduleExit();
        }
    }
    // A loop to end as well when the deadline passes.
    void SetLoop(wxEventLoopBase* loop) { m_loop = loop; }

private:
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    bool m_timedOut = false;
    wxEventLoopBase* m_loop = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
};

class EditDashboardTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        previousHooks = PSetUiHooks(&hooks);
        frame = new SkinEditorFrame(nullptr, SkinEditorFrame::ID_FRAME, wxS("Quorvi Skin Editor"), wxDefaultPosition,
                                    wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
        Settle(50);
    }
    void TearDown() override {
        CloseEditor();
        if (frame) {
            frame->SetModified(false);
            frame->Close(true);
            RunUntil([this] { return !IsTopLevelAlive(frame); });
        }
        PSetUiHooks(previousHooks);
        EditorTest::TearDown();
    }

    // Selects a screen list entry and presses Edit Dashboard inside an active event loop, as a click
    // does; the steps run while the command waits for the layout editor. Returns when the command does.
    void EditEntry(int entry, std::vector<std::function<bool()>> steps) {
        frame->GetScreenList()->SelectItem(entry);
        wxTheApp->ProcessPendingEvents();
        StepRunner runner(std::move(steps));
        runner.Start(20);
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        wxButton* button = wxDynamicCast(frame->FindWindow(SkinEditorFrame::ID_EDIT_DASHBOARD), wxButton);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, SkinEditorFrame::ID_EDIT_DASHBOARD);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        runner.Stop();
        EXPECT_EQ(runner.Done(), runner.Count()) << "the command returned before every step ran";
        EXPECT_EQ(DashEditFrame::GetInstance(), nullptr);
    }

    // Steps: wait until the command waits for the editor; add a line to the background layer (marks
    // it modified).
    std::function<bool()> EditorOpen = [this] {
        return DashEditFrame::GetInstance() != nullptr && frame->IsEditingDashboard();
    };
    static DashEditFrame* Editor() { return DashEditFrame::GetInstance(); }
    static bool AddLine() {
        DashObjectView* view = Editor()->GetObjectView();
        Select(view, Nth(view, 1));
        Command(view, ID_ADD_LINE);
        return true;
    }
    static bool SaveInEditor() {
        EXPECT_TRUE(Editor()->DoSave());
        return true;
    }
    static bool CloseEditorWindow() {
        Editor()->Close(false);
        return true;
    }

    SkinScreen* Background() { return frame->GetSkinSet().GetBackground(); }

    RecordingHooks hooks;
    PUiHooks* previousHooks = nullptr;
    SkinEditorFrame* frame = nullptr;
};

// The background entry edited, saved twice with a change in between, closed: the skin set editor was
// disabled meanwhile, refused to close and kept its note up; the screen holds the second saved state
// with its host settings kept, the title shows the change, and the thumbnail and a saved archive
// show it too.
TEST_F(EditDashboardTest, SavedEditIsReadBackIntoTheScreen) {
    SkinScreen* screen = Background();
    ASSERT_NE(screen, nullptr);
    Ymbraboard* board = screen->GetDashboard();
    const int before = CountObjects(board);
    const std::vector<unsigned char> thumbnailBefore = Thumbnail(screen);
    const YmbraCallbackFn callback = board->GetCallback(3);
    ASSERT_NE(callback, nullptr);
    const int32_t flags = board->GetRenderFlags();
    ASSERT_FALSE(frame->IsModified());

    EditDashboardMessage* note = nullptr;
    EditEntry(0, {
        EditorOpen,
        [&] {
            EXPECT_EQ(CountObjects(Editor()->GetDashboard()), before);
            EXPECT_TRUE(Editor()->GetTitle().Contains(wxS("BackgroundDashboard")));
            EXPECT_FALSE(frame->IsEnabled());
            for (wxWindow* child : frame->GetChildren())
                if (child->GetId() == ID_EDITDASHBOARDMESSAGE) note = wxDynamicCast(child, EditDashboardMessage);
            EXPECT_TRUE(note && note->IsShown() && note->IsEnabled());
            EXPECT_EQ(note ? note->GetTitle() : wxString(), wxS("Editing Dashboard"));
            // A close request is refused while the editor is open.
            EXPECT_FALSE(frame->Close(false));
            EXPECT_TRUE(IsTopLevelAlive(frame));
            // OK on the note only hides it; the loop shows it again.
            if (note) {
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(note);
                note->GetEventHandler()->ProcessEvent(ok);
                EXPECT_FALSE(note->IsShown());
            }
            return true;
        },
        [&] { return note && note->IsShown(); },
        AddLine, SaveInEditor, AddLine, SaveInEditor, CloseEditorWindow,
    });

    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxS(" *]")));
    EXPECT_TRUE(hooks.messages.empty()) << hooks.messages.front();
    ASSERT_EQ(screen->GetDashboard(), board);
    EXPECT_EQ(CountObjects(board), before + 2);
    EXPECT_EQ(board->GetCallback(3), callback);
    EXPECT_EQ(board->GetCallbackUserData(3), &frame->GetSkinSet());
    EXPECT_EQ(board->GetRenderFlags(), flags);
    EXPECT_NE(Thumbnail(screen), thumbnailBefore);

    // The archive written now carries the edited dashboard.
    const std::string path = Path("edited.qvxs");
    ASSERT_TRUE(frame->SaveToPath(ToPString(wxString::FromUTF8(path))));
    SkinSet reloaded;
    PArchiveZip* archive = new PArchiveZip;
    ASSERT_EQ(archive->Open(ToPString(wxString::FromUTF8(path)), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), PFILE_OK);
    ASSERT_TRUE(reloaded.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true));
    ASSERT_NE(reloaded.GetBackground(), nullptr);
    EXPECT_EQ(CountObjects(reloaded.GetBackground()->GetDashboard()), before + 2);
}

// Closing the editor without saving (No to its save prompt) leaves the screen, the modified flag and
// the thumbnail as they were.
TEST_F(EditDashboardTest, CloseWithoutSavingChangesNothing) {
    SkinScreen* screen = frame->GetSkinSet().GetScreen(0);
    ASSERT_NE(screen, nullptr);
    const int before = CountObjects(screen->GetDashboard());
    const std::vector<unsigned char> thumbnailBefore = Thumbnail(screen);

    EditEntry(2, {
        EditorOpen,
        AddLine,
        [] {
            wxTEST_DIALOG(Editor()->Close(false), wxExpectModal<wxMessageDialog>(wxID_NO));
            return true;
        },
    });

    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(CountObjects(screen->GetDashboard()), before);
    EXPECT_EQ(Thumbnail(screen), thumbnailBefore);
    EXPECT_TRUE(hooks.messages.empty());
}

// A saved dashboard that now carries an open password is read back only with that password: a
// cancelled or wrong answer reports the error and keeps the screen's old dashboard and flag.
TEST_F(EditDashboardTest, FailedReadBackKeepsTheOldDashboard) {
    const struct {
        bool give;
        const char16_t* answer;
        bool taken;
    } cases[] = {{false, u"", false}, {true, u"wrong", false}, {true, u"secret", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToWxString(PString(c.answer)).utf8_string());
        SkinScreen* screen = Background();
        const int before = CountObjects(screen->GetDashboard());
        frame->SetModified(false);
        hooks.messages.clear();
        hooks.givePassword = c.give;
        hooks.password = c.answer;
        hooks.passwordPrompts = 0;

        EditEntry(0, {
            EditorOpen,
            AddLine,
            [] {
                Editor()->GetDashboard()->GetOpenPasswordRef() = u"secret";
                return true;
            },
            SaveInEditor,
            CloseEditorWindow,
        });

        EXPECT_EQ(hooks.passwordPrompts, 1);
        EXPECT_TRUE(frame->IsEnabled());
        if (c.taken) {
            EXPECT_TRUE(hooks.messages.empty());
            EXPECT_TRUE(frame->IsModified());
            EXPECT_EQ(CountObjects(screen->GetDashboard()), before + 1);
            // Later edits start from the protected dashboard; leave it unprotected for them.
            screen->GetDashboard()->GetOpenPasswordRef().Clear();
        } else {
            // The reader may report the password itself first.
            ASSERT_FALSE(hooks.messages.empty());
            EXPECT_EQ(hooks.messages.back(), "Error|Error reading dashboard data!");
            // The note is still up during the read-back and gone once the command returned.
            EXPECT_TRUE(hooks.noteShown);
            for (wxWindow* window : wxTopLevelWindows) EXPECT_NE(window->GetId(), ID_EDITDASHBOARDMESSAGE);
            EXPECT_FALSE(frame->IsModified());
            EXPECT_EQ(CountObjects(screen->GetDashboard()), before);
            EXPECT_TRUE(screen->GetDashboard()->GetOpenPasswordRef().IsEmpty());
        }
    }
}

// A screen whose dashboard carries an edit password that is not given: the editor closes at once,
// the command returns without waiting and nothing changes.
TEST_F(EditDashboardTest, EditorThatCannotOpenTheDashboardChangesNothing) {
    SkinScreen* screen = frame->GetSkinSet().GetScreen(0);
    screen->GetDashboard()->GetEditPasswordRef() = u"locked";
    const int before = CountObjects(screen->GetDashboard());
    hooks.givePassword = false;
    EditEntry(2, {});
    EXPECT_EQ(hooks.passwordPrompts, 1);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_FALSE(frame->IsEditingDashboard());
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(CountObjects(screen->GetDashboard()), before);
    EXPECT_EQ(screen->GetDashboard()->GetEditPasswordRef(), PString(u"locked"));
}

// The read-back on its own: a damaged document leaves the dashboard untouched (contents and host
// settings); a good one replaces the contents and keeps the host settings and the object itself.
TEST_F(EditDashboardTest, ReadBackTakesOnlyACompleteDocument) {
    SkinScreen* screen = Background();
    Ymbraboard* board = screen->GetDashboard();
    const int before = CountObjects(board);
    const YmbraCallbackFn callback = board->GetCallback(4);

    Ymbraboard edited(*board);
    edited.SetCallback(4, nullptr, nullptr);
    YmbraObject* layer = edited.GetFirstChild();
    ASSERT_NE(layer, nullptr);
    edited.AppendChild(layer->Clone());
    PFileMemoryBuffer good;
    ASSERT_EQ(good.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), PFILE_OK);
    ASSERT_TRUE(DashSave(&edited, &good));
    int64_t size = 0;
    ASSERT_EQ(good.GetSize(&size), PFILE_OK);

    // Cut short, garbage, and a document that fails after its first layer was read.
    const std::string truncated(reinterpret_cast<const char*>(good.GetData()), size_t(size / 2));
    const std::string failsHalfway = editor_fixtures::Document(
        editor_fixtures::Layer("Background", "") + editor_fixtures::Object(9999, "<visible>yes</visible>"));
    for (const std::string& bytes : {truncated, std::string("not a dashboard"), failsHalfway}) {
        PFileMemoryBuffer bad;
        ASSERT_EQ(bad.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), PFILE_OK);
        uint32_t written = 0;
        bad.Write(bytes.data(), uint32_t(bytes.size()), &written);
        bad.Seek(0, PFILE_SEEK_START);
        EXPECT_FALSE(ReadScreenDashboard(screen, &bad));
        EXPECT_EQ(screen->GetDashboard(), board);
        EXPECT_EQ(CountObjects(board), before);
        EXPECT_EQ(board->GetCallback(4), callback);
    }

    ASSERT_EQ(good.Seek(0, PFILE_SEEK_START), PFILE_OK);
    EXPECT_TRUE(ReadScreenDashboard(screen, &good));
    EXPECT_EQ(screen->GetDashboard(), board);
    EXPECT_EQ(CountObjects(board), CountObjects(&edited));
    EXPECT_NE(CountObjects(board), before);
    EXPECT_EQ(board->GetCallback(4), callback);
}

// An open preview window keeps playing (its timer repaints it) while a dashboard is being edited.
TEST_F(EditDashboardTest, PreviewKeepsPlayingDuringAnEdit) {
    SkinPreviewFrame* preview = frame->OpenPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->GetRenderPanel(), nullptr);
    int paints = 0;
    preview->GetRenderPanel()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    int paintsAtStart = 0;
    EditEntry(2, {
        EditorOpen,
        [&] {
            paintsAtStart = paints;
            return true;
        },
        [&] { return paints >= paintsAtStart + 3; },
        CloseEditorWindow,
    });
    EXPECT_GE(paints, paintsAtStart + 3);
    preview->Close(true);
    RunUntil([preview] { return !IsTopLevelAlive(preview); });
}

// A real click on the button, handled by a running event loop: the editor opens while the frame
// waits disabled, and the frame comes back when the editor is closed.
TEST_F(EditDashboardTest, RealClickOpensTheEditor) {
    frame->GetScreenList()->SelectItem(2);
    wxWindow* button = frame->FindWindow(SkinEditorFrame::ID_EDIT_DASHBOARD);
    ASSERT_NE(button, nullptr);
    frame->Raise();
    Settle(300);
    wxGUIEventLoop loop;
    bool sawEditor = false;
    StepRunner runner({
        [&] {
            frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
            wxUIActionSimulator input;
            const wxRect rect = button->GetScreenRect();
            input.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
            input.MouseClick();
            return true;
        },
        EditorOpen,
        [&] {
            sawEditor = true;
            EXPECT_FALSE(frame->IsEnabled());
            return true;
        },
        CloseEditorWindow,
        [&] {
            if (frame->IsEditingDashboard()) return false;
            loop.ScheduleExit();
            return true;
        },
    });
    runner.SetLoop(&loop);
    runner.Start(20);
    loop.Run();
    runner.Stop();
    EXPECT_TRUE(sawEditor);
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(DashEditFrame::GetInstance(), nullptr);
}

// The command is offered whenever an entry is selected, and does nothing without a selection.
TEST_F(EditDashboardTest, EnabledOnlyWithASelectedEntry) {
    wxWindow* button = frame->FindWindow(SkinEditorFrame::ID_EDIT_DASHBOARD);
    ASSERT_NE(button, nullptr);
    for (int entry : {0, 1, 2}) {
        frame->GetScreenList()->SelectItem(entry);
        wxTheApp->ProcessPendingEvents();
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(button->IsEnabled()) << entry;
    }
    frame->GetScreenList()->SetSelection(wxNOT_FOUND);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(button->IsEnabled());
    wxCommandEvent click(wxEVT_BUTTON, SkinEditorFrame::ID_EDIT_DASHBOARD);
    click.SetEventObject(button);
    frame->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(DashEditFrame::GetInstance(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
}

// While the editor sits idle, the waiting loop sleeps: the process uses a small part of one processor
// over about a second (the canvas's animated highlights are off, as nothing is animating).
TEST_F(EditDashboardTest, IdleLoopSleeps) {
    double cpuStart = 0;
    std::chrono::steady_clock::time_point wallStart;
    double cpuShare = -1;
    EditEntry(2, {
        EditorOpen,
        [] {
            // Let the editor's windows settle first.
            static int ticks = 0;
            return ++ticks > 10;
        },
        [&] {
            wxMenuBar* bar = Editor()->GetMenuBar();
            for (int id : {ID_DASHEDIT_HIGHLIGHT_SELECTED, ID_DASHEDIT_HIGHLIGHT_CHILDREN,
                           ID_DASHEDIT_SHOW_TRANSFORM_BOXES})
                if (bar->FindItem(id)) bar->Check(id, false);
            cpuStart = ProcessCpuSeconds();
            wallStart = std::chrono::steady_clock::now();
            return true;
        },
        [&] {
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            if (wall < 1.0) return false;
            cpuShare = (ProcessCpuSeconds() - cpuStart) / wall;
            return true;
        },
        CloseEditorWindow,
    });
    RecordProperty("idle_cpu_share", std::to_string(cpuShare));
    std::printf("idle cpu share %.3f\n", cpuShare);
    EXPECT_GE(cpuShare, 0.0);
    EXPECT_LT(cpuShare, 0.5);
}

}  // namespace

namespace {

// A message box answered OK, its caption and text kept.
class CaptureMessage : public wxExpectModalBase<wxMessageDialog, CaptureMessage> {
public:
    explicit CaptureMessage(std::string* line) : m_line(line) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        *m_line = dialog->GetCaption().utf8_string() + "|" + dialog->GetMessage().utf8_string();
        return wxID_OK;
    }

private:
    std::string* m_line;
};

// The upload dialog, cancelled; whether it was shown is kept.
class CancelUploadDialog : public wxExpectModalBase<UploadSkinSetDialog, CancelUploadDialog> {
public:
    explicit CancelUploadDialog(bool* shown) : m_shown(shown) {}

protected:
    int OnInvoked(UploadSkinSetDialog*) const override {
        *m_shown = true;
        return wxID_CANCEL;
    }

private:
    bool* m_shown;
};

// The Upload button runs the upload command with the editor's file and modified state: a new skin
// set is refused until saved; once saved, the upload dialog opens.
TEST_F(EditDashboardTest, UploadButtonRunsTheUploadChecks) {
    wxWindow* button = frame->FindWindow(SkinEditorFrame::ID_UPLOAD);
    ASSERT_NE(button, nullptr);
    auto press = [&] {
        wxCommandEvent click(wxEVT_BUTTON, SkinEditorFrame::ID_UPLOAD);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    };
    std::string line;
    wxTEST_DIALOG(press(), CaptureMessage(&line));
    EXPECT_EQ(line, "Error|You must save your Quorvi skin set before uploading it!");

    ASSERT_TRUE(frame->SaveToPath(ToPString(wxString::FromUTF8(Path("saved.qvxs")))));
    bool shown = false;
    wxTEST_DIALOG(press(), CancelUploadDialog(&shown));
    EXPECT_TRUE(shown);
}

}  // namespace
