#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "base/phashtable.h"
#include "quorvi/yboard.h"
#include "quorvi/yrender.h"
#include "quorvi/ytext.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Box;
using paint_test::Canvas;
using paint_test::Painted;
using paint_test::ReadProperties;
using paint_test::WriteProperties;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Utf8(const PString& s) {
    std::string out;
    for (int i = 0; i < s.Length(); ++i) out += static_cast<char>(s[i] < 0x80 ? s[i] : '?');
    return out;
}

// A text that records what it was asked to draw instead of drawing it.
class RecordingText : public YmbraText {
public:
    void RenderString(YmbraRenderInfo*, const PGPoint& position, const PString& text, double angle) override {
        drawn = Utf8(text);
        at = position;
        drawnAngle = angle;
        ++calls;
    }
    std::string drawn;
    PGPoint at;
    double drawnAngle = 0;
    int calls = 0;
};

// A text in the embedded face, so that drawing does not depend on the installed fonts.
std::unique_ptr<YmbraText> EmbeddedText(const char16_t* text) {
    std::unique_ptr<YmbraText> t(new YmbraText);
    t->GetFont().SetFaceName(u"Bitstream Vera Sans");
    t->SetText(text);
    return t;
}

struct Extents {
    double x0, y0, x1, y1;
};
// The extents of a path, measured on a scratch context.
Extents PathExtents(cairo_path_t* path) {
    Canvas scratch(4, 4);
    cairo_append_path(scratch.cr(), path);
    Extents e;
    cairo_path_extents(scratch.cr(), &e.x0, &e.y0, &e.x1, &e.y1);
    return e;
}

}  // namespace

TEST(TextFormat, WellFormedFormatsGivePrintfResults) {
    struct Case {
        const char16_t* format;
        double number;
        const char* expected;
    } cases[] = {
        {u"%.1f km/h", 57.25, "57.2 km/h"},
        {u"%.0f", 99.5, "100"},
        {u"%5.2f|", 3.14159, " 3.14|"},
        {u"%-6.1f|", 2, "2.0   |"},
        {u"%+05.0f", 7, "+0007"},
        {u"%g", 0.0001, "0.0001"},
        {u"%e", 1500, "1.500000e+03"},
        {u"%d rpm", 57.9, "57 rpm"},
        {u"%i", -3.7, "-3"},
        {u"%x %X %o", 255, "ff FF 377"},
        {u"%ld %lf %I64d %hd", 5, "5 5.000000 5 5"},
        {u"No conversions", 42, "No conversions"},
        {u"100%%", 1, "100%"},
        {u"%.0f / %.1f", 3, "3 / 3.0"},  // every conversion takes the one value
        {u"", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Utf8(YmbraFormatValue(c.format, c.number))) << Utf8(c.format);
    }
    // Text conversions take the value's text; the text itself is never read as a format.
    EXPECT_EQ("Gear D", Utf8(YmbraFormatValue(u"Gear %s", PString(u"D"))));
    EXPECT_EQ("[  abc]", Utf8(YmbraFormatValue(u"[%5s]", PString(u"abc"))));
    EXPECT_EQ("ab", Utf8(YmbraFormatValue(u"%.2s", PString(u"abcdef"))));
    EXPECT_EQ("x %n %p y", Utf8(YmbraFormatValue(u"%ls", PString(u"x %n %p y"))));
    EXPECT_EQ("D D", Utf8(YmbraFormatValue(u"%hs %S", PString(u"D"))));
    EXPECT_EQ("[]  [  ]", Utf8(YmbraFormatValue(u"[%s]%2s[%-2.0s]", PString())));
    EXPECT_EQ("ab   |", Utf8(YmbraFormatValue(u"%-+05.2s|", PString(u"abc"))));
}

