#pragma once
// PXml: the XML document interface of the base library. A document is loaded from a PFile, a path or a
// string and walked through opaque handles (0 means none) passed to every call, with typed accessors
// for child texts, attribute values and data blobs. PXmlPugiXml is the implementation over pugixml; it
// reads only: its editing and saving operations do nothing (and report 0).
//
// Texts cross the interface in the reader's text mode (XML_TEXT_* in base/xmlwrite.h), fixed at
// construction. In mode 2, which every caller of the system uses, names and texts are NUL-terminated
// UTF-16 texts; in modes 0, 1 and 3 the same char16_t pointers carry NUL-terminated 8-bit texts. The
// typed accessors treat every text as wide text and are meant for mode 2.
//
// A returned text comes from a ring of 20 buffers per width, so it stays valid until 20 further texts
// have been returned (in modes 0 and 1 also until 20 further names were converted for look-ups).
// Handles stay valid until the document is cleared, reloaded or destroyed.
//
// Loading untrusted data is bounded: documents above PXML_MAX_DOCUMENT_SIZE bytes or nested deeper
// than PXML_MAX_DEPTH elements, and documents that declare entities (which would not be expanded),
// are refused; blobs are decoded only up to their declared size and copied only into room that holds
// them.
#include <cstdint>
#include <string>

#include "base/parray.h"
#include "base/pstring.h"

class PFile;
class PFileMemoryBuffer;
class PMemoryBuffer;

typedef void* PXmlNode;       // an element (or a text node) of the document; 0 for none
typedef void* PXmlAttribute;  // an attribute of an element; 0 for none

constexpr int PXML_RING_SIZE = 20;
constexpr int64_t PXML_MAX_DOCUMENT_SIZE = int64_t(64) << 20;
// Deep enough for a dashboard's deepest allowed nesting (each object level takes two elements), so
// that an over-deep dashboard is refused by its own reader with its own code.
constexpr int PXML_MAX_DEPTH = 1024;
// Markup characters ('<' and '=') a document may hold: every node and attribute of the parser costs
// some 40 to 64 bytes, so this bounds its memory; they are counted while the text is read.
constexpr int64_t PXML_MAX_MARKUP = 2000000;
// The largest data blob a reader decodes.
constexpr uint32_t PXML_MAX_BLOB_SIZE = uint32_t(256) << 20;

class PXml {
public:
    explicit PXml(int textMode);
    virtual ~PXml();
    PXml(const PXml&) = delete;
    PXml& operator=(const PXml&) = delete;

    int GetTextMode() const { return m_textMode; }

    // ---- Loading and saving (1 on success, 0 on failure; a failed load leaves no document) ----
    // The file is read as a container when it is one, else as plain XML; it stays open.
    virtual int Load(PFile* file) = 0;
    // The path (UTF-16 in every mode) is opened as a container, falling back to a plain file.
    virtual int Load(const char16_t* path) = 0;
    virtual int LoadFromString(const PString& text) = 0;   // converted to UTF-8 first
    virtual int LoadFromString(const PStringA& utf8) = 0;
    virtual int Save(PFile* file, int storageType) = 0;
    virtual int Save(const char16_t* path, int storageType) = 0;
    virtual int SaveToString(PString& text) = 0;
    virtual int SaveToString(PStringA& utf8) = 0;
    virtual int LoadPlain(const char16_t* path) = 0;       // a plain file, no container check
    virtual int SavePlain(const char16_t* path) = 0;
    virtual int New() = 0;
    virtual void Clear() = 0;

