// The property-grid entries of the objects: the "Object" category, containers, and the three basic
// shapes; typed changes read back into the fields and mark the object and its ancestors dirty.
#include <gtest/gtest.h>

#include "quorvi/grid_lines_test_util.h"
#include "quorvi/grid_test_util.h"
#include "quorvi/yboard.h"
#include "quorvi/ycontainer.h"
#include "quorvi/yellipse.h"
#include "quorvi/ylayer.h"
#include "quorvi/ymbraproperties.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yrender.h"
#include "quorvi/yroundrectangle.h"
#include "quorvi/ypaint_test_util.h"

using grid_test::With;
using grid_test::kObjectLines;

namespace {

using Lines = std::vector<std::string>;

// The lines of the grid without the pen's and the brush's entries (their own tests cover those).
Lines OwnLines(YmbraObject& object) {
    // The grid holds only this object's entries. The expectations show each entry as
    // "name|label|value" and each category as a bracketed label.
    grid_test::Grid grid;
    object.AddProperties(grid.get());
    Lines out;
    for (const std::string& line : grid_test::Lines(grid.get()))
        if (line.rfind("Pen_", 0) != 0 && line.rfind("Brush_", 0) != 0) out.push_back(line);
    return out;
}

// Draws the tree once, so that every dirty flag is cleared.
void RenderOnce(YmbraObject& root) {
    paint_test::Canvas canvas(20, 20);
    YmbraRenderInfo info(canvas.cr(), 20, 20);
    // Only the side effect of this pass is used: afterwards IsDirty reports false, which the tests
    // check before typing any changes.
    root.Render(&info);
}

}  // namespace

TEST(GridObjects, ContainerEntriesAndReadBack) {
    YmbraContainer container;
    // The container's nine entries follow the common object lines. The rotation point appears both
    // as one "50; 50" composite and as its separate X and Y sub-entries.
    EXPECT_EQ(OwnLines(container), With(kObjectLines, {
                                                          "[Container]",
                                                          "Container_OffsetX|Offset X|0",
                                                          "Container_OffsetY|Offset Y|0",
                                                          "Container_RotationAngle|Rotation Angle|0",
                                                          "Container_RotationPoint|Rotation Point|50; 50",
                                                          "Container_RotationPoint.X|X|50",
                                                          "Container_RotationPoint.Y|Y|50",
                                                          "Container_ScaleX|Scale Factor X|1",
                                                          "Container_ScaleY|Scale Factor Y|1",
                                                          "Container_EnableClipping|Clip To First Child|False",
                                                      }));

    YmbraContainer parent;
    YmbraContainer* child = new YmbraContainer();
    parent.AppendChild(child);
    // Rendering first clears the flags, so the dirty checks at the end can pass only because of
    // the typed changes.
    RenderOnce(parent);
    ASSERT_FALSE(parent.IsDirty());

    grid_test::Grid grid;
    child->AddProperties(grid.get());
    struct Edit {
        const char* name;
        const char* text;
    } edits[] = {
        {"Object_Visible", "False"},         {"Object_Id", "Gauge 1"},          {"Object_Description", "left"},
        {"Container_OffsetX", "5"},          {"Container_OffsetY", "-2.5"},     {"Container_RotationAngle", "90"},
        {"Container_RotationPoint.Y", "10"}, {"Container_ScaleX", "0"},         {"Container_ScaleY", "3"},
        {"Container_EnableClipping", "True"},
    };
    // Type returns false when an entry does not accept the text, and streaming the name makes a
    // failure report which entry it was.
    for (const Edit& e : edits) EXPECT_TRUE(grid_test::Type(grid.get(), e.name, e.text)) << e.name;
    // The object's fields do not change until this call reads every entry back from the grid.
    child->OnPropertiesChanged(grid.get());
    EXPECT_FALSE(child->IsVisible(true));
    EXPECT_TRUE(child->GetId() == u"Gauge 1");
    EXPECT_TRUE(child->GetDescription() == u"left");
    EXPECT_EQ(child->GetRotationAngle(), 90);
    // Only the Y sub-entry was typed, so X keeps its default of 50.
    EXPECT_EQ(child->GetRotationPoint().x, 50);
    EXPECT_EQ(child->GetRotationPoint().y, 10);
    EXPECT_TRUE(child->GetClipChildren());
    // A scale of 0 is taken as typed (the container then draws nothing).
    EXPECT_FALSE(child->HasDrawableTransform());
    // The change marks both the child and its parent, and the parent had been clean after
    // RenderOnce.
    EXPECT_TRUE(child->IsDirty());
    EXPECT_TRUE(parent.IsDirty());

    // Typed back to the defaults, the transform is the identity again.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Container_ScaleX", "1"));
    child->OnPropertiesChanged(grid.get());
    cairo_matrix_t m;
    // Tracing the origin: scaling by (1, 3) leaves it at (0, 0), and the offset moves it to (5,
    // -2.5). That point is (-45, -12.5) from (50, 10), and turning it 90 degrees gives (12.5,
    // -45). Adding (50, 10) back gives (62.5, -35).
    child->GetTransform(&m, false);
    double x = 0, y = 0;
    cairo_matrix_transform_point(&m, &x, &y);
    // Scaled by (1, 3), offset by (5, -2.5), turned 90 degrees about (50, 10).
    EXPECT_NEAR(x, 62.5, 1e-9);
    EXPECT_NEAR(y, -35, 1e-9);
}

