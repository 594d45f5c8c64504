// Values typed with real keys: into the cells of the layout editor's property grid (a path keeps its
// items of unknown types, a whole-number entry refuses what is not a whole number, the grid shows what
// the object kept) and into the colour stop editor (an offset beyond the range of numbers is refused).
// Lists of 10,000 entries clicked in the grid: their cells open and close without a text field, and
// their button takes a click made right after the click that opened the cell.
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fstream>
#include <functional>

#include "arraypointdoubleeditordialog.h"
#include "colorstopeditordialog.h"
#include "editor_fixtures.h"
#include "editor_test_util.h"
#include "listtextforms.h"
#include "patheditordialog.h"
#include "propertyeditors.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/yboard.h"
#include "quorvi/ypath.h"
#include "quorvi/ypen.h"
#include "quorvi/ypolygon.h"
#include "quorvi/yxmlfile.h"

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

// A list editor dialog of type D opened modally: notes how many lines it shows and cancels.
template <class D>
class ExpectListEditor : public wxExpectModalBase<D, ExpectListEditor<D>> {
public:
    explicit ExpectListEditor(unsigned* lines) : m_lines(lines) {}

protected:
    int OnInvoked(D* dialog) const override {
        *m_lines = dialog->GetListBox()->GetCount();
        return wxID_CANCEL;
    }

private:
    unsigned* m_lines;
};

// Runs the clicks and waits until they opened a list editor dialog of type D (noting its lines).
template <class D>
bool ClickExpecting(const std::function<void()>& clicks, unsigned* lines) {
    bool shown = false;
    wxTEST_DIALOG(
        {
            clicks();
            shown = RunUntil([&] { return *lines != 0; }, 20000);
        },
        ExpectListEditor<D>(lines));
    return shown;
}

// An editor with a document opened through its Open command, and its property window.
class OpenedDocumentTest : public EditorTest {
protected:
    void OpenDocument(const std::string& file) {
        InstallPropertyEditors();
        frame = OpenEditor();
        ASSERT_NE(frame, nullptr);
        bool opened = false;
        wxTEST_DIALOG(opened = frame->DoOpen(), ExpectFile(file));
        ASSERT_TRUE(opened);
        properties = frame->GetObjectProperties();
        grid = properties->GetGrid();
        properties->Show();
    }

    // Where a click into the entry's value cell goes, on the screen.
    wxPoint CellPoint(wxPGProperty* property) {
        grid->EnsureVisible(property);
        DrainX();
        const wxRect row = grid->GetPropertyRect(property, property);
        return grid->ClientToScreen(
            grid->CalcScrolledPosition(wxPoint(grid->GetSplitterPosition() + 12, row.y + row.height / 2)));
    }

    // Selects the object in the object tree, as a click there does.
    void SelectInTree(YmbraObject* object) {
        DashObjectView* view = frame->GetObjectView();
        for (const wxTreeItemId& item : PreOrder(view->GetTree()))
            if (view->GetItemObject(item) == object) Select(view, item);
        ASSERT_EQ(view->GetSelectedObject(), object);
    }

    DashEditFrame* frame = nullptr;
    DashObjectProperties* properties = nullptr;
    wxPropertyGrid* grid = nullptr;
    wxUIActionSimulator sim;
};

class GridTyping : public OpenedDocumentTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        const std::string file = Path("path.qvx");
        std::ofstream(file) << PathDocument();
        OpenDocument(file);
        if (HasFatalFailure()) return;
        path = dynamic_cast<YmbraPath*>(frame->GetDashboard()->GetFirstChild()->GetFirstChild());
        ASSERT_NE(path, nullptr);
        SelectInTree(path);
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
        MoveTo(sim, CellPoint(property));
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

    YmbraPath* path = nullptr;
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

