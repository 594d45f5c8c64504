#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "quorvi/ycurve.h"
#include "quorvi/ypath.h"
#include "quorvi/ypolygon.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yrender.h"
#include "ylists_test_util.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Canvas;
using paint_test::OutlineOf;
using paint_test::ReadProperties;
using paint_test::WriteProperties;
using paint_test::argb::kBlack;
using paint_test::argb::kBlue;
using paint_test::argb::kGreen;
using paint_test::argb::kWhite;
using list_test::Item;
using list_test::Items;
using list_test::Points;

namespace {

constexpr double kScale = 4;  // device pixels per dashboard unit

void Draw(Canvas& canvas, YmbraObject& shape) {
    cairo_scale(canvas.cr(), kScale, kScale);
    YmbraRenderInfo info(canvas.cr(), canvas.width(), canvas.height());
    shape.Render(&info);
}

// The device pixel under the dashboard point (x, y).
uint32_t At(Canvas& canvas, double x, double y) { return canvas.Pixel(int(x * kScale), int(y * kScale)); }

}  // namespace

TEST(FreeShapes, TypesNamesAndDefaultsAsDrawn) {
    YmbraPolygon polygon;
    YmbraCurve curve;
    YmbraPath path;
    EXPECT_EQ(105, polygon.GetType());
    EXPECT_EQ(106, curve.GetType());
    EXPECT_EQ(108, path.GetType());
    EXPECT_TRUE(polygon.GetTypeName() == u"Polygon");
    EXPECT_TRUE(curve.GetTypeName() == u"Curve");
    EXPECT_TRUE(path.GetTypeName() == u"Path");
    EXPECT_FALSE(path.CanAddChild(&curve));

    // A small closed pentagon with its tip at (15, 5).
    EXPECT_EQ("M10,10 L15,5 L20,10 L18,20 L12,20 Z M10,10 ", OutlineOf(polygon));
    Canvas pentagon(100, 100);
    Draw(pentagon, polygon);
    EXPECT_FALSE(polygon.IsDirty());
    EXPECT_EQ(kWhite, At(pentagon, 15, 12));
    EXPECT_EQ(kBlack, At(pentagon, 15, 5.1));
    EXPECT_EQ(0u, At(pentagon, 11, 6));

    // The curve is left open: the stroke follows the curve alone, the fill closes it by the chord.
    EXPECT_EQ("M30,50 C40,20 50,20 60,30 ", OutlineOf(curve));
    Canvas bow(400, 400);
    Draw(bow, curve);
    EXPECT_EQ(kWhite, At(bow, 45, 35));
    EXPECT_EQ(kWhite, At(bow, 45, 39.5));  // just above the chord, which has no stroke
    EXPECT_EQ(0u, At(bow, 45, 40.5));

    // Blue: a shape with a straight right side and a curved lower left, and a diamond about (37.5, 40).
    const PGColor brush = path.GetBrush().GetColor();
    EXPECT_EQ(0, brush.red);
    EXPECT_EQ(0, brush.green);
    EXPECT_EQ(255, brush.blue);
    EXPECT_EQ(255, brush.alpha);
    Canvas blue(400, 400);
    Draw(blue, path);
    EXPECT_EQ(kBlue, At(blue, 37.5, 40));
    EXPECT_EQ(kBlue, At(blue, 55, 60));
    EXPECT_EQ(kBlue, At(blue, 61, 60));  // inside the straight right side from (50, 30) to (70, 70)
    EXPECT_EQ(0u, At(blue, 66, 55));
    EXPECT_EQ(0u, At(blue, 38, 68));     // outside the curved lower left
    EXPECT_EQ(0u, At(blue, 30, 33));     // between the diamond's corners
}

