// The layout editor's small tool windows show what they hold in full, measured with the toolkit's own
// size queries: the position window's number fields fit their widest number as the text field draws
// it (and grow for a wider one), both tool windows are wide enough for their titles, and the object
// tree window starts wide enough for a typical label deep in a dashboard.
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "editor_test_util.h"
#include "entry_fit.h"
#include "xyposframe.h"

using namespace editor_test;
using entry_fit::EntryFit;
using entry_fit::MeasureEntry;

namespace {

using ToolWindowSizeTest = EditorTest;

TEST_F(ToolWindowSizeTest, PositionFieldsShowTheirNumbersInFull) {
    DashEditFrame* frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    XYPosFrame* xy = frame->GetXYPosFrame();
    ASSERT_NE(xy, nullptr);
    ASSERT_TRUE(RunUntil([&] { return xy->IsShown() && gtk_widget_get_mapped(xy->GetHandle()); }));
    // Wide enough for the title in the bold face title bars use, beside the window manager's icon and
    // three buttons, each at least as wide as the title's text is high: not cut to "...".
    const wxFont bold = xy->GetFont().Bold();
    int titleWidth = 0, titleHeight = 0;
    xy->GetTextExtent(xy->GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr, &bold);
    EXPECT_GE(xy->GetSize().x, titleWidth + 4 * titleHeight) << "title " << titleWidth << " px";

    struct Field {
        int id;
        bool number;
    };
    const Field fields[] = {{XYPOS_ID_X_LABEL, false}, {XYPOS_ID_X_VALUE, true},
                            {XYPOS_ID_Y_LABEL, false}, {XYPOS_ID_Y_VALUE, true}};
    // The crosshair's texts: at start, while moving, at the ends of the dashboard and a little beyond,
    // far beyond over a dashboard letterboxed at 1:20, a sign and four digits with each digit in turn, and
    // longer ones (an aspect ratio beyond 1:100, a drag far off the canvas), for which the fields grow.
    std::vector<std::string> texts = {"0.000", "29.800", "100.000", "-100.000", "-12.345", "-1642.553"};
    for (const std::string& text : entry_fit::EveryDigit("-0000.000")) texts.push_back(text);
    for (const char* text : {"12345.678", "-123456.789"}) texts.emplace_back(text);
    auto fieldAt = [xy](int id) { return wxDynamicCast(xy->FindWindow(id), wxTextCtrl); };
    // Whole in the window and its text whole in the field, as the toolkit lays it out.
    auto fits = [xy](wxTextCtrl* field, const EntryFit& fit) {
        const wxRect r = field->GetRect();
        const wxSize client = xy->GetClientSize();
        return fit.text > 0 && fit.text <= fit.area && fit.textHeight <= fit.areaHeight && r.GetRight() < client.x &&
               r.GetBottom() < client.y;
    };
    for (const std::string& narrow : texts) {
        const wxString text = wxString::FromUTF8(narrow);
        xy->SetPosition(text, text);
        // A grown field is laid out after the change: wait until all fit (to a deadline).
        RunUntil(
            [&] {
                for (const Field& f : fields)
                    if (!fieldAt(f.id) || !fits(fieldAt(f.id), MeasureEntry(fieldAt(f.id)))) return false;
                return true;
            },
            5000);
        for (const Field& f : fields) {
            wxTextCtrl* field = fieldAt(f.id);
            ASSERT_NE(field, nullptr) << f.id;
            if (f.number) {
                EXPECT_EQ(field->GetValue(), text);
            }
            const EntryFit fit = MeasureEntry(field);
            EXPECT_GT(fit.text, 0) << f.id;
            EXPECT_LE(fit.text, fit.area) << "field " << f.id << " cuts " << narrow << ": text " << fit.text
                                          << " px in " << fit.area << " px";
            EXPECT_LE(fit.textHeight, fit.areaHeight) << "field " << f.id << " cuts its text's height";
            // The field's inside holds the text as the window's font measures it.
            EXPECT_GE(field->GetClientSize().x, field->GetTextExtent(field->GetValue()).x) << f.id;
            // The window holds its fields whole.
            EXPECT_TRUE(fits(field, fit)) << "field " << f.id << " at " << field->GetRect().GetRight()
                                          << " in a window " << xy->GetClientSize().x << " px wide";
        }
    }
}

TEST_F(ToolWindowSizeTest, ObjectTreeStartsWideEnoughForTypicalLabelsAndItsTitle) {
    DashEditFrame* frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    DashObjectView* view = frame->GetObjectView();
    ASSERT_NE(view, nullptr);
    wxTreeCtrl* tree = view->GetTree();
    // A shape of a needle in a container of the first layer, as a gauge's slider is built.
    Select(view, Nth(view, 1));
    Command(view, ID_ADD_CONTAINER);
    Command(view, ID_ADD_NEEDLE);
    Command(view, ID_ADD_RECTANGLE);
    const wxTreeItemId shape = tree->GetSelection();
    ASSERT_TRUE(shape.IsOk());
    int depth = 0;
    for (wxTreeItemId p = tree->GetItemParent(shape); p.IsOk(); p = tree->GetItemParent(p)) ++depth;
    EXPECT_EQ(depth, 4);
    // The label a rectangle with the id "sliderTrack" has.
    tree->SetItemText(shape, wxS("Rectangle [sliderTrack]"));
    tree->EnsureVisible(shape);

    wxRect text;
    ASSERT_TRUE(RunUntil([&] { return tree->GetBoundingRect(shape, text, true) && text.width > 0; }));
    // Scrolled fully to the left, the label ends inside the tree's visible area.
    int scrolledX = 0;
    tree->CalcUnscrolledPosition(0, 0, &scrolledX, nullptr);
    EXPECT_EQ(scrolledX, 0);
    EXPECT_LE(text.GetRight(), tree->GetClientSize().x - 1)
        << "label ends at " << text.GetRight() << " in a tree " << tree->GetClientSize().x << " px wide";

    // The title, in the bold face title bars use, beside room for the title bar's icon and buttons.
    const wxFont bold = view->GetFont().Bold();
    int titleWidth = 0, titleHeight = 0;
    view->GetTextExtent(view->GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr, &bold);
    EXPECT_GE(view->GetSize().x, titleWidth + 3 * titleHeight) << "title " << titleWidth << " px";

    // The user may still make the window narrower, down to the tree's 200 pixels.
    EXPECT_EQ(view->GetMinClientSize().x, 200);
}

}  // namespace
