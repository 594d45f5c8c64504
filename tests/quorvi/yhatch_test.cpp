/*
 * Checks the hatch pattern builder by making patterns on small canvases with CreateHatchPattern
 * and reading each one's tile surface through Tile. The tests cover tile sizes and the pattern
 * matrix across styles and scales, and that every style gives a repeating tile of more than one
 * colour that paints without error. They also check that bad styles, bad scales and a null context
 * give no pattern, and the exact pixels of line, dot-screen and carbon-fibre tiles. Each pattern
 * is held in a Pattern, so it is destroyed when it goes out of scope.
 */
#include "quorvi/yhatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ypaint_test_util.h"

using namespace paint_test;

namespace {

// Lets unique_ptr release cairo patterns, skipping null because a failed CreateHatchPattern
// returns nothing.
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const {
        if (p) cairo_pattern_destroy(p);
    }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// Foreground and background, both fully opaque, so their stored pixels carry full alpha and
// compare exactly.
const PGColor kRed(255, 0, 0, 255);
const PGColor kBlue(0, 0, 255, 255);

// The tile of a hatch pattern, read pixel by pixel.
struct Tile {
    // cairo_pattern_get_surface adds no reference, so a Tile must not outlive its pattern. The
    // flush makes any pending drawing reach the raw data before it is read.
    explicit Tile(cairo_pattern_t* pattern) {
        cairo_pattern_get_surface(pattern, &surface);
        cairo_surface_flush(surface);
        w = cairo_image_surface_get_width(surface);
        h = cairo_image_surface_get_height(surface);
    }
    // Each row starts at y times the stride, because rows may be padded past w pixels; x then
    // indexes 32-bit pixels within the row. There is no bounds check.
    uint32_t Pixel(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
    }
    // The distinct pixel values of the whole tile; more than one means the tile is not a flat
    // fill.
    std::set<uint32_t> Colors() const {
        std::set<uint32_t> colors;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) colors.insert(Pixel(x, y));
        }
        return colors;
    }
    cairo_surface_t* surface = nullptr;
    int w = 0, h = 0;
};

}  // namespace

// Above scale 1 the tile itself grows and the matrix stays 1: style 0 is 7 pixels at scale 1 and
// 14 at scale 2. Below 1 the tile keeps its scale-1 size and the matrix takes 1/scale: style 0 at
// 0.5 stays 7 with xx 2, and style 45 at 0.25 gets xx 4.
TEST(Hatch, TileSizesFollowTheTableAndTheScale) {
    Canvas canvas(8, 8);
    const struct {
        int32_t style;
        double scale;
        int w, h;
        double matrixScale;  // the pattern matrix's xx: the inverse of a line scale below 1
    } cases[] = {
        {0, 1, 7, 7, 1},      {0, 2, 14, 14, 1},  {0, 0.5, 7, 7, 2},  {24, 1, 4, 4, 1},
        {48, 1, 5, 5, 1},     {54, 1, 15, 8, 1},  {37, 2, 18, 9, 1},  {12, 1.9, 3, 3, 1},
        {45, 0.25, 8, 6, 4},
    };
    for (const auto& c : cases) {
        Pattern p(CreateHatchPattern(canvas.cr(), c.style, kRed, kBlue, c.scale));
        ASSERT_TRUE(p) << c.style << " at " << c.scale;
        const Tile tile(p.get());
        EXPECT_EQ(c.w, tile.w) << c.style << " at " << c.scale;
        EXPECT_EQ(c.h, tile.h) << c.style << " at " << c.scale;
        cairo_matrix_t m;
        cairo_pattern_get_matrix(p.get(), &m);
        EXPECT_DOUBLE_EQ(c.matrixScale, m.xx) << c.style << " at " << c.scale;
        // Every pattern tiles by repeating, whatever its scale.
        EXPECT_EQ(CAIRO_EXTEND_REPEAT, cairo_pattern_get_extend(p.get()));
    }
}

TEST(Hatch, EveryStyleDrawsATileOfMoreThanOneColour) {
    Canvas canvas(64, 64);
    for (int32_t style = 0; style < YMBRA_HATCH_STYLE_COUNT; style++) {
        ASSERT_TRUE(GetHatchStyleName(style));
        for (double scale : {1.0, 2.0, 3.7, 0.5}) {
            Pattern p(CreateHatchPattern(canvas.cr(), style, kRed, kBlue, scale));
            ASSERT_TRUE(p) << style << " at " << scale;
            EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_pattern_status(p.get()));
            EXPECT_GT(Tile(p.get()).Colors().size(), 1u) << style << " at " << scale;
            // Painting the pattern must leave the shared context without an error, or every later
            // iteration would fail with it.
            cairo_set_source(canvas.cr(), p.get());
            cairo_paint(canvas.cr());
            ASSERT_EQ(CAIRO_STATUS_SUCCESS, canvas.status()) << style << " at " << scale;
        }
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(u"Diagonal Cross"),
                 reinterpret_cast<const char*>(GetHatchStyleName(YMBRA_HATCH_DIAGONAL_CROSS)));
}

