// Dashboard rendering through the layer caches, 200 frames at 800 x 480 and 1920 x 1080:
//   Unchanged      nothing changes between frames (the composite of the top cache only), with 10 and
//                  with 500 shapes in the bottom layer;
//   TopChange      one rectangle moves in the top layer over a bottom layer of 500 shapes with
//                  gradients and hatches;
//   BottomChange   the same rectangle moves in the bottom of three layers;
//   Resize         the first frame after the output size changed (the size alternates, untimed).
// Counters: surfaces_per_frame, the image surfaces the object model created per timed frame (through
// cairo_image_surface_create or cairo_surface_create_similar*, counted by wrappers in this binary), and
// caches_per_frame, those of them of the output's size (the layer caches); steady frames should create
// no cache.
//
// Beside them, rsvg-convert renders an SVG of the same shapes (gradients, hatches as patterns) at the
// same sizes, in the same run: one process a frame, as the closest outside equivalent of a full redraw.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "quorvi/yboard.h"
#include "quorvi/yellipse.h"
#include "quorvi/yhatch.h"
#include "quorvi/ylayer.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yroundrectangle.h"

#include "bench_files.h"

// ---- Counting surface creations: wrappers that forward to the library's own functions ----

namespace {
std::atomic<long> g_surfaces{0};
// Creations of the output's size: the layer caches (the rest are hatch tiles and other small helpers).
std::atomic<long> g_fullSize{0};
int g_outputWidth = -1, g_outputHeight = -1;

void Count(int width, int height) {
    ++g_surfaces;
    if (width == g_outputWidth && height == g_outputHeight) ++g_fullSize;
}

template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
    static auto next = Next<cairo_surface_t* (*)(cairo_format_t, int, int)>("cairo_image_surface_create");
    Count(width, height);
    return next(format, width, height);
}

extern "C" cairo_surface_t* cairo_surface_create_similar(cairo_surface_t* other, cairo_content_t content, int width,
                                                         int height) {
    static auto next =
        Next<cairo_surface_t* (*)(cairo_surface_t*, cairo_content_t, int, int)>("cairo_surface_create_similar");
    Count(width, height);
    return next(other, content, width, height);
}

extern "C" cairo_surface_t* cairo_surface_create_similar_image(cairo_surface_t* other, cairo_format_t format,
                                                               int width, int height) {
    static auto next =
        Next<cairo_surface_t* (*)(cairo_surface_t*, cairo_format_t, int, int)>("cairo_surface_create_similar_image");
    Count(width, height);
    return next(other, format, width, height);
}

namespace {

constexpr int kFrames = 200;

// The shapes of the bottom layer: a fixed pseudo-random scatter, each with a gradient or a hatch.
struct ShapeSpec {
    int kind;  // 0 ellipse, 1 rectangle, 2 rounded rectangle
    double x, y, w, h;
    int fill;  // 0 linear gradient, 1 radial gradient, 2 hatch
    int hatch;
    uint8_t r, g, b;
};

std::vector<ShapeSpec> Shapes(int count) {
    std::vector<ShapeSpec> shapes;
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < count; ++i) {
        ShapeSpec s;
        s.kind = i % 3;
        s.x = 5 + next(90);
        s.y = 5 + next(90);
        s.w = 4 + next(16);
        s.h = 4 + next(16);
        s.fill = i % 3;
        s.hatch = i % YMBRA_HATCH_STYLE_COUNT;
        s.r = static_cast<uint8_t>(next(256));
        s.g = static_cast<uint8_t>(next(256));
        s.b = static_cast<uint8_t>(next(256));
        shapes.push_back(s);
    }
    return shapes;
}

void SetFill(YmbraBrush& brush, const ShapeSpec& s) {
    const PGColor color(s.r, s.g, s.b, 255);
    YmbraColorStopArray stops;
    stops.Add(0.0, color);
    stops.Add(1.0, PGColor(255, 255, 255, 255));
    switch (s.fill) {
    case 0:
        brush.SetStyle(YMBRA_BRUSH_GRADIENT);
        brush.SetGradientStyle(YMBRA_GRADIENT_LINEAR);
        brush.SetGradientPoints(PGPoint(s.x - s.w / 2, s.y), PGPoint(s.x + s.w / 2, s.y));
        brush.SetColorStops(stops);
        break;
    case 1:
        brush.SetStyle(YMBRA_BRUSH_GRADIENT);
        brush.SetGradientStyle(YMBRA_GRADIENT_RADIAL);
        brush.SetGradientPoints(PGPoint(s.x, s.y), PGPoint(s.x, s.y));
        brush.SetGradientRadii(0.5, std::max(s.w, s.h) / 2);
        brush.SetColorStops(stops);
        break;
    default:
        brush.SetStyle(YMBRA_BRUSH_HATCH);
        brush.SetHatchStyle(s.hatch);
        brush.SetHatchColor(color);
        brush.SetColor(PGColor(255, 255, 255, 255));
        brush.SetHatchScale(1.0);
        break;
    }
}

