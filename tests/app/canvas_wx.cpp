// The layout editor's canvas in a window, driven by real X input: handle drags, Escape, the loss of
// the mouse capture, the needle tester, the position window, the idle redraw, and a screenshot
// compared with the offline render of the same file.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/needletesterframe.h"
#include "app/xyposframe.h"
#include "app/ymbraboardview.h"
#include "quorvi/ycontainer.h"
#include "quorvi/yellipse.h"
#include "quorvi/yneedle.h"
#include "quorvi/ypolygon.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yxmlfile.h"

namespace {

// Runs the toolkit's events (and idle events) until done() holds or the time is up.
bool Pump(const std::function<bool()>& done, int timeoutMs) {
    // The loop that is active, else one of our own, kept for the rest of the run.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) {
        loop = new wxGUIEventLoop;
        wxEventLoopBase::SetActive(loop);
    }
    wxStopWatch watch;
    for (;;) {
        while (loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessIdle();
        if (done && done()) return true;
        if (watch.Time() > timeoutMs) return false;
        wxMilliSleep(2);
    }
}

// Waits until every input sent so far has been handled: a round trip to the X server puts the events
// it made in the queue, and the queue is then run empty. For checks that nothing changed.
void SyncInput() {
    gdk_display_sync(gdk_display_get_default());
    Pump([] { return !gtk_events_pending() && !wxTheApp->HasPendingEvents(); }, 10000);
}

// Waits until the X server has the pointer at a screen point.
void PointerAt(const wxPoint& screen) {
    EXPECT_TRUE(Pump([&] { return wxGetMousePosition() == screen; }, 10000)) << "the pointer did not arrive";
}

void PumpFor(int ms) {
    Pump(nullptr, ms);
}

class TestHost : public YmbraboardViewHost {
public:
    bool HasObjectView() override { return true; }
    YmbraObject* GetSelectedObject() override { return selected; }
    void OnSelChanged() override {
        ++selChanged;
        if (view) view->UpdateSelection();
    }
    XYPosFrame* GetXYPosFrame() override { return xy; }
    void SetModified(bool m) override {
        if (m) ++modified;
    }

