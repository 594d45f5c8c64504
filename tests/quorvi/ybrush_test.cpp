/*
 * Exercises YmbraBrush by filling rectangles on small Cairo canvases and reading back
 * premultiplied ARGB pixels, one test per fill style (solid, transparent, linear and radial
 * gradient, hatch, image pattern), plus its degenerate inputs, Transform and its XML round trip
 * and copying. Every fill goes through Fill, which builds a fresh rectangle path and calls Apply;
 * the tests then check that the path is still current afterwards and that the context stays in a
 * success state. Expected pixels are written as 0xAARRGGBB, and Near allows a small per-channel
 * tolerance for the filtering that gradients and image patterns introduce.
 */
#include "quorvi/ybrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "quorvi/yrender.h"
#include "ypaint_test_util.h"

using namespace paint_test;
using paint_test::argb::kGreen;
using paint_test::argb::kWhite;

namespace {

// Shifts 0, 8, 16 and 24 select the four bytes of a packed 32-bit pixel.
uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Within the tolerance in each channel of the expected premultiplied pixel.
::testing::AssertionResult Near(uint32_t expected, uint32_t actual, int tolerance = 2) {
    // Walks all four channels, so a difference in alpha fails just like a difference in a colour
    // channel.
    for (int shift = 0; shift < 32; shift += 8) {
        // The channels are cast to int before subtracting, so the difference can go negative and
        // std::abs sees the true distance.
        if (std::abs(int(Channel(expected, shift)) - int(Channel(actual, shift))) > tolerance) {
            return ::testing::AssertionFailure() << std::hex << "expected " << expected << ", got " << actual;
        }
    }
    return ::testing::AssertionSuccess();
}

// Fills the rectangle (in user units) with the brush on a fresh canvas.
void Fill(Canvas& canvas, YmbraBrush& brush, double x, double y, double w, double h) {
    // A render info is built for each fill from the canvas's own context and size, so it always
    // matches the canvas being drawn.
    YmbraRenderInfo info(canvas.cr(), canvas.width(), canvas.height());
    // Starts a new path so no earlier path on the same context is filled again; the tests reuse
    // one canvas for several fills.
    cairo_new_path(canvas.cr());
    // The rectangle is in user units, so any translate, rotate or scale the test has set on the
    // context applies to it.
    cairo_rectangle(canvas.cr(), x, y, w, h);
    brush.Apply(&info);
}

// A 2 x 2 image: red, green / blue, white, opaque.
PGImage Checker() {
    PGImage image;
    image.Create(2, 2, PGIMAGE_LAYOUT_ARGB);
    // Four bytes per pixel in alpha, red, green, blue order, laid out as the comment above lists
    // them; every alpha is 255.
    const uint8_t argb[16] = {255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255};
    // Copies the 16 bytes straight into the image buffer in that order.
    for (int i = 0; i < 16; i++) image.GetData()[i] = argb[i];
    return image;
}

}  // namespace

TEST(Brush, SolidAndTransparentKeepThePath) {
    Canvas canvas(20, 20);
    YmbraBrush brush;  // opaque white solid
    Fill(canvas, brush, 0, 0, 10, 20);
    // A current point after the fill shows that Apply left the rectangle path in place instead of
    // consuming it.
    EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
    EXPECT_EQ(kWhite, canvas.Pixel(5, 5));
    // The right half lies outside the 10-wide rectangle and stays untouched.
    EXPECT_EQ(0u, canvas.Pixel(15, 5));

    // A transparent brush paints nothing even with an opaque black colour, so the white left half
    // and the empty right half survive.
    brush.SetStyle(YMBRA_BRUSH_TRANSPARENT);
    brush.SetColor(PGColor(0, 0, 0, 255));
    Fill(canvas, brush, 0, 0, 20, 20);
    EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
    EXPECT_EQ(kWhite, canvas.Pixel(5, 5));
    EXPECT_EQ(0u, canvas.Pixel(15, 5));

    // Styles 0, 7 and -3 are outside the known set, and each of them fills with the brush colour.
    for (int32_t style : {0, 7, -3}) {  // unknown styles paint as Solid
        Canvas c(4, 4);
        YmbraBrush b;
        b.SetStyle(style);
        b.SetColor(PGColor(0, 255, 0, 255));
        Fill(c, b, 0, 0, 4, 4);
        EXPECT_EQ(kGreen, c.Pixel(1, 1)) << style;
    }
}

