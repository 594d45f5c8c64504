/*
 * Tests of the pen: how paired dash and gap lists turn into a Cairo dash array, what Stroke does
 * with unusable or transparent settings, how uniform width behaves under uneven scaling, scaling
 * and copying, and writing and reading the pen's file element. Each drawing test makes its own
 * Canvas and YmbraRenderInfo, sets up a fresh pen, strokes a path built on the context and then
 * checks pixels, the context status and whether the current point is gone. The file tests print a
 * document built with WriteXml and read it back through a PXml reader over that text.
 */
#include "quorvi/ypen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quorvi/yrender.h"
#include "ylists_test_util.h"
#include "ypaint_test_util.h"

using namespace paint_test;
using paint_test::argb::kBlack;
using paint_test::argb::kGreen;

using list_test::List;
using list_test::Values;

TEST(Pen, DashPairsNeedBothValuesNonZero) {
    Canvas canvas(10, 10);
    const double nan = std::nan("");
    // Each case pairs dashes[i] with gaps[i]. For {3, 0, 2} and {1, 1}, the pair (3, 1) is kept,
    // (0, 1) is dropped for its zero dash, and 2 has no gap, so the result is {3, 1}. For {1, 2}
    // and {3, 4, 5}, the result is (1, 3), (2, 4), and the unpaired 5 adds nothing.
    struct Case {
        const char* what;
        PArrayFloat64 dashes, gaps;
        std::vector<double> expected;
    } cases[] = {
        {"default 0/0 pair dropped", List({0}), List({0}), {}},
        {"zero dash and missing gap drop their pairs", List({3, 0, 2}), List({1, 1}), {3, 1}},
        {"both lists empty", List({}), List({}), {}},
        {"NaN dropped", List({nan, 4}), List({1, 2}), {4, 2}},
        {"pairs in order", List({1, 2}), List({3, 4, 5}), {1, 3, 2, 4}},
    };
    for (Case& c : cases) {
        // A new pen for each case, so no dash lists carry over from the case before.
        YmbraPen pen;
        pen.SetDashes(c.dashes, c.gaps);
        EXPECT_EQ(c.expected, Values(pen.BuildDashes(canvas.cr()))) << c.what;
    }

    // With uniform width the lengths are device lengths; without, user lengths.
    YmbraPen pen;
    pen.SetDashes(List({3}), List({1}));
    // The scaling is 2 by 4. With uniform width the lengths grow by the mean factor (2 + 4) / 2 =
    // 3, so the pair (3, 1) becomes (9, 3).
    cairo_scale(canvas.cr(), 2, 4);
    EXPECT_EQ((std::vector<double>{9, 3}), Values(pen.BuildDashes(canvas.cr())));
    // Without uniform width the lengths stay in user units, and Cairo stretches them with the
    // matrix while stroking.
    pen.SetUniformWidth(false);
    EXPECT_EQ((std::vector<double>{3, 1}), Values(pen.BuildDashes(canvas.cr())));
}

TEST(Pen, UnusableSettingsStrokeNothingAndLaterDrawingStillWorks) {
    struct Case {
        const char* what;
        PArrayFloat64 dashes, gaps;
        double width;
    } cases[] = {
        {"negative dash", List({-2, 3}), List({1, 1}), 4},
        {"negative gap", List({2}), List({-1}), 4},
        {"infinite width", List({0}), List({0}), INFINITY},
        {"NaN width", List({0}), List({0}), std::nan("")},
        {"width beyond the device range", List({0}), List({0}), 2e9},
    };
    for (Case& c : cases) {
        // Every unusable setting is tried with uniform width both on and off, each time on a fresh
        // 40 x 40 canvas.
        for (bool uniform : {true, false}) {
            Canvas canvas(40, 40);
            YmbraRenderInfo info(canvas.cr(), 40, 40);
            YmbraPen pen;
            pen.SetDashes(c.dashes, c.gaps);
            pen.SetWidth(c.width);
            pen.SetUniformWidth(uniform);
            // The rectangle's left edge passes through device pixel (10, 20), which is the pixel
            // checked for stroke paint.
            cairo_rectangle(canvas.cr(), 10, 10, 20, 20);
            pen.Stroke(&info);
            EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status()) << c.what;
            EXPECT_FALSE(cairo_has_current_point(canvas.cr())) << c.what << ": the path is consumed";
            EXPECT_EQ(0u, canvas.Pixel(10, 20)) << c.what << ": nothing stroked";
            // A Cairo context that fell into an error state would ignore this fill, so green at
            // (2, 2) shows that the failed stroke left the context usable.
            canvas.FillDeviceRect(0, 0, 5, 5, 0, 1, 0);
            EXPECT_EQ(kGreen, canvas.Pixel(2, 2)) << c.what;
        }
    }
}

