// A representative gauge dashboard through the flat dashboard interface, at 800 x 480 and 1920 x 1080:
// three tick scales (21 labelled and 81 minor ticks each), two needles, four text read-outs, two
// hatch fills, a gradient arc ring, a 512 x 512 picture and a dashed line. The static parts lie in the
// bottom layer, the needles in the top one.
//   Gauge_NeedlesMove/Cached   each frame the two needle values change (DashUpdateValues pulls them
//                              from the host callbacks), drawn with the layer caches: only the top
//                              layer is redrawn;
//   Gauge_NeedlesMove/Direct   the same in direct mode (render flag 1): everything drawn every frame;
//   Gauge_RsvgConvert          rsvg-convert on an equivalent SVG at the same sizes, one process a frame.
// Each reports mean_ms and p95_ms, the mean and the 95th percentile of its frame times.
//   Dash_UpdateValues_1000     DashUpdateValues on a dashboard of 1,000 data values, all changing;
//   Dash_HitTestObject_200     DashHitTestObject on a 200-object dashboard for its first object, whose
//                              199 later siblings are all tested for covering it.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/pfile.h"
#include "pgraphics/pgimage.h"
#include "quorvi/yarc.h"
#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "quorvi/yellipse.h"
#include "quorvi/ylayer.h"
#include "quorvi/yline.h"
#include "quorvi/ylists.h"
#include "quorvi/yneedle.h"
#include "quorvi/ypicture.h"
#include "quorvi/yrectangle.h"
#include "quorvi/ytext.h"
#include "quorvi/ytickmarks.h"
#include "quorvi/yxmlfile.h"

#include "bench_files.h"
#include "gauge_board.h"

