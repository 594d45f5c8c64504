// The canvas's selection geometry and handle drags, headless: a 400 x 400 view (4 pixels per
// dashboard unit), drags given in pixels from the grabbed handle's centre.
#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/transformbox.h"
#include "quorvi/yboard.h"
#include "quorvi/ycontainer.h"
#include "quorvi/ylayer.h"
#include "quorvi/yline.h"
#include "quorvi/yneedle.h"
#include "quorvi/ypaint_test_util.h"
#include "quorvi/ypolygon.h"
#include "quorvi/yrectangle.h"

namespace {

struct Box {
    double x, y, w, h;
};

std::string ContainerXml(double ox, double oy, double angle, double sx, double sy) {
    // Numbers as the file has them, whatever the process locale.
    std::ostringstream xml;
    xml.imbue(std::locale::classic());
    xml << "<p><visible>yes</visible><offset_x>" << ox << "</offset_x><offset_y>" << oy
        << "</offset_y><rotation_angle>" << angle
        << "</rotation_angle><rotation_point><x>50</x><y>50</y></rotation_point><scale_x>" << sx
        << "</scale_x><scale_y>" << sy << "</scale_y><enable_clipping>no</enable_clipping></p>";
    return xml.str();
}

class TransformBoxTest : public testing::Test {
protected:
    void SetUp() override {
        layer = board.GetChild(1);
        box.SetBoard(&board);
        box.SetViewSize(400, 400);
        options.lockAspect = false;
    }

    // A rectangle spanning x 20..40, y 20..30 (in its parent's coordinates), under the parent.
    YmbraRectangle* AddRectangle(YmbraObject* parent) {
        auto* rect = new YmbraRectangle;
        rect->SetCenterPoint(PGPoint(30, 25));
        rect->SetSize(PGSize{20, 10});
        parent->AppendChild(rect);
        return rect;
    }

    YmbraContainer* AddContainer(double ox, double oy, double angle, double sx, double sy,
                                 YmbraObject* parent = nullptr) {
        auto* container = new YmbraContainer;
        paint_test::ReadProperties(*container, ContainerXml(ox, oy, angle, sx, sy));
        (parent ? parent : layer)->AppendChild(container);
        return container;
    }

    // A needle turned by a preview of 50 % (135 degrees about (50, 50)) whose pointer is a polygon
    // over x 30..45, y 20..30; polygons keep any skew, so a needle's resize can be exact.
    YmbraNeedle* AddTurnedNeedle(YmbraObject* parent) {
        auto* needle = new YmbraNeedle;
        auto* pointer = new YmbraPolygon;
        wxArrayPGPoint points;
        for (const PGPoint& p : {PGPoint(30, 20), PGPoint(45, 20), PGPoint(45, 30), PGPoint(30, 30)}) points.Add(p);
        pointer->SetPoints(points);
        needle->AppendChild(pointer);
        parent->AppendChild(needle);
        needle->SetPreviewPercent(&board, 50);
        return needle;
    }

    // A circular needle about (50, 50) whose pointer starts at the hub and points to the right: a
    // thin polygon, or a rectangle 30 x 2 (which keeps no skew); turned by a preview of the percent
    // (none when it is negative).
    YmbraNeedle* AddHubNeedle(YmbraObject* parent, double percent, bool rectangle = false) {
        auto* needle = new YmbraNeedle;
        if (rectangle) {
            auto* pointer = new YmbraRectangle;
            pointer->SetCenterPoint(PGPoint(65, 50));
            pointer->SetSize(PGSize{30, 2});
            needle->AppendChild(pointer);
        } else {
            auto* pointer = new YmbraPolygon;
            wxArrayPGPoint points;
            for (const PGPoint& p : {PGPoint(50, 50), PGPoint(80, 49), PGPoint(80, 51)}) points.Add(p);
            pointer->SetPoints(points);
            needle->AppendChild(pointer);
        }
        parent->AppendChild(needle);
        if (percent >= 0) needle->SetPreviewPercent(&board, percent);
        return needle;
    }

    Box Current() const { return {box.GetBoxX(), box.GetBoxY(), box.GetBoxWidth(), box.GetBoxHeight()}; }

    // Grabs the handle at its centre, previews the move by (dx, dy) pixels and applies it. Returns
    // the previewed box; the applied one is Current().
    Box Drag(int handle, int dx, int dy, bool snap = false) {
        int x = 0, y = 0;
        EXPECT_TRUE(box.GetHandleCentre(handle, &x, &y)) << "handle " << handle;
        EXPECT_TRUE(box.StartDrag(x, y, handle));
        box.PreviewDrag(x + dx, y + dy, options, snap);
        const Box preview = Current();
        EXPECT_TRUE(box.ApplyDrag(x + dx, y + dy, options, snap));
        box.ResetDrag();
        return preview;
    }

