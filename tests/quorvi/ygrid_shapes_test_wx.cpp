// The property-grid entries of lines, arcs, wedges, polygons, curves, paths and pictures: the entries
// as the grid shows them for new objects, and typed changes read back into the fields.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "quorvi/grid_lines_test_util.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/yarc.h"
#include "quorvi/ycontainer.h"
#include "quorvi/ycurve.h"
#include "quorvi/yline.h"
#include "quorvi/ylists_test_util.h"
#include "quorvi/ymbraproperties.h"
#include "quorvi/ypaint_test_util.h"
#include "quorvi/ypath.h"
#include "quorvi/ypicture.h"
#include "quorvi/ypolygon.h"
#include "quorvi/yrender.h"
#include "quorvi/ywedge.h"

using grid_test::Join;
using grid_test::OwnLines;
using grid_test::PointLines;
using list_test::Values;

namespace {

using Lines = std::vector<std::string>;

// Draws root once on a 10x10 test canvas. TypedChangesReadBack calls it so the container is not
// dirty before any edit, which lets later dirtiness be traced to OnPropertiesChanged.
void RenderOnce(YmbraObject& root) {
    paint_test::Canvas canvas(10, 10);
    YmbraRenderInfo info(canvas.cr(), 10, 10);
    root.Render(&info);
}

}  // namespace

// OwnLines lists each new object's own entries; the pen and brush appear only as bare "[Pen]" and
// "[Brush]" category lines. Each point appears as its parent line plus X and Y children through
// PointLines.
TEST(GridShapes, EntriesOfNewShapes) {
    struct Case {
        std::unique_ptr<YmbraObject> object;
        Lines lines;
    };
    // The polygon's points show as bracketed pairs, and the path shows as commands, each ending in
    // ";" and separated by two spaces.
    Case cases[] = {
        {std::make_unique<YmbraLine>(), Join({{"[Line]"},
                                              PointLines("Line_StartPoint", "Start Point", "10", "10"),
                                              PointLines("Line_EndPoint", "End Point", "90", "90"),
                                              {"Line_Width|Width|0.5", "Line_DashList|Dash Sizes|",
                                               "Line_GapList|Gap Sizes|", "[Pen]", "[Brush]"}})},
        {std::make_unique<YmbraArc>(), Join({{"[Arc]"},
                                             PointLines("Arc_CenterPoint", "Center Point", "40", "40"),
                                             {"Arc_HorizontalRadius|Horizontal Radius|20",
                                              "Arc_VerticalRadius|Vertical Radius|20", "Arc_Angle|Arc Angle|180",
                                              "Arc_Sweep|Arc Sweep|90", "Arc_Width|Arc Width|2", "[Pen]", "[Brush]"}})},
        {std::make_unique<YmbraWedge>(),
         Join({{"[Wedge]"},
               PointLines("Wedge_CenterPoint", "Center Point", "40", "40"),
               {"Wedge_HorizontalRadius|Horizontal Radius|20", "Wedge_VerticalRadius|Vertical Radius|20",
                "Wedge_Angle|Wedge Angle|180", "Wedge_Sweep|Wedge Sweep|90", "[Pen]", "[Brush]"}})},
        {std::make_unique<YmbraPolygon>(),
         {"[Polygon]", "Polygon_Points|Points|[10, 10]  [15, 5]  [20, 10]  [18, 20]  [12, 20]", "[Pen]", "[Brush]"}},
        {std::make_unique<YmbraCurve>(),
         Join({{"[Curve]"},
               PointLines("Curve_StartPoint", "Start Point", "30", "50"),
               PointLines("Curve_FirstControlPoint", "First Control Point", "40", "20"),
               PointLines("Curve_SecondControlPoint", "Second Control Point", "50", "20"),
               PointLines("Curve_EndPoint", "End Point", "60", "30"),
               {"[Pen]", "[Brush]"}})},
        {std::make_unique<YmbraPath>(),
         {"[Path]",
          "Path_Path|Path|move_to(50, 30);  line_to(70, 70);  line_to(50, 70);  curve_to(35, 70, 35, 50, 50, 50);  "
          "close_path();  move_to(37.5, 30);  line_to(47.5, 40);  line_to(37.5, 50);  line_to(27.5, 40);  "
          "close_path();",
          "[Pen]", "[Brush]"}},
    };
    // The first expected line names the category, so a failing case can be identified.
    for (Case& c : cases) EXPECT_EQ(OwnLines(*c.object), c.lines) << c.lines[0];

    // The line's own pen and brush defaults show in its grid: a transparent pen, a black fill.
    YmbraLine line;
    // A line's own defaults differ from a pen or brush built alone, which shows Solid and
    // (255,255,255).
    grid_test::Grid grid;
    line.AddProperties(grid.get());
    EXPECT_EQ(grid->GetPropertyByName("Pen_Style")->GetValueAsString(), "Transparent");
    EXPECT_EQ(grid->GetPropertyByName("Brush_Color")->GetValueAsString(), "(0,0,0)");
}

