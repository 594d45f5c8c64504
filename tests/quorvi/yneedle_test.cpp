/*
 * Checks YmbraNeedle from its defaults to its use on a dashboard: which children it takes, how a
 * value, range and preview become a turn angle or a linear fraction, how drawing turns, shifts or
 * clips the children, what GetTransform and GetPath report, how non-finite movement is kept out of
 * Cairo, how copies and file elements behave, and how a host-supplied value drives it. The helpers
 * build needles from property XML (ReadNeedle with Circular or Linear), draw at two pixels a unit
 * on a 200 x 200 canvas, and read pixels back in the 0..100 unit space through At.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "quorvi/yboard.h"
#include "quorvi/yneedle.h"
#include "quorvi/yrender.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"
#include "yvalue_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Canvas;
using paint_test::ReadProperties;
using paint_test::WriteProperties;
using paint_test::argb::kRed;

namespace {

// Used both as a value and as a preview, to check that NaN still yields a fixed angle and never
// reaches Cairo as a matrix entry.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A needle with one red bar of the given rectangle as its child.
std::unique_ptr<YmbraNeedle> NeedleWithBar(double x, double y, double w, double h) {
    // Probe type 100 is one of the types CanAddChild accepts in DefaultsTypeAndChildren, so the
    // bar can sit under a needle.
    std::unique_ptr<YmbraNeedle> needle(new YmbraNeedle);
    needle->AppendChild(new Probe(100, x, y, w, h));
    return needle;
}

// Draws at two pixels a unit on a 200 x 200 canvas.
void Draw(Canvas& canvas, YmbraObject& object) {
    // The save and restore pair keeps the 2x scale from reaching later drawing on the same canvas,
    // such as the device-space FillDeviceRect check after an undrawable needle.
    cairo_save(canvas.cr());
    cairo_scale(canvas.cr(), 2, 2);
    // The render info is given the canvas size in device pixels, 200 x 200, while the needle works
    // in the scaled 0..100 units.
    YmbraRenderInfo info(canvas.cr(), canvas.width(), canvas.height());
    object.Render(&info);
    cairo_restore(canvas.cr());
}

// The pixel at a point of the 0..100 space.
uint32_t At(Canvas& canvas, double x, double y) { return canvas.Pixel(int(x * 2), int(y * 2)); }

// The names of the properties element's children, in order.
std::vector<std::string> ElementNames(const YmbraObject& object) {
    TiXmlElement* root;
    paint_test::Document doc = paint_test::NewDocument(&root);
    // Writing into a fresh root leaves only the needle's own property elements under it, so their
    // order can be compared as a list in FileElementsByKind.
    object.WriteXml(root);
    std::vector<std::string> names;
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) names.push_back(e->Value());
    return names;
}

// Entries are in the order of cairo_matrix_t's fields, so {1, 0, 0, 1, 30, 0} reads as a pure
// shift of 30 along x.
std::vector<double> Matrix(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

// The extents of a path drawn into a scratch context.
void PathExtents(cairo_path_t* path, double* x0, double* y0, double* x1, double* y1) {
    Canvas scratch(1, 1);
    // A scratch context has an identity matrix, so the extents come out in the path's own units
    // rather than in the scaled test canvas.
    cairo_append_path(scratch.cr(), path);
    cairo_path_extents(scratch.cr(), x0, y0, x1, y1);
}

// A needle read from the given elements (visible, value type number).
std::unique_ptr<YmbraNeedle> ReadNeedle(const std::string& elements) {
    std::unique_ptr<YmbraNeedle> needle(new YmbraNeedle);
    // The value element sets value_type 4, the first number kind in the DataValue tests, so
    // SetNumber and SetLiveNumber take effect; it has no pid, so the value's name reads empty.
    ReadProperties(*needle, "<p><visible>yes</visible>" + elements +
                                "<needle_obdii_value><value_type>4</value_type></needle_obdii_value></p>");
    return needle;
}

// A number as the file writes it, whatever the process locale.
std::string FileNumber(double value) {
    std::ostringstream text;
    // The classic locale keeps the decimal point a '.', and six fixed decimals match the writer,
    // as the 7.500000 check in FileElementsByKind shows, so a round trip compares equal as text.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << value;
    return text.str();
}

// Needle type 0 is circular; the defaulted sweep and centre equal a new needle's own defaults, 270
// degrees about (50, 50).
std::string Circular(double start, double end, double sweep = 270, double cx = 50, double cy = 50) {
    return "<needle_type>0</needle_type><circular_center_point><x>" + FileNumber(cx) + "</x><y>" +
           FileNumber(cy) + "</y></circular_center_point><circular_sweep>" + FileNumber(sweep) +
           "</circular_sweep><circular_range_start>" + FileNumber(start) +
           "</circular_range_start><circular_range_end>" + FileNumber(end) + "</circular_range_end>";
}

// Needle type 1 is linear, and the linear type picks the kind: 1 shifts the children, 2 clips
// them. The track runs from (20, 40) to (80, 40), 60 units long, with the clip point in its middle
// at (50, 40).
std::string Linear(int type, double start = 0, double end = 100) {
    return "<needle_type>1</needle_type><linear_type>" + std::to_string(type) +
           "</linear_type><linear_start_point><x>20</x><y>40</y></linear_start_point>"
           "<linear_end_point><x>80</x><y>40</y></linear_end_point><linear_range_start>" +
           FileNumber(start) + "</linear_range_start><linear_range_end>" + FileNumber(end) +
           "</linear_range_end><linear_clip_point><x>50</x><y>40</y></linear_clip_point>";
}

}  // namespace

TEST(Needle, DefaultsTypeAndChildren) {
    YmbraNeedle needle;
    // 303 is also one of the child types a needle accepts, which lets
    // GetTransformStartsFromTheParents nest one needle inside another.
    EXPECT_EQ(303, needle.GetType());
    EXPECT_TRUE(needle.GetTypeName() == u"Needle");
    EXPECT_EQ(0, needle.GetNeedleType());
    EXPECT_EQ(0.0, needle.GetRangeStart());
    EXPECT_EQ(100.0, needle.GetRangeEnd());
    EXPECT_EQ(50.0, needle.GetCenterPoint().x);
    EXPECT_EQ(50.0, needle.GetCenterPoint().y);
    EXPECT_EQ(270.0, needle.GetSweep());
    EXPECT_EQ(1, needle.GetLinearType());
    EXPECT_EQ(20.0, needle.GetLinearStartPoint().x);
    EXPECT_EQ(40.0, needle.GetLinearStartPoint().y);
    EXPECT_EQ(80.0, needle.GetLinearEndPoint().x);
    EXPECT_EQ(50.0, needle.GetLinearClipPoint().x);
    EXPECT_EQ(-1.0, needle.GetPreviewPercent());
    // GetObdiiValue points at the same object GetDataValue returns rather than at a copy.
    EXPECT_EQ(&needle.GetDataValue(), needle.GetObdiiValue());
    EXPECT_TRUE(needle.GetDataValue().GetName() == u"SAE.RPM");

    // Types 1, 2 and 306 are refused as children.
    for (int32_t type : {1, 2, 306}) {
        Probe candidate(type);
        EXPECT_FALSE(needle.CanAddChild(&candidate)) << type;
    }
    for (int32_t type : {3, 100, 302, 303, 304, 305}) {
        Probe candidate(type);
        EXPECT_TRUE(needle.CanAddChild(&candidate)) << type;
    }
}

// Angle is sweep times fraction, and fraction is (value - start) / (end - start) clamped to 0..1.
// For example, the reversed range 100..0 with value 25 gives (25 - 100) / (0 - 100) = 0.75 and
// 0.75 x 270 = 202.5. A preview percent replaces the value unclamped, so 150 gives 1.5 and 405
// degrees. -1 stands for no preview, yet -50 is still taken as one.
TEST(Needle, MovementFromValueRangeAndPreview) {
    struct Case {
        const char* what;
        double start, end, value, preview;
        double angle;     // circular, sweep 270
        double fraction;  // linear
    };
    const Case cases[] = {
        {"middle", 0, 100, 50, -1, 135, 0.5},
        {"below the range", 0, 100, -10, -1, 0, 0},
        {"above the range", 0, 100, 120, -1, 270, 1},
        {"reversed range", 100, 0, 25, -1, 202.5, 0.75},
        {"reversed, above the start", 100, 0, 150, -1, 0, 0},
        {"reversed, below the end", 100, 0, -5, -1, 270, 1},
        {"value is no number", 0, 100, kNaN, -1, 0, 0},
        {"reversed, value is no number", 100, 0, kNaN, -1, 270, 1},
        {"infinite value", 0, 100, std::numeric_limits<double>::infinity(), -1, 270, 1},
        {"range of no length", 40, 40, 70, -1, 0, 0},
        {"range of no length, value below", 40, 40, 10, -1, 0, 0},
        {"preview wins over the value", 0, 100, 10, 50, 135, 0.5},
        {"preview is not clamped", 0, 100, 10, 150, 405, 1.5},
        {"preview below zero", 0, 100, 10, -50, -135, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh needle per case keeps one case's preview or number from carrying into the next.
        std::unique_ptr<YmbraNeedle> needle = ReadNeedle(Circular(c.start, c.end));
        // The false leaves smoothing out, so the number is taken at once and the angle can be
        // compared straight away.
        needle->GetDataValue().SetNumber(c.value, false);
        needle->SetPreviewPercent(nullptr, c.preview);
        EXPECT_DOUBLE_EQ(c.angle, needle->GetAngle());
        EXPECT_DOUBLE_EQ(c.fraction, needle->GetLinearFraction());
    }
}

// The bar runs from x 50 to 90 along y 50. A quarter turn of 90 degrees would move (80, 50) to
// (50, 80) because Cairo's y grows downwards, so a positive angle turns clockwise on screen. At
// 135 degrees the point 30 units out lands near (28.79, 71.21).
TEST(Needle, CircularNeedleTurnsItsChildrenClockwiseAboutTheCentre) {
    // A bar from the centre to the right; at 50 of 0..100 it points 135 degrees clockwise.
    std::unique_ptr<YmbraNeedle> needle = NeedleWithBar(50, 49, 40, 2);
    // Setting a new live number marks the needle dirty, and rendering clears the mark again.
    needle->SetLiveNumber(50);
    EXPECT_TRUE(needle->IsDirty());
    Canvas canvas(200, 200);
    Draw(canvas, *needle);
    EXPECT_FALSE(needle->IsDirty());
    const double r = 30, a = 135 * M_PI / 180;
    EXPECT_EQ(kRed, At(canvas, 50 + r * std::cos(a), 50 + r * std::sin(a)));
    EXPECT_EQ(0u, At(canvas, 80, 50));
    EXPECT_EQ(0u, At(canvas, 50 - r * std::cos(a), 50 - r * std::sin(a)));  // not counter-clockwise

    // The matrix GetTransform gives maps the bar's end where it was drawn, and GetPath agrees.
    cairo_matrix_t m;
    // Passing true folds in the parents' mappings; with no parent the result is the needle's own
    // turn about the centre.
    needle->GetTransform(&m, true);
    double x = 80, y = 50;
    cairo_matrix_transform_point(&m, &x, &y);
    EXPECT_NEAR(50 + r * std::cos(a), x, 1e-9);
    EXPECT_NEAR(50 + r * std::sin(a), y, 1e-9);
    YmbraRenderInfo info(canvas.cr(), 200, 200);
    // The caller owns the returned path and destroys it after taking its extents.
    cairo_path_t* path = needle->GetPath(&info);
    ASSERT_NE(nullptr, path);
    double x0, y0, x1, y1;
    PathExtents(path, &x0, &y0, &x1, &y1);
    cairo_path_destroy(path);
    // Path extents are kept in Cairo's fixed point, to 1/256.
    EXPECT_NEAR(50 + (r + 10) * std::cos(a) - std::sin(a), x0, 0.01);
    EXPECT_NEAR(50 + (r + 10) * std::sin(a) - std::cos(a), y1, 0.01);

    // A hidden child is left out of the outline; with no outline at all the path is empty.
    needle->GetFirstChild()->SetVisible(false);
    path = needle->GetPath(&info);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(0, path->num_data);
    cairo_path_destroy(path);
}

TEST(Needle, UnknownNeedleTypeTurnsLikeACircularOne) {
    // Needle type 2 is neither circular nor linear. Its elements carry no range, centre or sweep,
    // so the defaults 0..100, (50, 50) and 270 degrees apply.
    std::unique_ptr<YmbraNeedle> needle = ReadNeedle("<needle_type>2</needle_type>");
    needle->AppendChild(new Probe(100, 50, 49, 40, 2));
    needle->SetLiveNumber(100.0 / 3);  // 90 degrees with the default sweep
    Canvas canvas(200, 200);
    Draw(canvas, *needle);
    // 100 / 3 is a third of the range, so 90 degrees turns the bar's point at (80, 50) down to
    // (50, 80).
    EXPECT_EQ(kRed, At(canvas, 50, 80));
    EXPECT_EQ(0u, At(canvas, 80, 50));
}

TEST(Needle, GetTransformStartsFromTheParents) {
    // A type-3 probe acts as a parent whose own mapping is the identity, so only the two needles'
    // turns add up.
    Probe parent(3);
    YmbraNeedle* needle = new YmbraNeedle;
    parent.AppendChild(needle);
    // A needle inside a needle inside a parent whose own mapping is the identity.
    YmbraNeedle* inner = new YmbraNeedle;
    needle->AppendChild(inner);
    // Each needle turns 90 degrees. Alone, the inner one moves (60, 50) to (50, 60); with the
    // outer needle's turn added, the total is 180 degrees and the point lands at (40, 50).
    needle->SetPreviewPercent(nullptr, 100.0 / 3);  // 90 degrees
    inner->SetPreviewPercent(nullptr, 100.0 / 3);
    cairo_matrix_t own, all;
    inner->GetTransform(&own, false);
    inner->GetTransform(&all, true);
    double x = 60, y = 50;
    cairo_matrix_transform_point(&own, &x, &y);
    EXPECT_NEAR(50, x, 1e-9);
    EXPECT_NEAR(60, y, 1e-9);
    x = 60, y = 50;
    cairo_matrix_transform_point(&all, &x, &y);
    EXPECT_NEAR(40, x, 1e-9);  // 180 degrees in all
    EXPECT_NEAR(50, y, 1e-9);
}

TEST(Needle, LinearOffsetMovesAndClipReveals) {
    {
        // Offset: at 50 the children move by (30, 0).
        std::unique_ptr<YmbraNeedle> needle = ReadNeedle(Linear(1));
        // The 4 x 4 bar is centred on the track start (20, 40). Value 50 is half of 0..100, so the
        // shift is half the 60-unit track, 30, which moves the bar to 48..52 on x.
        needle->AppendChild(new Probe(100, 18, 38, 4, 4));
        needle->SetLiveNumber(50);
        Canvas canvas(200, 200);
        Draw(canvas, *needle);
        EXPECT_EQ(kRed, At(canvas, 50, 40));
        EXPECT_EQ(0u, At(canvas, 20, 40));
        cairo_matrix_t m;
        needle->GetTransform(&m, false);
        EXPECT_EQ(std::vector<double>({1, 0, 0, 1, 30, 0}), Matrix(m));
        YmbraRenderInfo info(canvas.cr(), 200, 200);
        cairo_path_t* path = needle->GetPath(&info);
        double x0, y0, x1, y1;
        PathExtents(path, &x0, &y0, &x1, &y1);
        cairo_path_destroy(path);
        // GetPath reports the outline after the shift: the bar's x range 18..22 moved by 30.
        EXPECT_DOUBLE_EQ(48, x0);
        EXPECT_DOUBLE_EQ(52, x1);
    }
    // Clip: a bar across the whole width shows only between the clip point (50) and the current point.
    struct Case {
        double value;
        bool at45, at55, at78, at82;
    };
    // The shown band runs between x 50 and 20 + 60 x fraction. Value 100 reaches x 80, so 55 and
    // 78 are red and 82 is not; value 0 reaches x 20, so only 45 is red.
    const Case cases[] = {
        {50, false, false, false, false},  // the current point is the clip point: a band of no length
        {100, false, true, true, false},   // 50..80
        {0, true, false, false, false},    // 20..50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::unique_ptr<YmbraNeedle> needle = ReadNeedle(Linear(2));
        needle->AppendChild(new Probe(100, 0, 30, 100, 20));
        needle->SetLiveNumber(c.value);
        Canvas canvas(200, 200);
        Draw(canvas, *needle);
        EXPECT_EQ(c.at45, At(canvas, 45, 40) == kRed);
        EXPECT_EQ(c.at55, At(canvas, 55, 40) == kRed);
        EXPECT_EQ(c.at78, At(canvas, 78, 40) == kRed);
        EXPECT_EQ(c.at82, At(canvas, 82, 40) == kRed);
        // Drawing a clip needle clears its dirty mark just as a turning one does.
        EXPECT_FALSE(needle->IsDirty());

        // The Clip kind adds nothing to the transform and gives the children's outline as it lies.
        cairo_matrix_t m;
        needle->GetTransform(&m, false);
        EXPECT_EQ(std::vector<double>({1, 0, 0, 1, 0, 0}), Matrix(m));
        YmbraRenderInfo info(canvas.cr(), 200, 200);
        cairo_path_t* path = needle->GetPath(&info);
        double x0, y0, x1, y1;
        PathExtents(path, &x0, &y0, &x1, &y1);
        cairo_path_destroy(path);
        // The extents equal the unclipped bar, x 0..100 and y 30..50, whatever part the band
        // showed.
        EXPECT_EQ(std::vector<double>({0, 30, 100, 50}), std::vector<double>({x0, y0, x1, y1}));
    }
}

TEST(Needle, UndrawableMovementLeavesTheChildrenAndWhatFollowsDrawn) {
    // Each needle would hand Cairo a matrix or clip made of non-finite numbers; the children stay where
    // they are (or, for a clip band that cannot be placed, are not shown), and a shape drawn after the
    // needle still lands.
    struct Case {
        const char* what;
        std::string elements;
        double preview;
        bool barShown;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The huge sweep case overflows: 1e308 x (1e10 / 100) is infinite. The huge centre case shifts
    // by 1e308 about a point far off the canvas. The no-length range leaves the value at 30 with
    // start equal to end.
    const Case cases[] = {
        {"preview no number", Circular(0, 100), kNaN, true},
        {"infinite preview", Circular(0, 100), inf, true},
        {"huge sweep times preview", Circular(0, 100, 1e308), 1e10, true},
        {"huge centre", Circular(0, 100, 270, 1e308, 1e308), 50, true},
        {"linear offset, infinite preview", Linear(1), inf, true},
        {"linear clip, infinite preview", Linear(2), inf, false},
        {"range of no length", Circular(5, 5), -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<YmbraNeedle> needle = ReadNeedle(c.elements);
        // The bar covers x 50..90 and y 10..14, and (70, 12) lies inside it, so a red pixel there
        // shows the children drawn unmoved.
        needle->AppendChild(new Probe(100, 50, 10, 40, 4));
        needle->SetLiveNumber(30);
        needle->SetPreviewPercent(nullptr, c.preview);
        Canvas canvas(200, 200);
        Draw(canvas, *needle);
        // A success status means the context was never put into an error state by the movement.
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
        EXPECT_FALSE(needle->IsDirty());
        EXPECT_EQ(c.barShown, At(canvas, 70, 12) == kRed);
        // The rect is given in device pixels and covers (0, 180) to (10, 190); the green pixel at
        // (5, 185) shows that drawing after the needle still works.
        canvas.FillDeviceRect(0, 180, 10, 10, 0, 1, 0);
        EXPECT_EQ(0xFF00FF00u, canvas.Pixel(5, 185));
        cairo_matrix_t m;
        needle->GetTransform(&m, false);
        // Every matrix entry stays finite even when the movement could not be placed.
        for (double v : Matrix(m)) EXPECT_TRUE(std::isfinite(v));
        YmbraRenderInfo info(canvas.cr(), 200, 200);
        cairo_path_t* path = needle->GetPath(&info);
        ASSERT_NE(nullptr, path);
        cairo_path_destroy(path);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status());
    }
}

TEST(Needle, ValuesPreviewAndCopies) {
    YmbraNeedle needle;
    // The tree starts clean so each dirty check below sees only the call just before it.
    CleanTree(&needle);
    needle.SetPreviewPercent(nullptr, -1);  // unchanged: stays clean
    EXPECT_FALSE(needle.IsDirty());
    needle.SetPreviewPercent(nullptr, 40);
    EXPECT_TRUE(needle.IsDirty());
    CleanTree(&needle);
    // The data value's number starts at 0, so setting 0 is no change and leaves the needle clean.
    needle.SetLiveNumber(0);  // the default number already
    EXPECT_FALSE(needle.IsDirty());
    needle.SetLiveNumber(12);
    EXPECT_TRUE(needle.IsDirty());
    EXPECT_EQ(12.0, needle.GetDataValue().GetNumber());
    // With no name set, the only listed name is the data value's default.
    PArrayString names = needle.GetValueNames();
    ASSERT_EQ(1u, names.GetCount());
    EXPECT_TRUE(names[0] == u"SAE.RPM");

    // A copy shows the live value, whatever preview its source had, and owns copies of the children.
    needle.AppendChild(new Probe(100, 50, 49, 40, 2));
    // The source still carries the preview of 40 set above, which would give 108 degrees. The copy
    // drops it to -1 and uses the live 12, at 2.7 degrees per unit (270 over 0..100), for 32.4.
    std::unique_ptr<YmbraObject> copy(needle.Clone());
    YmbraNeedle* c = static_cast<YmbraNeedle*>(copy.get());
    EXPECT_EQ(-1.0, c->GetPreviewPercent());
    EXPECT_EQ(12.0, c->GetDataValue().GetNumber());
    EXPECT_DOUBLE_EQ(12 * 2.7, c->GetAngle());
    EXPECT_EQ(1u, c->GetChildCount());
    // The child pointers differ, so the copy holds its own children and not the source's.
    EXPECT_NE(needle.GetFirstChild(), c->GetFirstChild());
    YmbraNeedle assigned;
    assigned.SetPreviewPercent(nullptr, 70);
    // Assignment drops the target's preview of 70 in the same way and takes a copy of the source's
    // one child.
    assigned = needle;
    EXPECT_EQ(-1.0, assigned.GetPreviewPercent());
    EXPECT_EQ(1u, assigned.GetChildCount());
}

TEST(Needle, TransformMovesThePointsAndKeepsRangeAndSweep) {
    // A mirror about x = 50 and a halving of y.
    std::unique_ptr<YmbraNeedle> needle = ReadNeedle(Circular(0, 100, 270, 30, 60));
    needle->AppendChild(new Probe(100, 50, 49, 40, 2));
    cairo_matrix_t m;
    // The matrix maps (x, y) to (100 - x, y / 2). The centre (30, 60) goes to (70, 30), the track
    // start (20, 40) to (80, 20), the track end (80, 40) to (20, 20), and the clip point (50, 40)
    // to (50, 20).
    cairo_matrix_init(&m, -1, 0, 0, 0.5, 100, 0);
    needle->Transform(&m, 1, 0.5);
    EXPECT_EQ(70.0, needle->GetCenterPoint().x);
    EXPECT_EQ(30.0, needle->GetCenterPoint().y);
    EXPECT_EQ(80.0, needle->GetLinearStartPoint().x);
    EXPECT_EQ(20.0, needle->GetLinearStartPoint().y);
    EXPECT_EQ(20.0, needle->GetLinearEndPoint().x);
    EXPECT_EQ(50.0, needle->GetLinearClipPoint().x);
    // The sweep keeps its sign even though a mirror would reverse the screen direction of the
    // turn.
    EXPECT_EQ(270.0, needle->GetSweep());  // still turns clockwise
    EXPECT_EQ(100.0, needle->GetRangeEnd());
    EXPECT_TRUE(needle->IsDirty());
    // Transform marks both the needle and its child dirty.
    EXPECT_TRUE(needle->GetFirstChild()->IsDirty());
}

TEST(Needle, FileElementsByKind) {
    struct Case {
        const char* what;
        std::string elements;
        std::vector<std::string> names;
    };
    const std::vector<std::string> circular = {"visible",        "needle_type",          "circular_center_point",
                                               "circular_sweep", "circular_range_start", "circular_range_end",
                                               "needle_obdii_value"};
    const std::vector<std::string> offset = {"visible",          "needle_type",        "linear_type",
                                             "linear_start_point", "linear_end_point", "linear_range_start",
                                             "linear_range_end",   "needle_obdii_value"};
    std::vector<std::string> clip = offset;
    // The clip point goes just before needle_obdii_value, the last element in the list.
    clip.insert(clip.end() - 1, "linear_clip_point");
    const Case cases[] = {
        {"circular", Circular(10, 20), circular},
        {"linear offset", Linear(1), offset},
        {"linear clip", Linear(2), clip},
        {"other type", "<needle_type>2</needle_type>", {"visible", "needle_type", "needle_obdii_value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<YmbraNeedle> needle = ReadNeedle(c.elements);
        // A preview of 30 is set before writing to show it never reaches the file.
        needle->SetPreviewPercent(nullptr, 30);
        EXPECT_EQ(c.names, ElementNames(*needle));
        // A round trip gives the same text; the preview is not stored.
        const std::string text = WriteProperties(*needle);
        YmbraNeedle back;
        // Reading the text resets a preview already set on the target back to -1.
        back.SetPreviewPercent(nullptr, 30);
        ReadProperties(back, text);
        EXPECT_EQ(-1.0, back.GetPreviewPercent());
        EXPECT_EQ(text, WriteProperties(back));
    }

    // Written values: unsigned type, doubles with six decimals, points as x and y.
    std::unique_ptr<YmbraNeedle> linear = ReadNeedle(Linear(2, 5, 7.5));
    const std::string text = WriteProperties(*linear);
    // The type written is the one read from the elements, 1, not the default 0.
    EXPECT_NE(std::string::npos, text.find("<needle_type>1</needle_type>"));
    EXPECT_NE(std::string::npos, text.find("<linear_type>2</linear_type>"));
    EXPECT_NE(std::string::npos, text.find("<linear_range_end>7.500000</linear_range_end>"));
    EXPECT_NE(std::string::npos,
              text.find("<linear_clip_point>\n        <x>50.000000</x>\n        <y>40.000000</y>"));

    // Missing elements of the kind read as zero; the other kind's fields keep their values; a missing
    // needle type reads as circular.
    YmbraNeedle bare;
    // Only the needle type is given, so the linear elements all read as zero. The single range
    // getter reads 0 from the absent linear_range_end, while the circular centre and sweep keep
    // their defaults.
    ReadProperties(bare, "<p><visible>yes</visible><needle_type>1</needle_type></p>");
    EXPECT_EQ(1, bare.GetNeedleType());
    EXPECT_EQ(0, bare.GetLinearType());
    EXPECT_EQ(0.0, bare.GetLinearEndPoint().x);
    EXPECT_EQ(0.0, bare.GetRangeEnd());
    EXPECT_EQ(50.0, bare.GetCenterPoint().x);
    EXPECT_EQ(270.0, bare.GetSweep());
    EXPECT_EQ(50.0, bare.GetLinearClipPoint().x);  // not read unless the kind is Clip
    // No needle_obdii_value element is present, so the value's name also reads empty.
    EXPECT_TRUE(bare.GetDataValue().GetName() == u"");
    // With no needle type the kind is circular, so now the circular elements read as zero.
    ReadProperties(bare, "<p/>");
    EXPECT_EQ(0, bare.GetNeedleType());
    EXPECT_EQ(0.0, bare.GetSweep());
    EXPECT_EQ(0.0, bare.GetCenterPoint().x);
}

TEST(Needle, PulledValueTurnsTheNeedleOnTheDashboard) {
    Ymbraboard board;
    value_test::Host host;
    host.Install(board);
    YmbraNeedle* needle = new YmbraNeedle;
    needle->AppendChild(new Probe(100, 50, 49, 40, 2));
    // The name is the key the host's number table is looked up by.
    needle->GetDataValue().SetName(u"SPEED");
    board.GetFirstChild()->AppendChild(needle);

    struct Case {
        double number;
        double x, y;  // a point of the bar, 30 units from the centre
    };
    // Each point is where the bar's point 30 units out should land. 0 leaves it at (80, 50); a
    // third and two thirds of the range turn it 90 and 180 degrees; 500 clamps to the full 270
    // degrees, pointing up to (50, 20).
    const Case cases[] = {{0, 80, 50}, {100.0 / 3, 50, 80}, {200.0 / 3, 20, 50}, {500, 50, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        host.numbers[u"SPEED"] = c.number;
        // The tree is cleaned before each update, so the dirty checks see only this update.
        CleanTree(&board);
        needle->UpdateValues(&board);
        // The first case pulls 0, equal to the starting number, so neither the needle nor the
        // board is marked dirty. Every later case changes the number, and the mark then reaches
        // the board as well.
        EXPECT_EQ(c.number != 0, needle->IsDirty());
        EXPECT_EQ(c.number != 0, board.IsDirty());
        Canvas canvas(200, 200);
        board.RenderToContext(canvas.cr(), 200, 200);
        EXPECT_EQ(kRed, At(canvas, c.x, c.y));
    }
    // This path reaches the needle just added, which now lists its set name in place of the
    // default.
    PArrayString names = board.GetFirstChild()->GetFirstChild()->GetValueNames();
    ASSERT_EQ(1u, names.GetCount());
    EXPECT_TRUE(names[0] == u"SPEED");
}