    Ymbraboard board;
    YmbraObject* layer = nullptr;
    TransformBox box;
    TransformBoxOptions options;
};

// Boxes of turned outlines come from Cairo's path extents, exact to 1/256 pixel: give those
// 1/1000 unit (1/250 pixel here).
void ExpectBox(const Box& actual, const Box& expected, const std::string& what, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
    EXPECT_NEAR(actual.h, expected.h, tolerance) << what;
}

// The needle's pointer in dashboard units, as drawn: its points through the needle's movement and
// every ancestor's transform.
std::vector<PGPoint> DrawnPointer(const YmbraNeedle* needle) {
    cairo_matrix_t m;
    needle->GetTransform(&m, true);
    const auto* pointer = static_cast<const YmbraPolygon*>(needle->GetFirstChild());
    std::vector<PGPoint> drawn;
    for (uint32_t i = 0; i < pointer->GetPoints().GetCount(); ++i) {
        PGPoint p = *pointer->GetPoints()[i];
        cairo_matrix_transform_point(&m, &p.x, &p.y);
        drawn.push_back(p);
    }
    return drawn;
}

void ExpectPoints(const std::vector<PGPoint>& actual, const std::vector<PGPoint>& expected, const std::string& what,
                  double tolerance) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << what << ", point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << what << ", point " << i;
    }
}

struct DragCase {
    const char* name;
    int handle;
    bool lock;
    int dx, dy;  // pixels
    Box expected;
};

// The rectangle's box is (20, 20, 20, 10); 10 pixels are 2.5 units, the smallest side a resize leaves.
const DragCase kDrags[] = {
    {"move", 8, false, 40, 20, {30, 25, 20, 10}},
    {"right", 4, false, 40, 0, {20, 20, 30, 10}},
    {"left", 3, false, -40, 0, {10, 20, 30, 10}},
    {"top", 1, false, 0, -20, {20, 15, 20, 15}},
    {"bottom", 6, false, 0, 20, {20, 20, 20, 15}},
    {"top-left", 0, false, -40, -20, {10, 15, 30, 15}},
    {"top-right", 2, false, 40, -20, {20, 15, 30, 15}},
    {"bottom-left", 5, false, -40, 20, {10, 20, 30, 15}},
    {"bottom-right", 7, false, 40, 20, {20, 20, 30, 15}},
    {"right past the left edge", 4, false, -200, 0, {20, 20, 2.5, 10}},
    {"left past the right edge", 3, false, 200, 0, {37.5, 20, 2.5, 10}},
    {"bottom past the top edge", 6, false, 0, -200, {20, 20, 20, 2.5}},
    {"top past the bottom edge", 1, false, 0, 200, {20, 27.5, 20, 2.5}},
    {"locked bottom-right (5, 3) units", 7, true, 20, 12, {20, 20, 25, 15}},
    {"locked top-left (-8, -2) units", 0, true, -32, -8, {18, 18, 22, 12}},
    {"locked top-right (5, 1) units", 2, true, 20, 4, {20, 15, 25, 15}},
    {"locked bottom-left (-5, 1) units", 5, true, -20, 4, {15, 20, 25, 15}},
    {"locked bottom-right past the top-left", 7, true, -200, -200, {20, 20, 2.5, 2.5}},
    {"locked top-left past the bottom-right", 0, true, 200, 200, {37.5, 27.5, 2.5, 2.5}},
};

TEST_F(TransformBoxTest, DragsOfEveryHandleMoveAndResizeTheObject) {
    for (const DragCase& c : kDrags) {
        board.GetChild(1)->DeleteAllChildren();
        YmbraRectangle* rect = AddRectangle(layer);
        options.lockAspect = c.lock;
        box.SetSelection(rect, options);
        ExpectBox(Current(), {20, 20, 20, 10}, std::string(c.name) + " (before)");
        const Box preview = Drag(c.handle, c.dx, c.dy);
        ExpectBox(preview, c.expected, std::string(c.name) + " (preview)");
        ExpectBox(Current(), c.expected, std::string(c.name) + " (applied)");
        EXPECT_NEAR(rect->GetSize().x, c.expected.w, 1e-6) << c.name;
        EXPECT_NEAR(rect->GetSize().y, c.expected.h, 1e-6) << c.name;
    }
}

