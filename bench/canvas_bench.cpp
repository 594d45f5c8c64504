// The layout editor's canvas at 800 x 800 client pixels with the gauge dashboard, in a real window
// (needs an X display; without one, or without the editor built, these report an error and skip).
//   Canvas_NeedleDrag        each frame the needle tester's value changes (every object's preview
//                            percent, the needle selected so its outline follows) and the canvas
//                            paints synchronously (everything drawn into an image, then put on the
//                            window); layer caches on, so only the needle layer is redrawn;
//   Canvas_ObjectDrag/Preview  each frame the move handle of the first needle is dragged one step:
//                            the outline and box preview follow, the object is untouched;
//   Canvas_ObjectDrag/Commit   the same with immediate commits: the needle is moved every frame, its
//                            layer redrawn, the selection recomputed;
//   Canvas_IdleRedraw/Selected   two seconds of the running event loop with a selection whose dashes
//                            march: cpu_pct is the process CPU time over the wall time;
//   Canvas_IdleRedraw/Nothing    the same with nothing selected (nothing animates).
// Frame times are mean_ms and p95_ms.
#include <benchmark/benchmark.h>

#ifdef QV_BENCH_CANVAS

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/needletesterframe.h"
#include "app/ymbraboardview.h"
#include "bench_toolkit.h"
#include "gauge_board.h"
#include "platform/dccairo_wx.h"
#include "quorvi/yboard.h"

namespace {

constexpr int kFrames = 200;

// Starts the toolkit once, with an active event loop for Drain; false without a display.
bool Toolkit() {
    static const bool started = [] {
        if (!qvbench::StartToolkit()) return false;
        static wxGUIEventLoop loop;
        wxEventLoopBase::SetActive(&loop);
        return true;
    }();
    return started;
}

void Drain() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (int i = 0; i < 1000 && loop && loop->Pending(); ++i) loop->Dispatch();
}

class Host : public YmbraboardViewHost {
public:
    bool HasObjectView() override { return true; }
    YmbraObject* GetSelectedObject() override { return selected; }
    void OnSelChanged() override { view->UpdateSelection(); }
    XYPosFrame* GetXYPosFrame() override { return nullptr; }
    void SetModified(bool) override {}
    YmbraboardView* view = nullptr;
    YmbraObject* selected = nullptr;
};

// A frame whose canvas shows the gauge at 800 x 800.
struct Canvas {
    Canvas() {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 900));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(sizer);
        view = new YmbraboardView(frame, YMBRA_ID_CANVAS, wxDefaultPosition, wxDefaultSize, 0);
        sizer->Add(view, 1, wxEXPAND, 0);
        host.view = view;
        view->SetHost(&host);
        std::unique_ptr<Ymbraboard> gauge = qvbench::MakeGaugeDashboard();
        *view->GetDashboard() = *gauge;
        frame->SetClientSize(800, 800);
        frame->Show();
        for (int i = 0; i < 200 && (view->GetClientSize() != wxSize(800, 800) || !view->IsShownOnScreen()); ++i) {
            Drain();
            wxMilliSleep(5);
        }
        Paint();
    }
    ~Canvas() {
        view->SetHost(nullptr);
        frame->Destroy();
        Drain();
        wxTheApp->ProcessIdle();
    }
    void Select(YmbraObject* object) {
        host.selected = object;
        view->UpdateSelection();
    }
    YmbraObject* Needle(int index) const { return view->GetDashboard()->GetChild(1)->GetChild(index); }
    // What a paint does, synchronously: everything drawn into an off-screen image, which is then
    // put on the window.
    void Paint() {
        cairo_surface_t* image = view->RenderToSurface();
        if (!image) return;
        {
            wxClientDC dc(view);
            PPaintSurfaceOnDC(dc, image, 0, 0);
        }
        cairo_surface_destroy(image);
        ++paints;
    }

    wxFrame* frame = nullptr;
    YmbraboardView* view = nullptr;
    Host host;
    int paints = 0;
};

void Report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    double sum = 0;
    for (double v : ms) sum += v;
    std::sort(ms.begin(), ms.end());
    state.counters["mean_ms"] = sum / ms.size();
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(std::ceil(0.95 * ms.size())) - 1)];
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void NeedleDrag(benchmark::State& state) {
    if (!Toolkit()) {
        state.SkipWithError("no display");
        return;
    }
    Canvas canvas;
    canvas.Select(canvas.Needle(0));
    Ymbraboard* board = canvas.view->GetDashboard();
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double percent = (frame++ % 101);
        NeedleTesterFrame::SetPreviewRecursive(board, board, percent);
        canvas.view->UpdateSelection();
        canvas.Paint();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(Ms(elapsed) / 1000.0);
        ms.push_back(Ms(elapsed));
    }
    Report(state, ms);
}

void ObjectDrag(benchmark::State& state, bool commit) {
    if (!Toolkit()) {
        state.SkipWithError("no display");
        return;
    }
    Canvas canvas;
    canvas.Select(canvas.Needle(0));
    const wxPoint grab = canvas.view->GetHandleCentre(TRANSFORM_HANDLE_MOVE);
    canvas.view->StartDrag(grab, TRANSFORM_HANDLE_MOVE);
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Back and forth over 100 pixels.
        const int step = frame++ % 100;
        const wxPoint at = grab + wxPoint(step < 50 ? step : 100 - step, step < 50 ? step / 2 : (100 - step) / 2);
        canvas.view->PreviewDrag(at);
        if (commit) canvas.view->ApplyDrag(at);
        canvas.Paint();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(Ms(elapsed) / 1000.0);
        ms.push_back(Ms(elapsed));
    }
    canvas.view->EndDrag();
    Report(state, ms);
    state.counters["paints"] = canvas.paints;
}

void ObjectDragPreview(benchmark::State& state) { ObjectDrag(state, false); }
void ObjectDragCommit(benchmark::State& state) { ObjectDrag(state, true); }

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Runs the toolkit's own event loop for the time given and reports the share of one core it used.
void IdleRedraw(benchmark::State& state, bool selected) {
    if (!Toolkit()) {
        state.SkipWithError("no display");
        return;
    }
    Canvas canvas;
    if (selected) canvas.Select(canvas.Needle(0));
    const uint64_t paints = canvas.view->GetPaintCount();
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        wxGUIEventLoop loop;
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        const double cpu0 = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        stop.StartOnce(2000);
        loop.Run();
        cpu += CpuSeconds() - cpu0;
        wall += Ms(std::chrono::steady_clock::now() - start) / 1000.0;
        state.SetIterationTime(Ms(std::chrono::steady_clock::now() - start) / 1000.0);
    }
    state.counters["cpu_pct"] = wall > 0 ? 100.0 * cpu / wall : 0;
    state.counters["paints_per_s"] = wall > 0 ? (canvas.view->GetPaintCount() - paints) / wall : 0;
}

void IdleSelected(benchmark::State& state) { IdleRedraw(state, true); }
void IdleNothing(benchmark::State& state) { IdleRedraw(state, false); }

}  // namespace

BENCHMARK(NeedleDrag)->Name("Canvas_NeedleDrag")->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectDragPreview)
    ->Name("Canvas_ObjectDrag/Preview")
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectDragCommit)
    ->Name("Canvas_ObjectDrag/Commit")
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleSelected)->Name("Canvas_IdleRedraw/Selected")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(IdleNothing)->Name("Canvas_IdleRedraw/Nothing")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

#endif  // QV_BENCH_CANVAS
