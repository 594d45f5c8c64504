// qvtool xml: reading documents through PXml and writing them with the element functions.
//   xml dump FILE              load (container or plain), then one line per element in document order:
//                              depth, name, attributes (name="value" joined by spaces), text; tabs between
//   xml get FILE PATH KIND     the typed child accessor at PATH (names below the root joined by '/')
//   xml blob FILE PATH OUT     the data blob at PATH, decoded into OUT
//   xml resave IN OUT TYPE     IN rebuilt with the element functions and saved in storage type TYPE
// Texts are printed as UTF-8. Mixed content is outside what these commands reproduce: an element's
// text is the value of its first child.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/pstring.h"
#include "base/putil.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"
#include "qvtool.h"

namespace {

PString Wide(const char* utf8) { return Utf8ToWide(utf8); }

std::string Utf8(const char16_t* wide) {
    PStringA out;
    const char* text = XmlConvertToUtf8(XML_TEXT_WIDE, wide, out);
    return text ? text : "";
}

std::string Escaped(const char16_t* wide) {
    std::string out;
    for (char c : Utf8(wide)) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

bool IsElement(PXml& xml, PXmlNode node) {
    const char16_t* name = xml.GetElementName(node);
    return name && name[0];
}

// Walks the elements below and including root in document order, without recursion. visit(node,
// depth, parentState) returns the state handed to the node's children.
template <class State, class Visit>
void WalkElements(PXml& xml, PXmlNode root, State rootState, Visit visit) {
    struct Level {
        PXmlNode parent;
        State state;
    };
    std::vector<Level> levels;
    PXmlNode node = root;
    State parentState = rootState;
    while (node) {
        PXmlNode child = nullptr;
        if (IsElement(xml, node)) {
            State state = visit(node, static_cast<int>(levels.size()), parentState);
            child = xml.GetFirstChild(node);
            if (child) {
                levels.push_back(Level{node, parentState});
                parentState = state;
                node = child;
                continue;
            }
        }
        // Next sibling, climbing up while there is none.
        for (;;) {
            if (levels.empty()) return;
            PXmlNode next = xml.GetNextSibling(levels.back().parent, node);
            if (next) {
                node = next;
                break;
            }
            node = levels.back().parent;
            parentState = levels.back().state;
            levels.pop_back();
        }
    }
}

bool Load(PXmlPugiXml& xml, const char* path) { return xml.Load(Wide(path).c_str()) == 1; }

// The parent element and the last name of a PATH below the root; false when a parent is missing.
bool Resolve(PXml& xml, const char* path, PXmlNode& parent, PString& name) {
    std::vector<std::string> parts;
    std::string current;
    for (const char* p = path;; ++p) {
        if (*p == '/' || *p == 0) {
            parts.push_back(current);
            current.clear();
            if (!*p) break;
        } else {
            current += *p;
        }
    }
    parent = xml.GetRootElement();
    for (size_t i = 0; i + 1 < parts.size() && parent; ++i)
        parent = xml.FindChildElement(parent, Wide(parts[i].c_str()).c_str());
    name = Wide(parts.back().c_str());
    return parent != nullptr;
}

int Dump(int argc, char** argv) {
    if (argc != 1) return qvtool::Usage("usage: xml dump FILE");
    PXmlPugiXml xml(XML_TEXT_WIDE);
    bool loaded = Load(xml, argv[0]);
    std::printf("load=%d\n", loaded ? 1 : 0);
    if (!loaded) return qvtool::Fail(std::string("cannot load ") + argv[0]);
    WalkElements(xml, xml.GetRootElement(), 0, [&xml](PXmlNode node, int depth, int) {
        std::string line = std::to_string(depth) + "\t" + Utf8(xml.GetElementName(node)) + "\t";
        int count = xml.GetAttributeCount(node);
        for (int i = 0; i < count; ++i) {
            PXmlAttribute a = xml.GetAttributeAt(node, i);
            if (i) line += " ";
            line += Utf8(xml.GetAttributeName(a)) + "=\"" + Escaped(xml.GetAttributeValue(a)) + "\"";
        }
        line += "\t" + Escaped(xml.GetElementText(node)) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        return 0;
    });
    return 0;
}

int Get(int argc, char** argv) {
    if (argc != 3) return qvtool::Usage("usage: xml get FILE PATH bool|int8|uint8|int32|uint32|int64|double|text");
    const std::string kind = argv[2];
    static const char* const kKinds[] = {"bool", "int8", "uint8", "int32", "uint32", "int64", "double", "text"};
    bool known = false;
    for (const char* k : kKinds) known = known || kind == k;
    if (!known) return qvtool::Usage("unknown kind: " + kind);
    PXmlPugiXml xml(XML_TEXT_WIDE);
    if (!Load(xml, argv[0])) return qvtool::Fail(std::string("cannot load ") + argv[0]);
    PXmlNode parent = nullptr;
    PString name;
    int found = 0;
    std::string value;
    if (Resolve(xml, argv[1], parent, name)) {
        const char16_t* n = name.c_str();
        if (kind == "bool") {
            int v = 0;
            found = xml.GetChildBool(parent, n, v);
            value = std::to_string(v);
        } else if (kind == "int8") {
            int8_t v = 0;
            found = xml.GetChildInt8(parent, n, v);
            value = std::to_string(v);
        } else if (kind == "uint8") {
            uint8_t v = 0;
            found = xml.GetChildUInt8(parent, n, v);
            value = std::to_string(v);
        } else if (kind == "int32") {
            int32_t v = 0;
            found = xml.GetChildInt32(parent, n, v);
            value = std::to_string(v);
        } else if (kind == "uint32") {
            uint32_t v = 0;
            found = xml.GetChildUInt32(parent, n, v);
            value = std::to_string(v);
        } else if (kind == "int64") {
            int64_t v = 0;
            found = xml.GetChildInt64(parent, n, v);
            value = std::to_string(v);
        } else if (kind == "double") {
            double v = 0;
            found = xml.GetChildDouble(parent, n, v);
            value = PStringA::Format("%.17g", v).c_str();  // whatever the process locale
        } else {
            PString v;
            found = xml.GetChildText(parent, n, v);
            value = Utf8(v.c_str());
        }
    }
    if (!found) {
        std::printf("missing\n");
        return qvtool::Fail(std::string("no element ") + argv[1]);
    }
    std::printf("%s\n", value.c_str());
    return 0;
}

int Blob(int argc, char** argv) {
    if (argc != 3) return qvtool::Usage("usage: xml blob FILE PATH OUT");
    PXmlPugiXml xml(XML_TEXT_WIDE);
    if (!Load(xml, argv[0])) return qvtool::Fail(std::string("cannot load ") + argv[0]);
    PXmlNode parent = nullptr;
    PString name;
    if (!Resolve(xml, argv[1], parent, name)) {
        std::printf("missing\n");
        return qvtool::Fail(std::string("no element above ") + argv[1]);
    }
    PMemoryBuffer buffer;
    int result = xml.GetChildBlob(parent, name.c_str(), buffer);
    std::printf("result=%d\n", result);
    if (result != 1) return qvtool::Fail("the blob cannot be read");
    std::string bytes(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetSize()));
    if (!qvtool::WriteFile(argv[2], bytes)) return qvtool::Fail(std::string("cannot write ") + argv[2]);
    return 0;
}

int Resave(int argc, char** argv) {
    if (argc != 3) return qvtool::Usage("usage: xml resave IN OUT TYPE");
    char* end = nullptr;
    long type = std::strtol(argv[2], &end, 10);
    if (!*argv[2] || *end) return qvtool::Usage(std::string("bad storage type: ") + argv[2]);
    PXmlPugiXml xml(XML_TEXT_WIDE);
    if (!Load(xml, argv[0])) return qvtool::Fail(std::string("cannot load ") + argv[0]);
    TiXmlDocument* document = XmlNewDocument();
    if (!document) return qvtool::Fail("out of memory");
    TiXmlNode* top = document;
    WalkElements(xml, xml.GetRootElement(), top, [&xml](PXmlNode node, int, TiXmlNode* parent) -> TiXmlNode* {
        TiXmlElement* element = XmlNewElement(xml.GetElementName(node));
        int count = xml.GetAttributeCount(node);
        for (int i = 0; i < count; ++i) {
            PXmlAttribute a = xml.GetAttributeAt(node, i);
            PString attributeName = xml.GetAttributeName(a);
            XmlSetAttribute(element, attributeName.c_str(), xml.GetAttributeValue(a));
        }
        // Only a text that IN has becomes a text node: an element without one stays without.
        PXmlNode first = xml.GetFirstChild(node);
        if (first && !IsElement(xml, first)) XmlSetElementText(element, xml.GetElementText(node));
        XmlLinkChild(parent, element);
        return element;
    });
    int result = XmlSaveDocument(Wide(argv[1]).c_str(), document, static_cast<int>(type));
    XmlFreeNode(document);
    std::printf("save=%d\n", result);
    if (result != 1) return qvtool::Fail(std::string("cannot save ") + argv[1]);
    return 0;
}

int XmlCommand(int argc, char** argv) {
    if (argc < 1) return qvtool::Usage("usage: xml dump|get|blob|resave ...");
    const std::string sub = argv[0];
    if (sub == "dump") return Dump(argc - 1, argv + 1);
    if (sub == "get") return Get(argc - 1, argv + 1);
    if (sub == "blob") return Blob(argc - 1, argv + 1);
    if (sub == "resave") return Resave(argc - 1, argv + 1);
    return qvtool::Usage("unknown xml command: " + sub);
}

}  // namespace

QV_TOOL_COMMAND("xml", XmlCommand, "xml dump FILE | get FILE PATH KIND | blob FILE PATH OUT | resave IN OUT TYPE");
