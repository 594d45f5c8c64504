// The dashboard root and its layers: construction, the letterbox and its inverse, the layer caches
// and which layers a render redraws, transparent caches, the object-id index and the host callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "quorvi/yboard.h"
#include "quorvi/yellipse.h"
#include "quorvi/ylayer.h"
#include "quorvi/yrender.h"
#include "ypaint_test_util.h"
#include "yobject_test_util.h"

using object_test::AddProbe;
using object_test::Probe;
using paint_test::Canvas;
using paint_test::argb::kBlue;
using paint_test::argb::kRed;

namespace {
// Opaque ARGB form of the default background colour (128, 128, 128, 255), as the canvases and
// caches hold it.
constexpr uint32_t kGrey = 0xFF808080;

// The cast yields null for a child that is not a layer; the tests dereference the result, so they
// pass only indexes of layers.
YmbraLayer* Layer(Ymbraboard& board, uint32_t index) { return dynamic_cast<YmbraLayer*>(board.GetChild(index)); }

// A dashboard read from a properties element holding the given children (the base elements are added).
void ReadProperties(Ymbraboard& board, const std::string& children) {
    auto reader = paint_test::Load("<properties><visible>yes</visible>" + children + "</properties>");
    board.ReadXml(reader.get(), reader->GetRootElement());
}

// Builds a background_color element with its channels in the order red, green, blue, alpha, each
// written as a decimal integer.
std::string Colour(int r, int g, int b, int a) {
    return "<background_color><red>" + std::to_string(r) + "</red><green>" + std::to_string(g) + "</green><blue>" +
           std::to_string(b) + "</blue><alpha>" + std::to_string(a) + "</alpha></background_color>";
}

// A pixel of a layer cache (colour-only caches leave the top byte undefined).
uint32_t CachePixel(YmbraLayer* layer, int x, int y, bool withAlpha = false) {
    cairo_surface_t* s = layer->GetCache()->GetSurface();
    // Flushing first makes drawing still pending on the surface visible in the raw data read next.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Rows are found through the stride, which may exceed four bytes times the width; x then
    // indexes 32-bit pixels within that row.
    const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
    // Setting the top byte lets colour-only caches compare equal to opaque constants such as kRed;
    // with withAlpha the raw premultiplied value is returned, so a fully transparent pixel reads
    // 0.
    return withAlpha ? p : (p | 0xFF000000u);
}
}  // namespace

TEST(Board, NewDashboardHasTwoLayersAndDefaults) {
    Ymbraboard board;
    // A dashboard reports type 1; a layer, as the clone test below shows, reports type 2.
    EXPECT_EQ(board.GetType(), 1);
    EXPECT_EQ(board.GetTypeName(), u"Dashboard");
    ASSERT_EQ(board.GetChildCount(), 2u);
    EXPECT_EQ(Layer(board, 0)->GetDescription(), u"Background");
    EXPECT_EQ(Layer(board, 1)->GetDescription(), u"Foreground");
    EXPECT_EQ(Layer(board, 0)->GetTypeName(), u"Layer");
    const PGColor bg = board.GetBackgroundColor();
    EXPECT_EQ(bg.red, 128);
    EXPECT_EQ(bg.green, 128);
    EXPECT_EQ(bg.blue, 128);
    EXPECT_EQ(bg.alpha, 255);
    EXPECT_FALSE(board.GetMaintainAspectRatio());
    EXPECT_EQ(board.GetAspectRatioX(), 1.0);
    EXPECT_EQ(board.GetAspectRatioY(), 1.0);
    EXPECT_EQ(board.GetRenderFlags(), 0);
    EXPECT_EQ(board.GetLastRenderTime(), 0);

    YmbraLayer layer;
    Probe shape;
    YmbraContainer container;
    // The dashboard accepts only layers as children, while a layer accepts shapes and containers
    // but neither another layer nor a dashboard.
    EXPECT_TRUE(board.CanAddChild(&layer));
    EXPECT_FALSE(board.CanAddChild(&shape));
    EXPECT_FALSE(board.CanAddChild(&container));
    EXPECT_FALSE(board.CanAddChild(&board));
    EXPECT_TRUE(layer.CanAddChild(&shape));
    EXPECT_TRUE(layer.CanAddChild(&container));
    EXPECT_FALSE(layer.CanAddChild(&layer));
    EXPECT_FALSE(layer.CanAddChild(&board));
}

