// qvtool font ...: the font cache and PGFont from outside.
//   font resolve FACE [bold] [italic]
//   font measure FACE HEIGHT WIDTH METHOD TEXT [bold] [italic]
//   font draw FACE HEIGHT WIDTH METHOD TEXT OUT.png [bold] [italic]
#include <cairo.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/pfile.h"
#include "base/pstring.h"
#include "pgraphics/fontcache.h"
#include "pgraphics/pgfont.h"
#include "pgraphics/pgimage.h"
#include "qvtool.h"

namespace {

// Measuring and drawing both use a 400 x 400 canvas, and its size is also passed to the font calls
// as the available width and height.
const int kCanvasSize = 400;

// to_chars writes fixed notation with six decimals regardless of locale, so 1.5 prints as
// "1.500000". A value too large for the 64-byte buffer prints as "inf" or "-inf", and NaN prints
// as "nan".
std::string Num(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    if (res.ec != std::errc()) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    return std::string(buf, res.ptr);
}

// from_chars must consume the whole non-empty text. It takes no leading '+' or whitespace, and
// "1e3" gives 1000.
bool ParseDouble(const char* text, double& out) {
    const char* end = text + std::strlen(text);
    auto res = std::from_chars(text, end, out);
    return res.ec == std::errc() && res.ptr == end && end != text;
}

// Decimal digits with an optional '-' only, so "0x10" and "1.5" are rejected.
bool ParseInt(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    auto res = std::from_chars(text, end, out);
    return res.ec == std::errc() && res.ptr == end && end != text;
}

// The optional trailing words "bold" and "italic", in any order.
bool ParseStyle(int argc, char** argv, int first, bool& bold, bool& italic) {
    // Both flags are reset, so omitted words mean a regular style. Any other trailing word makes
    // the parse fail, and the caller then prints its usage.
    bold = italic = false;
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "bold") == 0)
            bold = true;
        else if (std::strcmp(argv[i], "italic") == 0)
            italic = true;
        else
            return false;
    }
    return true;
}

// FACE HEIGHT WIDTH METHOD: a font set up as the text object sets up its own.
bool SetUpFont(char** argv, PGFont& font) {
    double height, width;
    int method;
    // argv[0] through argv[3] are FACE, HEIGHT, WIDTH and METHOD, which the callers' argc checks
    // guarantee. All three numbers are parsed before any setter runs, so a bad number leaves the
    // font untouched.
    if (!ParseDouble(argv[1], height) || !ParseDouble(argv[2], width) || !ParseInt(argv[3], method)) return false;
    font.SetFaceName(Utf8ToWide(argv[0]));
    font.SetSizes(height, width);
    font.SetFitMode(method);
    return true;
}

// GetFontFace asks the font cache for a FreeType face with the given name and style. The face's
// cache entry then shows whether it came from a file path or an embedded font, and flags is
// printed as the number GetFontFace set.
int Resolve(int argc, char** argv) {
    bool bold, italic;
    if (argc < 1 || !ParseStyle(argc, argv, 1, bold, italic)) return qvtool::Usage("font resolve FACE [bold] [italic]");
    int flags = 0;
    void* face = GetFontFace(PGFONT_KIND_FREETYPE, Utf8ToWide(argv[0]), bold, italic, true, &flags);
    const PGFontCacheEntry* entry = FindFontCacheEntry(face);
    if (!face || !entry) return qvtool::Fail("no face");
    if (!entry->filePath.empty())
        std::printf("file:%s\n", entry->filePath.c_str());
    else
        std::printf("embedded:%s\n", WideToUtf8(entry->embeddedName.c_str()).c_str());
    std::printf("synthetic=%d\n", flags);
    // The face obtained above is released before returning.
    ReleaseFontFace(face);
    return 0;
}

// TEXT is argv[4], and the optional style words start at argv[5].
int Measure(int argc, char** argv) {
    bool bold, italic;
    PGFont font;
    if (argc < 5 || !ParseStyle(argc, argv, 5, bold, italic) || !SetUpFont(argv, font))
        return qvtool::Usage("font measure FACE HEIGHT WIDTH METHOD TEXT [bold] [italic]");
    font.SetBold(bold);
    font.SetItalic(italic);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasSize, kCanvasSize);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t m;
    // On a new context the current matrix is the identity, so the size comes back in canvas units.
    cairo_get_matrix(cr, &m);
    PGSize size = font.MeasureText(cr, kCanvasSize, kCanvasSize, m, Utf8ToWide(argv[4]));
    std::printf("%s %s\n", Num(size.x).c_str(), Num(size.y).c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}

int Draw(int argc, char** argv) {
    bool bold, italic;
    PGFont font;
    if (argc < 6 || !ParseStyle(argc, argv, 6, bold, italic) || !SetUpFont(argv, font))
        return qvtool::Usage("font draw FACE HEIGHT WIDTH METHOD TEXT OUT.png [bold] [italic]");
    font.SetBold(bold);
    font.SetItalic(italic);
    PGImage image;
    // The image holds the pixels, and the cairo surface created from it draws into them.
    image.Create(kCanvasSize, kCanvasSize, PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED);
    cairo_surface_t* surface = image.CreateCairoSurface();
    cairo_t* cr = cairo_create(surface);
    // The white background is painted before the translation, so it covers the whole canvas.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The text's centre on the canvas's centre.
    cairo_translate(cr, kCanvasSize / 2.0, kCanvasSize / 2.0);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Centre alignment on both axes places the text around the translated origin. The black fill
    // that follows paints whatever path DrawText left on the context.
    font.DrawText(cr, kCanvasSize, kCanvasSize, m, Utf8ToWide(argv[4]), PGFONT_ALIGN_CENTER, PGFONT_ALIGN_CENTER);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    // The status is read before cairo_destroy, because the context is gone afterwards.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return qvtool::Fail(std::string("cannot draw: ") + cairo_status_to_string(status));

    PFileStdio file;
    if (file.Open(Utf8ToWide(argv[5]), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) != PFILE_OK)
        return qvtool::Fail(std::string("cannot create ") + argv[5]);
    // Close runs even when SavePng failed, and a failure of either one fails the command.
    const bool saved = image.SavePng(&file, PGIMAGE_FORMAT_PNG);
    if (file.Close() != PFILE_OK || !saved) return qvtool::Fail(std::string("cannot write ") + argv[5]);
    return 0;
}

// The subcommand word is dropped, so each handler sees its own arguments starting at argv[0].
int FontCommand(int argc, char** argv) {
    if (argc >= 1 && std::strcmp(argv[0], "resolve") == 0) return Resolve(argc - 1, argv + 1);
    if (argc >= 1 && std::strcmp(argv[0], "measure") == 0) return Measure(argc - 1, argv + 1);
    if (argc >= 1 && std::strcmp(argv[0], "draw") == 0) return Draw(argc - 1, argv + 1);
    return qvtool::Usage("font resolve|measure|draw ...");
}

}  // namespace

QV_TOOL_COMMAND("font", FontCommand,
                "font resolve FACE [bold] [italic] | font measure FACE HEIGHT WIDTH METHOD TEXT [bold] [italic] | "
                "font draw FACE HEIGHT WIDTH METHOD TEXT OUT.png [bold] [italic]");