    YmbraboardView* view = nullptr;
    YmbraObject* selected = nullptr;
    XYPosFrame* xy = nullptr;
    int modified = 0;
    int selChanged = 0;
};

struct BoxPx {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class CanvasTest : public testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(40, 40), wxSize(520, 560));
        auto* bar = new wxMenuBar;
        auto* options = new wxMenu;
        options->AppendCheckItem(YMBRA_ID_HIGHLIGHT_SELECTED, "&Highlight Selected Object")->Check(true);
        options->AppendCheckItem(YMBRA_ID_HIGHLIGHT_CHILDREN, "Highlight &All Children of Selected Object");
        options->AppendCheckItem(YMBRA_ID_SHOW_TRANSFORM_BOXES, "&Show Transform Control Boxes")->Check(true);
        options->AppendCheckItem(YMBRA_ID_COMMIT_IMMEDIATELY, "&Commit Transformation Changes Immediately");
        options->AppendCheckItem(YMBRA_ID_LOCK_ASPECT, "&Lock Aspect Ratio While Transforming")->Check(true);
        bar->Append(options, "&Options");
        frame->SetMenuBar(bar);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(sizer);
        view = new YmbraboardView(frame, YMBRA_ID_CANVAS);
        sizer->Add(view, 1, wxEXPAND, 5);
        host.view = view;
        view->SetHost(&host);
        xy = new XYPosFrame(frame);
        host.xy = xy;
        frame->Show();
        frame->Raise();
        // Wait for the window to be mapped at its final size.
        wxSize last;
        int stable = 0;
        Pump(
            [&] {
                const wxSize now = view->GetCanvasSize();
                stable = (now == last && now.x > 100 && view->IsShownOnScreen()) ? stable + 1 : 0;
                last = now;
                return stable > 10;
            },
            5000);
        ParkPointer();
    }

    void TearDown() override {
        view->SetHost(nullptr);
        frame->Destroy();
        Pump([this] { return !wxTheApp->IsScheduledForDestruction(frame); }, 10000);
    }

    void SetOption(int id, bool ticked) {
        frame->GetMenuBar()->Check(id, ticked);
        view->UpdateSelection();
    }

    // A rectangle in the top layer, selected.
    YmbraRectangle* AddRectangle(double cx, double cy, double w, double h) {
        auto* rect = new YmbraRectangle;
        rect->SetCenterPoint(PGPoint(cx, cy));
        rect->SetSize(PGSize{w, h});
        view->GetDashboard()->GetChild(1)->AppendChild(rect);
        Select(rect);
        return rect;
    }

    // As the editor does before deleting objects: the canvas lets go of its selection first.
    void ClearObjects() {
        host.selected = nullptr;
        view->ClearSelection();
        view->GetDashboard()->GetChild(1)->DeleteAllChildren();
    }

    void Select(YmbraObject* object) {
        host.selected = object;
        view->UpdateSelection();
    }

    wxPoint Screen(const wxPoint& client) const { return view->GetCanvasOrigin() + client; }

    BoxPx Box() const {
        BoxPx b;
        EXPECT_TRUE(view->GetBoxPixels(&b.x0, &b.y0, &b.x1, &b.y1));
        return b;
    }

    wxPoint HandleCentre(int kind) const {
        for (const auto& h : view->GetHandles())
            if (h.kind == kind) return wxPoint(h.x, h.y);
        ADD_FAILURE() << "no handle " << kind;
        return wxPoint(-1, -1);
    }

    void MoveTo(const wxPoint& client) {
        // A move to where the pointer already is (an earlier test may have left it there) makes no
        // motion event: outside a drag, step next to it first.
        if (!view->IsDragging() && view->GetMousePosition() != client) {
            sim.MouseMove(Screen(client + wxPoint(1, 1)));
            Pump([&] { return view->GetMousePosition() == client + wxPoint(1, 1); }, 10000);
        }
        sim.MouseMove(Screen(client));
        EXPECT_TRUE(Pump([&] { return view->GetMousePosition() == client; }, 10000)) << "the pointer did not arrive";
    }

    void ParkPointer() {
        sim.MouseMove(wxPoint(1900, 1060));
        PointerAt(wxPoint(1900, 1060));
        SyncInput();
    }

    // Presses on the handle, moves by (dx, dy) in steps and, unless told otherwise, releases.
    void DragHandle(int kind, int dx, int dy, bool release = true) {
        const wxPoint from = HandleCentre(kind);
        MoveTo(from);
        sim.MouseDown();
        ASSERT_TRUE(Pump([&] { return view->IsDragging(); }, 10000)) << "handle " << kind;
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) MoveTo(from + wxPoint(dx * i / steps, dy * i / steps));
        if (release) {
            sim.MouseUp();
            ASSERT_TRUE(Pump([&] { return !view->IsDragging(); }, 10000));
        }
    }

    wxFrame* frame = nullptr;
    YmbraboardView* view = nullptr;
    XYPosFrame* xy = nullptr;
    TestHost host;
    wxUIActionSimulator sim;
};