TEST(Board, FileElementsInOrderAndZeroRatiosReadAsOne) {
    Ymbraboard board;
    // The elements follow visible in the order WriteXml gives them below, so the read and the
    // write can be compared as text.
    ReadProperties(board, "<version>2.1</version><open_password>o</open_password><edit_password>e</edit_password>" +
                              Colour(1, 2, 3, 4) +
                              "<maintain_aspect_ratio>yes</maintain_aspect_ratio><aspect_ratio_x>16.000000"
                              "</aspect_ratio_x><aspect_ratio_y>9.000000</aspect_ratio_y>");
    EXPECT_EQ(board.GetVersion(), u"2.1");
    EXPECT_EQ(board.GetOpenPasswordRef(), u"o");
    EXPECT_EQ(board.GetEditPasswordRef(), u"e");
    EXPECT_EQ(board.GetBackgroundColor().alpha, 4);
    EXPECT_TRUE(board.GetMaintainAspectRatio());
    EXPECT_EQ(board.GetAspectRatioX(), 16.0);

    TiXmlElement* root = nullptr;
    auto document = paint_test::NewDocument(&root);
    // WriteXml appends its elements to the fresh root, which prints with four spaces of indent per
    // level.
    board.WriteXml(root);
    EXPECT_EQ(paint_test::Print(document.get()),
              "<p>\n    <visible>yes</visible>\n    <version>2.1</version>\n    <open_password>o</open_password>\n"
              "    <edit_password>e</edit_password>\n    <background_color>\n        <red>1</red>\n"
              "        <green>2</green>\n        <blue>3</blue>\n        <alpha>4</alpha>\n"
              "    </background_color>\n    <maintain_aspect_ratio>yes</maintain_aspect_ratio>\n"
              "    <aspect_ratio_x>16.000000</aspect_ratio_x>\n    <aspect_ratio_y>9.000000</aspect_ratio_y>\n</p>\n");

    // Empty texts are still written.
    Ymbraboard fresh;
    auto second = paint_test::NewDocument(&root);
    fresh.WriteXml(root);
    EXPECT_NE(paint_test::Print(second.get()).find("<open_password></open_password>"), std::string::npos);

    // Each case leaves a ratio zero or absent; both then read as 1, and the 16:9 left on this same
    // board by the first read is not kept.
    for (const char* ratios : {"<aspect_ratio_x>4.000000</aspect_ratio_x><aspect_ratio_y>0.000000</aspect_ratio_y>",
                               "<aspect_ratio_y>3.000000</aspect_ratio_y>", ""}) {
        SCOPED_TRACE(ratios);
        ReadProperties(board, std::string("<maintain_aspect_ratio>yes</maintain_aspect_ratio>") + ratios);
        EXPECT_EQ(board.GetAspectRatioX(), 1.0);
        EXPECT_EQ(board.GetAspectRatioY(), 1.0);
    }
}

TEST(Board, LetterboxMatrixAndViewToDashboard) {
    Ymbraboard board;
    ReadProperties(board, "<maintain_aspect_ratio>yes</maintain_aspect_ratio><aspect_ratio_x>16.000000"
                          "</aspect_ratio_x><aspect_ratio_y>9.000000</aspect_ratio_y>");
    Canvas canvas(100, 100);
    // For 16:9 in 100 x 100 the width limits: the area is 100 x 56.25, so y scales by 56.25 / 100
    // = 0.5625 and starts at (100 - 56.25) / 2 = 21.875.
    ASSERT_TRUE(board.ApplyAspectRatio(canvas.cr(), 100, 100));
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cr(), &m);
    EXPECT_DOUBLE_EQ(m.x0, 0.0);
    EXPECT_DOUBLE_EQ(m.y0, 21.875);
    EXPECT_DOUBLE_EQ(m.xx, 1.0);
    EXPECT_DOUBLE_EQ(m.yy, 0.5625);

    // The letterbox in whole pixels is (0, 21) and 100 x 57, whatever the rectangle's own origin.
    PGPoint p = board.ViewToDashboard(50, 50, 0, 0, 100, 100);
    EXPECT_DOUBLE_EQ(p.x, 50.0);
    // y 50 maps to (50 - 21) / 57 * 100, about 50.88, for both rectangle origins tried.
    EXPECT_DOUBLE_EQ(p.y, (50.0 - 21.0) / 57.0 * 100.0);
    p = board.ViewToDashboard(50, 50, 30, 40, 100, 100);
    EXPECT_DOUBLE_EQ(p.y, (50.0 - 21.0) / 57.0 * 100.0);
    p = board.ViewToDashboard(wxPoint(0, 10), wxRect(0, 0, 100, 100));
    // At y 10 the point is above the letterbox start of 21, so its dashboard y is negative rather
    // than clamped.
    EXPECT_LT(p.y, 0.0);  // above the letterbox

    // Without the letterbox the rectangle is the area.
    Ymbraboard plain;
    // Here the origin counts: (110 - 10) / 200 * 100 = 50 and (70 - 20) / 100 * 100 = 50.
    p = plain.ViewToDashboard(110, 70, 10, 20, 200, 100);
    EXPECT_DOUBLE_EQ(p.x, 50.0);
    EXPECT_DOUBLE_EQ(p.y, 50.0);
    // An area without extent maps nowhere, without arithmetic on an empty range.
    p = board.ViewToDashboard(5, 5, 0, 0, 0, 100);
    EXPECT_EQ(p.x, 0.0);
    p = plain.ViewToDashboard(5, 5, 0, 0, 100, 0);
    EXPECT_EQ(p.y, 0.0);
}