// Each case makes an object under a parent container, types text into some entries, reads the grid
// back once, and then checks the fields and that the object and its parent are dirty.
TEST(GridShapes, TypedChangesReadBack) {
    struct Edit {
        const char* name;
        const char* text;
    };
    struct Case {
        // make returns a new object, which is handed to the parent with AppendChild and not
        // deleted by the test.
        std::function<YmbraObject*()> make;
        std::vector<Edit> edits;
        std::function<void(YmbraObject*)> check;
    };
    const Case cases[] = {
        {[] { return new YmbraLine(); },
         {{"Line_StartPoint.X", "1"}, {"Line_EndPoint", "2; 3"}, {"Line_Width", "1, 3,1"},
          {"Line_DashList", "2 1"}, {"Line_GapList", "0.5"}, {"Pen_Width", "0.25"}},
         [](YmbraObject* o) {
             // Start y stays at its default 10 because only the X child was typed. "2; 3" typed on
             // the parent point entry sets both coordinates. "1, 3,1", with commas and uneven
             // spacing, reads as three widths.
             auto* l = static_cast<YmbraLine*>(o);
             EXPECT_EQ(l->GetStartPoint().x, 1);
             EXPECT_EQ(l->GetStartPoint().y, 10);
             EXPECT_EQ(l->GetEndPoint().x, 2);
             EXPECT_EQ(l->GetEndPoint().y, 3);
             EXPECT_EQ(Values(l->GetWidths()), (std::vector<double>{1, 3, 1}));
             EXPECT_EQ(Values(l->GetDashes()), (std::vector<double>{2, 1}));
             EXPECT_EQ(Values(l->GetGaps()), (std::vector<double>{0.5}));
             EXPECT_EQ(l->GetPen().GetWidth(), 0.25);
         }},
        {[] { return new YmbraArc(); },
         {{"Arc_CenterPoint.Y", "7"}, {"Arc_HorizontalRadius", "-1"}, {"Arc_VerticalRadius", "3"},
          {"Arc_Angle", "-45"}, {"Arc_Sweep", "720"}, {"Arc_Width", "0"}},
         [](YmbraObject* o) {
             // Center x keeps its default 40. The angle -45 and the sweep 720 are kept as typed,
             // with no wrapping into one turn.
             auto* a = static_cast<YmbraArc*>(o);
             EXPECT_EQ(a->GetCenterPoint().x, 40);
             EXPECT_EQ(a->GetCenterPoint().y, 7);
             EXPECT_EQ(a->GetHorizontalRadius(), -1);  // stored as typed
             EXPECT_EQ(a->GetVerticalRadius(), 3);
             EXPECT_EQ(a->GetAngle(), -45);
             EXPECT_EQ(a->GetSweep(), 720);
             EXPECT_EQ(a->GetWidth(), 0);
         }},
        {[] { return new YmbraWedge(); },
         {{"Wedge_CenterPoint", "1; 2"}, {"Wedge_HorizontalRadius", "5"}, {"Wedge_VerticalRadius", "6"},
          {"Wedge_Angle", "10"}, {"Wedge_Sweep", "359.5"}, {"Brush_Style", "Transparent"}},
         [](YmbraObject* o) {
             // Typing into the shape's Brush_Style entry shows that the shape's
             // OnPropertiesChanged also reads its brush entries.
             auto* w = static_cast<YmbraWedge*>(o);
             EXPECT_EQ(w->GetCenterPoint().x, 1);
             EXPECT_EQ(w->GetCenterPoint().y, 2);
             EXPECT_EQ(w->GetHorizontalRadius(), 5);
             EXPECT_EQ(w->GetVerticalRadius(), 6);
             EXPECT_EQ(w->GetAngle(), 10);
             EXPECT_EQ(w->GetSweep(), 359.5);
             EXPECT_EQ(w->GetBrush().GetStyle(), YMBRA_BRUSH_TRANSPARENT);
         }},
        {[] { return new YmbraPolygon(); },
         {{"Polygon_Points", "1 2 3 4 5"}},
         [](YmbraObject* o) {
             // "1 2 3 4 5" is read in pairs, (1,2) and (3,4), and the leftover 5 becomes (5,0),
             // which gives three points.
             const wxArrayPGPoint& p = static_cast<YmbraPolygon*>(o)->GetPoints();
             ASSERT_EQ(p.GetCount(), 3u);
             EXPECT_EQ(p.Item(1)->x, 3);
             EXPECT_EQ(p.Item(1)->y, 4);
             EXPECT_EQ(p.Item(2)->x, 5);
             EXPECT_EQ(p.Item(2)->y, 0);
         }},
        {[] { return new YmbraCurve(); },
         {{"Curve_StartPoint.X", "0"}, {"Curve_FirstControlPoint.Y", "1"}, {"Curve_SecondControlPoint.X", "2"},
          {"Curve_EndPoint", "3; 4"}},
         [](YmbraObject* o) {
             auto* c = static_cast<YmbraCurve*>(o);
             EXPECT_EQ(c->GetStartPoint().x, 0);
             EXPECT_EQ(c->GetFirstControlPoint().y, 1);
             EXPECT_EQ(c->GetSecondControlPoint().x, 2);
             EXPECT_EQ(c->GetEndPoint().x, 3);
             EXPECT_EQ(c->GetEndPoint().y, 4);
         }},
        {[] { return new YmbraPath(); },
         {{"Path_Path", "MOVE_TO(1, 2) arc_to(3, 4, 30, 1, 0, 5, 6); close_path()"}},
         [](YmbraObject* o) {
             // The command name is matched in upper case too, and MOVE_TO needs no ";" before
             // arc_to. The seven arc numbers become five points: 30 lands in point 1's x, 1 in
             // point 2's x, and 6 in point 4's y. close_path has no points.
             const YmbraPathStructArray& items = static_cast<YmbraPath*>(o)->GetItems();
             ASSERT_EQ(items.GetCount(), 3u);
             EXPECT_EQ(items.Item(0)->type, YMBRA_PATH_MOVE);
             ASSERT_EQ(items.Item(1)->type, YMBRA_PATH_ARC);
             ASSERT_EQ(items.Item(1)->points.GetCount(), 5u);
             EXPECT_EQ(items.Item(1)->points.Item(1)->x, 30);
             EXPECT_EQ(items.Item(1)->points.Item(2)->x, 1);
             EXPECT_EQ(items.Item(1)->points.Item(4)->y, 6);
             EXPECT_EQ(items.Item(2)->type, YMBRA_PATH_CLOSE);
             EXPECT_EQ(items.Item(2)->points.GetCount(), 0u);
         }},
    };
    // A fresh parent and grid are used for each case, so dirtiness from one case cannot carry into
    // the next.
    for (const Case& c : cases) {
        YmbraContainer parent;
        YmbraObject* object = c.make();
        parent.AppendChild(object);
        // Rendering clears the dirty state; the ASSERT makes sure both dirty checks below start
        // from a clean tree.
        RenderOnce(parent);
        ASSERT_FALSE(parent.IsDirty());
        grid_test::Grid grid;
        object->AddProperties(grid.get());
        for (const Edit& e : c.edits) EXPECT_TRUE(grid_test::Type(grid.get(), e.name, e.text)) << e.name;
        object->OnPropertiesChanged(grid.get());
        c.check(object);
        // The object and its parent must both be dirty, so a change read from the grid also
        // reaches the container.
        EXPECT_TRUE(object->IsDirty()) << object->GetType();
        EXPECT_TRUE(parent.IsDirty()) << object->GetType();
    }
}

