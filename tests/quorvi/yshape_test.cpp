/*
 * Exercises the ellipse, rectangle and rounded-rectangle shapes end to end. Each shape renders
 * through YmbraRenderInfo onto a Cairo canvas from the paint test utilities, and the results are
 * checked by sampling single pixels or the box of painted pixels. Other tests cover the outline
 * from GetPath, Transform on a shape and its children, deep Clone, and round trips through the
 * property text that the test helpers write and read. CleanTree clears dirty flags before a step,
 * so the tests can see which calls set them again, and Probe children record how often they were
 * rendered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "quorvi/yellipse.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yrender.h"
#include "quorvi/yroundrectangle.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Box;
using paint_test::Canvas;
using paint_test::Painted;
using paint_test::ReadProperties;
using paint_test::WriteProperties;
using paint_test::argb::kBlack;
using paint_test::argb::kGreen;
using paint_test::argb::kWhite;

namespace {

// Draws the shape on a transparent canvas of w x h pixels under a scaling by k.
void Draw(Canvas& canvas, YmbraObject& shape, double kx, double ky) {
    // The scale goes onto the context before the render info is built, so one shape unit covers kx
    // by ky device pixels.
    cairo_scale(canvas.cr(), kx, ky);
    YmbraRenderInfo info(canvas.cr(), canvas.width(), canvas.height());
    shape.Render(&info);
}

}  // namespace

TEST(Shapes, TypesNamesAndDefaultsAsDrawn) {
    // At four pixels a unit: white fills with a 2-pixel black outline centred on the outline.
    YmbraEllipse ellipse;
    YmbraRectangle rectangle;
    YmbraRoundRectangle round;
    EXPECT_EQ(101, ellipse.GetType());
    EXPECT_EQ(102, rectangle.GetType());
    EXPECT_EQ(103, round.GetType());
    EXPECT_TRUE(ellipse.GetTypeName() == u"Ellipse");
    EXPECT_TRUE(rectangle.GetTypeName() == u"Rectangle");
    EXPECT_TRUE(round.GetTypeName() == u"Rounded Rectangle");
    EXPECT_FALSE(round.CanAddChild(&ellipse));
    // A new shape starts dirty, and rendering it clears the flag.
    EXPECT_TRUE(ellipse.IsDirty());

    {
        Canvas canvas(400, 400);
        Draw(canvas, ellipse, 4, 4);
        EXPECT_FALSE(ellipse.IsDirty());
        // The default ellipse is centred at unit (40,40) with radius 20, which is 80 pixels at
        // this scale. The 2-pixel pen covers about 79 to 81 pixels from the centre, so 76 is fill,
        // 79 and 81 are pen, and 83 is empty.
        EXPECT_EQ(kWhite, canvas.Pixel(160, 160));
        EXPECT_EQ(kWhite, canvas.Pixel(160 + 76, 160));
        EXPECT_EQ(kBlack, canvas.Pixel(160 + 79, 160));  // radius 20 units
        EXPECT_EQ(kBlack, canvas.Pixel(160, 160 - 81));
        EXPECT_EQ(0u, canvas.Pixel(160 + 83, 160));
        // (220,100) lies about 85 pixels from the centre, beyond the 80-pixel radius, so it stays
        // transparent.
        EXPECT_EQ(0u, canvas.Pixel(160 + 60, 160 - 60));  // outside the circle, inside its box
    }
    {
        Canvas canvas(200, 200);
        Draw(canvas, rectangle, 4, 4);
        // Units 10..40 by 5..25 scale to pixels 40..160 by 20..100. The outer half of the pen adds
        // one pixel on the low sides, giving 39 and 19.
        const Box b = Painted(canvas);  // x 10..40, y 5..25 and half the outline
        EXPECT_EQ(39, b.x0);
        EXPECT_EQ(19, b.y0);
        EXPECT_EQ(160, b.x1);
        EXPECT_EQ(100, b.y1);
        EXPECT_EQ(kBlack, canvas.Pixel(40, 20));  // a square corner
        EXPECT_EQ(kWhite, canvas.Pixel(100, 60));
    }
    {
        // Corners of radius 5 about (15, 10), (35, 10), (15, 20), (35, 20).
        Canvas canvas(200, 200);
        Draw(canvas, round, 4, 4);
        // (41,21) and (158,98) sit just inside the square box's top-left and bottom-right corners
        // but outside the rounded corners.
        EXPECT_EQ(0u, canvas.Pixel(41, 21));
        EXPECT_EQ(0u, canvas.Pixel(158, 98));
        const double d = 4.4 / std::sqrt(2.0);  // inside the corner circle, on its diagonal
        // Offsetting by d on both axes puts the sample 4.4 units from the corner centre (15,10),
        // toward the corner, so it is inside the radius of 5.
        EXPECT_EQ(kWhite, canvas.Pixel(int((15 - d) * 4), int((10 - d) * 4)));
        const double e = 5.6 / std::sqrt(2.0);  // just outside it
        // Offsetting by e puts the sample 5.6 units beyond the corner centre (35,20), just outside
        // the rounded bottom-right corner.
        EXPECT_EQ(0u, canvas.Pixel(int((35 + e) * 4), int((20 + e) * 4)));
        EXPECT_EQ(kBlack, canvas.Pixel(100, 20));  // the straight top edge
        EXPECT_EQ(kWhite, canvas.Pixel(100, 60));
    }
}

TEST(Shapes, RoundedCornersAndTheirLimits) {
    // Fill only; the same pixels as the plain rectangle where the corners are square.
    struct Case {
        const char* what;
        double w, h, radius;
        bool cornerEmpty;  // the box's top-left device pixel
    } cases[] = {
        {"radius 5", 30, 20, 5, true},
        {"radius 0", 30, 20, 0, false},
        {"negative radius", 30, 20, -3, false},
        {"negative width", -30, 20, 5, false},
        {"negative height", 30, -20, 5, false},
        {"radius clamped to half the height", 30, 20, 100, true},
    };
    // Every case is drawn twice, once without and once with uniform radius. Zero or negative
    // radius, width or height all give square corners over the same columns 40 to 159, while too
    // large a radius still rounds the corner.
    for (const Case& c : cases) {
        for (bool uniform : {false, true}) {
            YmbraRoundRectangle round;
            round.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
            round.SetCenterPoint(PGPoint(25, 15));
            round.SetSize(PGSize(c.w, c.h));
            round.SetRadius(c.radius);
            round.SetUniformRadius(uniform);
            Canvas canvas(200, 200);
            Draw(canvas, round, 4, 4);
            // Pixel (40,20) is unit (10,5), the box's top-left corner, so it is empty only when
            // that corner is rounded.
            EXPECT_EQ(c.cornerEmpty, canvas.Pixel(40, 20) == 0) << c.what << " uniform " << uniform;
            EXPECT_EQ(kWhite, canvas.Pixel(41, 60)) << c.what << " uniform " << uniform;
            EXPECT_EQ(kWhite, canvas.Pixel(100, 60)) << c.what << " uniform " << uniform;
            const Box b = Painted(canvas);
            EXPECT_EQ(40, b.x0) << c.what;
            // With the pen transparent there is no outline overhang, so the fill alone spans
            // columns 40 to 159.
            EXPECT_EQ(159, b.x1) << c.what;
        }
    }
    // A radius above half the size: the short sides become half circles of radius 10.
    YmbraRoundRectangle pill;
    pill.SetRadius(100);
    pill.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    Canvas canvas(200, 200);
    Draw(canvas, pill, 4, 4);
    // The radius is held to 10, half the height. Mid-left at unit (10.25,15) is filled, but
    // (10.25,11.25) lies about 10.45 units from the arc centre (20,15), so it is empty.
    EXPECT_EQ(kWhite, canvas.Pixel(41, 60));
    EXPECT_EQ(0u, canvas.Pixel(41, 45));
}

TEST(Shapes, UniformRadiusKeepsCornersCircularInAStretchedView) {
    // A rectangle 30 x 20 at (10, 5) under a scaling by (4, 2). Uniform: circles of 5 x 3 = 15
    // device pixels, meeting the top and left edges equally far from the corner; otherwise
    // ellipses of 20 x 10 pixels.
    for (bool uniform : {true, false}) {
        YmbraRoundRectangle round;
        round.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
        round.SetUniformRadius(uniform);
        Canvas canvas(200, 100);
        Draw(canvas, round, 4, 2);
        // Counts the empty pixels from the corner pixel (40,10) rightwards along the top row and
        // downwards along the left column until the fill begins.
        int alongTop = 0, alongLeft = 0;
        while (canvas.Pixel(40 + alongTop, 10) == 0) alongTop++;
        while (canvas.Pixel(40, 10 + alongLeft) == 0) alongLeft++;
        // Equal counts mean the corner has the same device radius on both axes, which makes it
        // circular on screen.
        if (uniform) {
            EXPECT_NEAR(alongTop, alongLeft, 1);
            EXPECT_NEAR(alongTop, 10, 1.5);
        } else {
            // Without uniform radius the corner is an ellipse 20 pixels wide and 10 high, so the
            // count along the top clearly exceeds the count down the left.
            EXPECT_GT(alongTop - alongLeft, 4);
        }
    }
}

TEST(Shapes, UniformRadiusFollowsRotationAndMirroring) {
    // The same device box as the square-cornered rectangle under the same matrix, with the box's
    // corners cut off.
    const struct {
        const char* what;
        std::function<void(cairo_t*)> set;
    } cases[] = {
        {"quarter turn", [](cairo_t* cr) { cairo_translate(cr, 150, 0); cairo_rotate(cr, M_PI / 2); cairo_scale(cr, 4, 2); }},
        {"mirrored x", [](cairo_t* cr) { cairo_translate(cr, 200, 0); cairo_scale(cr, -4, 2); }},
        {"mirrored y", [](cairo_t* cr) { cairo_translate(cr, 0, 100); cairo_scale(cr, 4, -2); }},
        {"half turn", [](cairo_t* cr) { cairo_translate(cr, 200, 100); cairo_rotate(cr, M_PI); cairo_scale(cr, 4, 2); }},
    };
    // Each matrix draws the shape square-cornered (radius 0) and then with radius 5. The painted
    // boxes must match, and in the rounded version the extreme box corners must stay empty.
    for (const auto& c : cases) {
        Box boxes[2];
        for (int rounded = 0; rounded < 2; rounded++) {
            YmbraRoundRectangle round;
            round.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
            round.SetUniformRadius(true);
            round.SetRadius(rounded ? 5 : 0);
            Canvas canvas(200, 200);
            // The case's matrix goes straight onto the context, in place of the plain scaling that
            // Draw would apply.
            c.set(canvas.cr());
            YmbraRenderInfo info(canvas.cr(), 200, 200);
            round.Render(&info);
            // The context status is asserted before sampling, so a Cairo error stops this case
            // instead of being read as pixels.
            ASSERT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
            boxes[rounded] = Painted(canvas);
            if (rounded) {
                EXPECT_EQ(0u, canvas.Pixel(boxes[1].x0, boxes[1].y0)) << c.what;
                EXPECT_EQ(0u, canvas.Pixel(boxes[1].x1, boxes[1].y1)) << c.what;
            }
        }
        EXPECT_EQ(boxes[0].x0, boxes[1].x0) << c.what;
        EXPECT_EQ(boxes[0].y0, boxes[1].y0) << c.what;
        EXPECT_EQ(boxes[0].x1, boxes[1].x1) << c.what;
        EXPECT_EQ(boxes[0].y1, boxes[1].y1) << c.what;
    }
}

TEST(Shapes, NegativeRectangleSizeFillsTheSameRectangle) {
    YmbraRectangle a, b;
    b.SetSize(PGSize(-30, -20));
    Canvas ca(200, 200), cb(200, 200);
    Draw(ca, a, 4, 4);
    Draw(cb, b, 4, 4);
    // Sampling every third pixel in both directions compares the two renders across the whole
    // canvas.
    for (int y = 0; y < 200; y += 3) {
        for (int x = 0; x < 200; x += 3) ASSERT_EQ(ca.Pixel(x, y), cb.Pixel(x, y)) << x << "," << y;
    }
}

TEST(Shapes, UndrawableGeometryDrawsNothingButTheChildrenAndWhatFollows) {
    const double inf = INFINITY, nan = std::nan("");
    struct Case {
        const char* what;
        std::function<YmbraObject*()> make;
    } cases[] = {
        {"ellipse NaN radius", [=] { auto* e = new YmbraEllipse; e->SetRadii(nan, 5); return e; }},
        {"ellipse infinite centre", [=] { auto* e = new YmbraEllipse; e->SetCenterPoint(PGPoint(inf, 3)); return e; }},
        {"rectangle infinite size", [=] { auto* r = new YmbraRectangle; r->SetSize(PGSize(inf, 1)); return r; }},
        // Beyond the device coordinates Cairo can represent.
        {"rectangle of 1e20", [=] { auto* r = new YmbraRectangle; r->SetSize(PGSize(1e20, 1e20)); return r; }},
        {"round rectangle far away", [=] { auto* r = new YmbraRoundRectangle; r->SetCenterPoint(PGPoint(-1e7, 0)); return r; }},
        {"ellipse of radius 1e9", [=] { auto* e = new YmbraEllipse; e->SetRadii(1e9, 1e9); return e; }},
        {"round rectangle NaN centre", [=] { auto* r = new YmbraRoundRectangle; r->SetCenterPoint(PGPoint(1, nan)); return r; }},
        {"uniform round rectangle infinite size", [=] {
             auto* r = new YmbraRoundRectangle;
             r->SetUniformRadius(true);
             r->SetSize(PGSize(-inf, 4));
             return r;
         }},
    };
    // Every shape here has geometry that is non-finite or beyond Cairo's coordinate range. Each
    // one must return a null path, leave the context in success status, render its Probe child
    // once and end up clean.
    for (const Case& c : cases) {
        std::unique_ptr<YmbraObject> shape(c.make());
        Probe* child = new Probe(100, 0, 0, 10, 10);
        shape->AppendChild(child);
        Canvas canvas(100, 100);
        YmbraRenderInfo info(canvas.cr(), 100, 100);
        EXPECT_EQ(nullptr, shape->GetPath(&info)) << c.what;
        shape->Render(&info);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status()) << c.what;
        EXPECT_EQ(1, child->renders) << c.what;
        EXPECT_FALSE(shape->IsDirty()) << c.what;
        // The shape itself painted nothing, so the centre pixel stays empty.
        EXPECT_EQ(0u, canvas.Pixel(50, 50)) << c.what;
        // A normal rectangle drawn afterwards on the same context must still paint green over
        // (50,50).
        YmbraRectangle next;
        next.GetBrush().SetColor(PGColor(0, 255, 0, 255));
        next.SetCenterPoint(PGPoint(50, 50));
        next.Render(&info);
        EXPECT_EQ(kGreen, canvas.Pixel(50, 50)) << c.what;
    }
}

TEST(Shapes, RenderFillsStrokesThenDrawsChildrenAndGetPathLeavesTheOutline) {
    YmbraRectangle rect;
    rect.GetPen().SetWidth(2);
    rect.GetPen().SetUniformWidth(false);
    Probe* child = new Probe(100, 20, 10, 25, 10);  // over the right edge at x = 40
    child->green = 1;
    rect.AppendChild(child);
    Canvas canvas(50, 30);
    YmbraRenderInfo info(canvas.cr(), 50, 30);
    rect.Render(&info);
    EXPECT_EQ(0xFFFFFF00u, canvas.Pixel(40, 15));  // the child over the pen
    EXPECT_EQ(kBlack, canvas.Pixel(40, 8));        // the pen over the brush
    EXPECT_EQ(kWhite, canvas.Pixel(15, 15));

    // The returned path is owned by the caller and is destroyed at the end of the test. The
    // outline also stays current on the context, which is what cairo_path_extents measures.
    cairo_path_t* path = rect.GetPath(&info);
    ASSERT_TRUE(path);
    EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
    double x0, y0, x1, y1;
    cairo_path_extents(canvas.cr(), &x0, &y0, &x1, &y1);
    // There is no scaling here, so the extents are in units: left edge 10, bottom edge 25.
    EXPECT_EQ(10, x0);
    EXPECT_EQ(25, y1);
    // From the top-left corner, clockwise.
    ASSERT_GE(path->num_data, 8);
    EXPECT_EQ(CAIRO_PATH_MOVE_TO, path->data[0].header.type);
    EXPECT_EQ(10, path->data[1].point.x);
    EXPECT_EQ(5, path->data[1].point.y);
    // data[2] is the first LINE_TO header and data[3] is its point, so the second vertex is
    // (40,5), the top-right corner.
    EXPECT_EQ(40, path->data[3].point.x);
    EXPECT_EQ(5, path->data[3].point.y);
    cairo_path_destroy(path);
}

TEST(Shapes, TransformMovesTheCentreAndScalesTheLengths) {
    cairo_matrix_t turn;  // a quarter turn about (40, 40)
    cairo_matrix_init_translate(&turn, 40, 40);
    cairo_matrix_rotate(&turn, M_PI / 2);
    cairo_matrix_translate(&turn, -40, -40);

    YmbraEllipse ellipse;
    // The flags are cleared so the later check shows that Transform itself marks the shape dirty.
    CleanTree(&ellipse);
    ellipse.Transform(&turn, 1, 1);  // unchanged: no axes are swapped
    EXPECT_NEAR(40, ellipse.GetCenterPoint().x, 1e-12);
    EXPECT_NEAR(40, ellipse.GetCenterPoint().y, 1e-12);
    EXPECT_EQ(20, ellipse.GetHorizontalRadius());
    EXPECT_EQ(20, ellipse.GetVerticalRadius());
    EXPECT_TRUE(ellipse.IsDirty());

    cairo_matrix_t m;
    cairo_matrix_init(&m, 2, 0, 0, 4, 1, 1);
    ellipse.SetRadii(3, 5);
    // The matrix scales x by 2 and y by 4, then adds 1. The centre x goes from 40 to 81, and the
    // radii 3 and 5 are multiplied by the two factors given, becoming 6 and 20.
    ellipse.Transform(&m, 2, 4);
    EXPECT_EQ(81, ellipse.GetCenterPoint().x);
    EXPECT_EQ(20, ellipse.GetVerticalRadius());
    EXPECT_EQ(6, ellipse.GetHorizontalRadius());

    YmbraRoundRectangle round;
    round.AppendChild(new YmbraEllipse);
    CleanTree(&round);
    // The centre (25,15) maps to (51,61) and the size 30 by 20 becomes 60 by 80. The radius 5
    // becomes 15, which matches scaling by the mean of the factors 2 and 4.
    round.Transform(&m, 2, 4);
    EXPECT_EQ(51, round.GetCenterPoint().x);
    EXPECT_EQ(61, round.GetCenterPoint().y);
    EXPECT_EQ(60, round.GetSize().x);
    EXPECT_EQ(80, round.GetSize().y);
    EXPECT_EQ(15, round.GetRadius());
    EXPECT_EQ(1.5, round.GetPen().GetWidth());
    EXPECT_TRUE(round.IsDirty());
    const YmbraEllipse* child = static_cast<const YmbraEllipse*>(round.GetFirstChild());
    // The child ellipse's centre x also goes from 40 to 81, and the child is marked dirty, so the
    // transform reaches the children.
    EXPECT_EQ(81, child->GetCenterPoint().x);
    EXPECT_TRUE(child->IsDirty());
}

TEST(Shapes, CloneCopiesFieldsAndChildrenDeeply) {
    YmbraRoundRectangle source;
    source.SetRadius(7);
    source.SetUniformRadius(true);
    source.GetBrush().SetStyle(YMBRA_BRUSH_HATCH);
    source.AppendChild(new YmbraEllipse);
    source.AppendChild(new YmbraRectangle);
    std::unique_ptr<YmbraObject> copy(source.Clone());
    ASSERT_TRUE(copy);
    auto* round = dynamic_cast<YmbraRoundRectangle*>(copy.get());
    ASSERT_TRUE(round);
    EXPECT_EQ(7, round->GetRadius());
    EXPECT_TRUE(round->GetUniformRadius());
    EXPECT_EQ(YMBRA_BRUSH_HATCH, round->GetBrush().GetStyle());
    ASSERT_EQ(2u, round->GetChildCount());
    EXPECT_EQ(101, round->GetChild(0)->GetType());
    // Different child pointers, and a source that is unchanged after the copy is edited, show the
    // copy is deep.
    EXPECT_NE(source.GetFirstChild(), round->GetFirstChild());
    round->SetCenterPoint(PGPoint(1, 1));
    static_cast<YmbraEllipse*>(round->GetFirstChild())->SetRadii(1, 1);
    EXPECT_EQ(25, source.GetCenterPoint().x);
    EXPECT_EQ(20, static_cast<YmbraEllipse*>(source.GetFirstChild())->GetHorizontalRadius());

    YmbraEllipse a, b;
    b.SetRadii(2, 3);
    a = b;
    const YmbraEllipse& same = a;
    // Assigning the object to itself through a const reference must keep the radii set from b.
    a = same;
    EXPECT_EQ(3, a.GetVerticalRadius());
}

TEST(Shapes, RoundedRectangleFileElementsFollowTheRectangles) {
    YmbraRoundRectangle round;
    round.GetBrush().SetStyle(YMBRA_BRUSH_TRANSPARENT);
    round.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    round.SetUniformRadius(true);
    // The expected text fixes the element names, their order, six-decimal numbers and "yes" for
    // true flags.
    const std::string text = WriteProperties(round);
    EXPECT_EQ(R"(<p>
    <visible>yes</visible>
    <center_point>
        <x>25.000000</x>
        <y>15.000000</y>
    </center_point>
    <width_and_height>
        <x>30.000000</x>
        <y>20.000000</y>
    </width_and_height>
    <rect_pen>
        <style>2</style>
    </rect_pen>
    <rect_brush>
        <style>1</style>
    </rect_brush>
    <round_rect_radius>5.000000</round_rect_radius>
    <round_rect_uniform_radius>yes</round_rect_uniform_radius>
</p>
)",
              text);

    // The target starts with a different radius and size, so the checks below show that reading
    // overwrote them.
    YmbraRoundRectangle back;
    back.SetRadius(1);
    back.SetSize(PGSize(1, 1));
    ReadProperties(back, text);
    EXPECT_EQ(5, back.GetRadius());
    EXPECT_TRUE(back.GetUniformRadius());
    EXPECT_EQ(30, back.GetSize().x);
    EXPECT_EQ(YMBRA_BRUSH_TRANSPARENT, back.GetBrush().GetStyle());
    EXPECT_EQ(YMBRA_PEN_STYLE_TRANSPARENT, back.GetPen().GetStyle());
    // Writing the object that was read back reproduces the text exactly.
    EXPECT_TRUE(WriteProperties(back) == text);
}

TEST(Shapes, EllipseFileElementsAndMissingOnesReadAsZero) {
    YmbraEllipse ellipse;
    ellipse.SetRadii(1.5, 2);
    const std::string text = WriteProperties(ellipse);
    const char* order[] = {"<visible>", "<center_point>", "<horz_radius>1.500000</horz_radius>",
                           "<vert_radius>2.000000</vert_radius>", "<ellipse_pen>", "<ellipse_brush>"};
    size_t at = 0;
    for (const char* element : order) {
        const size_t next = text.find(element);
        ASSERT_NE(std::string::npos, next) << element;
        // Each element must appear after the previous one. The +1 lets the first element sit at
        // offset 0.
        EXPECT_LT(at, next + 1) << element;
        at = next;
    }
    YmbraEllipse back;
    ReadProperties(back, text);
    EXPECT_TRUE(WriteProperties(back) == text);

    // Nothing but "visible": every field is overwritten, the defaults are not kept.
    YmbraEllipse bare;
    CleanTree(&bare);
    ReadProperties(bare, "<p><visible>yes</visible><vert_radius>4</vert_radius></p>");
    EXPECT_TRUE(bare.IsDirty());
    // The elements for horizontal radius, centre, pen width and brush style are absent, so these
    // read as zero.
    EXPECT_EQ(0, bare.GetHorizontalRadius());
    EXPECT_EQ(4, bare.GetVerticalRadius());
    EXPECT_EQ(0, bare.GetCenterPoint().x);
    EXPECT_EQ(0, bare.GetPen().GetWidth());
    EXPECT_EQ(0, bare.GetBrush().GetStyle());
    YmbraRoundRectangle round;
    // With no visible element, the rounded rectangle reads as hidden, its size reads as zero and
    // its uniform flag reads as false.
    ReadProperties(round, "<p><round_rect_radius>3</round_rect_radius></p>");
    EXPECT_FALSE(round.GetUniformRadius());
    EXPECT_FALSE(round.IsVisible(true));
    EXPECT_EQ(0, round.GetSize().y);
    EXPECT_EQ(3, round.GetRadius());
}