TEST(Pen, DefaultPenStrokesASolidBlackLineAndTransparentLeavesThePath) {
    Canvas canvas(40, 40);
    YmbraRenderInfo info(canvas.cr(), 40, 40);
    cairo_scale(canvas.cr(), 8, 8);  // 0.5 wide: 4 pixels
    YmbraPen pen;
    // At scale 8 this line lies on device row 20, so the 4-pixel stroke covers rows 18 to 21. Rows
    // 16 and 23 must stay clear. The x samples 1, 20 and 38 span the whole 40-pixel length, which
    // checks that the line is not dashed.
    cairo_move_to(canvas.cr(), 0, 2.5);
    cairo_line_to(canvas.cr(), 5, 2.5);
    pen.Stroke(&info);
    EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
    for (int x : {1, 20, 38}) {  // not dashed
        EXPECT_EQ(kBlack, canvas.Pixel(x, 18)) << x;
        EXPECT_EQ(kBlack, canvas.Pixel(x, 21)) << x;
        EXPECT_EQ(0u, canvas.Pixel(x, 16)) << x;
        EXPECT_EQ(0u, canvas.Pixel(x, 23)) << x;
    }

    // With the transparent style Stroke paints nothing and leaves the path in place, so the
    // current point of the rectangle remains.
    pen.SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    cairo_rectangle(canvas.cr(), 0, 0, 1, 1);
    pen.Stroke(&info);
    EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
    EXPECT_EQ(0u, canvas.Pixel(0, 0));
}

TEST(Pen, UniformWidthIsEquallyThickInAStretchedView) {
    // A square outline drawn with the x axis stretched twice as much as the y axis.
    for (bool uniform : {true, false}) {
        Canvas canvas(200, 100);
        YmbraRenderInfo info(canvas.cr(), 200, 100);
        // The square runs from 10 to 40 units. It lands on x 40 to 160 px and y 20 to 80 px, so
        // the two edges sampled below are stretched differently.
        cairo_scale(canvas.cr(), 4, 2);
        YmbraPen pen;
        pen.SetWidth(4);  // device width with uniform width: 4 x (4 + 2) / 2 = 12
        pen.SetUniformWidth(uniform);
        cairo_rectangle(canvas.cr(), 10, 10, 30, 30);
        pen.Stroke(&info);
        // Counts black pixels over 40 steps from (x0, y0). The stroke lies well inside that window
        // on both edges.
        auto run = [&](int x0, int y0, int dx, int dy) {
            int n = 0;
            for (int i = 0; i < 40; i++) {
                if (canvas.Pixel(x0 + i * dx, y0 + i * dy) == kBlack) n++;
            }
            return n;
        };
        const int vertical = run(20, 50, 1, 0);     // across the left edge at x = 40 px
        const int horizontal = run(100, 0, 0, 1);   // across the top edge at y = 20 px
        if (uniform) {
            EXPECT_EQ(12, vertical);
            EXPECT_EQ(12, horizontal);
        } else {
            EXPECT_EQ(16, vertical);
            EXPECT_EQ(8, horizontal);
        }
    }
}

TEST(Pen, ScaleUsesTheMeanFactorAndCopiesAreIndependent) {
    YmbraPen pen;
    pen.SetWidth(2);
    pen.SetDashes(List({1, 2}), List({3}));
    YmbraPen copy(pen);
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    // The scale factors are 2 and 4, so the mean is 3. The width goes from 2 to 6, the dashes from
    // {1, 2} to {3, 6}, and the gap from 3 to 9. The copy taken before must keep 2 and {1, 2}, so
    // it shares no list with the pen.
    pen.Scale(&m, 2, 4);
    EXPECT_EQ(6, pen.GetWidth());
    EXPECT_EQ((std::vector<double>{3, 6}), Values(pen.GetDashSizes()));
    EXPECT_EQ((std::vector<double>{9}), Values(pen.GetGapSizes()));
    EXPECT_EQ(2, copy.GetWidth());
    EXPECT_EQ((std::vector<double>{1, 2}), Values(copy.GetDashSizes()));
    const YmbraPen& same = copy;
    // Self-assignment through a reference; the gap list must survive it.
    copy = same;  // assigning a pen to itself changes nothing
    EXPECT_EQ(3, copy.GetGapSizes()[0]);
}