TEST(FreeShapes, PolygonAndCurveEdges) {
    // One point: a move and a close, nothing visible.
    YmbraPolygon one;
    one.SetPoints(Points({{20, 20}}));
    EXPECT_EQ("M20,20 Z M20,20 ", OutlineOf(one));
    // No points: no outline; only the children are drawn.
    YmbraPolygon none;
    none.SetPoints(wxArrayPGPoint());
    EXPECT_EQ("(none)", OutlineOf(none));
    Probe* child = new Probe(100, 0, 0, 5, 5);
    none.AppendChild(child);
    Canvas empty(100, 100);
    Draw(empty, none);
    EXPECT_EQ(1, child->renders);
    EXPECT_FALSE(none.IsDirty());

    // Two points enclose nothing; a visible pen traces the line there and back.
    YmbraPolygon two;
    two.SetPoints(Points({{10, 10}, {40, 10}}));
    two.GetPen().SetWidth(1);
    Canvas line(200, 100);
    Draw(line, two);
    EXPECT_EQ(kBlack, At(line, 25, 10));
    EXPECT_EQ(0u, At(line, 25, 11));

    // A curve whose control points lie on the chord is a straight line the brush does not fill.
    YmbraCurve flat;
    flat.SetPoints(PGPoint(10, 10), PGPoint(20, 10), PGPoint(30, 10), PGPoint(40, 10));
    flat.GetPen().SetWidth(1);
    flat.GetBrush().SetColor(PGColor(0, 255, 0, 255));
    Canvas straight(200, 100);
    Draw(straight, flat);
    for (int x = 44; x < 156; x += 8) {
        EXPECT_EQ(kBlack, straight.Pixel(x, 40)) << x;
        EXPECT_EQ(0u, straight.Pixel(x, 43)) << x;
    }
}

TEST(FreeShapes, PathItems) {
    struct Case {
        const char* what;
        YmbraPathStructArray items;
        const char* outline;
    } cases[] = {
        {"a line alone starts at the origin", Items({Item(2, {{50, 50}})}), "M0,0 L50,50 "},
        {"a close first works from the origin", Items({Item(4, {}), Item(2, {{5, 5}})}), "M0,0 Z M0,0 L5,5 "},
        // (Cairo keeps only the last of several moves in a row.)
        {"unknown types add nothing",
         Items({Item(1, {{1, 2}}), Item(0, {{9, 9}}), Item(6, {{9, 9}}), Item(-1, {{9, 9}}), Item(2, {{3, 3}})}),
         "M1,2 L3,3 "},
        {"points beyond those used are ignored", Items({Item(1, {{1, 2}, {7, 7}}), Item(4, {{8, 8}})}),
         "M1,2 Z M1,2 "},
        // A list read from a file keeps whatever points it has: short items are skipped, and what
        // follows is drawn.
        {"short items are skipped",
         Items({Item(1, {}), Item(2, {}), Item(3, {{1, 1}, {2, 2}}), Item(5, {{5, 5}, {0, 0}, {0, 0}, {0, 0}}),
                Item(2, {{3, 4}})}),
         "M0,0 L3,4 "},
        {"a curve", Items({Item(1, {{1, 1}}), Item(3, {{2, 2}, {3, 3}, {4, 1}})}), "M1,1 C2,2 3,3 4,1 "},
        {"an arc with zero radii is a line", Items({Item(5, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {4, 0}})}),
         "M0,0 L4,0 "},
    };
    for (const Case& c : cases) {
        YmbraPath path;
        path.SetItems(c.items);
        EXPECT_EQ(c.outline, OutlineOf(path)) << c.what;
    }

    // A line to (50, 50) alone draws from the origin.
    YmbraPath line;
    line.SetItems(Items({Item(2, {{50, 50}})}));
    line.GetPen().SetWidth(1);
    Canvas diagonal(400, 400);
    Draw(diagonal, line);
    EXPECT_EQ(kBlack, At(diagonal, 25, 25));
    EXPECT_EQ(kBlack, At(diagonal, 2, 2));

    // Half circles from (10, 40) to (50, 40) about (30, 40): with the sweep flag set the arc runs
    // with growing angle, over the top (y points down). A flag is set from 1.0 on. Fill only.
    struct Arc {
        double large, sweep;
        bool below;
    } arcs[] = {{0, 1, false}, {0, 0, true}, {0.5, 0.5, true}, {1, 1, false}, {1, 0, true}, {0.99, 1.5, false}};
    for (const Arc& a : arcs) {
        YmbraPath path;
        path.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
        path.SetItems(Items({Item(1, {{10, 40}}), Item(5, {{20, 20}, {0, 0}, {a.large, 0}, {a.sweep, 0}, {50, 40}})}));
        Canvas canvas(400, 400);
        Draw(canvas, path);
        EXPECT_EQ(a.below ? kBlue : 0u, At(canvas, 30, 55)) << a.large << " " << a.sweep;
        EXPECT_EQ(a.below ? 0u : kBlue, At(canvas, 30, 25)) << a.large << " " << a.sweep;
    }
    // Radii too small for the end point are scaled up until the arc reaches it: a half circle.
    YmbraPath small;
    small.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    small.SetItems(Items({Item(1, {{10, 40}}), Item(5, {{2, 2}, {0, 0}, {0, 0}, {1, 0}, {50, 40}})}));
    Canvas half(400, 400);
    Draw(half, small);
    EXPECT_EQ(kBlue, At(half, 30, 21));
    EXPECT_EQ(0u, At(half, 30, 19));
    EXPECT_EQ(0u, At(half, 30, 41));
}