TEST(Board, LetterboxBarsInPixels) {
    // Each case names a pixel inside the area, drawn red, and one in a bar, where only the grey
    // background shows.
    struct Case {
        const char* settings;
        int width, height;
        int insideX, insideY;    // a pixel of the dashboard area
        int outsideX, outsideY;  // a pixel of a bar (-1: no bars)
    } cases[] = {
        // 16:9 in a square: 112.5 px tall, from 43.75.
        {"<maintain_aspect_ratio>yes</maintain_aspect_ratio><aspect_ratio_x>16</aspect_ratio_x>"
         "<aspect_ratio_y>9</aspect_ratio_y>",
         200, 200, 100, 46, 100, 41},
        {"<maintain_aspect_ratio>yes</maintain_aspect_ratio><aspect_ratio_x>16</aspect_ratio_x>"
         "<aspect_ratio_y>9</aspect_ratio_y>",
         200, 200, 100, 154, 100, 158},
        // 1:2 in 200 x 100: 50 px wide, from 75.
        {"<maintain_aspect_ratio>yes</maintain_aspect_ratio><aspect_ratio_x>1</aspect_ratio_x>"
         "<aspect_ratio_y>2</aspect_ratio_y>",
         200, 100, 77, 50, 73, 50},
        {"<maintain_aspect_ratio>yes</maintain_aspect_ratio><aspect_ratio_x>1</aspect_ratio_x>"
         "<aspect_ratio_y>2</aspect_ratio_y>",
         200, 100, 122, 99, 127, 50},
        // The design ratio equals the output's: no bars.
        {"<maintain_aspect_ratio>yes</maintain_aspect_ratio><aspect_ratio_x>3</aspect_ratio_x>"
         "<aspect_ratio_y>1</aspect_ratio_y>",
         300, 100, 0, 0, -1, -1},
        // Off: the area fills any output.
        {"<maintain_aspect_ratio>no</maintain_aspect_ratio><aspect_ratio_x>16</aspect_ratio_x>"
         "<aspect_ratio_y>9</aspect_ratio_y>",
         50, 300, 0, 299, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        // Cached and direct rendering are both run on every case and must give the same pixels.
        for (bool direct : {false, true}) {
            Ymbraboard board;
            ReadProperties(board, Colour(128, 128, 128, 255) + c.settings);
            board.SetRenderFlags(direct ? YMBRA_RENDER_DIRECT : 0);
            // A red probe at 0, 0 with size 100 x 100 covers the area, so every pixel inside the
            // letterbox reads red.
            AddProbe(Layer(board, 0), 0, 0, 100, 100, 1, 0, 0);
            Canvas canvas(c.width, c.height);
            board.RenderToContext(canvas.cr(), c.width, c.height);
            EXPECT_EQ(canvas.Pixel(c.insideX, c.insideY), kRed) << "direct " << direct;
            if (c.outsideX >= 0) {
                EXPECT_EQ(canvas.Pixel(c.outsideX, c.outsideY), kGrey) << "direct " << direct;
            }
        }
    }
}

TEST(Board, DegenerateMappingsDrawNothingAndKeepTheContextUsable) {
    // Ratios at or past the limits of a double, and output sizes that are zero, negative or huge,
    // must neither draw nor leave the canvas in an error state.
    struct Case {
        const char *ratioX, *ratioY;
        int width, height;
    } cases[] = {
        {"1e300", "1e-300", 60, 60}, {"1e-300", "1e300", 60, 60}, {"1e999", "1", 60, 60}, {"1", "1e999", 60, 60},
        {"-1e999", "1e-300", 60, 60}, {"1", "1", 0, 60}, {"1", "1", 60, 0}, {"1", "1", -5, -5},
        {"1", "1", 100000, 100000},  // larger than any image surface
        // Drawable but extreme: the area is a sliver far below a pixel.
        {"1e6", "1", 60, 60}, {"1", "1e6", 60, 60}, {"1e15", "1", 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ratioX) + ":" + c.ratioY + " at " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        // Each case runs in cached, direct and transparent-cache mode.
        for (int32_t flags : {int32_t(0), int32_t(YMBRA_RENDER_DIRECT), int32_t(YMBRA_RENDER_TRANSPARENT_CACHES)}) {
            Ymbraboard board;
            ReadProperties(board, std::string("<maintain_aspect_ratio>yes</maintain_aspect_ratio><aspect_ratio_x>") +
                                      c.ratioX + "</aspect_ratio_x><aspect_ratio_y>" + c.ratioY + "</aspect_ratio_y>");
            board.SetRenderFlags(flags);
            AddProbe(Layer(board, 1), 0, 0, 100, 100, 1, 0, 0);
            // One ellipse per brush style sends solid, gradient and hatch painting through the
            // same extreme mapping.
            for (int32_t style : {YMBRA_BRUSH_SOLID, YMBRA_BRUSH_GRADIENT, YMBRA_BRUSH_HATCH}) {
                YmbraEllipse* shape = new YmbraEllipse;
                shape->GetBrush().SetStyle(style);
                Layer(board, 1)->AppendChild(shape);
            }
            Canvas canvas(60, 60);
            // Rendering twice runs the second pass against whatever caches the first left behind.
            board.RenderToContext(canvas.cr(), c.width, c.height);
            board.RenderToContext(canvas.cr(), c.width, c.height);
            EXPECT_EQ(canvas.status(), CAIRO_STATUS_SUCCESS) << "flags " << flags;
            // A blue square drawn afterwards must still land, which shows the render left the
            // caller's context usable.
            canvas.FillDeviceRect(10, 10, 5, 5, 0, 0, 1);
            EXPECT_EQ(canvas.Pixel(12, 12), kBlue) << "flags " << flags;
        }
    }
}

TEST(Board, OnlyTheLowestDirtyLayerAndThoseAboveRedraw) {
    Ymbraboard board;
    board.AppendChild(new YmbraLayer);
    Probe* probes[3];
    // Probe i sits at x = 10 * i, so the three red squares lie side by side along the top.
    for (uint32_t i = 0; i < 3; ++i) probes[i] = AddProbe(Layer(board, i), 10.0 * i, 0, 10, 10, 1, 0, 0);
    Canvas canvas(100, 100);
    board.RenderToContext(canvas.cr(), 100, 100);
    for (Probe* p : probes) EXPECT_EQ(p->renders, 1);
    // One render clears the dirty flag of every layer and of the dashboard.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(Layer(board, i)->IsDirty());
    EXPECT_FALSE(board.IsDirty());

    // Nothing dirty: no layer draws, but the picture is still composited.
    Canvas second(100, 100);
    board.RenderToContext(second.cr(), 100, 100);
    for (Probe* p : probes) EXPECT_EQ(p->renders, 1);
    // (25, 5) is inside the third probe, so the kept caches alone give the full picture; (50, 50)
    // is background.
    EXPECT_EQ(second.Pixel(25, 5), kRed);
    EXPECT_EQ(second.Pixel(50, 50), kGrey);

    // Marking probe 2 redraws only the top layer, probe 0 redraws all three and probe 1 redraws
    // layers 1 and 2, giving the counts listed.
    struct Step {
        int dirty;          // the probe marked dirty
        int expected[3];    // renders of each probe afterwards
    } steps[] = {
        {2, {1, 1, 2}},
        {0, {2, 2, 3}},
        {1, {2, 3, 4}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.dirty);
        probes[s.dirty]->SetDirty(true);
        // Layer 2 is the top, so any change marks it; the layer just below the changed one stays
        // clean.
        EXPECT_TRUE(Layer(board, 2)->IsDirty());  // a change marks every layer above it
        if (s.dirty > 0) {
            EXPECT_FALSE(Layer(board, s.dirty - 1)->IsDirty());
        }
        board.RenderToContext(canvas.cr(), 100, 100);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(probes[i]->renders, s.expected[i]) << i;
    }

    // Clearing a layer's flag clears only its own.
    Layer(board, 0)->SetDirty(true);
    Layer(board, 0)->SetDirty(false);
    EXPECT_TRUE(Layer(board, 1)->IsDirty());

    // A hidden layer above the lowest change is not drawn and loses its flag; the one above it starts
    // from the visible one below.
    probes[0]->SetDirty(true);
    Layer(board, 1)->SetVisible(false);
    board.RenderToContext(canvas.cr(), 100, 100);
    EXPECT_FALSE(Layer(board, 1)->IsDirty());
    // Probe 0 draws once more (2 to 3), hidden probe 1 stays at 3 and probe 2 goes from 4 to 5.
    EXPECT_EQ(probes[0]->renders, 3);
    EXPECT_EQ(probes[1]->renders, 3);
    EXPECT_EQ(probes[2]->renders, 5);
    // (15, 5) is probe 1's square and shows background, while layer 2's cache holds layer 0's red
    // at (5, 5): it started from layer 0's picture.
    EXPECT_EQ(canvas.Pixel(15, 5), kGrey);
    EXPECT_EQ(canvas.Pixel(5, 5), kRed);
    EXPECT_EQ(CachePixel(Layer(board, 2), 5, 5), kRed);
}

// A dashboard of many layers keeps the pictures of its lowest layers and of the top one; the others
// are dropped once used and drawn again, so every render still shows every layer.
TEST(Board, ManyLayersKeepABoundedNumberOfPictures) {
    // Eight layers more than may keep a picture, so some pictures have to be dropped each frame.
    const uint32_t n = YMBRA_MAX_KEPT_LAYER_CACHES + 8;
    Ymbraboard board;
    while (board.GetChildCount() < n) board.AppendChild(new YmbraLayer);
    std::vector<Probe*> probes;
    // Layer i draws a red square in cell i of a grid of 10 x 10 cells, eight to a row.
    for (uint32_t i = 0; i < n; ++i)
        probes.push_back(AddProbe(Layer(board, i), i % 8 * 10.0, i / 8 * 10.0, 10, 10, 1, 0, 0));
    // Counts the layers whose cache currently holds a surface.
    auto kept = [&] {
        uint32_t count = 0;
        for (uint32_t i = 0; i < n; ++i) count += Layer(board, i)->GetCache()->GetSurface() != nullptr;
        return count;
    };
    auto complete = [&](Canvas& canvas) {
        for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(canvas.Pixel(i % 8 * 10 + 5, i / 8 * 10 + 5), kRed) << i;
        // x 95 lies past the eighth column of cells, so the background always shows there.
        EXPECT_EQ(canvas.Pixel(95, 95), kGrey);
    };
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Canvas canvas(100, 100);
        board.RenderToContext(canvas.cr(), 100, 100);
        complete(canvas);
        // After each frame exactly the limit of pictures is kept, the top layer's among them.
        EXPECT_EQ(kept(), static_cast<uint32_t>(YMBRA_MAX_KEPT_LAYER_CACHES));
        EXPECT_NE(Layer(board, n - 1)->GetCache()->GetSurface(), nullptr);
    }
    // The kept lowest layers are not drawn again; the layers above them are.
    EXPECT_EQ(probes[0]->renders, 1);
    // Over two frames probe 0 and probe YMBRA_MAX_KEPT_LAYER_CACHES - 2 draw once, while the top
    // probe, though its picture is kept, draws in both.
    EXPECT_EQ(probes[YMBRA_MAX_KEPT_LAYER_CACHES - 2]->renders, 1);
    EXPECT_EQ(probes[n - 1]->renders, 2);

    // A change in a low layer redraws from there; one in a high layer keeps the low pictures.
    probes[3]->red = 0;
    probes[3]->blue = 1;
    probes[3]->SetDirty(true);
    probes[n - 2]->SetVisible(false);
    Canvas canvas(100, 100);
    board.RenderToContext(canvas.cr(), 100, 100);
    EXPECT_EQ(canvas.Pixel(35, 5), kBlue);
    // The hidden layer's cell shows only the background.
    EXPECT_EQ(canvas.Pixel((n - 2) % 8 * 10 + 5, (n - 2) / 8 * 10 + 5), kGrey);
    // Probe 0 lies below the change and keeps its picture; probe 3 draws once more.
    EXPECT_EQ(probes[0]->renders, 1);
    EXPECT_EQ(probes[3]->renders, 2);
    EXPECT_LE(kept(), static_cast<uint32_t>(YMBRA_MAX_KEPT_LAYER_CACHES));

    // With few layers every picture stays and a render without changes draws nothing.
    Ymbraboard small;
    // With the two default layers the limit is not reached, so the second render draws nothing and
    // both pictures stay.
    Probe* probe = AddProbe(Layer(small, 0), 0, 0, 10, 10, 1, 0, 0);
    Canvas first(20, 20);
    small.RenderToContext(first.cr(), 20, 20);
    small.RenderToContext(first.cr(), 20, 20);
    EXPECT_EQ(probe->renders, 1);
    EXPECT_NE(Layer(small, 0)->GetCache()->GetSurface(), nullptr);
    EXPECT_NE(Layer(small, 1)->GetCache()->GetSurface(), nullptr);
}

