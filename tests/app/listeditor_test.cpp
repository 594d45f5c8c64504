// The list editors' line rules, text forms, parsers and number fields, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "listeditorlines.h"
#include "listtextforms.h"
#include "propertyeditors.h"
#include "quorvi/ycontainer.h"
#include "quorvi/yrectangle.h"
#include "quorvi/ylists_test_util.h"

namespace {

std::string Str(const wxString& s) { return s.ToStdString(wxConvUTF8); }

std::vector<std::string> Lines(const ListEditorLines& lines) {
    std::vector<std::string> out;
    for (const wxString& l : lines.GetLines()) out.push_back(Str(l));
    return out;
}

using V = std::vector<std::string>;

// Equal, or both not-a-number.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

TEST(ListEditorLines, EditingRules) {
    ListEditorLineVector lines;
    EXPECT_FALSE(lines.HasSelection());
    EXPECT_FALSE(lines.RemoveSelected());
    EXPECT_FALSE(lines.ReplaceSelected(wxS("x")));

    lines.Append(wxS("a"));
    lines.Append(wxS("b"));
    lines.Append(wxS("c"));
    EXPECT_EQ(lines.GetSelection(), 2);
    EXPECT_TRUE(lines.CanMoveUp());
    EXPECT_FALSE(lines.CanMoveDown());
    EXPECT_FALSE(lines.MoveSelectedDown());

    // Up on the second of three makes it the first and keeps it selected; Up is then impossible.
    lines.SetSelection(1);
    EXPECT_TRUE(lines.MoveSelectedUp());
    EXPECT_EQ(Lines(lines), (V{"b", "a", "c"}));
    EXPECT_EQ(lines.GetSelection(), 0);
    EXPECT_FALSE(lines.CanMoveUp());
    EXPECT_FALSE(lines.MoveSelectedUp());

    // Down on the first swaps it with the second and keeps it selected.
    EXPECT_TRUE(lines.MoveSelectedDown());
    EXPECT_EQ(Lines(lines), (V{"a", "b", "c"}));
    EXPECT_EQ(lines.GetSelection(), 1);

    EXPECT_TRUE(lines.ReplaceSelected(wxS("B")));
    EXPECT_EQ(Lines(lines), (V{"a", "B", "c"}));
    EXPECT_EQ(lines.GetSelection(), 1);

    // Remove leaves nothing selected.
    EXPECT_TRUE(lines.RemoveSelected());
    EXPECT_EQ(Lines(lines), (V{"a", "c"}));
    EXPECT_FALSE(lines.HasSelection());
    EXPECT_FALSE(lines.CanMoveUp());
    EXPECT_FALSE(lines.CanMoveDown());

    // An append goes to the end whatever is selected; a line equal to an earlier one (ignoring case)
    // selects the earlier one.
    lines.SetSelection(0);
    lines.Append(wxS("d"));
    EXPECT_EQ(lines.GetSelection(), 2);
    lines.Append(wxS("A"));
    EXPECT_EQ(Lines(lines), (V{"a", "c", "d", "A"}));
    EXPECT_EQ(lines.GetSelection(), 0);

    // Appending many at once leaves what appending them one by one would.
    lines.AppendAll({wxS("e"), wxS("D")});
    EXPECT_EQ(Lines(lines), (V{"a", "c", "d", "A", "e", "D"}));
    EXPECT_EQ(lines.GetSelection(), 2);
    lines.AppendAll({});
    EXPECT_EQ(lines.GetSelection(), 2);
}

TEST(ListEditorText, NumberFields) {
    struct Case {
        const char* text;
        ListNumberRead read;
        double value;
    };
    const Case doubles[] = {
        {"12.5", ListNumberRead::Whole, 12.5},   {"  -3", ListNumberRead::Whole, -3},
        {"7x", ListNumberRead::Leading, 7},      {"1,5", ListNumberRead::Leading, 1},
        {"abc", ListNumberRead::None, 0},        {"", ListNumberRead::None, 0},
        {"1e999", ListNumberRead::OutOfRange, 0}, {"12.5 ", ListNumberRead::Leading, 12.5},
        // Infinity and not-a-number as the text forms write them (values read from files).
        {"inf", ListNumberRead::Whole, HUGE_VAL}, {"-inf", ListNumberRead::Whole, -HUGE_VAL},
        {"nan", ListNumberRead::Whole, NAN},
    };
    for (const Case& c : doubles) {
        double v = -1;
        EXPECT_EQ(ListReadDouble(wxString::FromUTF8(c.text), v), c.read) << c.text;
        EXPECT_TRUE(Same(v, c.value)) << c.text << " " << v;
    }
    struct LongCase {
        const char* text;
        ListNumberRead read;
        int32_t value;
    };
    const LongCase longs[] = {
        {"300", ListNumberRead::Whole, 300},
        {"-1", ListNumberRead::Whole, -1},
        {"2147483647", ListNumberRead::Whole, 2147483647},
        {"-2147483648", ListNumberRead::Whole, INT32_MIN},
        {"2147483648", ListNumberRead::OutOfRange, 0},
        {"-2147483649", ListNumberRead::OutOfRange, 0},
        {"99999999999999999999999", ListNumberRead::OutOfRange, 0},
        {"12.5", ListNumberRead::Leading, 12},
        {"x", ListNumberRead::None, 0},
    };
    for (const LongCase& c : longs) {
        int32_t v = -7;
        EXPECT_EQ(ListReadLong(wxString::FromUTF8(c.text), v), c.read) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }

    // Written with a point whatever the locale; trimmed; a rounded negative zero keeps its sign.
    EXPECT_EQ(Str(ListCoordText(12.5)), "12.5");
    EXPECT_EQ(Str(ListCoordText(10)), "10");
    EXPECT_EQ(Str(ListCoordText(1.23456)), "1.235");
    EXPECT_EQ(Str(ListCoordText(-0.0001)), "-0");
    EXPECT_EQ(Str(ListOffsetText(33.3333333)), "33.333333");
    EXPECT_EQ(Str(ListCoordText(HUGE_VAL)), "inf");
    EXPECT_EQ(Str(ListCoordText(-HUGE_VAL)), "-inf");
    EXPECT_EQ(Str(ListOffsetText(-NAN)), "nan");
    // Very large numbers are written in full.
    const std::string huge = Str(ListCoordText(1e300));
    EXPECT_EQ(huge.size(), 301u);
    EXPECT_EQ(huge.substr(0, 4), "1000");
}

TEST(ListEditorText, ColorStops) {
    EXPECT_EQ(Str(FormatColorStop(YmbraColorStop(50, PGColor(255, 0, 0, 255)))), "[50, (255, 0, 0), 255]");
    EXPECT_EQ(Str(FormatColorStop(YmbraColorStop(12.5, PGColor(128, 128, 128, 64)))), "[12.5, (128, 128, 128), 64]");
    EXPECT_EQ(Str(FormatColorStop(YmbraColorStop(33.3333333, PGColor(1, 2, 3, 4)))), "[33.333333, (1, 2, 3), 4]");

    struct Case {
        const char* line;
        bool ok;
        double offset;
        int r, g, b, a;
    };
    const Case cases[] = {
        {"[12.5, (255, 0, 0), 128]", true, 12.5, 255, 0, 0, 128},
        {"[1, (300, 256, -1), 511]", true, 1, 44, 0, 255, 255},  // low eight bits
        {"[5, (1, 2", true, 5, 1, 2, 0, 255},                    // missing tokens keep start values
        {"", true, 0, 0, 0, 0, 255},
        {"[x, (1, 2, 3), 4]", false, 0, 0, 0, 0, 255},          // bad offset: nothing stored
        {"[5, (1, y, 3), 4]", false, 5, 0, 0, 0, 255},          // bad channel: only the offset
        {"[5, (1, 2, 3), z]", false, 5, 1, 2, 3, 255},          // bad alpha: all but the alpha
        {"[5, (4294967297, 2, 3), 4]", false, 5, 0, 0, 0, 255},  // beyond 32 bits is no number
        {"[5, (1.5, 2, 3), 4]", false, 5, 0, 0, 0, 255},        // a channel must be whole
    };
    for (const Case& c : cases) {
        YmbraColorStop stop(99, PGColor(9, 9, 9, 9));
        wxString error;
        EXPECT_EQ(ParseColorStopText(wxString::FromUTF8(c.line), stop, &error), c.ok) << c.line;
        EXPECT_EQ(stop.offset, c.offset) << c.line;
        EXPECT_EQ(stop.color.red, c.r) << c.line;
        EXPECT_EQ(stop.color.green, c.g) << c.line;
        EXPECT_EQ(stop.color.blue, c.b) << c.line;
        EXPECT_EQ(stop.color.alpha, c.a) << c.line;
        EXPECT_EQ(error.empty(), c.ok) << c.line;
    }
    YmbraColorStop stop;
    wxString error;
    ParseColorStopText(wxS("[q, (1, 2, 3), 4]"), stop, &error);
    EXPECT_EQ(Str(error), "\"q\" is not a floating-point number.");
    ParseColorStopText(wxS("[1, (q, 2, 3), 4]"), stop, &error);
    EXPECT_EQ(Str(error), "\"q\" is not a number.");
}

TEST(ListEditorText, PathItems) {
    using list_test::Item;
    struct FormatCase {
        YmbraPathStruct item;
        const char* text;
    };
    const FormatCase formats[] = {
        {Item(1, {{10, 20.5}}), "move_to(10, 20.5);"},
        {Item(2, {{1.23456, -0.0001}}), "line_to(1.235, -0);"},
        {Item(3, {{1, 2}, {3, 4}, {5, 6}}), "curve_to(1, 2, 3, 4, 5, 6);"},
        {Item(4, {}), "close_path();"},
        {Item(5, {{5, 5}, {30, 0}, {1, 0}, {0.999, 0}, {50, 60}}), "arc_to(5, 5, 30, 1, 0, 50, 60);"},
        // Items read from files may lack points: the missing ones are (0, 0).
        {Item(3, {{1, 2}}), "curve_to(1, 2, 0, 0, 0, 0);"},
        {Item(5, {}), "arc_to(0, 0, 0, 0, 0, 0, 0);"},
        {Item(1, {}), "move_to(0, 0);"},
        // An unknown type keeps its number and all its points.
        {Item(9, {{1, 2}, {3.00001, 4}}), "unknown_9(1, 2, 3, 4);"},
        {Item(0, {}), "unknown_0();"},
        {Item(-7, {{1, 2}}), "unknown_-7(1, 2);"},
    };
    for (const FormatCase& c : formats) EXPECT_EQ(Str(FormatPathItem(c.item)), c.text) << c.text;

    struct ParseCase {
        const char* line;
        bool ok;
        int32_t type;
        std::vector<PGPoint> points;
    };
    const ParseCase parses[] = {
        {"move_to(10, 20.5);", true, 1, {{10, 20.5}}},
        {"MOVE_TO(1, 2);", true, 1, {{1, 2}}},
        {"LINE_TO(3, 4);", true, 2, {{3, 4}}},  // an I that a Turkish locale would fold to a dotless i
        {"line_to(-1, 2e1);", true, 2, {{-1, 20}}},
        {"curve_to(1, 2, 3, 4, 5, 6);", true, 3, {{1, 2}, {3, 4}, {5, 6}}},
        {"close_path();", true, 4, {}},
        {"arc_to(5, 5, 30, 1, 0, 50, 60);", true, 5, {{5, 5}, {30, 0}, {1, 0}, {0, 0}, {50, 60}}},
        {");", true, 0, {}},
        {"", true, 0, {}},
        {"unknown_9(1, 2, 3, 4);", true, 9, {{1, 2}, {3, 4}}},
        {"UNKNOWN_-7(1, 2, 3);", true, -7, {{1, 2}}},
        {"unknown_0();", true, 0, {}},
        {"unknown_x(1, 2);", true, 0, {}},
        {"unknown_9(1, q);", false, 9, {}},
        {"junk move_to(1, 2);", true, 1, {{1, 2}}},
        // A line that ends early or holds a bad number still fits its type.
        {"curve_to(1, 2, 3", true, 3, {{1, 2}, {0, 0}, {0, 0}}},
        {"move_to(1, x);", false, 1, {{0, 0}}},
        {"arc_to(5, 5, 3q, 1, 0, 50, 60);", false, 5, {{5, 5}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const ParseCase& c : parses) {
        YmbraPathStruct item(7);
        wxString error;
        EXPECT_EQ(ParsePathItemText(wxString::FromUTF8(c.line), item, &error), c.ok) << c.line;
        EXPECT_EQ(item.type, c.type) << c.line;
        ASSERT_EQ(item.points.GetCount(), c.points.size()) << c.line;
        for (uint32_t i = 0; i < item.points.GetCount(); ++i) {
            EXPECT_EQ(item.points.Item(i)->x, c.points[i].x) << c.line << " #" << i;
            EXPECT_EQ(item.points.Item(i)->y, c.points[i].y) << c.line << " #" << i;
        }
    }
    YmbraPathStruct item;
    wxString error;
    ParsePathItemText(wxS("move_to(1, x);"), item, &error);
    EXPECT_EQ(Str(error), "\"x\" is not a floating-point number.");
}

TEST(ListEditorText, Points) {
    EXPECT_EQ(Str(FormatPoint(PGPoint(10, 20.5))), "10, 20.5");
    EXPECT_EQ(Str(FormatPoint(PGPoint(1.23456, -0.0001))), "1.235, -0");
    struct Case {
        const char* line;
        double x, y;
    };
    const Case cases[] = {
        {"10, 20.5", 10, 20.5}, {"1.235, -0", 1.235, -0.0}, {"abc, 5", 0, 5},
        {"7", 7, 0},            {"", 0, 0},                 {"3,4", 3, 0},
        {"1 2", 1, 2},
    };
    for (const Case& c : cases) {
        const PGPoint p = ParsePointText(wxString::FromUTF8(c.line));
        EXPECT_EQ(p.x, c.x) << c.line;
        EXPECT_EQ(p.y, c.y) << c.line;
    }
    EXPECT_TRUE(std::signbit(ParsePointText(wxS("1, -0")).y));
}

// Infinity and not-a-number (read from a file) survive a line: written in a form the parsers take.
TEST(ListEditorText, NonFiniteNumbersRoundTrip) {
    for (const double v : {HUGE_VAL, -HUGE_VAL, double(NAN)}) {
        YmbraColorStop stop;
        ASSERT_TRUE(ParseColorStopText(FormatColorStop(YmbraColorStop(v, PGColor(1, 2, 3, 4))), stop)) << v;
        EXPECT_TRUE(Same(stop.offset, v)) << v;
        EXPECT_EQ(stop.color.blue, 3) << v;
        EXPECT_EQ(stop.color.alpha, 4) << v;

        const PGPoint p = ParsePointText(FormatPoint(PGPoint(v, -v)));
        EXPECT_TRUE(Same(p.x, v) && Same(p.y, -v)) << v;

        for (const int32_t type : {2, 3, 5, 9}) {
            const YmbraPathStruct item = list_test::Item(type, {{v, 1}, {2, v}, {3, 4}, {5, 6}, {v, v}});
            YmbraPathStruct back;
            ASSERT_TRUE(ParsePathItemText(FormatPathItem(item), back)) << v << " " << type;
            EXPECT_EQ(Str(FormatPathItem(back)), Str(FormatPathItem(item))) << v << " " << type;
            EXPECT_TRUE(Same(back.points.Item(0)->x, v)) << v << " " << type;
        }
    }
}

TEST(PointPicking, ObjectSpace) {
    // The parent's transform (with ancestors) is undone; a singular one leaves the point as it is.
    struct Parent : YmbraContainer {
        cairo_matrix_t matrix;
        void GetTransform(cairo_matrix_t* out, bool) const override { *out = matrix; }
    };
    Parent parent;
    YmbraRectangle* rect = new YmbraRectangle;
    parent.AppendChild(rect);
    const PGPoint p(30, 40);
    EXPECT_EQ(DashboardPointToObjectSpace(nullptr, p).x, 30);
    EXPECT_EQ(DashboardPointToObjectSpace(&parent, p).x, 30);

    cairo_matrix_init_translate(&parent.matrix, 10, 0);
    PGPoint q = DashboardPointToObjectSpace(rect, p);
    EXPECT_DOUBLE_EQ(q.x, 20);
    EXPECT_DOUBLE_EQ(q.y, 40);

    cairo_matrix_init_scale(&parent.matrix, 0, 1);
    q = DashboardPointToObjectSpace(rect, p);
    EXPECT_EQ(q.x, 30);
    EXPECT_EQ(q.y, 40);
}