// Zero, negative zero, tiny, NaN and infinite scales all give no pattern, as do styles out of
// range and scales whose tile would be too large.
TEST(Hatch, NoPatternForStylesOutOfRangeAndUnusableScales) {
    Canvas canvas(8, 8);
    const struct {
        int32_t style;
        double scale;
    } cases[] = {
        {61, 1}, {-1, 1}, {0, 0}, {0, -0.0}, {0, 1e-9}, {0, std::nan("")}, {0, INFINITY},
        {0, 1e7},  // a tile of 7e7 pixels a side
        {54, 300}, // 4500 x 2400: beyond the largest tile side
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Pattern(CreateHatchPattern(canvas.cr(), c.style, kRed, kBlue, c.scale)))
            << c.style << " at " << c.scale;
    }
    // A null context gives no pattern rather than a crash.
    EXPECT_FALSE(Pattern(CreateHatchPattern(nullptr, 0, kRed, kBlue, 1)));
    // RenderHatchTile itself refuses a scale below 1, even though CreateHatchPattern accepts one.
    EXPECT_FALSE(Pattern(RenderHatchTile(canvas.cr(), 0, kRed, kBlue, 0.5)));
    // Failed calls must not leave the shared context in an error state.
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
}

TEST(Hatch, LineTilesHoldOneCrispLine) {
    // Background and one line of foreground, one pixel wide at scale 1 (two for the dark styles),
    // across the whole tile, nothing in between (no antialiasing).
    Canvas canvas(8, 8);
    const struct {
        int32_t style;
        bool horizontal;
        int width;
    } cases[] = {{0, true, 1}, {25, true, 1}, {27, true, 1}, {29, true, 2},
                 {1, false, 1}, {24, false, 1}, {26, false, 1}, {28, false, 2}};
    for (const auto& c : cases) {
        Pattern p(CreateHatchPattern(canvas.cr(), c.style, kRed, kBlue, 1));
        ASSERT_TRUE(p);
        const Tile tile(p.get());
        // Only the two colours appear, which proves no antialiased blends.
        EXPECT_EQ((std::set<uint32_t>{0xFFFF0000, 0xFF0000FF}), tile.Colors()) << c.style;
        // For a horizontal line each column i is scanned down its j pixels; for a vertical one
        // each row is scanned across. Every scan must meet exactly width foreground pixels.
        for (int i = 0; i < (c.horizontal ? tile.w : tile.h); i++) {
            int fg = 0;
            for (int j = 0; j < (c.horizontal ? tile.h : tile.w); j++) {
                if ((c.horizontal ? tile.Pixel(i, j) : tile.Pixel(j, i)) == 0xFFFF0000) fg++;
            }
            EXPECT_EQ(c.width, fg) << c.style << " at " << i;
        }
    }
}

// Each light style drawn red on blue must match its dark partner drawn blue on red pixel for
// pixel, so the dark style is the light one with its colours exchanged.
TEST(Hatch, DotScreensAndTheirDarkCounterpartsExchangeColours) {
    Canvas canvas(8, 8);
    const int32_t pairs[][2] = {{6, 17}, {7, 16}, {8, 15}, {9, 14}};
    for (const auto& pair : pairs) {
        Pattern light(CreateHatchPattern(canvas.cr(), pair[0], kRed, kBlue, 1));
        Pattern dark(CreateHatchPattern(canvas.cr(), pair[1], kBlue, kRed, 1));
        ASSERT_TRUE(light && dark);
        const Tile a(light.get()), b(dark.get());
        ASSERT_EQ(a.w, b.w);
        ASSERT_EQ(a.h, b.h);
        for (int y = 0; y < a.h; y++) {
            for (int x = 0; x < a.w; x++) EXPECT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << pair[0] << " " << x << "," << y;
        }
    }
}

TEST(Hatch, CarbonFiber3RowsOfFlatGreys) {
    Canvas canvas(8, 8);
    // White foreground on black background, so each pixel is a grey with equal channels.
    Pattern p(CreateHatchPattern(canvas.cr(), 57, PGColor(255, 255, 255, 255), PGColor(0, 0, 0, 255), 1));
    ASSERT_TRUE(p);
    const Tile tile(p.get());
    ASSERT_EQ(4, tile.w);
    // Each row has two flat halves: x 0 and 1 take levels[row][0], x 2 and 3 take levels[row][1].
    // Row 2 swaps row 0, and row 3 swaps row 1.
    const int levels[4][2] = {{255, 0}, {108, 41}, {0, 255}, {41, 108}};
    for (int row = 0; row < 4; row++) {
        for (int x = 0; x < 4; x++) {
            const uint32_t g = levels[row][x / 2];
            EXPECT_EQ(0xFF000000u | g << 16 | g << 8 | g, tile.Pixel(x, row)) << row << "," << x;
        }
    }
}