    // ---- Navigation and editing ----
    virtual PXmlNode GetRootElement() = 0;
    virtual int SetRootElement(PXmlNode element) = 0;
    virtual PXmlNode NewElement(const char16_t* name) = 0;
    virtual int DeleteElement(PXmlNode element) = 0;        // an unlinked element
    virtual PXmlNode CloneElement(PXmlNode element) = 0;
    virtual PXmlNode FindChildElement(PXmlNode parent, const char16_t* name) = 0;
    virtual PXmlNode GetFirstChild(PXmlNode parent) = 0;
    virtual PXmlNode GetNextSibling(PXmlNode parent, PXmlNode node) = 0;
    virtual const char16_t* GetElementName(PXmlNode node) = 0;
    // The value of the node's first child (its text when that is a text node).
    virtual const char16_t* GetElementText(PXmlNode node) = 0;
    virtual double GetElementDouble(PXmlNode node) = 0;
    virtual int SetElementName(PXmlNode node, const char16_t* name) = 0;
    virtual int SetElementText(PXmlNode node, const char16_t* text) = 0;
    virtual int SetElementDouble(PXmlNode node, double value) = 0;
    virtual int InsertFirstChild(PXmlNode parent, PXmlNode child) = 0;
    virtual int AddTextChild(PXmlNode parent, const char16_t* name, const char16_t* text) = 0;
    virtual int AppendChild(PXmlNode parent, PXmlNode child) = 0;
    virtual void RemoveElement(PXmlNode node) = 0;
    virtual void RemoveChildElement(PXmlNode parent, const char16_t* name) = 0;
    // The document's own UTF-8 text of GetElementText: never converted, not from a ring.
    virtual const char* GetElementTextUtf8(PXmlNode node) = 0;
    virtual int SetElementTextUtf8(PXmlNode node, const char* utf8) = 0;
    virtual int AppendAttribute(PXmlNode node, PXmlAttribute attribute) = 0;
    virtual int SetAttribute(PXmlNode node, const char16_t* name, const char16_t* value) = 0;
    virtual void RemoveAttribute(PXmlNode node, const char16_t* name) = 0;
    virtual int GetAttributeCount(PXmlNode node) = 0;
    virtual PXmlAttribute GetAttributeAt(PXmlNode node, int index) = 0;
    virtual PXmlAttribute FindAttribute(PXmlNode node, const char16_t* name) = 0;
    virtual const char16_t* GetAttributeValueAt(PXmlNode node, int index);
    virtual const char16_t* GetAttributeValueByName(PXmlNode node, const char16_t* name);
    virtual PXmlAttribute NewAttribute(const char16_t* name, const char16_t* value) = 0;
    virtual int DeleteAttribute(PXmlAttribute attribute) = 0;  // an unlinked attribute
    virtual const char16_t* GetAttributeName(PXmlAttribute attribute) = 0;
    virtual const char16_t* GetAttributeValue(PXmlAttribute attribute) = 0;
    virtual int SetAttributeName(PXmlAttribute attribute, const char16_t* name) = 0;
    virtual int SetAttributeValue(PXmlAttribute attribute, const char16_t* value) = 0;

    // ---- Typed child accessors: 1 when the child exists (the value is then set), else 0 ----
    virtual int GetChildText(PXmlNode parent, const char16_t* name, PString& out);
    // Copies the text with its terminator into the caller's buffer, which must hold it.
    virtual int GetChildText(PXmlNode parent, const char16_t* name, char16_t* out);
    // Integers: StrToInt64 of the text, truncated to the width.
    virtual int GetChildInt8(PXmlNode parent, const char16_t* name, int8_t& out);
    virtual int GetChildUInt8(PXmlNode parent, const char16_t* name, uint8_t& out);
    virtual int GetChildInt16(PXmlNode parent, const char16_t* name, int16_t& out);
    virtual int GetChildUInt16(PXmlNode parent, const char16_t* name, uint16_t& out);
    virtual int GetChildInt32(PXmlNode parent, const char16_t* name, int32_t& out);
    virtual int GetChildUInt32(PXmlNode parent, const char16_t* name, uint32_t& out);
    virtual int GetChildInt64(PXmlNode parent, const char16_t* name, int64_t& out);
    virtual int GetChildUInt64(PXmlNode parent, const char16_t* name, uint64_t& out);
    virtual int GetChildDouble(PXmlNode parent, const char16_t* name, double& out);
    // out = 1 only for the text "yes" exactly.
    virtual int GetChildBool(PXmlNode parent, const char16_t* name, int& out);
    // Clears out, then adds the text of each of the child's nodes in document order, whatever their names.
    virtual int GetChildTextList(PXmlNode parent, const char16_t* name, PArrayString& out);