TEST(GridObjects, EllipseEntriesAndReadBack) {
    YmbraEllipse ellipse;
    EXPECT_EQ(OwnLines(ellipse), With(kObjectLines, {
                                                        "[Ellipse]",
                                                        "Ellipse_CenterPoint|Center Point|40; 40",
                                                        "Ellipse_CenterPoint.X|X|40",
                                                        "Ellipse_CenterPoint.Y|Y|40",
                                                        "Ellipse_HorizontalRadius|Horizontal Radius|20",
                                                        "Ellipse_VerticalRadius|Vertical Radius|20",
                                                        "[Pen]",
                                                        "[Brush]",
                                                    }));

    YmbraContainer parent;
    YmbraEllipse* child = new YmbraEllipse();
    parent.AppendChild(child);
    RenderOnce(parent);
    grid_test::Grid grid;
    child->AddProperties(grid.get());
    // Only the X of the centre is typed, so the Y sub-entry keeps 40 when read back.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Ellipse_CenterPoint.X", "12.5"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Ellipse_HorizontalRadius", "-3"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Ellipse_VerticalRadius", "7"));
    // The pen's and brush's entries sit in the same grid, and the same call reads them back along
    // with the ellipse's own entries.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Pen_Width", "2"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Brush_Style", "Transparent"));
    child->OnPropertiesChanged(grid.get());
    EXPECT_EQ(child->GetCenterPoint().x, 12.5);
    EXPECT_EQ(child->GetCenterPoint().y, 40);
    EXPECT_EQ(child->GetHorizontalRadius(), -3);  // stored as typed
    EXPECT_EQ(child->GetVerticalRadius(), 7);
    EXPECT_EQ(child->GetPen().GetWidth(), 2);
    EXPECT_EQ(child->GetBrush().GetStyle(), YMBRA_BRUSH_TRANSPARENT);
    EXPECT_TRUE(child->IsDirty());
    EXPECT_TRUE(parent.IsDirty());
}

TEST(GridObjects, RectangleEntriesAndReadBack) {
    YmbraRectangle rectangle;
    EXPECT_EQ(OwnLines(rectangle), With(kObjectLines, {
                                                          "[Rectangle]",
                                                          "Rectangle_CenterPoint|Center Point|25; 15",
                                                          "Rectangle_CenterPoint.X|X|25",
                                                          "Rectangle_CenterPoint.Y|Y|15",
                                                          "Rectangle_Size|Size|30; 20",
                                                          "Rectangle_Size.X|X|30",
                                                          "Rectangle_Size.Y|Y|20",
                                                          "[Pen]",
                                                          "[Brush]",
                                                      }));
    grid_test::Grid grid;
    rectangle.AddProperties(grid.get());
    EXPECT_TRUE(grid_test::Type(grid.get(), "Rectangle_Size.Y", "4.25"));
    // Typing the composite "1; 2" sets both parts at once, while the Size.Y typed above leaves
    // Size.X at 30.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Rectangle_CenterPoint", "1; 2"));
    rectangle.OnPropertiesChanged(grid.get());
    EXPECT_EQ(rectangle.GetSize().x, 30);
    EXPECT_EQ(rectangle.GetSize().y, 4.25);
    EXPECT_EQ(rectangle.GetCenterPoint().x, 1);
    EXPECT_EQ(rectangle.GetCenterPoint().y, 2);
}

