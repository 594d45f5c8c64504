/*
 * Tests SkinTransitionEffect against a fake clock. Each fixture test sets the clock, starts an
 * effect between two pictures whose pixels encode their own coordinates, moves the clock and draws
 * into a grey or black output. It then compares every pixel with an expected picture built from
 * slide offsets, fade mixes or shutter windows. Expected progress follows sin(t·π/2) of the
 * elapsed fraction t, and reference counts show when the effect lets its pictures go.
 * ParseTransitionType's name table is checked on its own, without the fixture.
 */
#include "skinrt/skintransitioneffect.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "base/putil.h"

namespace {

// x reaches 199 and y reaches 99, so each fits in one byte and every tagged pixel is unique.
constexpr int W = 200;
constexpr int H = 100;
// Every fixture test starts at this clock value, and start and end times are checked against it.
constexpr uint64_t T0 = 1000000;
// Opaque black is expected where no picture shows. kGrey is the default output fill, so pixels
// that Draw leaves alone stay kGrey.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGrey = 0xFF808080;

// A picture whose every pixel tells where it came from: red = x, green = y, blue = the tag.
cairo_surface_t* TaggedPicture(uint32_t tag) {
    // ARGB32 pixels are native 32-bit words with alpha in the top byte, so whole uint32_t values
    // can be written directly.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    // Pending drawing is flushed before the raw data is touched, and mark_dirty afterwards tells
    // cairo that the data changed.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        // For example, (3, 5) with tag 2 becomes 0xFF030502. Alpha is 0xFF, so premultiplication
        // leaves the colour bytes as written.
        for (int x = 0; x < W; ++x) row[x] = 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | tag;
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Uses the same formula as TaggedPicture, so an unshifted picture must match exactly.
uint32_t Tagged(int x, int y, uint32_t tag) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | tag; }

cairo_surface_t* SolidPicture(double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(s);
    // Channels are given on a 0..255 scale, so SolidPicture(200, 0, 0) has red 200.
    cairo_set_source_rgb(cr, r / 255, g / 255, b / 255);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

// An output surface of W x H filled with one opaque colour, and a context on it.
struct Output {
    // The fill is read as 0xAARRGGBB with alpha ignored and painted opaque; kGrey gives 0x80 in
    // each channel.
    explicit Output(uint32_t fill = kGrey) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, ((fill >> 16) & 255) / 255.0, ((fill >> 8) & 255) / 255.0, (fill & 255) / 255.0);
        cairo_paint(cr);
    }
    ~Output() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    uint32_t At(int x, int y) {
        // The flush makes drawing done through cr visible in the raw data. x and y must lie inside
        // W x H.
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x];
    }
    // Counts the pixels that differ from `expected` (x, y); reports the first few.
    int Mismatches(const std::function<uint32_t(int, int)>& expected) {
        int bad = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const uint32_t want = expected(x, y), got = At(x, y);
                // Every mismatch is counted, but only the first three are reported, which keeps a
                // wholly wrong picture's output short.
                if (got != want && ++bad <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << got << " want " << want;
            }
        }
        return bad;
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

// Each channel of the pixel within 1 of the expected value.
void ExpectNear(uint32_t got, double r, double g, double b, const char* what) {
    // Alpha must be exactly 255, while colour channels may be off by 1 for rounding in the mix.
    EXPECT_EQ(got >> 24, 255u) << what;
    EXPECT_NEAR(double((got >> 16) & 255), r, 1.0) << what;
    EXPECT_NEAR(double((got >> 8) & 255), g, 1.0) << what;
    EXPECT_NEAR(double(got & 255), b, 1.0) << what;
}

class TransitionEffect : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is set before any Start, so an effect started in a test body records T0 as its
        // start.
        PSetTestClock(T0);
        from = TaggedPicture(1);
        to = TaggedPicture(2);
    }
    void TearDown() override {
        cairo_surface_destroy(from);
        cairo_surface_destroy(to);
        PClearTestClock();
    }
    cairo_surface_t* from = nullptr;
    cairo_surface_t* to = nullptr;
};

