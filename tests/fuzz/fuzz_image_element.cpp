// Fuzz target for the image element: any bytes, held in a memory file, load as XML (plain or in a
// container), and every child of the root is read as an image element. The result is either empty
// or a buffer of exactly its size in the exchange layout; small images are written back and read
// again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/pfile.h"
#include "base/pstring.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"
#include "pgraphics/pgimage.h"

namespace {

void Check(const PGImage& image) {
    const bool empty = image.GetData() == nullptr;
    if (empty && (image.GetWidth() != 0 || image.GetHeight() != 0 || image.GetLayout() != 0)) std::abort();
    if (!empty) {
        if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetLayout() != PGIMAGE_LAYOUT_ARGB) std::abort();
        const int64_t bytes = int64_t(image.GetWidth()) * image.GetHeight() * 4;
        if (bytes > PGImage::kMaxBytes) std::abort();
        // Every byte is readable (ASan reports a short buffer here).
        volatile uint8_t sum = 0;
        for (int64_t i = 0; i < bytes; i += 4093) sum += image.GetData()[i];
        sum += image.GetData()[bytes - 1];
        (void)sum;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PFileMemoryBuffer file;
    if (file.OpenOnBuffer(data, static_cast<int64_t>(size)) != PFILE_OK) return 0;
    PXmlPugiXml xml(XML_TEXT_WIDE);
    if (!xml.Load(&file)) return 0;
    PXmlNode root = xml.GetRootElement();
    int children = 0;
    for (PXmlNode node = xml.GetFirstChild(root); node && children < 32; node = xml.GetNextSibling(root, node), ++children) {
        PString name = xml.GetElementName(node);
        if (name.IsEmpty()) continue;
        PGImage image;
        image.ReadXml(&xml, root, name.c_str());
        Check(image);
        if (image.GetData() && int64_t(image.GetWidth()) * image.GetHeight() <= 65536) {
            // Back to XML and in again: the same pixels.
            PGImage copy(image);
            TiXmlDocument* doc = XmlNewDocument();
            TiXmlElement* out = XmlAddChildElement(doc, u"root");
            copy.WriteXml(out, u"picture");
            PFileMemoryBuffer text;
            text.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
            XmlSaveDocumentToPFile(&text, doc);
            XmlFreeNode(doc);
            int64_t length = 0;
            text.GetSize(&length);
            PFileMemoryBuffer again;
            again.OpenOnBuffer(text.GetData(), length);
            PXmlPugiXml reader(XML_TEXT_WIDE);
            if (!reader.Load(&again)) std::abort();
            PGImage back;
            back.ReadXml(&reader, reader.GetRootElement(), u"picture");
            Check(back);
            if (back.GetWidth() != image.GetWidth() || back.GetHeight() != image.GetHeight() ||
                std::memcmp(back.GetData(), image.GetData(), size_t(image.GetWidth()) * image.GetHeight() * 4) != 0)
                std::abort();
        }
    }
    return 0;
}
