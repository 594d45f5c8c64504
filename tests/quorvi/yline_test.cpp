/*
 * Tests YmbraLine, a band between two points whose width follows a list of widths spread evenly
 * along it, and which may be cut into dashes and gaps. Polygons and Outline turn the path from
 * GetPathBetween into vertex lists to check, at a scale that keeps cairo's fixed-point rounding
 * below the tolerance. Draw renders on a 200 x 200 canvas at two pixels a unit, and At samples by
 * unit coordinates. The tests cover defaults, width interpolation, dash walks and their stopping
 * rules, undrawable input, RenderBetween, Transform, cloning and writing and reading properties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "quorvi/yline.h"
#include "quorvi/yrender.h"
#include "ylists_test_util.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Canvas;
using paint_test::ReadProperties;
using paint_test::WriteProperties;
using paint_test::argb::kBlack;
using paint_test::argb::kRed;
using list_test::List;
using list_test::Values;

namespace {

// Non-finite values used to build geometry the line cannot draw.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The closed polygons of a path, each as its vertices in order. Cairo puts a move to the start point
// after each closing; a lone move like that is no polygon.
using Polygon = std::vector<PGPoint>;
// Walks the path entry by entry, stepping by each header's length. A move starts a polygon and a
// move or line adds its point from the next data slot; close and curve entries add nothing.
// Example: move A, line B, line C, close, move A gives [A, B, C] and then [A], and the trailing
// [A] is dropped.
std::vector<Polygon> Polygons(cairo_path_t* path) {
    std::vector<Polygon> polygons;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& d = path->data[i];
        if (d.header.type == CAIRO_PATH_MOVE_TO) {
            // A polygon holding only a move is reused rather than kept, so the move cairo adds
            // after a closing never counts as a polygon.
            if (polygons.empty() || polygons.back().size() != 1) polygons.emplace_back();
            polygons.back().clear();
        }
        if (d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO) {
            polygons.back().push_back(PGPoint(path->data[i + 1].point.x, path->data[i + 1].point.y));
        }
    }
    if (!polygons.empty() && polygons.back().size() == 1) polygons.pop_back();
    return polygons;
}

// The line's outline between the two points, in its own units. Cairo keeps path points in device
// space to 1/256; a scale of 1000 keeps them to 4e-6 units.
std::vector<Polygon> Outline(YmbraLine& line, const PGPoint& a, const PGPoint& b) {
    Canvas canvas(1, 1);
    cairo_scale(canvas.cr(), 1000, 1000);
    // A 1 x 1 info is enough, since only the path is read and nothing is painted.
    YmbraRenderInfo info(canvas.cr(), 1, 1);
    cairo_path_t* path = line.GetPathBetween(&info, a, b);
    // A line that yields no path gives no polygons.
    if (!path) return {};
    std::vector<Polygon> polygons = Polygons(path);
    cairo_path_destroy(path);
    return polygons;
}

// Dashes and gaps are set together; empty lists leave the line solid.
std::unique_ptr<YmbraLine> MakeLine(std::initializer_list<double> widths, std::initializer_list<double> dashes = {},
                                    std::initializer_list<double> gaps = {}) {
    std::unique_ptr<YmbraLine> line(new YmbraLine);
    line->SetWidths(List(widths));
    line->SetDashes(List(dashes), List(gaps));
    return line;
}

// Draws at two pixels a unit on a 200 x 200 canvas.
void Draw(Canvas& canvas, YmbraObject& object) {
    // Save and restore keep the scale from piling up when one canvas is drawn on twice.
    cairo_save(canvas.cr());
    cairo_scale(canvas.cr(), 2, 2);
    YmbraRenderInfo info(canvas.cr(), canvas.width(), canvas.height());
    object.Render(&info);
    cairo_restore(canvas.cr());
}

// Doubles and truncates, so (12.5, 50) reads pixel (25, 100).
uint32_t At(Canvas& canvas, double x, double y) { return canvas.Pixel(int(x * 2), int(y * 2)); }

const PGPoint kLeft(0, 50), kRight(100, 50);

}  // namespace

TEST(Line, DefaultsAsDrawn) {
    YmbraLine line;
    // The default type number and name, widths, empty dash lists, pen and brush follow.
    EXPECT_EQ(100, line.GetType());
    EXPECT_TRUE(line.GetTypeName() == u"Line");
    EXPECT_EQ(std::vector<double>({0.5}), Values(line.GetWidths()));
    EXPECT_TRUE(line.GetDashes().IsEmpty());
    EXPECT_TRUE(line.GetGaps().IsEmpty());
    EXPECT_EQ(0.1, line.GetPen().GetWidth());
    EXPECT_EQ(2, line.GetPen().GetStyle());
    EXPECT_EQ(255, line.GetPen().GetColor().red);
    EXPECT_EQ(255, line.GetPen().GetColor().alpha);
    EXPECT_EQ(0, line.GetBrush().GetColor().red);
    EXPECT_EQ(255, line.GetBrush().GetColor().alpha);
    EXPECT_FALSE(line.CanAddChild(&line));

    // A black diagonal band half a unit wide from (10, 10) to (90, 90), no outline.
    Canvas canvas(200, 200);
    Draw(canvas, line);
    // Rendering clears the dirty flag.
    EXPECT_FALSE(line.IsDirty());
    for (double t : {15.0, 50.0, 85.0}) {
        const uint32_t p = At(canvas, t, t);
        EXPECT_NE(0u, p) << t;
        EXPECT_EQ(0u, p & 0x00FFFFFF) << t;  // black, however much of the pixel the band covers
    }
    // (50, 48) lies about 1.4 units off the diagonal, well beyond the quarter-unit half width.
    EXPECT_EQ(0u, At(canvas, 50, 48));
    // Beyond the end point at (90, 90).
    EXPECT_EQ(0u, At(canvas, 95, 95));
}

TEST(Line, WidthProfilesGiveOutlinesWithVerticesOnTheBreakpoints) {
    struct Case {
        const char* what;
        std::initializer_list<double> widths;
        std::vector<double> xs;      // vertices going out, along the line
        std::vector<double> halves;  // the half width at each
    };
    // The outline begins a thousandth of the length in, at x 0.1, with the width interpolated
    // there. For the wedge 0 to 4 that width is 0.004, half 0.002. For 1, 3, 1 it is 1 + 2 * 0.1 /
    // 50 = 1.004, half 0.502. For four widths the first breakpoint is at 33.3, giving 1.003, half
    // 0.5015.
    const Case cases[] = {
        {"constant", {2}, {0.1, 100}, {1, 1}},
        {"wedge", {0, 4}, {0.1, 100}, {0.002, 2}},
        {"widest in the middle", {1, 3, 1}, {0.1, 50, 100}, {0.502, 1.5, 0.5}},
        {"four widths", {1, 2, 3, 4}, {0.1, 100.0 / 3, 200.0 / 3, 100}, {0.5015, 1, 1.5, 2}},
    };
    // One line through all cases, so that each new width list replaces the one drawn before.
    YmbraLine line;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line.SetWidths(List(c.widths));
        const std::vector<Polygon> outline = Outline(line, kLeft, kRight);
        ASSERT_EQ(1u, outline.size());
        const Polygon& p = outline[0];
        const size_t m = c.xs.size();
        // m vertices out and m back, one pair per breakpoint and nothing added at the ends.
        ASSERT_EQ(2 * m, p.size());
        for (size_t i = 0; i < m; i++) {
            // Out along the upper side (the left, looking from start to end), back along the lower.
            EXPECT_NEAR(c.xs[i], p[i].x, 1e-5) << i;
            EXPECT_NEAR(50 - c.halves[i], p[i].y, 1e-5) << i;
            EXPECT_NEAR(c.xs[i], p[2 * m - 1 - i].x, 1e-5) << i;
            EXPECT_NEAR(50 + c.halves[i], p[2 * m - 1 - i].y, 1e-5) << i;
        }
    }

    // Interpolation on its own.
    const PArrayFloat64 w = List({1, 3, 1});
    // Breakpoints are percents of the length spread evenly from 0 to 100; a single width still
    // gets both ends, so it stays constant.
    const PArrayFloat64 b = YmbraLine::Breakpoints(w);
    EXPECT_EQ(std::vector<double>({0, 50, 100}), Values(b));
    // 25 is halfway from 0 to 50, so the width is halfway from 1 to 3.
    EXPECT_DOUBLE_EQ(2, YmbraLine::InterpolateWidth(w, b, 25));
    EXPECT_DOUBLE_EQ(3, YmbraLine::InterpolateWidth(w, b, 50));
    EXPECT_DOUBLE_EQ(1, YmbraLine::InterpolateWidth(w, b, 100));
    EXPECT_DOUBLE_EQ(2.5, YmbraLine::InterpolateWidth(List({1, 4}), YmbraLine::Breakpoints(List({1, 4})), 50));
    EXPECT_EQ(std::vector<double>({0, 100}), Values(YmbraLine::Breakpoints(List({7}))));
    EXPECT_EQ(std::vector<double>({0, 25, 50, 75, 100}), Values(YmbraLine::Breakpoints(List({1, 1, 1, 1, 1}))));
}

TEST(Line, DashWalks) {
    struct Case {
        const char* what;
        std::initializer_list<double> dashes, gaps;
        PGPoint a, b;
        std::vector<double> starts;  // where each dash begins, percent of the line
        double lastEnd;              // where the last one ends, percent
    };
    // Dash and gap lengths are in the line's units and end percents are clipped at 100. On a
    // 50-unit line, 10 and 5 start dashes at 0, 15, 30 and 45 units, which is 0, 30, 60 and 90
    // percent. With two pairs the walk runs 10 dash, 10 gap, 20 dash, 5 gap, giving starts at 0,
    // 20, 45, 65 and 90.
    const Case cases[] = {
        {"10 and 5 on 100", {10}, {5}, kLeft, kRight, {0, 15, 30, 45, 60, 75, 90}, 100},
        {"10 and 5 on 50", {10}, {5}, PGPoint(0, 50), PGPoint(50, 50), {0, 30, 60, 90}, 100},
        {"pairs beyond the shorter list ignored", {10, 2}, {5}, kLeft, kRight, {0, 15, 30, 45, 60, 75, 90}, 100},
        {"two pairs cycle", {10, 20}, {10, 5}, kLeft, kRight, {0, 20, 45, 65, 90}, 100},
        {"gap of 0 joins", {40}, {0}, kLeft, kRight, {0, 40, 80}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<YmbraLine> line = MakeLine({2}, c.dashes, c.gaps);
        const std::vector<Polygon> outline = Outline(*line, c.a, c.b);
        ASSERT_EQ(c.starts.size(), outline.size());
        const double length = c.b.x - c.a.x;
        for (size_t i = 0; i < outline.size(); i++) {
            // With a constant width each dash is a quadrilateral.
            ASSERT_EQ(4u, outline[i].size());
            // Each stretch starts a thousandth of its own length after its nominal start.
            const double start = c.a.x + c.starts[i] * length / 100;
            const double end = outline[i][1].x;
            EXPECT_NEAR(start + 0.001 * (end - start), outline[i][0].x, 1e-5) << i;
        }
        // The last dash is cut off at the end point.
        EXPECT_NEAR(c.a.x + c.lastEnd * length / 100, outline.back()[1].x, 1e-5);
    }

    // The dash walk of the drawn line: 10/5 on a horizontal line leaves the gaps empty.
    std::unique_ptr<YmbraLine> line = MakeLine({4}, {10}, {5});
    line->SetPoints(kLeft, kRight);
    Canvas canvas(200, 200);
    Draw(canvas, *line);
    // Unit 5 lies in the first dash (0 to 10), 12.5 in the first gap (10 to 15), and 95 in the
    // last dash (90 to 100).
    EXPECT_EQ(kBlack, At(canvas, 5, 50));
    EXPECT_EQ(0u, At(canvas, 12.5, 50));
    EXPECT_EQ(kBlack, At(canvas, 95, 50));
}

TEST(Line, DashWalksThatCannotAdvanceStop) {
    struct Case {
        const char* what;
        std::initializer_list<double> dashes, gaps;
        PGPoint a, b;
        size_t dashCount;
    };
    // The walk stops once a full dash-and-gap cycle fails to move forward, keeping that cycle's
    // dashes. Dash 5 with gap -20 and then 5 with 1 nets -9, giving 2 dashes. A dash of -10 with a
    // gap of 15 nets 5 a cycle, giving 100 / 5 = 20. Tiny steps stop at kMaxDashes.
    const Case cases[] = {
        {"zero dash and gap", {0}, {0}, kLeft, kRight, 1},
        {"gap cancels the dash", {5}, {-5}, kLeft, kRight, 1},
        {"gap goes back further", {5, 5}, {-20, 1}, kLeft, kRight, 2},
        {"zero length, positive dash and gap", {3}, {2}, kLeft, kLeft, 1},
        {"zero length, zero dash and gap", {0}, {0}, kLeft, kLeft, 1},
        {"zero length, zero dash", {0}, {2}, kLeft, kLeft, 1},
        {"negative dash", {-10}, {15}, kLeft, kRight, 20},
        {"too many dashes", {1e-9}, {1e-9}, kLeft, kRight, YmbraLine::kMaxDashes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<YmbraLine> line = MakeLine({2}, c.dashes, c.gaps);
        Canvas canvas(1, 1);
        YmbraRenderInfo info(canvas.cr(), 1, 1);
        cairo_path_t* path = line->GetPathBetween(&info, c.a, c.b);
        ASSERT_NE(nullptr, path);
        size_t closes = 0;
        // Each close-path entry ends one dash, so counting them counts dashes.
        for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
            if (path->data[i].header.type == CAIRO_PATH_CLOSE_PATH) closes++;
        }
        cairo_path_destroy(path);
        EXPECT_EQ(c.dashCount, closes);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());

        // Drawn, the walk ends too, and a shape after the line lands.
        Canvas picture(200, 200);
        line->SetPoints(c.a, c.b);
        Draw(picture, *line);
        // A fill after the line must still land, which shows the draw left the context usable.
        picture.FillDeviceRect(0, 180, 10, 10, 1, 0, 0);
        EXPECT_EQ(kRed, picture.Pixel(5, 185));
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, picture.status());
    }
}

TEST(Line, UndrawableGeometryDrawsNothingAndWhatFollowsLands) {
    struct Case {
        const char* what;
        std::initializer_list<double> widths, dashes, gaps;
        PGPoint a, b;
    };
    const Case cases[] = {
        {"infinite width", {kInf}, {}, {}, kLeft, kRight},
        {"width no number", {1, kNaN, 1}, {}, {}, kLeft, kRight},
        {"start no number", {2}, {}, {}, PGPoint(kNaN, 3), kRight},
        {"infinite end", {2}, {10}, {5}, kLeft, PGPoint(kInf, 50)},
        {"huge points", {2}, {}, {}, PGPoint(-1e308, 0), PGPoint(1e308, 0)},
        {"no widths", {}, {10}, {5}, kLeft, kRight},
        {"zero length", {3}, {}, {}, kLeft, kLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<YmbraLine> line = MakeLine(c.widths, c.dashes, c.gaps);
        line->SetPoints(c.a, c.b);
        // A child, which is drawn even when the band itself cannot be.
        line->AppendChild(new Probe(100, 10, 80, 10, 10));
        Canvas canvas(200, 200);
        Draw(canvas, *line);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
        EXPECT_FALSE(line->IsDirty());
        EXPECT_EQ(kRed, At(canvas, 15, 85));  // the child still drawn
        // Nothing of the band itself is drawn.
        EXPECT_EQ(0u, At(canvas, 50, 50));
        // A sound line drawn afterwards on the same canvas still appears, so the failed one left
        // no state behind.
        YmbraLine after;
        after.SetPoints(PGPoint(0, 20), PGPoint(100, 20));
        after.SetWidths(List({4}));
        Draw(canvas, after);
        EXPECT_EQ(kBlack, At(canvas, 50, 20));
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
    }

    // An empty width list still gives a path, an empty one.
    std::unique_ptr<YmbraLine> line = MakeLine({});
    Canvas canvas(1, 1);
    YmbraRenderInfo info(canvas.cr(), 1, 1);
    cairo_path_t* path = line->GetPath(&info);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(0, path->num_data);
    cairo_path_destroy(path);
}

TEST(Line, RenderBetweenUsesTheGivenPointsAndDrawsTheChildren) {
    // Dashes relative to the given points: 10/5 of a 50-unit stretch, not of the line's own length.
    std::unique_ptr<YmbraLine> line = MakeLine({4}, {10}, {5});
    line->AppendChild(new Probe(100, 80, 80, 10, 10));
    Canvas canvas(200, 200);
    // RenderBetween is called without Draw, so the two-pixel scale is set here.
    cairo_scale(canvas.cr(), 2, 2);
    YmbraRenderInfo info(canvas.cr(), 200, 200);
    line->RenderBetween(&info, PGPoint(0, 30), PGPoint(50, 30));
    EXPECT_FALSE(line->IsDirty());
    EXPECT_EQ(kBlack, canvas.Pixel(2 * 5, 2 * 30));   // 0..20 %
    EXPECT_EQ(0u, canvas.Pixel(2 * 12, 2 * 30));      // 20..30 % is a gap
    EXPECT_EQ(kBlack, canvas.Pixel(2 * 48, 2 * 30));  // the last dash, 90..100 %
    EXPECT_EQ(0u, canvas.Pixel(2 * 52, 2 * 30));
    EXPECT_EQ(0u, canvas.Pixel(2 * 50, 2 * 50));  // not along its own diagonal
    // The child is drawn as well.
    EXPECT_EQ(kRed, canvas.Pixel(2 * 85, 2 * 85));
}

TEST(Line, TransformScalesLengthsByTheAngleOfTheMovedLine) {
    struct Case {
        const char* what;
        PGPoint a, b;
        double factor;
    };
    // The lengths scale by a blend of the two axis scales that follows the moved line's direction.
    // Horizontal takes the vertical scale 1, vertical takes the horizontal scale 2, and (0,
    // 0)-(10, 20) becomes (0, 0)-(20, 20), at 45 degrees, taking the mean 1.5.
    const Case cases[] = {
        {"horizontal follows the vertical scale", PGPoint(0, 10), PGPoint(10, 10), 1},
        {"vertical follows the horizontal scale", PGPoint(10, 0), PGPoint(10, 10), 2},
        {"becomes 45 degrees", PGPoint(0, 0), PGPoint(10, 20), 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<YmbraLine> line = MakeLine({1, 2}, {4}, {3});
        line->SetPoints(c.a, c.b);
        line->AppendChild(new Probe);
        // Clears the dirty flags first, so the later checks show Transform marks both the line and
        // its child.
        CleanTree(line.get());
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, 2, 1);
        line->Transform(&m, 2, 1);
        EXPECT_EQ(c.a.x * 2, line->GetStartPoint().x);
        EXPECT_EQ(c.b.y, line->GetEndPoint().y);
        EXPECT_NEAR(1 * c.factor, line->GetWidths()[0], 1e-6);
        EXPECT_NEAR(2 * c.factor, line->GetWidths()[1], 1e-6);
        EXPECT_NEAR(4 * c.factor, line->GetDashes()[0], 1e-6);
        EXPECT_NEAR(3 * c.factor, line->GetGaps()[0], 1e-6);
        EXPECT_TRUE(line->IsDirty());
        EXPECT_TRUE(line->GetFirstChild()->IsDirty());
    }

    // A matrix that makes the points unusable leaves the lengths alone.
    std::unique_ptr<YmbraLine> line = MakeLine({1});
    cairo_matrix_t m;
    // A NaN in the matrix makes the moved points unusable.
    cairo_matrix_init(&m, kNaN, 0, 0, 1, 0, 0);
    line->Transform(&m, 1, 1);
    EXPECT_EQ(1.0, line->GetWidths()[0]);
}

TEST(Line, CopiesAndFileElements) {
    std::unique_ptr<YmbraLine> line = MakeLine({1, 2.5}, {3}, {4});
    line->SetPoints(PGPoint(1, 2), PGPoint(3, 4));
    line->AppendChild(new Probe);
    // The copy gets the widths, dashes, gaps, points and the child.
    std::unique_ptr<YmbraObject> copy(line->Clone());
    YmbraLine* c = static_cast<YmbraLine*>(copy.get());
    EXPECT_EQ(std::vector<double>({1, 2.5}), Values(c->GetWidths()));
    EXPECT_EQ(std::vector<double>({3}), Values(c->GetDashes()));
    EXPECT_EQ(std::vector<double>({4}), Values(c->GetGaps()));
    EXPECT_EQ(3.0, c->GetEndPoint().x);
    EXPECT_EQ(1u, c->GetChildCount());
    line->SetWidths(List({9}));  // the copy owns its own lists
    EXPECT_EQ(2u, c->GetWidths().GetCount());

    const std::string text = WriteProperties(*c);
    // Each search starts where the last element was found, so the elements must appear in this
    // order; widths are written as items with six decimals.
    const char* order[] = {"<visible>", "<start_point>", "<end_point>", "<width>\n        <item>1.000000</item>",
                           "<dash_list>", "<gap_list>", "<line_pen>", "<line_brush>"};
    size_t at = 0;
    for (const char* element : order) {
        const size_t found = text.find(element, at);
        ASSERT_NE(std::string::npos, found) << element;
        at = found;
    }
    YmbraLine back;
    ReadProperties(back, text);
    // Reading and writing again must reproduce the text exactly.
    EXPECT_EQ(text, WriteProperties(back));

    // Empty dash and gap lists are not written; missing lists read as empty.
    YmbraLine solid;
    const std::string solidText = WriteProperties(solid);
    EXPECT_EQ(std::string::npos, solidText.find("dash_list"));
    EXPECT_EQ(std::string::npos, solidText.find("gap_list"));
    // Reading into the same object clears what the earlier read set: missing widths, dashes and
    // points come back empty or zero.
    ReadProperties(back, "<p><visible>yes</visible></p>");
    EXPECT_TRUE(back.GetWidths().IsEmpty());
    EXPECT_TRUE(back.GetDashes().IsEmpty());
    EXPECT_EQ(0.0, back.GetEndPoint().x);
    Canvas canvas(200, 200);
    // With no widths nothing is drawn, even at the origin.
    Draw(canvas, back);
    EXPECT_EQ(0u, At(canvas, 0, 0));
}
