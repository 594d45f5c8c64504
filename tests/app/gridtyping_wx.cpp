// Values typed with real keys: into the cells of the layout editor's property grid (a path keeps its
// items of unknown types, a whole-number entry refuses what is not a whole number, the grid shows what
// the object kept) and into the colour stop editor (an offset beyond the range of numbers is refused).
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fstream>

#include "colorstopeditordialog.h"
#include "editor_fixtures.h"
#include "editor_test_util.h"
#include "listtextforms.h"
#include "propertyeditors.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/ypath.h"
#include "quorvi/ypen.h"

using namespace editor_test;
using editor_fixtures::Object;

namespace {

std::string Str(const wxString& s) { return s.utf8_string(); }

// A message box: its caption and text noted, answered with OK.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    ExpectBox(std::string* caption, std::string* text) : m_caption(caption), m_text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        *m_caption = Str(dialog->GetCaption());
        *m_text = Str(dialog->GetMessage());
        return wxID_OK;
    }

private:
    std::string* m_caption;
    std::string* m_text;
};

// Every event the X server sent so far handled (the input the simulator gave included).
void DrainX(int milliseconds = 5000) {
    gdk_display_sync(gdk_display_get_default());
    RunUntil([] { return !gtk_events_pending() && !wxTheApp->HasPendingEvents(); }, milliseconds);
}

// Moves the pointer and waits until it is there.
void MoveTo(wxUIActionSimulator& sim, const wxPoint& screen) {
    sim.MouseMove(screen);
    RunUntil([&] { return wxGetMousePosition() == screen; }, 10000);
}

// Without a window manager nothing activates a window when it is clicked: raise it until the toolkit
// says it has the focus.
bool Activate(wxTopLevelWindow* window) {
    return RunUntil(
        [&] {
            if (window->IsActive()) return true;
            window->Raise();
            return false;
        },
        10000);
}

// A path whose items include two of types the program has no word for (a file of another version):
// move to (10, 20), type 9 with two points, line to (30, 40), type 0 without points, close.
std::string PathDocument() {
    auto item = [](int type, const std::string& points) {
        return "<path_item><path_type>" + std::to_string(type) + "</path_type><path_points>" + points +
               "</path_points></path_item>";
    };
    auto point = [](int x, int y) {
        return "<item><x>" + std::to_string(x) + "</x><y>" + std::to_string(y) + "</y></item>";
    };
    const std::string path = Object(YMBRA_TYPE_PATH, "<visible>yes</visible><object_id>p1</object_id><path>" +
                                                         item(1, point(10, 20)) + item(9, point(1, 2) + point(3, 4)) +
                                                         item(2, point(30, 40)) + item(0, "") + item(4, "") +
                                                         "</path>");
    return editor_fixtures::Document(editor_fixtures::Layer("Background", path));
}

class GridTyping : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        frame = OpenEditor();
        ASSERT_NE(frame, nullptr);
        const std::string file = Path("path.qvx");
        std::ofstream(file) << PathDocument();
        bool opened = false;
        wxTEST_DIALOG(opened = frame->DoOpen(), ExpectFile(file));
        ASSERT_TRUE(opened);
        DashObjectView* view = frame->GetObjectView();
        path = dynamic_cast<YmbraPath*>(frame->GetDashboard()->GetFirstChild()->GetFirstChild());
        ASSERT_NE(path, nullptr);
        for (const wxTreeItemId& item : PreOrder(view->GetTree()))
            if (view->GetItemObject(item) == path) Select(view, item);
        ASSERT_EQ(view->GetSelectedObject(), path);
        properties = frame->GetObjectProperties();
        grid = properties->GetGrid();
        properties->Show();
        properties->SetSize(420, 700);
        ASSERT_TRUE(RunUntil([&] { return grid->IsShownOnScreen(); }, 10000));
        ASSERT_TRUE(Activate(properties));
        DrainX();
    }

    // Clicks into the value cell of the entry and waits until its text editor has the focus.
    wxTextCtrl* OpenCell(const char* name) {
        wxPGProperty* property = grid->GetPropertyByName(wxString::FromUTF8(name));
        EXPECT_NE(property, nullptr) << name;
        if (!property) return nullptr;
        grid->EnsureVisible(property);
        DrainX();
        const wxRect row = grid->GetPropertyRect(property, property);
        const wxPoint inCell =
            grid->CalcScrolledPosition(wxPoint(grid->GetSplitterPosition() + 12, row.y + row.height / 2));
        MoveTo(sim, grid->ClientToScreen(inCell));
        sim.MouseClick();
        wxTextCtrl* editor = nullptr;
        RunUntil(
            [&] {
                editor = grid->GetSelection() == property ? wxDynamicCast(grid->GetEditorControl(), wxTextCtrl)
                                                          : nullptr;
                return editor && wxWindow::FindFocus() == editor;
            },
            10000);
        EXPECT_TRUE(editor && wxWindow::FindFocus() == editor) << name;
        return editor;
    }

    // Replaces the cell's whole text by typing.
    void TypeOver(const char* text) {
        sim.Char(WXK_HOME);
        sim.Char(WXK_END, wxMOD_SHIFT);
        sim.Text(text);
        DrainX();
    }

    DashEditFrame* frame = nullptr;
    YmbraPath* path = nullptr;
    DashObjectProperties* properties = nullptr;
    wxPropertyGrid* grid = nullptr;
    wxUIActionSimulator sim;
};

