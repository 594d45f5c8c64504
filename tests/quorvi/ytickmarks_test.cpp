#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "quorvi/yline.h"
#include "quorvi/yrender.h"
#include "quorvi/ytext.h"
#include "quorvi/ytickmarks.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::Probe;
using paint_test::Canvas;
using paint_test::ReadProperties;
using paint_test::WriteProperties;

namespace {

// A stand-in template: a line (100) or a text (302) that records every call made of it.
class Template : public YmbraObject {
public:
    // Holding the type lets this one class stand in for either a line child or a text child of the
    // scale.
    explicit Template(int32_t type) : m_type(type) {}
    int32_t GetType() const override { return m_type; }
    // The copy carries the recorded calls along with the type, so a clone of a used template
    // starts with the same records.
    YmbraObject* Clone() const override { return new Template(*this); }
    // Counts renders at the template's own position; the tests expect zero, which shows the scale
    // draws only through the between and label calls.
    void Render(YmbraRenderInfo*) override { ++inPlace; }
    // Each tick the scale draws arrives here as its start and end point, in drawing order.
    void RenderBetween(YmbraRenderInfo*, const PGPoint& a, const PGPoint& b) override {
        between.push_back({a, b});
    }
    // Each label arrives with its anchor point, the tick's value and the rotation taken from the
    // label rotation range.
    void RenderNumberAt(YmbraRenderInfo*, const PGPoint& p, double number, double angle) override {
        labels.push_back({p, number, angle});
    }
    // Gives a tick's outline as one move and one line on the render context, so each tick adds
    // exactly one move to a collected path; unlike the recording calls, this needs a real context.
    cairo_path_t* GetPathBetween(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b) override {
        cairo_t* cr = info->GetContext();
        cairo_new_path(cr);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        return cairo_copy_path(cr);
    }

    struct Between {
        PGPoint a, b;
    };
    struct Label {
        PGPoint at;
        double value, angle;
    };
    // These are filled in call order, so entry i is the i-th tick drawn; after skips, that is not
    // the scale's index i.
    std::vector<Between> between;
    std::vector<Label> labels;
    int inPlace = 0;

private:
    int32_t m_type;
};

// A default scale with the line template first and the text template second; the raw pointers stay
// usable for reading the records after rendering.
struct Scale {
    YmbraTickMarks marks;
    Template* line;
    Template* text;
    Scale() : line(new Template(YMBRA_TYPE_LINE)), text(new Template(YMBRA_TYPE_TEXT)) {
        marks.AppendChild(line);
        marks.AppendChild(text);
    }
    void Render() {
        YmbraRenderInfo info(nullptr, 100, 100);
        marks.Render(&info);
    }
};

// The default tolerance of 5e-4 covers expected values written to three decimals.
void ExpectPoint(double x, double y, const PGPoint& p, double tolerance = 5e-4) {
    EXPECT_NEAR(x, p.x, tolerance);
    EXPECT_NEAR(y, p.y, tolerance);
}

}  // namespace

// Worked defaults: the first tick at 135 degrees on the radius 20 circle is (40 - 14.142, 40 +
// 14.142). Inside ticks end at radius 20 × (1 - 20/100) = 16, giving (28.686, 51.314). Labels sit
// at 20 × (1 - 30/100) = 14, giving (30.101, 49.899). Ticks step 270 / 20 = 13.5 degrees and
// values step 100 / 20 = 5.
TEST(TickMarks, DefaultCircularScale) {
    Scale s;
    EXPECT_EQ(301, s.marks.GetType());
    EXPECT_TRUE(s.marks.GetTypeName() == u"Tick Marks");
    s.Render();
    // Rendering clears the dirty flag.
    EXPECT_FALSE(s.marks.IsDirty());
    EXPECT_EQ(0, s.line->inPlace + s.text->inPlace);  // templates are never drawn in place
    ASSERT_EQ(21u, s.line->between.size());
    ASSERT_EQ(21u, s.text->labels.size());
    ExpectPoint(25.858, 54.142, s.line->between[0].a);
    ExpectPoint(28.686, 51.314, s.line->between[0].b);
    ExpectPoint(30.101, 49.899, s.text->labels[0].at);
    for (size_t i = 0; i < 21; ++i) {
        EXPECT_DOUBLE_EQ(5.0 * i, s.text->labels[i].value);
        // With the default label rotation, every label gets angle 0.
        EXPECT_EQ(0, s.text->labels[i].angle);
    }
    // Index 10 lies at 270 degrees: straight above the centre, as y grows downwards.
    ExpectPoint(40, 20, s.line->between[10].a);
    ExpectPoint(40, 24, s.line->between[10].b);
    ExpectPoint(40, 26, s.text->labels[10].at);
}

