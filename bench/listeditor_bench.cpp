// The list editor dialogs opened on long lists (need an X display; without one, or without the
// editor built, these report an error and skip):
//   ListEditor_OpenPoints/N   a point dialog made on N points (the list filled, the last line
//                             selected, its values in the fields) and shown until it is on screen
//                             (destroying it is not timed); make_ms is the part before it is shown;
//   ListEditor_OpenPath/N     the same for a path dialog on N items of mixed commands.
#include <benchmark/benchmark.h>

#ifdef QV_BENCH_CANVAS

#include <wx/app.h>
#include <wx/utils.h>

#include "app/arraypointdoubleeditordialog.h"
#include "app/patheditordialog.h"
#include "bench_toolkit.h"

namespace {

using qvbench::StartToolkit;

const long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

template <class Dialog, class List>
void Open(benchmark::State& state, const List& list, const wxString& caption) {
    double made = 0;
    for (auto _ : state) {
        const wxLongLong start = wxGetLocalTimeMillis();
        auto* dialog = new Dialog(list, nullptr, 10013, caption, wxDefaultPosition, wxSize(400, 300), kStyle);
        made += (wxGetLocalTimeMillis() - start).ToDouble();
        dialog->Show();
        const wxLongLong deadline = wxGetLocalTimeMillis() + 10000;
        while (!dialog->IsShownOnScreen() && wxGetLocalTimeMillis() < deadline) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
        wxTheApp->Yield(true);
        benchmark::DoNotOptimize(dialog->GetListBox()->GetCount());
        state.PauseTiming();
        dialog->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(state.range(0));
    // Milliseconds per dialog spent making it (the list filled), before it is shown.
    state.counters["make_ms"] = made / static_cast<double>(state.iterations());
}

void OpenPoints(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    wxArrayPGPoint points;
    for (int64_t i = 0; i < state.range(0); ++i) points.Add(PGPoint(i % 100 + 0.125, i * 0.01));
    Open<wxArrayPointDoubleEditorDialog>(state, points, wxS("Point Editor"));
}

void OpenPath(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    YmbraPathStructArray items;
    wxArrayPGPoint one;
    one.Add(PGPoint(1.5, 2.25));
    wxArrayPGPoint three = one;
    three.Add(PGPoint(3, 4));
    three.Add(PGPoint(5, 6));
    for (int64_t i = 0; i < state.range(0); ++i) {
        const int32_t type = static_cast<int32_t>(i % 4) + 1;
        items.Add(YmbraPathStruct(type, type == YMBRA_PATH_CURVE ? three : type == YMBRA_PATH_CLOSE ? wxArrayPGPoint()
                                                                                                     : one));
    }
    Open<PathEditorDialog>(state, items, wxS("Path Editor"));
}

}  // namespace

BENCHMARK(OpenPoints)->Name("ListEditor_OpenPoints")->Arg(3000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPath)->Name("ListEditor_OpenPath")->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

#endif  // QV_BENCH_CANVAS