// Lists emptied in the grid are stored empty: a line without dashes is solid again, a polygon
// without points has no outline.
TEST(GridShapes, EmptiedListsAreStored) {
    YmbraLine line;
    YmbraPolygon polygon;
    grid_test::Grid lineGrid, polygonGrid;
    line.AddProperties(lineGrid.get());
    // Typing one dash and one gap first gives the lists something to empty.
    EXPECT_TRUE(grid_test::Type(lineGrid.get(), "Line_DashList", "1"));
    EXPECT_TRUE(grid_test::Type(lineGrid.get(), "Line_GapList", "1"));
    line.OnPropertiesChanged(lineGrid.get());
    ASSERT_EQ(line.GetDashes().GetCount(), 1u);
    // Empty text is stored as an empty list rather than ignored. The gap list is not typed again,
    // so it keeps its single gap.
    EXPECT_TRUE(grid_test::Type(lineGrid.get(), "Line_DashList", ""));
    EXPECT_TRUE(grid_test::Type(lineGrid.get(), "Line_Width", ""));
    line.OnPropertiesChanged(lineGrid.get());
    EXPECT_EQ(line.GetDashes().GetCount(), 0u);
    EXPECT_EQ(line.GetGaps().GetCount(), 1u);
    EXPECT_EQ(line.GetWidths().GetCount(), 0u);

    polygon.AddProperties(polygonGrid.get());
    EXPECT_TRUE(grid_test::Type(polygonGrid.get(), "Polygon_Points", ""));
    polygon.OnPropertiesChanged(polygonGrid.get());
    // With no points, GetPath returns nullptr below, so the polygon has no outline to draw.
    EXPECT_EQ(polygon.GetPoints().GetCount(), 0u);
    paint_test::Canvas canvas(10, 10);
    YmbraRenderInfo info(canvas.cr(), 10, 10);
    EXPECT_EQ(polygon.GetPath(&info), nullptr);
}

