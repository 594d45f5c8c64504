// PXmlPugiXml: the read-only PXml over pugixml.
#include <cstdlib>
#include <cstring>
#include <new>

#include <pugixml.hpp>

#include "base/numtext.h"
#include "base/pfile.h"
#include "base/pfilecrypto.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"

namespace {

// pugixml's defaults, plus: an element whose only content is white space keeps it as its text (so
// such texts survive a save and load), and the document type declaration is kept long enough to
// refuse documents that declare entities.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;

// Room read ahead of a file's declared size before more is allocated: a container's declared total
// is believed only as far as its bytes actually arrive.
constexpr size_t kFirstAllocation = size_t(16) << 20;
constexpr size_t kSpare = 10;

pugi::xml_node Node(PXmlNode handle) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(handle)); }
pugi::xml_attribute Attr(PXmlAttribute handle) {
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(handle));
}
PXmlNode Handle(pugi::xml_node node) { return node.internal_object(); }
PXmlAttribute Handle(pugi::xml_attribute attribute) { return attribute.internal_object(); }

// Every '<' can start a node and every '=' an attribute; their number bounds the parser's memory.
// Counts those in the next size bytes; false once the total passes the limit.
bool CountMarkup(const char* text, size_t size, int64_t& count) {
    for (size_t i = 0; i < size; ++i) count += (text[i] == '<') | (text[i] == '=');
    return count <= PXML_MAX_MARKUP;
}

// Walks the tree without recursion and tells whether no node lies deeper than the limit (the root
// element is at depth 1).
bool DepthWithinLimit(const pugi::xml_document& document) {
    pugi::xml_node node = document.first_child();
    int depth = 1;
    while (node) {
        if (depth > PXML_MAX_DEPTH) return false;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (depth > 0 && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (depth == 0) break;
        node = node.next_sibling();
    }
    return true;
}

// Drops the document type declaration; false when it declares entities, which the parser would
// leave unexpanded in the texts.
bool AcceptDoctype(pugi::xml_document& document) {
    pugi::xml_node node = document.first_child();
    while (node) {
        pugi::xml_node next = node.next_sibling();
        if (node.type() == pugi::node_doctype) {
            if (std::strstr(node.value(), "<!ENTITY")) return false;
            document.remove_child(node);
        }
        node = next;
    }
    return true;
}

}  // namespace

PXmlPugiXml::PXmlPugiXml(int textMode) : PXml(textMode) {}

PXmlPugiXml::~PXmlPugiXml() { Clear(); }

int PXmlPugiXml::ParseFile(PFile* file) {
    Clear();
    int64_t declared = 0;
    if (!file || file->GetSize(&declared) != PFILE_OK) return 0;
    if (declared < 0 || declared > PXML_MAX_DOCUMENT_SIZE) return 0;
    const size_t size = static_cast<size_t>(declared);

    size_t room = size < kFirstAllocation ? size : kFirstAllocation;
    char* buffer = static_cast<char*>(std::malloc(room + kSpare));
    if (!buffer) return 0;
    size_t got = 0;
    int64_t markup = 0;
    while (got < size) {
        if (got == room) {
            size_t grown = room * 2 < size ? room * 2 : size;
            char* bigger = static_cast<char*>(std::realloc(buffer, grown + kSpare));
            if (!bigger) {
                std::free(buffer);
                return 0;
            }
            buffer = bigger;
            room = grown;
        }
        // Pieces of at most 1 MiB, so that a document with too much markup is given up early.
        uint32_t piece = static_cast<uint32_t>(room - got < (size_t(1) << 20) ? room - got : size_t(1) << 20);
        uint32_t count = 0;
        if (file->Read(buffer + got, piece, &count) != PFILE_OK || count == 0 || count > piece ||
            !CountMarkup(buffer + got, count, markup)) {
            std::free(buffer);
            return 0;
        }
        got += count;
    }
    std::memset(buffer + size, 0, kSpare);

    pugi::xml_document* document = new (std::nothrow) pugi::xml_document;
    bool ok = document != nullptr;
    if (ok) ok = static_cast<bool>(document->load_buffer_inplace(buffer, size, kParseOptions, pugi::encoding_auto));
    if (ok) ok = AcceptDoctype(*document) && DepthWithinLimit(*document);
    if (!ok) {
        delete document;
        std::free(buffer);
        return 0;
    }
    m_document = document;
    m_buffer = buffer;
    return 1;
}

int PXmlPugiXml::Load(PFile* file) {
    Clear();
    if (!file) return 0;
    int status = 0;
    PFile* source = OpenContainerReader(file, false, &status);
    if (!source) return 0;
    int result = ParseFile(source);
    if (source != file) {
        source->Close();
        delete source;
    }
    return result;
}

int PXmlPugiXml::Load(const char16_t* path) {
    Clear();
    if (!path) return 0;
    int status = 0;
    PFile* file = OpenContainerOrPlain(PString(path), &status);
    if (!file) return 0;
    int result = ParseFile(file);
    file->Close();
    delete file;
    return result;
}

int PXmlPugiXml::LoadFromString(const PString& text) {
    PStringA utf8;
    XmlConvertToUtf8(XML_TEXT_WIDE, text.c_str(), utf8);
    return LoadFromString(utf8);
}

int PXmlPugiXml::LoadFromString(const PStringA& utf8) {
    Clear();
    PFileMemoryBuffer memory;
    if (memory.OpenOnBuffer(utf8.c_str(), utf8.Length()) != PFILE_OK) return 0;
    return ParseFile(&memory);
}

