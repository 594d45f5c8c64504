// The terms and upload dialogs under a display: texts, ids, the "I Agree" enabling, the size choices,
// the screen list, the validation order, the upload command's checks, and the request runner's event
// dispatch while a window keeps the event queue busy.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/scripted_ui.h"
#include "app/skinset_fixture.h"
#include "base/parchive.h"
#include "net/net_peers.h"
#include "net/phttpclient.h"
#include "net/psiteconfig.h"
#include "pgraphics/pgpath.h"
#include "platform/pstring_wx.h"
#include "quorvitermsofservicedialog.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"
#include "uploadcommand.h"
#include "uploadskinsetdialog.h"

namespace {

// The toolkit's text drawing keeps Cairo font objects alive until the process ends.
const bool g_toolkitHoldsCairo = (PGCairoStaticReset::Hold(), true);

using qvtest::Utf8;

// Converts a wxString to UTF-8 so that every expected text below can be a plain byte-string
// literal, and so that gtest prints mismatches readably.
std::string Text(const wxString& s) { return std::string(s.utf8_str()); }

// The site name and base URL are read from the environment. Setting both here makes the dialogs'
// texts and links fixed for the test; the destructor removes both, whatever they held before.
class SiteNameScope {
public:
    SiteNameScope() {
        setenv("QUORVI_SITE_NAME", "Loopback Site", 1);
        setenv("QUORVI_SITE_URL", "http://127.0.0.1:9/base", 1);
    }
    ~SiteNameScope() {
        unsetenv("QUORVI_SITE_NAME");
        unsetenv("QUORVI_SITE_URL");
    }
};

// A skin set archive written to a temporary file and loaded.
class FixtureFile {
public:
    // mkdtemp replaces the XXXXXX in pattern with the unique directory it creates; if it fails,
    // the archive is written straight into /tmp. Ready() is true only when the archive was both
    // written and loaded.
    explicit FixtureFile(const qvtest::FixtureSkinSet& set) {
        char pattern[] = "/tmp/qvdialog.XXXXXX";
        m_dir = mkdtemp(pattern) ? pattern : "/tmp";
        m_path = m_dir + "/set.qvxs";
        m_written = qvtest::WriteSkinSetArchive(m_path, set);
        if (!m_written) return;
        PArchiveZip* zip = new PArchiveZip;
        // The archive is opened read-only and must already exist. The zip object is deleted here
        // only when opening fails; after a successful open it is handed to Load.
        if (zip->Open(Utf8ToWide(m_path.c_str()), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != PFILE_OK) {
            delete zip;
            return;
        }
        m_loaded = skinSet.Load(zip, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
    }
    // The archive is removed first because rmdir only succeeds on an empty directory.
    ~FixtureFile() {
        unlink(m_path.c_str());
        rmdir(m_dir.c_str());
    }
    bool Ready() const { return m_written && m_loaded; }
    PString Path() const { return Utf8ToWide(m_path.c_str()); }
    SkinSet skinSet;

private:
    std::string m_dir, m_path;
    bool m_written = false, m_loaded = false;
};

// Each static text's newlines are turned back into spaces before comparing, so the expected
// sentences hold wherever the wrapping broke the lines.
TEST(TermsDialog, TextsLinkAndAgreeButtonFollowingTheCheckBox) {
    SiteNameScope site;
    QuorviTermsofServiceDialog dialog(nullptr, ID_QUORVITERMSOFSERVICEDIALOG, wxT("Loopback Site Terms of Service"));
    EXPECT_EQ(Text(dialog.GetTitle()), "Loopback Site Terms of Service");
    EXPECT_EQ(dialog.GetId(), 10075);
    EXPECT_EQ(Text(dialog.GetClassInfo()->GetClassName()), "QuorviTermsofServiceDialog");

    std::vector<std::string> labels;
    for (wxWindow* child : dialog.GetChildren()) {
        if (wxStaticText* t = dynamic_cast<wxStaticText*>(child)) {
            wxString label = t->GetLabel();
            label.Replace(wxT("\n"), wxT(" "));
            labels.push_back(Text(label));
        }
    }
    // Exactly two static texts are expected, in child order: the question first, then the note.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Do you agree to all of the terms and conditions for use of the Loopback Site website?");
    EXPECT_EQ(labels[1],
              "* Please note that the Loopback Site Terms of Service can change at any time. By uploading content to "
              "Loopback Site you agree to be bound by all future versions of the Loopback Site Terms of Service.");

    // The note is wrapped (into lines of at most 350 pixels).
    for (wxWindow* child : dialog.GetChildren()) {
        wxStaticText* t = dynamic_cast<wxStaticText*>(child);
        // rfind with position 0 can only match at the start, so this is a starts-with test.
        if (t && Text(t->GetLabel()).rfind("* Please note", 0) == 0) {
            EXPECT_NE(Text(t->GetLabel()).find('\n'), std::string::npos);
        }
    }
    wxHyperlinkCtrl* link = wxDynamicCast(dialog.FindWindow(ID_TOS_HYPERLINK), wxHyperlinkCtrl);
    ASSERT_NE(link, nullptr);
    // The link is the base URL from the environment with /tos.php appended; it is used both as the
    // target and as the shown label.
    EXPECT_EQ(Text(link->GetURL()), "http://127.0.0.1:9/base/tos.php");
    EXPECT_EQ(Text(link->GetLabel()), "http://127.0.0.1:9/base/tos.php");

    wxCheckBox* agree = wxDynamicCast(dialog.FindWindow(ID_TOS_AGREE_CHECKBOX), wxCheckBox);
    wxButton* ok = wxDynamicCast(dialog.FindWindow(wxID_OK), wxButton);
    wxButton* cancel = wxDynamicCast(dialog.FindWindow(wxID_CANCEL), wxButton);
    ASSERT_TRUE(agree && ok && cancel);
    EXPECT_EQ(Text(agree->GetLabel()), "I have read and agree to the Loopback Site Terms of Service");
    EXPECT_EQ(Text(ok->GetLabel()), "I Agree");
    EXPECT_EQ(Text(cancel->GetLabel()), "&Cancel");

    // The false, true, false sequence checks that "I Agree" follows the box both ways.
    // UpdateWindowUI runs the update-UI handlers at once, so the enabled state can be read right
    // after each change without an idle loop.
    for (bool ticked : {false, true, false}) {
        agree->SetValue(ticked);
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_EQ(ok->IsEnabled(), ticked);
    }
}

TEST(TermsDialog, ClosingTheWindowCancels) {
    QuorviTermsofServiceDialog dialog(nullptr, ID_QUORVITERMSOFSERVICEDIALOG, wxT("Terms"));
    // CallAfter queues the close so it runs inside ShowModal's loop; the test expects closing the
    // window to end the dialog with wxID_CANCEL.
    dialog.CallAfter([&dialog]() { dialog.Close(); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
}

// Real pointer input: "I Agree" does nothing until the box is ticked, then ends the dialog with OK.
TEST(TermsDialog, ClickingTickThenAgreeEndsWithOk) {
    QuorviTermsofServiceDialog dialog(nullptr, ID_QUORVITERMSOFSERVICEDIALOG, wxT("Terms"));
    wxCheckBox* agree = dialog.GetAgreeCheckBox();
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_TRUE(agree && ok);
    int step = 0;
    // After 15 seconds the timer ends the dialog with wxID_ABORT, so a step that never takes
    // effect fails the test instead of hanging it.
    uint64_t deadline = GetMonotonicMs() + 15000;
    wxTimer timer;
    // The pointer is moved to the centre of the control in screen coordinates. wxYield lets the
    // move be processed before the click is sent.
    auto click = [](wxWindow* w) {
        wxUIActionSimulator sim;
        sim.MouseMove(w->GetScreenPosition() + wxPoint(w->GetSize().x / 2, w->GetSize().y / 2));
        wxYield();
        sim.MouseClick();
    };
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (GetMonotonicMs() > deadline) {
            dialog.EndModal(wxID_ABORT);
            return;
        }
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        // Simulated clicks land on whatever is on screen at that point, so nothing is clicked
        // until the dialog is actually shown.
        if (!dialog.IsShownOnScreen()) return;
        // Each step is repeated until it took effect, so a stray pointer move elsewhere only delays it.
        if (step == 0) {
            click(ok);  // disabled: nothing happens
            step = 1;
        } else if (!agree->GetValue()) {
            click(agree);
            step = 2;
        } else if (ok->IsEnabled()) {
            click(ok);
            step = 3;
        }
    });
    // With 150 ms ticks, ShowModal blocks until the enabled OK button is clicked or the deadline
    // aborts the dialog.
    timer.Start(150);
    int result = dialog.ShowModal();
    timer.Stop();
    EXPECT_EQ(step, 3);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(agree->GetValue());
}

TEST(UploadDialog, ControlsAndFilledValues) {
    SiteNameScope site;
    qvtest::FixtureSkinSet set;
    // Of the four screens, "Off" is left out of the list below, and "Hidden" is listed but
    // unticked.
    set.screens = {{"Main"}, {"Hidden", true, false}, {"Off", false, true}, {"Other"}};
    set.tags = "tag one";
    FixtureFile file(set);
    ASSERT_TRUE(file.Ready());
    // The dialog is created on the heap and released with Destroy, as wx top-level windows are.
    UploadSkinSetDialog* dialog = new UploadSkinSetDialog(&file.skinSet, file.Path(), nullptr);
    EXPECT_EQ(Text(dialog->GetTitle()), "UploadSkinSetDialog");
    EXPECT_EQ(dialog->GetId(), 10066);

    struct Field {
        int id;
        const char* value;
    } fields[] = {{10000, "qv.test.gauges"}, {10001, "1.0"},        {10070, "Test Gauges"},
                  {10071, "tag one"},        {10072, "Short text."}, {10002, "Long text."}};
    // Every field is found by its numeric id and must be read-only with a grey background. Only
    // the user name and password fields are editable.
    for (const Field& f : fields) {
        wxTextCtrl* text = wxDynamicCast(dialog->FindWindow(f.id), wxTextCtrl);
        ASSERT_NE(text, nullptr) << f.id;
        EXPECT_EQ(Text(text->GetValue()), f.value) << f.id;
        EXPECT_FALSE(text->IsEditable()) << f.id;
        EXPECT_EQ(text->GetBackgroundColour(), wxColour(208, 208, 208)) << f.id;
        // The two descriptions are multi-line rich-edit fields; the rest are one-line.
        const bool multi = f.id == 10072 || f.id == 10002;
        EXPECT_EQ(text->HasFlag(wxTE_MULTILINE), multi) << f.id;
        // The two descriptions need both rich flags; a one-line field fails the check if it has
        // both.
        EXPECT_EQ(text->HasFlag(wxTE_RICH) && text->HasFlag(wxTE_RICH2), multi) << f.id;
    }
    EXPECT_TRUE(dialog->GetUserNameField()->IsEditable());
    EXPECT_TRUE(dialog->GetUserNameField()->GetValue().empty());
    EXPECT_TRUE(dialog->GetPasswordField()->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(dialog->GetPasswordField()->GetValue().empty());

    wxChoice* sizes = dialog->GetSizeChoice();
    ASSERT_EQ(sizes->GetCount(), 6u);
    const char* expected[] = {"480x272", "480x320", "320x480", "640x480", "800x480", "800x600"};
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(Text(sizes->GetString(i)), expected[i]);
    // Six fixed sizes are offered in this order, and the fourth, 640x480, is preselected.
    EXPECT_EQ(Text(sizes->GetStringSelection()), "640x480");

    // Disabled screens are not listed, hidden ones unticked; background and foreground never.
    wxCheckListBox* list = dialog->GetScreenList();
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(Text(list->GetString(0)), "Main");
    EXPECT_EQ(Text(list->GetString(1)), "Hidden");
    EXPECT_EQ(Text(list->GetString(2)), "Other");
    EXPECT_TRUE(list->IsChecked(0));
    EXPECT_FALSE(list->IsChecked(1));
    EXPECT_TRUE(list->IsChecked(2));

    wxButton* upload = wxDynamicCast(dialog->FindWindow(wxID_OK), wxButton);
    wxButton* close = wxDynamicCast(dialog->FindWindow(wxID_CANCEL), wxButton);
    ASSERT_TRUE(upload && close);
    EXPECT_EQ(Text(upload->GetLabel()), "&Upload to Loopback Site");
    EXPECT_EQ(Text(close->GetLabel()), "&Close");
    dialog->Destroy();
}

// ScriptedDialogs records each message box as "caption|text" and answers Yes unless answerNo names
// that box.
TEST(UploadDialog, ValidationOrderAndAnswers) {
    qvtest::FixtureSkinSet set;
    FixtureFile file(set);
    ASSERT_TRUE(file.Ready());
    SkinSet& s = file.skinSet;
    const PString shortTemplate = u"The short description goes here. It should be around a paragraph in size.";
    const PString longTemplate = u"The long description goes here. It can be reasonably large, several pages even.";
    UploadSkinSetDialog* dialog = new UploadSkinSetDialog(&s, file.Path(), nullptr);

    // Every question answered Yes: identifier, title, short and long description, in that order.
    s.SetTitle(u"Untitled 2");
    PString shortText = shortTemplate;
    shortText += u" More.";
    PString longText = u"Intro. ";
    longText += longTemplate;
    s.SetShortDescription(shortText);
    s.SetLongDescription(longText);
    {
        qvtest::ScriptedDialogs ui;
        EXPECT_TRUE(dialog->ValidateFields());
        // Four questions are asked: identifier, title, short description and long description. The
        // version is checked but never asked about.
        ASSERT_EQ(ui.boxes.size(), 4u);
        EXPECT_EQ(ui.boxes[1], "Confirm|Did you enter your skin set title correctly?");
        EXPECT_EQ(ui.boxes[2], "Confirm|Did you enter your short description correctly?");
        EXPECT_EQ(ui.boxes[3], "Confirm|Did you enter your long description correctly?");
    }
    // A No ends the checks at once.
    {
        qvtest::ScriptedDialogs ui;
        // The third box, the short description question, gets No, so the long description question
        // never appears and the result is false.
        ui.answerNo = 3;
        EXPECT_FALSE(dialog->ValidateFields());
        EXPECT_EQ(ui.boxes.size(), 3u);
    }
    // The first error wins; the templates in any case are errors; emptiness is judged after trimming.
    struct Case {
        const char16_t* version;
        const char16_t* title;
        PString shortText;
        PString longText;
        const char* lastBox;
    } cases[] = {
        {u" \t", u"T", u"S", u"L", "Error|You must enter a skin set version!"},
        {u"1", u"UNTITLED", u"S", u"L", "Error|You must enter a skin set title!"},
        {u"1", u"  ", u"S", u"L", "Error|You must enter a skin set title!"},
        {u"1", u"T", u"the SHORT description goes here. It should be around a paragraph in size.", u"L",
         "Error|You must enter a short description!"},
        {u"1", u"T", u"S", u"\n", "Error|You must enter a long description!"},
    };
    // Each case sets all four fields, so no case depends on the one before. Two boxes are
    // expected: the identifier question answered Yes, then the error. A version of " \t" or a long
    // description of "\n" is empty once trimmed.
    for (const Case& c : cases) {
        s.SetVersion(c.version);
        s.SetTitle(c.title);
        s.SetShortDescription(c.shortText);
        s.SetLongDescription(c.longText);
        qvtest::ScriptedDialogs ui;
        EXPECT_FALSE(dialog->ValidateFields()) << c.lastBox;
        ASSERT_EQ(ui.boxes.size(), 2u) << c.lastBox;
        EXPECT_EQ(ui.boxes[1], c.lastBox);
    }
    // A blank identifier is refused before the question.
    s.SetSkinSetName(u"   ");
    {
        qvtest::ScriptedDialogs ui;
        EXPECT_FALSE(dialog->ValidateFields());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0], "Error|You must enter a skin set identifier!");
    }
    dialog->Destroy();
}

TEST(UploadDialog, RefusedTermsKeepTheDialogOpenAndSendNothing) {
    SiteNameScope site;
    FixtureFile file(qvtest::FixtureSkinSet{});
    ASSERT_TRUE(file.Ready());
    UploadSkinSetDialog* dialog = new UploadSkinSetDialog(&file.skinSet, file.Path(), nullptr);
    // refuseTerms makes the scripted terms dialog decline. The single box shows that the terms
    // come before any of the validation questions.
    qvtest::ScriptedDialogs ui;
    ui.refuseTerms = true;
    wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
    dialog->OnUploadButton(press);
    // The press is not skipped, so the default OK handling that would end the dialog never runs
    // and the dialog stays open.
    EXPECT_FALSE(press.GetSkipped());
    EXPECT_EQ(ui.termsShown, 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], "Error|You must agree to the Loopback Site Terms of Service before uploading!");
    EXPECT_TRUE(ui.progress.empty());
    dialog->Destroy();
}

// A saved skin set file that went away after it was opened (or that cannot be read as a file) is named
// before the site is contacted: no progress display, no connection.
TEST(UploadDialog, UnreadableSavedFileIsReportedBeforeAnythingIsSent) {
    // A listener that nobody but the upload would connect to stands in for the site.
    int site = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(site, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(site, (sockaddr*)&a, sizeof a), 0);
    ASSERT_EQ(::listen(site, 4), 0);
    ASSERT_EQ(::getsockname(site, (sockaddr*)&a, &len), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/site";
    setenv("QUORVI_SITE_URL", url.c_str(), 1);

    // The saved file is removed after loading, so the dialog can still be built; with folder set,
    // a directory takes its place. Both cases must give the same error.
    for (bool folder : {false, true}) {
        FixtureFile file(qvtest::FixtureSkinSet{});
        ASSERT_TRUE(file.Ready());
        const std::string path = Utf8(file.Path());
        ASSERT_EQ(unlink(path.c_str()), 0);
        if (folder) {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        }
        UploadSkinSetDialog* dialog = new UploadSkinSetDialog(&file.skinSet, file.Path(), nullptr);
        qvtest::ScriptedDialogs ui;
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        dialog->OnUploadButton(press);
        EXPECT_FALSE(press.GetSkipped());
        ASSERT_EQ(ui.boxes.size(), 2u) << folder;
        // The file error comes right after the identifier question; the check is a starts-with
        // test because the question continues after this text.
        EXPECT_EQ(ui.boxes[0].rfind("Confirm|Did you enter your skin set identifier correctly?", 0), 0u);
        EXPECT_EQ(ui.boxes[1], "Error|The saved skin set file cannot be read: " + path);
        EXPECT_TRUE(ui.progress.empty());
        // A connection attempt would sit in the listen queue and make accept succeed, so a
        // negative result shows the site was never contacted.
        EXPECT_LT(::accept(site, nullptr, nullptr), 0) << "the site was contacted";
        dialog->Destroy();
        // The directory goes before FixtureFile's destructor calls rmdir on the parent directory,
        // which must be empty by then.
        if (folder) rmdir(path.c_str());
    }
    unsetenv("QUORVI_SITE_URL");
    ::close(site);
}

// Records which dialogs the upload command runs.
class ModalRecorder : public qvtest::ScriptedDialogs {
public:
    std::vector<std::string> modal;
    // Every modal run is recorded as "class|title" and answered with cancel without showing
    // anything, so RunUploadCommand returns right after.
    int RunModal(wxDialog& dialog) override {
        modal.push_back(Text(dialog.GetClassInfo()->GetClassName()) + "|" + Text(dialog.GetTitle()));
        return wxID_CANCEL;
    }
};

// Builds the callback RunUploadCommand calls to learn where the set was saved and whether it has
// changed since.
static std::function<UploadSource()> Source(const PString& path, bool modified) {
    return [path, modified] { return UploadSource{path, modified}; };
}

TEST(UploadCommand, ChecksBeforeTheDialog) {
    FixtureFile file(qvtest::FixtureSkinSet{});
    ASSERT_TRUE(file.Ready());
    SkinSet& s = file.skinSet;
    {
        ModalRecorder ui;
        // A modified set and a set with no saved path each give the same save error, and neither
        // opens a dialog.
        RunUploadCommand(nullptr, &s, Source(file.Path(), true));
        RunUploadCommand(nullptr, &s, Source(PString(), false));
        EXPECT_EQ(ui.boxes, std::vector<std::string>(2, "Error|You must save your Quorvi skin set before uploading it!"));
        EXPECT_TRUE(ui.modal.empty());
    }
    // Each case empties one field through a member-function pointer on a fresh fixture, so only
    // that one check can fail.
    struct Case {
        void (SkinSet::*set)(const PString&);
        const char* box;
    } cases[] = {
        {&SkinSet::SetSkinSetName, "Error|You must set the Quorvi skin set name before uploading it!"},
        {&SkinSet::SetVersion, "Error|You must set the Quorvi skin set version before uploading it!"},
        {&SkinSet::SetTitle, "Error|You must set the Quorvi skin set title before uploading it!"},
        {&SkinSet::SetShortDescription, "Error|You must set the Quorvi skin set short description before uploading it!"},
        {&SkinSet::SetLongDescription, "Error|You must set the Quorvi skin set long description before uploading it!"},
    };
    for (const Case& c : cases) {
        FixtureFile fresh(qvtest::FixtureSkinSet{});
        ASSERT_TRUE(fresh.Ready());
        (fresh.skinSet.*c.set)(PString());
        ModalRecorder ui;
        RunUploadCommand(nullptr, &fresh.skinSet, Source(fresh.Path(), false));
        EXPECT_EQ(ui.boxes, std::vector<std::string>{c.box});
        EXPECT_TRUE(ui.modal.empty());
    }
    // A title of one blank and empty tags pass: the dialog opens.
    s.SetTitle(u" ");
    s.SetTags(PString());
    ModalRecorder ui;
    RunUploadCommand(nullptr, &s, Source(file.Path(), false));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ui.modal, std::vector<std::string>{"UploadSkinSetDialog|UploadSkinSetDialog"});
}

// While the dialog is open a second Upload only brings it to the front, and each attempt asks the editor
// again: a set changed (or saved elsewhere) since the dialog opened is refused before anything is
// sent, with the texts of the checks before the dialog.
class AttemptRecorder : public qvtest::ScriptedDialogs {
public:
    std::function<void(wxDialog&)> whileOpen;
    int modalRuns = 0;
    // Only the upload dialog is intercepted; any other dialog, such as the terms dialog, goes to
    // the base handling, so refuseTerms still applies. whileOpen runs while the upload dialog
    // counts as open.
    int RunModal(wxDialog& dialog) override {
        if (wxString(dialog.GetClassInfo()->GetClassName()) != wxT("UploadSkinSetDialog"))
            return qvtest::ScriptedDialogs::RunModal(dialog);
        ++modalRuns;
        if (whileOpen) whileOpen(dialog);
        return wxID_CANCEL;
    }
};

TEST(UploadCommand, OneDialogAtATimeAndEachAttemptChecksTheSavedSet) {
    FixtureFile file(qvtest::FixtureSkinSet{});
    ASSERT_TRUE(file.Ready());
    const PString saved = file.Path();
    struct Case {
        const char* what;
        UploadSource now;
        const char* box;  // nullptr: the attempt goes on to the terms
    } cases[] = {
        {"unchanged", {saved, false}, nullptr},
        {"changed since", {saved, true}, "Error|You must save your Quorvi skin set before uploading it!"},
        {"saved elsewhere since", {PString(u"/tmp/elsewhere.qvxs"), false},
         "Error|You must save your Quorvi skin set before uploading it!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lambdas capture source by reference. Changing it inside whileOpen changes what the
        // upload press sees compared with what the dialog opened with: for "saved elsewhere since"
        // the path changes to /tmp/elsewhere.qvxs, so the save error appears and the terms are
        // never shown.
        UploadSource source{saved, false};
        AttemptRecorder ui;
        ui.refuseTerms = true;
        ui.whileOpen = [&](wxDialog& dialog) {
            EXPECT_TRUE(IsUploadDialogOpen());
            RunUploadCommand(nullptr, &file.skinSet, [&] { return source; });
            EXPECT_EQ(ui.modalRuns, 1) << "a second upload dialog ran";
            source = c.now;
            wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
            press.SetEventObject(&dialog);
            // The press is sent through the dialog's own event handler with the dialog as its
            // source, the same path a click on Upload takes.
            dialog.GetEventHandler()->ProcessEvent(press);
        };
        RunUploadCommand(nullptr, &file.skinSet, [&] { return source; });
        // Once RunUploadCommand returns, the open flag is clear again, so a later upload can open
        // a new dialog.
        EXPECT_FALSE(IsUploadDialogOpen());
        EXPECT_EQ(ui.modalRuns, 1);
        if (c.box) {
            EXPECT_EQ(ui.boxes, std::vector<std::string>{c.box});
            EXPECT_EQ(ui.termsShown, 0);
        } else {
            EXPECT_EQ(ui.termsShown, 1);
        }
        EXPECT_TRUE(ui.progress.empty()) << "nothing may be sent";
    }
}

// A descriptor that always has data waiting keeps an event ready at every moment, as a window that
// repaints without pause would; the request runner must still get on with the transfer.
class AlwaysReadable : public wxEventLoopSourceHandler {
public:
    int calls = 0;
    // The byte written into the pipe is never read, so the read end stays readable and every loop
    // pass calls this. The 500 µs sleep makes each dispatch take time.
    void OnReadWaiting() override {
        ++calls;
        usleep(500);
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};

TEST(UploadRequestRunner, FinishesWhileEventsKeepArriving) {
    QV_NEED_PEERS(peers);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    wxGUIEventLoop loop;
    // The activator makes this loop the active one until the end of the test, so the request
    // runner's event handling dispatches its source.
    wxEventLoopActivator active(&loop);
    AlwaysReadable handler;
    wxEventLoopSource* source = loop.AddSourceForFD(fds[0], &handler, wxEVENT_SOURCE_INPUT);
    ASSERT_NE(source, nullptr);
    // Checks that an event is waiting before the request starts.
    ASSERT_TRUE(wxTheApp->Pending());

    PHttpRequest request;
    request.SetUrl(qvnet::NginxUrl(peers, "/medium.bin"));
    std::vector<qvtest::ProgressEvent> log;
    bool cancelled = false;
    qvtest::ScriptedProgress progress(&log, "", 1, &cancelled);
    PHttpClient client;
    uint64_t start = GetMonotonicMs();
    // The request is run through the dialog's static runner with a scripted progress display.
    // Success means status 200 within 20 seconds while the handler count shows the pipe events
    // were dispatched during the transfer.
    PString text = UploadSkinSetDialog::ReadResponseText(UploadSkinSetDialog::ExecuteRequest(progress, client, request));
    // The source is removed before the descriptors are closed, so the loop never watches a closed
    // descriptor.
    delete source;
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(client.GetError(), PHTTP_OK);
    EXPECT_EQ(client.GetStatusCode(), 200u);
    EXPECT_LT(GetMonotonicMs() - start, 20000u);
    EXPECT_GT(handler.calls, 0);
}

}  // namespace
