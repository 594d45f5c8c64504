#pragma once
// Writing XML: a small set of free functions that build TinyXML documents from our own texts, and the
// saving of a finished document into a PFile, as plain XML or inside a container file.
//
// Handles are TinyXML node pointers. Names and texts cross these functions in the XML text mode
// (g_xmlTextMode, 2 unless changed): in mode 2 they are NUL-terminated UTF-16 texts; in modes 0, 1 and 3
// the same char16_t pointers carry NUL-terminated 8-bit texts (Latin-1, the ANSI code page, UTF-8).
// Inside the document every text is UTF-8.
//
// Every function takes a null node as "nothing to do" and then returns 0 or null.
#include <cstdint>
#include <cstdio>

#include <tinyxml.h>

#include "base/pstring.h"

class PFile;

// ---- Text modes (shared with the PXml reader) ----
constexpr int XML_TEXT_LATIN1 = 0;
constexpr int XML_TEXT_ANSI = 1;
constexpr int XML_TEXT_WIDE = 2;
constexpr int XML_TEXT_UTF8 = 3;

// The text mode of the element functions; every caller of the system keeps it at 2.
extern int g_xmlTextMode;

// ---- Storage types of XmlSaveDocument ----
constexpr int XML_STORAGE_PLAIN = 0;             // plain XML (also every unknown type)
constexpr int XML_STORAGE_CONTAINER = 1;         // container file, codec 6 (zlib)
constexpr int XML_STORAGE_CONTAINER_CIPHER = 2;  // container file, codec 103

// ---- Data blobs: an element holding bytes as text ----
constexpr int XML_BLOB_CODEC = 104;  // zlib, then base64
extern const char* const XML_BLOB_SIZE_ATTRIBUTE;   // "data_blob_size": raw byte count, decimal
extern const char* const XML_BLOB_CODEC_ATTRIBUTE;  // "encoding_type": codec id, decimal

// Conversions between a text of the given mode and UTF-8, shared by the writer and the reader.
// To UTF-8: modes 0-2 convert into out and return its buffer (a valid UTF-16 surrogate pair becomes
// one four-byte sequence); mode 3 returns the given bytes; other modes, or a null text, give null.
const char* XmlConvertToUtf8(int mode, const char16_t* text, PStringA& out);
// From UTF-8: modes 0 and 1 into out8, mode 2 into outWide, mode 3 returns utf8 itself (as a
// char16_t pointer to the 8-bit text); other modes, or a null text, give null.
const char16_t* XmlConvertFromUtf8(int mode, const char* utf8, PStringA& out8, PString& outWide);

// The calling thread's conversions in g_xmlTextMode. A result stays valid until the next conversion in
// the same direction on the same thread.
const char* XmlTextToUtf8(const char16_t* text);
const char16_t* XmlTextFromUtf8(const char* utf8);

// A byte sink and source through which documents are printed.
class TiXmlFile {
public:
    virtual ~TiXmlFile() = default;
    virtual bool Open(bool forWriting) = 0;
    virtual void Close() = 0;
    virtual bool Read(void* buffer, uint32_t size) = 0;         // true only when all bytes were read
    virtual bool Write(const void* buffer, uint32_t size) = 0;  // true only when all bytes were written
    virtual int GetSize() = 0;
    virtual int Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;
};

// The sink used for saving: forwards to a PFile that it does not own.
class TiXmlPFileIo : public TiXmlFile {
public:
    explicit TiXmlPFileIo(PFile* file) : m_file(file) {}
    bool Open(bool forWriting) override;  // true when a file is attached
    void Close() override {}
    bool Read(void* buffer, uint32_t size) override;
    bool Write(const void* buffer, uint32_t size) override;
    int GetSize() override;               // low 32 bits of the file's size, 0 without a file
    int Seek(int offset, int origin) override;  // the offset, or -1 on failure
    int Tell() override;                  // low 32 bits of the position, -1 without a file

private:
    PFile* m_file;
};

