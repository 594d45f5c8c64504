// Fuzz target for the dashboard loader: any bytes, as a container or plain XML, load into a dashboard
// (or are refused with a code), with and without the password checks (the silent hooks cancel every
// prompt). Whatever was read, in part or in full, is then written again and drawn once, small; then
// values are pulled through a host that answers every name, smoothing and a preview are switched on,
// and the flat interface's point functions, slider values and tracker steps run on the first objects,
// so that every class's outline, value and state code meets the hostile fields too.
#include <cairo.h>

#include <cstdint>

#include "base/pfile.h"
#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "quorvi/yxmlfile.h"

namespace {

const char16_t* HostText(const char16_t*, int32_t, int32_t, void*) { return u"%s%n%d 7.5"; }
double HostNumber(const char16_t*, int32_t, int32_t, void*) { return 42.5; }

// The objects the flat calls are tried on: the first ones in pre-order; the id hit tests (each a walk
// over every later sibling, with their outlines) only on the first few, so that a run stays short.
constexpr int kMaxProbed = 48;
constexpr int kMaxIdHitTests = 6;

}  // namespace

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

    DashSetCallback(&board, 1, reinterpret_cast<YmbraCallbackFn>(&HostText), nullptr);
    DashSetCallback(&board, 2, reinterpret_cast<YmbraCallbackFn>(&HostNumber), nullptr);
    DashSetDataSmoothing(&board, true, 500, true, 500);
    DashUpdateValues(&board);
    int probed = 0, idHitTests = 0;
    for (YmbraObject* o = &board; o && probed < kMaxProbed; ++probed) {
        o->SetPreviewPercent(&board, 60.0);
        DashHitTestOne(&board, 24, 16, 12, 8, o);
        const PString id = o->GetId();
        if (!id.IsEmpty()) {
            if (idHitTests++ < kMaxIdHitTests) DashHitTestObject(&board, 24, 16, 5, 5, id);
            DashNeedleValueAtPoint(&board, 24, 16, 20, 3, id, probed & 1);
            DashCycleTrackerState(&board, id);
            DashSetObjectValueFromText(&board, id, PString(u"*3"));
        }
        // Pre-order without recursion.
        if (o->GetFirstChild()) {
            o = o->GetFirstChild();
        } else {
            while (o && !o->GetNextSibling()) o = o->GetParent();
            if (o) o = o->GetNextSibling();
        }
    }
    board.RenderToContext(cr, 24, 16);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