    // The same values directly: empty, 0, 0.0 or false when the child is missing.
    virtual PString GetChildText(PXmlNode parent, const char16_t* name);
    virtual int8_t GetChildInt8(PXmlNode parent, const char16_t* name);
    virtual uint8_t GetChildUInt8(PXmlNode parent, const char16_t* name);
    virtual int16_t GetChildInt16(PXmlNode parent, const char16_t* name);
    virtual uint16_t GetChildUInt16(PXmlNode parent, const char16_t* name);
    virtual int32_t GetChildInt32(PXmlNode parent, const char16_t* name);
    virtual uint32_t GetChildUInt32(PXmlNode parent, const char16_t* name);
    virtual int64_t GetChildInt64(PXmlNode parent, const char16_t* name);
    virtual uint64_t GetChildUInt64(PXmlNode parent, const char16_t* name);
    virtual double GetChildDouble(PXmlNode parent, const char16_t* name);
    virtual int GetChildBool(PXmlNode parent, const char16_t* name);
    virtual PArrayString GetChildTextList(PXmlNode parent, const char16_t* name);

    // ---- Child setters: replace every child of that name by a new one; the result of the last edit ----
    virtual int SetChildText(PXmlNode parent, const char16_t* name, const char16_t* text);
    virtual int SetChildInt8(PXmlNode parent, const char16_t* name, int8_t value);
    virtual int SetChildUInt8(PXmlNode parent, const char16_t* name, uint8_t value);
    virtual int SetChildInt16(PXmlNode parent, const char16_t* name, int16_t value);
    virtual int SetChildUInt16(PXmlNode parent, const char16_t* name, uint16_t value);
    virtual int SetChildInt32(PXmlNode parent, const char16_t* name, int32_t value);
    virtual int SetChildUInt32(PXmlNode parent, const char16_t* name, uint32_t value);
    virtual int SetChildInt64(PXmlNode parent, const char16_t* name, int64_t value);
    virtual int SetChildUInt64(PXmlNode parent, const char16_t* name, uint64_t value);
    virtual int SetChildDouble(PXmlNode parent, const char16_t* name, double value);
    virtual int SetChildBool(PXmlNode parent, const char16_t* name, bool value);
    // A child holding one "item" element per string.
    virtual int SetChildTextList(PXmlNode parent, const char16_t* name, const PArrayString& list);
    // Removes children of that name while one is found; stops when a removal takes nothing away.
    virtual void RemoveChildElements(PXmlNode parent, const char16_t* name);

    // ---- Data blobs (see base/xmlwrite.h for the element format) ----
    // Appends a blob element (children of the same name stay); 1 when it was encoded and appended.
    virtual int SetChildBlob(PXmlNode parent, const char16_t* name, const PMemoryBuffer& buffer);
    // 0 when the memory file's data size cannot be read or is 2^32 or more.
    virtual int SetChildBlob(PXmlNode parent, const char16_t* name, PFileMemoryBuffer* file);
    virtual int SetChildBlob(PXmlNode parent, const char16_t* name, const void* data, uint32_t size);
    // Decodes the blob into a buffer of exactly its size.
    virtual int GetChildBlob(PXmlNode parent, const char16_t* name, PMemoryBuffer& buffer);
    // Decodes the blob into the memory file (opened when closed), sized to the blob and rewound to 0.
    virtual int GetChildBlob(PXmlNode parent, const char16_t* name, PFileMemoryBuffer* file);
    // Decodes the blob into the caller's memory of the given capacity. 1 when the decoded length
    // equals the declared size and fits the capacity (the bytes are then copied), else 0 with the
    // destination untouched. A missing blob element reads as an empty blob: 1, nothing written.
    virtual int GetChildBlob(PXmlNode parent, const char16_t* name, void* destination, uint32_t capacity);
    // The declared size (data_blob_size); 0 when the parent, the child or the attribute is missing.
    virtual int64_t GetChildBlobSize(PXmlNode parent, const char16_t* name);
    // The blob's encoded text as it stands in the document (UTF-8), when the child is there and its
    // encoding_type is the given codec: 1, else 0 with the text emptied.
    int GetChildBlobText(PXmlNode parent, const char16_t* name, int codec, std::string& text);