TEST(TransitionType, ParsesNamesIgnoringCase) {
    const struct {
        const char16_t* name;
        int type;
    } cases[] = {
        {u"None", 1}, {u"SlideLeft", 2}, {u"slideleft", 2}, {u"SlideRight", 3}, {u"SLIDEUP", 4},
        {u"SlideDown", 5}, {u"CrossFade", 6}, {u"SwapFade", 7}, {u"FadeOut", 8}, {u"fadein", 9},
        {u"RoundShutter", 10}, {u"SquareShutter", 11},
        {u"Unknown", 0}, {u"", 0}, {u"Slide Left", 0}, {u" None", 0}, {u"Fade", 0}, {u"SlideLeftX", 0},
    };
    // The names must match whole and ignore only case: a space inside or in front, a prefix such
    // as "Fade" or a trailing suffix all give 0.
    for (const auto& c : cases) EXPECT_EQ(ParseTransitionType(c.name), c.type) << WideToUtf8(c.name).c_str();
}

// At t = 0.25 progress is sin(π/8) ≈ 0.383, and at t = 0.5 it is sin(π/4) ≈ 0.707. Past the end it
// holds at 1.0.
TEST_F(TransitionEffect, ProgressEasesAlongTheClockAndStopsAtTheEnd) {
    SkinTransitionEffect effect;
    effect.Start(SKIN_TRANSITION_CROSS_FADE, 1000, from, to);
    EXPECT_EQ(effect.GetStartTime(), int64_t(T0));
    EXPECT_EQ(effect.GetEndTime(), int64_t(T0 + 1000));
    const struct {
        uint64_t at;
        double p;
        bool finished;
    } steps[] = {
        {T0, 0.0, false},
        {T0 + 250, std::sin(M_PI / 8), false},
        {T0 + 500, std::sqrt(0.5), false},
        {T0 + 999, std::sin(0.999 * M_PI / 2), false},
        {T0 + 1000, 1.0, true},
        {T0 + 60000, 1.0, true},
    };
    for (const auto& s : steps) {
        PSetTestClock(s.at);
        EXPECT_NEAR(effect.GetProgress(), s.p, 1e-12) << s.at;
        EXPECT_EQ(effect.IsFinished(), s.finished) << s.at;
    }
    // Finished: the pictures are let go.
    EXPECT_EQ(effect.GetFromSurface(), nullptr);
    EXPECT_EQ(effect.GetToSurface(), nullptr);
    // A count of 1 means only the fixture's reference is left, once the effect has reported itself
    // finished.
    EXPECT_EQ(cairo_surface_get_reference_count(from), 1u);
}

TEST_F(TransitionEffect, DurationIsCappedAndZeroOrNegativeMeansDone) {
    SkinTransitionEffect effect;
    effect.Start(SKIN_TRANSITION_SLIDE_LEFT, 10000, from, to);
    // A request of 10000 is cut to 5000, which the 4999 and 5000 probes confirm.
    EXPECT_EQ(effect.GetDuration(), 5000);
    PSetTestClock(T0 + 4999);
    EXPECT_FALSE(effect.IsFinished());
    PSetTestClock(T0 + 5000);
    EXPECT_TRUE(effect.IsFinished());

    // The same effect is restarted, and a zero or negative duration makes progress exactly 1.0 at
    // once.
    for (int duration : {0, -300}) {
        PSetTestClock(T0);
        effect.Start(SKIN_TRANSITION_FADE_IN, duration, from, to);
        EXPECT_EQ(effect.GetProgress(), 1.0) << duration;
        EXPECT_TRUE(effect.IsFinished()) << duration;
    }
}

