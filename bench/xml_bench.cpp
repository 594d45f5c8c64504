// XML: a dashboard-like document of about 1 MB loaded through PXml and walked (names, texts, attributes,
// typed child reads), as plain XML and inside a zlib container; and a dashboard-sized picture blob
// (2048 x 2048 pixels, 4 bytes each) decoded into the caller's memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/pfile.h"
#include "base/pstring.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"

namespace {

// Lets unique_ptr free the document through XmlFreeNode.
struct DocumentDeleter {
    void operator()(TiXmlDocument* d) const { XmlFreeNode(d); }
};

// Writes the document into an in-memory file in the given storage form and returns the bytes as
// written.
std::string Saved(TiXmlDocument* document, int type) {
    PFileMemoryBuffer file;
    file.Open(PString(), 3, 2);
    XmlSaveDocument(&file, document, type);
    int64_t size = 0;
    file.GetSize(&size);
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(size));
}

// Objects with the kind of properties a dashboard stores, in nested containers, until the printed
// document reaches about 1 MB.
std::string DashboardText(int type) {
    std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlNewDocument());
    TiXmlElement* root = XmlAddChildElement(document.get(), u"dashboard");
    XmlSetAttribute(root, u"version", u"2");
    TiXmlElement* objects = XmlNewElement(u"objects");
    XmlLinkChild(root, objects);
    uint32_t seed = 1;
    // 1650 objects bring the plain text to about 1 MB. In them, type is "4" for every third object
    // (i % 3 == 0) and "12" otherwise, and visible is false for every fifth.
    for (int i = 0; i < 1650; ++i) {
        TiXmlElement* object = XmlNewElement(u"object");
        XmlSetAttribute(object, u"type", i % 3 ? u"12" : u"4");
        XmlSetChildText(object, u"id", PString::Format(u"Needle %d", i).c_str());
        for (int p = 0; p < 8; ++p) {
            // Fixed start seed, so the document is identical on every run; values are (seed >> 8)
            // / 1000, from 0 up to 16777215 / 1000 = 16777.215.
            seed = seed * 1103515245u + 12345u;
            XmlSetChildDouble(object, PString::Format(u"value%d", p).c_str(), (seed >> 8) / 1000.0);
        }
        XmlSetChildBool(object, u"visible", i % 5 != 0);
        // The color is the object's last seed.
        XmlSetChildUInt(object, u"color", seed);
        TiXmlElement* pen = XmlNewElement(u"pen");
        XmlSetChildDouble(pen, u"width", 1.5);
        XmlSetChildText(pen, u"dashes", u"1.000000 2.000000 3.000000");
        XmlLinkChild(object, pen);
        XmlLinkChild(objects, object);
    }
    return Saved(document.get(), type);
}

// Walks every element without recursion, touching what a dashboard reader touches.
int64_t Walk(PXml& xml) {
    // Pre-order walk with an explicit stack of parents: it goes to the first child if there is
    // one, otherwise to the next sibling, climbing through parents until one has a next sibling.
    // It ends when the stack is empty. The returned count folds in the reads so the optimizer
    // cannot drop them.
    int64_t touched = 0;
    std::vector<PXmlNode> parents;
    PXmlNode node = xml.GetRootElement();
    while (node) {
        const char16_t* name = xml.GetElementName(node);
        touched += name[0] != 0;
        xml.GetElementText(node);
        for (int i = 0; i < xml.GetAttributeCount(node); ++i) xml.GetAttributeValueAt(node, i);
        // Matches "object" only: "objects" fails at name[6], which is 's', and other names fail
        // earlier.
        if (name[0] == u'o' && name[1] == u'b' && name[2] == u'j' && name[6] == 0) {
            touched += static_cast<int64_t>(xml.GetChildDouble(node, u"value3"));
            touched += xml.GetChildBool(node, u"visible");
        }
        PXmlNode child = xml.GetFirstChild(node);
        if (child) {
            parents.push_back(node);
            node = child;
            continue;
        }
        for (;;) {
            if (parents.empty()) {
                node = nullptr;
                break;
            }
            PXmlNode next = xml.GetNextSibling(parents.back(), node);
            if (next) {
                node = next;
                break;
            }
            node = parents.back();
            parents.pop_back();
        }
    }
    return touched;
}

void LoadAndWalk(benchmark::State& state, int type) {
    const std::string plain = DashboardText(XML_STORAGE_PLAIN);
    // Both forms are built before timing, and for plain storage bytes is the same text.
    const std::string bytes = type == XML_STORAGE_PLAIN ? plain : DashboardText(type);
    for (auto _ : state) {
        PFileMemoryBuffer file;
        file.OpenOnBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        PXmlPugiXml xml(XML_TEXT_WIDE);
        if (!xml.Load(&file)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(Walk(xml));
    }
    // Throughput counts the plain text size for both forms so they compare directly; file_bytes
    // gives the stored size.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plain.size()));
    state.counters["xml_bytes"] = static_cast<double>(plain.size());
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_XmlLoadWalk1MB_Plain(benchmark::State& state) { LoadAndWalk(state, XML_STORAGE_PLAIN); }
void BM_XmlLoadWalk1MB_Container(benchmark::State& state) { LoadAndWalk(state, XML_STORAGE_CONTAINER); }
BENCHMARK(BM_XmlLoadWalk1MB_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlLoadWalk1MB_Container)->Unit(benchmark::kMillisecond);

// Pixels like a dashboard picture: smooth gradients with some noise.
std::vector<uint8_t> Picture(int width, int height) {
    // 4 bytes per pixel: 2048 × 2048 × 4 = 16,777,216 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    uint32_t seed = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Noise from 0 to 7 is added to x / 8 and y / 8, and the uint8_t cast keeps the low 8
            // bits, e.g. x = 100 with noise 3 gives 15.
            int noise = static_cast<int>((seed >> 16) & 7);
            p[0] = static_cast<uint8_t>(x / 8 + noise);
            p[1] = static_cast<uint8_t>(y / 8 + noise);
            p[2] = static_cast<uint8_t>((x + y) / 16);
            p[3] = 255;
        }
    }
    return pixels;
}

// The blob is encoded and the document parsed once before timing, so only GetChildBlob decoding
// into a preallocated buffer is timed.
void BM_XmlBlobDecode2048x2048(benchmark::State& state) {
    const int side = 2048;
    std::vector<uint8_t> pixels = Picture(side, side);
    std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlNewDocument());
    TiXmlElement* root = XmlAddChildElement(document.get(), u"image");
    XmlSetChildBlob(root, u"image_rgba_data", pixels.data(), static_cast<uint32_t>(pixels.size()));
    const std::string text = Saved(document.get(), XML_STORAGE_PLAIN);
    PXmlPugiXml xml(XML_TEXT_WIDE);
    if (!xml.LoadFromString(PStringA(text.c_str()))) state.SkipWithError("load failed");
    std::vector<uint8_t> destination(pixels.size());
    for (auto _ : state) {
        if (!xml.GetChildBlob(xml.GetRootElement(), u"image_rgba_data", destination.data(),
                              static_cast<uint32_t>(destination.size())))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(destination.data());
    }
    // Checks after timing that the final decode reproduced the source pixels byte for byte.
    if (destination != pixels) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_XmlBlobDecode2048x2048)->Unit(benchmark::kMillisecond);

}  // namespace
