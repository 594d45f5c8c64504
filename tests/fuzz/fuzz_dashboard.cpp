// Fuzz target for the dashboard loader: any bytes, as a container or plain XML, load into a dashboard
// (or are refused with a code), with and without the password checks (the silent hooks cancel every
// prompt). Whatever was read, in part or in full, is then written again and drawn once, small.
#include <cairo.h>

#include <cstdint>

#include "base/pfile.h"
#include "quorvi/yboard.h"
#include "quorvi/yxmlfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PFileMemoryBuffer file;
    if (file.OpenOnBuffer(data, static_cast<int64_t>(size)) != PFILE_OK) return 0;
    const bool checkPasswords = size > 0 && (data[size - 1] & 1);
    Ymbraboard board;
    YmbraXmlFile reader;
    reader.Load(&file, &board, checkPasswords, checkPasswords);

    PFileMemoryBuffer out;
    if (out.Open(PString(), 3, 2) == PFILE_OK) reader.Save(&out, &board);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 16);
    cairo_t* cr = cairo_create(surface);
    board.RenderToContext(cr, 24, 16);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