TEST_F(TransitionEffect, NoneIsFinishedAtOnceAndUnknownDrawsNothing) {
    // Types 12 and -1 lie outside the named values. Only NONE counts as finished, yet none of
    // these types paints any pixel.
    for (int type : {int(SKIN_TRANSITION_NONE), int(SKIN_TRANSITION_UNKNOWN), 12, -1}) {
        SkinTransitionEffect effect;
        effect.Start(type, 500, from, to);
        Output out;
        effect.Draw(out.cr, W, H);
        EXPECT_EQ(out.Mismatches([](int, int) { return kGrey; }), 0) << type;
        EXPECT_EQ(effect.IsFinished(), type == SKIN_TRANSITION_NONE) << type;
    }
}

TEST_F(TransitionEffect, WithOnePictureItIsPaintedAndWithNoneBlack) {
    SkinTransitionEffect effect;
    for (int which = 0; which < 3; ++which) {
        // which = 0 passes only the from picture, 1 only the to picture, and 2 neither. A single
        // picture is drawn unshifted even mid-slide.
        effect.Start(SKIN_TRANSITION_SLIDE_LEFT, 500, which == 0 ? from : nullptr, which == 1 ? to : nullptr);
        PSetTestClock(T0 + 250);
        Output out;
        effect.Draw(out.cr, W, H);
        const uint32_t tag = which == 0 ? 1 : 2;
        EXPECT_EQ(out.Mismatches([&](int x, int y) { return which == 2 ? kBlack : Tagged(x, y, tag); }), 0) << which;
        // Resets the clock so that the next Start begins at T0.
        PSetTestClock(T0);
    }
}

// Offsets at half time: p = sin 45 degrees; every offset truncated towards zero.
TEST_F(TransitionEffect, SlidesPlaceBothPicturesAtTruncatedOffsets) {
    const double p = std::sqrt(0.5);
    const struct {
        int type;
        int fromX, fromY, toX, toY;
    } cases[] = {
        {SKIN_TRANSITION_SLIDE_LEFT, -141, 0, 58, 0},   // -141.42, 58.58
        {SKIN_TRANSITION_SLIDE_RIGHT, 141, 0, -59, 0},  // 141.42 - 200
        {SKIN_TRANSITION_SLIDE_UP, 0, -70, 0, 29},      // -70.71, 29.29
        {SKIN_TRANSITION_SLIDE_DOWN, 0, 70, 0, -29},    // 70.71, -29.29
    };
    // Truncation toward zero gives -141 here, where floor would give -142.
    ASSERT_EQ(int(std::trunc(-p * W)), -141);
    // Most offsets are ±p·W or ±p·H truncated, and the left and up to-offsets are W − 141.42 and H
    // − 70.71 truncated. SlideRight's -59 equals the truncated 141 less W.
    for (const auto& c : cases) {
        // The effect works in output pixels whatever the context's transformation.
        for (bool transformed : {false, true}) {
            PSetTestClock(T0);
            SkinTransitionEffect effect;
            effect.Start(c.type, 1000, from, to);
            PSetTestClock(T0 + 500);
            Output out;
            if (transformed) {
                // The expected picture ignores this transformation, so Draw has to place pixels in
                // the output's own coordinates.
                cairo_translate(out.cr, 13, 7);
                cairo_scale(out.cr, 2, 3);
            }
            effect.Draw(out.cr, W, H);
            // The to picture is tested first, so where the two overlap it is expected on top;
            // pixels outside both stay grey.
            auto expected = [&](int x, int y) {
                const int tx = x - c.toX, ty = y - c.toY;
                if (tx >= 0 && tx < W && ty >= 0 && ty < H) return Tagged(tx, ty, 2);
                const int fx = x - c.fromX, fy = y - c.fromY;
                if (fx >= 0 && fx < W && fy >= 0 && fy < H) return Tagged(fx, fy, 1);
                return kGrey;
            };
            EXPECT_EQ(out.Mismatches(expected), 0) << "type " << c.type << " transformed " << transformed;
        }
    }
}