TEST(FreeShapes, Transform) {
    cairo_matrix_t turn;  // a quarter turn about the origin, then an offset
    cairo_matrix_init(&turn, 0, 1, -1, 0, 100, 0);

    YmbraPolygon polygon;
    polygon.SetPoints(Points({{1, 2}, {3, 4}}));
    CleanTree(&polygon);
    polygon.Transform(&turn, 2, 2);
    EXPECT_EQ("M98,1 L96,3 Z M98,1 ", OutlineOf(polygon));
    EXPECT_EQ(1.0, polygon.GetPen().GetWidth());
    EXPECT_TRUE(polygon.IsDirty());

    YmbraCurve curve;
    curve.SetPoints(PGPoint(1, 2), PGPoint(3, 4), PGPoint(5, 6), PGPoint(7, 8));
    curve.Transform(&turn, 1, 1);
    EXPECT_EQ("M98,1 C96,3 94,5 92,7 ", OutlineOf(curve));

    // An arc item: its radius vector turns ((rx, ry) becomes (-ry, rx)) without the offset, its end
    // point goes through the matrix, its rotation and flags stay. Only the points an item holds are
    // mapped.
    YmbraPath path;
    path.AppendChild(new YmbraPath);
    path.SetItems(Items({Item(1, {{1, 2}}), Item(5, {{20, 10}, {30, 0}, {1, 0}, {0.5, 0}, {50, 40}}),
                         Item(3, {{1, 1}}), Item(4, {{2, 3}})}));
    CleanTree(&path);
    path.Transform(&turn, 1, 1);
    const YmbraPathStructArray& items = path.GetItems();
    ASSERT_EQ(4u, items.GetCount());
    EXPECT_EQ(98, items[0]->points[0]->x);
    EXPECT_EQ(1, items[0]->points[0]->y);
    const wxArrayPGPoint& arc = items[1]->points;
    EXPECT_EQ(-10, arc[0]->x);
    EXPECT_EQ(20, arc[0]->y);
    EXPECT_EQ(30, arc[1]->x);
    EXPECT_EQ(1, arc[2]->x);
    EXPECT_EQ(0.5, arc[3]->x);
    EXPECT_EQ(60, arc[4]->x);
    EXPECT_EQ(50, arc[4]->y);
    ASSERT_EQ(1u, items[2]->points.GetCount());
    EXPECT_EQ(99, items[2]->points[0]->x);
    EXPECT_EQ(97, items[3]->points[0]->x);
    EXPECT_TRUE(path.IsDirty());
    EXPECT_TRUE(path.GetFirstChild()->IsDirty());
    // A null matrix leaves the points.
    path.Transform(nullptr, 1, 1);
    EXPECT_EQ(98, items[0]->points[0]->x);
}

