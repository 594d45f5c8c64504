// The image element of the dashboard file.
#include "base/numtext.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"
#include "pgraphics/pgimage.h"

namespace {
const char16_t kWidth[] = u"width";
const char16_t kHeight[] = u"height";
const char16_t kPixels[] = u"image_rgba_data";
}  // namespace

void PGImage::WriteXml(TiXmlNode* parent, const char16_t* name) {
    if (m_width == 0 || m_height == 0 || !m_data || !parent) return;
    TiXmlElement* element = XmlNewElement(name);
    if (!element) return;
    char16_t number[24];
    XmlSetAttribute(element, kWidth, Int64ToText(m_width, number, 10));
    XmlSetAttribute(element, kHeight, Int64ToText(m_height, number, 10));
    ConvertLayout(PGIMAGE_LAYOUT_ARGB);
    XmlSetChildBlob(element, kPixels, m_data, static_cast<uint32_t>(m_width) * static_cast<uint32_t>(m_height) * 4);
    XmlLinkChild(parent, element);
}

void PGImage::ReadXml(PXml* reader, void* parent, const char16_t* name) {
    Free();
    if (!reader) return;
    PXmlNode element = reader->FindChildElement(parent, name);
    if (!element) return;
    const int32_t width = reader->GetAttributeText(element, kWidth).ToInt();
    const int32_t height = reader->GetAttributeText(element, kHeight).ToInt();
    // The size comes from the file: only a blob of exactly the pixels' size is taken.
    if (width <= 0 || height <= 0) return;
    const int64_t pixels = int64_t(width) * int64_t(height);  // at most 2^62: no overflow
    if (pixels > kMaxBytes / 4) return;
    const int64_t bytes = pixels * 4;
    if (reader->GetChildBlobSize(element, kPixels) != bytes) return;
    Create(width, height, PGIMAGE_LAYOUT_NONE);
    if (!m_data) return;
    if (!reader->GetChildBlob(element, kPixels, m_data, static_cast<uint32_t>(bytes))) {
        Free();
        return;
    }
    m_layout = PGIMAGE_LAYOUT_ARGB;
}