TEST_F(TransitionEffect, FadesMixThePicturesWithBlack) {
    cairo_surface_t* red = SolidPicture(200, 0, 0);
    cairo_surface_t* blue = SolidPicture(0, 0, 100);
    const double p = std::sqrt(0.5);  // at half time
    // At p ≈ 0.7071: CrossFade gives red 200·0.293² ≈ 17.2 and blue 70.7; SwapFade blue 100·0.414
    // ≈ 41.4; FadeOut red 58.6; FadeIn blue 70.7.
    const struct {
        int type;
        double r, b;  // over an opaque black output
    } cases[] = {
        {SKIN_TRANSITION_CROSS_FADE, 200 * (1 - p) * (1 - p), 100 * p},
        {SKIN_TRANSITION_SWAP_FADE, 0, 100 * (p - 0.5) * 2},  // past 0.5: the to picture under black
        {SKIN_TRANSITION_FADE_OUT, 200 * (1 - p), 0},
        {SKIN_TRANSITION_FADE_IN, 0, 100 * p},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PSetTestClock(T0);
        SkinTransitionEffect effect;
        effect.Start(c.type, 1000, red, blue);
        PSetTestClock(T0 + 500);
        // The output is black, so each expected channel is the picture's share mixed over black.
        Output out(kBlack);
        effect.Draw(out.cr, W, H);
        for (auto xy : {std::make_pair(0, 0), std::make_pair(W / 2, H / 2), std::make_pair(W - 1, H - 1)})
            ExpectNear(out.At(xy.first, xy.second), c.r, 0, c.b, "fade");
    }
    // CrossFade at the ends: from the first picture to the second.
    for (auto step : {std::make_pair(uint64_t(0), 0), std::make_pair(uint64_t(1000), 1)}) {
        PSetTestClock(T0);
        SkinTransitionEffect effect;
        effect.Start(SKIN_TRANSITION_CROSS_FADE, 1000, red, blue);
        PSetTestClock(T0 + step.first);
        Output out(kBlack);
        effect.Draw(out.cr, W, H);
        ExpectNear(out.At(10, 10), step.second ? 0 : 200, 0, step.second ? 100 : 0, "cross fade end");
    }
    cairo_surface_destroy(red);
    cairo_surface_destroy(blue);
}

// p reaches 0.5 a third of the way through (sin 30 degrees): shutters are shut, SwapFade is black.
TEST_F(TransitionEffect, ShuttersAndSwapFadeAreBlackAtAThird) {
    // With 900 ms, 300 ms is t = 1/3, and p = sin(π/6) = 0.5.
    for (int type : {SKIN_TRANSITION_ROUND_SHUTTER, SKIN_TRANSITION_SQUARE_SHUTTER, SKIN_TRANSITION_SWAP_FADE}) {
        PSetTestClock(T0);
        SkinTransitionEffect effect;
        effect.Start(type, 900, from, to);
        PSetTestClock(T0 + 300);
        EXPECT_NEAR(effect.GetProgress(), 0.5, 1e-12);
        Output out;
        effect.Draw(out.cr, W, H);
        EXPECT_EQ(out.Mismatches([](int, int) { return kBlack; }), 0) << type;
    }
}