// Each drag ends with the box its preview showed while the button was still down.
TEST_F(CanvasTest, HandleDragsMoveAndResizeAndMarkModified) {
    struct Case {
        const char* name;
        int handle;
        bool lock, commit;
        int dx, dy;
        double ex0, ey0, ex1, ey1;  // expected change of each box edge in pixels
        // The lock equalises deltas in dashboard units: on a canvas that is not square the y
        // changes are the x ones times height / width.
        bool yFromX = false;
        // A needle turned by half its sweep whose pointer starts at its hub, at the top-right corner
        // of the box: 1 a polygon, 2 a rectangle. A turned rectangle keeps no skew: the preview
        // shows the shape it can take, so only the release is compared with the preview.
        int needle = 0;
    };
    const Case cases[] = {
        {"move", 8, true, false, 30, 20, 30, 20, 30, 20},
        {"move, committed", 8, true, true, -24, 16, -24, 16, -24, 16},
        {"bottom-right, locked", 7, true, false, 40, 10, 0, 0, 40, 40, true},
        {"top-left, locked, committed", 0, true, true, -12, -30, -12, -12, 0, 0, true},
        {"right", 4, false, false, 36, 0, 0, 0, 36, 0},
        {"top, committed", 1, false, true, 0, -28, 0, -28, 0, 0},
        {"turned needle, left", 3, false, false, -20, 20, -20, 0, 0, 0, false, 1},
        {"turned needle, bottom, committed", 6, false, true, -20, 20, 0, 0, 0, 20, false, 1},
        {"turned needle, top-left", 0, false, false, -20, 20, -20, 20, 0, 0, false, 1},
        {"turned rectangle needle, top-left", 0, false, false, -20, 20, 0, 0, 0, 0, false, 2},
        {"turned rectangle needle, left, committed", 3, false, true, -20, 20, 0, 0, 0, 0, false, 2},
    };
    for (const Case& c : cases) {
        ClearObjects();
        SetOption(YMBRA_ID_LOCK_ASPECT, c.lock);
        SetOption(YMBRA_ID_COMMIT_IMMEDIATELY, c.commit);
        YmbraRectangle* rect = nullptr;
        if (c.needle) {
            auto* needle = new YmbraNeedle;
            if (c.needle == 1) {
                auto* pointer = new YmbraPolygon;
                wxArrayPGPoint points;
                for (const PGPoint& p : {PGPoint(50, 50), PGPoint(80, 49), PGPoint(80, 51)}) points.Add(p);
                pointer->SetPoints(points);
                needle->AppendChild(pointer);
            } else {
                auto* pointer = new YmbraRectangle;
                pointer->SetCenterPoint(PGPoint(65, 50));
                pointer->SetSize(PGSize{30, 2});
                needle->AppendChild(pointer);
            }
            view->GetDashboard()->GetChild(1)->AppendChild(needle);
            needle->SetPreviewPercent(view->GetDashboard(), 50);
            Select(needle);
        } else {
            rect = AddRectangle(40, 40, 30, 20);
        }
        const BoxPx before = Box();
        const int modified = host.modified;
        DragHandle(c.handle, c.dx, c.dy, false);
        const BoxPx preview = Box();
        sim.MouseUp();
        ASSERT_TRUE(Pump([&] { return !view->IsDragging(); }, 10000)) << c.name;
        const BoxPx after = Box();
        EXPECT_NEAR(after.x0, preview.x0, 0.05) << c.name;
        EXPECT_NEAR(after.y0, preview.y0, 0.05) << c.name;
        EXPECT_NEAR(after.x1, preview.x1, 0.05) << c.name;
        EXPECT_NEAR(after.y1, preview.y1, 0.05) << c.name;
        const wxSize canvas = view->GetCanvasSize();
        const double yScale = c.yFromX ? double(canvas.y) / canvas.x : 1.0;
        if (c.needle != 2) {
            EXPECT_NEAR(after.x0 - before.x0, c.ex0, 1.01) << c.name;
            EXPECT_NEAR(after.y0 - before.y0, c.ey0 * yScale, 1.01) << c.name;
            EXPECT_NEAR(after.x1 - before.x1, c.ex1, 1.01) << c.name;
            EXPECT_NEAR(after.y1 - before.y1, c.ey1 * yScale, 1.01) << c.name;
        }
        EXPECT_GT(host.modified, modified) << c.name;
        EXPECT_FALSE(view->HasCapture()) << c.name;
        EXPECT_TRUE(view->IsCrosshairVisible()) << c.name;
        // The object itself carries the change.
        const wxSize size = view->GetCanvasSize();
        if (rect) { EXPECT_NEAR(rect->GetSize().x, (after.x1 - after.x0) * 100.0 / size.x, 0.01) << c.name; }
        ParkPointer();
    }
}