// A stdio stream as sink and source: either a stream of the caller's (not owned) or a named file
// that Open opens ("w" for writing, else "rb") and Close or the destructor closes.
class C_TiXmlFile : public TiXmlFile {
public:
    explicit C_TiXmlFile(FILE* stream);
    explicit C_TiXmlFile(const char* fileName);
    ~C_TiXmlFile() override;
    bool Open(bool forWriting) override;
    void Close() override;
    bool Read(void* buffer, uint32_t size) override;
    bool Write(const void* buffer, uint32_t size) override;
    int GetSize() override;  // 0 on failure; the position is kept
    int Seek(int offset, int origin) override;
    int Tell() override;

private:
    FILE* m_stream = nullptr;
    bool m_ownsStream = false;
    PStringA m_fileName;
};

// A new document whose first child is the declaration: version "1.0", encoding "UTF-8", standalone "no".
TiXmlDocument* XmlNewDocument();
// Deletes the node or document with everything below it (null allowed); 1.
int XmlFreeNode(TiXmlNode* node);
// Appends a new element to parent and returns parent's first child element (for a new document: the
// new root element); null for a null parent.
TiXmlElement* XmlAddChildElement(TiXmlNode* parent, const char16_t* name);
// A new element that belongs to nobody yet.
TiXmlElement* XmlNewElement(const char16_t* name);
// Links child as parent's last child and returns it; null for a null parent (child stays unlinked).
TiXmlNode* XmlLinkChild(TiXmlNode* parent, TiXmlNode* child);
// The first child of node whose value equals name, when that child is an element; else null.
TiXmlElement* XmlFindChildElement(TiXmlNode* node, const char16_t* name);
// Unlinks and deletes the node; 0 for null, else 1.
int XmlRemoveNode(TiXmlNode* node);
int XmlRemoveChildElement(TiXmlNode* node, const char16_t* name);
void XmlRemoveChildElements(TiXmlNode* node, const char16_t* name);
// Sets the value of the element's first text child, or appends a text child when it has none. Returns
// the text as converted back from UTF-8 (valid until the next back-conversion on this thread); an
// empty text for a null element.
const char16_t* XmlSetElementText(TiXmlElement* element, const char16_t* text);
const char16_t* XmlSetElementDouble(TiXmlElement* element, double value);  // six decimals
// Sets an attribute after the existing ones. An attribute of the same name gets the new value in
// its place, as a second one would make the element ill-formed.
TiXmlAttribute* XmlSetAttribute(TiXmlElement* element, const char16_t* name, const char16_t* value);
// The child setters remove every child element of that name, then append a new one.
TiXmlElement* XmlSetChildText(TiXmlNode* parent, const char16_t* name, const char16_t* text);
TiXmlElement* XmlSetChildUInt(TiXmlNode* parent, const char16_t* name, uint32_t value);
TiXmlElement* XmlSetChildUInt64(TiXmlNode* parent, const char16_t* name, uint64_t value);
TiXmlElement* XmlSetChildDouble(TiXmlNode* parent, const char16_t* name, double value);
TiXmlElement* XmlSetChildBool(TiXmlNode* parent, const char16_t* name, bool value);  // "yes" / "no"
// Appends a data blob element (children of the same name stay): attributes data_blob_size and
// encoding_type, the bytes encoded with codec 104 as its text. The element is linked in any case;
// 1 when the encoding succeeded.
int XmlSetChildBlob(TiXmlNode* parent, const char16_t* name, const void* data, uint32_t size);
// The same element with text already encoded with codec 104 (a blob read from a document, written
// again as it was) for size bytes. The element is linked in any case; 1 when the text was set.
int XmlSetChildBlobText(TiXmlNode* parent, const char16_t* name, uint32_t size, const char* encoded);

// Prints the document into file (TinyXML's layout, each top-level node followed by a line feed).
// 1 when every byte was written, 0 when a write failed or an argument is null.
int XmlSaveDocumentToPFile(PFile* file, TiXmlDocument* document);
// Saves the document at path in the storage type. The document goes into a new temporary file in the
// same folder, which is flushed to the disk and then renamed over path, so a failure leaves an
// earlier file at path as it was. 1 on success.
int XmlSaveDocument(const char16_t* path, TiXmlDocument* document, int storageType);
// Stores the document into the caller's open file (types 1 and 2 through a container writer over
// it); the file stays open. 1 on success.
int XmlSaveDocument(PFile* file, TiXmlDocument* document, int storageType);