TEST(Brush, LinearGradientMidpointsAndReflection) {
    Canvas canvas(400, 4);
    YmbraBrush brush;
    brush.SetStyle(YMBRA_BRUSH_GRADIENT);
    brush.SetGradientStyle(YMBRA_GRADIENT_LINEAR);
    brush.SetGradientPoints(PGPoint(0, 0), PGPoint(100, 0));
    YmbraColorStopArray stops;
    // Offset 100 is the end of the axis; the start takes the brush colour, white by default.
    stops.Add(100, PGColor(0, 0, 0, 255));  // white (the brush colour at 0) to black
    brush.SetColorStops(stops);
    Fill(canvas, brush, 0, 0, 400, 4);
    // Pixel 50 has its centre at 50.5, half-way along the axis, so each channel is about 255 / 2,
    // roughly 0x80.
    EXPECT_TRUE(Near(0xFF808080, canvas.Pixel(50, 1)));
    EXPECT_TRUE(Near(0xFF000000, canvas.Pixel(99, 1)));
    // The pattern reflects past x = 100: x 150 mirrors to 50 and x 200 back to 0 (white), and x
    // 225 mirrors to 25, a quarter of the way to black, so about 255 * 0.75 = 191, near 0xC0.
    EXPECT_TRUE(Near(0xFF808080, canvas.Pixel(150, 1)));  // reflected beyond the end point
    EXPECT_TRUE(Near(0xFFC0C0C0, canvas.Pixel(225, 1)));
    EXPECT_TRUE(Near(kWhite, canvas.Pixel(200, 1)));
}

TEST(Brush, DefaultRadialGradientStops) {
    // Between the circles of radius 1 and 40 about (40, 40): white at 0 %, red at half opacity at
    // 50 % (radius 20.5), opaque black at 100 %. Pixel centres lie half a pixel off the axes.
    Canvas canvas(100, 100);
    YmbraBrush brush;
    brush.SetStyle(YMBRA_BRUSH_GRADIENT);
    Fill(canvas, brush, 0, 0, 100, 100);
    // The centre pixel sits inside the inner circle, where the 0 % stop gives white; a tolerance
    // of 8 allows for the blend near that edge.
    EXPECT_TRUE(Near(kWhite, canvas.Pixel(40, 40), 8));
    // Pixel (60, 40) has its centre at (60.5, 40.5), about 20.5 from (40, 40): the 50 % stop, with
    // red premultiplied by alpha 128.
    EXPECT_TRUE(Near(0x80800000, canvas.Pixel(60, 40)));  // premultiplied red, alpha 128
    // Pixel (19, 39) lies at the same distance to the left, so the gradient is round about the
    // centre and not tied to one side.
    EXPECT_TRUE(Near(0x80800000, canvas.Pixel(19, 39)));
    // Centres at 39.5 from (40, 40), to the right here and above in the next check, are just
    // inside radius 40 and almost opaque black.
    EXPECT_TRUE(Near(0xFF000000, canvas.Pixel(79, 40), 8));
    EXPECT_TRUE(Near(0xFF000000, canvas.Pixel(39, 0), 8));
    // Distance 59.5 is 19.5 past the outer circle, which reflects back to radius 20.5 and again
    // gives the half-opacity red.
    EXPECT_TRUE(Near(0x80800000, canvas.Pixel(99, 40), 5));  // reflected: back at 50 % near radius 59.5
}