// Inside containers that rotate, scale and offset their children, the opposite edge stays where it
// was on the screen, the preview shows what is applied, and so does selecting the container itself.
TEST_F(TransformBoxTest, DragsInsideTransformedContainersMatchThePreview) {
    struct Case {
        const char* name;
        double ox, oy, angle, sx, sy;
        bool selectContainer;
        int handle, dx, dy;
        Box before, expected;
    };
    const Case cases[] = {
        {"rotated 90, right", 0, 0, 90, 1, 1, false, 4, 40, 0, {70, 20, 10, 20}, {70, 20, 20, 20}},
        {"rotated 90, left", 0, 0, 90, 1, 1, false, 3, -40, 0, {70, 20, 10, 20}, {60, 20, 20, 20}},
        {"rotated 90, bottom", 0, 0, 90, 1, 1, false, 6, 0, 40, {70, 20, 10, 20}, {70, 20, 10, 30}},
        {"rotated 90, move", 0, 0, 90, 1, 1, false, 8, 40, 20, {70, 20, 10, 20}, {80, 25, 10, 20}},
        {"scaled and offset, right", 5, 5, 0, 2, 2, false, 4, 40, 0, {45, 45, 40, 20}, {45, 45, 50, 20}},
        {"scaled and offset, top-left", 5, 5, 0, 2, 2, false, 0, -40, -20, {45, 45, 40, 20}, {35, 40, 50, 25}},
        {"container itself, right", 5, 5, 0, 2, 2, true, 4, 40, 0, {45, 45, 40, 20}, {45, 45, 50, 20}},
        {"container itself, left", 5, 5, 0, 2, 2, true, 3, -40, 0, {45, 45, 40, 20}, {35, 45, 50, 20}},
        {"rotated container itself, right", 0, 0, 90, 1, 1, true, 4, 40, 0, {70, 20, 10, 20}, {70, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        layer->DeleteAllChildren();
        YmbraContainer* container = AddContainer(c.ox, c.oy, c.angle, c.sx, c.sy);
        AddRectangle(container);
        YmbraObject* selected = c.selectContainer ? static_cast<YmbraObject*>(container) : container->GetFirstChild();
        box.SetSelection(selected, options);
        ExpectBox(Current(), c.before, std::string(c.name) + " (before)");
        const Box preview = Drag(c.handle, c.dx, c.dy);
        ExpectBox(preview, c.expected, std::string(c.name) + " (preview)");
        ExpectBox(Current(), c.expected, std::string(c.name) + " (applied)");
    }
}

// The object follows the pointer, whether each move is committed at once or the drag is applied
// at its end: a handle held inside the dashboard while the pointer runs past the edge, a resize
// held at its minimum, the aspect lock, a needle turned by its preview, a container in a scaled
// parent. The change of the box in dashboard units is the pointer's last offset (4 pixels a unit).
TEST_F(TransformBoxTest, DragsFollowThePointerWithAndWithoutImmediateCommits) {
    enum Setup { RECT, NEEDLE, NEEDLE_IN_SCALED, CONTAINER_IN_SCALED };
    struct Case {
        const char* name;
        Setup setup;
        int handle;
        bool lock;
        std::vector<std::pair<int, int>> path;  // pixels from the grab point
        Box change;
    };
    const Case cases[] = {
        {"move past the left edge, wiggled", RECT, 8, false, {{-50, 0}, {-100, 0}, {-101, 1}, {-99, -1}, {-100, 0}},
         {-25, 0, 0, 0}},
        {"move out past two edges and back", RECT, 8, false, {{-150, -120}, {-300, 40}, {-20, -200}, {60, 30}},
         {15, 7.5, 0, 0}},
        {"right past the left edge and back", RECT, 4, false, {{-200, 0}, {-120, 0}, {-40, 0}}, {0, 0, -10, 0}},
        {"locked bottom-right along an L", RECT, 7, true, {{40, 0}, {0, 40}, {20, 8}}, {0, 0, 5, 5}},
        {"turned needle, move", NEEDLE, 8, false, {{40, 0}, {80, 0}}, {20, 0, 0, 0}},
        {"turned needle, move past the top edge", NEEDLE, 8, true, {{0, -200}, {-30, -260}, {-30, -261}, {-30, -260}},
         {-7.5, -65, 0, 0}},
        {"turned needle, right", NEEDLE, 4, false, {{20, 0}, {40, 0}}, {0, 0, 10, 0}},
        {"turned needle in a scaled container, move", NEEDLE_IN_SCALED, 8, false, {{40, -20}}, {10, -5, 0, 0}},
        {"container in a scaled parent, move", CONTAINER_IN_SCALED, 8, false, {{20, 40}, {40, 20}}, {10, 5, 0, 0}},
        {"container in a scaled parent, bottom-right", CONTAINER_IN_SCALED, 7, true, {{20, 20}}, {0, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        for (bool commit : {false, true}) {
            const std::string what = std::string(c.name) + (commit ? ", committed" : "");
            layer->DeleteAllChildren();
            YmbraObject* selected = nullptr;
            switch (c.setup) {
                case RECT: selected = AddRectangle(layer); break;
                case NEEDLE: selected = AddTurnedNeedle(layer); break;
                case NEEDLE_IN_SCALED: selected = AddTurnedNeedle(AddContainer(0, 0, 0, 0.5, 0.5)); break;
                case CONTAINER_IN_SCALED: {
                    YmbraContainer* container = AddContainer(0, 0, 0, 1, 1, AddContainer(10, 0, 0, 0.5, 0.5));
                    AddRectangle(container);
                    selected = container;
                    break;
                }
            }
            options.lockAspect = c.lock;
            box.SetSelection(selected, options);
            const Box before = Current();
            int x = 0, y = 0;
            ASSERT_TRUE(box.GetHandleCentre(c.handle, &x, &y)) << what;
            ASSERT_TRUE(box.StartDrag(x, y, c.handle)) << what;
            bool applied = false;
            for (const auto& step : c.path) {
                box.PreviewDrag(x + step.first, y + step.second, options, false);
                if (commit) applied |= box.ApplyDrag(x + step.first, y + step.second, options, false);
            }
            const Box preview = Current();
            const auto& last = c.path.back();
            applied |= box.ApplyDrag(x + last.first, y + last.second, options, false);
            box.ResetDrag();
            EXPECT_TRUE(applied) << what;
            const Box expected = {before.x + c.change.x, before.y + c.change.y, before.w + c.change.w,
                                  before.h + c.change.h};
            ExpectBox(preview, expected, what + " (preview)", 1e-3);
            box.Refresh(options);
            ExpectBox(Current(), expected, what + " (applied)", 1e-3);
        }
    }
}

// A needle turns its children about its centre after they are transformed, so a resize of a turned
// needle reaches the pointer through the turn. Every resize handle, with the pointer starting at
// the hub: the box on release is the one the preview showed, applied once at the release or
// committed at every step. A polygon takes any change: its points as drawn are the previewed
// matrix applied to the ones before. A turned rectangle keeps no skew: the preview shows the shape
// it can take. The left and bottom handles of a needle turned by half its sweep keep its centre
// still.
TEST_F(TransformBoxTest, NeedleResizesFromTheHubLandWhereThePreviewShowed) {
    const std::vector<std::pair<int, int>> path = {{-6, 4}, {-13, 11}, {-9, 17}, {-20, 20}};  // pixels
    for (bool rectangle : {false, true}) {
        for (bool scaledParent : {false, true}) {
            for (double percent : {-1.0, 50.0, 20.0}) {
                for (int handle = TRANSFORM_HANDLE_TOP_LEFT; handle <= TRANSFORM_HANDLE_BOTTOM_RIGHT; ++handle) {
                    for (bool commit : {false, true}) {
                        std::string what = std::string(rectangle ? "rectangle" : "polygon") + ", handle " +
                                           std::to_string(handle);
                        what += percent < 0 ? ", not turned" : ", turned by " + std::to_string(int(percent)) + " %";
                        if (scaledParent) what += ", scaled parent";
                        if (commit) what += ", committed";
                        layer->DeleteAllChildren();
                        YmbraNeedle* needle =
                            AddHubNeedle(scaledParent ? AddContainer(0, 0, 0, 0.5, 0.5) : layer, percent, rectangle);
                        box.SetSelection(needle, options);
                        const std::vector<PGPoint> before = rectangle ? std::vector<PGPoint>() : DrawnPointer(needle);
                        int x = 0, y = 0;
                        ASSERT_TRUE(box.GetHandleCentre(handle, &x, &y)) << what;
                        ASSERT_TRUE(box.StartDrag(x, y, handle)) << what;
                        bool applied = false;
                        Box preview{};
                        for (const auto& step : path) {
                            box.PreviewDrag(x + step.first, y + step.second, options, false);
                            preview = Current();
                            if (commit) applied |= box.ApplyDrag(x + step.first, y + step.second, options, false);
                        }
                        const int endX = x + path.back().first, endY = y + path.back().second;
                        cairo_matrix_t drag;
                        double angle = 0;
                        box.ComputeDragMatrix(endX, endY, false, options.lockAspect, false, &drag, &angle);
                        applied |= box.ApplyDrag(endX, endY, options, false);
                        box.ResetDrag();
                        EXPECT_TRUE(applied) << what;
                        box.Refresh(options);
                        ExpectBox(Current(), preview, what + " (applied)", 1e-3);
                        if (rectangle) continue;
                        std::vector<PGPoint> expected = before;
                        for (PGPoint& p : expected) cairo_matrix_transform_point(&drag, &p.x, &p.y);
                        ExpectPoints(DrawnPointer(needle), expected, what, 1e-6);

                        // Turned by 135 degrees the box is (28.08, 50, 21.92, 21.92), the hub at its
                        // top-right corner.
                        if (!scaledParent && percent == 50 && handle == TRANSFORM_HANDLE_LEFT)
                            ExpectBox(preview, {23.08, 50, 26.92, 21.92}, what + " (preview)", 0.005);
                        if (!scaledParent && percent == 50 && handle == TRANSFORM_HANDLE_BOTTOM)
                            ExpectBox(preview, {28.08, 50, 21.92, 26.92}, what + " (preview)", 0.005);
                    }
                }
            }
        }
    }
}

// A long drag of a turned needle's left handle, committed at every step, keeps the needle's centre
// still on every step: it ends where one apply of the last position puts it, and Escape then brings
// the pointer back where it was.
TEST_F(TransformBoxTest, CommittedStepsOfATurnedNeedleResizeDoNotDrift) {
    YmbraNeedle* needle = AddHubNeedle(layer, 50);
    box.SetSelection(needle, options);
    const std::vector<PGPoint> before = DrawnPointer(needle);
    int x = 0, y = 0;
    ASSERT_TRUE(box.GetHandleCentre(TRANSFORM_HANDLE_LEFT, &x, &y));
    ASSERT_TRUE(box.StartDrag(x, y, TRANSFORM_HANDLE_LEFT));
    int dx = 0;
    Box preview{};
    for (int i = 1; i <= 400; ++i) {
        dx = -static_cast<int>(std::lround(20 + 15 * std::sin(i * 0.37)));  // back and forth, 5 to 35 pixels
        box.PreviewDrag(x + dx, y, options, false);
        preview = Current();
        box.ApplyDrag(x + dx, y, options, false);
    }
    cairo_matrix_t drag;
    double angle = 0;
    box.ComputeDragMatrix(x + dx, y, false, options.lockAspect, false, &drag, &angle);
    box.ApplyDrag(x + dx, y, options, false);
    box.Refresh(options);
    ExpectBox(Current(), preview, "after 400 committed steps", 1e-3);
    EXPECT_NEAR(needle->GetCenterPoint().x, 50, 1e-9);
    EXPECT_NEAR(needle->GetCenterPoint().y, 50, 1e-9);
    std::vector<PGPoint> expected = before;
    for (PGPoint& p : expected) cairo_matrix_transform_point(&drag, &p.x, &p.y);
    ExpectPoints(DrawnPointer(needle), expected, "after 400 committed steps", 1e-6);

    EXPECT_TRUE(box.RevertApplied());
    box.ResetDrag();
    ExpectPoints(DrawnPointer(needle), before, "reverted", 1e-6);
}

// The rotate handle of a container turns about the rotation point mapped through its parent's
// transform: the pivot is drawn there, the angle is measured there, and the knob sits in the
// direction the container's content turns to. The pointer goes round the pivot by a quarter turn,
// so the applied box is the old one turned about the drawn pivot.
TEST_F(TransformBoxTest, RotateHandleTurnsAboutTheRotationPointAsDrawn) {
    struct Case {
        const char* name;
        double ox, oy, angle, scale;  // the parent container
        int pivotX, pivotY;           // pixels
        int knobX, knobY;             // before the drag (the canvas's last pixel at 400)
        int toX, toY;                 // the pointer's end
        double expectedAngle;
        Box expected;
    };
    const Case cases[] = {
        // Parent scaled 0.5: rectangle (10, 10, 10, 5), pivot (25, 25) units.
        {"scaled parent", 0, 0, 0, 0.5, 100, 100, 300, 100, 100, 300, 90, {35, 10, 5, 10}},
        // Parent offset by (10, 0): rectangle (30, 20, 20, 10), pivot (60, 50).
        {"offset parent", 10, 0, 0, 1, 240, 200, 399, 200, 240, 390, 90, {80, 20, 10, 20}},
        // Parent turned 90 degrees about (50, 50): rectangle (70, 20, 10, 20); the knob points down,
        // and turning it to the right undoes the parent's turn.
        {"turned parent", 0, 0, 90, 1, 200, 200, 200, 399, 390, 200, 270, {20, 20, 20, 10}},
    };
    for (const Case& c : cases) {
        for (bool commit : {false, true}) {
            const std::string what = std::string(c.name) + (commit ? ", committed" : "");
            layer->DeleteAllChildren();
            YmbraContainer* container = AddContainer(0, 0, 0, 1, 1, AddContainer(c.ox, c.oy, c.angle, c.scale, c.scale));
            AddRectangle(container);
            box.SetSelection(container, options);
            const PGPoint pivot = box.UnitsToPixels(box.GetPivot().x, box.GetPivot().y);
            EXPECT_NEAR(pivot.x, c.pivotX, 1e-6) << what;
            EXPECT_NEAR(pivot.y, c.pivotY, 1e-6) << what;
            EXPECT_EQ(box.HitTestHandle(c.pivotX, c.pivotY), TRANSFORM_HANDLE_ROTATE) << what;
            EXPECT_EQ(box.HitTestHandle(c.knobX, c.knobY), TRANSFORM_HANDLE_ROTATE) << what;
            ASSERT_TRUE(box.StartDrag(c.knobX, c.knobY, TRANSFORM_HANDLE_ROTATE)) << what;
            const int midX = (c.knobX + c.toX) / 2 + (c.knobY + c.toY) / 2 - c.pivotY;  // beyond the chord
            const int midY = (c.knobY + c.toY) / 2 + (c.knobX + c.toX) / 2 - c.pivotX;
            for (const auto& at : {std::make_pair(midX, midY), std::make_pair(c.toX, c.toY)}) {
                box.PreviewDrag(at.first, at.second, options, false);
                if (commit) box.ApplyDrag(at.first, at.second, options, false);
            }
            // The knob follows the pointer: 200 pixels from the pivot towards it.
            const double reach = 200 / std::hypot(c.toX - c.pivotX, c.toY - c.pivotY);
            EXPECT_EQ(box.HitTestHandle(static_cast<int>(std::lround(c.pivotX + (c.toX - c.pivotX) * reach)),
                                        static_cast<int>(std::lround(c.pivotY + (c.toY - c.pivotY) * reach))),
                      TRANSFORM_HANDLE_ROTATE)
                << what;
            ASSERT_TRUE(box.ApplyDrag(c.toX, c.toY, options, false) || commit) << what;
            box.ResetDrag();
            EXPECT_NEAR(container->GetRotationAngle(), c.expectedAngle, 1e-6) << what;
            box.Refresh(options);
            ExpectBox(Current(), c.expected, what + " (applied)");
        }
    }
}

// A click on a handle without a move changes nothing: not the object, not its angle, and the
// apply reports that (the canvas then leaves the document unmodified). That holds for a box below
// the minimum size and for the knob grabbed off its centre too.
TEST_F(TransformBoxTest, ClickWithoutMoveChangesNothing) {
    YmbraContainer* container = AddContainer(0, 0, 0, 1, 1);
    YmbraRectangle* rect = AddRectangle(container);
    rect->SetSize(PGSize{1, 1});  // 4 pixels: below the 10 a resize leaves
    for (bool selectContainer : {false, true}) {
        YmbraObject* selected = selectContainer ? static_cast<YmbraObject*>(container) : rect;
        box.SetSelection(selected, options);
        for (int handle = 0; handle < TRANSFORM_HANDLE_COUNT; ++handle) {
            int x = 0, y = 0;
            if (!box.GetHandleCentre(handle, &x, &y)) continue;
            if (handle == TRANSFORM_HANDLE_ROTATE) {
                // The knob at (400, 200), 200 pixels right of the pivot, grabbed beside its centre.
                x = 398;
                y = 201;
            }
            ASSERT_TRUE(box.StartDrag(x, y, handle)) << handle;
            box.PreviewDrag(x, y, options, false);
            EXPECT_FALSE(box.ApplyDrag(x, y, options, false)) << handle;
            // Away and back with immediate commits: the object returns where it was, and the
            // button up there applies nothing more.
            EXPECT_TRUE(box.ApplyDrag(x + 9, y + 13, options, false)) << handle;
            EXPECT_TRUE(box.ApplyDrag(x, y, options, false)) << handle;
            EXPECT_FALSE(box.ApplyDrag(x, y, options, false)) << handle;
            box.ResetDrag();
            EXPECT_NEAR(rect->GetCenterPoint().x, 30, 1e-9) << handle;
            EXPECT_NEAR(rect->GetCenterPoint().y, 25, 1e-9) << handle;
            EXPECT_NEAR(rect->GetSize().x, 1, 1e-9) << handle;
            EXPECT_NEAR(rect->GetSize().y, 1, 1e-9) << handle;
            EXPECT_EQ(container->GetRotationAngle(), 0) << handle;
            box.Refresh(options);
        }
    }
}

TEST_F(TransformBoxTest, RotateDragTurnsOnlyTheAngleAndShiftSnapsDownTo15Degrees) {
    YmbraContainer* container = AddContainer(0, 0, 0, 1, 1);
    YmbraRectangle* rect = AddRectangle(container);
    box.SetSelection(container, options);
    ASSERT_TRUE(box.IsRotatable());
    ASSERT_NE(box.GetHandlePath(TRANSFORM_HANDLE_ROTATE), nullptr);
    // The knob sits 200 pixels right of the rotation point (50, 50) = pixel (200, 200).
    int kx = 0, ky = 0;
    ASSERT_TRUE(box.GetHandleCentre(TRANSFORM_HANDLE_ROTATE, &kx, &ky));
    EXPECT_EQ(box.HitTestHandle(400 - 1, 200), TRANSFORM_HANDLE_ROTATE);

    struct Case {
        double degrees;
        bool snap;
        double expected;
    };
    const Case cases[] = {{44, true, 30}, {359, true, 345}, {44, false, 44}, {120, false, 120}};
    for (const Case& c : cases) {
        container->SetRotationAngle(0);
        box.SetSelection(container, options);
        const int x = 200 + static_cast<int>(std::lround(150 * std::cos(c.degrees * M_PI / 180)));
        const int y = 200 + static_cast<int>(std::lround(150 * std::sin(c.degrees * M_PI / 180)));
        ASSERT_TRUE(box.StartDrag(399, 200, TRANSFORM_HANDLE_ROTATE));
        box.PreviewDrag(x, y, options, c.snap);
        EXPECT_NEAR(box.GetRotationAngle(), c.expected, 0.5) << c.degrees;
        ASSERT_TRUE(box.ApplyDrag(x, y, options, c.snap));
        box.ResetDrag();
        EXPECT_NEAR(container->GetRotationAngle(), c.expected, 0.5) << c.degrees;
        if (c.snap) { EXPECT_DOUBLE_EQ(std::fmod(container->GetRotationAngle(), 15.0), 0.0); }
        EXPECT_DOUBLE_EQ(rect->GetCenterPoint().x, 30);
        EXPECT_DOUBLE_EQ(rect->GetCenterPoint().y, 25);
        EXPECT_DOUBLE_EQ(rect->GetSize().x, 20);
    }

    // Objects other than layers and containers have no rotate handle.
    box.SetSelection(rect, options);
    EXPECT_FALSE(box.IsRotatable());
    EXPECT_EQ(box.GetHandlePath(TRANSFORM_HANDLE_ROTATE), nullptr);
}

// Immediate commits change the object on every step; reverting (Escape) undoes them all.
TEST_F(TransformBoxTest, RevertRestoresTheObjectAfterCommittedSteps) {
    YmbraContainer* container = AddContainer(5, 5, 0, 2, 2);
    YmbraRectangle* rect = AddRectangle(container);
    // A rectangle keeps no skew, so resizes are exact only where the container does not rotate.
    struct Case {
        int handle;
        bool selectContainer;
        double angle;
    };
    const Case cases[] = {{7, false, 0}, {0, false, 0}, {8, false, 30}, {4, true, 0}, {8, true, 30}, {9, true, 30}};
    for (const Case& c : cases) {
        container->SetRotationAngle(c.angle);
        YmbraObject* selected = c.selectContainer ? static_cast<YmbraObject*>(container) : rect;
        box.SetSelection(selected, options);
        const Box before = Current();
        const double angle = container->GetRotationAngle();
        int x = 0, y = 0;
        ASSERT_TRUE(box.GetHandleCentre(c.handle, &x, &y)) << c.handle;
        ASSERT_TRUE(box.StartDrag(x, y, c.handle));
        const int steps[3][2] = {{12, 8}, {30, -4}, {-7, 25}};
        for (const auto& step : steps) ASSERT_TRUE(box.ApplyDrag(x + step[0], y + step[1], options, false));
        EXPECT_TRUE(box.HasApplied());
        EXPECT_TRUE(box.RevertApplied());
        box.ResetDrag();
        box.Refresh(options);
        ExpectBox(Current(), before, "handle " + std::to_string(c.handle));
        EXPECT_NEAR(container->GetRotationAngle(), angle, 1e-9);
        EXPECT_NEAR(rect->GetCenterPoint().x, 30, 1e-9);
        EXPECT_NEAR(rect->GetCenterPoint().y, 25, 1e-9);
        EXPECT_NEAR(rect->GetSize().x, 20, 1e-9);
        EXPECT_NEAR(rect->GetSize().y, 10, 1e-9);
    }
}

TEST_F(TransformBoxTest, HandlesFollowTheOptionsAndStayInsideTheDashboard) {
    YmbraRectangle* rect = AddRectangle(layer);
    auto present = [this] {
        std::string s;
        for (int i = 0; i < TRANSFORM_HANDLE_COUNT; ++i) s += box.GetHandlePath(i) ? '1' : '0';
        return s;
    };
    box.SetSelection(rect, options);
    EXPECT_EQ(present(), "1111111110");
    options.lockAspect = true;
    box.SetSelection(rect, options);
    EXPECT_EQ(present(), "1010010110");
    // Squares 7 pixels wide, 7 pixels outside the corner: the top-left one's centre is at
    // (80 - 14 + 3.5, 80 - 14 + 3.5).
    int x = 0, y = 0;
    ASSERT_TRUE(box.GetHandleCentre(TRANSFORM_HANDLE_TOP_LEFT, &x, &y));
    EXPECT_EQ(x, 69);
    EXPECT_EQ(y, 69);
    EXPECT_EQ(box.HitTestHandle(69, 69), TRANSFORM_HANDLE_TOP_LEFT);
    EXPECT_EQ(box.HitTestHandle(100, 100), TRANSFORM_HANDLE_NONE);

    // Past the top-left edge the move handle is held one handle size in, past the bottom-right
    // two sizes in.
    rect->SetCenterPoint(PGPoint(0, 0));
    box.SetSelection(rect, options);
    ASSERT_TRUE(box.GetHandleCentre(TRANSFORM_HANDLE_MOVE, &x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    rect->SetCenterPoint(PGPoint(110, 110));
    box.SetSelection(rect, options);
    ASSERT_TRUE(box.GetHandleCentre(TRANSFORM_HANDLE_MOVE, &x, &y));
    EXPECT_EQ(x, 389);
    EXPECT_EQ(y, 389);

    // Without the transform boxes: outline, no box, no handles. Without the highlight: the reverse.
    TransformBoxOptions noBoxes = options;
    noBoxes.showBoxes = false;
    box.SetSelection(rect, noBoxes);
    EXPECT_NE(box.GetOutline(), nullptr);
    EXPECT_EQ(box.GetBoxWidth(), 0);
    EXPECT_EQ(present(), "0000000000");
    TransformBoxOptions noHighlight = options;
    noHighlight.highlightSelected = false;
    box.SetSelection(rect, noHighlight);
    EXPECT_EQ(box.GetOutline(), nullptr);
    EXPECT_GT(box.GetBoxWidth(), 0);
    EXPECT_EQ(present(), "1010010110");

    // A horizontal line has a box without height: no handles, no drag.
    auto* line = new YmbraLine;
    line->SetPoints(PGPoint(10, 50), PGPoint(90, 50));
    line->SetWidths(PArrayFloat64());
    layer->AppendChild(line);
    box.SetSelection(line, options);
    EXPECT_EQ(present(), "0000000000");
    EXPECT_FALSE(box.StartDrag(0, 0, TRANSFORM_HANDLE_MOVE));

    // The dashboard itself and nothing at all select no geometry.
    box.SetSelection(&board, options);
    EXPECT_EQ(box.GetOutline(), nullptr);
    EXPECT_EQ(present(), "0000000000");
    box.SetSelection(nullptr, options);
    EXPECT_EQ(present(), "0000000000");
}

TEST_F(TransformBoxTest, GroupsAreBoxedUnlessAllChildrenAreHighlighted) {
    YmbraContainer* container = AddContainer(0, 0, 0, 1, 1);
    AddRectangle(container);
    auto* second = AddRectangle(container);
    second->SetCenterPoint(PGPoint(70, 70));
    box.SetSelection(container, options);
    ExpectBox(Current(), {20, 20, 60, 55}, "group box");
    const cairo_path_t* outline = box.GetOutline();
    ASSERT_NE(outline, nullptr);
    // One closed rectangle: move, three lines, close (Cairo adds a move after a close).
    int moves = 0;
    for (int i = 0; i < outline->num_data; i += outline->data[i].header.length)
        if (outline->data[i].header.type == CAIRO_PATH_MOVE_TO) ++moves;
    EXPECT_LE(moves, 2);
    TransformBoxOptions all = options;
    all.highlightChildren = true;
    box.SetSelection(container, all);
    ExpectBox(Current(), {20, 20, 60, 55}, "children box");
    moves = 0;
    for (int i = 0; i < box.GetOutline()->num_data; i += box.GetOutline()->data[i].header.length)
        if (box.GetOutline()->data[i].header.type == CAIRO_PATH_MOVE_TO) ++moves;
    EXPECT_GE(moves, 2);
}

// A canvas without area maps nothing: no geometry, no drags, no infinite positions.
TEST_F(TransformBoxTest, ZeroSizeViewSkipsGeometry) {
    YmbraRectangle* rect = AddRectangle(layer);
    for (auto size : {std::make_pair(0, 0), std::make_pair(0, 300), std::make_pair(300, 0)}) {
        box.SetViewSize(size.first, size.second);
        box.SetSelection(rect, options);
        EXPECT_FALSE(box.HasView());
        EXPECT_EQ(box.GetOutline(), nullptr);
        EXPECT_FALSE(box.HasAnyHandle());
        EXPECT_EQ(box.HitTestHandle(0, 0), TRANSFORM_HANDLE_NONE);
        double x0, y0, x1, y1;
        EXPECT_FALSE(box.GetBoxPixels(&x0, &y0, &x1, &y1));
        const PGPoint p = box.PixelsToUnits(10, 10);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_EQ(box.GetSelected(), rect);
    }
    // The geometry comes back with an area.
    box.SetViewSize(400, 400);
    box.Refresh(options);
    EXPECT_TRUE(box.HasAnyHandle());
}

// The box in pixels scales with the view on each axis.
TEST_F(TransformBoxTest, BoxPixelsFollowTheViewSize) {
    YmbraRectangle* rect = AddRectangle(layer);
    box.SetViewSize(800, 400);
    box.SetSelection(rect, options);
    double x0, y0, x1, y1;
    ASSERT_TRUE(box.GetBoxPixels(&x0, &y0, &x1, &y1));
    EXPECT_NEAR(x0, 160, 1e-6);
    EXPECT_NEAR(y0, 80, 1e-6);
    EXPECT_NEAR(x1, 320, 1e-6);
    EXPECT_NEAR(y1, 120, 1e-6);
    const PGPoint units = box.PixelsToUnits(x0, y0);
    EXPECT_NEAR(units.x, 20, 1e-9);
    EXPECT_NEAR(units.y, 20, 1e-9);
}

}  // namespace
