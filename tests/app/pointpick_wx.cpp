// Picking a point on the layout editor's canvas: a click, Escape and a lost capture, alone and from
// inside a modal list editor dialog, with real input (the tests pass with and without a window
// manager).
#include "editor_test_util.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "arraypointdoubleeditordialog.h"
#include "dasheditframe.h"
#include "dashobjectproperties.h"
#include "dashobjectview.h"
#include "floatingstatusframe.h"
#include "needletesterframe.h"
#include "platform/pconfig_wx.h"
#include "pointpicking.h"
#include "propertyeditors.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/yboard.h"
#include "quorvi/ymbraproperties.h"
#include "ymbraboardview.h"

namespace {

bool WaitFor(const std::function<bool()>& condition, int ms = 5000) {
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!condition()) {
        if (wxGetLocalTimeMillis() > end) return false;
        wxYield();
        wxMilliSleep(10);
    }
    return true;
}

// The editor frame, placed and settled.
DashEditFrame* Placed(DashEditFrame* editor) {
    if (!editor) return nullptr;
    editor->SetSize(100, 100, 800, 600);
    WaitFor([&] { return editor->IsShownOnScreen(); });
    // Let a window manager place it; wait until the canvas stops moving.
    wxRect last;
    for (int i = 0; i < 50; ++i) {
        WaitFor([] { return false; }, 40);
        const wxRect now = editor->GetView()->GetScreenRect();
        if (now == last && now.width > 0) break;
        last = now;
    }
    return editor;
}

// A pick that never ends fails the test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(FloatingStatusFrame* status) {
        m_timer.Bind(wxEVT_TIMER, [status](wxTimerEvent&) {
            ADD_FAILURE() << "the pick did not end";
            status->SetCancelled(true);
        });
        m_timer.StartOnce(10000);
    }

private:
    wxTimer m_timer;
};

// Runs the action once the pick has started (from a timer, which the pick's loop dispatches).
bool PickWith(std::function<void()> action, PGPoint& point, FloatingStatusFrame* status) {
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        EXPECT_TRUE(WaitFor([&] { return status->IsShownOnScreen() && status->HasCapture(); }, 3000));
        action();
    });
    timer.StartOnce(300);
    Watchdog watchdog(status);
    return PickPointOnEditorCanvas(point);
}

// A real click at a client position of the canvas.
std::function<void()> ClickCanvas(YmbraboardView* view, wxPoint client) {
    return [view, client]() {
        const wxPoint screen = view->ClientToScreen(client);
        wxUIActionSimulator sim;
        sim.MouseMove(screen);
        wxYield();
        wxMilliSleep(50);
        wxYield();
        sim.MouseClick();
    };
}

PGPoint Expected(DashEditFrame* editor, wxPoint client) {
    const wxSize size = editor->GetView()->GetClientSize();
    const PGPoint p = editor->GetDashboard()->ViewToDashboard(client.x, client.y, 0, 0, size.x, size.y);
    return PGPoint(std::trunc(p.x * 1000) * 0.001, std::trunc(p.y * 1000) * 0.001);
}

struct CaptureBreaker : wxWindow {
    static void Break() { NotifyCaptureLost(); }
};

class PointPick : public editor_test::EditorTest {
protected:
    DashEditFrame* Editor() { return Placed(OpenEditor()); }
};

}  // namespace

TEST_F(PointPick, NothingWithoutAnEditor) {
    ASSERT_EQ(DashEditFrame::GetInstance(), nullptr);
    PGPoint point(1, 2);
    EXPECT_FALSE(PickPointOnEditorCanvas(point));
    EXPECT_EQ(point.x, 1);
}

