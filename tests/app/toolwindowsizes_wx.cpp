// The layout editor's small tool windows show what they hold in full, measured with the toolkit's own
// size queries: the position window's number fields fit their widest number as the text field draws
// it, and the object tree window starts wide enough for a typical label deep in a dashboard and for
// its title.
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include "editor_test_util.h"
#include "xyposframe.h"

using namespace editor_test;

namespace {

using ToolWindowSizeTest = EditorTest;

// How a GTK text field lays its text out: the width of the text as drawn and the width of the area
// it is drawn in (the field without its padding and border). Zero widths until the field has been
// given its place.
struct EntryFit {
    int text = 0;
    int area = 0;
    int textHeight = 0;
    int areaHeight = 0;
};

EntryFit MeasureEntry(wxTextCtrl* field) {
    EntryFit fit;
    GtkWidget* widget = field->GetHandle();
    if (!widget || !GTK_IS_ENTRY(widget) || !gtk_widget_get_mapped(widget)) return fit;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(widget)), nullptr, &logical);
    GdkRectangle area;
    gtk_entry_get_text_area(GTK_ENTRY(widget), &area);
    fit.text = logical.width;
    fit.area = area.width;
    fit.textHeight = logical.height;
    fit.areaHeight = area.height;
    return fit;
}

TEST_F(ToolWindowSizeTest, PositionFieldsShowTheirNumbersInFull) {
    DashEditFrame* frame = OpenEditor();
    ASSERT_NE(frame, nullptr);
    XYPosFrame* xy = frame->GetXYPosFrame();
    ASSERT_NE(xy, nullptr);
    ASSERT_TRUE(RunUntil([&] { return xy->IsShown() && gtk_widget_get_mapped(xy->GetHandle()); }));
    struct Field {
        int id;
        bool number;
    };
    const Field fields[] = {{XYPOS_ID_X_LABEL, false}, {XYPOS_ID_X_VALUE, true},
                            {XYPOS_ID_Y_LABEL, false}, {XYPOS_ID_Y_VALUE, true}};
    // The crosshair's texts: at start, while moving, at the ends of the dashboard and a little beyond.
    for (const wxString text : {wxS("0.000"), wxS("29.800"), wxS("100.000"), wxS("-100.000"), wxS("-12.345")}) {
        xy->SetPosition(text, text);
        for (const Field& f : fields) {
            wxTextCtrl* field = wxDynamicCast(xy->FindWindow(f.id), wxTextCtrl);
            ASSERT_NE(field, nullptr) << f.id;
            if (f.number) {
                EXPECT_EQ(field->GetValue(), text);
            }
            EntryFit fit;
            ASSERT_TRUE(RunUntil([&] {
                fit = MeasureEntry(field);
                return fit.text > 0 && fit.area > 0;
            })) << f.id;
            EXPECT_LE(fit.text, fit.area) << "field " << f.id << " cuts " << field->GetValue().utf8_string()
                                          << ": text " << fit.text << " px in " << fit.area << " px";
            EXPECT_LE(fit.textHeight, fit.areaHeight) << "field " << f.id << " cuts its text's height";
            // The field's inside holds the text as the window's font measures it.
            EXPECT_GE(field->GetClientSize().x, field->GetTextExtent(field->GetValue()).x) << f.id;
        }
    }
    // The window holds its fields whole.
    const wxSize client = xy->GetClientSize();
    for (const Field& f : fields) {
        const wxRect r = xy->FindWindow(f.id)->GetRect();
        EXPECT_LE(r.GetRight(), client.x - 1) << f.id;
        EXPECT_LE(r.GetBottom(), client.y - 1) << f.id;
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