namespace {

constexpr int kFrames = 200;
using namespace qvbench::gauge;

// ---- Frame timing ----

class Frames {
public:
    void Add(double ms) { m_ms.push_back(ms); }
    void Report(benchmark::State& state) {
        if (m_ms.empty()) return;
        double sum = 0;
        for (double v : m_ms) sum += v;
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t index = static_cast<size_t>(std::ceil(0.95 * sorted.size())) - 1;
        state.counters["mean_ms"] = sum / sorted.size();
        state.counters["p95_ms"] = sorted[std::min(index, sorted.size() - 1)];
    }

private:
    std::vector<double> m_ms;
};

using qvbench::TempDir;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void NeedlesMove(benchmark::State& state, bool direct) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    auto board = MakeGauge();
    if (direct) DashSetRenderFlags(board.get(), YMBRA_RENDER_DIRECT);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    DashUpdateValues(board.get());
    DashRender(board.get(), cr, width, height);  // the caches are made outside the timing
    Frames frames;
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Numbers()[u"SPEED"] = (frame % 100);
        Numbers()[u"RPM"] = 100 - (frame % 100);
        ++frame;
        DashUpdateValues(board.get());
        cairo_save(cr);
        DashRender(board.get(), cr, width, height);
        cairo_restore(cr);
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        frames.Add(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) state.SkipWithError("the context went into an error state");
    frames.Report(state);
    // The last frame, to set beside rsvg-convert's picture of the SVG.
    const std::string png = TempDir() + "/qvbench-gauge-" + (direct ? "direct-" : "cached-") + std::to_string(width) +
                            ".png";
    cairo_surface_write_to_png(surface, png.c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Cached(benchmark::State& state) { NeedlesMove(state, false); }
void Direct(benchmark::State& state) { NeedlesMove(state, true); }

// ---- The same gauge as SVG for rsvg-convert ----

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    out += buf;
}

// Ticks of one scale as SVG lines (and labels as text), on the same circle as the dashboard's.
void SvgScale(std::string& svg, const GaugeSpec& g, int count, double length, bool labels) {
    for (int i = 0; i < count; ++i) {
        const double a = (135 + 270.0 * i / (count - 1)) * M_PI / 180;
        const double c = std::cos(a), s = std::sin(a);
        const double inner = g.r * (1 - length / 100);
        Append(svg, "<line x1=\"%.3f\" y1=\"%.3f\" x2=\"%.3f\" y2=\"%.3f\" stroke=\"#fff\" stroke-width=\"%g\"/>\n",
               g.cx + c * g.r, g.cy + s * g.r, g.cx + c * inner, g.cy + s * inner, labels ? 0.6 : 0.3);
        if (labels) {
            const double at = g.r * 0.75;
            Append(svg,
                   "<text x=\"%.3f\" y=\"%.3f\" font-family=\"Bitstream Vera Sans\" font-size=\"%.3f\" "
                   "fill=\"#fff\" text-anchor=\"middle\" dominant-baseline=\"middle\">%d</text>\n",
                   g.cx + c * at, g.cy + s * at, g.r / 10, i * 10);
        }
    }
}

std::string WriteSvg() {
    const std::string dir = TempDir();
    // The picture beside the SVG, which rsvg-convert loads from the same folder.
    PGImage image = Picture512();
    PFileStdio png;
    if (png.Open(Utf8ToWide((dir + "/qvbench-gauge.png").c_str()), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) !=
        PFILE_OK)
        return std::string();
    const bool saved = image.SavePng(&png, PGIMAGE_FORMAT_PNG);
    if (png.Close() != PFILE_OK || !saved) return std::string();

    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\">\n<defs>\n"
        "<pattern id=\"h1\" patternUnits=\"userSpaceOnUse\" width=\"1\" height=\"1\"><rect width=\"1\" height=\"1\" "
        "fill=\"#141418\"/><path d=\"M0 1L1 0\" stroke=\"#282830\" stroke-width=\"0.15\"/></pattern>\n"
        "<pattern id=\"h2\" patternUnits=\"userSpaceOnUse\" width=\"1\" height=\"1\"><rect width=\"1\" height=\"1\" "
        "fill=\"#1e1e28\"/><path d=\"M0 0.5H1M0.5 0V1\" stroke=\"#46465a\" stroke-width=\"0.15\"/></pattern>\n"
        "<linearGradient id=\"ring\" gradientUnits=\"userSpaceOnUse\" x1=\"4\" y1=\"0\" x2=\"56\" y2=\"0\">"
        "<stop offset=\"0\" stop-color=\"#00c800\"/><stop offset=\"1\" stop-color=\"#dc0000\"/></linearGradient>\n"
        "</defs>\n<rect width=\"100\" height=\"100\" fill=\"url(#h1)\"/>\n"
        "<ellipse cx=\"50\" cy=\"85\" rx=\"30\" ry=\"13\" fill=\"url(#h2)\" stroke=\"#000\" stroke-width=\"0.5\"/>\n"
        "<image x=\"42\" y=\"7\" width=\"16\" height=\"16\" preserveAspectRatio=\"none\" "
        "xlink:href=\"qvbench-gauge.png\"/>\n";
    const GaugeSpec& g0 = kGauges[0];
    const double r = g0.r + 2;
    Append(svg,
           "<path d=\"M%.3f %.3f A%.3f %.3f 0 1 1 %.3f %.3f\" fill=\"none\" stroke=\"url(#ring)\" "
           "stroke-width=\"2\"/>\n",
           g0.cx + r * std::cos(135 * M_PI / 180), g0.cy + r * std::sin(135 * M_PI / 180), r, r,
           g0.cx + r * std::cos(45 * M_PI / 180), g0.cy + r * std::sin(45 * M_PI / 180));
    svg += "<line x1=\"5\" y1=\"75\" x2=\"95\" y2=\"75\" stroke=\"#c8c8c8\" stroke-width=\"0.5\" "
           "stroke-dasharray=\"2 1\"/>\n";
    for (const GaugeSpec& g : kGauges) {
        SvgScale(svg, g, 21, 12, true);
        SvgScale(svg, g, 81, 6, false);
    }
    for (int i = 0; i < 4; ++i)
        Append(svg,
               "<text x=\"%d\" y=\"95\" font-family=\"Bitstream Vera Sans\" font-size=\"3\" fill=\"#fff\" "
               "text-anchor=\"middle\" dominant-baseline=\"middle\">%.1f</text>\n",
               12 + 25 * i, 10.5 * (i + 1));
    for (int i = 0; i < 2; ++i) {
        const GaugeSpec& g = kGauges[i];
        const double k = g.r / 50;
        Append(svg,
               "<g transform=\"translate(%.3f %.3f) rotate(%d) scale(%.4f)\"><rect x=\"0\" y=\"-1\" width=\"45\" "
               "height=\"2\" fill=\"#e62814\" stroke=\"#000\" stroke-width=\"0.5\"/><circle r=\"4\" fill=\"#fff\" "
               "stroke=\"#000\" stroke-width=\"0.5\"/></g>\n",
               g.cx, g.cy, i ? 200 : 70, k);
    }
    svg += "</svg>\n";
    const std::string path = dir + "/qvbench-gauge.svg";
    return qvbench::WriteWholeFile(path, svg) ? path : std::string();
}

bool RunRsvg(const std::string& svg, int width, int height) {
    return qvbench::RunRsvg(svg, TempDir() + "/qvbench-gauge-out.png", width, height);
}

void Rsvg(benchmark::State& state) {
    static const std::string svg = WriteSvg();
    if (svg.empty()) return state.SkipWithError("cannot write the SVG");
    Frames frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunRsvg(svg, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))))
            return state.SkipWithError("rsvg-convert failed");
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        frames.Add(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    frames.Report(state);
}