YmbraObject* MakeShape(const ShapeSpec& s) {
    YmbraObject* object;
    if (s.kind == 0) {
        auto* e = new YmbraEllipse();
        e->SetCenterPoint(PGPoint(s.x, s.y));
        e->SetRadii(s.w / 2, s.h / 2);
        object = e;
    } else {
        auto* r = s.kind == 1 ? new YmbraRectangle() : new YmbraRoundRectangle();
        r->SetCenterPoint(PGPoint(s.x, s.y));
        r->SetSize(PGSize(s.w, s.h));
        object = r;
    }
    SetFill(object->GetBrush(), s);
    return object;
}

// A dashboard of `layers` layers; `count` shapes go into the bottom one, and the moving rectangle
// into layer `movingLayer` (returned through `moving`).
std::unique_ptr<Ymbraboard> MakeBoard(int layers, int count, int movingLayer, YmbraRectangle** moving) {
    std::unique_ptr<Ymbraboard> board(new Ymbraboard());
    board->DeleteAllChildren();
    std::vector<YmbraObject*> created;
    for (int i = 0; i < layers; ++i) {
        auto* layer = new YmbraLayer();
        board->AppendChild(layer);
        created.push_back(layer);
    }
    for (const ShapeSpec& s : Shapes(count)) created[0]->AppendChild(MakeShape(s));
    auto* rect = new YmbraRectangle();
    rect->SetCenterPoint(PGPoint(50, 50));
    rect->SetSize(PGSize(10, 10));
    created[movingLayer]->AppendChild(rect);
    if (moving) *moving = rect;
    return board;
}

class Target {
public:
    Target(int width, int height)
        : m_width(width),
          m_height(height),
          m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          m_cr(cairo_create(m_surface)) {}
    ~Target() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    void Render(Ymbraboard* board) {
        cairo_save(m_cr);
        board->RenderToContext(m_cr, m_width, m_height);
        cairo_restore(m_cr);
    }
    bool Ok() const { return cairo_status(m_cr) == CAIRO_STATUS_SUCCESS; }

private:
    int m_width, m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

struct Counts {
    long surfaces, caches;
};

Counts Now() { return Counts{g_surfaces, g_fullSize}; }

void SetOutput(int width, int height) {
    g_outputWidth = width;
    g_outputHeight = height;
}

void Finish(benchmark::State& state, long surfaces, long caches, bool ok) {
    if (!ok) state.SkipWithError("the context went into an error state");
    const double frames = static_cast<double>(state.iterations());
    state.counters["surfaces_per_frame"] = static_cast<double>(surfaces) / frames;
    state.counters["caches_per_frame"] = static_cast<double>(caches) / frames;
}

// (i) Nothing changes: every frame is the composite of the top cache.
void Unchanged(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    auto board = MakeBoard(2, static_cast<int>(state.range(2)), 1, nullptr);
    SetOutput(width, height);
    Target target(width, height);
    target.Render(board.get());
    const Counts before = Now();
    for (auto _ : state) target.Render(board.get());
    Finish(state, g_surfaces - before.surfaces, g_fullSize - before.caches, target.Ok());
}

// (ii) and (iii): the rectangle moves in the given layer every frame.
void Moving(benchmark::State& state, int layers, int movingLayer) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    YmbraRectangle* rect = nullptr;
    auto board = MakeBoard(layers, 500, movingLayer, &rect);
    SetOutput(width, height);
    Target target(width, height);
    target.Render(board.get());
    const Counts before = Now();
    int frame = 0;
    for (auto _ : state) {
        rect->SetCenterPoint(PGPoint(20 + (frame++ % 60), 50));
        target.Render(board.get());
    }
    Finish(state, g_surfaces - before.surfaces, g_fullSize - before.caches, target.Ok());
}

void TopChange(benchmark::State& state) { Moving(state, 2, 1); }
void BottomChange(benchmark::State& state) { Moving(state, 3, 0); }

// (iv) The first frame after the output size changed: each timed frame follows an untimed one at
// another size. Every layer cache is made anew, so surfaces_per_frame counts them.
void Resize(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    auto board = MakeBoard(2, 500, 1, nullptr);
    SetOutput(width, height);
    Target target(width, height);
    Target other(width / 2, height / 2);
    long surfaces = 0, caches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        other.Render(board.get());
        const Counts before = Now();
        state.ResumeTiming();
        target.Render(board.get());
        surfaces += g_surfaces - before.surfaces;
        caches += g_fullSize - before.caches;
    }
    Finish(state, surfaces, caches, target.Ok() && other.Ok());
}