TEST(Board, CachesFollowTheOutputSizeAndHoldTheLayersBelow) {
    Ymbraboard board;
    // The red bottom probe fills the left half and the blue top one the top right quarter; at 200
    // x 100 those are x below 100, and x from 100 with y below 50.
    Probe* bottom = AddProbe(Layer(board, 0), 0, 0, 50, 100, 1, 0, 0);
    Probe* top = AddProbe(Layer(board, 1), 50, 0, 50, 50, 0, 0, 1);
    Canvas canvas(200, 100);
    board.RenderToContext(canvas.cr(), 200, 100);
    for (uint32_t i = 0; i < 2; ++i) {
        YmbraLayerCache* cache = Layer(board, i)->GetCache();
        ASSERT_NE(cache->GetSurface(), nullptr);
        EXPECT_EQ(cache->GetWidth(), 200);
        EXPECT_EQ(cache->GetHeight(), 100);
        YmbraRenderInfo info(canvas.cr(), 200, 100);
        // A cache is stale once the requested size differs, here by one pixel of height.
        EXPECT_FALSE(cache->IsStale(&info, Layer(board, i)));
        YmbraRenderInfo other(canvas.cr(), 200, 101);
        EXPECT_TRUE(cache->IsStale(&other, Layer(board, i)));
    }
    // Layer 1's cache started from layer 0's picture, which itself started from the background.
    EXPECT_EQ(CachePixel(Layer(board, 1), 10, 50), kRed);    // the lower layer's picture
    EXPECT_EQ(CachePixel(Layer(board, 1), 150, 20), kBlue);
    EXPECT_EQ(CachePixel(Layer(board, 1), 150, 80), kGrey);  // the background fill
    EXPECT_EQ(canvas.Pixel(150, 20), kBlue);

    // A new size makes every cache stale: everything is drawn again at the new size.
    Canvas small(80, 40);
    board.RenderToContext(small.cr(), 80, 40);
    // Both layers draw again at 80 x 40; (60, 10) falls in the top right quarter and (10, 35) in
    // the left half.
    EXPECT_EQ(bottom->renders, 2);
    EXPECT_EQ(top->renders, 2);
    EXPECT_EQ(Layer(board, 0)->GetCache()->GetWidth(), 80);
    EXPECT_EQ(Layer(board, 1)->GetCache()->GetHeight(), 40);
    EXPECT_EQ(small.Pixel(60, 10), kBlue);
    EXPECT_EQ(small.Pixel(10, 35), kRed);

    // Release drops the surface and resets the recorded width to 0.
    Layer(board, 0)->GetCache()->Release();
    EXPECT_EQ(Layer(board, 0)->GetCache()->GetSurface(), nullptr);
    EXPECT_EQ(Layer(board, 0)->GetCache()->GetWidth(), 0);
}