TEST(TextFormat, MismatchedAndHostileConversionsGiveDefinedText) {
    struct Case {
        const char16_t* format;
        double number;
        std::string expected;
    } cases[] = {
        // Conversions that would read memory, write memory or consume further arguments are copied.
        {u"%n", 1, "%n"},
        {u"%p", 1, "%p"},
        {u"%c", 65, "%c"},
        {u"%*d", 1, "%*d"},
        {u"%.*f", 1, "%.*f"},
        {u"%k", 1, "%k"},
        {u"50%", 1, "50%"},
        {u"%5", 1, "%5"},
        {u"%l", 1, "%l"},
        // Widths and precisions beyond two digits would let a short format ask for any amount of text.
        {u"%100d", 1, "%100d"},
        {u"%.100f", 1, "%.100f"},
        {u"%999999999999f", 1, "%999999999999f"},
        {u"%99d", 1, std::string(98, ' ').append("1")},
        // Integer conversions of numbers outside the integer range, or not numbers at all.
        {u"%d", kNaN, "0"},
        {u"%d", 1e300, "9223372036854775807"},
        {u"%d", -1e300, "-9223372036854775808"},
        {u"%u", -1, "18446744073709551615"},
        {u"%f", std::numeric_limits<double>::infinity(), "inf"},
        {u"%s", 2.5, "2.5"},  // a text conversion given a number prints it as %g would
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Utf8(YmbraFormatValue(c.format, c.number))) << Utf8(c.format);
    }
    // A number conversion given a text prints the number 0.
    EXPECT_EQ("0.0 / 0", Utf8(YmbraFormatValue(u"%.1f / %d", PString(u"12.5"))));

    // Many wide conversions stop at the cap instead of growing without limit.
    PString many;
    for (int i = 0; i < 4000; ++i) many.Append(u"%99d");
    EXPECT_EQ(static_cast<int>(kMaxFormattedUnits), YmbraFormatValue(many, 1.0).Length());
}

TEST(Text, DefaultsTypeAndCopies) {
    YmbraText text;
    EXPECT_EQ(302, text.GetType());
    EXPECT_TRUE(text.GetTypeName() == u"Text");
    EXPECT_FALSE(text.CanAddChild(&text));
    EXPECT_TRUE(text.GetText() == u"Text String");
    EXPECT_EQ(30, text.GetPosition().x);
    EXPECT_EQ(30, text.GetPosition().y);
    EXPECT_EQ(5, text.GetHorzJustification());
    EXPECT_EQ(5, text.GetVertJustification());
    EXPECT_EQ(0, text.GetRotationAngle());
    EXPECT_FALSE(text.GetUseObdiiValue());
    EXPECT_EQ(-1, text.GetPreviewPercent());
    EXPECT_TRUE(text.GetFont().GetFaceName() == u"Arial");
    EXPECT_EQ(2.0, text.GetFont().GetHeight());
    EXPECT_EQ(2.0, text.GetFont().GetWidth());
    EXPECT_EQ(0.1, text.GetPen().GetWidth());
    EXPECT_EQ(YMBRA_PEN_STYLE_TRANSPARENT, text.GetPen().GetStyle());
    const PGColor brush = text.GetBrush().GetColor();
    EXPECT_EQ(0, brush.red + brush.green + brush.blue);
    EXPECT_EQ(255, brush.alpha);
    EXPECT_TRUE(text.GetObdiiValue()->GetName() == u"SAE.RPM");

    // A copy keeps every setting but shows the live value.
    text.SetText(u"%.1f");
    text.SetUseObdiiValue(true);
    text.SetRotationAngle(15);
    text.GetFont().SetBold(true);
    text.GetObdiiValue()->SetName(u"SAE.VSS");
    text.AppendChild(new Probe());
    text.SetPreviewPercent(nullptr, 30);
    ASSERT_EQ(30, text.GetPreviewPercent());
    std::unique_ptr<YmbraObject> copy(text.Clone());
    YmbraText* t = static_cast<YmbraText*>(copy.get());
    EXPECT_EQ(-1, t->GetPreviewPercent());
    EXPECT_TRUE(t->GetText() == u"%.1f");
    EXPECT_TRUE(t->GetUseObdiiValue());
    EXPECT_EQ(15, t->GetRotationAngle());
    EXPECT_TRUE(t->GetFont().GetBold());
    EXPECT_TRUE(t->GetObdiiValue()->GetName() == u"SAE.VSS");
    EXPECT_EQ(1u, t->GetChildCount());
}

