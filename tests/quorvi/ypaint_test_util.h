#pragma once
// Helpers of the pen, brush, hatch and element tests: an ARGB32 canvas with pixel access, printing
// of documents built with the element functions, and a reader over a printed text.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/pfile.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"

namespace paint_test {

// A transparent ARGB32 image surface with a context on it.
class Canvas {
public:
    Canvas(int width, int height)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_cr(cairo_create(m_surface)) {}
    ~Canvas() {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_status_t status() const { return cairo_status(m_cr); }
    int width() const { return cairo_image_surface_get_width(m_surface); }
    int height() const { return cairo_image_surface_get_height(m_surface); }

    // Premultiplied 0xAARRGGBB.
    uint32_t Pixel(int x, int y) {
        cairo_surface_flush(m_surface);
        const unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<const uint32_t*>(data + y * stride)[x];
    }

    // Fills (x, y, w, h) in device pixels with an opaque colour, under the identity matrix; the
    // "second shape" that has to appear after a degenerate one.
    void FillDeviceRect(double x, double y, double w, double h, double r, double g, double b) {
        cairo_save(m_cr);
        cairo_identity_matrix(m_cr);
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, x, y, w, h);
        cairo_set_source_rgb(m_cr, r, g, b);
        cairo_fill(m_cr);
        cairo_restore(m_cr);
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

struct DocumentDeleter {
    void operator()(TiXmlDocument* d) const { XmlFreeNode(d); }
};
using Document = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

// A new document and its root element "p".
inline Document NewDocument(TiXmlElement** root) {
    Document document(XmlNewDocument());
    *root = XmlAddChildElement(document.get(), u"p");
    return document;
}

// The document as saved in plain storage, without its declaration line.
inline std::string Print(TiXmlDocument* document) {
    PFileMemoryBuffer file;
    if (file.Open(PString(), 3, 2) != PFILE_OK) return "(open failed)";
    if (XmlSaveDocument(&file, document, XML_STORAGE_PLAIN) != 1) return "(save failed)";
    int64_t size = 0;
    file.GetDataSize(&size);
    std::string text(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(size));
    const size_t end = text.find("?>\n");
    return end == std::string::npos ? text : text.substr(end + 3);
}

// A reader over a printed (or hand-written) document.
inline std::unique_ptr<PXml> Load(const std::string& text) {
    std::unique_ptr<PXml> reader(new PXmlPugiXml(XML_TEXT_WIDE));
    reader->LoadFromString(PStringA(text.c_str()));
    return reader;
}

}  // namespace paint_test
