#include "pgraphics/pgimage.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "base/pfile.h"

namespace {

// Byte positions of A, R, G, B within a pixel.
struct Order {
    int a, r, g, b;
};
constexpr Order kOrderARGB{0, 1, 2, 3};
constexpr Order kOrderBGRA{3, 2, 1, 0};

bool IsPremultiplied(uint32_t layout) {
    return layout == PGIMAGE_LAYOUT_ARGB_PREMULTIPLIED || layout == PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED;
}
Order OrderOf(uint32_t layout) {
    return (layout == PGIMAGE_LAYOUT_ARGB || layout == PGIMAGE_LAYOUT_ARGB_PREMULTIPLIED) ? kOrderARGB : kOrderBGRA;
}

// The exact rounded value of c * a / 255.
inline uint8_t Premultiply(unsigned c, unsigned a) {
    const unsigned u = c * a + 128;
    return static_cast<uint8_t>((u + (u >> 8)) >> 8);
}

// Reciprocals for unpremultiplying: floor(x / a) == (x * kRecip[a]) >> 32 for every x below 2^16,
// which covers c * 255 + a / 2.
struct ReciprocalTable {
    uint64_t value[256];
    ReciprocalTable() {
        value[0] = 0;
        for (uint64_t a = 1; a < 256; ++a) value[a] = ((uint64_t(1) << 32) + a - 1) / a;
    }
};
const ReciprocalTable kRecip;

// (c * 255 + a / 2) / a, clamped at 255 for colour bytes that exceed their alpha (a premultiplied
// pixel cannot have them, but the bytes may come from anywhere). a must not be 0.
inline uint8_t Unpremultiply(unsigned c, unsigned a) {
    const uint64_t v = ((c * 255u + (a >> 1)) * kRecip.value[a]) >> 32;
    return v > 255 ? 255 : static_cast<uint8_t>(v);
}

enum class AlphaOp { Keep, Premultiply, Unpremultiply };

template <AlphaOp Op>
void ConvertPixels(uint8_t* p, size_t count, Order from, Order to) {
    for (size_t i = 0; i < count; ++i, p += 4) {
        const unsigned a = p[from.a];
        unsigned r = p[from.r], g = p[from.g], b = p[from.b];
        if (Op == AlphaOp::Premultiply) {
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                r = Premultiply(r, a);
                g = Premultiply(g, a);
                b = Premultiply(b, a);
            }
        } else if (Op == AlphaOp::Unpremultiply) {
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                r = Unpremultiply(r, a);
                g = Unpremultiply(g, a);
                b = Unpremultiply(b, a);
            }
        }
        p[to.a] = static_cast<uint8_t>(a);
        p[to.r] = static_cast<uint8_t>(r);
        p[to.g] = static_cast<uint8_t>(g);
        p[to.b] = static_cast<uint8_t>(b);
    }
}

// ---- PNG writing ----

struct PngTarget {
    PFile* file;
    bool failed;
};

void PngOnError(png_structp png, png_const_charp) {
    static_cast<PngTarget*>(png_get_error_ptr(png))->failed = true;
    png_longjmp(png, 1);
}

void PngOnWarning(png_structp png, png_const_charp) {
    static_cast<PngTarget*>(png_get_error_ptr(png))->failed = true;
}

void PngWriteData(png_structp png, png_bytep data, png_size_t length) {
    PFile* file = static_cast<PngTarget*>(png_get_io_ptr(png))->file;
    while (length > 0) {
        const uint32_t piece = length > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(length);
        uint32_t written = 0;
        const int status = file->Write(data, piece, &written);
        // No progress would loop for ever: treat it as the failure it is.
        if (status != PFILE_OK || written == 0 || written > piece) png_error(png, "write failed");
        data += written;
        length -= written;
    }
}

void PngFlushData(png_structp) {}

// Each row leaves as R, G, B, A with straight alpha; the image's own bytes are not touched (libpng
// hands over its copy of the row).
void PngRowToStraightRgba(png_structp, png_row_infop info, png_bytep row) {
    for (png_uint_32 i = 0; i < info->width; ++i, row += 4) {
        const unsigned b = row[0], g = row[1], r = row[2], a = row[3];
        if (a == 0) {
            row[0] = row[1] = row[2] = row[3] = 0;
        } else if (a == 255) {
            row[0] = static_cast<uint8_t>(r);
            row[2] = static_cast<uint8_t>(b);
        } else {
            row[0] = Unpremultiply(r, a);
            row[1] = Unpremultiply(g, a);
            row[2] = Unpremultiply(b, a);
        }
    }
}

// Kept free of C++ objects with destructors: libpng leaves it by longjmp on errors.
bool WritePng(PFile* file, uint8_t* pixels, png_uint_32 width, png_uint_32 height, png_bytep* rows) {
    PngTarget target{file, false};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, PngOnError, PngOnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &target, PngWriteData, PngFlushData);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 background;
    std::memset(&background, 0, sizeof background);
    background.red = background.green = background.blue = background.gray = 255;
    png_set_bKGD(png, info, &background);
    png_set_write_user_transform_fn(png, PngRowToStraightRgba);

    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + size_t(y) * width * 4;
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !target.failed;
}

}  // namespace