TEST(Text, ChoosesLiteralTextNumberOrPreview) {
    RecordingText text;
    text.SetText(u"100%");
    YmbraRenderInfo info(nullptr, 100, 100);
    text.Render(&info);
    EXPECT_EQ("100%", text.drawn);  // the value is not used: drawn literally

    text.SetText(u"%.1f km/h");
    text.SetUseObdiiValue(true);
    text.SetRotationAngle(12);
    text.SetLiveNumber(57.25);
    text.Render(&info);
    EXPECT_EQ("57.2 km/h", text.drawn);
    EXPECT_EQ(12, text.drawnAngle);
    EXPECT_EQ(30, text.at.x);

    text.SetPreviewPercent(nullptr, 40);
    text.Render(&info);
    EXPECT_EQ("40.0 km/h", text.drawn);
    text.SetPreviewPercent(nullptr, -1);
    text.Render(&info);
    EXPECT_EQ("57.2 km/h", text.drawn);

    // A string-typed value: the format takes its text; the preview percent is not stored for it.
    text.SetText(u"Gear %s");
    text.SetValueType(YMBRA_VALUE_TEXT);
    text.SetLiveString(u"D");
    text.SetPreviewPercent(nullptr, 50);
    EXPECT_EQ(-1, text.GetPreviewPercent());
    text.Render(&info);
    EXPECT_EQ("Gear D", text.drawn);

    // As a template the given angle wins over the object's own.
    text.SetText(u"%.0f");
    text.RenderNumberAt(&info, PGPoint(1, 2), 7, 45);
    EXPECT_EQ("7", text.drawn);
    EXPECT_EQ(45, text.drawnAngle);
    EXPECT_EQ(2, text.at.y);
    text.RenderAt(&info, PGPoint(0, 0));
    EXPECT_EQ("%.0f", text.drawn);
    EXPECT_EQ(12, text.drawnAngle);
}

TEST(Text, ValueOperationsOnlyWhileTheValueIsUsed) {
    YmbraText text;
    text.SetDirty(false);
    text.SetLiveNumber(10);
    EXPECT_FALSE(text.IsDirty());
    EXPECT_EQ(0, text.GetObdiiValue()->GetNumber());
    EXPECT_EQ(0u, text.GetValueNames().GetCount());
    text.SetPreviewPercent(nullptr, 20);
    EXPECT_EQ(-1, text.GetPreviewPercent());
    // Smoothing settings reach the value whether or not it is used.
    text.SetDataSmoothing(true, 0, true, 300);
    EXPECT_TRUE(text.GetObdiiValue()->GetHostSmoothing());

    text.SetUseObdiiValue(true);
    text.SetDirty(false);
    text.SetLiveNumber(10);
    EXPECT_TRUE(text.IsDirty());
    text.SetDirty(false);
    text.SetLiveNumber(10);
    EXPECT_FALSE(text.IsDirty());
    PArrayString names = text.GetValueNames();
    ASSERT_EQ(1u, names.GetCount());
    EXPECT_TRUE(names[0] == u"SAE.RPM");

    // SetText marks the object dirty only for a different text.
    text.SetDirty(false);
    text.SetText(u"Text String");
    EXPECT_FALSE(text.IsDirty());
    text.SetText(u"Text string");
    EXPECT_TRUE(text.IsDirty());
}

namespace {
double HostNumber(const char16_t* name, int32_t, int32_t, void*) { return PString(name) == u"SAE.VSS" ? 57.25 : 0; }
uint64_t FrozenWallClock() { return (20000ull * 86400 + 13 * 3600 + 45 * 60 + 7) * 1000; }
}  // namespace

TEST(Text, PullsValuesFromTheDashboardAndKeepsClocksRunningInPreview) {
    Ymbraboard board;
    board.SetCallback(2, reinterpret_cast<YmbraCallbackFn>(&HostNumber), nullptr);
    RecordingText speed;
    speed.SetText(u"%.1f km/h");
    speed.SetUseObdiiValue(true);
    speed.SetValueName(u"SAE.VSS");
    speed.SetDirty(false);
    speed.UpdateValues(&board);
    EXPECT_TRUE(speed.IsDirty());
    YmbraRenderInfo info(nullptr, 100, 100);
    speed.Render(&info);
    EXPECT_EQ("57.2 km/h", speed.drawn);

    // A clock read-out in the layout editor, which installs no callbacks: a preview percent makes
    // it read the clock.
    YmbraSetValueClocks(&FrozenWallClock, nullptr);
    RecordingText clock;
    clock.SetText(u"[%s]");
    clock.SetUseObdiiValue(true);
    clock.SetValueName(u"QUORVI.TIME.CLOCK24");
    clock.SetValueType(YMBRA_VALUE_TEXT);
    clock.SetPreviewPercent(&board, 40);
    clock.Render(&info);
    YmbraSetValueClocks(nullptr, nullptr);
    EXPECT_EQ("[13:45:07]", clock.drawn);
    EXPECT_EQ(-1, clock.GetPreviewPercent());
}