// One number of a path changed in the grid's cell: the items of unknown types stay, with their points.
TEST_F(GridTyping, PathCellKeepsItemsOfUnknownTypes) {
    wxTextCtrl* cell = OpenCell("Path_Path");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(Str(cell->GetValue()),
              "move_to(10, 20);  unknown_9(1, 2, 3, 4);  line_to(30, 40);  unknown_0();  close_path();");
    // "move_to(1" then a 5: the first x becomes 150.
    sim.Char(WXK_HOME);
    for (int i = 0; i < 9; ++i) sim.Char(WXK_RIGHT);
    sim.Char('5');
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(RunUntil([&] { return PathItemPoint(*path->GetItems().Item(0), 0).x == 150; }, 10000))
        << Str(cell->GetValue());
    const YmbraPathStructArray& items = path->GetItems();
    ASSERT_EQ(items.GetCount(), 5u);
    const int32_t types[] = {1, 9, 2, 0, 4};
    const uint32_t counts[] = {1, 2, 1, 0, 0};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(items.Item(i)->type, types[i]) << i;
        EXPECT_EQ(items.Item(i)->points.GetCount(), counts[i]) << i;
    }
    EXPECT_EQ(PathItemPoint(*items.Item(1), 1).x, 3);
    EXPECT_EQ(PathItemPoint(*items.Item(1), 1).y, 4);
    EXPECT_EQ(Str(grid->GetPropertyByName(wxS("Path_Path"))->GetValueAsString()),
              "move_to(150, 20);  unknown_9(1, 2, 3, 4);  line_to(30, 40);  unknown_0();  close_path();");
}

// A whole-number entry refuses a text that is not a whole number with the grid's own message box and
// changes nothing; a whole number is taken, and the grid then shows what the object kept of it.
TEST_F(GridTyping, WholeNumbersAreRefusedOrShownAsKept) {
    wxPGProperty* opacity = grid->GetPropertyByName(wxS("Pen_Opacity"));
    ASSERT_NE(opacity, nullptr);
    const uint8_t alpha = path->GetPen().GetColor().alpha;
    const std::string shown = Str(opacity->GetValueAsString());
    ASSERT_EQ(shown, std::to_string(alpha));
    for (const char* typed : {"12.7", "1e400", "abc", "99999999999999999999"}) {
        ASSERT_NE(OpenCell("Pen_Opacity"), nullptr);
        TypeOver(typed);
        std::string caption, text;
        wxTEST_DIALOG(
            {
                sim.Char(WXK_RETURN);
                EXPECT_TRUE(RunUntil([&] { return !caption.empty(); }, 10000)) << typed;
            },
            ExpectBox(&caption, &text));
        EXPECT_EQ(caption, "Property Error") << typed;
        EXPECT_NE(text.find(typed), std::string::npos) << text;
        EXPECT_EQ(path->GetPen().GetColor().alpha, alpha) << typed;
        EXPECT_EQ(Str(opacity->GetValueAsString()), shown) << typed;
    }

    // What the object keeps of an opacity is its low eight bits.
    const struct {
        const char* typed;
        int kept;
    } cases[] = {{"300", 44}, {"-1", 255}, {"128", 128}};
    for (const auto& c : cases) {
        wxTextCtrl* cell = OpenCell("Pen_Opacity");
        ASSERT_NE(cell, nullptr);
        TypeOver(c.typed);
        sim.Char(WXK_RETURN);
        EXPECT_TRUE(RunUntil([&] { return path->GetPen().GetColor().alpha == c.kept; }, 10000)) << c.typed;
        EXPECT_EQ(Str(opacity->GetValueAsString()), std::to_string(c.kept)) << c.typed;
        if (grid->GetEditorControl() == cell) {
            EXPECT_EQ(Str(cell->GetValue()), std::to_string(c.kept)) << c.typed;
        }
    }
}