// One tick at start angle 180 has y = 20 × sin(3.14159265), a small non-zero value, not 20 ×
// sin(M_PI), so the scale converts degrees with a shortened pi.
TEST(TickMarks, AnglesUseTheShortenedFactor) {
    YmbraTickMarks marks;
    marks.SetTickCount(1);
    marks.SetCircular(YMBRA_TICKS_INSIDE, PGPoint(0, 0), 20, 20, 180, 270, 20, 30);
    std::vector<YmbraTickMarks::Tick> ticks;
    marks.GetTicks(ticks);
    ASSERT_EQ(1u, ticks.size());
    EXPECT_DOUBLE_EQ(20 * std::sin(3.14159265), ticks[0].start.y);
    EXPECT_NE(20 * std::sin(M_PI), ticks[0].start.y);
    EXPECT_DOUBLE_EQ(-20, ticks[0].start.x);
}

TEST(TickMarks, DirectionsSkipsAndLabelRotation) {
    Scale s;
    // Outside direction, start 0, sweep 90: 21 ticks 4.5 degrees apart on an ellipse with
    // horizontal radius 20 and vertical radius 10.
    s.marks.SetCircular(YMBRA_TICKS_OUTSIDE, PGPoint(40, 40), 20, 10, 0, 90, 20, 30);
    PArrayUint32 skip;
    skip.Add(0);
    skip.Add(20);
    skip.Add(999);  // beyond the count: ignored
    // Skipping indices 0 and 20 leaves 19 ticks; 999 matches no index.
    s.marks.SetSkipTickList(skip);
    s.marks.SetLabelRotation(-90, 90);
    s.Render();
    ASSERT_EQ(19u, s.line->between.size());
    ASSERT_EQ(19u, s.text->labels.size());
    EXPECT_DOUBLE_EQ(5, s.text->labels.front().value);
    EXPECT_DOUBLE_EQ(95, s.text->labels.back().value);
    // Rotation runs from -90 to 90 across indices 0 to 20, so index 1, the first one drawn, gets
    // -90 + 180 × 1/20 = -81.
    EXPECT_DOUBLE_EQ(-81, s.text->labels.front().angle);
    // Outside: ticks from the ellipse to 1.2 times the radius, labels at 1.3 times.
    const double a = 4.5 * YMBRA_DEG_TO_RAD_SHORT;
    // Index 1 sits at 4.5 degrees; the expected point uses the same shortened conversion as the
    // scale, so a 1e-9 tolerance holds.
    ExpectPoint(40 + 20 * std::cos(a), 40 + 10 * std::sin(a), s.line->between[0].a, 1e-9);
    ExpectPoint(40 + 24 * std::cos(a), 40 + 12 * std::sin(a), s.line->between[0].b, 1e-9);
    ExpectPoint(40 + 26 * std::cos(a), 40 + 13 * std::sin(a), s.text->labels[0].at, 1e-9);
}