TEST(Text, DrawsCentredOnTheAnchorAndTurnsClockwise) {
    std::unique_ptr<YmbraText> text = EmbeddedText(u"Text String");
    {
        Canvas canvas(400, 400);
        cairo_scale(canvas.cr(), 4, 4);
        YmbraRenderInfo info(canvas.cr(), 400, 400);
        text->Render(&info);
        EXPECT_FALSE(text->IsDirty());
        Box b = Painted(canvas);
        ASSERT_FALSE(b.Empty());
        EXPECT_NEAR(120, (b.x0 + b.x1) / 2.0, 3);
        EXPECT_NEAR(120, (b.y0 + b.y1) / 2.0, 3);
        EXPECT_GT(b.x1 - b.x0, b.y1 - b.y0);
        EXPECT_EQ(0xFF000000u, canvas.Pixel(b.x0 + 2, (b.y0 + b.y1) / 2) | 0xFF000000u);  // black
    }

    // Left/top justification: the block lies right of and below the anchor; turned by 90 degrees it
    // lies left of and below it (a clockwise quarter turn on a screen whose y grows downwards).
    text->SetJustification(YMBRA_JUSTIFY_LEFT, YMBRA_JUSTIFY_TOP);
    Canvas canvas(100, 100);
    YmbraRenderInfo info(canvas.cr(), 100, 100);
    cairo_path_t* straight = text->GetPathAt(&info, PGPoint(50, 50));
    text->SetRotationAngle(90);
    cairo_path_t* turned = text->GetPathAt(&info, PGPoint(50, 50));
    ASSERT_TRUE(straight && turned);
    Extents s = PathExtents(straight), t = PathExtents(turned);
    EXPECT_GE(s.x0, 49.9);
    EXPECT_GE(s.y0, 49.9);
    EXPECT_NEAR(50 - (s.y1 - 50), t.x0, 1e-6);
    EXPECT_NEAR(50 - (s.y0 - 50), t.x1, 1e-6);
    EXPECT_NEAR(50 + (s.x0 - 50), t.y0, 1e-6);
    EXPECT_NEAR(50 + (s.x1 - 50), t.y1, 1e-6);
    cairo_path_destroy(straight);
    cairo_path_destroy(turned);
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
}

TEST(Text, ChildrenAreDrawnInTheDashboardSpaceAfterTheText) {
    std::unique_ptr<YmbraText> text = EmbeddedText(u"A");
    text->SetRotationAngle(30);
    Probe* child = new Probe(101, 0, 0, 5, 5);
    text->AppendChild(child);
    Canvas canvas(100, 100);
    YmbraRenderInfo info(canvas.cr(), 100, 100);
    text->Render(&info);
    EXPECT_EQ(1, child->renders);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    EXPECT_EQ(0, std::memcmp(&identity, &child->drawnUnder, sizeof identity));
}