// A move ends where the pointer ends, within a pixel, with immediate commits too: also when the
// pointer runs past the canvas's edge while the move handle stays inside it, and for a needle turned
// by its preview. A click on a handle without a move changes nothing and leaves the document
// unmodified.
TEST_F(CanvasTest, MovesEndWhereThePointerEnds) {
    struct Case {
        const char* name;
        bool needle, commit;
        std::vector<wxPoint> path;  // pixels from the grab point; the last one is where the button goes up
    };
    const std::vector<wxPoint> pastTheLeftEdge = {{-50, 0}, {-100, 0}, {-101, 1}, {-99, 2}, {-101, -1}, {-100, 0}};
    const Case cases[] = {
        {"past the left edge", false, false, pastTheLeftEdge},
        {"past the left edge, committed", false, true, pastTheLeftEdge},
        {"turned needle", true, false, {{40, 10}, {80, 0}}},
        {"turned needle, committed", true, true, {{40, 10}, {80, 0}}},
    };
    // Room on the screen left of the canvas for the pointer to go.
    frame->Move(300, 40);
    ASSERT_TRUE(Pump([&] { return view->GetCanvasOrigin().x >= 300; }, 10000));
    SetOption(YMBRA_ID_LOCK_ASPECT, true);
    for (const Case& c : cases) {
        ClearObjects();
        SetOption(YMBRA_ID_COMMIT_IMMEDIATELY, c.commit);
        if (c.needle) {
            // Turned by half its sweep about (50, 50), as the needle tester's slider at 50 % does.
            auto* needle = new YmbraNeedle;
            auto* pointer = new YmbraRectangle;
            pointer->SetCenterPoint(PGPoint(35, 30));
            pointer->SetSize(PGSize{20, 10});
            needle->AppendChild(pointer);
            view->GetDashboard()->GetChild(1)->AppendChild(needle);
            needle->SetPreviewPercent(view->GetDashboard(), 50);
            Select(needle);
        } else {
            AddRectangle(15, 40, 20, 20);
        }
        const BoxPx before = Box();
        int modified = host.modified;

        // A click on the move handle alone.
        const wxPoint grab = HandleCentre(8);
        MoveTo(grab);
        sim.MouseDown();
        ASSERT_TRUE(Pump([&] { return view->IsDragging(); }, 10000)) << c.name;
        sim.MouseUp();
        ASSERT_TRUE(Pump([&] { return !view->IsDragging(); }, 10000)) << c.name;
        EXPECT_EQ(host.modified, modified) << c.name;
        EXPECT_NEAR(Box().x0, before.x0, 1e-9) << c.name;
        EXPECT_NEAR(Box().y0, before.y0, 1e-9) << c.name;

        sim.MouseDown();
        ASSERT_TRUE(Pump([&] { return view->IsDragging(); }, 10000)) << c.name;
        for (const wxPoint& step : c.path) MoveTo(grab + step);
        // The pointer has left the canvas; the handle is held inside it.
        if (!c.needle) {
            EXPECT_LT(grab.x + c.path.back().x, 0) << c.name;
            EXPECT_GT(HandleCentre(8).x, 0) << c.name;
        }
        sim.MouseUp();
        ASSERT_TRUE(Pump([&] { return !view->IsDragging(); }, 10000)) << c.name;
        const BoxPx after = Box();
        const wxPoint end = c.path.back();
        EXPECT_NEAR(after.x0 - before.x0, end.x, 1.0) << c.name;
        EXPECT_NEAR(after.y0 - before.y0, end.y, 1.0) << c.name;
        EXPECT_NEAR(after.x1 - after.x0, before.x1 - before.x0, 0.01) << c.name;
        EXPECT_NEAR(after.y1 - after.y0, before.y1 - before.y0, 0.01) << c.name;
        EXPECT_GT(host.modified, modified) << c.name;
        ParkPointer();
    }
}