TEST(Board, TransparentCachesLetTheTargetShowThrough) {
    Ymbraboard board;
    board.SetRenderFlags(YMBRA_RENDER_TRANSPARENT_CACHES);
    EXPECT_EQ(board.GetRenderFlags(), 2);
    AddProbe(Layer(board, 0), 0, 0, 50, 100, 1, 0, 0);
    AddProbe(Layer(board, 1), 50, 0, 50, 50, 0, 1, 0);
    Canvas canvas(100, 100);
    // The canvas is filled blue first, so any pixel the dashboard leaves transparent shows blue.
    canvas.FillDeviceRect(0, 0, 100, 100, 0, 0, 1);
    board.RenderToContext(canvas.cr(), 100, 100);
    EXPECT_EQ(canvas.Pixel(10, 10), kRed);
    EXPECT_EQ(canvas.Pixel(70, 10), 0xFF00FF00);
    EXPECT_EQ(canvas.Pixel(70, 70), kBlue);  // no background painted
    // The top cache holds 0 there, alpha included: not even background was drawn into that pixel.
    EXPECT_EQ(CachePixel(Layer(board, 1), 70, 70, true), 0u);

    // The upper layer starts from transparency when the lower one is hidden.
    Layer(board, 0)->SetVisible(false);
    Canvas second(100, 100);
    board.RenderToContext(second.cr(), 100, 100);
    // With layer 0 hidden and no background painted, nothing reaches (10, 10) of the fresh canvas,
    // which reads 0.
    EXPECT_EQ(second.Pixel(10, 10), 0u);
    EXPECT_EQ(second.Pixel(70, 10), 0xFF00FF00);

    // Opaque caches start from the background instead.
    board.SetRenderFlags(0);
    Canvas third(100, 100);
    board.RenderToContext(third.cr(), 100, 100);
    // Layer 0 is still hidden, so the grey at (10, 10) comes from the background the opaque caches
    // start from.
    EXPECT_EQ(third.Pixel(10, 10), kGrey);
    EXPECT_EQ(third.Pixel(70, 10), 0xFF00FF00);
}