int PXmlPugiXml::LoadPlain(const char16_t* path) {
    Clear();
    if (!path) return 0;
    PFileStdio file;
    if (file.Open(PString(path), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != PFILE_OK) return 0;
    return ParseFile(&file);
}

int PXmlPugiXml::Save(PFile*, int) { return 0; }
int PXmlPugiXml::Save(const char16_t*, int) { return 0; }
int PXmlPugiXml::SaveToString(PString&) { return 0; }
int PXmlPugiXml::SaveToString(PStringA&) { return 0; }
int PXmlPugiXml::SavePlain(const char16_t*) { return 0; }

int PXmlPugiXml::New() {
    Clear();
    return 0;
}

void PXmlPugiXml::Clear() {
    delete m_document;
    m_document = nullptr;
    std::free(m_buffer);
    m_buffer = nullptr;
}

PXmlNode PXmlPugiXml::GetRootElement() { return m_document ? Handle(m_document->first_child()) : nullptr; }

PXmlNode PXmlPugiXml::FindChildElement(PXmlNode parent, const char16_t* name) {
    if (!parent) return nullptr;
    const char* utf8 = NameToUtf8(name);
    if (!utf8) return nullptr;
    return Handle(Node(parent).child(utf8));
}

PXmlNode PXmlPugiXml::GetFirstChild(PXmlNode parent) { return parent ? Handle(Node(parent).first_child()) : nullptr; }

PXmlNode PXmlPugiXml::GetNextSibling(PXmlNode parent, PXmlNode node) {
    if (!parent || !node) return nullptr;
    return Handle(Node(node).next_sibling());
}

const char16_t* PXmlPugiXml::GetElementName(PXmlNode node) {
    if (!node) return EmptyText();
    return ReturnText(Node(node).name());
}

const char16_t* PXmlPugiXml::GetElementText(PXmlNode node) {
    if (!node) return EmptyText();
    return ReturnText(Node(node).first_child().value());
}

double PXmlPugiXml::GetElementDouble(PXmlNode node) {
    const char16_t* text = GetElementText(node);
    return StrToDouble(text ? text : EmptyText());
}

const char* PXmlPugiXml::GetElementTextUtf8(PXmlNode node) {
    if (!node) return "";
    return Node(node).first_child().value();
}

int PXmlPugiXml::GetAttributeCount(PXmlNode node) {
    if (!node) return 0;
    int count = 0;
    for (pugi::xml_attribute a = Node(node).first_attribute(); a; a = a.next_attribute()) ++count;
    return count;
}

PXmlAttribute PXmlPugiXml::GetAttributeAt(PXmlNode node, int index) {
    if (!node || index < 0) return nullptr;
    pugi::xml_attribute a = Node(node).first_attribute();
    for (int i = 0; a && i < index; ++i) a = a.next_attribute();
    return Handle(a);
}

PXmlAttribute PXmlPugiXml::FindAttribute(PXmlNode node, const char16_t* name) {
    if (!node) return nullptr;
    const char* utf8 = NameToUtf8(name);
    if (!utf8) return nullptr;
    return Handle(Node(node).attribute(utf8));
}

const char16_t* PXmlPugiXml::GetAttributeName(PXmlAttribute attribute) {
    if (!attribute) return EmptyText();
    return ReturnText(Attr(attribute).name());
}

const char16_t* PXmlPugiXml::GetAttributeValue(PXmlAttribute attribute) {
    if (!attribute) return EmptyText();
    return ReturnText(Attr(attribute).value());
}

// ---- The reader edits nothing ----

int PXmlPugiXml::SetRootElement(PXmlNode) { return 0; }
PXmlNode PXmlPugiXml::NewElement(const char16_t*) { return nullptr; }
int PXmlPugiXml::DeleteElement(PXmlNode) { return 0; }
PXmlNode PXmlPugiXml::CloneElement(PXmlNode) { return nullptr; }
int PXmlPugiXml::SetElementName(PXmlNode, const char16_t*) { return 0; }
int PXmlPugiXml::SetElementText(PXmlNode, const char16_t*) { return 0; }
int PXmlPugiXml::SetElementDouble(PXmlNode, double) { return 0; }
int PXmlPugiXml::InsertFirstChild(PXmlNode, PXmlNode) { return 0; }
int PXmlPugiXml::AddTextChild(PXmlNode, const char16_t*, const char16_t*) { return 0; }
int PXmlPugiXml::AppendChild(PXmlNode, PXmlNode) { return 0; }
void PXmlPugiXml::RemoveElement(PXmlNode) {}
void PXmlPugiXml::RemoveChildElement(PXmlNode, const char16_t*) {}
int PXmlPugiXml::SetElementTextUtf8(PXmlNode, const char*) { return 0; }
int PXmlPugiXml::AppendAttribute(PXmlNode, PXmlAttribute) { return 0; }
int PXmlPugiXml::SetAttribute(PXmlNode, const char16_t*, const char16_t*) { return 0; }
void PXmlPugiXml::RemoveAttribute(PXmlNode, const char16_t*) {}
PXmlAttribute PXmlPugiXml::NewAttribute(const char16_t*, const char16_t*) { return nullptr; }
int PXmlPugiXml::DeleteAttribute(PXmlAttribute) { return 0; }
int PXmlPugiXml::SetAttributeName(PXmlAttribute, const char16_t*) { return 0; }
int PXmlPugiXml::SetAttributeValue(PXmlAttribute, const char16_t*) { return 0; }