TEST(Brush, HatchPeriodFollowsTheDeviceSizeOfAUnit) {
    // One dashboard unit five pixels wide: the Horizontal tile at its table size, lines 7 pixels
    // apart; hatch scale 2 doubles it; neither a quarter nor a half turn turns, blurs or loses them.
    const struct {
        double hatchScale, rotation;
        int period;
    } cases[] = {{1, 0, 7}, {2, 0, 14}, {1, M_PI / 2, 7}, {1, M_PI, 7}};
    for (const auto& c : cases) {
        Canvas canvas(100, 100);
        // Translate, rotate, then scale: one user unit becomes five device pixels, turned about
        // the canvas centre.
        cairo_translate(canvas.cr(), 50, 50);
        cairo_rotate(canvas.cr(), c.rotation);
        cairo_scale(canvas.cr(), 5, 5);
        YmbraBrush brush;
        brush.SetStyle(YMBRA_BRUSH_HATCH);
        brush.SetHatchStyle(0);
        brush.SetHatchScale(c.hatchScale);
        // A 40-unit square about the origin is 200 device pixels wide, so it covers the whole 100
        // x 100 canvas at every rotation.
        Fill(canvas, brush, -20, -20, 40, 40);
        std::vector<int> rows;  // where a line starts
        for (int y = 1; y < 100; y++) {
            // Records each row in column 50 where an opaque red pixel follows a non-red one, that
            // is, where a hatch line starts.
            if (canvas.Pixel(50, y) == 0xFFFF0000 && canvas.Pixel(50, y - 1) != 0xFFFF0000) rows.push_back(y);
        }
        // At least four line starts are needed so that several gaps are measured.
        ASSERT_GE(rows.size(), 4u);
        for (size_t i = 1; i < rows.size(); i++) EXPECT_EQ(c.period, rows[i] - rows[i - 1]) << c.hatchScale;
        // period / 7 is taken as the line thickness: at period 7 the pixel two rows below the
        // first start must be the white background, at period 14 the pixel three rows below.
        EXPECT_EQ(kWhite, canvas.Pixel(50, rows[0] + c.period / 7 + 1));
    }
}

TEST(Brush, FillsThatCannotBeMadeLeaveTheContextUsable) {
    struct Case {
        const char* what;
        void (*set)(YmbraBrush&);
        // Set only for the negative-radius case, the one case not required to leave pixel (10, 10)
        // blank.
        bool filled = false;  // Cairo's own handling draws something
    } cases[] = {
        {"hatch scale 0", [](YmbraBrush& b) { b.SetStyle(YMBRA_BRUSH_HATCH); b.SetHatchScale(0); }},
        {"hatch scale near 0", [](YmbraBrush& b) { b.SetStyle(YMBRA_BRUSH_HATCH); b.SetHatchScale(1e-12); }},
        {"oversized hatch tile", [](YmbraBrush& b) { b.SetStyle(YMBRA_BRUSH_HATCH); b.SetHatchScale(1e9); }},
        {"hatch style 61", [](YmbraBrush& b) { b.SetStyle(YMBRA_BRUSH_HATCH); b.SetHatchStyle(61); }},
        {"image scale 0", [](YmbraBrush& b) { b.SetStyle(YMBRA_BRUSH_IMAGE_PATTERN); b.SetImage(Checker()); b.SetImageScale(0); }},
        {"image rotation NaN", [](YmbraBrush& b) { b.SetStyle(YMBRA_BRUSH_IMAGE_PATTERN); b.SetImage(Checker()); b.SetImageRotation(std::nan("")); }},
        {"image opacity 0", [](YmbraBrush& b) { b.SetStyle(YMBRA_BRUSH_IMAGE_PATTERN); b.SetImage(Checker()); b.SetImageOpacity(0); }},
        {"negative gradient radius", [](YmbraBrush& b) { b.SetStyle(YMBRA_BRUSH_GRADIENT); b.SetGradientRadii(-5, -1); }, true},
        {"infinite gradient point", [](YmbraBrush& b) { b.SetStyle(YMBRA_BRUSH_GRADIENT); b.SetGradientPoints(PGPoint(INFINITY, 0), PGPoint(1, 1)); }},
    };
    for (const Case& c : cases) {
        Canvas canvas(40, 40);
        // With scale 0.4, the 50-unit square covers device pixels 0 to 20, so pixel (10, 10) is
        // inside it.
        cairo_scale(canvas.cr(), 0.4, 0.4);
        YmbraBrush brush;
        brush.SetColor(PGColor(0, 0, 255, 255));
        c.set(brush);
        Fill(canvas, brush, 0, 0, 50, 50);
        // Each bad setting must leave the context without an error status, or the following
        // drawing would fail.
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status()) << c.what;
        EXPECT_TRUE(cairo_has_current_point(canvas.cr())) << c.what;
        if (!c.filled) { EXPECT_EQ(0u, canvas.Pixel(10, 10)) << c.what << ": nothing filled"; }
        // Fills a device-space green square after the failed fill to show the context still draws.
        canvas.FillDeviceRect(30, 30, 10, 10, 0, 1, 0);
        EXPECT_EQ(kGreen, canvas.Pixel(35, 35)) << c.what << ": the next shape is drawn";
    }
}

