#pragma once
// PGImage: a buffer of 32-bit pixels with a tag that says how the four bytes of each pixel are laid
// out. Rows run top to bottom, each exactly width x 4 bytes.
//
// Layouts (byte order in memory; "premultiplied" means the colour bytes are already multiplied by
// alpha / 255):
//   0  not set: nobody has said yet what the bytes are
//   1  A, R, G, B straight       - the exchange form (toolkit images, the dashboard file's pixel blob)
//   2  A, R, G, B premultiplied
//   3  B, G, R, A straight
//   4  B, G, R, A premultiplied  - Cairo's ARGB32 on a little-endian machine (drawing, PNG writing)
#include <cairo.h>
#include <cstdint>
#include <memory>
#include <string>

class PFile;
class PXml;
class TiXmlNode;
class wxImage;

enum : uint32_t {
    PGIMAGE_LAYOUT_NONE = 0,
    PGIMAGE_LAYOUT_ARGB = 1,
    PGIMAGE_LAYOUT_ARGB_PREMULTIPLIED = 2,
    PGIMAGE_LAYOUT_BGRA = 3,
    PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED = 4,
};

// The one file format SavePng knows.
constexpr int PGIMAGE_FORMAT_PNG = 1;

class PGImage {
public:
    // The largest pixel buffer an image may have; larger (or negative) sizes leave the image empty.
    static constexpr int64_t kMaxBytes = int64_t(1) << 28;

    PGImage();
    PGImage(const PGImage& other);
    virtual ~PGImage();
    PGImage& operator=(const PGImage& other);

    // Frees the pixels: no data, 0 x 0, layout 0.
    void Free();
    // A new buffer of width x height pixels whose content is not set (it reads as zeros). A zero width or height is
    // recorded without a buffer; a negative size, one beyond kMaxBytes or a failed allocation leaves
    // the image empty. A layout other than 0-4 is recorded as 0.
    void Create(int32_t width, int32_t height, uint32_t layout);
    // A copy of width x height x 4 bytes; the layout is 0 for the caller to set (ConvertLayout).
    void SetPixels(const uint8_t* source, int32_t width, int32_t height);
    // Pixels from an RGB plane (3 bytes a pixel) and an optional alpha plane (opaque without one),
    // in layout 1.
    void SetFromRgbAlpha(const uint8_t* rgb, const uint8_t* alpha, int32_t width, int32_t height);

    // The toolkit image conversions, defined in the toolkit-linked part (pgimage_wx.cpp, library
    // qv_pgraphics_wx). FromWxImage does nothing for an image that is not valid; otherwise the pixels
    // come in layout 1 from its RGB data and alpha (opaque without alpha, transparent where the mask
    // colour is when it has a mask and no alpha). ToWxImage converts the image to layout 1 and gives a
    // toolkit image with an alpha channel; an invalid one for an image without pixels.
    void FromWxImage(const wxImage& image);
    wxImage ToWxImage();

    // Converts the pixels in place to another layout and records it. From layout 0 nothing is
    // converted (the bytes are taken to be in the new layout). Between the two premultiplied layouts,
    // and towards layout 0, there is no conversion: false, and the image keeps its layout.
    bool ConvertLayout(uint32_t layout);
    // A new buffer (content not set) when the size differs; otherwise the pixels stay.
    void SetSize(int32_t width, int32_t height);

    // A Cairo ARGB32 surface over the image's own pixels, after converting them to layout 4 (from
    // layout 2 by way of layout 1).
    // The image must outlive the surface and must not be resized while it exists.
    cairo_surface_t* CreateCairoSurface();
    // Writes the image as PNG (the only format, PGIMAGE_FORMAT_PNG) into an open file. The pixels are
    // converted to layout 4 first (as for CreateCairoSurface) and stay so. False for an empty image, another format, or any
    // failure on the way (the file may then hold part of a PNG).
    bool SavePng(PFile* file, int format);

    // The image element of the dashboard file: attributes "width" and "height" and the data blob
    // "image_rgba_data" of the pixels in layout 1. WriteXml appends it to parent (nothing for an
    // image without pixels) and leaves the image in layout 1. ReadXml reads parent's child of that
    // name; a missing element, a size that is not positive or beyond kMaxBytes, or a blob that is
    // missing, of another size or not decodable leaves the image empty. The blob text that was read
    // goes with the image (copies included), and WriteXml writes it again as it was, instead of
    // encoding the pixels anew, while the pixels in layout 1 are still the ones it decodes to (their
    // 128-bit fingerprints agree).
    void WriteXml(TiXmlNode* parent, const char16_t* name);
    void ReadXml(PXml* reader, void* parent, const char16_t* name);

    uint8_t* GetData() const { return m_data; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    uint32_t GetLayout() const { return m_layout; }

private:
    // ConvertLayout(4), through layout 1 where there is no direct way (from layout 2).
    bool ToCairoLayout();

    // A pixel blob as read from a dashboard file, with the fingerprint of the pixels it decodes to.
    struct XmlBlob {
        std::string text;
        uint64_t fingerprint[2];
    };

    uint8_t* m_data;
    uint32_t m_layout;
    int32_t m_width;
    int32_t m_height;
    std::shared_ptr<const XmlBlob> m_xmlBlob;
};