// Escape during a drag restores the object, with and without immediate commits; releasing the
// button afterwards changes nothing.
TEST_F(CanvasTest, EscapeDuringADragRestoresTheObject) {
    SetOption(YMBRA_ID_LOCK_ASPECT, false);
    for (bool commit : {true, false}) {
        ClearObjects();
        SetOption(YMBRA_ID_COMMIT_IMMEDIATELY, commit);
        YmbraRectangle* rect = AddRectangle(50, 50, 20, 20);
        const BoxPx before = Box();
        for (int handle : {8, 7, 3}) {
            DragHandle(handle, 40, 24, false);
            if (commit) { EXPECT_NE(rect->GetCenterPoint().x, 50) << handle; }
            sim.Char(WXK_ESCAPE);
            ASSERT_TRUE(Pump([&] { return !view->IsDragging(); }, 10000)) << handle;
            EXPECT_FALSE(view->HasCapture());
            sim.MouseUp();
            SyncInput();
            EXPECT_NEAR(rect->GetCenterPoint().x, 50, 1e-9) << handle << " commit " << commit;
            EXPECT_NEAR(rect->GetCenterPoint().y, 50, 1e-9) << handle << " commit " << commit;
            EXPECT_NEAR(rect->GetSize().x, 20, 1e-9) << handle << " commit " << commit;
            EXPECT_NEAR(rect->GetSize().y, 20, 1e-9) << handle << " commit " << commit;
            const BoxPx after = Box();
            EXPECT_NEAR(after.x0, before.x0, 1e-6);
            EXPECT_NEAR(after.x1, before.x1, 1e-6);
        }
    }
}

// Losing the capture ends the drag: committed steps stay, and the box is drawn from the object.
TEST_F(CanvasTest, CaptureLostEndsTheDragKeepingCommittedSteps) {
    SetOption(YMBRA_ID_COMMIT_IMMEDIATELY, true);
    YmbraRectangle* rect = AddRectangle(50, 50, 20, 20);
    DragHandle(8, 40, 0, false);
    const double moved = rect->GetCenterPoint().x;
    EXPECT_GT(moved, 50);
    // As the toolkit does when another client takes the pointer: the capture is gone first.
    if (view->HasCapture()) view->ReleaseMouse();
    wxMouseCaptureLostEvent lost(view->GetId());
    lost.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(view->IsDragging());
    sim.MouseUp();
    SyncInput();
    EXPECT_DOUBLE_EQ(rect->GetCenterPoint().x, moved);
    const BoxPx box = Box();
    const wxSize size = view->GetCanvasSize();
    EXPECT_NEAR((box.x0 + box.x1) / 2 * 100.0 / size.x, moved, 1e-6);
    EXPECT_GT(host.modified, 0);
}

// The rotate knob of a container turns it; Shift snaps the angle down to a multiple of 15.
TEST_F(CanvasTest, RotateKnobTurnsAContainer) {
    auto* container = new YmbraContainer;
    view->GetDashboard()->GetChild(1)->AppendChild(container);
    auto* rect = new YmbraRectangle;
    container->AppendChild(rect);
    Select(container);
    const wxPoint pivot = HandleCentre(9);  // the extents' centre: between point and knob
    const wxSize size = view->GetCanvasSize();
    const wxPoint centre(size.x / 2, size.y / 2);
    ASSERT_NEAR(pivot.y, centre.y, 1);
    const wxPoint knob(centre.x + (pivot.x - centre.x) * 2, centre.y);
    for (bool shift : {false, true}) {
        container->SetRotationAngle(0);
        Select(container);
        MoveTo(knob);
        sim.MouseDown();
        ASSERT_TRUE(Pump([&] { return view->IsDragging(); }, 10000));
        if (shift) sim.KeyDown(WXK_SHIFT);
        // 100 pixels along the direction of 44 degrees.
        MoveTo(centre + wxPoint(72, 69));
        sim.MouseUp();
        ASSERT_TRUE(Pump([&] { return !view->IsDragging(); }, 10000));
        if (shift) sim.KeyUp(WXK_SHIFT);
        SyncInput();
        const double expected = shift ? 30.0 : std::atan2(69.0 * 100 / size.y, 72.0 * 100 / size.x) * 180 / M_PI;
        EXPECT_NEAR(container->GetRotationAngle(), expected, 0.5) << "shift " << shift;
    }
}