TEST(Brush, ImagePatternRepeatsOnePixelPerTenthOfAUnit) {
    // Image scale 1.1 under a scaling by 100: one image pixel covers 11 device pixels, so the
    // centres of the device pixels 5, 16, 27 sample the centres of the image pixels 0, 1, 0.
    Canvas canvas(40, 40);
    cairo_scale(canvas.cr(), 100, 100);
    YmbraBrush brush;
    brush.SetStyle(YMBRA_BRUSH_IMAGE_PATTERN);
    brush.SetImage(Checker());
    brush.SetImageScale(1.1);
    // 0.33 x 0.4 units is 33 x 40 device pixels, which puts pixel 36 outside the path.
    Fill(canvas, brush, 0, 0, 0.33, 0.4);
    EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
    // Tolerance 6 allows for the filtering between neighbouring image pixels.
    EXPECT_TRUE(Near(0xFFFF0000u, canvas.Pixel(5, 5), 6));
    EXPECT_TRUE(Near(0xFF00FF00u, canvas.Pixel(16, 5), 6));
    EXPECT_TRUE(Near(0xFF0000FFu, canvas.Pixel(5, 16), 6));
    EXPECT_TRUE(Near(0xFFFFFFFFu, canvas.Pixel(16, 16), 6));
    // Centre 27.5 / 11 = 2.5 lands in image pixel 2, which wraps to pixel 0 on both axes, so red
    // again.
    EXPECT_TRUE(Near(0xFFFF0000u, canvas.Pixel(27, 27), 6));  // repeated
    EXPECT_EQ(0u, canvas.Pixel(36, 5));                   // clipped to the path

    // Half opacity; an empty image fills with the brush colour instead.
    Canvas half(10, 10);
    cairo_scale(half.cr(), 100, 100);
    // Opacity 128 halves the red; premultiplied, this gives alpha and red near 0x80.
    brush.SetImageOpacity(128);
    Fill(half, brush, 0, 0, 0.1, 0.1);
    EXPECT_TRUE(Near(0x80800000, half.Pixel(5, 5), 6));
    Canvas empty(10, 10);
    YmbraBrush plain;
    plain.SetStyle(YMBRA_BRUSH_IMAGE_PATTERN);
    // A brush with the image-pattern style but no image falls back to filling with its colour,
    // white by default.
    Fill(empty, plain, 0, 0, 10, 10);
    EXPECT_EQ(kWhite, empty.Pixel(5, 5));
}