TEST(TickMarks, StraightScale) {
    Scale s;
    // Only the type changes; the straight settings keep their defaults: (20, 40) to (80, 40), tick
    // length 5 and label offset 7.
    s.marks.SetTickType(YMBRA_TICKS_STRAIGHT);
    s.Render();
    ASSERT_EQ(21u, s.line->between.size());
    // The first tick stands a thousandth of the way along the segment, its label value is the start.
    ExpectPoint(20.06, 40, s.line->between[0].a);
    // On the default side, the tick and label go towards smaller y: 40 - 5 = 35 and 40 - 7 = 33.
    ExpectPoint(20.06, 35, s.line->between[0].b);
    ExpectPoint(20.06, 33, s.text->labels[0].at);
    EXPECT_EQ(0, s.text->labels[0].value);
    // The last tick sits exactly at the end point, x = 20 + 60 × 20/20 = 80.
    ExpectPoint(80, 40, s.line->between[20].a);
    ExpectPoint(80, 35, s.line->between[20].b);
    ExpectPoint(80, 33, s.text->labels[20].at);

    Scale second;
    second.marks.SetTickType(YMBRA_TICKS_STRAIGHT);
    // The second side turns ticks and labels towards larger y: tick 10 at x = 20 + 60 × 10/20 = 50
    // ends at 40 + 5, and its label sits at 40 + 7.
    second.marks.SetStraight(YMBRA_TICKS_SECOND_SIDE, PGPoint(20, 40), PGPoint(80, 40), 5, 7);
    second.Render();
    ExpectPoint(50, 45, second.line->between[10].b);
    ExpectPoint(50, 47, second.text->labels[10].at);
}

TEST(TickMarks, CountsAndTemplates) {
    struct Case {
        int32_t count;
        size_t ticks;
    } cases[] = {{1, 1}, {0, 0}, {-5, 0}, {2, 2}};
    for (const Case& c : cases) {
        Scale s;
        s.marks.SetTickCount(c.count);
        s.Render();
        EXPECT_EQ(c.ticks, s.line->between.size()) << c.count;
        if (c.count == 1) ExpectPoint(25.858, 54.142, s.line->between[0].a);
    }

    // A hostile count is drawn as the most ticks a layout draws, still spanning the whole range.
    YmbraTickMarks huge;
    // INT32_MAX is capped at kMaxTicks ticks, and the first and last values still cover the 0 to
    // 100 label range.
    huge.SetTickCount(INT32_MAX);
    std::vector<YmbraTickMarks::Tick> ticks;
    huge.GetTicks(ticks);
    ASSERT_EQ(static_cast<size_t>(YmbraTickMarks::kMaxTicks), ticks.size());
    EXPECT_EQ(0, ticks.front().value);
    EXPECT_EQ(100, ticks.back().value);

    // A hidden first line hides every tick even with a visible second line; labels off hide labels.
    Scale hidden;
    // This second line is appended after the text; it is not used in place of the hidden first
    // line.
    Template* second = new Template(YMBRA_TYPE_LINE);
    hidden.marks.AppendChild(second);
    hidden.line->SetVisible(false);
    hidden.marks.SetShowTickLabels(false);
    hidden.Render();
    EXPECT_TRUE(hidden.line->between.empty());
    EXPECT_TRUE(second->between.empty());
    EXPECT_TRUE(hidden.text->labels.empty());
    // FindTickLine gives null when the first line is hidden, while FindLabelText still finds the
    // text with labels switched off.
    EXPECT_EQ(nullptr, hidden.marks.FindTickLine());
    EXPECT_EQ(hidden.text, hidden.marks.FindLabelText());
}

TEST(TickMarks, OutlineCollectsTicksAndLabels) {
    Canvas canvas(100, 100);
    YmbraRenderInfo info(canvas.cr(), 100, 100);
    YmbraTickMarks empty;
    // A scale with no children has nothing to outline, so GetPath gives null.
    EXPECT_EQ(nullptr, empty.GetPath(&info));

    Scale s;
    s.marks.SetTickCount(3);
    cairo_path_t* path = s.marks.GetPath(&info);
    ASSERT_NE(nullptr, path);
    int moves = 0;
    // Steps element by element: each header's length counts the header and its points, so adding
    // it lands on the next header.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        if (path->data[i].header.type == CAIRO_PATH_MOVE_TO) ++moves;
    }
    EXPECT_EQ(3, moves);
    cairo_path_destroy(path);

    // With a real text as the label template the labels' outlines join the ticks'.
    YmbraText* label = new YmbraText;
    label->GetFont().SetFaceName(u"Bitstream Vera Sans");
    label->SetText(u"%.0f");
    YmbraTickMarks real;
    real.SetTickCount(3);
    // This scale has only a text child, so its path holds label outlines.
    real.AppendChild(label);
    path = real.GetPath(&info);
    ASSERT_NE(nullptr, path);
    EXPECT_GT(path->num_data, 10);
    cairo_path_destroy(path);
    // The outline work leaves the canvas's context with no error status.
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
}