TEST_F(CanvasTest, PositionWindowFollowsTheMouseAndCrosshairHidesOverHandles) {
    EXPECT_EQ(xy->GetXText(), "0.000");
    EXPECT_EQ(xy->GetYText(), "0.000");
    const wxSize size = view->GetCanvasSize();
    MoveTo(wxPoint(size.x / 4, size.y / 2));
    ASSERT_TRUE(Pump([&] { return xy->GetXText() != "0.000"; }, 10000));
    EXPECT_NEAR(std::atof(xy->GetXText().utf8_str()), 25.0, 100.0 / size.x);
    EXPECT_NEAR(std::atof(xy->GetYText().utf8_str()), 50.0, 100.0 / size.y);
    EXPECT_TRUE(view->IsCrosshairVisible());

    AddRectangle(50, 50, 20, 20);
    MoveTo(HandleCentre(8));
    EXPECT_FALSE(view->IsCrosshairVisible());
    MoveTo(wxPoint(5, 5));
    EXPECT_TRUE(view->IsCrosshairVisible());

    // A canvas without area reports nothing (no infinite coordinates).
    const wxString x = xy->GetXText();
    auto* empty = new YmbraboardView(frame, wxID_ANY, wxPoint(0, 0), wxSize(0, 0));
    empty->SetHost(&host);
    empty->SetSize(0, 0);
    empty->DrawCrosshair(wxPoint(3, 3), nullptr);
    EXPECT_EQ(xy->GetXText(), x);
    empty->SetHost(nullptr);
    empty->Destroy();

    // Its close box only hides it.
    xy->Show();
    EXPECT_FALSE(xy->Close(false));
    EXPECT_FALSE(xy->IsShown());
    EXPECT_EQ(xy->GetXText(), x);
}

// The idle loop repaints only while something highlighted moves, about ten times a second, and not
// at all when nothing is selected or the highlight options are off. A loaded machine paints less
// often, never more: the animation is waited for, and only the upper bounds count time.
TEST_F(CanvasTest, IdleRedrawOnlyWhileSomethingAnimates) {
    auto paintsDuring = [&](int ms) {
        const uint64_t start = view->GetPaintCount();
        PumpFor(ms);
        return view->GetPaintCount() - start;
    };
    SyncInput();
    EXPECT_LE(paintsDuring(600), 1u);
    AddRectangle(50, 50, 20, 20);
    const uint64_t before = view->GetPaintCount();
    EXPECT_TRUE(Pump([&] { return view->GetPaintCount() >= before + 4; }, 30000)) << "the highlight does not move";
    EXPECT_LE(paintsDuring(1000), 30u);
    SetOption(YMBRA_ID_HIGHLIGHT_SELECTED, false);
    SetOption(YMBRA_ID_SHOW_TRANSFORM_BOXES, false);
    SyncInput();
    EXPECT_LE(paintsDuring(600), 1u);
}

TEST_F(CanvasTest, NeedleTesterMovesNeedles) {
    auto* tester = new NeedleTesterFrame(frame);
    tester->SetView(view);
    tester->SetPosition(wxPoint(700, 100));
    tester->Show();
    auto* needle = new YmbraNeedle;
    auto* pointer = new YmbraRectangle;
    needle->AppendChild(pointer);
    auto* container = new YmbraContainer;  // a needle deeper in the tree is reached too
    view->GetDashboard()->GetChild(1)->AppendChild(container);
    container->AppendChild(needle);
    Select(needle);
    SyncInput();
    const BoxPx start = Box();

    // Tick the box with a click, then take the slider to its end with the keyboard.
    wxCheckBox* check = tester->GetCheckBox();
    sim.MouseMove(check->GetScreenRect().GetLeftTop() + check->GetSize() / 2);
    PointerAt(check->GetScreenRect().GetLeftTop() + check->GetSize() / 2);
    sim.MouseClick();
    ASSERT_TRUE(Pump([&] { return check->GetValue(); }, 10000));
    EXPECT_DOUBLE_EQ(needle->GetPreviewPercent(), 0.0);
    wxSlider* slider = tester->GetSlider();
    sim.MouseMove(slider->GetScreenRect().GetLeftTop() + wxPoint(4, slider->GetSize().y / 2));
    PointerAt(slider->GetScreenRect().GetLeftTop() + wxPoint(4, slider->GetSize().y / 2));
    sim.MouseClick();
    SyncInput();
    slider->SetFocus();
    Pump([&] { return wxWindow::FindFocus() == slider; }, 10000);
    sim.Char(WXK_END);
    ASSERT_TRUE(Pump([&] { return slider->GetValue() == 100; }, 10000));
    ASSERT_TRUE(Pump([&] { return needle->GetPreviewPercent() == 100.0; }, 10000));
    // The outline follows the turned needle.
    const BoxPx turned = Box();
    EXPECT_GT(std::fabs(turned.x0 - start.x0) + std::fabs(turned.y0 - start.y0), 2.0);

    // Unticking drives every preview to 0, whatever the slider shows.
    sim.MouseMove(check->GetScreenRect().GetLeftTop() + check->GetSize() / 2);
    PointerAt(check->GetScreenRect().GetLeftTop() + check->GetSize() / 2);
    sim.MouseClick();
    ASSERT_TRUE(Pump([&] { return !check->GetValue(); }, 10000));
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_DOUBLE_EQ(needle->GetPreviewPercent(), 0.0);

    // The close box hides it.
    EXPECT_FALSE(tester->Close(false));
    EXPECT_FALSE(tester->IsShown());
}