TEST(Text, UndrawableTextLeavesTheContextUsable) {
    // A position, an angle or a font size that cannot be drawn draws nothing of its own, and a
    // hostile format draws a defined text; in each case the object drawn after it still appears.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        PGPoint position;
        double angle;
        double height;
        const char16_t* format;
        bool drawsText;
    } cases[] = {
        {PGPoint(kNaN, 30), 0, 2, u"x", false},
        {PGPoint(30, 30), kNaN, 2, u"x", false},
        {PGPoint(30, 30), inf, 2, u"x", false},
        {PGPoint(30, 30), 0, kNaN, u"x", false},
        {PGPoint(30, 30), 0, 1e300, u"x", false},
        {PGPoint(1e300, 30), 0, 2, u"x", false},
        {PGPoint(30, -1e12), 0, 2, u"x", false},
        {PGPoint(30, 30), 1e300, 2, u"x", true},
        {PGPoint(30, 30), 0, 2, u"%n%p%s%*d%999999999f%.99999e%", true},
        {PGPoint(30, 30), 0, 2, u"%99.99f%99.99f%99.99e", true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YmbraText> text = EmbeddedText(c.format);
        text->SetUseObdiiValue(true);
        text->SetPosition(c.position);
        text->SetRotationAngle(c.angle);
        text->GetFont().SetSizes(c.height, 2);
        Canvas canvas(100, 100);
        YmbraRenderInfo info(canvas.cr(), 100, 100);
        text->Render(&info);
        cairo_path_t* path = text->GetPath(&info);
        if (path) cairo_path_destroy(path);
        EXPECT_EQ(c.drawsText, !Painted(canvas).Empty()) << c.position.x << " " << c.angle << " " << c.height;
        Probe after(101, 80, 80, 10, 10);
        after.Render(&info);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
        EXPECT_EQ(0xFFFF0000u, canvas.Pixel(85, 85));
    }
}

TEST(Text, TransformMovesTheAnchorAndScalesTheFont) {
    YmbraText text;
    text.SetRotationAngle(20);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 2, 0, 0, 0.5, 10, 0);
    text.Transform(&m, 2, 0.5);
    EXPECT_EQ(70, text.GetPosition().x);
    EXPECT_EQ(15, text.GetPosition().y);
    EXPECT_EQ(4, text.GetFont().GetWidth());
    EXPECT_EQ(1, text.GetFont().GetHeight());
    EXPECT_EQ(20, text.GetRotationAngle());
}

TEST(Text, FileElements) {
    YmbraText text;
    text.SetText(u"a\nb");
    const std::string plain = WriteProperties(text);
    EXPECT_EQ(std::string::npos, plain.find("<obdii_value"));

    text.SetUseObdiiValue(true);
    text.GetObdiiValue()->SetName(u"SAE.VSS");
    text.SetJustification(1, 4);
    text.SetPosition(PGPoint(12.5, 7));
    text.SetRotationAngle(-30);
    text.GetFont().SetFaceName(u"LCD");
    text.GetFont().SetItalic(true);
    text.GetFont().SetFitMode(1);
    const std::string written = WriteProperties(text);
    const char* order[] = {"<visible>",       "<text_position>", "<horz_justification>1<",
                           "<vert_justification>4<", "<text_string>a&#x0A;b<", "<rotation_angle>-30.000000<",
                           "<use_obdii_value>yes<", "<obdii_value>",   "<pid>SAE.VSS<",
                           "<text_font>",     "<face_name>LCD<", "<bold>no<",
                           "<italic>yes<",    "<font_height>2.000000<", "<font_width>2.000000<",
                           "<font_layout_method>1<", "<text_pen>", "<text_brush>"};
    size_t at = 0;
    for (const char* piece : order) {
        size_t found = written.find(piece, at);
        ASSERT_NE(std::string::npos, found) << piece << "\n" << written;
        at = found;
    }

    YmbraText back;
    ReadProperties(back, written);
    EXPECT_EQ(written, WriteProperties(back));
    EXPECT_TRUE(back.GetText() == u"a\nb");

    // A missing element reads as zero or empty, a missing font as no face and no size; the data
    // value is read only when it is used.
    YmbraText bare;
    bare.GetObdiiValue()->SetName(u"KEEP");
    ReadProperties(bare, "<p><obdii_value><pid>X</pid></obdii_value></p>");
    EXPECT_EQ(0, bare.GetPosition().x);
    EXPECT_EQ(0, bare.GetHorzJustification());
    EXPECT_EQ(0, bare.GetVertJustification());
    EXPECT_TRUE(bare.GetText().IsEmpty());
    EXPECT_FALSE(bare.GetUseObdiiValue());
    EXPECT_TRUE(bare.GetObdiiValue()->GetName() == u"KEEP");
    EXPECT_TRUE(bare.GetFont().GetFaceName().IsEmpty());
    EXPECT_EQ(0, bare.GetFont().GetHeight());
    EXPECT_EQ(0, bare.GetFont().GetWidth());
    EXPECT_TRUE(bare.IsDirty());
}