TEST_F(PointPick, ClickEscapeAndLostCapture) {
    DashEditFrame* editor = Editor();
    ASSERT_TRUE(editor);
    FloatingStatusFrame* status = editor->GetFloatingStatusFrame();
    ASSERT_TRUE(status);
    YmbraboardView* view = editor->GetView();
    ASSERT_GT(view->GetClientSize().x, 100);

    // A tool window hidden before the pick stays hidden; a shown one is shown again.
    editor->GetObjectView()->Show();
    editor->GetObjectProperties()->Hide();

    const wxPoint at(view->GetClientSize().x / 4, view->GetClientSize().y / 3);
    PGPoint point(-5, -5);
    ASSERT_TRUE(PickWith(ClickCanvas(view, at), point, status));
    const PGPoint expected = Expected(editor, at);
    EXPECT_NEAR(point.x, expected.x, 1e-9);
    EXPECT_NEAR(point.y, expected.y, 1e-9);
    EXPECT_GT(point.x, 0);
    EXPECT_LT(point.x, 100);
    EXPECT_FALSE(status->IsShown());
    EXPECT_FALSE(status->HasCapture());
    EXPECT_TRUE(editor->GetObjectView()->IsShown());
    EXPECT_FALSE(editor->GetObjectProperties()->IsShown());
    EXPECT_EQ(status->GetLastCrosshair(), at);
    EXPECT_EQ(status->GetTitle().utf8_string(), "Select Point");

    // Escape and a lost capture leave the point as it was.
    point = PGPoint(7, 8);
    EXPECT_FALSE(PickWith(
        [&]() {
            wxUIActionSimulator sim;
            sim.MouseMove(status->GetScreenRect().GetPosition() + wxPoint(10, 10));
            wxYield();
            sim.Char(WXK_ESCAPE);
        },
        point, status));
    EXPECT_EQ(point.x, 7);
    EXPECT_EQ(point.y, 8);
    EXPECT_FALSE(PickWith([]() { CaptureBreaker::Break(); }, point, status));
    EXPECT_EQ(point.x, 7);
    EXPECT_FALSE(status->HasCapture());
}

TEST(PointPickPlacement, StatusWindowKeepsAwayFromTheMouse) {
    const wxSize display(1920, 1080);
    EXPECT_EQ(FloatingStatusFrame::AwayFromMouse(wxPoint(10, 10), display), wxPoint(1440, 270));
    EXPECT_EQ(FloatingStatusFrame::AwayFromMouse(wxPoint(1900, 1000), display), wxPoint(480, 810));
    EXPECT_EQ(FloatingStatusFrame::AwayFromMouse(wxPoint(1900, 10), display), wxPoint(480, 270));
}

// The Pick button of a modal dialog: the modal grab does not keep the click from the canvas.
TEST_F(PointPick, FromAModalDialog) {
    DashEditFrame* editor = Editor();
    ASSERT_TRUE(editor);
    FloatingStatusFrame* status = editor->GetFloatingStatusFrame();
    YmbraboardView* view = editor->GetView();
    const wxPoint at(view->GetClientSize().x * 2 / 3, view->GetClientSize().y / 2);
    const PGPoint expected = Expected(editor, at);

    // The dialog runs its real modal loop.
    delete m_guard;
    m_guard = nullptr;
    wxArrayPGPoint none;
    wxArrayPointDoubleEditorDialog dialog(none, editor->GetObjectProperties(), 10013, wxS("Point Editor"),
                                          wxDefaultPosition, wxSize(400, 300),
                                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    bool ran = false;
    wxString x, y, xAfterEscape, described;
    wxPoint before, after;
    wxTheApp->CallAfter([&]() {
        ran = true;
        WaitFor([&] { return dialog.IsShownOnScreen(); });
        WaitFor([] { return false; }, 200);
        before = dialog.GetScreenPosition();
        auto* xField = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(ID_POINTS_X));
        auto* yField = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(ID_POINTS_Y));
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            WaitFor([&] { return status->IsShownOnScreen() && status->HasCapture(); }, 3000);
            // The dialog waits out of sight, still readable.
            described = ListEditorDialog::FindShown() == &dialog ? dialog.Describe() : wxString();
            ClickCanvas(view, at)();
        });
        timer.StartOnce(300);
        wxCommandEvent pick(wxEVT_BUTTON, ID_POINTS_PICK);
        {
            Watchdog watchdog(status);
            dialog.FindWindow(ID_POINTS_PICK)->ProcessWindowEvent(pick);
        }
        x = xField->GetValue();
        y = yField->GetValue();
        WaitFor([] { return false; }, 200);
        after = dialog.GetScreenPosition();

        // A cancelled pick leaves the fields alone.
        wxTimer escape;
        escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { CaptureBreaker::Break(); });
        escape.StartOnce(300);
        {
            Watchdog watchdog(status);
            dialog.FindWindow(ID_POINTS_PICK)->ProcessWindowEvent(pick);
        }
        xAfterEscape = xField->GetValue();
        dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
    ASSERT_TRUE(ran);
    double px = 0, py = 0;
    ASSERT_TRUE(x.ToCDouble(&px)) << x;
    ASSERT_TRUE(y.ToCDouble(&py)) << y;
    EXPECT_NEAR(px, expected.x, 0.0011);
    EXPECT_NEAR(py, expected.y, 0.0011);
    EXPECT_EQ(xAfterEscape, x);
    EXPECT_EQ(described.utf8_string(), "Point Editor\nselected -1\n10014=\n10000=\n");
    EXPECT_NEAR(after.x, before.x, 40);
    EXPECT_NEAR(after.y, before.y, 40);
}