    // ---- Typed attribute accessors ----
    virtual int GetAttributeText(PXmlNode node, const char16_t* name, char16_t* out);
    virtual int GetAttributeInt8(PXmlNode node, const char16_t* name, int8_t& out);
    virtual int GetAttributeUInt8(PXmlNode node, const char16_t* name, uint8_t& out);
    virtual int GetAttributeInt16(PXmlNode node, const char16_t* name, int16_t& out);
    virtual int GetAttributeUInt16(PXmlNode node, const char16_t* name, uint16_t& out);
    virtual int GetAttributeInt32(PXmlNode node, const char16_t* name, int32_t& out);
    virtual int GetAttributeUInt32(PXmlNode node, const char16_t* name, uint32_t& out);
    virtual int GetAttributeInt64(PXmlNode node, const char16_t* name, int64_t& out);
    virtual int GetAttributeUInt64(PXmlNode node, const char16_t* name, uint64_t& out);
    virtual int GetAttributeDouble(PXmlNode node, const char16_t* name, double& out);
    virtual int GetAttributeBool(PXmlNode node, const char16_t* name, int& out);
    virtual PString GetAttributeText(PXmlNode node, const char16_t* name);
    virtual int8_t GetAttributeInt8(PXmlNode node, const char16_t* name);
    virtual uint8_t GetAttributeUInt8(PXmlNode node, const char16_t* name);
    virtual int16_t GetAttributeInt16(PXmlNode node, const char16_t* name);
    virtual uint16_t GetAttributeUInt16(PXmlNode node, const char16_t* name);
    virtual int32_t GetAttributeInt32(PXmlNode node, const char16_t* name);
    virtual uint32_t GetAttributeUInt32(PXmlNode node, const char16_t* name);
    virtual int64_t GetAttributeInt64(PXmlNode node, const char16_t* name);
    virtual uint64_t GetAttributeUInt64(PXmlNode node, const char16_t* name);
    virtual double GetAttributeDouble(PXmlNode node, const char16_t* name);
    virtual int GetAttributeBool(PXmlNode node, const char16_t* name);
    virtual int SetAttributeText(PXmlNode node, const char16_t* name, const char16_t* text);
    virtual int SetAttributeInt8(PXmlNode node, const char16_t* name, int8_t value);
    virtual int SetAttributeUInt8(PXmlNode node, const char16_t* name, uint8_t value);
    virtual int SetAttributeInt16(PXmlNode node, const char16_t* name, int16_t value);
    virtual int SetAttributeUInt16(PXmlNode node, const char16_t* name, uint16_t value);
    virtual int SetAttributeInt32(PXmlNode node, const char16_t* name, int32_t value);
    virtual int SetAttributeUInt32(PXmlNode node, const char16_t* name, uint32_t value);
    virtual int SetAttributeInt64(PXmlNode node, const char16_t* name, int64_t value);
    virtual int SetAttributeUInt64(PXmlNode node, const char16_t* name, uint64_t value);
    virtual int SetAttributeDouble(PXmlNode node, const char16_t* name, double value);
    virtual int SetAttributeBool(PXmlNode node, const char16_t* name, bool value);

protected:
    // A name in the text mode as UTF-8 for a look-up (modes 0-2 through the 8-bit ring); null when
    // the mode has no conversion.
    const char* NameToUtf8(const char16_t* name);
    // A document text (UTF-8) in the text mode, through the rings; null in an unknown mode.
    const char16_t* ReturnText(const char* utf8);
    // The empty text returned for missing things (outside the rings).
    static const char16_t* EmptyText();

private:
    // Decodes the named blob child into a new codec block of exactly its declared size (at most
    // limit bytes). 1 on success; a missing element gives 1 and an empty block.
    int DecodeChildBlob(PXmlNode parent, const char16_t* name, uint32_t limit, uint8_t** data, uint32_t* size);
    int SetAttributeNumberText(PXmlNode node, const char16_t* name, const char16_t* text);