TEST(Board, ChangedDashboardSettingsRedrawEveryLayer) {
    Ymbraboard board;
    Probe* bottom = AddProbe(Layer(board, 0), 0, 0, 10, 10, 1, 0, 0);
    Canvas canvas(100, 100);
    board.RenderToContext(canvas.cr(), 100, 100);
    ASSERT_EQ(canvas.Pixel(50, 50), kGrey);

    // A new background colour through the file reader marks only the dashboard itself, yet the
    // bottom cache holds the old background: it has to be drawn again.
    ReadProperties(board, Colour(0, 0, 255, 255) + "<aspect_ratio_x>1</aspect_ratio_x><aspect_ratio_y>1</aspect_ratio_y>");
    board.RenderToContext(canvas.cr(), 100, 100);
    EXPECT_EQ(bottom->renders, 2);
    EXPECT_EQ(canvas.Pixel(50, 50), kBlue);

    // The aspect settings likewise.
    ReadProperties(board, Colour(0, 0, 255, 255) + "<maintain_aspect_ratio>yes</maintain_aspect_ratio>"
                                                   "<aspect_ratio_x>2</aspect_ratio_x><aspect_ratio_y>1</aspect_ratio_y>");
    Canvas letterboxed(100, 100);
    board.RenderToContext(letterboxed.cr(), 100, 100);
    EXPECT_EQ(bottom->renders, 3);
    // A 2:1 area in 100 x 100 is 50 tall from y 25; the bar takes the blue background colour.
    EXPECT_EQ(letterboxed.Pixel(2, 20), kBlue);  // a bar, above the area from y = 25
    // The probe's 0 to 10 in y becomes 25 to 30 after halving, so (2, 27) is red.
    EXPECT_EQ(letterboxed.Pixel(2, 27), kRed);

    // Leaving direct mode: layers drawn directly and cleaned meanwhile are not in the caches.
    board.SetRenderFlags(YMBRA_RENDER_DIRECT);
    Canvas direct(100, 100);
    board.RenderToContext(direct.cr(), 100, 100);
    // Direct mode draws the bottom layer a fourth time straight onto the target; back in cached
    // mode it draws a fifth time though no object changed.
    EXPECT_EQ(bottom->renders, 4);
    board.SetRenderFlags(0);
    Canvas back(100, 100);
    board.RenderToContext(back.cr(), 100, 100);
    EXPECT_EQ(bottom->renders, 5);
    EXPECT_EQ(back.Pixel(2, 27), kRed);
}

TEST(Board, DirectModeDrawsEveryLayerOntoTheTarget) {
    Ymbraboard board;
    Probe* bottom = AddProbe(Layer(board, 0), 0, 0, 10, 10, 1, 0, 0);
    Probe* top = AddProbe(Layer(board, 1), 0, 0, 5, 5, 0, 0, 1);
    Canvas cached(100, 100);
    // Cached rendering comes first, so the direct frames can be shown not to reuse the pictures
    // left here.
    board.RenderToContext(cached.cr(), 100, 100);  // leaves pictures in the caches
    board.SetRenderFlags(YMBRA_RENDER_DIRECT);
    for (int frame = 0; frame < 2; ++frame) {
        Canvas canvas(100, 100);
        // leaveTranslation is set on the top probe before each frame; the matrix checks below show
        // xx still 1 and x0 still 0 after the render all the same.
        top->leaveTranslation = true;
        board.RenderToContext(canvas.cr(), 100, 100);
        EXPECT_EQ(canvas.Pixel(50, 50), kGrey);
        EXPECT_EQ(canvas.Pixel(7, 7), kRed);
        EXPECT_EQ(canvas.Pixel(2, 2), kBlue);
        cairo_matrix_t m;
        cairo_get_matrix(canvas.cr(), &m);
        EXPECT_EQ(m.xx, 1.0);  // the caller's context is left as it was
        EXPECT_EQ(m.x0, 0.0);
    }
    // One cached render plus two direct frames: three draws per layer.
    EXPECT_EQ(bottom->renders, 3);
    EXPECT_EQ(top->renders, 3);
}

