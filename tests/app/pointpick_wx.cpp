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

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "arraypointdoubleeditordialog.h"
#include "base/pfile.h"
#include "editor_fixtures.h"
#include "dasheditframe.h"
#include "dashobjectproperties.h"
#include "dashobjectview.h"
#include "floatingstatusframe.h"
#include "needletesterframe.h"
#include "patheditordialog.h"
#include "platform/pconfig_wx.h"
#include "pointpicking.h"
#include "propertyeditors.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/yboard.h"
#include "quorvi/ymbraproperties.h"
#include "quorvi/ypolygon.h"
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

// Waits until every event the X server has sent so far has been handled: a round trip puts them in the
// queue, and the queue is then run empty.
void SyncInput() {
    gdk_display_sync(gdk_display_get_default());
    WaitFor([] { return !gtk_events_pending() && !wxTheApp->HasPendingEvents(); });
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
        WaitFor([&] { return wxGetMousePosition() == screen; });
        SyncInput();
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
        SyncInput();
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
        SyncInput();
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

// Pick in the point and path dialogs opened from the property window: the picked point is kept in
// the selected object's own units, so a vertex added in a layer offset by (10, 5) lands under the
// pointer.
class DialogPick : public PointPick {
protected:
    // A layer offset by (10, 5) holding a polygon and a path.
    void HandDocument(DashEditFrame* editor) {
        using editor_fixtures::Object;
        using editor_fixtures::Point;
        const std::string polygon =
            Object(YMBRA_TYPE_POLYGON, "<visible>yes</visible><polygon_points><item><x>20</x><y>20</y></item>"
                                       "<item><x>40</x><y>20</y></item></polygon_points>");
        const std::string path = Object(YMBRA_TYPE_PATH, "<visible>yes</visible><path></path>");
        const std::string layer = Object(YMBRA_TYPE_LAYER,
                                         "<visible>yes</visible><offset_x>10</offset_x><offset_y>5</offset_y>"
                                         "<scale_x>1</scale_x><scale_y>1</scale_y>" +
                                             Point("rotation_point", 50, 50),
                                         polygon + path);
        const std::string xml = editor_fixtures::Document(layer);
        ASSERT_EQ(m_file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), PFILE_OK);
        uint32_t written = 0;
        ASSERT_EQ(m_file.Write(xml.data(), uint32_t(xml.size()), &written), PFILE_OK);
        editor->EditDashboard(&m_file, &m_saved, PString(u"Main Screen"));
    }

    // Selects the object of the type in the tree; its entries fill the property window's grid.
    YmbraObject* SelectObject(DashEditFrame* editor, int32_t type) {
        DashObjectView* tree = editor->GetObjectView();
        for (const wxTreeItemId& item : editor_test::PreOrder(tree->GetTree())) {
            YmbraObject* object = tree->GetItemObject(item);
            if (object && object->GetType() == type) {
                editor_test::Select(tree, item);
                return tree->GetSelectedObject() == object ? object : nullptr;
            }
        }
        return nullptr;
    }

    // Presses the grid entry's button; the script runs in the dialog's own modal loop once it is on
    // screen. True when the entry took a new value.
    bool OpenDialog(DashEditFrame* editor, const char* entry, const std::function<void(ListEditorDialog*)>& script) {
        wxPropertyGrid* grid = editor->GetObjectProperties()->GetGrid();
        wxPGProperty* property = grid->GetPropertyByName(wxString::FromUTF8(entry));
        EXPECT_TRUE(property) << entry;
        if (!property || !grid->SelectProperty(property)) return false;
        wxWindow* button = grid->GetEditorControlSecondary();
        EXPECT_TRUE(button);
        if (!button) return false;
        bool ran = false;
        wxTheApp->CallAfter([&]() {
            ran = true;
            ListEditorDialog* dialog = ListEditorDialog::FindShown();
            EXPECT_TRUE(dialog);
            if (!dialog) return;
            WaitFor([&] { return dialog->IsShownOnScreen(); });
            SyncInput();
            script(dialog);
            if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        });
        const wxVariant before = property->GetValue();
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        EXPECT_TRUE(ran);
        return !(property->GetValue() == before);
    }

    // Presses a Pick button and clicks the canvas at the client position, for real.
    void PickWithClick(DashEditFrame* editor, ListEditorDialog* dialog, int pickId, wxPoint at) {
        FloatingStatusFrame* status = editor->GetFloatingStatusFrame();
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            WaitFor([&] { return status->IsShownOnScreen() && status->HasCapture(); }, 3000);
            ClickCanvas(editor->GetView(), at)();
        });
        timer.StartOnce(300);
        Watchdog watchdog(status);
        wxCommandEvent pick(wxEVT_BUTTON, pickId);
        dialog->FindWindow(pickId)->ProcessWindowEvent(pick);
    }

    static double FieldNumber(wxWindow* dialog, int id) {
        double value = -1e9;
        EXPECT_TRUE(dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id))->GetValue().ToCDouble(&value)) << id;
        return value;
    }

    PFileMemoryBuffer m_file;
    bool m_saved = false;
};