// With the highlights off and the pointer away, the window shows what the offline renderer draws
// from the saved file (the render-time line at the top aside).
TEST_F(CanvasTest, ScreenshotMatchesTheOfflineRender) {
    SetOption(YMBRA_ID_HIGHLIGHT_SELECTED, false);
    SetOption(YMBRA_ID_SHOW_TRANSFORM_BOXES, false);
    Ymbraboard* board = view->GetDashboard();
    auto* ellipse = new YmbraEllipse;
    board->GetChild(0)->AppendChild(ellipse);
    AddRectangle(60, 55, 50, 30);
    auto* turned = new YmbraContainer;
    turned->SetRotationAngle(20);
    board->GetChild(1)->AppendChild(turned);
    auto* inner = new YmbraRectangle;
    inner->SetCenterPoint(PGPoint(30, 75));
    turned->AppendChild(inner);
    Select(nullptr);

    char dir[] = "/tmp/canvas-shot-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/board.qvd";
    const std::string png = std::string(dir) + "/render.png";
    YmbraXmlFile writer;
    ASSERT_EQ(writer.Save(Utf8ToWide(file.c_str()), board), 0);

    ParkPointer();
    const uint64_t paints = view->GetPaintCount();
    view->Refresh();
    ASSERT_TRUE(Pump([&] { return view->GetPaintCount() > paints; }, 10000)) << "no repaint";
    SyncInput();
    const wxSize size = view->GetCanvasSize();
    wxBitmap shot(size.x, size.y, 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(shot);
        const wxPoint origin = view->GetCanvasOrigin();
        memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    }
    const wxImage seen = shot.ConvertToImage();

    const std::string command = std::string(QV_TOOL_PATH) + " dash render " + file + " " + std::to_string(size.x) +
                                " " + std::to_string(size.y) + " " + png + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    wxImage expected;
    ASSERT_TRUE(expected.LoadFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(expected.GetWidth(), size.x);
    ASSERT_EQ(expected.GetHeight(), size.y);

    // The render-time line takes the top rows.
    const int top = 24;
    long differing = 0, compared = 0, drawn = 0;
    const int bgR = expected.GetRed(2, size.y - 2), bgG = expected.GetGreen(2, size.y - 2),
              bgB = expected.GetBlue(2, size.y - 2);
    for (int y = top; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            ++compared;
            if (expected.GetRed(x, y) != bgR || expected.GetGreen(x, y) != bgG || expected.GetBlue(x, y) != bgB)
                ++drawn;
            const int d = std::abs(seen.GetRed(x, y) - expected.GetRed(x, y)) +
                          std::abs(seen.GetGreen(x, y) - expected.GetGreen(x, y)) +
                          std::abs(seen.GetBlue(x, y) - expected.GetBlue(x, y));
            if (d > 12) ++differing;
        }
    }
    // The objects cover a good part of the canvas, so a blank window would not pass.
    EXPECT_GT(drawn, compared / 10);
    EXPECT_LT(differing, compared / 1000) << differing << " of " << compared << " pixels differ";
    if (differing < compared / 1000) {
        std::remove(file.c_str());
        std::remove(png.c_str());
        rmdir(dir);
    }
}

}  // namespace
