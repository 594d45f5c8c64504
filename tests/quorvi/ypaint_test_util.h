#pragma once
// Helpers of the pen, brush, hatch, element and drawing-object tests: an ARGB32 canvas with pixel
// access, printing of documents built with the element functions, a reader over a printed text, an
// object's properties written and read through such documents, and path and painted-area summaries.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/pfile.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"
#include "quorvi/yobject.h"
#include "quorvi/yrender.h"

namespace paint_test {

// Opaque colours as Canvas::Pixel gives them (a namespace of their own, so that tests with colours
// of other types under these names can still take in the rest of paint_test).
namespace argb {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
}  // namespace argb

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

// The object's properties as printed under a root element "p".
inline std::string WriteProperties(const YmbraObject& object) {
    TiXmlElement* root;
    Document doc = NewDocument(&root);
    object.WriteXml(root);
    return Print(doc.get());
}

// Reads the object's properties from a printed (or hand-written) text whose root holds them.
inline void ReadProperties(YmbraObject& object, const std::string& text) {
    std::unique_ptr<PXml> reader = Load(text);
    object.ReadXml(reader.get(), reader->GetRootElement());
}

// The path's elements as letters (M, L, C, Z) followed by their points.
inline std::string Describe(const cairo_path_t* path) {
    std::string out;
    char buffer[64];
    for (int i = 0; path && i < path->num_data; i += path->data[i].header.length) {
        switch (path->data[i].header.type) {
            case CAIRO_PATH_MOVE_TO: out += "M"; break;
            case CAIRO_PATH_LINE_TO: out += "L"; break;
            case CAIRO_PATH_CURVE_TO: out += "C"; break;
            case CAIRO_PATH_CLOSE_PATH: out += "Z "; break;
        }
        for (int j = 1; j < path->data[i].header.length; j++) {
            std::snprintf(buffer, sizeof buffer, "%g,%g ", path->data[i + j].point.x, path->data[i + j].point.y);
            out += buffer;
        }
    }
    return out;
}

// The object's outline as Describe gives it, taken on a small untransformed canvas; "(none)" when
// the object gives no outline.
inline std::string OutlineOf(YmbraObject& shape) {
    Canvas canvas(10, 10);
    YmbraRenderInfo info(canvas.cr(), 10, 10);
    cairo_path_t* path = shape.GetPath(&info);
    if (!path) return "(none)";
    const std::string text = Describe(path);
    cairo_path_destroy(path);
    return text;
}

// The bounding box of the non-transparent pixels of a canvas; empty when nothing is painted.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < 0; }
};
inline Box Painted(Canvas& canvas) {
    Box b;
    for (int y = 0; y < canvas.height(); y++) {
        for (int x = 0; x < canvas.width(); x++) {
            if (canvas.Pixel(x, y) == 0) continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
        }
    }
    return b;
}

}  // namespace paint_test
