// The layout editor's object tree with a large dashboard (needs an X display; without one, or
// without the editor built, these report an error and skip).
//   Editor_Load20000   a 20,000-object dashboard handed to the editor in a memory file: read into a
//                      fresh dashboard, taken over, the tree rebuilt and labelled;
//   Editor_Relabel20000   relabelling and recolouring every item of that tree once (what each
//                      property change or tree command does).
#include <benchmark/benchmark.h>

#ifdef QV_BENCH_CANVAS

#include <wx/app.h>
#include <wx/init.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "app/dasheditframe.h"
#include "app/dashobjectview.h"
#include "base/pfile.h"
#include "bench_toolkit.h"

namespace {

using qvbench::StartToolkit;

std::string Object(int type, const std::string& properties, const std::string& children = "") {
    return "<ymbra_object><ymbra_object_type>" + std::to_string(type) +
           "</ymbra_object_type><ymbra_object_properties>" + properties +
           "</ymbra_object_properties><ymbra_object_children>" + children + "</ymbra_object_children></ymbra_object>";
}

// 100 containers of 199 lines each in one layer, ids and descriptions on some: 20,003 objects.
std::string LargeDocument() {
    std::string lines;
    for (int i = 0; i < 199; ++i)
        lines += Object(100, std::string("<visible>") + (i % 7 ? "yes" : "no") + "</visible>" +
                                 (i % 5 ? "" : "<object_id>l" + std::to_string(i) + "</object_id>"));
    std::string containers;
    for (int i = 0; i < 100; ++i)
        containers += Object(3, "<visible>yes</visible><description>group</description><scale_x>1</scale_x>"
                                "<scale_y>1</scale_y>", lines);
    const std::string layer = Object(2, "<visible>yes</visible><scale_x>1</scale_x><scale_y>1</scale_y>", containers);
    return "<kvt_ymbra_tree><kvt_ymbraboard major_version=\"1\" minor_version=\"0\" open_password=\"\" "
           "edit_password=\"\"><ymbraboard_object>" +
           Object(1, "<visible>yes</visible>", layer) + "</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>";
}

DashEditFrame* Editor() {
    if (!DashEditFrame::GetInstance()) DashEditFrame::ShowEditor();
    return DashEditFrame::GetInstance();
}

void Load20000(benchmark::State& state) {
    if (!StartToolkit() || !Editor()) {
        state.SkipWithError("no display");
        return;
    }
    const std::string document = LargeDocument();
    for (auto _ : state) {
        PFileMemoryBuffer file;
        uint32_t written = 0;
        file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
        file.Write(document.data(), uint32_t(document.size()), &written);
        bool saved = false;
        Editor()->EditDashboard(&file, &saved, PString(u"Bench"));
        benchmark::DoNotOptimize(Editor()->GetObjectView()->GetTree()->GetCount());
    }
}

void Relabel20000(benchmark::State& state) {
    if (!StartToolkit() || !Editor()) {
        state.SkipWithError("no display");
        return;
    }
    DashObjectView* view = Editor()->GetObjectView();
    if (view->GetTree()->GetCount() < 20000) {
        state.SkipWithError("run Editor_Load20000 first");
        return;
    }
    for (auto _ : state) view->RefreshLabels(true);
}

}  // namespace

BENCHMARK(Load20000)->Name("Editor_Load20000")->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Relabel20000)->Name("Editor_Relabel20000")->Iterations(5)->Unit(benchmark::kMillisecond);

#endif  // QV_BENCH_CANVAS