TEST_F(TransitionEffect, ShutterWindowIsAHoleInTheBlack) {
    // Square at the start: the window is the whole output, so nothing is black.
    {
        SkinTransitionEffect effect;
        effect.Start(SKIN_TRANSITION_SQUARE_SHUTTER, 1000, from, to);
        Output out;
        effect.Draw(out.cr, W, H);
        EXPECT_EQ(out.Mismatches([](int x, int y) { return Tagged(x, y, 1); }), 0);
    }
    // Round at the start shows the from picture inside radii 0.66 W x 0.66 H, at the end the to
    // picture: the corners stay black either way.
    for (auto step : {std::make_pair(uint64_t(0), 1u), std::make_pair(uint64_t(1000), 2u)}) {
        PSetTestClock(T0);
        SkinTransitionEffect effect;
        effect.Start(SKIN_TRANSITION_ROUND_SHUTTER, 1000, from, to);
        PSetTestClock(T0 + step.first);
        Output out;
        effect.Draw(out.cr, W, H);
        for (auto xy : {std::make_pair(0, 0), std::make_pair(W - 1, 0), std::make_pair(0, H - 1),
                        std::make_pair(W - 1, H - 1)})
            EXPECT_EQ(out.At(xy.first, xy.second), kBlack) << xy.first << "," << xy.second;
        for (auto xy : {std::make_pair(W / 2, H / 2), std::make_pair(W / 2, 0), std::make_pair(0, H / 2),
                        std::make_pair(20, 20)})
            EXPECT_EQ(out.At(xy.first, xy.second), Tagged(xy.first, xy.second, step.second))
                << xy.first << "," << xy.second;
    }
    // Square at p = 0.75 (t = 0.54): d = 0.25, window from (50, 25) to (150, 75) shows the to picture.
    {
        SkinTransitionEffect effect;
        // t ≈ 0.540, which is about 2700 ms of 5000. Rounding to whole milliseconds keeps p within
        // 1e-3 of 0.75.
        const double t = std::asin(0.75) / (M_PI / 2);
        PSetTestClock(T0);
        effect.Start(SKIN_TRANSITION_SQUARE_SHUTTER, 5000, from, to);
        PSetTestClock(T0 + uint64_t(std::llround(t * 5000)));
        ASSERT_NEAR(effect.GetProgress(), 0.75, 1e-3);
        Output out;
        effect.Draw(out.cr, W, H);
        // With d = 0.25 the window spans x 50..150 and y 25..75. (53, 28) lies just inside it, and
        // the three black probes lie just left of, above and right of it.
        EXPECT_EQ(out.At(100, 50), Tagged(100, 50, 2));
        EXPECT_EQ(out.At(53, 28), Tagged(53, 28, 2));
        EXPECT_EQ(out.At(46, 50), kBlack);
        EXPECT_EQ(out.At(100, 21), kBlack);
        EXPECT_EQ(out.At(154, 50), kBlack);
    }
}

TEST_F(TransitionEffect, RestartingWithItsOwnPicturesKeepsThem) {
    SkinTransitionEffect effect;
    effect.Start(SKIN_TRANSITION_SLIDE_UP, 500, from, to);
    // The count is two: the fixture's reference and the effect's.
    EXPECT_EQ(cairo_surface_get_reference_count(from), 2u);
    // The effect alone holds the pictures, and starts again with them.
    cairo_surface_t* a = TaggedPicture(3);
    cairo_surface_t* b = TaggedPicture(4);
    effect.Start(SKIN_TRANSITION_SLIDE_UP, 500, a, b);
    // Restarting with other pictures drops the effect's reference to the old ones.
    EXPECT_EQ(cairo_surface_get_reference_count(from), 1u);
    // After this the effect alone holds a and b.
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    // Restarting with its own pictures must not drop them first. The final draw showing tag 4
    // proves that b is still alive.
    effect.Start(SKIN_TRANSITION_FADE_IN, 500, effect.GetFromSurface(), effect.GetToSurface());
    Output out;
    // The clock still reads T0 from SetUp.
    effect.Draw(out.cr, W, H);  // p = 0: the to picture under opaque black
    EXPECT_EQ(out.At(5, 5), kBlack);
    PSetTestClock(T0 + 500);
    Output end;
    effect.Draw(end.cr, W, H);
    EXPECT_EQ(end.At(5, 5), Tagged(5, 5, 4));
    // Dropping the references leaves the getters returning null.
    effect.ReleaseSurfaces();
    EXPECT_EQ(effect.GetFromSurface(), nullptr);
}

}  // namespace