// In a window shorter than the grid, the "..." button of a list or point cell lies clear of the grid's
// vertical scroll bar (measured with the pointer on the button, where an overlay bar widens), and a
// click on its centre opens the list editor, also in a row that the scrolled grid shows cut.
TEST_F(GridTyping, CellButtonsClearOfTheScrollBar) {
    properties->SetSize(100, 20, 420, 300);
    ASSERT_TRUE(RunUntil([&] { return grid->GetClientSize().y <= 300; }, 10000));
    ASSERT_GT(grid->GetVirtualSize().y, 300);
    GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(grid->m_widget));
    ASSERT_NE(bar, nullptr);
    for (const char* name : {"Brush_GradientPoint1", "Path_Path"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(OpenCell(name), nullptr);
        EXPECT_GT(grid->GetViewStart().y, 0);
        wxWindow* button = grid->GetEditorControlSecondary();
        ASSERT_NE(button, nullptr);
        const wxRect r = button->GetRect();
        const wxPoint centre = grid->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        MoveTo(sim, centre);
        DrainX();
        ASSERT_TRUE(gtk_widget_get_mapped(bar));
        GtkAllocation area;
        gtk_widget_get_allocation(bar, &area);
        int x = 0, y = 0;
        ASSERT_TRUE(gtk_widget_translate_coordinates(bar, grid->m_wxwindow, 0, 0, &x, &y));
        const wxRect barRect(x, y, area.width, area.height);
        EXPECT_FALSE(barRect.Intersects(r)) << "bar " << barRect.x << "+" << barRect.width << ", button " << r.x
                                            << "+" << r.width;
        if (std::string(name) != "Path_Path") continue;
        // The row is cut at the top of the grid: the press that focuses the button must not scroll it
        // away from under the pointer before the release.
        EXPECT_LT(r.y, 0);
        unsigned lines = 0;
        EXPECT_TRUE(ClickExpecting<PathEditorDialog>([&] { sim.MouseClick(); }, &lines));
        EXPECT_EQ(lines, 5u);
    }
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

const uint32_t kLongList = 10000;

// A polygon of 10,000 points whose brush has 10,000 colour stops, and a path of 10,000 items.
void WriteLongLists(const std::string& file) {
    Ymbraboard board;
    auto* polygon = new YmbraPolygon;
    wxArrayPGPoint points;
    YmbraColorStopArray stops;
    for (uint32_t i = 0; i < kLongList; ++i) {
        points.Add(PGPoint(i % 100 + 0.125, i * 0.01));
        stops.Add(i * 100.0 / kLongList, PGColor(uint8_t(i), uint8_t(i * 7), uint8_t(i * 13), 255));
    }
    polygon->SetPoints(points);
    polygon->GetBrush().SetStyle(YMBRA_BRUSH_GRADIENT);
    polygon->GetBrush().SetColorStops(stops);
    board.GetFirstChild()->AppendChild(polygon);
    auto* path = new YmbraPath;
    YmbraPathStructArray items;
    wxArrayPGPoint one;
    one.Add(PGPoint(1.5, 2.25));
    for (uint32_t i = 0; i < kLongList; ++i) items.Add(YmbraPathStruct(i % 2 ? YMBRA_PATH_LINE : YMBRA_PATH_MOVE, one));
    path->SetItems(items);
    board.GetFirstChild()->AppendChild(path);
    ASSERT_EQ(YmbraXmlFile().Save(Utf8ToWide(file.c_str()), &board), 0);
}

class LongLists : public OpenedDocumentTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        const std::string file = Path("long.qvx");
        WriteLongLists(file);
        if (HasFatalFailure()) return;
        OpenDocument(file);
        if (HasFatalFailure()) return;
        // On the screen and tall enough for every entry of the polygon: nothing scrolls.
        properties->SetSize(100, 20, 420, 1000);
        ASSERT_TRUE(RunUntil([&] { return grid->IsShownOnScreen(); }, 10000));
    }

    void SelectObject(YmbraObject* object) {
        SelectInTree(object);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Activate(properties));
        DrainX();
    }

    // Clicks into the entry's value cell and waits until the entry is selected.
    bool ClickCell(wxPGProperty* property) {
        MoveTo(sim, CellPoint(property));
        sim.MouseClick();
        return RunUntil([&] { return grid->GetSelection() == property; }, 10000);
    }
};