// ---- rsvg-convert on the same shapes ----

using qvbench::TempDir;

std::string Colour(const ShapeSpec& s) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", s.r, s.g, s.b);
    return buf;
}

// The dashboard of TopChange as SVG in a 100 x 100 view box stretched over the output, like the
// dashboard's own scaling: grey background, 500 filled shapes with a thin black outline, the
// rectangle on top. Hatches are 8-unit line patterns, which is as close as SVG gets to a tile.
std::string WriteSvg() {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\">\n"
        "<defs>\n";
    const std::vector<ShapeSpec> shapes = Shapes(500);
    char buf[512];
    for (size_t i = 0; i < shapes.size(); ++i) {
        const ShapeSpec& s = shapes[i];
        if (s.fill == 0)
            std::snprintf(buf, sizeof buf,
                          "<linearGradient id=\"f%zu\" gradientUnits=\"userSpaceOnUse\" x1=\"%g\" y1=\"%g\" "
                          "x2=\"%g\" y2=\"%g\"><stop offset=\"0\" stop-color=\"%s\"/><stop offset=\"1\" "
                          "stop-color=\"#ffffff\"/></linearGradient>\n",
                          i, s.x - s.w / 2, s.y, s.x + s.w / 2, s.y, Colour(s).c_str());
        else if (s.fill == 1)
            std::snprintf(buf, sizeof buf,
                          "<radialGradient id=\"f%zu\" gradientUnits=\"userSpaceOnUse\" cx=\"%g\" cy=\"%g\" "
                          "r=\"%g\"><stop offset=\"0\" stop-color=\"%s\"/><stop offset=\"1\" "
                          "stop-color=\"#ffffff\"/></radialGradient>\n",
                          i, s.x, s.y, std::max(s.w, s.h) / 2, Colour(s).c_str());
        else
            std::snprintf(buf, sizeof buf,
                          "<pattern id=\"f%zu\" patternUnits=\"userSpaceOnUse\" width=\"1\" height=\"1\">"
                          "<rect width=\"1\" height=\"1\" fill=\"#ffffff\"/><path d=\"M0 0L1 1M1 0L0 1\" "
                          "stroke=\"%s\" stroke-width=\"0.15\"/></pattern>\n",
                          i, Colour(s).c_str());
        svg += buf;
    }
    svg += "</defs>\n<rect width=\"100\" height=\"100\" fill=\"#808080\"/>\n";
    for (size_t i = 0; i < shapes.size(); ++i) {
        const ShapeSpec& s = shapes[i];
        if (s.kind == 0)
            std::snprintf(buf, sizeof buf, "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\"", s.x, s.y, s.w / 2,
                          s.h / 2);
        else
            std::snprintf(buf, sizeof buf, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\"",
                          s.x - s.w / 2, s.y - s.h / 2, s.w, s.h, s.kind == 2 ? 5.0 : 0.0);
        svg += buf;
        std::snprintf(buf, sizeof buf, " fill=\"url(#f%zu)\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n", i);
        svg += buf;
    }
    svg += "<rect x=\"45\" y=\"45\" width=\"10\" height=\"10\" fill=\"#ffffff\" stroke=\"#000000\" "
           "stroke-width=\"0.5\"/>\n</svg>\n";
    const std::string path = TempDir() + "/qvbench-dashboard.svg";
    return qvbench::WriteWholeFile(path, svg) ? path : std::string();
}

bool RunRsvg(const std::string& svg, int width, int height) {
    return qvbench::RunRsvg(svg, TempDir() + "/qvbench-dashboard.png", width, height);
}

void Rsvg(benchmark::State& state) {
    static const std::string svg = WriteSvg();
    if (svg.empty()) return state.SkipWithError("cannot write the SVG");
    for (auto _ : state)
        if (!RunRsvg(svg, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))))
            return state.SkipWithError("rsvg-convert failed");
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({800, 480})->Args({1920, 1080});
}

void SizesAndCounts(benchmark::internal::Benchmark* b) {
    for (int count : {10, 500}) b->Args({800, 480, count})->Args({1920, 1080, count});
}

}  // namespace

BENCHMARK(Unchanged)->Name("Dash_Unchanged")->Apply(SizesAndCounts)->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TopChange)->Name("Dash_TopChange")->Apply(Sizes)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BottomChange)->Name("Dash_BottomChange")->Apply(Sizes)->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Resize)->Name("Dash_Resize")->Apply(Sizes)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(Rsvg)->Name("Dash_RsvgConvert")->Apply(Sizes)->Iterations(20)->Unit(benchmark::kMillisecond)
    ->UseRealTime();