TEST(FreeShapes, CloneAndAssignmentCopyListsDeeply) {
    YmbraPolygon polygon;
    polygon.AppendChild(new YmbraCurve);
    std::unique_ptr<YmbraObject> copy(polygon.Clone());
    auto* p = dynamic_cast<YmbraPolygon*>(copy.get());
    ASSERT_TRUE(p);
    ASSERT_EQ(5u, p->GetPoints().GetCount());
    EXPECT_NE(polygon.GetPoints()[0], p->GetPoints()[0]);
    p->SetPoints(Points({{1, 1}}));
    EXPECT_EQ(5u, polygon.GetPoints().GetCount());
    ASSERT_EQ(1u, p->GetChildCount());
    EXPECT_NE(polygon.GetFirstChild(), p->GetFirstChild());

    YmbraPath path;
    std::unique_ptr<YmbraObject> pathCopy(path.Clone());
    auto* q = dynamic_cast<YmbraPath*>(pathCopy.get());
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->GetItems() == path.GetItems());
    EXPECT_NE(path.GetItems()[3]->points[0], q->GetItems()[3]->points[0]);
    EXPECT_EQ(255, q->GetBrush().GetColor().blue);
    q->Transform(nullptr, 2, 2);
    path = *q;
    path = path;
    EXPECT_EQ(10u, path.GetItems().GetCount());
    EXPECT_EQ(1.0, path.GetPen().GetWidth());

    YmbraCurve curve;
    curve.SetPoints(PGPoint(1, 2), PGPoint(3, 4), PGPoint(5, 6), PGPoint(7, 8));
    std::unique_ptr<YmbraObject> curveCopy(curve.Clone());
    ASSERT_TRUE(dynamic_cast<YmbraCurve*>(curveCopy.get()));
    EXPECT_EQ(6, static_cast<YmbraCurve*>(curveCopy.get())->GetSecondControlPoint().y);
}

TEST(FreeShapes, FileElements) {
    YmbraPolygon polygon;
    polygon.SetPoints(Points({{1.5, 2}, {3, 4}}));
    polygon.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    polygon.GetBrush().SetStyle(YMBRA_BRUSH_TRANSPARENT);
    const std::string text = WriteProperties(polygon);
    EXPECT_EQ(R"(<p>
    <visible>yes</visible>
    <polygon_points>
        <item>
            <x>1.500000</x>
            <y>2.000000</y>
        </item>
        <item>
            <x>3.000000</x>
            <y>4.000000</y>
        </item>
    </polygon_points>
    <polygon_pen>
        <style>2</style>
    </polygon_pen>
    <polygon_brush>
        <style>1</style>
    </polygon_brush>
</p>
)",
              text);
    YmbraPolygon polygonBack;
    ReadProperties(polygonBack, text);
    EXPECT_TRUE(polygonBack.GetPoints() == polygon.GetPoints());
    EXPECT_TRUE(WriteProperties(polygonBack) == text);

    YmbraCurve curve;
    const std::string curveText = WriteProperties(curve);
    const char* order[] = {"<visible>", "<start_point>", "<first_control_point>", "<second_control_point>",
                           "<end_point>", "<curve_pen>", "<curve_brush>"};
    size_t at = 0;
    for (const char* element : order) {
        const size_t next = curveText.find(element);
        ASSERT_NE(std::string::npos, next) << element;
        EXPECT_LE(at, next) << element;
        at = next;
    }
    YmbraCurve curveBack;
    curveBack.SetPoints(PGPoint(), PGPoint(), PGPoint(), PGPoint());
    ReadProperties(curveBack, curveText);
    EXPECT_TRUE(WriteProperties(curveBack) == curveText);

    YmbraPath path;
    path.SetItems(Items({Item(1, {{1, 2}}), Item(4, {})}));
    path.GetPen().SetStyle(YMBRA_PEN_STYLE_TRANSPARENT);
    path.GetBrush().SetStyle(YMBRA_BRUSH_TRANSPARENT);
    const std::string pathText = WriteProperties(path);
    EXPECT_EQ(R"(<p>
    <visible>yes</visible>
    <path>
        <path_item>
            <path_type>1</path_type>
            <path_points>
                <item>
                    <x>1.000000</x>
                    <y>2.000000</y>
                </item>
            </path_points>
        </path_item>
        <path_item>
            <path_type>4</path_type>
            <path_points />
        </path_item>
    </path>
    <path_pen>
        <style>2</style>
    </path_pen>
    <path_brush>
        <style>1</style>
    </path_brush>
</p>
)",
              pathText);
    YmbraPath pathBack;
    ReadProperties(pathBack, pathText);
    EXPECT_TRUE(pathBack.GetItems() == path.GetItems());
    EXPECT_TRUE(WriteProperties(pathBack) == pathText);

    // Missing elements read as empty lists and zero points: no outline for the polygon and the path.
    YmbraPath bare;
    CleanTree(&bare);
    ReadProperties(bare, "<p><visible>yes</visible></p>");
    EXPECT_TRUE(bare.IsDirty());
    EXPECT_TRUE(bare.GetItems().IsEmpty());
    EXPECT_EQ("(none)", OutlineOf(bare));
    YmbraPolygon barePolygon;
    ReadProperties(barePolygon, "<p/>");
    EXPECT_TRUE(barePolygon.GetPoints().IsEmpty());
    EXPECT_EQ("(none)", OutlineOf(barePolygon));
    YmbraCurve bareCurve;
    ReadProperties(bareCurve, "<p><end_point><x>5</x></end_point></p>");
    EXPECT_EQ(0, bareCurve.GetStartPoint().x);
    EXPECT_EQ(5, bareCurve.GetEndPoint().x);
    EXPECT_EQ(0, bareCurve.GetEndPoint().y);
}