TEST_F(DialogPick, VertexLandsUnderThePointer) {
    DashEditFrame* editor = Editor();
    ASSERT_TRUE(editor);
    InstallPropertyEditors();
    ASSERT_NO_FATAL_FAILURE(HandDocument(editor));
    editor = Placed(editor);
    YmbraboardView* view = editor->GetView();
    const wxPoint at(view->GetClientSize().x * 2 / 3, view->GetClientSize().y / 3);
    const PGPoint clicked = Expected(editor, at);
    // The dialogs run their real modal loops.
    delete m_guard;
    m_guard = nullptr;

    // The point dialog: Pick, Add, OK.
    auto* polygon = dynamic_cast<YmbraPolygon*>(SelectObject(editor, YMBRA_TYPE_POLYGON));
    ASSERT_TRUE(polygon);
    double x = 0, y = 0;
    EXPECT_TRUE(OpenDialog(editor, "Polygon_Points", [&](ListEditorDialog* dialog) {
        PickWithClick(editor, dialog, ID_POINTS_PICK, at);
        x = FieldNumber(dialog, ID_POINTS_X);
        y = FieldNumber(dialog, ID_POINTS_Y);
        wxCommandEvent add(wxEVT_BUTTON, ID_POINTS_ADD);
        dialog->FindWindow(ID_POINTS_ADD)->ProcessWindowEvent(add);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    }));
    EXPECT_NEAR(x, clicked.x - 10, 1e-9);
    EXPECT_NEAR(y, clicked.y - 5, 1e-9);
    // The object took the point; drawn through its layer it is where the click was.
    ASSERT_EQ(polygon->GetPoints().GetCount(), 3u);
    const PGPoint vertex = *polygon->GetPoints().Item(2);
    EXPECT_NEAR(vertex.x, clicked.x - 10, 1e-9);
    cairo_matrix_t layer;
    polygon->GetParent()->GetTransform(&layer, true);
    double px = vertex.x, py = vertex.y;
    cairo_matrix_transform_point(&layer, &px, &py);
    EXPECT_NEAR(px, clicked.x, 1e-9);
    EXPECT_NEAR(py, clicked.y, 1e-9);

    // The path dialog: Pick on the second row fills X2 and Y2 only.
    ASSERT_TRUE(SelectObject(editor, YMBRA_TYPE_PATH));
    std::string x1;
    OpenDialog(editor, "Path_Path", [&](ListEditorDialog* dialog) {
        PickWithClick(editor, dialog, ID_PATH_PICK2, at);
        x = FieldNumber(dialog, ID_PATH_X2);
        y = FieldNumber(dialog, ID_PATH_Y2);
        x1 = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(ID_PATH_X1))->GetValue().utf8_string();
    });
    EXPECT_NEAR(x, clicked.x - 10, 1e-9);
    EXPECT_NEAR(y, clicked.y - 5, 1e-9);
    EXPECT_EQ(x1, "");
}