TEST(TickMarks, UnusableGeometryLeavesTheContextUsable) {
    // Labels at points that are not numbers draw nothing; what is drawn after still appears.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    YmbraTickMarks marks;
    // A NaN centre x puts every tick and label at a point that is not a number.
    marks.SetCircular(YMBRA_TICKS_INSIDE, PGPoint(nan, 40), 20, 20, 135, 270, 20, 30);
    YmbraText* label = new YmbraText;
    label->GetFont().SetFaceName(u"Bitstream Vera Sans");
    marks.AppendChild(label);
    Canvas canvas(100, 100);
    YmbraRenderInfo info(canvas.cr(), 100, 100);
    marks.Render(&info);
    cairo_path_t* path = marks.GetPath(&info);
    // GetPath may give null here, so the path is freed only when present.
    if (path) cairo_path_destroy(path);
    // A probe drawn after the scale; its pixel at (85, 85) is checked below to show the context
    // still paints.
    Probe after(101, 80, 80, 10, 10);
    after.Render(&info);
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
    EXPECT_EQ(0xFFFF0000u, canvas.Pixel(85, 85));
}

// A uniform factor of 2 doubles the radii, centre, end point, tick lengths and label offsets of
// both layouts, while the start angle 135 is left as it is.
TEST(TickMarks, TransformAndCopies) {
    Scale s;
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 2, 2);
    s.marks.Transform(&m, 2, 2);
    EXPECT_EQ(40, s.marks.GetCircularHorizontalRadius());
    EXPECT_EQ(40, s.marks.GetCircularVerticalRadius());
    EXPECT_EQ(40, s.marks.GetCircularLength());
    EXPECT_EQ(60, s.marks.GetCircularLabelPosition());
    EXPECT_EQ(80, s.marks.GetCircularCenterPoint().x);
    EXPECT_EQ(160, s.marks.GetStraightEndPoint().x);
    EXPECT_EQ(10, s.marks.GetStraightLength());
    EXPECT_EQ(14, s.marks.GetStraightLabelPosition());
    EXPECT_EQ(135, s.marks.GetCircularAngle());

    PArrayUint32 skip;
    skip.Add(3);
    s.marks.SetSkipTickList(skip);
    s.marks.SetTickCount(7);
    // The clone carries the count, the skip list, the circular length and both template children.
    std::unique_ptr<YmbraObject> copy(s.marks.Clone());
    YmbraTickMarks* c = static_cast<YmbraTickMarks*>(copy.get());
    EXPECT_EQ(7, c->GetTickCount());
    ASSERT_EQ(1u, c->GetSkipTickList().GetCount());
    EXPECT_EQ(3u, c->GetSkipTickList()[0]);
    EXPECT_EQ(40, c->GetCircularLength());
    EXPECT_EQ(2u, c->GetChildCount());
}

