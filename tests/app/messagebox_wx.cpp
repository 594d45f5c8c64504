// Real message boxes and progress dialogs of the toolkit, as the program shows them: a box for a
// hostile text fits the screen (its text bounded), and a progress dialog's elapsed time goes on while
// nothing is done yet.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "base/pstring.h"
#include "platform/pstring_wx.h"
#include "platform/uidialogs_wx.h"
#include "appuihooks.h"
#include "event_pump.h"
#include "uploadskinsetdialog.h"

namespace {

std::u16string Repeat(const std::u16string& part, int count) {
    std::u16string out;
    for (int i = 0; i < count; ++i) out += part;
    return out;
}

// The message box window the toolkit has on the screen, if any.
GtkWidget* ShownMessageBox() {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = windows; w; w = w->next) {
        if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) found = GTK_WIDGET(w->data);
    }
    g_list_free(windows);
    return found;
}

struct SeenBox {
    bool shown = false;
    int width = 0, height = 0;
    std::string text;
};

// Shows the box through the program's dialog hooks and closes it with OK once it is on the screen.
// The box is measured once it is mapped and, when a width is wanted, once it is that wide (a size
// request made as it is shown reaches the X server after the map) or ten seconds after its map.
SeenBox ShowAndMeasure(const PString& caption, const PString& text, int wantedWidth = 0) {
    SeenBox seen;
    wxTimer timer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::chrono::steady_clock::time_point mapped{};
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        GtkWidget* box = ShownMessageBox();
        if (box && wantedWidth > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (mapped == std::chrono::steady_clock::time_point{}) mapped = now;
            int width = 0, height = 0;
            gtk_window_get_size(GTK_WINDOW(box), &width, &height);
            if (width < wantedWidth && now < mapped + std::chrono::seconds(10)) return;
        }
        if (!box) {
            if (std::chrono::steady_clock::now() < deadline) return;
            // Never mapped: close whatever box there is, so that the test goes on.
            GList* windows = gtk_window_list_toplevels();
            for (GList* w = windows; w; w = w->next)
                if (GTK_IS_MESSAGE_DIALOG(w->data)) box = GTK_WIDGET(w->data);
            g_list_free(windows);
            if (!box) return;
        } else {
            seen.shown = true;
            gtk_window_get_size(GTK_WINDOW(box), &seen.width, &seen.height);
            gchar* shown = nullptr;
            g_object_get(box, "text", &shown, nullptr);
            seen.text = shown ? shown : "";
            g_free(shown);
        }
        timer.Stop();
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    });
    timer.Start(50);
    EXPECT_EQ(PGetDialogHooks().MessageBox(nullptr, caption, text, wxOK | wxICON_ERROR), wxOK);
    timer.Stop();
    return seen;
}

TEST(MessageBox, HostileTextsGiveABoxThatFitsTheScreen) {
    PBoundMessageBoxes();
    const wxSize screen = wxGetDisplaySize();
    struct Case {
        const char* what;
        PString caption;
        PString text;
        const char* shownStart;  // the start of the text as shown
    };
    const Case cases[] = {
        {"a skin set's section name of 200,000 characters", u"Failed to load Quorvi skin set!",
         PString((u"The following errors were encountered:\n\nIniFile key (in section " + Repeat(u"S", 200000) +
                  u") not found in .ini file.\nFailed to load screen from section: " + Repeat(u"S", 200000) + u"\n")
                     .c_str()),
         "The following errors were encountered:\n\nIniFile key (in section SSS"},
        {"a site's reply of 3,000 characters on one line", u"HTTP Request Failed",
         UploadSkinSetDialog::RequestFailureText(0, 500, PString(Repeat(u"<b>", 1000).c_str())),
         "HTTP request failed with error: 0\nHTTP status code: 500"},
        {"a site's reply of 1,999 line feeds", u"HTTP Request Failed",
         UploadSkinSetDialog::RequestFailureText(0, 500, PString(Repeat(u"\n", 1999).c_str())),
         "HTTP request failed with error: 0\nHTTP status code: 500"},
    };
    for (const Case& c : cases) {
        const SeenBox seen = ShowAndMeasure(c.caption, c.text);
        EXPECT_TRUE(seen.shown) << c.what;
        EXPECT_GT(seen.width, 0) << c.what;
        EXPECT_LE(seen.width, screen.x) << c.what;
        EXPECT_LE(seen.height, screen.y) << c.what;
        EXPECT_EQ(seen.text.rfind(c.shownStart, 0), 0u) << c.what << ": " << seen.text.substr(0, 200);
        EXPECT_LT(seen.text.size(), 2000u) << c.what;
    }
}

TEST(MessageBox, OrdinaryTextIsShownAsItIs) {
    PBoundMessageBoxes();
    const PString text = u"You must save your Quorvi skin set before uploading it!\n\nSecond paragraph.";
    const SeenBox seen = ShowAndMeasure(u"Error", text);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, "You must save your Quorvi skin set before uploading it!\n\nSecond paragraph.");
}