TEST(GridShapes, PictureEntriesFilterAndImage) {
    YmbraPicture picture;
    // No pen or brush entries.
    grid_test::Grid grid;
    picture.AddProperties(grid.get());
    Lines lines = grid_test::Lines(grid.get());
    // The first four lines come before the picture's category; dropping them makes the comparison
    // start at "[Picture]".
    lines.erase(lines.begin(), lines.begin() + 4);
    EXPECT_EQ(lines, Join({{"[Picture]"},
                           PointLines("Picture_CenterPoint", "Center Point", "30", "30"),
                           {"Picture_Size|Size|20; 20", "Picture_Size.X|X|20", "Picture_Size.Y|Y|20",
                            "Picture_Picture|Picture|", "Picture_Opacity|Opacity|255", "Picture_Filter|Filter|Good"}}));

    // Each filter both ways; a stored value outside the five shows "Good".
    const char* filters[] = {"Fast", "Good", "Best", "Nearest", "Bilinear"};
    for (int32_t f = 0; f < 5; ++f) {
        // Typing "Good", which is already shown, may make Type return false, so only f == 1 is
        // excused. Each label's stored number equals its index, from Fast 0 to Bilinear 4.
        EXPECT_TRUE(grid_test::Type(grid.get(), "Picture_Filter", filters[f]) || f == 1) << filters[f];
        picture.OnPropertiesChanged(grid.get());
        EXPECT_EQ(picture.GetFilter(), f);
        // A fresh grid on each pass checks that the stored number shows again as the same label.
        grid_test::Grid shown;
        picture.AddProperties(shown.get());
        EXPECT_EQ(shown->GetPropertyByName("Picture_Filter")->GetValueAsString(), filters[f]);
    }
    // 7 is outside the five filters, and the grid shows "Good" for it.
    picture.SetFilter(7);
    grid_test::Grid odd;
    picture.AddProperties(odd.get());
    EXPECT_EQ(odd->GetPropertyByName("Picture_Filter")->GetValueAsString(), "Good");

    // Opacity is taken without a range check; the size and centre as typed.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Picture_Opacity", "300"));
    // A size X of 0 and a negative centre Y are stored as typed.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Picture_Size.X", "0"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Picture_CenterPoint.Y", "-5"));
    picture.OnPropertiesChanged(grid.get());
    EXPECT_EQ(picture.GetOpacity(), 300);
    EXPECT_EQ(picture.GetSize().x, 0);
    EXPECT_EQ(picture.GetCenterPoint().y, -5);
    // Nothing loaded: still no pixels.
    EXPECT_EQ(picture.GetImage().GetWidth(), 0);

    // An image loaded into the entry becomes the picture's pixels; reading the grid back again
    // (after a change of another entry) keeps them.
    wxImage image(3, 2);
    // The pixel at (2,1), the bottom-right of the 3x2 image, gets a distinct colour so it can be
    // found again after the round trip.
    image.SetRGB(2, 1, 10, 200, 30);
    wxVariant value;
    // The Picture entry shows empty text, so the image is set through a wxVariant and
    // ChangePropertyValue instead of Type.
    value << image;
    ASSERT_TRUE(grid->ChangePropertyValue("Picture_Picture", value));
    picture.OnPropertiesChanged(grid.get());
    ASSERT_EQ(picture.GetImage().GetWidth(), 3);
    ASSERT_EQ(picture.GetImage().GetHeight(), 2);
    // The new grid is built from the picture that already holds pixels. Reading it back after only
    // an opacity edit must leave the image in place.
    grid_test::Grid again;
    picture.AddProperties(again.get());
    EXPECT_TRUE(grid_test::Type(again.get(), "Picture_Opacity", "128"));
    picture.OnPropertiesChanged(again.get());
    EXPECT_EQ(picture.GetOpacity(), 128);
    // ToWxImage converts the stored pixels back, so the colour written at (2,1) can be compared.
    const wxImage shown = picture.GetImage().ToWxImage();
    ASSERT_EQ(shown.GetWidth(), 3);
    EXPECT_EQ(shown.GetRed(2, 1), 10);
    EXPECT_EQ(shown.GetGreen(2, 1), 200);
    EXPECT_EQ(shown.GetBlue(2, 1), 30);
}