PGImage::PGImage() : m_data(nullptr), m_layout(0), m_width(0), m_height(0) {}

PGImage::PGImage(const PGImage& other) : PGImage() { *this = other; }

PGImage::~PGImage() { Free(); }

PGImage& PGImage::operator=(const PGImage& other) {
    if (this == &other) return *this;
    SetPixels(other.m_data, other.m_width, other.m_height);
    if (m_data || (m_width == other.m_width && m_height == other.m_height)) m_layout = other.m_layout;
    if (m_data) m_xmlBlob = other.m_xmlBlob;
    return *this;
}

void PGImage::Free() {
    std::free(m_data);
    m_data = nullptr;
    m_xmlBlob.reset();
    m_layout = 0;
    m_width = 0;
    m_height = 0;
}

void PGImage::Create(int32_t width, int32_t height, uint32_t layout) {
    Free();
    if (width < 0 || height < 0) return;
    const int64_t pixels = int64_t(width) * int64_t(height);  // at most 2^62: no overflow
    if (pixels > kMaxBytes / 4) return;
    const int64_t bytes = pixels * 4;
    if (bytes > 0) {
        // Zeroed, so that pixels nobody has set can never carry old heap contents into a saved file.
        m_data = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
        if (!m_data) return;
    }
    m_width = width;
    m_height = height;
    m_layout = layout <= PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED ? layout : PGIMAGE_LAYOUT_NONE;
}

void PGImage::SetPixels(const uint8_t* source, int32_t width, int32_t height) {
    Create(width, height, 0);
    if (!m_data) return;
    if (source)
        std::memcpy(m_data, source, size_t(m_width) * size_t(m_height) * 4);
    else
        Free();  // nothing to copy: no undefined pixels are left behind
}

void PGImage::SetFromRgbAlpha(const uint8_t* rgb, const uint8_t* alpha, int32_t width, int32_t height) {
    Create(width, height, PGIMAGE_LAYOUT_ARGB);
    if (!m_data) return;
    if (!rgb) {
        Free();
        return;
    }
    const size_t count = size_t(m_width) * size_t(m_height);
    uint8_t* p = m_data;
    for (size_t i = 0; i < count; ++i, p += 4, rgb += 3) {
        p[0] = alpha ? alpha[i] : 255;
        p[1] = rgb[0];
        p[2] = rgb[1];
        p[3] = rgb[2];
    }
}

bool PGImage::ConvertLayout(uint32_t layout) {
    const uint32_t from = m_layout;
    if (from == layout) return true;
    if (layout < PGIMAGE_LAYOUT_ARGB || layout > PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED) return false;
    if (from == PGIMAGE_LAYOUT_NONE) {
        m_layout = layout;
        return true;
    }
    if (from > PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED) return false;
    const bool fromPre = IsPremultiplied(from), toPre = IsPremultiplied(layout);
    if (fromPre && toPre) return false;

    const size_t count = m_data ? size_t(m_width) * size_t(m_height) : 0;
    const Order f = OrderOf(from), t = OrderOf(layout);
    if (!fromPre && toPre)
        ConvertPixels<AlphaOp::Premultiply>(m_data, count, f, t);
    else if (fromPre && !toPre)
        ConvertPixels<AlphaOp::Unpremultiply>(m_data, count, f, t);
    else
        ConvertPixels<AlphaOp::Keep>(m_data, count, f, t);
    m_layout = layout;
    return true;
}

void PGImage::SetSize(int32_t width, int32_t height) {
    if (width != m_width || height != m_height) Create(width, height, m_layout);
}

bool PGImage::ToCairoLayout() {
    if (ConvertLayout(PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED)) return true;
    // Only premultiplied A, R, G, B gets here. Through the straight form is exact for every pixel
    // whose colours do not exceed its alpha (every pixel that premultiplying can produce).
    return ConvertLayout(PGIMAGE_LAYOUT_ARGB) && ConvertLayout(PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED);
}

cairo_surface_t* PGImage::CreateCairoSurface() {
    ToCairoLayout();
    if (!m_data) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    return cairo_image_surface_create_for_data(m_data, CAIRO_FORMAT_ARGB32, m_width, m_height, m_width * 4);
}

bool PGImage::SavePng(PFile* file, int format) {
    if (format != PGIMAGE_FORMAT_PNG || !file) return false;
    if (!ToCairoLayout() || !m_data || m_width <= 0 || m_height <= 0) return false;
    png_bytep* rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(m_height)));
    if (!rows) return false;
    const bool ok = WritePng(file, m_data, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), rows);
    std::free(rows);
    return ok;
}
