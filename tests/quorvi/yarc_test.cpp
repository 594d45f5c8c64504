/*
 * Exercises the arc and the wedge as dashboard shapes. The arc is a band of some width along a
 * curve with horizontal and vertical radii, and the wedge is a pie slice. The tests cover their
 * type numbers and names, how they draw at the defaults and at many sweeps, the wedge outline
 * Cairo receives, transforms, deep copies, file elements, and geometry that cannot be drawn. Draw
 * scales a Canvas by kScale before the render info is made, so shapes work in dashboard units
 * while At samples device pixels at polar positions about the default centre (40, 40). Each pixel
 * is compared as a whole ARGB word against white, black, green or zero for nothing painted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "quorvi/yarc.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yrender.h"
#include "quorvi/ywedge.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Canvas;
using paint_test::ReadProperties;
using paint_test::WriteProperties;
using paint_test::argb::kBlack;
using paint_test::argb::kGreen;
using paint_test::argb::kWhite;

namespace {

// A 400-pixel canvas therefore spans 100 units, which leaves room for the default shape of radius
// 20 about (40, 40).
constexpr double kScale = 4;  // device pixels per dashboard unit

void Draw(Canvas& canvas, YmbraObject& shape) {
    // The scaling has to come before the render info is built, so that the shape renders in
    // dashboard units.
    cairo_scale(canvas.cr(), kScale, kScale);
    YmbraRenderInfo info(canvas.cr(), canvas.width(), canvas.height());
    shape.Render(&info);
}

// The device pixel at the polar position (degrees, radius) about (40, 40).
uint32_t At(Canvas& canvas, double degrees, double radius) {
    // Because y grows downwards, angles turn clockwise on screen: 90 is below the centre and 270
    // above it. The int conversions truncate, so a sample lands in the pixel that holds the exact
    // position or is just before it.
    const double a = degrees * M_PI / 180;
    return canvas.Pixel(int((40 + std::cos(a) * radius) * kScale), int((40 + std::sin(a) * radius) * kScale));
}

}  // namespace

TEST(ArcsAndWedges, TypesNamesAndDefaultsAsDrawn) {
    YmbraArc arc;
    YmbraWedge wedge;
    EXPECT_EQ(104, arc.GetType());
    EXPECT_EQ(107, wedge.GetType());
    EXPECT_TRUE(arc.GetTypeName() == u"Arc");
    EXPECT_TRUE(wedge.GetTypeName() == u"Wedge");
    EXPECT_FALSE(arc.CanAddChild(&wedge));
    // A new arc starts dirty, and drawing it clears the flag, as the check right after Draw shows.
    EXPECT_TRUE(arc.IsDirty());

    // A white quarter ring between radii 19 and 21 from the left-most point (180) to the top (270).
    arc.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    Canvas ring(400, 400);
    Draw(ring, arc);
    EXPECT_FALSE(arc.IsDirty());
    // The default band has width 2 around radius 20, so it runs from 19 to 21. The samples at 20.7
    // and 19.3 sit inside it near its edges, and those at 18.5 and 21.5 sit just outside.
    EXPECT_EQ(kWhite, At(ring, 225, 20));
    EXPECT_EQ(kWhite, At(ring, 182, 20.7));
    EXPECT_EQ(kWhite, At(ring, 268, 19.3));
    EXPECT_EQ(0u, At(ring, 225, 18.5));
    EXPECT_EQ(0u, At(ring, 225, 21.5));
    // 175 lies just before the start of the quarter, 275 just past its end, and 45 on the opposite
    // side.
    EXPECT_EQ(0u, At(ring, 175, 20));
    EXPECT_EQ(0u, At(ring, 275, 20));
    EXPECT_EQ(0u, At(ring, 45, 20));

    // The white quarter pie over the same quarter, with its black outline.
    Canvas pie(400, 400);
    Draw(pie, wedge);
    EXPECT_EQ(kWhite, At(pie, 225, 10));
    EXPECT_EQ(kWhite, At(pie, 185, 18));
    // The default pen outlines the wedge in black at its radius of 20, while the inside is filled
    // white.
    EXPECT_EQ(kBlack, At(pie, 225, 20));
    EXPECT_EQ(0u, At(pie, 225, 21.5));
    EXPECT_EQ(0u, At(pie, 135, 10));
    EXPECT_EQ(0u, At(pie, 315, 10));
}

TEST(ArcsAndWedges, ArcSweeps) {
    // Fill only, radius 20 and width 4 about (40, 40), starting at 0.
    struct Case {
        const char* what;
        double sweep, width;
        double filledAt[3];  // angles on the middle line that are filled
        double emptyAt[2];   // and that are not
    } cases[] = {
        {"quarter", 90, 4, {10, 45, 80}, {100, 300}},
        {"whole ring", 360, 4, {10, 180, 350}, {-1, -1}},
        {"a billion turns and a quarter", 360e9 + 90, 4, {10, 180, 350}, {-1, -1}},
        // The arc functions add a turn: a sweep of -90 draws the other 270 degrees.
        {"negative", -90, 4, {10, 180, 260}, {280, 340}},
        {"no length", 0, 4, {-1, -1, -1}, {0, 180}},
        {"no thickness", 90, 0, {-1, -1, -1}, {45, 10}},
    };
    // Angles of -1 mark unused slots of the fixed-size arrays, and the a >= 0 checks skip them.
    for (const Case& c : cases) {
        YmbraArc arc;
        arc.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
        arc.SetAngle(0);
        // A sweep of 360e9 + 90 still fills the whole ring, including 180 and 350. It is drawn as
        // a full turn, not as a quarter after removing whole turns.
        arc.SetSweep(c.sweep);
        arc.SetWidth(c.width);
        Canvas canvas(400, 400);
        Draw(canvas, arc);
        for (double a : c.filledAt) {
            if (a >= 0) { EXPECT_EQ(kWhite, At(canvas, a, 20)) << c.what << " at " << a; }
        }
        for (double a : c.emptyAt) {
            if (a >= 0) { EXPECT_EQ(0u, At(canvas, a, 20)) << c.what << " at " << a; }
        }
        // The hole of the whole ring stays unfilled.
        EXPECT_EQ(0u, At(canvas, 0, 10)) << c.what;
        EXPECT_EQ(0u, At(canvas, 180, 10)) << c.what;
    }

    // Without thickness only a visible pen shows the arc, as a plain arc.
    YmbraArc thin;
    thin.SetWidth(0);
    // With no band width the brush has nothing to fill. A pen of width 1 strokes the line at
    // radius 20 in black, and at radius 21, a full unit out, nothing shows.
    thin.GetPen().SetWidth(1);
    Canvas canvas(400, 400);
    Draw(canvas, thin);
    EXPECT_EQ(kBlack, At(canvas, 225, 20));
    EXPECT_EQ(0u, At(canvas, 225, 21));
}

TEST(ArcsAndWedges, WedgeSweeps) {
    // Fill only, radius 20 about (40, 40), starting at 0; pixels at radius 12.
    struct Case {
        const char* what;
        double sweep;
        double filledAt[2];
        double emptyAt[2];
    } cases[] = {
        {"half", 180, {10, 170}, {190, 350}},
        {"large arc", 200, {10, 195}, {205, 350}},
        {"whole turn", 360, {10, 350}, {-1, -1}},
        // The large-arc flag stays clear and the sweep flag set: the arc is the mirror image across
        // the chord, bulging towards the centre, which it passes 8.3 units away.
        {"negative", -90, {315, -1}, {300, 330}},
    };
    for (const Case& c : cases) {
        YmbraWedge wedge;
        wedge.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
        wedge.SetAngle(0);
        wedge.SetSweep(c.sweep);
        Canvas canvas(400, 400);
        Draw(canvas, wedge);
        // For the negative sweep the filled edge bulges towards the centre and passes 8.3 units
        // from it. The filled sample is therefore taken at radius 5, inside that edge, while the
        // empty samples stay at 12.
        const double r = c.sweep < 0 ? 5 : 12;
        for (double a : c.filledAt) {
            if (a >= 0) { EXPECT_EQ(kWhite, At(canvas, a, r)) << c.what << " at " << a; }
        }
        for (double a : c.emptyAt) {
            if (a >= 0) { EXPECT_EQ(0u, At(canvas, a, 12)) << c.what << " at " << a; }
        }
    }
}

TEST(ArcsAndWedges, WedgeOutlineAndItsEndAngle) {
    // Cairo keeps paths in device pixels of 1/256: under a scaling by 2e5 about the centre the end
    // of the arc is seen to within 2e-8 units.
    const double k = 3.14159265 / 180;
    struct Case {
        double sweep, endAngle;
    } cases[] = {{90, 90}, {359, 359}, {359.5, 359.99}, {360, 359.99}, {720, 359.99}, {-90, -90}};
    for (const Case& c : cases) {
        YmbraWedge wedge;
        wedge.SetAngle(0);
        wedge.SetSweep(c.sweep);
        Canvas canvas(10, 10);
        // After the scaling, translating by -40 maps unit (40, 40) to the device origin. Cairo's
        // 1/256 pixel then equals 1/256/2e5 ≈ 2e-8 units, the tolerance used for the end point.
        cairo_scale(canvas.cr(), 2e5, 2e5);
        cairo_translate(canvas.cr(), -40, -40);
        YmbraRenderInfo info(canvas.cr(), 10, 10);
        cairo_path_t* path = wedge.GetPath(&info);
        ASSERT_TRUE(path);
        // A move to the start, the arc's curves, a line to the centre, the close (and Cairo's move
        // back to the start).
        std::string kinds;
        int lastCurve = -1, lineTo = -1;
        // An element takes header.length entries, its header followed by its points, so i steps
        // from header to header. A curve has three points, which puts its end point at lastCurve +
        // 3.
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            const cairo_path_data_type_t t = path->data[i].header.type;
            kinds += t == CAIRO_PATH_MOVE_TO ? 'M' : t == CAIRO_PATH_LINE_TO ? 'L' : t == CAIRO_PATH_CURVE_TO ? 'C' : 'Z';
            if (t == CAIRO_PATH_CURVE_TO) lastCurve = i;
            if (t == CAIRO_PATH_LINE_TO) lineTo = i;
        }
        EXPECT_EQ('M', kinds[0]) << c.sweep;
        EXPECT_NE(std::string::npos, kinds.find("CLZ")) << c.sweep << " " << kinds;
        // data[1] is the move's point, the start at angle 0 and radius 20: (60, 40).
        EXPECT_NEAR(60, path->data[1].point.x, 1e-7);
        EXPECT_NEAR(40, path->data[1].point.y, 1e-7);
        ASSERT_GT(lastCurve, 0);
        EXPECT_NEAR(40 + std::cos(c.endAngle * k) * 20, path->data[lastCurve + 3].point.x, 2e-8) << c.sweep;
        EXPECT_NEAR(40 + std::sin(c.endAngle * k) * 20, path->data[lastCurve + 3].point.y, 2e-8) << c.sweep;
        // lineTo + 1 is the line's point, which must be the centre.
        EXPECT_NEAR(40, path->data[lineTo + 1].point.x, 1e-7);
        EXPECT_NEAR(40, path->data[lineTo + 1].point.y, 1e-7);
        if (c.sweep == 90) {
            // The short factor puts the end 3.6e-8 units beside the exact bottom of the circle.
            EXPECT_NEAR(3.6e-8, path->data[lastCurve + 3].point.x - 40, 1.2e-8);
        }
        cairo_path_destroy(path);
    }
}

TEST(ArcsAndWedges, TransformMovesTheCentreAndScalesRadiiButNotAngles) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, 0, 2, -3, 0, 5, 7);  // a quarter turn with scaling and an offset
    YmbraArc arc;
    arc.AppendChild(new YmbraArc);
    CleanTree(&arc);
    // The matrix maps (x, y) to (-3y + 5, 2x + 7), so the centre (40, 40) goes to (-115, 87). The
    // radii change from 20 to 40 and 80 and the band width from 2 to 6, while angle 180 and sweep
    // 90 keep their values.
    arc.Transform(&m, 2, 4);
    EXPECT_EQ(5 - 3 * 40, arc.GetCenterPoint().x);
    EXPECT_EQ(7 + 2 * 40, arc.GetCenterPoint().y);
    EXPECT_EQ(40, arc.GetHorizontalRadius());
    EXPECT_EQ(80, arc.GetVerticalRadius());
    EXPECT_EQ(6, arc.GetWidth());
    EXPECT_EQ(180, arc.GetAngle());
    EXPECT_EQ(90, arc.GetSweep());
    EXPECT_EQ(1.5, arc.GetPen().GetWidth());
    EXPECT_TRUE(arc.IsDirty());
    // The child arc gets the same width of 6, so Transform also reaches the children.
    EXPECT_EQ(6, static_cast<YmbraArc*>(arc.GetFirstChild())->GetWidth());
    EXPECT_TRUE(arc.GetFirstChild()->IsDirty());

    YmbraWedge wedge;
    CleanTree(&wedge);
    wedge.Transform(&m, 2, 4);
    EXPECT_EQ(-115, wedge.GetCenterPoint().x);
    EXPECT_EQ(87, wedge.GetCenterPoint().y);
    EXPECT_EQ(40, wedge.GetHorizontalRadius());
    EXPECT_EQ(80, wedge.GetVerticalRadius());
    EXPECT_EQ(180, wedge.GetAngle());
    EXPECT_EQ(90, wedge.GetSweep());
    EXPECT_TRUE(wedge.IsDirty());
}

TEST(ArcsAndWedges, CloneAndAssignmentCopyDeeply) {
    YmbraArc arc;
    arc.SetRadii(3, 4);
    arc.SetAngle(10);
    arc.SetSweep(20);
    arc.SetWidth(5);
    arc.AppendChild(new YmbraWedge);
    std::unique_ptr<YmbraObject> copy(arc.Clone());
    auto* a = dynamic_cast<YmbraArc*>(copy.get());
    ASSERT_TRUE(a);
    EXPECT_EQ(4, a->GetVerticalRadius());
    EXPECT_EQ(10, a->GetAngle());
    EXPECT_EQ(20, a->GetSweep());
    EXPECT_EQ(5, a->GetWidth());
    ASSERT_EQ(1u, a->GetChildCount());
    EXPECT_NE(arc.GetFirstChild(), a->GetFirstChild());
    // Changing the copy's child to a sweep of 1 leaves the original's child at its default of 90.
    // Clone therefore gives the copy children of its own rather than sharing them.
    static_cast<YmbraWedge*>(a->GetFirstChild())->SetSweep(1);
    EXPECT_EQ(90, static_cast<YmbraWedge*>(arc.GetFirstChild())->GetSweep());

    YmbraWedge wedge;
    wedge.SetSweep(33);
    std::unique_ptr<YmbraObject> w(wedge.Clone());
    ASSERT_TRUE(dynamic_cast<YmbraWedge*>(w.get()));
    EXPECT_EQ(33, static_cast<YmbraWedge*>(w.get())->GetSweep());
    YmbraWedge assigned;
    assigned = wedge;
    EXPECT_EQ(33, assigned.GetSweep());
}

TEST(ArcsAndWedges, FileElements) {
    YmbraArc arc;
    arc.GetBrush().SetStyle(YMBRA_BRUSH_TRANSPARENT);
    arc.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    arc.SetSweep(-45.5);
    // The arc writes its pen and brush as arc_pen and arc_brush elements, and with these styles
    // each holds only a style number.
    const std::string text = WriteProperties(arc);
    EXPECT_EQ(R"(<p>
    <visible>yes</visible>
    <center_point>
        <x>40.000000</x>
        <y>40.000000</y>
    </center_point>
    <horz_radius>20.000000</horz_radius>
    <vert_radius>20.000000</vert_radius>
    <angle>180.000000</angle>
    <sweep>-45.500000</sweep>
    <width>2.000000</width>
    <arc_pen>
        <style>2</style>
    </arc_pen>
    <arc_brush>
        <style>1</style>
    </arc_brush>
</p>
)",
              text);
    YmbraArc back;
    // Setting the width to 9 beforehand shows that reading replaces the field: it comes back as 2
    // from the text.
    back.SetWidth(9);
    ReadProperties(back, text);
    EXPECT_EQ(-45.5, back.GetSweep());
    EXPECT_EQ(2, back.GetWidth());
    EXPECT_EQ(YMBRA_BRUSH_TRANSPARENT, back.GetBrush().GetStyle());
    // Writing the object that was read back reproduces the text exactly.
    EXPECT_TRUE(WriteProperties(back) == text);

    YmbraWedge wedge;
    wedge.GetBrush().SetStyle(YMBRA_BRUSH_TRANSPARENT);
    wedge.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    const std::string wedgeText = WriteProperties(wedge);
    EXPECT_NE(std::string::npos,
              wedgeText.find("<horz_radius>20.000000</horz_radius>\n    <vert_radius>20.000000</vert_radius>\n"
                             "    <angle>180.000000</angle>\n    <sweep>90.000000</sweep>\n    <wedge_pen>"))
        << wedgeText;
    EXPECT_NE(std::string::npos, wedgeText.find("</wedge_pen>\n    <wedge_brush>"));
    // A wedge has no band width, so no width element is written for it.
    EXPECT_EQ(std::string::npos, wedgeText.find("<width>"));
    YmbraWedge wedgeBack;
    ReadProperties(wedgeBack, wedgeText);
    EXPECT_TRUE(WriteProperties(wedgeBack) == wedgeText);

    // Every field is overwritten: a missing element reads as zero. An arc without "width" is a band
    // of no thickness that the brush does not fill.
    YmbraArc bare;
    CleanTree(&bare);
    // The text has neither a width nor an arc_pen, so both read as zero. The brush is opaque
    // white, yet it paints nothing because the band has no thickness.
    ReadProperties(bare, "<p><visible>yes</visible><center_point><x>40</x><y>40</y></center_point>"
                         "<horz_radius>20</horz_radius><vert_radius>20</vert_radius><angle>180</angle>"
                         "<sweep>90</sweep><arc_brush><style>1</style><color><red>255</red><green>255</green>"
                         "<blue>255</blue><alpha>255</alpha></color></arc_brush></p>");
    EXPECT_TRUE(bare.IsDirty());
    EXPECT_EQ(0, bare.GetWidth());
    EXPECT_EQ(0, bare.GetPen().GetWidth());
    Canvas canvas(400, 400);
    Draw(canvas, bare);
    EXPECT_EQ(0u, At(canvas, 225, 20));
    YmbraWedge bareWedge;
    ReadProperties(bareWedge, "<p><sweep>5</sweep></p>");
    // With only a sweep given, visibility, angle, radius and centre all read as false or zero.
    EXPECT_FALSE(bareWedge.IsVisible(true));
    EXPECT_EQ(0, bareWedge.GetAngle());
    EXPECT_EQ(0, bareWedge.GetHorizontalRadius());
    EXPECT_EQ(0, bareWedge.GetCenterPoint().x);
    EXPECT_EQ(5, bareWedge.GetSweep());
}

TEST(ArcsAndWedges, UndrawableGeometryDrawsNothingButTheChildrenAndWhatFollows) {
    const double inf = INFINITY, nan = std::nan("");
    struct Case {
        const char* what;
        std::function<YmbraObject*()> make;
        bool outline;
    } cases[] = {
        {"arc NaN angle", [=] { auto* a = new YmbraArc; a->SetAngle(nan); return a; }, false},
        {"arc infinite sweep", [=] { auto* a = new YmbraArc; a->SetSweep(inf); return a; }, false},
        {"arc infinite width", [=] { auto* a = new YmbraArc; a->SetWidth(-inf); return a; }, false},
        {"arc NaN centre", [=] { auto* a = new YmbraArc; a->SetCenterPoint(PGPoint(nan, 1)); return a; }, false},
        {"arc zero radii", [=] { auto* a = new YmbraArc; a->SetRadii(0, 0); return a; }, true},
        {"arc width beyond the radius", [=] { auto* a = new YmbraArc; a->SetWidth(60); return a; }, true},
        {"arc of a billion turns", [=] { auto* a = new YmbraArc; a->SetSweep(360e9); return a; }, true},
        {"arc of minus a billion turns", [=] { auto* a = new YmbraArc; a->SetSweep(-360e9 - 1); return a; }, true},
        // Cairo would divide these arcs without end: beyond its coordinate range there is no
        // outline, and a radius far below a device pixel counts as zero.
        {"arc huge radius", [=] { auto* a = new YmbraArc; a->SetRadii(1e300, 1e300); return a; }, false},
        {"arc beyond the coordinate range", [=] { auto* a = new YmbraArc; a->SetRadii(1e7, 20); return a; }, false},
        {"arc large but in range", [=] { auto* a = new YmbraArc; a->SetRadii(1e6, 20); return a; }, true},
        {"arc radii far apart", [=] { auto* a = new YmbraArc; a->SetRadii(1e-300, 20); a->SetWidth(0); return a; }, true},
        {"arc huge angle", [=] { auto* a = new YmbraArc; a->SetAngle(-1e300); return a; }, true},
        {"wedge huge radius", [=] { auto* w = new YmbraWedge; w->SetRadii(1e300, 1e300); return w; }, true},
        {"wedge radii far apart", [=] { auto* w = new YmbraWedge; w->SetRadii(1e-300, 20); return w; }, true},
        {"wedge infinite radius", [=] { auto* w = new YmbraWedge; w->SetRadii(inf, 3); return w; }, false},
        {"wedge NaN sweep", [=] { auto* w = new YmbraWedge; w->SetSweep(nan); return w; }, false},
        {"wedge zero radii", [=] { auto* w = new YmbraWedge; w->SetRadii(0, 0); return w; }, true},
        {"wedge huge angle", [=] { auto* w = new YmbraWedge; w->SetAngle(1e300); return w; }, true},
    };
    // Each case gives its shape a Probe child, renders it, and then renders a green rectangle on
    // the same context. Even when the shape builds no outline, the child must render exactly once,
    // the context must stay free of errors and the rectangle must still show.
    for (const Case& c : cases) {
        std::unique_ptr<YmbraObject> shape(c.make());
        Probe* child = new Probe(100, 0, 0, 10, 10);
        shape->AppendChild(child);
        Canvas canvas(100, 100);
        YmbraRenderInfo info(canvas.cr(), 100, 100);
        cairo_path_t* path = shape->GetPath(&info);
        // Non-finite values give no path, and for arcs so do radii of 1e7 or more, while 1e6 still
        // gives one. Zero radii, over-wide bands, huge angles and a wedge of radius 1e300 all
        // still yield an outline.
        EXPECT_EQ(c.outline, path != nullptr) << c.what;
        if (path) cairo_path_destroy(path);
        shape->Render(&info);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status()) << c.what;
        EXPECT_EQ(1, child->renders) << c.what;
        // The shape ends up clean after rendering, even when nothing of it was drawn.
        EXPECT_FALSE(shape->IsDirty()) << c.what;
        YmbraRectangle next;
        next.GetBrush().SetColor(PGColor(0, 255, 0, 255));
        next.SetCenterPoint(PGPoint(90, 90));
        next.SetSize(PGSize(10, 10));
        next.Render(&info);
        // Green at (90, 90) shows that drawing still works after the shape.
        EXPECT_EQ(kGreen, canvas.Pixel(90, 90)) << c.what;
    }
}
