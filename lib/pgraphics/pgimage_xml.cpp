// The image element of the dashboard file.
#include <cstring>
#include <new>

#include "base/numtext.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"
#include "pgraphics/pgimage.h"

namespace {
const char16_t kWidth[] = u"width";
const char16_t kHeight[] = u"height";
const char16_t kPixels[] = u"image_rgba_data";

uint64_t Mix(uint64_t a, uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// A 128-bit fingerprint of the bytes: two lanes seeded apart, each folding 16 bytes at a time
// through a 64 x 64 -> 128-bit multiply, finished with the length. Fast enough to run over every
// picture on each read and write; it tells apart pixels that were changed, not crafted collisions
// (nothing is gained by crafting one: the image is the user's own).
void Fingerprint(const uint8_t* bytes, size_t size, uint64_t out[2]) {
    const uint64_t k0 = 0xA4093822299F31D0ull, k1 = 0x082EFA98EC4E6C89ull, k2 = 0x452821E638D01377ull,
                   k3 = 0xBE5466CF34E90C6Cull;
    uint64_t a = 0x243F6A8885A308D3ull, b = 0x13198A2E03707344ull;
    auto step = [&](const uint8_t* p) {
        uint64_t w0, w1;
        std::memcpy(&w0, p, 8);
        std::memcpy(&w1, p + 8, 8);
        a = Mix(a ^ w0 ^ k0, w1 ^ k1);
        b = Mix(b ^ w1 ^ k2, w0 ^ k3) + a;
    };
    size_t i = 0;
    for (; i + 16 <= size; i += 16) step(bytes + i);
    uint8_t tail[16] = {};
    if (i < size) {
        std::memcpy(tail, bytes + i, size - i);
        step(tail);
    }
    out[0] = Mix(a ^ size, k1 ^ b);
    out[1] = Mix(b ^ size, k3 ^ out[0]);
}

}  // namespace

void PGImage::WriteXml(TiXmlNode* parent, const char16_t* name) {
    if (m_width == 0 || m_height == 0 || !m_data || !parent) return;
    TiXmlElement* element = XmlNewElement(name);
    if (!element) return;
    char16_t number[24];
    XmlSetAttribute(element, kWidth, Int64ToText(m_width, number, 10));
    XmlSetAttribute(element, kHeight, Int64ToText(m_height, number, 10));
    ConvertLayout(PGIMAGE_LAYOUT_ARGB);
    const uint32_t size = static_cast<uint32_t>(m_width) * static_cast<uint32_t>(m_height) * 4;
    // The blob read with these very pixels is written again instead of compressing them once more.
    bool same = false;
    if (m_xmlBlob) {
        uint64_t fingerprint[2];
        Fingerprint(m_data, size, fingerprint);
        same = fingerprint[0] == m_xmlBlob->fingerprint[0] && fingerprint[1] == m_xmlBlob->fingerprint[1];
    }
    if (same)
        XmlSetChildBlobText(element, kPixels, size, m_xmlBlob->text.c_str());
    else
        XmlSetChildBlob(element, kPixels, m_data, size);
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
    std::shared_ptr<XmlBlob> blob(new (std::nothrow) XmlBlob());
    if (blob && reader->GetChildBlobText(element, kPixels, XML_BLOB_CODEC, blob->text)) {
        Fingerprint(m_data, static_cast<size_t>(bytes), blob->fingerprint);
        m_xmlBlob = std::move(blob);
    }
}