// The rounded rectangle's own category stands in front of the pen's, with its two entries in it.
TEST(GridObjects, RoundRectangleInsertsItsCategoryBeforeThePen) {
    YmbraRoundRectangle round;
    EXPECT_EQ(OwnLines(round), With(kObjectLines, {
                                                      "[Rectangle]",
                                                      "Rectangle_CenterPoint|Center Point|25; 15",
                                                      "Rectangle_CenterPoint.X|X|25",
                                                      "Rectangle_CenterPoint.Y|Y|15",
                                                      "Rectangle_Size|Size|30; 20",
                                                      "Rectangle_Size.X|X|30",
                                                      "Rectangle_Size.Y|Y|20",
                                                      "[Rounded Rectangle]",
                                                      "RoundRectangle_Radius|Radius|5",
                                                      "RoundRectangle_UniformRadius|Uniform Radius|False",
                                                      "[Pen]",
                                                      "[Brush]",
                                                  }));
    grid_test::Grid grid;
    round.AddProperties(grid.get());
    // The entry's parent is the category, so this checks where the entries were inserted, not only
    // that they exist.
    EXPECT_EQ(grid->GetPropertyByName("RoundRectangle_Radius")->GetParent()->GetLabel(), "Rounded Rectangle");
    EXPECT_TRUE(grid_test::Type(grid.get(), "RoundRectangle_Radius", "0"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "RoundRectangle_UniformRadius", "True"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Rectangle_Size.X", "8"));
    // The radius of 0 and the width of 8 both read back unchanged.
    round.OnPropertiesChanged(grid.get());
    EXPECT_EQ(round.GetRadius(), 0);
    EXPECT_TRUE(round.GetUniformRadius());
    EXPECT_EQ(round.GetSize().x, 8);
}

// Reading back a grid that lacks an entry (or holds another kind of value under its name) keeps
// the field instead of overwriting it with nothing.
TEST(GridObjects, MissingOrForeignEntriesKeepTheFields) {
    YmbraEllipse ellipse;
    grid_test::Grid grid;
    // This is a string entry under the point's name. The ellipse reads nothing from it, and every
    // entry the grid lacks also leaves its field alone.
    grid->Append(new wxStringProperty(wxS("x"), wxS("Ellipse_CenterPoint"), wxS("not a point")));
    ellipse.OnPropertiesChanged(grid.get());
    EXPECT_EQ(ellipse.GetCenterPoint().x, 40);
    EXPECT_EQ(ellipse.GetHorizontalRadius(), 20);
    // These are the values the ellipse starts with: a pen width of 0.5 and two brush colour stops.
    EXPECT_EQ(ellipse.GetPen().GetWidth(), 0.5);
    EXPECT_EQ(ellipse.GetBrush().GetColorStops().GetCount(), 2u);
}

TEST(GridObjects, LayerShowsTheContainerEntriesUnderItsOwnCategory) {
    YmbraLayer layer;
    const Lines lines = OwnLines(layer);
    // The fourteen lines are the four that come before the category, "[Layer]", and the same nine
    // container entries that a plain container shows.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[4], "[Layer]");
    EXPECT_EQ(lines[5], "Container_OffsetX|Offset X|0");
    EXPECT_EQ(lines[13], "Container_EnableClipping|Clip To First Child|False");

    // A change read back into the bottom layer redraws the layers above it as well.
    Ymbraboard board;
    paint_test::Canvas canvas(10, 10);
    board.RenderToContext(canvas.cr(), 10, 10);
    // The board's first child is the bottom layer; after the render above, the layer over it is
    // not dirty.
    YmbraObject* bottom = board.GetFirstChild();
    ASSERT_FALSE(bottom->GetNextSibling()->IsDirty());
    grid_test::Grid grid;
    bottom->AddProperties(grid.get());
    EXPECT_TRUE(grid_test::Type(grid.get(), "Container_OffsetX", "3"));
    // Only the bottom layer's offset was typed, yet the following checks find the layer above it
    // marked as well.
    bottom->OnPropertiesChanged(grid.get());
    EXPECT_TRUE(bottom->IsDirty());
    EXPECT_TRUE(bottom->GetNextSibling()->IsDirty());
    EXPECT_TRUE(board.IsDirty());
}

TEST(GridObjects, DashboardEntriesAndReadBack) {
    Ymbraboard board;
    // The open password is set directly so that the grid shows it masked, while the empty edit
    // password shows as an empty value.
    board.GetOpenPasswordRef() = u"secret";
    EXPECT_EQ(OwnLines(board), With(kObjectLines, {
                                                      "[Dashboard]",
                                                      "Dashboard_Version|Version|",
                                                      "Dashboard_OpenPassword|Open Password|******",
                                                      "Dashboard_EditPassword|Edit Password|",
                                                      "Dashboard_BackgroundColor|Background Color|(128,128,128)",
                                                      "Dashboard_MaintainAspectRatio|Maintain Aspect Ratio|False",
                                                      "Dashboard_AspectRatioX|Aspect Ratio X|1",
                                                      "Dashboard_AspectRatioY|Aspect Ratio Y|1",
                                                  }));

    grid_test::Grid grid;
    board.AddProperties(grid.get());
    EXPECT_TRUE(grid_test::Type(grid.get(), "Dashboard_Version", "2.1"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Dashboard_OpenPassword", "new"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Dashboard_EditPassword", "pw"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Dashboard_MaintainAspectRatio", "True"));
    EXPECT_TRUE(grid_test::Type(grid.get(), "Dashboard_AspectRatioX", "0"));
    // This one call reads back the version "2.1" as text and keeps an aspect ratio X of 0.
    board.OnPropertiesChanged(grid.get());
    EXPECT_TRUE(board.GetVersion() == u"2.1");
    EXPECT_TRUE(board.GetOpenPasswordRef() == u"new");
    EXPECT_TRUE(board.GetEditPasswordRef() == u"pw");
    EXPECT_TRUE(board.GetMaintainAspectRatio());
    EXPECT_EQ(board.GetAspectRatioX(), 0);  // accepted here; the letterbox then stays off
}

// A new background colour reaches the picture: every layer cache is redrawn, and the stored alpha
// stays as it was.
TEST(GridObjects, DashboardSettingsRedrawEveryLayer) {
    Ymbraboard board;
    paint_test::Canvas canvas(10, 10);
    board.RenderToContext(canvas.cr(), 10, 10);
    // Pixels read back as 0xFFRRGGBB here: this is the (128,128,128) background, fully opaque.
    EXPECT_EQ(canvas.Pixel(5, 5), 0xFF808080u);
    ASSERT_FALSE(board.IsDirty());

    grid_test::Grid grid;
    board.AddProperties(grid.get());
    // The typed colour has no alpha part, and the board keeps the alpha it already had, 255.
    EXPECT_TRUE(grid_test::Type(grid.get(), "Dashboard_BackgroundColor", "(255,0,0)"));
    board.OnPropertiesChanged(grid.get());
    // Each layer is marked, not only the board, so the next render rebuilds the layer pictures
    // with the new colour.
    EXPECT_TRUE(board.GetFirstChild()->IsDirty());
    EXPECT_TRUE(board.GetFirstChild()->GetNextSibling()->IsDirty());
    EXPECT_EQ(board.GetBackgroundColor().alpha, 255);
    board.RenderToContext(canvas.cr(), 10, 10);
    EXPECT_EQ(canvas.Pixel(5, 5), 0xFFFF0000u);

    // Hiding the dashboard through its grid also rebuilds the caches from the bottom layer.
    board.RenderToContext(canvas.cr(), 10, 10);
    EXPECT_TRUE(grid_test::Type(grid.get(), "Object_Visible", "False"));
    board.OnPropertiesChanged(grid.get());
    // Turning off the board's own visibility marks its bottom layer dirty as well.
    EXPECT_TRUE(board.GetFirstChild()->IsDirty());
}
