/*
 * Tests of the picture object, a rectangle given by a centre and a size. It is filled with its
 * image stretched to fit, or with a white, red-dashed placeholder when it has no pixels. The tests
 * also cover clamped opacity, the filter setting, transforms, clones, file elements, and inputs
 * that leave nothing drawable. Draw scales a canvas by kScale before rendering, and At turns a
 * point in units into the device pixel under it. MakeImage and HalfAndHalf build the images, and
 * Probe children count how often the tree draws them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "quorvi/ypicture.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yrender.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Canvas;
using paint_test::OutlineOf;
using paint_test::ReadProperties;
using paint_test::WriteProperties;
using paint_test::argb::kBlue;
using paint_test::argb::kGreen;
using paint_test::argb::kRed;
using paint_test::argb::kWhite;

namespace {

// At 4 px per unit, the default 20 x 20 picture centred on (30, 30) covers device pixels 80 to 160
// on both axes.
constexpr double kScale = 4;  // device pixels per dashboard unit

// The scaling is applied to the context on every call, so each canvas is drawn once. The tests
// below use a fresh canvas for a second drawing.
void Draw(Canvas& canvas, YmbraObject& shape) {
    cairo_scale(canvas.cr(), kScale, kScale);
    YmbraRenderInfo info(canvas.cr(), canvas.width(), canvas.height());
    shape.Render(&info);
}

// Truncates toward zero, so At(canvas, 20.3, 20.3) reads pixel (81, 81).
uint32_t At(Canvas& canvas, double x, double y) { return canvas.Pixel(int(x * kScale), int(y * kScale)); }

// An image in the exchange layout (A, R, G, B bytes) with the colour 0xAARRGGBB of each pixel.
PGImage MakeImage(int w, int h, const std::function<uint32_t(int, int)>& color) {
    PGImage image;
    image.Create(w, h, PGIMAGE_LAYOUT_ARGB);
    uint8_t* p = image.GetData();
    for (int y = 0; y < h; y++) {
        // Pixels are written one after another, with rows back to back, four bytes each.
        for (int x = 0; x < w; x++, p += 4) {
            const uint32_t c = color(x, y);
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            p[3] = uint8_t(c);
        }
    }
    return image;
}

// Red on the left half, blue on the right.
PGImage HalfAndHalf(int w, int h) {
    // Splits at w / 2. For w = 4 columns 0 and 1 are red; for w = 3 only column 0 is.
    return MakeImage(w, h, [w](int x, int) { return x < w / 2 ? kRed : kBlue; });
}

}  // namespace

TEST(Pictures, DefaultsAndThePlaceholder) {
    YmbraPicture picture;
    EXPECT_EQ(300, picture.GetType());
    EXPECT_TRUE(picture.GetTypeName() == u"Picture");
    EXPECT_FALSE(picture.CanAddChild(&picture));
    EXPECT_EQ(255, picture.GetOpacity());
    EXPECT_EQ(YMBRA_PICTURE_FILTER_GOOD, picture.GetFilter());
    EXPECT_EQ(0, picture.GetImage().GetWidth());

    // A white 20 x 20 rectangle centred on (30, 30) with a red dashed outline (dashes of 1, gaps of
    // 0.5, 0.3 wide), drawn whatever the object's own pen and brush say.
    picture.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    // A transparent pen and a black brush show that the placeholder ignores the object's own pen
    // and brush.
    picture.GetBrush().SetColor(PGColor(0, 0, 0, 255));
    Probe* child = new Probe(100, 0, 0, 5, 5);
    picture.AppendChild(child);
    Canvas canvas(200, 200);
    Draw(canvas, picture);
    EXPECT_EQ(1, child->renders);
    EXPECT_FALSE(picture.IsDirty());
    // (30, 30) is the centre, and (20.5, 39.5) is just inside the bottom-left corner. Both show
    // the white fill. The points at 19.5 and 40.5 lie outside both the fill and the 0.3-wide
    // outline.
    EXPECT_EQ(kWhite, At(canvas, 30, 30));
    EXPECT_EQ(kWhite, At(canvas, 20.5, 39.5));
    EXPECT_EQ(0u, At(canvas, 19.5, 30));
    EXPECT_EQ(0u, At(canvas, 30, 40.5));
    int dashed = 0, gaps = 0;
    // Device row 80 is the top edge at y = 20. Dash pixels are red partly covering white, so red
    // stays 255 while green and blue drop equally. Over these 76 pixels, dashes of 4 px and gaps
    // of 2 px give about 50 dash pixels and 25 gap pixels, well above the thresholds of 30 and 15.
    for (int x = 82; x < 158; x++) {
        const uint32_t p = canvas.Pixel(x, 80);  // across the top edge
        const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
        EXPECT_EQ(green, blue) << x;
        if (p == kWhite) gaps++;
        if (red == 255 && green < 160) dashed++;
    }
    EXPECT_GT(dashed, 30);
    EXPECT_GT(gaps, 15);

    // The outline is the rectangle from its top-left corner, clockwise, with or without pixels.
    EXPECT_EQ("M20,20 L40,20 L40,40 L20,40 Z M20,20 ", OutlineOf(picture));
    // Giving the picture pixels does not change its outline.
    picture.SetImage(HalfAndHalf(4, 4));
    EXPECT_EQ("M20,20 L40,20 L40,40 L20,40 Z M20,20 ", OutlineOf(picture));
}

TEST(Pictures, TheImageFillsTheRectangleWithoutKeepingItsAspect) {
    // 200 x 100 pixels squeezed into the 20 x 20 square at (20, 20): red over x 20..30, blue over
    // 30..40, each for the whole height; nothing outside.
    YmbraPicture picture;
    // Image columns 0 to 99 are red and map to x 20 to 30 units; columns 100 to 199 are blue and
    // map to 30 to 40. The height of 100 is stretched over the full 20 units.
    picture.SetImage(HalfAndHalf(200, 100));
    Canvas canvas(200, 200);
    Draw(canvas, picture);
    EXPECT_EQ(kRed, At(canvas, 20.3, 20.3));
    EXPECT_EQ(kRed, At(canvas, 29.5, 39.7));
    EXPECT_EQ(kBlue, At(canvas, 30.5, 20.3));
    EXPECT_EQ(kBlue, At(canvas, 39.7, 39.7));
    EXPECT_EQ(0u, At(canvas, 19.7, 30));
    EXPECT_EQ(0u, At(canvas, 40.3, 30));
    EXPECT_EQ(0u, At(canvas, 30, 19.7));
    EXPECT_EQ(0u, At(canvas, 30, 40.3));

    // A negative width mirrors the image in the same rectangle.
    picture.SetSize(PGSize(-20, 20));
    // A new canvas, since Draw scales the context once more.
    Canvas mirrored(200, 200);
    Draw(mirrored, picture);
    EXPECT_EQ(kBlue, At(mirrored, 20.3, 30));
    EXPECT_EQ(kRed, At(mirrored, 39.7, 30));
    EXPECT_EQ(0u, At(mirrored, 19.7, 30));
}

TEST(Pictures, OpacityAndFilter) {
    const struct {
        int32_t opacity;
        uint32_t alpha;
    } opacities[] = {{255, 255}, {128, 128}, {0, 0}, {-5, 0}, {1000, 255}};
    // Opacity is clamped into 0 to 255 for drawing: -5 draws with alpha 0 and 1000 with alpha 255.
    for (const auto& o : opacities) {
        YmbraPicture picture;
        picture.SetImage(MakeImage(2, 2, [](int, int) { return kGreen; }));
        picture.SetOpacity(o.opacity);
        Canvas canvas(200, 200);
        Draw(canvas, picture);
        EXPECT_EQ(o.alpha, canvas.Pixel(120, 120) >> 24) << o.opacity;
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
    }

    // Two pixels, black and white, enlarged to 20 units (80 device pixels): Nearest keeps the hard
    // edge at x = 30, Good and Bilinear blend across it. Values outside Cairo's five draw as Good.
    const struct {
        int32_t filter;
        bool hard;
    } filters[] = {{YMBRA_PICTURE_FILTER_NEAREST, true},
                   {YMBRA_PICTURE_FILTER_GOOD, false},
                   {YMBRA_PICTURE_FILTER_BILINEAR, false},
                   {5, false},
                   {-1, false}};
    for (const auto& f : filters) {
        YmbraPicture picture;
        // The left source pixel is black and the right one white. Each spans 10 units (40 px), so
        // the edge falls at device x 120.
        picture.SetImage(MakeImage(2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : kWhite; }));
        picture.SetFilter(f.filter);
        Canvas canvas(200, 200);
        Draw(canvas, picture);
        // Pixels 116 and 123 lie 4 and 3 px from the edge. Only Nearest leaves them fully black
        // and fully white.
        const uint32_t left = canvas.Pixel(116, 120), right = canvas.Pixel(123, 120);
        EXPECT_EQ(f.hard, left == 0xFF000000u && right == kWhite) << f.filter;
        // Pixels 100 and 140 lie 20 px either side of the edge, far enough that every filter gives
        // them near-pure black and white.
        EXPECT_EQ(0xFFu, canvas.Pixel(100, 120) >> 24) << f.filter;
        EXPECT_LT(canvas.Pixel(100, 120) & 0xFF, 0x10u) << f.filter;
        EXPECT_GT(canvas.Pixel(140, 120) & 0xFF, 0xF0u) << f.filter;
    }
}

TEST(Pictures, TransformAndCopies) {
    YmbraPicture picture;
    picture.AppendChild(new YmbraPicture);
    // Marks the tree clean, so the dirty flags checked below come from Transform.
    CleanTree(&picture);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 2, 0, 0, 0.5, 1, 2);
    // The matrix maps x to 2x + 1 and y to 0.5y + 2. The centre (30, 30) becomes (61, 17), and the
    // scale factors 2 and 0.5 turn the size 20 x 20 into 40 x 10. The child is transformed the
    // same way.
    picture.Transform(&m, 2, 0.5);
    EXPECT_EQ(61, picture.GetCenterPoint().x);
    EXPECT_EQ(17, picture.GetCenterPoint().y);
    EXPECT_EQ(40, picture.GetSize().x);
    EXPECT_EQ(10, picture.GetSize().y);
    EXPECT_TRUE(picture.IsDirty());
    EXPECT_EQ(40, static_cast<YmbraPicture*>(picture.GetFirstChild())->GetSize().x);
    EXPECT_TRUE(picture.GetFirstChild()->IsDirty());

    picture.SetImage(HalfAndHalf(4, 2));
    picture.SetOpacity(77);
    picture.SetFilter(YMBRA_PICTURE_FILTER_BEST);
    // The clone must have its own pixel buffer with the same bytes. For the 4 x 2 image that is 32
    // bytes, which memcmp compares below.
    std::unique_ptr<YmbraObject> copy(picture.Clone());
    auto* p = dynamic_cast<YmbraPicture*>(copy.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(77, p->GetOpacity());
    EXPECT_EQ(YMBRA_PICTURE_FILTER_BEST, p->GetFilter());
    EXPECT_EQ(40, p->GetSize().x);
    ASSERT_EQ(4, p->GetImage().GetWidth());
    ASSERT_EQ(2, p->GetImage().GetHeight());
    EXPECT_NE(picture.GetImage().GetData(), p->GetImage().GetData());
    EXPECT_EQ(0, std::memcmp(picture.GetImage().GetData(), p->GetImage().GetData(), 32));
    EXPECT_EQ(1u, p->GetChildCount());

    YmbraPicture assigned;
    assigned = *p;
    // Self-assignment; image and opacity must survive it.
    assigned = assigned;
    EXPECT_EQ(4, assigned.GetImage().GetWidth());
    EXPECT_EQ(77, assigned.GetOpacity());
}

TEST(Pictures, FileElements) {
    YmbraPicture picture;
    const std::string text = WriteProperties(picture);
    EXPECT_EQ(R"(<p>
    <visible>yes</visible>
    <center_point>
        <x>30.000000</x>
        <y>30.000000</y>
    </center_point>
    <width_and_height>
        <x>20.000000</x>
        <y>20.000000</y>
    </width_and_height>
    <opacity>255</opacity>
    <filter>good</filter>
</p>
)",
              text);

    // With pixels the image element comes between the size and the opacity, and reads back exactly.
    picture.SetImage(HalfAndHalf(3, 2));
    picture.SetOpacity(-1);
    picture.SetFilter(YMBRA_PICTURE_FILTER_NEAREST);
    const std::string withImage = WriteProperties(picture);
    // Opacity -1 is printed as 4294967295 and still reads back as -1.
    const size_t size = withImage.find("</width_and_height>"), image = withImage.find("<picture_image width=\"3\" height=\"2\">"),
                 opacity = withImage.find("<opacity>4294967295</opacity>"), filter = withImage.find("<filter>nearest</filter>");
    ASSERT_NE(std::string::npos, image) << withImage;
    ASSERT_NE(std::string::npos, opacity) << withImage;
    ASSERT_NE(std::string::npos, filter) << withImage;
    EXPECT_LT(size, image);
    EXPECT_LT(image, opacity);
    EXPECT_LT(opacity, filter);
    YmbraPicture back;
    ReadProperties(back, withImage);
    EXPECT_EQ(-1, back.GetOpacity());
    EXPECT_EQ(YMBRA_PICTURE_FILTER_NEAREST, back.GetFilter());
    ASSERT_EQ(3, back.GetImage().GetWidth());
    EXPECT_TRUE(WriteProperties(back) == withImage);
    // A file without the image element leaves the picture without pixels.
    ReadProperties(back, text);
    EXPECT_EQ(0, back.GetImage().GetWidth());
    EXPECT_EQ(nullptr, back.GetImage().GetData());

    // Filter texts, case-sensitive; anything else and a missing element read as Good.
    const struct {
        const char* text;
        int32_t filter;
    } texts[] = {{"fast", 0}, {"good", 1}, {"best", 2}, {"nearest", 3}, {"bilinear", 4},
                 {"Nearest", 1}, {"", 1}, {nullptr, 1}};
    // Each case starts at Fast, so a result of Good shows the read value rather than what was
    // there before. A null text means the filter element is left out entirely.
    for (const auto& t : texts) {
        YmbraPicture read;
        read.SetFilter(YMBRA_PICTURE_FILTER_FAST);
        const std::string element = t.text ? std::string("<filter>") + t.text + "</filter>" : "";
        ReadProperties(read, "<p>" + element + "</p>");
        EXPECT_EQ(t.filter, read.GetFilter()) << (t.text ? t.text : "(missing)");
    }
    // Writing follows the same texts: 0 is printed as fast, 4 as bilinear, and 5 and -1 fall back
    // to good.
    for (int32_t f : {0, 4, 5, -1}) {
        YmbraPicture written;
        written.SetFilter(f);
        const std::string out = WriteProperties(written);
        EXPECT_NE(std::string::npos, out.find(f == 0 ? "<filter>fast<" : f == 4 ? "<filter>bilinear<" : "<filter>good<"))
            << f;
    }

    // Every field is overwritten: missing elements read as zero.
    YmbraPicture bare;
    // The picture has pixels and is clean before the read. Afterwards it must be dirty, with every
    // missing field at zero.
    bare.SetImage(HalfAndHalf(2, 2));
    CleanTree(&bare);
    ReadProperties(bare, "<p><visible>yes</visible></p>");
    EXPECT_TRUE(bare.IsDirty());
    EXPECT_EQ(0, bare.GetOpacity());
    EXPECT_EQ(0, bare.GetSize().x);
    EXPECT_EQ(0, bare.GetCenterPoint().y);
    EXPECT_EQ(0, bare.GetImage().GetWidth());
}

TEST(Pictures, UnusablePicturesDrawNothingButTheChildrenAndWhatFollows) {
    const double inf = INFINITY, nan = std::nan("");
    const char* const kHugeImage =
        "<p><visible>yes</visible><center_point><x>50</x><y>50</y></center_point>"
        "<width_and_height><x>20</x><y>20</y></width_and_height>"
        "<picture_image width=\"2147483647\" height=\"2147483647\"><image_rgba_data data_blob_size=\"4\" "
        "encoding_type=\"104\">eJxjYEAFAAAQAAE=</image_rgba_data></picture_image><opacity>255</opacity></p>";
    const char* const kLyingImage =
        "<p><visible>yes</visible><center_point><x>50</x><y>50</y></center_point>"
        "<width_and_height><x>20</x><y>20</y></width_and_height>"
        "<picture_image width=\"2\" height=\"2\"><image_rgba_data data_blob_size=\"16\" "
        "encoding_type=\"104\">eJxjYEAAAAAMAAE=</image_rgba_data></picture_image><opacity>255</opacity></p>";
    // kNothing expects a transparent centre with the pixels kept. kPlaceholder expects white with
    // the pixels dropped. For kSomething the centre pixel is not checked.
    enum Shows { kNothing, kPlaceholder, kSomething };
    struct Case {
        const char* what;
        std::function<void(YmbraPicture&)> set;
        Shows shows;  // at the centre, (50, 50)
    } cases[] = {
        {"zero width", [](YmbraPicture& p) { p.SetSize(PGSize(0, 20)); }, kNothing},
        {"zero height", [](YmbraPicture& p) { p.SetSize(PGSize(20, 0)); }, kNothing},
        {"vanishing size", [](YmbraPicture& p) { p.SetSize(PGSize(1e-300, 1e-300)); }, kNothing},
        {"narrower than a ten-thousandth of a pixel", [](YmbraPicture& p) { p.SetSize(PGSize(1e-4, 20)); }, kNothing},
        {"huge size", [](YmbraPicture& p) { p.SetSize(PGSize(1e300, 1e300)); }, kSomething},
        {"NaN width", [=](YmbraPicture& p) { p.SetSize(PGSize(nan, 20)); }, kNothing},
        {"infinite height", [=](YmbraPicture& p) { p.SetSize(PGSize(20, inf)); }, kNothing},
        {"infinite centre", [=](YmbraPicture& p) { p.SetCenterPoint(PGPoint(-inf, 0)); }, kNothing},
        {"wider than Cairo takes",
         [](YmbraPicture& p) { p.SetImage(MakeImage(40000, 1, [](int, int) { return kRed; })); }, kNothing},
        // A hostile image element leaves a picture without pixels.
        {"declared size beyond the limit", [=](YmbraPicture& p) { ReadProperties(p, kHugeImage); }, kPlaceholder},
        {"blob of another size", [=](YmbraPicture& p) { ReadProperties(p, kLyingImage); }, kPlaceholder},
    };
    // Each case starts from a 4 x 4 image centred on (50, 50), drawn at scale 1. After it, a green
    // rectangle at (90, 90) must still draw.
    for (const Case& c : cases) {
        YmbraPicture picture;
        picture.SetCenterPoint(PGPoint(50, 50));
        picture.SetImage(HalfAndHalf(4, 4));
        c.set(picture);
        Probe* child = new Probe(100, 0, 0, 10, 10);
        picture.AppendChild(child);
        Canvas canvas(100, 100);
        YmbraRenderInfo info(canvas.cr(), 100, 100);
        picture.Render(&info);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status()) << c.what;
        EXPECT_EQ(1, child->renders) << c.what;
        EXPECT_FALSE(picture.IsDirty()) << c.what;
        if (c.shows != kSomething) { EXPECT_EQ(c.shows == kPlaceholder ? kWhite : 0u, canvas.Pixel(50, 50)) << c.what; }
        // Only the placeholder cases lose their pixels. Sizes that cannot be drawn keep the image
        // but draw nothing.
        EXPECT_EQ(c.shows == kPlaceholder, picture.GetImage().GetWidth() == 0) << c.what;
        YmbraRectangle next;
        next.GetBrush().SetColor(PGColor(0, 255, 0, 255));
        next.SetCenterPoint(PGPoint(90, 90));
        next.SetSize(PGSize(10, 10));
        next.Render(&info);
        EXPECT_EQ(kGreen, canvas.Pixel(90, 90)) << c.what;
    }

    // The limit is on device pixels: the same tiny size under a large scaling is drawn.
    YmbraPicture tiny;
    tiny.SetCenterPoint(PGPoint(0, 0));
    // Under a scaling of 1e5, a side of 2e-4 units is 20 device pixels. Centred on device (50,
    // 50), it covers pixels 40 to 59, so (45, 55) is red and (39, 50) is outside.
    tiny.SetSize(PGSize(2e-4, 2e-4));
    tiny.SetImage(MakeImage(32, 32, [](int, int) { return kRed; }));
    Canvas canvas(100, 100);
    cairo_translate(canvas.cr(), 50, 50);
    cairo_scale(canvas.cr(), 1e5, 1e5);
    YmbraRenderInfo info(canvas.cr(), 100, 100);
    tiny.Render(&info);
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
    EXPECT_EQ(kRed, canvas.Pixel(45, 55));
    EXPECT_EQ(0u, canvas.Pixel(39, 50));
}