TEST(Pen, FileElement) {
    TiXmlElement* root;
    Document doc = NewDocument(&root);
    YmbraPen pen;
    pen.SetWidth(1.5);
    pen.SetDashes(List({3}), List({1, 2}));
    pen.SetColor(PGColor(10, 20, 30, 40));
    pen.SetCap(YMBRA_PEN_CAP_SQUARE);
    pen.SetJoin(7);  // unknown: written as miter
    pen.WriteXml(root, u"rect_pen");
    YmbraPen hidden;
    hidden.SetColor(PGColor(1, 2, 3, 0));  // opacity 0 with style Solid
    // A solid pen with alpha 0 is printed as style 2 alone, as the expected text shows.
    hidden.WriteXml(root, u"line_pen");
    const std::string text = Print(doc.get());
    EXPECT_EQ(R"(<p>
    <rect_pen>
        <width>1.500000</width>
        <uniform_width>yes</uniform_width>
        <dash_sizes>
            <item>3.000000</item>
        </dash_sizes>
        <gap_sizes>
            <item>1.000000</item>
            <item>2.000000</item>
        </gap_sizes>
        <color>
            <red>10</red>
            <green>20</green>
            <blue>30</blue>
            <alpha>40</alpha>
        </color>
        <opacity>40</opacity>
        <cap>square</cap>
        <join>miter</join>
        <style>1</style>
    </rect_pen>
    <line_pen>
        <style>2</style>
    </line_pen>
</p>
)",
              text);

    std::unique_ptr<PXml> reader = Load(text);
    PXmlNode r = reader->GetRootElement();
    YmbraPen back;
    // Uniform width is turned off first, so reading "yes" proves the value came from the file.
    back.SetUniformWidth(false);
    back.ReadXml(reader.get(), r, u"rect_pen");
    EXPECT_EQ(1.5, back.GetWidth());
    EXPECT_TRUE(back.GetUniformWidth());
    EXPECT_EQ((std::vector<double>{1, 2}), Values(back.GetGapSizes()));
    EXPECT_EQ(40, back.GetColor().alpha);
    EXPECT_EQ(30, back.GetColor().blue);
    EXPECT_EQ(YMBRA_PEN_CAP_SQUARE, back.GetCap());
    EXPECT_EQ(YMBRA_PEN_JOIN_MITER, back.GetJoin());
    EXPECT_EQ(YMBRA_PEN_STYLE_SOLID, back.GetStyle());

    // Style 2 alone: read back as Transparent, every other setting kept.
    YmbraPen kept;
    // The line_pen element holds only a style, so the width 9 set here has to survive the read.
    kept.SetWidth(9);
    kept.ReadXml(reader.get(), r, u"line_pen");
    EXPECT_EQ(YMBRA_PEN_STYLE_TRANSPARENT, kept.GetStyle());
    EXPECT_EQ(9, kept.GetWidth());
    EXPECT_EQ(255, kept.GetColor().alpha);

    // A missing element: style 0 (stroked), width 0, alpha 0, nothing dashed.
    YmbraPen missing;
    missing.ReadXml(reader.get(), r, u"ellipse_pen");
    EXPECT_EQ(0, missing.GetStyle());
    EXPECT_EQ(0, missing.GetWidth());
    EXPECT_EQ(0, missing.GetColor().alpha);
    // A missing element also reads uniform width as off, although a default pen writes "yes".
    EXPECT_FALSE(missing.GetUniformWidth());
    EXPECT_EQ(0u, missing.GetDashSizes().GetCount());
}

TEST(Pen, CapAndJoinTextsAreCaseSensitive) {
    std::unique_ptr<PXml> reader = Load(
        "<p><a><cap>round</cap><join>bevel</join></a><b><cap>Round</cap><join>round</join></b>"
        "<c><cap>square</cap><join>Bevel</join></c></p>");
    PXmlNode r = reader->GetRootElement();
    // Only lowercase texts are recognised. "Round" as a cap reads as butt and "Bevel" as a join
    // reads as miter, while lowercase "round" as a join is taken.
    const struct {
        const char16_t* name;
        int32_t cap, join;
    } cases[] = {{u"a", YMBRA_PEN_CAP_ROUND, YMBRA_PEN_JOIN_BEVEL},
                 {u"b", YMBRA_PEN_CAP_BUTT, YMBRA_PEN_JOIN_ROUND},
                 {u"c", YMBRA_PEN_CAP_SQUARE, YMBRA_PEN_JOIN_MITER}};
    for (const auto& c : cases) {
        YmbraPen pen;
        pen.ReadXml(reader.get(), r, c.name);
        EXPECT_EQ(c.cap, pen.GetCap());
        EXPECT_EQ(c.join, pen.GetJoin());
    }
}
