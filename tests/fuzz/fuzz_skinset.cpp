// Fuzz target for skin set archives: any bytes, held in a memory file, open as a zip (or are refused)
// and load as a skin set (or end in its error list). Whatever loaded is then played a little: two
// frames, a press, a drag and a release on a few points, a few hot keys, a switch to the next screen
// with a transition and a frame inside it, and written back into a new archive. Extraction bounds are
// lowered to keep runs fast.
#include <cairo.h>

#include <cstdint>

#include "base/parchive.h"
#include "base/pfile.h"
#include "base/putil.h"
#include "skinrt/skinhotkey.h"
#include "skinrt/skinset.h"

namespace {
struct FuzzZip : PArchiveZip {
    FuzzZip() {
        m_maxEntrySize = 1 << 20;
        m_maxTotalSize = 4 << 20;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* file = new PFileMemoryBuffer();
    if (file->OpenOnBuffer(data, static_cast<int64_t>(size)) != PFILE_OK) {
        delete file;
        return 0;
    }
    auto* archive = new FuzzZip();
    if (archive->Open(file, PFILE_ACCESS_READ, true) != PFILE_OK) {
        delete archive;
        return 0;
    }
    PSetTestClock(1000);
    SkinSet set;
    set.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 18);
    cairo_t* cr = cairo_create(surface);
    set.Render(cr, 32, 18);
    const int points[][2] = {{16, 9}, {2, 2}, {30, 16}};
    for (const auto& p : points) {
        set.OnPointer(1, 32, 18, p[0], p[1]);
        set.OnPointer(7, 32, 18, p[0] + 3, p[1]);
        set.OnPointer(2, 32, 18, p[0], p[1]);
    }
    set.OnKey(ParseHotKey(u"Enter"));
    set.OnKey(ParseHotKey(u"F1"));
    set.OnKey(ParseHotKey(u"Ctrl+A"));
    set.SwitchToNextScreen(u"RoundShutter", true);
    set.Render(cr, 32, 18);
    PSetTestClock(1200);
    set.Render(cr, 24, 12);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    PFileMemoryBuffer out;
    if (out.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW) == PFILE_OK) {
        PArchiveZip writer;
        if (writer.Open(&out, PFILE_ACCESS_WRITE, false) == PFILE_OK) {
            set.Save(&writer);
            writer.Close();
        }
    }
    PClearTestClock();
    return 0;
}