// The button of a point entry picks on the canvas; the point is kept in the selected object's own
// coordinates.
TEST_F(PointPick, PointEntryOfTheGrid) {
    DashEditFrame* editor = Editor();
    ASSERT_TRUE(editor);
    InstallPropertyEditors();
    FloatingStatusFrame* status = editor->GetFloatingStatusFrame();
    YmbraboardView* view = editor->GetView();
    const wxPoint at(view->GetClientSize().x / 2, view->GetClientSize().y * 3 / 4);
    const PGPoint expected = DashboardPointToObjectSpace(EditorSelectedObject(), Expected(editor, at));

    grid_test::Grid grid;
    wxPGProperty* property = grid->Append(new PGPointProperty(wxS("Point"), wxS("P"), PGPoint(1, 2)));
    ASSERT_TRUE(grid->SelectProperty(property));
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_TRUE(button);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        WaitFor([&] { return status->IsShownOnScreen() && status->HasCapture(); }, 3000);
        ClickCanvas(view, at)();
    });
    timer.StartOnce(300);
    {
        Watchdog watchdog(status);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    const PGPoint value = PGPointRefFromVariant(property->GetValue());
    EXPECT_NEAR(value.x, expected.x, 1e-9);
    EXPECT_NEAR(value.y, expected.y, 1e-9);
}

// Closing the editor while a pick runs ends the pick as cancelled and stores the tool windows as the
// user had them, not as the pick hid them; none of them is shown again by the ending pick.
TEST_F(PointPick, CloseDuringAPickStoresTheWindowsAsTheUserHadThem) {
    DashEditFrame* editor = Editor();
    ASSERT_TRUE(editor);
    FloatingStatusFrame* status = editor->GetFloatingStatusFrame();
    wxWindow* tree = editor->GetObjectView();
    wxWindow* tester = editor->GetNeedleTesterFrame();
    editor->GetObjectProperties()->Hide();
    bool hiddenByThePick = false;
    PGPoint point(3, 4);
    EXPECT_FALSE(PickWith(
        [&]() {
            hiddenByThePick = !tree->IsShown() && !tester->IsShown();
            editor->Close(false);
        },
        point, status));
    EXPECT_TRUE(hiddenByThePick);
    EXPECT_EQ(point.x, 3);
    EXPECT_FALSE(tree->IsShown());
    EXPECT_FALSE(tester->IsShown());
    EXPECT_EQ(DashEditFrame::GetInstance(), nullptr);
    EXPECT_TRUE(editor_test::RunUntil([&] { return !editor_test::IsTopLevelAlive(editor); }, 5000));

    std::unique_ptr<wxFileConfig> config = POpenSettings();
    const struct {
        const char* name;
        bool visible;
    } stored[] = {{"DashObjectView_Visible", true},
                  {"DashObjectProperties_Visible", false},
                  {"NeedleTesterFrame_Visible", true},
                  {"XYPosFrame_Visible", true}};
    for (const auto& s : stored) {
        bool visible = !s.visible;
        EXPECT_TRUE(config->Read(wxString::FromUTF8(s.name), &visible)) << s.name;
        EXPECT_EQ(visible, s.visible) << s.name;
    }
}
