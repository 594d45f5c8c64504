// Fuzz target for the XML loader: any bytes, held in a memory file, load as a container or as plain XML
// (or are refused), and the whole tree then walks without fault: names, texts, attributes, the typed
// accessors and blob decoding into a small destination of known size.
#include <cstdint>
#include <vector>

#include "base/pfile.h"
#include "base/pstring.h"
#include "base/putil.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PFileMemoryBuffer file;
    if (file.OpenOnBuffer(data, static_cast<int64_t>(size)) != PFILE_OK) return 0;
    PXmlPugiXml xml(XML_TEXT_WIDE);
    if (!xml.Load(&file)) return 0;

    std::vector<PXmlNode> parents;
    PXmlNode node = xml.GetRootElement();
    uint8_t small[64];
    while (node) {
        PString name = xml.GetElementName(node);
        xml.GetElementText(node);
        for (int i = 0; i < xml.GetAttributeCount(node) && i < 16; ++i) {
            PXmlAttribute a = xml.GetAttributeAt(node, i);
            PString attributeName = xml.GetAttributeName(a);
            xml.GetAttributeInt32(node, attributeName.c_str());
            xml.GetAttributeDouble(node, attributeName.c_str());
        }
        PXmlNode parent = parents.empty() ? nullptr : parents.back();
        if (parent && !name.IsEmpty()) {
            // The node read as a child of its parent, in each form a dashboard reader uses.
            xml.GetChildText(parent, name.c_str());
            xml.GetChildInt64(parent, name.c_str());
            xml.GetChildDouble(parent, name.c_str());
            xml.GetChildBool(parent, name.c_str());
            xml.GetChildTextList(parent, name.c_str());
            xml.GetChildBlob(parent, name.c_str(), small, sizeof small);
            if (xml.GetChildBlobSize(parent, name.c_str()) <= (1 << 20)) {
                PMemoryBuffer buffer;
                xml.GetChildBlob(parent, name.c_str(), buffer);
            }
        }
        PXmlNode child = xml.GetFirstChild(node);
        if (child) {
            parents.push_back(node);
            node = child;
            continue;
        }
        // The next sibling, climbing while there is none.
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
    return 0;
}