TEST(TickMarks, FileElements) {
    YmbraTickMarks marks;
    // SetStraight stores the straight settings but leaves the type at its default, so the circular
    // elements are the ones written.
    marks.SetStraight(YMBRA_TICKS_SECOND_SIDE, PGPoint(1, 2), PGPoint(3, 4), 9, 11);
    const std::string circular = WriteProperties(marks);
    const char* order[] = {"<tick_marks_type>1<",  "<tick_count>21<",     "<show_tick_labels>yes<",
                           "<label_start_range>",  "<label_end_range>100.000000<", "<label_start_rotation>",
                           "<label_end_rotation>", "<circular_direction>3<",   "<circular_center_point>",
                           "<circular_horz_radius>", "<circular_vert_radius>", "<circular_angle>135.000000<",
                           "<circular_sweep>270.000000<", "<circular_length>", "<circular_label_position>30.000000<"};
    size_t at = 0;
    for (const char* piece : order) {
        size_t found = circular.find(piece, at);
        ASSERT_NE(std::string::npos, found) << piece << "\n" << circular;
        // Searching from the last match makes the test fail if an element comes out of order.
        at = found;
    }
    EXPECT_EQ(std::string::npos, circular.find("skip_tick_list"));
    EXPECT_EQ(std::string::npos, circular.find("straight"));

    // Reading a circular scale back leaves the straight settings of a new object at their defaults.
    YmbraTickMarks back;
    ReadProperties(back, circular);
    // Writing the read object again gives the same text.
    EXPECT_EQ(circular, WriteProperties(back));
    EXPECT_EQ(20, back.GetStraightStartPoint().x);
    EXPECT_EQ(5, back.GetStraightLength());

    // Switching to the straight type writes the straight elements and the skip list, and no
    // circular ones.
    marks.SetTickType(YMBRA_TICKS_STRAIGHT);
    PArrayUint32 skip;
    skip.Add(0);
    skip.Add(4);
    marks.SetSkipTickList(skip);
    const std::string straight = WriteProperties(marks);
    EXPECT_NE(std::string::npos, straight.find("<skip_tick_list>"));
    EXPECT_EQ(std::string::npos, straight.find("circular"));
    YmbraTickMarks back2;
    ReadProperties(back2, straight);
    EXPECT_EQ(straight, WriteProperties(back2));
    // The second side reads back as 2.
    EXPECT_EQ(2, back2.GetStraightDirection());
    EXPECT_EQ(11, back2.GetStraightLabelPosition());
    EXPECT_EQ(2u, back2.GetSkipTickList().GetCount());

    // Missing elements read as zero: type 0 (drawn as circular), no ticks, labels off.
    YmbraTickMarks bare;
    ReadProperties(bare, "<p/>");
    EXPECT_EQ(0, bare.GetTickType());
    EXPECT_EQ(0, bare.GetTickCount());
    EXPECT_FALSE(bare.GetShowTickLabels());
    EXPECT_EQ(0, bare.GetLabelEndRange());
    EXPECT_EQ(20, bare.GetCircularHorizontalRadius());  // neither layout's elements are read
}

TEST(TickMarks, RealTemplatesDrawTicksAndLabelsInPlaceOfThemselves) {
    // A default scale with a default line (10, 10)-(90, 90) and a "%.0f" text at (80, 10) as templates, at four
    // pixels a unit: ticks and labels appear where the scale puts them, the templates' own positions
    // stay empty.
    YmbraTickMarks marks;
    marks.AppendChild(new YmbraLine);
    YmbraText* label = new YmbraText;
    label->GetFont().SetFaceName(u"Bitstream Vera Sans");
    label->SetText(u"%.0f");
    label->SetPosition(PGPoint(80, 10));
    marks.AppendChild(label);
    Canvas canvas(400, 400);
    // Four device pixels per unit, so a point (x, y) in units is pixel (4x, 4y).
    cairo_scale(canvas.cr(), 4, 4);
    YmbraRenderInfo info(canvas.cr(), 400, 400);
    marks.Render(&info);
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());

    // True when any pixel in the square of the given pixel radius around (4x, 4y) is non-zero,
    // meaning something was painted there.
    auto paintedNear = [&](double x, double y, int radius) {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if (canvas.Pixel(static_cast<int>(x * 4) + dx, static_cast<int>(y * 4) + dy) != 0) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(paintedNear((25.858 + 28.686) / 2, (54.142 + 51.314) / 2, 1));  // first tick
    // Tick 10 runs from (40, 20) to (40, 24), and (40, 22) is its middle.
    EXPECT_TRUE(paintedNear(40, 22, 1));                                        // tick at the top
    EXPECT_TRUE(paintedNear(30.101, 49.899, 3));                                // label "0"
    // Label 10 shows the value 50 at (40, 26).
    EXPECT_TRUE(paintedNear(40, 26, 3));                                        // label "50"
    EXPECT_FALSE(paintedNear(15, 15, 4));  // the line template's own path
    EXPECT_FALSE(paintedNear(85, 85, 4));
    EXPECT_FALSE(paintedNear(80, 10, 3));  // the text template's own anchor
    // Inside ticks and labels end at radius 14, so two units around the centre stay clear.
    EXPECT_FALSE(paintedNear(40, 40, 8));  // nothing at the centre
}