TEST(Board, HiddenLayersLeaveTheOpaqueBackground) {
    Ymbraboard board;
    // A background alpha of 0 is stored as read, yet the target still comes out opaque blue.
    ReadProperties(board, Colour(0, 0, 255, 0) + "<aspect_ratio_x>1</aspect_ratio_x><aspect_ratio_y>1</aspect_ratio_y>");
    Probe* probe = AddProbe(Layer(board, 1), 0, 0, 100, 100, 1, 0, 0);
    Layer(board, 0)->SetVisible(false);
    Layer(board, 1)->SetVisible(false);
    // With both layers hidden there is no visible layer to start from or walk to.
    EXPECT_EQ(board.TopVisibleLayer(), nullptr);
    EXPECT_EQ(board.NextVisibleLayer(nullptr), nullptr);
    Canvas canvas(20, 20);
    board.RenderToContext(canvas.cr(), 20, 20);
    EXPECT_EQ(canvas.Pixel(10, 10), kBlue);
    EXPECT_EQ(board.GetBackgroundColor().alpha, 0);
    // Hidden layers are never drawn.
    EXPECT_EQ(probe->renders, 0);

    Layer(board, 1)->SetVisible(true);
    EXPECT_EQ(board.TopVisibleLayer(), Layer(board, 1));
    // With only layer 1 visible, walking from null yields it and walking on from it yields null.
    EXPECT_EQ(board.NextVisibleLayer(nullptr), Layer(board, 1));
    EXPECT_EQ(board.NextVisibleLayer(Layer(board, 1)), nullptr);
}

TEST(Board, CopiesRenderOnTheirOwnCaches) {
    Ymbraboard board;
    AddProbe(Layer(board, 0), 0, 0, 50, 50, 1, 0, 0);
    // With transparent caches, pixels outside the probe stay 0, which the copy must reproduce.
    board.SetRenderFlags(YMBRA_RENDER_TRANSPARENT_CACHES);
    Canvas canvas(40, 40);
    board.RenderToContext(canvas.cr(), 40, 40);

    Ymbraboard copy(board);
    EXPECT_EQ(copy.GetRenderFlags(), 2);
    EXPECT_EQ(copy.GetChildCount(), 2u);
    // A copy takes the render flags and the layers, but no picture from the board's caches.
    EXPECT_EQ(Layer(copy, 0)->GetCache()->GetSurface(), nullptr);
    Canvas copied(40, 40);
    copy.RenderToContext(copied.cr(), 40, 40);
    EXPECT_EQ(copied.Pixel(5, 5), kRed);
    // (30, 30) lies outside the probe and, with transparent caches, holds 0.
    EXPECT_EQ(copied.Pixel(30, 30), 0u);
    // The copy renders into its own cache surfaces, not the board's.
    EXPECT_NE(Layer(copy, 1)->GetCache()->GetSurface(), Layer(board, 1)->GetCache()->GetSurface());

    std::unique_ptr<YmbraObject> clone(board.Clone());
    EXPECT_EQ(clone->GetType(), 1);
    std::unique_ptr<YmbraObject> layerClone(Layer(board, 0)->Clone());
    EXPECT_EQ(layerClone->GetType(), 2);
    // A cloned layer has no picture yet but brings its probe along.
    EXPECT_EQ(static_cast<YmbraLayer*>(layerClone.get())->GetCache()->GetSurface(), nullptr);
    EXPECT_EQ(layerClone->GetChildCount(), 1u);

    Ymbraboard assigned;
    assigned = board;
    // Assigning a dashboard to itself leaves its two layers in place and renderable.
    assigned = assigned;
    EXPECT_EQ(assigned.GetChildCount(), 2u);
    Canvas third(40, 40);
    assigned.RenderToContext(third.cr(), 40, 40);
    EXPECT_EQ(third.Pixel(5, 5), kRed);
}

TEST(Board, ObjectIdIndex) {
    Ymbraboard board;
    // Builds a probe whose object_id is read from XML and appends it under the given parent.
    auto withId = [](YmbraObject* parent, const std::string& id) {
        Probe* probe = new Probe;
        auto reader = paint_test::Load("<properties><visible>yes</visible><object_id>" + id + "</object_id></properties>");
        probe->ReadXml(reader.get(), reader->GetRootElement());
        parent->AppendChild(probe);
        return probe;
    };
    Probe* outer = withId(Layer(board, 0), "needle1");
    Probe* inner = withId(outer, "Needle1");
    Probe* later = withId(Layer(board, 1), "NEEDLE1");
    const std::string longId(120, 'x');
    Probe* longOne = withId(Layer(board, 1), longId);
    withId(Layer(board, 1), "");

    // Objects are only found after RebuildObjectIndex; until then even a stored id finds nothing.
    EXPECT_EQ(board.FindObject(u"NEEDLE1"), nullptr);  // not indexed before a rebuild
    board.RebuildObjectIndex();
    // Lookup ignores case, and FindObject gives the first match in tree order: outer on layer 0,
    // before its child inner and before later on layer 1.
    EXPECT_EQ(board.FindObject(u"NEEDLE1"), outer);
    PArrayPtr found;
    ASSERT_TRUE(board.FindObjects(u"needle1", found));
    ASSERT_EQ(found.GetCount(), 3u);
    EXPECT_EQ(found[0], outer);
    EXPECT_EQ(found[1], inner);
    EXPECT_EQ(found[2], later);
    // Ids are compared on their first 99 characters only: 99 upper-case X, and 99 x followed by
    // more text, both find the 120-character id.
    EXPECT_EQ(board.FindObject(PString(std::u16string(99, u'X').c_str())), longOne);
    EXPECT_EQ(board.FindObject(PString((std::u16string(99, u'x') + u"different").c_str())), longOne);
    EXPECT_EQ(board.FindObject(u"missing"), nullptr);
    // A failed FindObjects returns false and empties the array, which held three objects before.
    EXPECT_FALSE(board.FindObjects(u"missing", found));
    EXPECT_EQ(found.GetCount(), 0u);
    // An empty name finds nothing, though one probe was given an empty id.
    EXPECT_EQ(board.FindObject(u""), nullptr);

    // A copy indexes its own objects.
    Ymbraboard copy(board);
    // The copy's index points at its own objects, parented under its own layer 0.
    YmbraObject* copied = copy.FindObject(u"needle1");
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, outer);
    EXPECT_EQ(copied->GetParent(), copy.GetChild(0));

    board.ClearObjectIndex();
    EXPECT_EQ(board.FindObject(u"needle1"), nullptr);
}