// Each long list: its cell opens with the button and without a text field, shows the list's first
// items, closes when another entry is clicked and leaves the list whole; the button, clicked right
// after the click into the cell (before that click was handled), opens the list editor on every entry.
TEST_F(LongLists, CellsOpenWithTheButtonAndTakeTheClick) {
    YmbraObject* layer = frame->GetDashboard()->GetFirstChild();
    auto* polygon = dynamic_cast<YmbraPolygon*>(layer->GetFirstChild());
    auto* path = polygon ? dynamic_cast<YmbraPath*>(polygon->GetNextSibling()) : nullptr;
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(polygon->GetPoints().GetCount(), kLongList);
    const struct {
        YmbraObject* object;
        const char* entry;
        const char* shownStart;
        std::function<uint32_t()> count;
        bool (*clickExpecting)(const std::function<void()>& clicks, unsigned* lines);
    } cases[] = {
        {polygon, "Polygon_Points", "[0.125, 0]  [1.125, 0.01]  [2.125, 0.02]",
         [&] { return polygon->GetPoints().GetCount(); }, &ClickExpecting<wxArrayPointDoubleEditorDialog>},
        {path, "Path_Path", "move_to(1.5, 2.25);  line_to(1.5, 2.25);", [&] { return path->GetItems().GetCount(); },
         &ClickExpecting<PathEditorDialog>},
        {polygon, "Brush_GradientColorStops", "[0, (0, 0, 0), 255]  [0.01, (1, 7, 13), 255]",
         [&] { return polygon->GetBrush().GetColorStops().GetCount(); }, &ClickExpecting<ColorStopEditorDialog>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        SelectObject(c.object);
        wxPGProperty* list = grid->GetPropertyByName(wxString::FromUTF8(c.entry));
        wxPGProperty* other = grid->GetPropertyByName(wxS("Object_Id"));
        ASSERT_TRUE(list && other);
        EXPECT_EQ(Str(list->GetValueAsString()).rfind(c.shownStart, 0), 0u) << Str(list->GetValueAsString());
        EXPECT_LT(list->GetValueAsString().length(), 1000u);

        // Into the cell, then into another entry.
        ASSERT_TRUE(ClickCell(list));
        EXPECT_EQ(grid->GetEditorControl(), nullptr);
        wxWindow* button = grid->GetEditorControlSecondary();
        ASSERT_NE(button, nullptr);
        // From where the grid put the button (its screen rectangle may lag until it is laid out).
        const wxRect r = button->GetRect();
        const wxPoint buttonCentre = grid->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        ASSERT_TRUE(ClickCell(other));
        EXPECT_EQ(c.count(), kLongList);
        EXPECT_FALSE(frame->IsModified());

        // Into the cell and at once onto the button the cell is about to show: both clicks reach the
        // X server before the program handles the first.
        const wxPoint cell = CellPoint(list);
        MoveTo(sim, cell);
        unsigned lines = 0;
        EXPECT_TRUE(c.clickExpecting(
            [&] {
                sim.MouseClick();
                sim.MouseMove(buttonCentre);
                sim.MouseClick();
            },
            &lines));
        EXPECT_EQ(lines, kLongList);
        EXPECT_EQ(c.count(), kLongList);
        ASSERT_TRUE(ClickCell(other));
    }
}

// The list editors refuse a number beyond the range of numbers with a message, on Add, instead of
// adding the item at 0: an offset of a colour stop, a point's x, a path item's x.
TEST(ListEditorTyping, NumbersBeyondTheRangeAreRefused) {
    InstallPropertyEditors();
    const struct {
        const char* what;
        std::function<wxPGProperty*()> make;
        int field, add;
        // The first number of the one item the list holds after the dialog.
        std::function<double(const wxVariant&)> first;
    } cases[] = {
        {"colour stop offset", [] { return new YmbraColorStopArrayProperty(wxS("Stops"), wxS("S")); },
         ID_COLORSTOP_OFFSET, ID_COLORSTOP_ADD,
         [](const wxVariant& v) { return YmbraColorStopArrayRefFromVariant(v).Item(0)->offset; }},
        {"point x", [] { return new wxArrayPGPointProperty(wxS("Points"), wxS("S")); }, ID_POINTS_X, ID_POINTS_ADD,
         [](const wxVariant& v) { return wxArrayPGPointRefFromVariant(v).Item(0)->x; }},
        {"path line-to x", [] { return new YmbraPathStructArrayProperty(wxS("Path"), wxS("S")); }, ID_PATH_X1,
         ID_PATH_LINETO, [](const wxVariant& v) { return YmbraPathStructArrayRefFromVariant(v).Item(0)->points[0]->x; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid_test::Grid grid;
        wxPGProperty* property = grid->Append(c.make());
        ASSERT_TRUE(grid->SelectProperty(property));
        wxWindow* button = grid->GetEditorControlSecondary();
        ASSERT_NE(button, nullptr);
        bool ran = false, accepted = false;
        wxTheApp->CallAfter([&] {
            ran = true;
            ListEditorDialog* d = nullptr;
            ASSERT_TRUE(RunUntil([&] { return (d = ListEditorDialog::FindShown()) != nullptr; }, 10000));
            struct Close {
                ListEditorDialog* d;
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
            wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(d->FindWindow(c.field));
            ASSERT_NE(field, nullptr);
            auto typeInto = [&](const char* text) {
                clickOn(c.field);
                ASSERT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == field; }, 10000));
                sim.Char(WXK_HOME);
                sim.Char(WXK_END, wxMOD_SHIFT);
                sim.Text(text);
                ASSERT_TRUE(RunUntil([&] { return field->GetValue() == wxString(text); }, 10000));
            };
            typeInto("1e400");
            std::string caption, text;
            wxTEST_DIALOG(
                {
                    clickOn(c.add);
                    EXPECT_TRUE(RunUntil([&] { return !caption.empty(); }, 10000));
                },
                ExpectBox(&caption, &text));
            EXPECT_EQ(caption, "Property Error");
            EXPECT_NE(text.find("1e400"), std::string::npos) << text;
            EXPECT_EQ(d->GetListBox()->GetCount(), 0u);
            EXPECT_EQ(Str(field->GetValue()), "1e400");

            // A number that fits is added.
            typeInto("12.5");
            clickOn(c.add);
            ASSERT_TRUE(RunUntil([&] { return d->GetListBox()->GetCount() == 1; }, 10000));
            clickOn(wxID_OK);
            accepted = RunUntil([&] { return !d->IsModal(); }, 10000);
        });
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        EXPECT_TRUE(ran);
        if (accepted) {
            EXPECT_EQ(c.first(property->GetValue()), 12.5);
        }
    }
}

}  // namespace
