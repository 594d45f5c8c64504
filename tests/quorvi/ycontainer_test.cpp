/*
 * Tests for YmbraContainer, which draws its children through its own scale, offset and rotation
 * and can clip them to its first child. The helpers turn a Settings value into the same XML layout
 * that WriteXml emits, feed it through ReadXml, and read results back through Cairo matrices and
 * path data. The tests cover child type rules, rendering against a plain parent, the order in
 * which transform parts are composed, clipping, the outline path, the Transform and
 * NormalizeChildren calls, transforms that cannot be drawn, and XML round trips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "quorvi/ycontainer.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yrender.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Canvas;

namespace {

// Container settings as the file gives them; texts, so that a test can also give "1e400".
struct Settings {
    // Fields are aggregate-initialised by position in the order offset, angle, rotation point,
    // scale, so the case tables below must list them in that order. The defaults match the values
    // the first test checks on a new container: angle 0 and rotation point (50, 50).
    std::string ox = "0", oy = "0", angle = "0", rx = "50", ry = "50", sx = "1", sy = "1";
    bool clip = false;
};

std::string SettingsXml(const Settings& s) {
    // The element order is the order WriteXml produces, as the last test shows. The container is
    // always written as visible.
    return "<p><visible>yes</visible><offset_x>" + s.ox + "</offset_x><offset_y>" + s.oy +
           "</offset_y><rotation_angle>" + s.angle + "</rotation_angle><rotation_point><x>" + s.rx + "</x><y>" +
           s.ry + "</y></rotation_point><scale_x>" + s.sx + "</scale_x><scale_y>" + s.sy +
           "</scale_y><enable_clipping>" + (s.clip ? "yes" : "no") + "</enable_clipping></p>";
}

void Apply(YmbraContainer* container, const Settings& s) {
    // The reader must stay alive until ReadXml returns, because the root element belongs to it.
    std::unique_ptr<PXml> reader = paint_test::Load(SettingsXml(s));
    container->ReadXml(reader.get(), reader->GetRootElement());
}

YmbraContainer* NewContainer(const Settings& s) {
    YmbraContainer* container = new YmbraContainer;
    Apply(container, s);
    return container;
}

// cairo_matrix_transform_point rewrites its arguments in place, so x and y are taken by value and
// the caller's copies stay untouched.
PGPoint Map(const cairo_matrix_t& m, double x, double y) {
    cairo_matrix_transform_point(&m, &x, &y);
    return PGPoint(x, y);
}

// The points of a path's move-to and line-to elements, in order.
std::vector<PGPoint> PathPoints(const cairo_path_t* path) {
    std::vector<PGPoint> points;
    // Each path element takes header.length entries, one header plus its points, so stepping by
    // that length lands on the next header. Move-to and line-to have their single point at i + 1.
    // Curve-to and close-path elements are skipped.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& h = path->data[i];
        if (h.header.type == CAIRO_PATH_MOVE_TO || h.header.type == CAIRO_PATH_LINE_TO) {
            points.push_back(PGPoint(path->data[i + 1].point.x, path->data[i + 1].point.y));
        }
    }
    return points;
}

// The alpha is taken as the top byte of the pixel value, so only a fully covered pixel counts.
bool Opaque(uint32_t pixel) { return (pixel >> 24) == 0xFF; }

}  // namespace

// Children are accepted by type. Dashboards, layers and state items are refused; containers,
// shapes, conditions and state trackers are accepted.
TEST(Container, DefaultsAndAcceptedChildren) {
    YmbraContainer container;
    EXPECT_EQ(container.GetType(), YMBRA_TYPE_CONTAINER);
    EXPECT_TRUE(container.GetTypeName() == u"Container");
    EXPECT_DOUBLE_EQ(container.GetRotationAngle(), 0);
    EXPECT_DOUBLE_EQ(container.GetRotationPoint().x, 50);
    EXPECT_DOUBLE_EQ(container.GetRotationPoint().y, 50);
    EXPECT_FALSE(container.IsClipToFirstChild());
    EXPECT_FALSE(container.GetClipChildren());
    EXPECT_TRUE(container.HasDrawableTransform());

    struct Case {
        int32_t type;
        bool accepted;
    } cases[] = {{YMBRA_TYPE_DASHBOARD, false}, {YMBRA_TYPE_LAYER, false},  {YMBRA_TYPE_STATE_ITEM, false},
                 {YMBRA_TYPE_CONTAINER, true},  {YMBRA_TYPE_ELLIPSE, true}, {YMBRA_TYPE_CONDITION, true},
                 {YMBRA_TYPE_STATE_TRACKER, true}};
    for (const Case& c : cases) {
        Probe candidate(c.type);
        EXPECT_EQ(container.CanAddChild(&candidate), c.accepted) << c.type;
    }

    // Clearing the dirty flags first proves that the angle setter itself marks the container
    // dirty.
    CleanTree(&container);
    container.SetRotationAngle(30);
    EXPECT_DOUBLE_EQ(container.GetRotationAngle(), 30);
    EXPECT_TRUE(container.IsDirty());
}

// Both canvases start from a 0.5 scale, so drawnUnder.xx staying at 0.5 with x0 at 0 shows that a
// default container adds only the identity on top of the caller's matrix. Pixels are compared on a
// 3-pixel grid.
TEST(Container, DefaultContainerDrawsChildrenAsTheParentWould) {
    Canvas direct(40, 20), grouped(40, 20);
    cairo_scale(direct.cr(), 0.5, 0.5);
    cairo_scale(grouped.cr(), 0.5, 0.5);
    YmbraRenderInfo directInfo(direct.cr(), 40, 20), groupedInfo(grouped.cr(), 40, 20);

    Probe parent;
    parent.AppendChild(new Probe(100, 10, 10, 30, 20));
    parent.RenderChildren(&directInfo, false);

    YmbraContainer container;
    Probe* child = new Probe(100, 10, 10, 30, 20);
    container.AppendChild(child);
    container.Render(&groupedInfo);
    EXPECT_DOUBLE_EQ(child->drawnUnder.xx, 0.5);
    EXPECT_DOUBLE_EQ(child->drawnUnder.x0, 0);
    EXPECT_FALSE(container.IsDirty());
    EXPECT_FALSE(child->IsDirty());
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 40; x += 3) ASSERT_EQ(direct.Pixel(x, y), grouped.Pixel(x, y)) << x << "," << y;
}

// Traced case 2: (5, 5) is scaled by (2, 3) to (10, 15) and then offset by 10 to (20, 15); the
// angle is 0, so the rotation point has no effect. Case 3: (5, 0) is scaled to (10, 0), offset to
// (20, 0), then turned 90 degrees about the origin to (0, 20).
TEST(Container, TransformScalesThenOffsetsThenRotates) {
    struct Case {
        Settings s;
        PGPoint in, out;
    } cases[] = {
        {{"0", "0", "90"}, PGPoint(60, 50), PGPoint(50, 60)},
        {{"10", "0", "0", "50", "50", "2", "3"}, PGPoint(5, 5), PGPoint(20, 15)},
        {{"10", "0", "90", "0", "0", "2", "1"}, PGPoint(5, 0), PGPoint(0, 20)},
        {{"0", "0", "180", "20", "10"}, PGPoint(30, 10), PGPoint(10, 10)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YmbraContainer> container(NewContainer(c.s));
        cairo_matrix_t m;
        // Passing true composes the ancestors' transforms too. A container without a parent
        // therefore gets only its own transform here.
        container->GetTransform(&m, true);
        const PGPoint got = Map(m, c.in.x, c.in.y);
        EXPECT_NEAR(got.x, c.out.x, 1e-9) << c.s.ox << " " << c.s.angle << " " << c.s.sx;
        EXPECT_NEAR(got.y, c.out.y, 1e-9) << c.s.ox << " " << c.s.angle << " " << c.s.sx;
    }

    // Nested: the inner transform is applied first, then the outer one.
    Settings outerSettings;
    outerSettings.ox = "5";
    Settings innerSettings;
    innerSettings.sx = "2";
    YmbraContainer outer;
    Apply(&outer, outerSettings);
    YmbraContainer* inner = NewContainer(innerSettings);
    outer.AppendChild(inner);
    Probe* leaf = new Probe;
    inner->AppendChild(leaf);
    cairo_matrix_t m;
    leaf->GetTransform(&m, true);
    // The inner scale gives 3 * 2 = 6, and the outer offset adds 5, giving 11. Passing false below
    // leaves out the outer container, so the result is 6.
    EXPECT_NEAR(Map(m, 3, 1).x, 11, 1e-12);
    inner->GetTransform(&m, false);
    EXPECT_NEAR(Map(m, 3, 1).x, 6, 1e-12);
}

TEST(Container, RotatedChildIsDrawnWhereTheTransformPutsIt) {
    Canvas canvas(100, 100);
    YmbraRenderInfo info(canvas.cr(), 100, 100);
    Settings s;
    s.angle = "90";
    YmbraContainer container;
    Apply(&container, s);
    // Turning 90 degrees about the default point (50, 50) moves the square's centre from (60, 50)
    // to (50, 60).
    container.AppendChild(new Probe(100, 58, 48, 4, 4));  // around (60, 50)
    container.Render(&info);
    EXPECT_EQ(canvas.status(), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(Opaque(canvas.Pixel(50, 60)));
    EXPECT_EQ(canvas.Pixel(60, 50), 0u);
    // The context is as it was.
    cairo_matrix_t after;
    cairo_get_matrix(canvas.cr(), &after);
    EXPECT_DOUBLE_EQ(after.xx, 1);
    EXPECT_DOUBLE_EQ(after.x0, 0);
}

TEST(Container, FirstChildClipsTheOthersAndIsNeverDrawn) {
    enum ClipState { kClipShown, kClipHidden, kClipWithoutOutline };
    // Clipping applies only when the first child is visible and has an outline. In the hidden and
    // no-outline states, the point (30, 30), outside the clip square, is painted.
    for (ClipState state : {kClipShown, kClipHidden, kClipWithoutOutline}) {
        Canvas canvas(40, 40);
        YmbraRenderInfo info(canvas.cr(), 40, 40);
        Settings s;
        s.clip = true;
        YmbraContainer container;
        Apply(&container, s);
        // Probe(100) with no rectangle has no outline.
        Probe* clip = state == kClipWithoutOutline ? new Probe(100) : new Probe(100, 10, 10, 10, 10);
        Probe* drawn = new Probe(100, 0, 0, 40, 40);
        container.AppendChild(clip);
        container.AppendChild(drawn);
        if (state == kClipHidden) clip->SetVisible(false);

        container.Render(&info);
        EXPECT_EQ(canvas.status(), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(clip->renders, 0) << state;
        EXPECT_EQ(drawn->renders, 1) << state;
        EXPECT_TRUE(Opaque(canvas.Pixel(15, 15))) << state;
        EXPECT_EQ(Opaque(canvas.Pixel(30, 30)), state != kClipShown) << state;
        // The clip ends with the container.
        canvas.FillDeviceRect(30, 30, 5, 5, 0, 0, 1);
        EXPECT_EQ(canvas.Pixel(32, 32), 0xFF0000FFu);
    }
}

// With offset 10 and scale 2, the clip child's x range 0..5 maps to 10..20, and the third child's
// 20..21 maps to 50..52. Hidden and outline-less children add nothing.
TEST(Container, PathIsTheUnionOfVisibleChildrenInParentCoordinates) {
    Canvas canvas(10, 10);
    YmbraRenderInfo info(canvas.cr(), 10, 10);
    Settings s;
    s.ox = "10";
    s.sx = "2";
    s.clip = true;
    YmbraContainer container;
    Apply(&container, s);
    container.AppendChild(new Probe(100, 0, 0, 5, 5));  // the clip child is part of the outline
    Probe* hidden = new Probe(100, 50, 50, 5, 5);
    hidden->SetVisible(false);
    container.AppendChild(hidden);
    container.AppendChild(new Probe(100, 20, 0, 1, 1));
    container.AppendChild(new Probe(100));  // no outline

    cairo_path_t* path = container.GetPath(&info);
    ASSERT_NE(path, nullptr);
    std::vector<PGPoint> points = PathPoints(path);
    // Points 0 to 3 are the first rectangle's move-to and three line-tos; point 4 starts the
    // second rectangle.
    ASSERT_GE(points.size(), 8u);  // two rectangles (Cairo may add a move-to after the last close)
    EXPECT_DOUBLE_EQ(points[0].x, 10);
    EXPECT_DOUBLE_EQ(points[1].x, 20);
    EXPECT_DOUBLE_EQ(points[4].x, 50);
    EXPECT_DOUBLE_EQ(points[5].x, 52);
    cairo_path_destroy(path);

    // Nothing visible: an empty path, not null.
    hidden->SetVisible(true);
    // A hidden container gives an empty path even though every child is now visible.
    container.SetVisible(false);
    path = container.GetPath(&info);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->num_data, 0);
    cairo_path_destroy(path);

    // Hiding the only child also leaves an empty, non-null path.
    YmbraContainer lonely;
    Probe* only = new Probe(100, 0, 0, 5, 5);
    lonely.AppendChild(only);
    only->SetVisible(false);
    path = lonely.GetPath(&info);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->num_data, 0);
    cairo_path_destroy(path);
    EXPECT_EQ(canvas.status(), CAIRO_STATUS_SUCCESS);
}

TEST(Container, TransformScalesTheOffsetOnly) {
    Settings s;
    s.ox = "1";
    s.oy = "1";
    s.angle = "30";
    s.rx = "20";
    s.ry = "40";
    YmbraContainer container;
    Apply(&container, s);
    Probe* child = new Probe;
    container.AppendChild(child);
    child->GetPen().SetWidth(1);
    // The dirty flags are cleared so that the IsDirty check below shows Transform reached the
    // child.
    CleanTree(&container);

    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 2, 3);
    // Only the offset is scaled, from (1, 1) to (2, 3). The rotation point and angle are
    // unchanged, and the child's pen width of 1 is expected to become 2.5 under factors 2 and 3.
    container.Transform(&m, 2, 3);
    EXPECT_DOUBLE_EQ(container.GetRotationPoint().x, 20);
    EXPECT_DOUBLE_EQ(container.GetRotationAngle(), 30);
    EXPECT_DOUBLE_EQ(child->GetPen().GetWidth(), 2.5);
    EXPECT_TRUE(child->IsDirty());

    // Offset (2, 3), the rest unchanged: the child origin lands at R(30 deg about (20, 40)) of (2, 3).
    cairo_matrix_t t;
    container.GetTransform(&t, false);
    const PGPoint origin = Map(t, 0, 0);
    // This converts degrees to radians (pi / 180).
    const double r = 30 * 0.017453292519943295;
    // The origin is moved by the offset (2, 3) and then rotated 30 degrees about (20, 40).
    EXPECT_NEAR(origin.x, 20 + std::cos(r) * (2 - 20) - std::sin(r) * (3 - 40), 1e-9);
    EXPECT_NEAR(origin.y, 40 + std::sin(r) * (2 - 20) + std::cos(r) * (3 - 40), 1e-9);
}

// NormalizeChildren moves the container's transform into its children. The outline must stay the
// same to 1e-9, while the container's own transform returns to the identity and its rotation point
// to 50. The clip flag is kept.
TEST(Container, NormalizeBakesTheTransformIntoTheChildren) {
    Canvas canvas(10, 10);
    YmbraRenderInfo info(canvas.cr(), 10, 10);
    Settings s;
    s.ox = "5";
    s.oy = "-2";
    s.sx = "2";
    s.sy = "0.5";
    s.clip = true;
    YmbraContainer container;
    Apply(&container, s);
    YmbraRectangle* rect = new YmbraRectangle;
    container.AppendChild(rect);

    cairo_path_t* before = container.GetPath(&info);
    container.NormalizeChildren();
    cairo_path_t* after = container.GetPath(&info);
    const std::vector<PGPoint> a = PathPoints(before), b = PathPoints(after);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-9) << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-9) << i;
    }
    cairo_path_destroy(before);
    cairo_path_destroy(after);

    EXPECT_TRUE(container.IsClipToFirstChild());
    cairo_matrix_t t;
    container.GetTransform(&t, false);
    EXPECT_DOUBLE_EQ(t.xx, 1);
    EXPECT_DOUBLE_EQ(t.yy, 1);
    EXPECT_DOUBLE_EQ(t.x0, 0);
    EXPECT_DOUBLE_EQ(t.y0, 0);
    EXPECT_DOUBLE_EQ(container.GetRotationPoint().x, 50);
    EXPECT_TRUE(container.IsDirty());
    // The rectangle's centre x is expected to go through the old scale 2 and offset 5.
    EXPECT_DOUBLE_EQ(rect->GetCenterPoint().x, 25 * 2 + 5);
}

TEST(Container, UndrawableTransformDrawsNothingAndLeavesTheContextUsable) {
    struct Case {
        const char* what;
        Settings s;
    } cases[] = {
        {"missing scale", {"0", "0", "0", "50", "50", "0", "1"}},
        {"infinite offset", {"1e400", "0"}},
        {"infinite angle", {"0", "0", "1e400"}},
        {"infinite rotation point", {"0", "0", "10", "-1e400", "50"}},
        {"infinite scale", {"0", "0", "0", "50", "50", "1e400", "1"}},
        {"scale below the double range", {"0", "0", "0", "50", "50", "1e-200", "1e-200"}},
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 20);
        YmbraRenderInfo info(canvas.cr(), 20, 20);
        Probe parent;
        YmbraContainer* bad = NewContainer(c.s);
        Probe* inside = new Probe(100, 0, 0, 20, 20);
        bad->AppendChild(inside);
        Probe* after = new Probe(100, 10, 10, 5, 5);
        parent.AppendChild(bad);
        parent.AppendChild(after);
        bad->GetPen().SetWidth(1);

        // Each case requires that the bad container draws nothing, the context keeps a success
        // status, and the later sibling at (10, 10) still paints. The container also ends up not
        // dirty, as if it had been drawn.
        parent.RenderChildren(&info, false);
        EXPECT_EQ(canvas.status(), CAIRO_STATUS_SUCCESS) << c.what;
        EXPECT_EQ(inside->renders, 0) << c.what;
        EXPECT_EQ(canvas.Pixel(2, 2), 0u) << c.what;
        EXPECT_EQ(canvas.Pixel(12, 12), 0xFFFF0000u) << c.what;
        EXPECT_FALSE(bad->IsDirty()) << c.what;

        cairo_path_t* path = bad->GetPath(&info);
        ASSERT_NE(path, nullptr) << c.what;
        EXPECT_EQ(path->num_data, 0) << c.what;
        cairo_path_destroy(path);

        // Normalizing keeps the children's geometry finite.
        bad->NormalizeChildren();
        EXPECT_TRUE(std::isfinite(inside->GetPen().GetWidth())) << c.what;
        EXPECT_EQ(canvas.status(), CAIRO_STATUS_SUCCESS) << c.what;
    }
}

// A scale of 1e-160 can be drawn on its own, but the two nested scales compose to 1e-320 on x. The
// leaf, 1e300 wide, must be skipped rather than drawn, and the later sibling must still paint.
TEST(Container, NestedScalesThatUnderflowTogetherDrawNothing) {
    Canvas canvas(20, 20);
    YmbraRenderInfo info(canvas.cr(), 20, 20);
    Settings tiny;
    tiny.sx = "1e-160";
    Probe parent;
    YmbraContainer* outer = NewContainer(tiny);
    YmbraContainer* inner = NewContainer(tiny);
    Probe* leaf = new Probe(100, 0, 0, 1e300, 20);
    outer->AppendChild(inner);
    inner->AppendChild(leaf);
    parent.AppendChild(outer);
    parent.AppendChild(new Probe(100, 10, 10, 5, 5));

    parent.RenderChildren(&info, false);
    EXPECT_EQ(canvas.status(), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(leaf->renders, 0);
    EXPECT_EQ(canvas.Pixel(12, 12), 0xFFFF0000u);
}

TEST(Container, FileElementsInOrderAndMissingOnesReadAsZero) {
    TiXmlElement* root = nullptr;
    paint_test::Document doc = paint_test::NewDocument(&root);
    YmbraContainer container;
    container.SetRotationAngle(12.5);
    container.WriteXml(root);
    // Numbers are written with six decimals, and the elements appear in a fixed order.
    EXPECT_EQ(paint_test::Print(doc.get()),
              "<p>\n    <visible>yes</visible>\n    <offset_x>0.000000</offset_x>\n"
              "    <offset_y>0.000000</offset_y>\n    <rotation_angle>12.500000</rotation_angle>\n"
              "    <rotation_point>\n        <x>50.000000</x>\n        <y>50.000000</y>\n    </rotation_point>\n"
              "    <scale_x>1.000000</scale_x>\n    <scale_y>1.000000</scale_y>\n"
              "    <enable_clipping>no</enable_clipping>\n</p>\n");

    Settings s;
    s.ox = "1.5";
    s.oy = "-2";
    s.angle = "45";
    s.rx = "10";
    s.ry = "20";
    s.sx = "3";
    s.sy = "4";
    s.clip = true;
    std::unique_ptr<YmbraContainer> read(NewContainer(s));
    read->AppendChild(new Probe);
    // Clone returns the base type; the static_cast depends on it producing a container. The copy
    // must match the original transform exactly, along with the clip flag, the rotation point and
    // the child.
    std::unique_ptr<YmbraObject> copy(read->Clone());
    YmbraContainer* c = static_cast<YmbraContainer*>(copy.get());
    cairo_matrix_t a, b;
    read->GetTransform(&a, false);
    c->GetTransform(&b, false);
    EXPECT_EQ(std::vector<double>({a.xx, a.yx, a.xy, a.yy, a.x0, a.y0}),
              std::vector<double>({b.xx, b.yx, b.xy, b.yy, b.x0, b.y0}));
    EXPECT_TRUE(c->IsClipToFirstChild());
    EXPECT_DOUBLE_EQ(c->GetRotationPoint().y, 20);
    EXPECT_EQ(c->GetChildCount(), 1u);

    // Without elements: offset, angle, rotation point and scales are 0, clipping off.
    std::unique_ptr<PXml> empty = paint_test::Load("<p/>");
    c->ReadXml(empty.get(), empty->GetRootElement());
    cairo_matrix_t z;
    c->GetTransform(&z, false);
    EXPECT_EQ(std::vector<double>({z.xx, z.yx, z.xy, z.yy, z.x0, z.y0}), std::vector<double>(6, 0.0));
    EXPECT_DOUBLE_EQ(c->GetRotationPoint().x, 0);
    EXPECT_FALSE(c->IsClipToFirstChild());
    EXPECT_FALSE(c->HasDrawableTransform());
}