TEST(FreeShapes, UndrawableGeometryDrawsNothingButTheChildrenAndWhatFollows) {
    const double inf = INFINITY, nan = std::nan("");
    struct Case {
        const char* what;
        std::function<YmbraObject*()> make;
    } cases[] = {
        {"polygon NaN point", [=] { auto* p = new YmbraPolygon; p->SetPoints(Points({{1, 1}, {nan, 2}})); return p; }},
        {"polygon without points", [=] { auto* p = new YmbraPolygon; p->SetPoints(wxArrayPGPoint()); return p; }},
        {"curve infinite control point",
         [=] { auto* c = new YmbraCurve; c->SetPoints(PGPoint(), PGPoint(0, inf), PGPoint(), PGPoint()); return c; }},
        {"path infinite arc radius",
         [=] { auto* p = new YmbraPath; p->SetItems(Items({Item(5, {{inf, 1}, {0, 0}, {0, 0}, {0, 0}, {5, 5}})})); return p; }},
        {"path NaN arc rotation",
         [=] { auto* p = new YmbraPath; p->SetItems(Items({Item(5, {{1, 1}, {nan, 0}, {0, 0}, {0, 0}, {5, 5}})})); return p; }},
        {"path NaN line", [=] { auto* p = new YmbraPath; p->SetItems(Items({Item(2, {{nan, 1}})})); return p; }},
        {"path without items", [=] { auto* p = new YmbraPath; p->SetItems(YmbraPathStructArray()); return p; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YmbraObject> shape(c.make());
        Probe* child = new Probe(100, 0, 0, 10, 10);
        shape->AppendChild(child);
        Canvas canvas(100, 100);
        YmbraRenderInfo info(canvas.cr(), 100, 100);
        EXPECT_EQ(nullptr, shape->GetPath(&info)) << c.what;
        shape->Render(&info);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, canvas.status()) << c.what;
        EXPECT_EQ(1, child->renders) << c.what;
        EXPECT_FALSE(shape->IsDirty()) << c.what;
        YmbraRectangle next;
        next.GetBrush().SetColor(PGColor(0, 255, 0, 255));
        next.SetCenterPoint(PGPoint(50, 50));
        next.Render(&info);
        EXPECT_EQ(kGreen, canvas.Pixel(50, 50)) << c.what;
    }
    // An unused NaN (the y of an arc's rotation, or of a flag) does not matter.
    YmbraPath arc;
    arc.SetItems(Items({Item(5, {{1, 1}, {0, nan}, {nan, nan}, {1, nan}, {5, 5}})}));
    EXPECT_EQ("M0,0 C", OutlineOf(arc).substr(0, 6));
}
