/*
 * Bridges toolkit device contexts and Cairo. PGetDCCairoContext returns the device context's own
 * Cairo context when the Cairo graphics renderer backs it, and the two drawing functions use that
 * context directly when present. Otherwise PDrawOnDC draws into an off-screen ARGB32 image surface
 * and hands it to PPaintSurfaceOnDC. That function copies an image surface into a toolkit image
 * with straight alpha and draws it as a bitmap. Each surface and context created here is destroyed
 * before the function returns.
 */
#include "platform/dccairo_wx.h"

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/image.h>

cairo_t* PGetDCCairoContext(const wxDC& dc) {
#if wxUSE_GRAPHICS_CONTEXT && wxUSE_CAIRO
    if (!dc.IsOk()) return nullptr;
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    // Only the Cairo renderer's native context is a cairo_t; any other renderer's native context
    // is of a different type.
    if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return nullptr;
    cairo_t* context = static_cast<cairo_t*>(gc->GetNativeContext());
    // A context already in an error state ignores further drawing, so it is reported as absent.
    if (!context || cairo_status(context) != CAIRO_STATUS_SUCCESS) return nullptr;
    return context;
#else
    return nullptr;
#endif
}

namespace {
// An ARGB32 copy of the surface as a toolkit image with straight (not premultiplied) alpha.
wxImage ToImage(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // The image is created without clearing, since every pixel is written below.
    wxImage image(width, height, false);
    if (!image.IsOk()) return image;
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which may exceed width * 4. Each pixel is one native-endian
        // 32-bit word with alpha in the top byte.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Cairo stores colour premultiplied by alpha: fully transparent pixels carry no colour
            // and become black. Otherwise the division adds a / 2 to round to nearest; for
            // example, a = 128 and r = 64 give (16320 + 64) / 128 = 128.
            if (a == 0) {
                r = g = b = 0;
            } else if (a < 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            const size_t i = static_cast<size_t>(y) * width + x;
            // The clamp keeps a value within a byte when a stored channel exceeds its alpha.
            rgb[i * 3] = static_cast<unsigned char>(r > 255 ? 255 : r);
            rgb[i * 3 + 1] = static_cast<unsigned char>(g > 255 ? 255 : g);
            rgb[i * 3 + 2] = static_cast<unsigned char>(b > 255 ? 255 : b);
            alpha[i] = static_cast<unsigned char>(a);
        }
    }
    return image;
}
}  // namespace

bool PPaintSurfaceOnDC(wxDC& dc, cairo_surface_t* surface, int x, int y) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || !dc.IsOk()) return false;
    // With the device context's own Cairo context the surface is painted directly, and
    // save/restore leave the caller's source unchanged.
    if (cairo_t* context = PGetDCCairoContext(dc)) {
        cairo_save(context);
        cairo_set_source_surface(context, surface, x, y);
        cairo_paint(context);
        cairo_restore(context);
        return true;
    }
    // Through a toolkit bitmap, from an ARGB32 copy of the pixels.
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // An empty surface has nothing to paint and counts as success.
    if (width <= 0 || height <= 0) return true;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    cairo_t* copy = cairo_create(image);
    cairo_set_source_surface(copy, surface, 0, 0);
    // SOURCE copies the pixels exactly instead of blending them, so any image format arrives as
    // ARGB32.
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_paint(copy);
    cairo_destroy(copy);
    // Flushing completes pending drawing before the pixel data is read directly.
    cairo_surface_flush(image);
    const wxImage picture = ToImage(image);
    cairo_surface_destroy(image);
    if (!picture.IsOk()) return false;
    // Passing true draws with the bitmap's alpha, so transparent areas leave the device context
    // showing through.
    dc.DrawBitmap(wxBitmap(picture), x, y, true);
    return true;
}

bool PDrawOnDC(wxDC& dc, const std::function<void(cairo_t* context, int width, int height)>& draw) {
    if (!dc.IsOk()) return false;
    const wxSize size = dc.GetSize();
    if (size.x <= 0 || size.y <= 0) return false;
    if (cairo_t* context = PGetDCCairoContext(dc)) {
        cairo_save(context);
        draw(context, size.x, size.y);
        cairo_restore(context);
        return true;
    }
    // A new image surface starts fully transparent, so once it is blended onto the device context
    // only what draw painted shows.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* context = cairo_create(surface);
    draw(context, size.x, size.y);
    cairo_destroy(context);
    // The result is the paint's result: false when the surface could not be put onto the device
    // context.
    const bool painted = PPaintSurfaceOnDC(dc, surface, 0, 0);
    cairo_surface_destroy(surface);
    return painted;
}