namespace {
// Records the last arguments a callback received and how many calls were made.
struct CallLog {
    std::u16string name;
    int valueType = 0, unitSystem = 0;
    int calls = 0;
};
const char16_t* TextValue(const char16_t* name, int32_t valueType, int32_t unitSystem, void* user) {
    CallLog* log = static_cast<CallLog*>(user);
    log->name = name;
    log->valueType = valueType;
    log->unitSystem = unitSystem;
    ++log->calls;
    return u"42 km/h";
}
// Logs through TextValue, so it counts into the same log, and answers 12.5.
double NumberValue(const char16_t* name, int32_t valueType, int32_t unitSystem, void* user) {
    TextValue(name, valueType, unitSystem, user);
    return 12.5;
}
const char16_t* UserText(const char16_t* name, void* user) {
    static_cast<CallLog*>(user)->name = name;
    return nullptr;  // copied at once; a null answer reads as empty
}
double UserNumber(const char16_t* name, void* user) {
    static_cast<CallLog*>(user)->name = name;
    return -3.0;
}
}  // namespace

TEST(Board, HostCallbacks) {
    Ymbraboard board;
    // With no callbacks set, strings read as empty and numbers as 0.
    EXPECT_EQ(board.GetValueString(u"RPM", 3, 1), u"");
    EXPECT_EQ(board.GetValueNumber(u"RPM", 4, 1), 0.0);
    EXPECT_EQ(board.GetUserString(u"u"), u"");
    EXPECT_EQ(board.GetUserNumber(u"u"), 0.0);

    CallLog text, number, user;
    // Slots 1, 2, 5 and 6 are the value text, value number, user text and user number queries,
    // each registered through the common function pointer type.
    board.SetCallback(1, reinterpret_cast<YmbraCallbackFn>(&TextValue), &text);
    board.SetCallback(2, reinterpret_cast<YmbraCallbackFn>(&NumberValue), &number);
    board.SetCallback(5, reinterpret_cast<YmbraCallbackFn>(&UserText), &user);
    board.SetCallback(6, reinterpret_cast<YmbraCallbackFn>(&UserNumber), &user);
    EXPECT_EQ(board.GetValueString(u"SPEED", 3, 2), u"42 km/h");
    EXPECT_EQ(text.name, u"SPEED");
    EXPECT_EQ(text.valueType, 3);
    EXPECT_EQ(text.unitSystem, 2);
    EXPECT_EQ(board.GetValueNumber(u"RPM", 4, 1), 12.5);
    EXPECT_EQ(number.name, u"RPM");
    EXPECT_EQ(number.valueType, 4);
    EXPECT_EQ(board.GetUserString(u"mine"), u"");
    EXPECT_EQ(user.name, u"mine");
    EXPECT_EQ(board.GetUserNumber(u"other"), -3.0);
    EXPECT_EQ(user.name, u"other");

    // Slots past 6 (and negative ones) are ignored; the slots the model never calls are kept.
    board.SetCallback(7, reinterpret_cast<YmbraCallbackFn>(&UserNumber), &user);
    board.SetCallback(-1, reinterpret_cast<YmbraCallbackFn>(&UserNumber), &user);
    board.SetCallback(3, reinterpret_cast<YmbraCallbackFn>(&UserText), &user);
    EXPECT_EQ(board.GetCallback(7), nullptr);
    EXPECT_EQ(board.GetCallback(3), reinterpret_cast<YmbraCallbackFn>(&UserText));
    // The user data given with slot 1 is returned as registered.
    EXPECT_EQ(board.GetCallbackUserData(1), &text);

    Ymbraboard copy(board);
    EXPECT_EQ(copy.GetCallback(3), reinterpret_cast<YmbraCallbackFn>(&UserText));
    // The copy keeps the callbacks and their user data, so the same log now counts two number
    // calls.
    EXPECT_EQ(copy.GetValueNumber(u"X", 4, 1), 12.5);
    EXPECT_EQ(number.calls, 2);

    board.SetCallback(1, nullptr, nullptr);
    // Clearing slot 1 makes the text query empty again.
    EXPECT_EQ(board.GetValueString(u"SPEED", 3, 2), u"");
}