    int m_textMode;
    PStringA m_ring8[PXML_RING_SIZE];
    PString m_ringWide[PXML_RING_SIZE];
    int m_next8 = 0;
    int m_nextWide = 0;
};

namespace pugi {
class xml_document;
}

class PXmlPugiXml : public PXml {
public:
    explicit PXmlPugiXml(int textMode);
    ~PXmlPugiXml() override;

    int Load(PFile* file) override;
    int Load(const char16_t* path) override;
    int LoadFromString(const PString& text) override;
    int LoadFromString(const PStringA& utf8) override;
    int Save(PFile* file, int storageType) override;
    int Save(const char16_t* path, int storageType) override;
    int SaveToString(PString& text) override;
    int SaveToString(PStringA& utf8) override;
    int LoadPlain(const char16_t* path) override;
    int SavePlain(const char16_t* path) override;
    int New() override;
    void Clear() override;

    PXmlNode GetRootElement() override;
    int SetRootElement(PXmlNode element) override;
    PXmlNode NewElement(const char16_t* name) override;
    int DeleteElement(PXmlNode element) override;
    PXmlNode CloneElement(PXmlNode element) override;
    PXmlNode FindChildElement(PXmlNode parent, const char16_t* name) override;
    PXmlNode GetFirstChild(PXmlNode parent) override;
    PXmlNode GetNextSibling(PXmlNode parent, PXmlNode node) override;
    const char16_t* GetElementName(PXmlNode node) override;
    const char16_t* GetElementText(PXmlNode node) override;
    double GetElementDouble(PXmlNode node) override;
    int SetElementName(PXmlNode node, const char16_t* name) override;
    int SetElementText(PXmlNode node, const char16_t* text) override;
    int SetElementDouble(PXmlNode node, double value) override;
    int InsertFirstChild(PXmlNode parent, PXmlNode child) override;
    int AddTextChild(PXmlNode parent, const char16_t* name, const char16_t* text) override;
    int AppendChild(PXmlNode parent, PXmlNode child) override;
    void RemoveElement(PXmlNode node) override;
    void RemoveChildElement(PXmlNode parent, const char16_t* name) override;
    const char* GetElementTextUtf8(PXmlNode node) override;
    int SetElementTextUtf8(PXmlNode node, const char* utf8) override;
    int AppendAttribute(PXmlNode node, PXmlAttribute attribute) override;
    int SetAttribute(PXmlNode node, const char16_t* name, const char16_t* value) override;
    void RemoveAttribute(PXmlNode node, const char16_t* name) override;
    int GetAttributeCount(PXmlNode node) override;
    PXmlAttribute GetAttributeAt(PXmlNode node, int index) override;
    PXmlAttribute FindAttribute(PXmlNode node, const char16_t* name) override;
    PXmlAttribute NewAttribute(const char16_t* name, const char16_t* value) override;
    int DeleteAttribute(PXmlAttribute attribute) override;
    const char16_t* GetAttributeName(PXmlAttribute attribute) override;
    const char16_t* GetAttributeValue(PXmlAttribute attribute) override;
    int SetAttributeName(PXmlAttribute attribute, const char16_t* name) override;
    int SetAttributeValue(PXmlAttribute attribute, const char16_t* value) override;

private:
    // Reads the whole file from its position and parses it; 1 on success.
    int ParseFile(PFile* file);

    pugi::xml_document* m_document = nullptr;
    char* m_buffer = nullptr;  // the text the document was parsed from, in place
};