// ---- Pulling 1,000 values ----

void UpdateValues(benchmark::State& state) {
    std::unique_ptr<Ymbraboard> board(new Ymbraboard());
    YmbraObject* layer = board->GetFirstChild();
    std::vector<std::u16string> names;
    for (int i = 0; i < 1000; ++i) {
        std::string name = "VALUE." + std::to_string(i);
        names.push_back(std::u16string(name.begin(), name.end()));
        // Needles and texts alternate, so both kinds of owner are walked.
        YmbraObject* owner;
        if (i % 2) {
            owner = new YmbraNeedle();
        } else {
            auto* text = new YmbraText();
            text->SetUseObdiiValue(true);
            owner = text;
        }
        owner->GetObdiiValue()->SetName(names.back().c_str());
        layer->AppendChild(owner);
    }
    InstallHost(board.get());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (size_t i = 0; i < names.size(); ++i) Numbers()[names[i]] = round + static_cast<double>(i);
        state.ResumeTiming();
        DashUpdateValues(board.get());
    }
    for (auto& n : names) Numbers().erase(n);
    state.SetItemsProcessed(state.iterations() * 1000);
}

// ---- Hit tests on 200 objects ----

void HitTest(benchmark::State& state) {
    // 200 rectangles with ids r0..r199 in the first layer, read from a document so that they have ids.
    std::string doc =
        "<?xml version=\"1.0\"?><kvt_ymbra_tree><kvt_ymbraboard major_version=\"1\" minor_version=\"0\" "
        "open_password=\"\" edit_password=\"\"><ymbraboard_object><ymbra_object><ymbra_object_type>1"
        "</ymbra_object_type><ymbra_object_properties><visible>yes</visible></ymbra_object_properties>"
        "<ymbra_object_children>";
    const char* layerOpen =
        "<ymbra_object><ymbra_object_type>2</ymbra_object_type><ymbra_object_properties><visible>yes</visible>"
        "<scale_x>1</scale_x><scale_y>1</scale_y></ymbra_object_properties><ymbra_object_children>";
    doc += layerOpen;
    // r0 alone at (5, 5), the others scattered over (20..95, 20..95): nothing covers r0, so every later
    // sibling is tested.
    for (int i = 0; i < 200; ++i) {
        const double x = i ? 20 + (i * 37) % 75 : 5, y = i ? 20 + (i * 53) % 75 : 5;
        Append(doc,
               "<ymbra_object><ymbra_object_type>102</ymbra_object_type><ymbra_object_properties>"
               "<visible>yes</visible><object_id>r%d</object_id><center_point><x>%g</x><y>%g</y></center_point>"
               "<width_and_height><x>8</x><y>8</y></width_and_height><rect_pen><style>1</style>"
               "<width>0.5</width><color><red>0</red><green>0</green><blue>0</blue><alpha>255</alpha></color>"
               "<opacity>255</opacity></rect_pen><rect_brush><style>2</style></rect_brush>"
               "</ymbra_object_properties><ymbra_object_children></ymbra_object_children></ymbra_object>",
               i, x, y);
    }
    doc += "</ymbra_object_children></ymbra_object>";
    doc += layerOpen;
    doc += "</ymbra_object_children></ymbra_object></ymbra_object_children></ymbra_object></ymbraboard_object>"
           "</kvt_ymbraboard></kvt_ymbra_tree>";
    PFileMemoryBuffer file;
    uint32_t written = 0;
    if (file.Open(PString(), 3, 2) != PFILE_OK ||
        file.Write(doc.data(), static_cast<uint32_t>(doc.size()), &written) != PFILE_OK ||
        file.Seek(0, PFILE_SEEK_START) != PFILE_OK)
        return state.SkipWithError("cannot build the document");
    Ymbraboard* board = DashLoad(&file);
    if (!board) return state.SkipWithError("cannot load the document");
    // The centre of r0, in pixels of an 800 x 480 view.
    const int x = static_cast<int>(5 * 8.0), y = static_cast<int>(5 * 4.8);
    int64_t hits = 0;
    for (auto _ : state) hits += DashHitTestObject(board, 800, 480, x, y, u"r0");
    state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    DashDelete(board);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({800, 480})->Args({1920, 1080});
}

}  // namespace

BENCHMARK(Cached)->Name("Gauge_NeedlesMove/Cached")->Apply(Sizes)->Iterations(kFrames)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Direct)->Name("Gauge_NeedlesMove/Direct")->Apply(Sizes)->Iterations(kFrames)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Rsvg)->Name("Gauge_RsvgConvert")->Apply(Sizes)->Iterations(20)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateValues)->Name("Dash_UpdateValues_1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(HitTest)->Name("Dash_HitTestObject_200")->Unit(benchmark::kMicrosecond);
