// A small program for font_valgrind.test.sh: draws text with several faces (embedded ones, an installed one,
// a fallback), synthetic styles, a turning matrix, a fitted box, degenerate cases and a second thread, checks
// that every label left ink where it belongs, and exits. Run under valgrind it shows that the font cache
// closes nothing twice and touches nothing freed, also at process exit, when a font that outlives the cache
// (the static one below) lets go of its face last.
//
// Built without sanitizers by the test script (not part of the CMake build): valgrind cannot run
// AddressSanitizer binaries.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <thread>

#include "base/pstring.h"
#include "pgraphics/fontcache.h"
#include "pgraphics/pgfont.h"

namespace {

PGFont g_staticFont;  // constructed before the cache, so destroyed after it

int g_failures = 0;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "font_valgrind_driver: %s\n", what);
        ++g_failures;
    }
}

// Fills the font's outlines of text anchored at (x, y) and reports whether ink landed within `radius`
// pixels of the anchor (and nowhere else on a 200 x 200 canvas).
bool DrawsNear(PGFont& font, const char16_t* text, double x, double y, double radius, double angle = 0.0) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    font.DrawText(cr, 200, 200, m, text, PGFONT_ALIGN_CENTER, PGFONT_ALIGN_CENTER);
    cairo_fill(cr);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int inked = 0, stray = 0;
    for (int py = 0; py < 200; ++py)
        for (int px = 0; px < 200; ++px)
            if (reinterpret_cast<const uint32_t*>(data + py * stride)[px] >> 24) {
                if (std::hypot(px + 0.5 - x, py + 0.5 - y) <= radius)
                    ++inked;
                else
                    ++stray;
            }
    cairo_surface_destroy(s);
    return ok && inked > 20 && stray == 0;
}

PGFont Font(const char16_t* face, double size, bool bold = false, bool italic = false, int method = 0) {
    PGFont f;
    f.SetFaceName(face);
    f.SetSizes(size, size);
    f.SetBold(bold);
    f.SetItalic(italic);
    f.SetFitMode(method);
    return f;
}

void DrawMany() {
    PGFont lcd = Font(u"LCD", 24, true, true);
    PGFont alternate = Font(u"LCD (Alternate)", 24, true);
    PGFont vera = Font(u"Bitstream Vera Sans", 20, false, true);
    PGFont fallback = Font(u"No Such Face", 20);
    PGFont installed = Font(u"Arial", 20, true);
    PGFont unnamed = Font(u"", 20);
    PGFont fitted = Font(u"Default Internal", 40, false, false, PGFONT_LAYOUT_RECTANGLE_SIZE);
    fitted.SetWidth(120);
    for (int frame = 0; frame < 6; ++frame) {
        const double angle = frame * 0.4;
        Check(DrawsNear(lcd, u"88:88", 100, 100, 60, angle), "LCD bold italic");
        Check(DrawsNear(alternate, u"12.5", 100, 100, 50), "LCD (Alternate) bold");
        Check(DrawsNear(vera, u"Vera", 100, 100, 50, -angle), "Bitstream Vera Sans italic");
        Check(DrawsNear(fallback, u"Fallback", 100, 100, 70), "fallback face");
        Check(DrawsNear(installed, u"Arial", 100, 100, 50), "installed face");
        Check(DrawsNear(unnamed, u"Empty", 100, 100, 50), "empty face name");
        Check(DrawsNear(fitted, u"Fit\nthis", 100, 100, 75), "rectangle layout");
        Check(DrawsNear(g_staticFont, u"88.8", 100, 100, 40, angle), "static font");
    }
    // Degenerate cases draw nothing and break nothing.
    PGFont empty = Font(u"LCD", 20, false, false, PGFONT_LAYOUT_RECTANGLE_SIZE);
    Check(!DrawsNear(empty, u"", 100, 100, 50), "empty text draws nothing");
    PGFont zero = Font(u"LCD", 0, false, false, PGFONT_LAYOUT_RECTANGLE_SIZE);
    Check(!DrawsNear(zero, u"12", 100, 100, 50), "zero box draws nothing");
    // Copies and assignment release and re-acquire faces.
    PGFont copy(lcd);
    copy = vera;
    Check(DrawsNear(copy, u"Copy", 100, 100, 50), "copied font");
}

}  // namespace

int main() {
    g_staticFont.SetFaceName(u"LCD (Alternate)");
    g_staticFont.SetSizes(16, 16);
    DrawMany();
    // Another thread has its own cache; its faces are closed at exit from this thread.
    std::thread([] { DrawMany(); }).join();
    // Faces asked for directly, of both kinds, some kept to the end.
    int flags = 0;
    void* ft = GetFontFace(PGFONT_KIND_FREETYPE, u"LCD", false, true, true, &flags);
    Check(ft != nullptr && flags == PGFONT_SYNTHETIC_ITALIC, "FreeType face");
    void* kept = GetFontFace(PGFONT_KIND_FREETYPE, u"Default Internal", true, false, true, nullptr);
    Check(kept != nullptr, "FreeType face kept");
    ReleaseFontFace(ft);
    // Cairo keeps the last few hundred scaled fonts alive, and with them their faces. Cycling through more
    // than that with one face pushes the others out, so that at exit most faces are let go at once (their
    // destroy callbacks run while the cache is being destroyed) and a few only later or never.
    void* cycler = GetFontFace(PGFONT_KIND_CAIRO, u"LCD", false, false, true, nullptr);
    cairo_font_options_t* options = cairo_font_options_create();
    for (int i = 1; i <= 600; ++i) {
        cairo_matrix_t size, ctm;
        cairo_matrix_init_scale(&size, i, i);
        cairo_matrix_init_identity(&ctm);
        cairo_scaled_font_destroy(
            cairo_scaled_font_create(static_cast<cairo_font_face_t*>(cycler), &size, &ctm, options));
    }
    cairo_font_options_destroy(options);
    ReleaseFontFace(cycler);
    if (g_failures) return 1;
    std::printf("ok\n");
    return 0;
}
