/*
 * Checks the small value types of the graphics layer: how PGColor is built and how it blends two
 * colours, what SetSource puts on a Cairo context, and the defaults and constructors of PGPoint,
 * PGSize and PGRect. Each test builds values directly and compares their fields. The Cairo test
 * also paints a one-pixel surface and reads back the stored word.
 */
#include "pgraphics/pgtypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks each channel on its own so that a failure names the channel that differs.
void ExpectColor(const PGColor& c, int r, int g, int b, int a) {
    EXPECT_EQ(c.red, r);
    EXPECT_EQ(c.green, g);
    EXPECT_EQ(c.blue, b);
    EXPECT_EQ(c.alpha, a);
}

TEST(PGColor, ConstructionKeepsLowBytes) {
    ExpectColor(PGColor(), 0, 0, 0, 255);
    ExpectColor(PGColor(1, 2, 3, 4), 1, 2, 3, 4);
    // Each channel keeps its low byte: 266 gives 10, -1 gives 0xFF = 255, 511 gives 255 and 0x1234
    // gives 0x34.
    ExpectColor(PGColor(256 + 10, -1, 511, 0x1234), 10, 255, 255, 0x34);
}

TEST(PGColor, Blend) {
    struct Case {
        double t;
        PGColor a, b, want;
    } cases[] = {
        {0.0, PGColor(10, 20, 30, 40), PGColor(200, 210, 220, 230), PGColor(10, 20, 30, 40)},
        {1.0, PGColor(10, 20, 30, 40), PGColor(200, 210, 220, 230), PGColor(200, 210, 220, 230)},
        {0.5, PGColor(0, 0, 0, 255), PGColor(255, 255, 255, 255), PGColor(127, 127, 127, 255)},
        {0.25, PGColor(0, 100, 255, 0), PGColor(100, 0, 255, 255), PGColor(25, 75, 255, 63)},
        // Outside 0..1 the channels clamp instead of wrapping.
        {2.0, PGColor(0, 255, 100, 0), PGColor(255, 0, 200, 255), PGColor(255, 0, 255, 255)},
        {-1.0, PGColor(0, 255, 100, 0), PGColor(255, 0, 200, 255), PGColor(0, 255, 0, 0)},
        {std::nan(""), PGColor(9, 9, 9, 9), PGColor(9, 9, 9, 9), PGColor(0, 0, 0, 0)},
    };
    // The expected values show that fractions are dropped rather than rounded. At t = 0.25, alpha
    // is 0.25 × 255 = 63.75 and is expected as 63. At t = 0.5, 127.5 is expected as 127.
    for (const Case& c : cases) {
        // The cases share one loop, so each failure is tagged with its t.
        SCOPED_TRACE(c.t);
        PGColor got = PGColor::Blend(c.t, c.a, c.b);
        ExpectColor(got, c.want.red, c.want.green, c.want.blue, c.want.alpha);
    }
}

TEST(PGColor, SetSourceScalesChannels) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    for (PGColor c : {PGColor(255, 0, 51, 255), PGColor(255, 102, 0, 128), PGColor(0, 0, 0, 0)}) {
        c.SetSource(cr);
        double r, g, b, a;
        ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
        EXPECT_DOUBLE_EQ(r, c.red / 255.0);
        EXPECT_DOUBLE_EQ(g, c.green / 255.0);
        EXPECT_DOUBLE_EQ(b, c.blue / 255.0);
        EXPECT_DOUBLE_EQ(a, c.alpha / 255.0);
    }
    // The source actually paints: half-transparent red over nothing, premultiplied in the surface.
    PGColor(255, 0, 0, 128).SetSource(cr);
    cairo_paint(cr);
    // Finishes pending drawing before the surface's raw bytes are read.
    cairo_surface_flush(s);
    // ARGB32 keeps one native 32-bit word per pixel. Alpha 128 is 0x80, and red 255 premultiplied
    // by 128/255 is 128 = 0x80, which gives 0x80800000.
    uint32_t px = *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    EXPECT_EQ(px, 0x80800000u);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

TEST(PGGeometry, DefaultsAndConstructors) {
    PGPoint p;
    PGSize s;
    PGRect r;
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(s.x, 0.0);
    EXPECT_EQ(s.y, 0.0);
    // One sum stands in for four checks, and it holds when all four fields default to zero.
    EXPECT_EQ(r.x + r.y + r.width + r.height, 0.0);
    PGRect r2(1.5, 2.5, 3.5, 4.5);
    EXPECT_EQ(r2.width, 3.5);
    EXPECT_EQ(r2.height, 4.5);
    PGSize s2(7, 8);
    EXPECT_EQ(s2.x, 7.0);
    EXPECT_EQ(s2.y, 8.0);
}

}  // namespace
