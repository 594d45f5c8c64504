// Text labels as a dashboard draws them: 200 labels in mixed faces and styles, one of them turning, drawn
// for 200 frames on an 800 x 480 surface. Reports the time per frame and how many Cairo scaled fonts the
// fonts made per frame (only the turning label should need a new one).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

#include "base/pstring.h"
#include "pgraphics/pgfont.h"

namespace {

struct Label {
    PGFont font;
    PString text;
    double x, y;
};

std::vector<std::unique_ptr<Label>> MakeLabels() {
    static const char16_t* const kFaces[] = {u"LCD", u"LCD (Alternate)", u"Bitstream Vera Sans", u"Default Internal",
                                             u"Arial"};
    static const char16_t* const kTexts[] = {u"88.8", u"12:45", u"RPM x1000", u"Coolant\n92 C", u"3.2 bar"};
    std::vector<std::unique_ptr<Label>> labels;
    for (int i = 0; i < 200; ++i) {
        auto l = std::make_unique<Label>();
        l->font.SetFaceName(kFaces[i % 5]);
        l->font.SetBold(i % 3 == 0);
        l->font.SetItalic(i % 7 == 0);
        l->font.SetSizes(10 + i % 13, 10 + i % 11);
        l->font.SetFitMode(i % 9 == 0 ? PGFONT_LAYOUT_RECTANGLE_SIZE : PGFONT_LAYOUT_CHARACTER_SIZE);
        if (i % 9 == 0) l->font.SetSizes(24, 70);
        l->text = kTexts[(i / 5) % 5];
        l->x = 40 + (i % 10) * 78;
        l->y = 24 + (i / 10) * 23;
        labels.push_back(std::move(l));
    }
    return labels;
}

void DrawFrame(cairo_t* cr, std::vector<std::unique_ptr<Label>>& labels, int frame) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (size_t i = 0; i < labels.size(); ++i) {
        Label& l = *labels[i];
        cairo_save(cr);
        cairo_translate(cr, l.x, l.y);
        if (i == 0) cairo_rotate(cr, frame * 0.05);
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        l.font.DrawText(cr, 800, 480, m, l.text, PGFONT_ALIGN_CENTER, PGFONT_ALIGN_CENTER);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void BM_FontLabels(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 480);
    cairo_t* cr = cairo_create(surface);
    auto labels = MakeLabels();
    int frame = 0;
    const unsigned long first = PGFont::GetScaledFontsCreated();
    DrawFrame(cr, labels, frame++);  // finds the faces and makes the first scaled fonts
    const unsigned long warm = PGFont::GetScaledFontsCreated();
    for (auto _ : state) DrawFrame(cr, labels, frame++);
    const unsigned long made = PGFont::GetScaledFontsCreated() - warm;
    state.counters["first_frame_fonts"] = static_cast<double>(warm - first);
    state.counters["fonts_per_frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) state.SkipWithError("context in error");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_FontLabels)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