TEST(Brush, TransformKeepsTheLinearAxisTurnedHalfWayBack) {
    YmbraBrush brush;
    brush.SetGradientStyle(YMBRA_GRADIENT_LINEAR);
    brush.SetGradientPoints(PGPoint(10, 10), PGPoint(20, 20));
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 1, 3);
    // The scale factors 1 and 3 turn the default radii 1 and 40 into 2 and 80 and the hatch and
    // image scales into 2, that is, each is multiplied by the mean of the two factors.
    brush.Transform(&m, 1, 3);
    // Mapped to (10, 30) and (20, 60), then turned about (15, 45) by half of 45 - 71.565 degrees.
    const double angle = (45.0 - std::atan(3.0) * 57.29577951308232) * 0.5;
    PGPoint p1, p2;
    RotatePoint(p1, angle, 10, 30, 15, 45);
    RotatePoint(p2, angle, 20, 60, 15, 45);
    EXPECT_DOUBLE_EQ(p1.x, brush.GetGradientPoint1().x);
    EXPECT_DOUBLE_EQ(p1.y, brush.GetGradientPoint1().y);
    EXPECT_DOUBLE_EQ(p2.x, brush.GetGradientPoint2().x);
    EXPECT_DOUBLE_EQ(p2.y, brush.GetGradientPoint2().y);
    EXPECT_NEAR(-13.2825, angle, 1e-3);
    EXPECT_EQ(2, brush.GetGradientRadius1());
    EXPECT_EQ(80, brush.GetGradientRadius2());
    EXPECT_EQ(2, brush.GetHatchScale());
    EXPECT_EQ(2, brush.GetImageScale());

    // A radial gradient's points are only mapped.
    YmbraBrush radial;
    // The default radial points map from (40, 40) to (40, 120) under the 1 x 3 scale, with no
    // rotation.
    radial.Transform(&m, 1, 3);
    EXPECT_EQ(40, radial.GetGradientPoint1().x);
    EXPECT_EQ(120, radial.GetGradientPoint2().y);
}

