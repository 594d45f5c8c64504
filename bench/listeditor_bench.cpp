// The list editor dialogs opened on long lists (need an X display; without one, or without the
// editor built, these report an error and skip):
//   ListEditor_OpenPoints/N   a point dialog made on N points (the list filled, the last line
//                             selected, its values in the fields) and shown until it is on screen
//                             (destroying it is not timed); make_ms is the part before it is shown;
//   ListEditor_OpenPath/N     the same for a path dialog on N items of mixed commands;
//   ListEditor_OpenColorStops/N  the same for a colour stop dialog on N stops;
//   ListEditor_Cell<Kind>/N   the cell of a list entry of N points, path items or colour stops in a
//                             shown grid: the entry selected (its cell editor opened, as a click
//                             does), then a plain entry (the editor closed), each with the events it
//                             caused handled and the grid painted; open_ms and close_ms are the parts.
#include <benchmark/benchmark.h>

#ifdef QV_BENCH_CANVAS

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/utils.h>

#include "app/arraypointdoubleeditordialog.h"
#include "app/colorstopeditordialog.h"
#include "app/patheditordialog.h"
#include "bench_toolkit.h"
#include "quorvi/ymbraproperties.h"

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

wxArrayPGPoint MakePoints(int64_t count) {
    wxArrayPGPoint points;
    for (int64_t i = 0; i < count; ++i) points.Add(PGPoint(i % 100 + 0.125, i * 0.01));
    return points;
}

YmbraPathStructArray MakePath(int64_t count) {
    YmbraPathStructArray items;
    wxArrayPGPoint one;
    one.Add(PGPoint(1.5, 2.25));
    wxArrayPGPoint three = one;
    three.Add(PGPoint(3, 4));
    three.Add(PGPoint(5, 6));
    for (int64_t i = 0; i < count; ++i) {
        const int32_t type = static_cast<int32_t>(i % 4) + 1;
        items.Add(YmbraPathStruct(type, type == YMBRA_PATH_CURVE ? three : type == YMBRA_PATH_CLOSE ? wxArrayPGPoint()
                                                                                                     : one));
    }
    return items;
}

YmbraColorStopArray MakeStops(int64_t count) {
    YmbraColorStopArray stops;
    for (int64_t i = 0; i < count; ++i) {
        YmbraColorStop stop;
        stop.offset = static_cast<double>(i) * 100.0 / static_cast<double>(count);
        stop.color = PGColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13),
                             static_cast<uint8_t>(255 - i % 256));
        stops.Add(stop);
    }
    return stops;
}

void OpenPoints(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    Open<wxArrayPointDoubleEditorDialog>(state, MakePoints(state.range(0)), wxS("Point Editor"));
}

void OpenPath(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    Open<PathEditorDialog>(state, MakePath(state.range(0)), wxS("Path Editor"));
}

void OpenColorStops(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    Open<ColorStopEditorDialog>(state, MakeStops(state.range(0)), wxS("Color Stop Editor"));
}

// Handles every event the X server and the toolkit have queued, the resizes and repaints they cause
// included.
void Settle(wxWindow* window) {
    window->Update();
    gdk_display_sync(gdk_display_get_default());
    while (gtk_events_pending() || wxTheApp->HasPendingEvents()) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
    }
    window->Update();
}

// Selects the list entry and then a plain entry, timing each with what it caused.
void CellOpenClose(benchmark::State& state, wxPGProperty* list) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("grid"), wxDefaultPosition, wxSize(420, 300));
    wxPropertyGrid* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxPG_TOOLTIPS | wxPG_BOLD_MODIFIED);
    grid->Append(list);
    wxPGProperty* plain = grid->Append(new wxStringProperty(wxS("Name"), wxS("Name"), wxS("n")));
    frame->Show();
    const wxLongLong deadline = wxGetLocalTimeMillis() + 10000;
    while (!grid->IsShownOnScreen() && wxGetLocalTimeMillis() < deadline) {
        wxTheApp->Yield(true);
        wxMilliSleep(1);
    }
    Settle(grid);
    double opened = 0, closed = 0;
    for (auto _ : state) {
        wxLongLong start = wxGetLocalTimeMillis();
        grid->SelectProperty(list, true);
        Settle(grid);
        opened += (wxGetLocalTimeMillis() - start).ToDouble();
        start = wxGetLocalTimeMillis();
        grid->SelectProperty(plain, true);
        Settle(grid);
        closed += (wxGetLocalTimeMillis() - start).ToDouble();
    }
    state.counters["entries"] = static_cast<double>(state.range(0));
    state.counters["open_ms"] = opened / static_cast<double>(state.iterations());
    state.counters["close_ms"] = closed / static_cast<double>(state.iterations());
    grid->Clear();
    frame->Destroy();
    wxTheApp->Yield(true);
}

void CellPoints(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    CellOpenClose(state, new wxArrayPGPointProperty(wxS("Points"), wxS("Points"), MakePoints(state.range(0))));
}

void CellPath(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    CellOpenClose(state, new YmbraPathStructArrayProperty(wxS("Path"), wxS("Path"), MakePath(state.range(0))));
}

void CellColorStops(benchmark::State& state) {
    if (!StartToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    CellOpenClose(state, new YmbraColorStopArrayProperty(wxS("Stops"), wxS("Stops"), MakeStops(state.range(0))));
}

}  // namespace

BENCHMARK(OpenPoints)->Name("ListEditor_OpenPoints")->Arg(3000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPath)->Name("ListEditor_OpenPath")->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenColorStops)
    ->Name("ListEditor_OpenColorStops")
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CellPoints)->Name("ListEditor_CellPoints")->Arg(200)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(CellPath)->Name("ListEditor_CellPath")->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(CellColorStops)
    ->Name("ListEditor_CellColorStops")
    ->Arg(10000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

#endif  // QV_BENCH_CANVAS