// The colour stop editor refuses an offset beyond the range of numbers with a message, on Add Color
// Stop, instead of adding the stop at 0.
TEST(ColorStopTyping, OffsetBeyondTheRangeIsRefused) {
    InstallPropertyEditors();
    grid_test::Grid grid;
    wxPGProperty* property =
        grid->Append(new YmbraColorStopArrayProperty(wxS("Stops"), wxS("S"), YmbraColorStopArray()));
    ASSERT_TRUE(grid->SelectProperty(property));
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr);
    bool ran = false;
    wxTheApp->CallAfter([&] {
        ran = true;
        auto* d = dynamic_cast<ColorStopEditorDialog*>(wxWindow::FindWindowById(10013));
        ASSERT_NE(d, nullptr);
        struct Close {
            ColorStopEditorDialog* d;
            ~Close() {
                if (d->IsModal()) d->EndModal(wxID_CANCEL);
            }
        } close{d};
        ASSERT_TRUE(RunUntil([&] { return d->IsShownOnScreen(); }, 10000));
        ASSERT_TRUE(Activate(d));
        DrainX();
        wxUIActionSimulator sim;
        auto clickOn = [&](int id) {
            const wxRect r = d->FindWindow(id)->GetScreenRect();
            MoveTo(sim, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
            sim.MouseClick();
            DrainX();
        };
        wxTextCtrl* offset = dynamic_cast<wxTextCtrl*>(d->FindWindow(ID_COLORSTOP_OFFSET));
        ASSERT_NE(offset, nullptr);
        clickOn(ID_COLORSTOP_OFFSET);
        ASSERT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == offset; }, 10000));
        sim.Text("1e400");
        ASSERT_TRUE(RunUntil([&] { return offset->GetValue() == wxS("1e400"); }, 10000));
        std::string caption, text;
        wxTEST_DIALOG(
            {
                clickOn(ID_COLORSTOP_ADD);
                EXPECT_TRUE(RunUntil([&] { return !caption.empty(); }, 10000));
            },
            ExpectBox(&caption, &text));
        EXPECT_EQ(caption, "Property Error");
        EXPECT_NE(text.find("1e400"), std::string::npos) << text;
        EXPECT_EQ(d->GetListBox()->GetCount(), 0u);
        EXPECT_EQ(Str(offset->GetValue()), "1e400");

        // A number that fits is added.
        clickOn(ID_COLORSTOP_OFFSET);
        sim.Char(WXK_HOME);
        sim.Char(WXK_END, wxMOD_SHIFT);
        sim.Text("12.5");
        ASSERT_TRUE(RunUntil([&] { return offset->GetValue() == wxS("12.5"); }, 10000));
        clickOn(ID_COLORSTOP_ADD);
        ASSERT_TRUE(RunUntil([&] { return d->GetListBox()->GetCount() == 1; }, 10000));
        EXPECT_EQ(Str(d->GetListBox()->GetString(0)), "[12.5, (0, 0, 0), 0]");
        clickOn(wxID_OK);
        RunUntil([&] { return !d->IsModal(); }, 10000);
    });
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    EXPECT_TRUE(ran);
    const YmbraColorStopArray& stops = YmbraColorStopArrayRefFromVariant(property->GetValue());
    ASSERT_EQ(stops.GetCount(), 1u);
    EXPECT_EQ(stops.Item(0)->offset, 12.5);
}

}  // namespace