// A short text under a long caption: the box is as wide as the caption needs (the caption in the
// toolkit's bold GUI font), and a caption too long for any screen still gives a box that fits.
TEST(MessageBox, IsAtLeastAsWideAsItsCaption) {
    PBoundMessageBoxes();
    WidenMessageBoxesToTheirCaption();
    const wxSize screen = wxGetDisplaySize();
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    const struct {
        const char* what;
        PString caption;
    } cases[] = {
        {"a long caption", u"Failed to save the Quorvi skin set: a side file is damaged in set!"},
        {"a caption of 5,000 characters", PString(Repeat(u"Caption ", 625).c_str())},
    };
    for (const auto& c : cases) {
        const int captionWidth = dc.GetTextExtent(ToWxString(c.caption)).x;
        const SeenBox seen = ShowAndMeasure(c.caption, u"Nothing was written.", std::min(captionWidth, screen.x * 9 / 10));
        ASSERT_TRUE(seen.shown) << c.what;
        EXPECT_GE(seen.width, std::min(captionWidth, screen.x * 9 / 10)) << c.what;
        EXPECT_LE(seen.width, screen.x) << c.what;
        EXPECT_EQ(seen.text, "Nothing was written.") << c.what;
    }
}

// The value label after "Elapsed time:" in the shown progress dialog.
wxString ElapsedText() {
    for (wxWindow* top : wxTopLevelWindows) {
        if (!dynamic_cast<wxGenericProgressDialog*>(top)) continue;
        const wxWindowList& children = top->GetChildren();
        for (auto it = children.begin(); it != children.end(); ++it) {
            wxStaticText* caption = dynamic_cast<wxStaticText*>(*it);
            if (!caption || caption->GetLabel() != wxGetTranslation("Elapsed time:")) continue;
            if (++it == children.end()) break;
            wxStaticText* value = dynamic_cast<wxStaticText*>(*it);
            return value ? value->GetLabel() : wxString();
        }
    }
    return wxString();
}

TEST(ProgressDialog, ElapsedTimeGoesOnWhileNothingIsDoneYet) {
    std::unique_ptr<PProgress> progress = PGetDialogHooks().CreateProgress(
        nullptr, u"Uploading", u"Uploading", 101, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    ASSERT_TRUE(progress->Update(0, u"Waiting for the reply"));
    // What the label shows first (a loaded machine may already be past the first second).
    const wxString first = ElapsedText();
    EXPECT_EQ(first.Left(5), wxS("0:00:"));
    // The site prepares its reply: every update is at zero, as the request runner gives them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ElapsedText() == first && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(progress->Update(0, u"Waiting for the reply"));
    }
    EXPECT_NE(ElapsedText(), first);
    EXPECT_EQ(ElapsedText().Left(5), wxS("0:00:"));
    progress->Hide();
}

// A modal dialog under an application-modal progress dialog (the upload dialog under its progress)
// blocks the windows below it again once the progress dialog is hidden, and once it is gone without
// being hidden: a real click on a frame below does not reach that frame's button, while one on the
// dialog's own button does.
TEST(ProgressDialog, TheModalDialogUnderItBlocksTheWindowsBelowAgain) {
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden, then gone" : "gone without a hide");
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Below", wxPoint(40, 40), wxSize(300, 200));
        wxButton* below = new wxButton(frame, wxID_ANY, "Below", wxPoint(20, 20), wxSize(140, 50));
        int belowClicks = 0, insideClicks = 0;
        below->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++belowClicks; });
        frame->Show();
        ASSERT_TRUE(gui_test::PumpUntil([&] { return below->IsShownOnScreen(); }, 30000));

        wxDialog* dialog = new wxDialog(frame, wxID_ANY, "Modal", wxPoint(500, 40), wxSize(300, 200));
        wxButton* inside = new wxButton(dialog, wxID_ANY, "Inside", wxPoint(20, 20), wxSize(140, 50));
        inside->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++insideClicks; });
        bool grabbedBefore = false, grabbedAfter = false, insideSeen = false;
        dialog->CallAfter([&] {
            GtkWidget* widget = dialog->GetHandle();
            gui_test::PumpUntil([&] { return gtk_widget_get_mapped(widget) && inside->IsShownOnScreen(); }, 30000);
            grabbedBefore = gtk_widget_has_grab(widget);
            {
                std::unique_ptr<PProgress> progress = PGetDialogHooks().CreateProgress(
                    dialog, u"Uploading", u"Uploading", 101,
                    wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
                progress->Update(0, u"Waiting for the reply");
                if (hidden) progress->Hide();
            }
            grabbedAfter = gtk_widget_has_grab(widget) && gtk_widget_is_sensitive(widget);
            // The click below first, then the one inside: once the second has arrived, the first has
            // been handled too.
            wxUIActionSimulator sim;
            for (wxButton* button : {below, inside}) {
                const wxPoint centre = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
                sim.MouseMove(centre);
                gui_test::PumpUntil([&] { return wxGetMousePosition() == centre; }, 10000);
                sim.MouseClick();
            }
            insideSeen = gui_test::PumpUntil([&] { return insideClicks > 0; }, 30000);
            dialog->EndModal(wxID_OK);
        });
        dialog->ShowModal();
        dialog->Destroy();
        frame->Destroy();
        gui_test::PumpUntil([] { return wxTopLevelWindows.empty(); }, 10000);

        EXPECT_TRUE(grabbedBefore);
        EXPECT_TRUE(grabbedAfter) << "the dialog holds the input grab again, enabled";
        EXPECT_TRUE(insideSeen) << "the dialog's own button takes the click";
        EXPECT_EQ(belowClicks, 0) << "the frame below the modal dialog took a click";
    }
}

}  // namespace