TEST(Brush, FileElementHoldsTheCurrentStyleOnly) {
    TiXmlElement* root;
    Document doc = NewDocument(&root);
    YmbraBrush none;
    none.SetStyle(YMBRA_BRUSH_TRANSPARENT);
    // A transparent brush writes only its style.
    none.WriteXml(root, u"a_brush");
    YmbraBrush hatch;
    hatch.SetStyle(YMBRA_BRUSH_HATCH);
    hatch.SetHatchStyle(12);
    hatch.SetHatchColor(PGColor(1, 2, 3, 4));
    // A hatch brush writes the brush colour and opacity, then its hatch fields; hatch_opacity
    // repeats the hatch colour's alpha, 4.
    hatch.WriteXml(root, u"b_brush");
    YmbraBrush image;
    image.SetStyle(YMBRA_BRUSH_IMAGE_PATTERN);
    image.SetImage(Checker());
    image.SetImageOpacity(77);
    image.SetImageRotation(30);
    image.WriteXml(root, u"c_brush");
    // The printed document carries all three brushes in order, and the image brush's image
    // elements come before its own element.
    const std::string text = Print(doc.get());

    const size_t c = text.find("<c_brush>");
    ASSERT_NE(std::string::npos, c);
    // The image and its opacity sit beside the brush element, ahead of it.
    EXPECT_LT(text.find("<image_pattern"), c);
    EXPECT_LT(text.find("<image_opacity>77</image_opacity>"), c);
    // Compares the whole text up to the image pattern, so the exact elements, their order and
    // their indentation are all fixed.
    EXPECT_EQ(R"(<p>
    <a_brush>
        <style>1</style>
    </a_brush>
    <b_brush>
        <style>4</style>
        <color>
            <red>255</red>
            <green>255</green>
            <blue>255</blue>
            <alpha>255</alpha>
        </color>
        <opacity>255</opacity>
        <hatch_style>12</hatch_style>
        <hatch_color>
            <red>1</red>
            <green>2</green>
            <blue>3</blue>
            <alpha>4</alpha>
        </hatch_color>
        <hatch_opacity>4</hatch_opacity>
        <hatch_scale>1.000000</hatch_scale>
    </b_brush>
)",
              text.substr(0, text.find("    <image_pattern")));
    // The image brush's element ends with its scale and rotation written to six decimals.
    EXPECT_NE(std::string::npos, text.find("<image_scale>1.000000</image_scale>\n        "
                                           "<image_rotation>30.000000</image_rotation>\n    </c_brush>"));

    std::unique_ptr<PXml> reader = Load(text);
    PXmlNode r = reader->GetRootElement();
    YmbraBrush back;
    // Set beforehand to show that reading a_brush, which holds only a style, leaves this field at
    // 5.
    back.SetHatchScale(5);
    back.ReadXml(reader.get(), r, u"a_brush");  // style 1 alone: the rest is kept
    EXPECT_EQ(YMBRA_BRUSH_TRANSPARENT, back.GetStyle());
    EXPECT_EQ(5, back.GetHatchScale());
    EXPECT_EQ(255, back.GetColor().alpha);
    back.ReadXml(reader.get(), r, u"b_brush");
    EXPECT_EQ(12, back.GetHatchStyle());
    EXPECT_EQ(4, back.GetHatchColor().alpha);
    // Reading b_brush replaces the hatch scale of 5 with the stored 1.
    EXPECT_EQ(1, back.GetHatchScale());
    back.ReadXml(reader.get(), r, u"c_brush");
    EXPECT_EQ(YMBRA_BRUSH_IMAGE_PATTERN, back.GetStyle());
    EXPECT_EQ(2, back.GetImage().GetWidth());
    EXPECT_EQ(77, back.GetImageOpacity());
    EXPECT_EQ(30, back.GetImageRotation());
    // Reading c_brush leaves the hatch style read from b_brush, since only the current style's
    // fields are stored.
    EXPECT_EQ(12, back.GetHatchStyle());  // other styles' fields kept

    // A missing element: style 0 with a transparent black colour, painted as a transparent solid.
    YmbraBrush missing;
    missing.ReadXml(reader.get(), r, u"rect_brush");
    EXPECT_EQ(0, missing.GetStyle());
    // The sum is 0 only when alpha and red are both 0, a transparent black colour.
    EXPECT_EQ(0, missing.GetColor().alpha + missing.GetColor().red);
    Canvas canvas(4, 4);
    Fill(canvas, missing, 0, 0, 4, 4);
    // Style 0 paints as a solid, and with alpha 0 nothing shows.
    EXPECT_EQ(0u, canvas.Pixel(1, 1));
}

TEST(Brush, GradientRoundTripAndDeepCopy) {
    TiXmlElement* root;
    Document doc = NewDocument(&root);
    YmbraBrush brush;
    brush.SetStyle(YMBRA_BRUSH_GRADIENT);
    brush.SetGradientStyle(YMBRA_GRADIENT_LINEAR);
    brush.SetGradientPoints(PGPoint(1, 2), PGPoint(3, 4));
    YmbraColorStopArray stops;
    stops.Add(150, PGColor(9, 8, 7, 6));
    brush.SetColorStops(stops);
    brush.WriteXml(root, u"g");
    std::unique_ptr<PXml> reader = Load(Print(doc.get()));
    YmbraBrush back;
    back.ReadXml(reader.get(), reader->GetRootElement(), u"g");
    EXPECT_EQ(YMBRA_GRADIENT_LINEAR, back.GetGradientStyle());
    EXPECT_EQ(4, back.GetGradientPoint2().y);
    // Radius 1 was never set, so its default survives the round trip.
    EXPECT_EQ(1, back.GetGradientRadius1());
    EXPECT_TRUE(stops == back.GetColorStops());

    YmbraBrush copy;
    copy = back;
    // Clearing the source's stops after the assignment must leave the copy's stops intact, which
    // shows the copy owns its own array.
    back.SetColorStops(YmbraColorStopArray());
    EXPECT_EQ(1u, copy.GetColorStops().GetCount());
    // The offset 150, beyond 100, is kept unchanged.
    EXPECT_EQ(150, copy.GetColorStops()[0]->offset);
}
