/*
 * Converts texts between the program's text mode and UTF-8 for TinyXML documents, adapts PFile
 * objects and stdio streams to TinyXML's file interface, and builds and saves documents element by
 * element. Every text argument passes through XmlTextToUtf8, which reads g_xmlTextMode and writes
 * into per-thread strings, so a result stays valid only until the next conversion in the same
 * direction on that thread. Binary blobs are compressed with zlib, encoded as base64 and stored as
 * element text, with their raw size and codec as attributes. Saving prints the whole document with
 * TinyXML's printer into memory, then writes it to a PFile (optionally inside a PFileCrypto
 * container) or to a replacement file for a path, which is committed only after a successful
 * write.
 */
#include "base/xmlwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "base/pcodec.h"
#include "base/pfile.h"
#include "base/pfilecrypto.h"
#include "base/preplacefile.h"
#include "base/putil.h"

// Chooses how every const char16_t* text argument is read: in XML_TEXT_WIDE it is UTF-16, while in
// the Latin-1, ANSI and UTF-8 modes the pointer really addresses char bytes and is reinterpreted
// as such.
int g_xmlTextMode = XML_TEXT_WIDE;

const char* const XML_BLOB_SIZE_ATTRIBUTE = "data_blob_size";
const char* const XML_BLOB_CODEC_ATTRIBUTE = "encoding_type";

namespace {

// Returned instead of null wherever a text cannot be produced, so callers always get a
// zero-terminated string.
const char16_t kEmptyText[1] = {0};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-16 to UTF-8 for the document. The string conversion writes each unit on its own, which turns a
// surrogate pair into two three-byte sequences that no other XML reader accepts; here a well-formed
// pair becomes the one four-byte sequence of its code point (which the string decoder reads back as
// the same pair). Everything else goes through the string conversion unchanged.
void WideToDocumentUtf8(const char16_t* text, PStringA& out) {
    // A first pass looks for any well-formed pair; without one, the whole text takes the single
    // plain conversion and no copying is done.
    const char16_t* p = text;
    while (*p && !(IsHighSurrogate(p[0]) && IsLowSurrogate(p[1]))) ++p;
    if (!*p) {
        ConvertWideToUtf8(text, out, -1);
        return;
    }
    std::string bytes;
    PStringA piece;
    const char16_t* run = text;
    for (p = text; *p;) {
        if (IsHighSurrogate(p[0]) && IsLowSurrogate(p[1])) {
            if (p > run) {
                ConvertWideToUtf8(run, piece, static_cast<int>(p - run));
                bytes.append(piece.c_str(), static_cast<size_t>(piece.Length()));
            }
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as the
            // bytes F0 9F 98 80; a lone surrogate fails the test and stays in the run for the
            // plain conversion.
            uint32_t cp = 0x10000u + ((uint32_t(p[0]) - 0xD800u) << 10) + (uint32_t(p[1]) - 0xDC00u);
            bytes += static_cast<char>(0xF0 | (cp >> 18));
            bytes += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (cp & 0x3F));
            p += 2;
            run = p;
        } else {
            ++p;
        }
    }
    if (p > run) {
        ConvertWideToUtf8(run, piece, static_cast<int>(p - run));
        bytes.append(piece.c_str(), static_cast<size_t>(piece.Length()));
    }
    // The input stops at its first zero unit, so bytes holds no zero and the C-string assignment
    // keeps all of it.
    out = bytes.c_str();
}

// The per-thread strings of the element functions' conversions.
struct TextConvObject {
    PStringA toUtf8;    // texts converted to UTF-8
    PStringA from8;     // texts converted back to an 8-bit mode
    PString fromWide;   // texts converted back to wide text
};

// Creates one TextConvObject per thread on first use and deletes every one of them when the static
// instance is destroyed.
class TextConvThreadData : public PThreadData {
public:
    ~TextConvThreadData() override { DestroyAllThreadObjects(); }
    void* CreateThreadObject() override { return new (std::nothrow) TextConvObject; }
    void DestroyThreadObject(void* object) override { delete static_cast<TextConvObject*>(object); }
};

// Returns this thread's strings, or null when their allocation failed; each conversion overwrites
// the previous result held in the same string.
TextConvObject* ThreadConv() {
    static TextConvThreadData data;
    return static_cast<TextConvObject*>(data.GetThreadObject());
}

// One of our own ASCII texts (a number, "yes", "no") in the form the element functions take.
class ModeText {
public:
    // Widens byte by byte, so only ASCII input keeps its meaning.
    explicit ModeText(const char* ascii) : m_narrow(ascii) {
        for (const char* p = ascii; *p; ++p) m_wide.Append(static_cast<char16_t>(*p));
    }
    // Narrows each unit by truncation; this holds only for ASCII digits and signs such as those
    // DoubleToStr and UInt64ToText produce.
    explicit ModeText(const char16_t* digits) : m_wide(digits) {
        for (const char16_t* p = digits; *p; ++p) m_narrow.Append(static_cast<char>(*p));
    }
    const char16_t* Get() const {
        // In every mode but XML_TEXT_WIDE the narrow bytes are handed over behind a char16_t
        // pointer, matching how g_xmlTextMode reads arguments.
        return g_xmlTextMode == XML_TEXT_WIDE ? m_wide.c_str() : reinterpret_cast<const char16_t*>(m_narrow.c_str());
    }

private:
    PStringA m_narrow;
    PString m_wide;
};

// A name whose conversion failed arrives as null and yields no element.
TiXmlElement* NewElementUtf8(const char* name) {
    if (!name) return nullptr;
    return new (std::nothrow) TiXmlElement(name);
}

// Sets the element's first text child to utf8, or appends one.
bool SetTextUtf8(TiXmlElement* element, const char* utf8) {
    // The first text child anywhere among the children is reused, so an element that mixes
    // elements and text keeps its other children in place.
    for (TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (TiXmlText* text = child->ToText()) {
            text->SetValue(utf8);
            return true;
        }
    }
    TiXmlText* text = new (std::nothrow) TiXmlText(utf8);
    if (!text) return false;
    element->LinkEndChild(text);
    return true;
}

// Writes size bytes through the sink in pieces that a PFile transfer count can carry.
bool WriteAll(TiXmlFile& sink, const char* data, size_t size) {
    // Pieces of 16 MiB fit the sink's uint32_t count; 40 MiB is written as 16, 16 and 8 MiB, and
    // one failed piece stops the write.
    const size_t kPiece = size_t(1) << 24;
    while (size > 0) {
        uint32_t n = static_cast<uint32_t>(size < kPiece ? size : kPiece);
        if (!sink.Write(data, n)) return false;
        data += n;
        size -= n;
    }
    return true;
}

// ---- Saving through a temporary file ----

}  // namespace

// In XML_TEXT_UTF8 the caller's own pointer is returned and out is left untouched; in other modes
// the result lives in out. An unknown mode or a null text gives null.
const char* XmlConvertToUtf8(int mode, const char16_t* text, PStringA& out) {
    if (!text) return nullptr;
    switch (mode) {
        case XML_TEXT_LATIN1:
            ConvertLatin1ToUtf8(reinterpret_cast<const char*>(text), out, -1);
            return out.c_str();
        case XML_TEXT_ANSI:
            ConvertAnsiToUtf8(reinterpret_cast<const char*>(text), out, -1);
            return out.c_str();
        case XML_TEXT_WIDE:
            WideToDocumentUtf8(text, out);
            return out.c_str();
        case XML_TEXT_UTF8:
            return reinterpret_cast<const char*>(text);
        default:
            return nullptr;
    }
}

// The mirror of XmlConvertToUtf8: 8-bit modes fill out8, wide mode fills outWide, UTF-8 mode hands
// back utf8 itself; the return value is read according to mode.
const char16_t* XmlConvertFromUtf8(int mode, const char* utf8, PStringA& out8, PString& outWide) {
    if (!utf8) return nullptr;
    switch (mode) {
        case XML_TEXT_LATIN1:
            ConvertUtf8ToLatin1(utf8, out8, -1);
            return reinterpret_cast<const char16_t*>(out8.c_str());
        case XML_TEXT_ANSI:
            ConvertUtf8ToAnsi(utf8, out8, -1);
            return reinterpret_cast<const char16_t*>(out8.c_str());
        case XML_TEXT_WIDE:
            ConvertUtf8ToWide(utf8, outWide, -1);
            return outWide.c_str();
        case XML_TEXT_UTF8:
            return reinterpret_cast<const char16_t*>(utf8);
        default:
            return nullptr;
    }
}

// Uses the thread's toUtf8 string, so two texts that must both stay alive cannot both come from
// here, as XmlSetAttribute shows.
const char* XmlTextToUtf8(const char16_t* text) {
    if (!text) return nullptr;
    if (g_xmlTextMode == XML_TEXT_UTF8) return reinterpret_cast<const char*>(text);
    TextConvObject* conv = ThreadConv();
    if (!conv) return nullptr;
    return XmlConvertToUtf8(g_xmlTextMode, text, conv->toUtf8);
}

const char16_t* XmlTextFromUtf8(const char* utf8) {
    if (!utf8) return nullptr;
    if (g_xmlTextMode == XML_TEXT_UTF8) return reinterpret_cast<const char16_t*>(utf8);
    TextConvObject* conv = ThreadConv();
    if (!conv) return nullptr;
    return XmlConvertFromUtf8(g_xmlTextMode, utf8, conv->from8, conv->fromWide);
}

// ---- TiXmlPFileIo ----

bool TiXmlPFileIo::Open(bool) { return m_file != nullptr; }

// Succeeds only when every requested byte moved; a zero size succeeds without touching the file.
bool TiXmlPFileIo::Read(void* buffer, uint32_t size) {
    if (!m_file) return false;
    if (size == 0) return true;
    uint32_t count = 0;
    return m_file->Read(buffer, size, &count) == PFILE_OK && count == size;
}

// Same all-or-nothing rule as Read: a short write counts as failure.
bool TiXmlPFileIo::Write(const void* buffer, uint32_t size) {
    if (!m_file) return false;
    if (size == 0) return true;
    uint32_t count = 0;
    return m_file->Write(buffer, size, &count) == PFILE_OK && count == size;
}

int TiXmlPFileIo::GetSize() {
    int64_t size = 0;
    // No file or a failed size query both report 0.
    if (!m_file || m_file->GetSize(&size) != PFILE_OK) return 0;
    return static_cast<int>(static_cast<uint32_t>(size));
}

int TiXmlPFileIo::Seek(int offset, int origin) {
    if (!m_file) return -1;
    return m_file->Seek(static_cast<int64_t>(offset), origin) == PFILE_OK ? offset : -1;
}

int TiXmlPFileIo::Tell() {
    int64_t position = 0;
    // -1 marks both a missing file and a failed query.
    if (!m_file || m_file->Tell(&position) != PFILE_OK) return -1;
    return static_cast<int>(static_cast<uint32_t>(position));
}

// ---- C_TiXmlFile ----

C_TiXmlFile::C_TiXmlFile(FILE* stream) : m_stream(stream), m_ownsStream(false) {}

// A stream named by path is owned: opened by Open and closed by Close or the destructor. A stream
// passed in is borrowed and never closed here.
C_TiXmlFile::C_TiXmlFile(const char* fileName) : m_ownsStream(true), m_fileName(fileName) {}

C_TiXmlFile::~C_TiXmlFile() { Close(); }

bool C_TiXmlFile::Open(bool forWriting) {
    // A borrowed stream cannot be reopened; Open only reports whether one was given.
    if (!m_ownsStream) return m_stream != nullptr;
    // An owned stream already open makes a second Open fail instead of leaking the first.
    if (m_stream) return false;
    m_stream = std::fopen(m_fileName.c_str(), forWriting ? "w" : "rb");
    return m_stream != nullptr;
}

void C_TiXmlFile::Close() {
    if (m_ownsStream && m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
}

bool C_TiXmlFile::Read(void* buffer, uint32_t size) {
    if (!m_stream) return false;
    // One item of size bytes makes fread report 1 only when the whole block arrived.
    return size == 0 || std::fread(buffer, size, 1, m_stream) == 1;
}

bool C_TiXmlFile::Write(const void* buffer, uint32_t size) {
    if (!m_stream) return false;
    return size == 0 || std::fwrite(buffer, size, 1, m_stream) == 1;
}

// The current position is saved, the end is measured, then the position is restored; any failed
// step gives 0.
int C_TiXmlFile::GetSize() {
    if (!m_stream) return 0;
    long position = std::ftell(m_stream);
    if (position < 0 || std::fseek(m_stream, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(m_stream);
    if (std::fseek(m_stream, position, SEEK_SET) != 0 || size < 0) return 0;
    return static_cast<int>(size);
}

int C_TiXmlFile::Seek(int offset, int origin) {
    if (!m_stream) return -1;
    return std::fseek(m_stream, offset, origin);
}

int C_TiXmlFile::Tell() {
    if (!m_stream) return -1;
    return static_cast<int>(std::ftell(m_stream));
}

// ---- Element functions ----

TiXmlDocument* XmlNewDocument() {
    // The declaration is linked before anything else, so it is printed as the first line of the
    // saved document.
    TiXmlDocument* document = new (std::nothrow) TiXmlDocument;
    if (!document) return nullptr;
    TiXmlDeclaration* declaration = new (std::nothrow) TiXmlDeclaration("1.0", "UTF-8", "no");
    if (!declaration) {
        delete document;
        return nullptr;
    }
    document->LinkEndChild(declaration);
    return document;
}

// TinyXML's RemoveChild unlinks and deletes the node; only an unlinked node is deleted directly.
// Null is accepted and the result is 1 either way.
int XmlFreeNode(TiXmlNode* node) {
    if (node) {
        // A linked node leaves its parent first, so that the parent keeps no pointer to freed memory.
        if (TiXmlNode* parent = node->Parent())
            parent->RemoveChild(node);
        else
            delete node;
    }
    return 1;
}

TiXmlElement* XmlAddChildElement(TiXmlNode* parent, const char16_t* name) {
    if (!parent) return nullptr;
    // A name that cannot be converted gives no element, and nothing is linked.
    TiXmlElement* element = NewElementUtf8(XmlTextToUtf8(name));
    if (!element) return nullptr;
    parent->LinkEndChild(element);
    return parent->FirstChildElement();
}

TiXmlElement* XmlNewElement(const char16_t* name) { return NewElementUtf8(XmlTextToUtf8(name)); }

// After LinkEndChild the parent owns child and deletes it with itself.
TiXmlNode* XmlLinkChild(TiXmlNode* parent, TiXmlNode* child) {
    if (!parent || !child) return nullptr;
    return parent->LinkEndChild(child);
}

TiXmlElement* XmlFindChildElement(TiXmlNode* node, const char16_t* name) {
    if (!node) return nullptr;
    const char* utf8 = XmlTextToUtf8(name);
    if (!utf8) return nullptr;
    // Only elements count: a text or comment child that happens to equal the name is passed over.
    for (TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Value(), utf8) == 0) return child;
    }
    return nullptr;
}

// Like XmlFreeNode, but a null node reports 0, so XmlRemoveChildElement can tell whether a match
// existed.
int XmlRemoveNode(TiXmlNode* node) {
    if (!node) return 0;
    if (TiXmlNode* parent = node->Parent())
        parent->RemoveChild(node);
    else
        delete node;
    return 1;
}

int XmlRemoveChildElement(TiXmlNode* node, const char16_t* name) {
    return XmlRemoveNode(XmlFindChildElement(node, name));
}

void XmlRemoveChildElements(TiXmlNode* node, const char16_t* name) {
    while (TiXmlElement* child = XmlFindChildElement(node, name)) XmlRemoveNode(child);
}

// A null or unconvertible text sets the element to an empty text. The return value is the stored
// text read back into the current mode from the thread's string, valid until the next conversion
// back.
const char16_t* XmlSetElementText(TiXmlElement* element, const char16_t* text) {
    if (!element) return kEmptyText;
    const char* utf8 = XmlTextToUtf8(text);
    if (!utf8) utf8 = "";
    if (!SetTextUtf8(element, utf8)) return kEmptyText;
    const char16_t* back = XmlTextFromUtf8(utf8);
    return back ? back : kEmptyText;
}

const char16_t* XmlSetElementDouble(TiXmlElement* element, double value) {
    // DoubleToStr fills at most 200 units; ModeText then puts the ASCII result into the form the
    // current text mode expects.
    char16_t buffer[200];
    buffer[0] = 0;
    DoubleToStr(buffer, 200, value);
    return XmlSetElementText(element, ModeText(buffer).Get());
}

TiXmlAttribute* XmlSetAttribute(TiXmlElement* element, const char16_t* name, const char16_t* value) {
    if (!element) return nullptr;
    // The converted name needs a buffer of its own: the value's conversion reuses the thread's string.
    PStringA nameUtf8;
    const char* converted = XmlConvertToUtf8(g_xmlTextMode, name, nameUtf8);
    if (!converted) return nullptr;
    // In UTF-8 mode the conversion returns the caller's pointer without filling nameUtf8; copying
    // it in makes nameUtf8 hold the name in every mode.
    if (converted != nameUtf8.c_str()) nameUtf8 = converted;
    const char* valueUtf8 = XmlTextToUtf8(value);
    if (!valueUtf8) valueUtf8 = "";
    // TinyXML replaces the value of an attribute that already has this name, so the search below
    // finds the one attribute of that name.
    element->SetAttribute(nameUtf8.c_str(), valueUtf8);
    for (TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (std::strcmp(a->Name(), nameUtf8.c_str()) == 0) return a;
    }
    return nullptr;
}

TiXmlElement* XmlSetChildText(TiXmlNode* parent, const char16_t* name, const char16_t* text) {
    if (!parent) return nullptr;
    // All earlier children of that name go first, so exactly one remains; the new one is appended
    // and so ends up last among the children.
    XmlRemoveChildElements(parent, name);
    TiXmlElement* element = XmlNewElement(name);
    if (!element) return nullptr;
    XmlSetElementText(element, text);
    XmlLinkChild(parent, element);
    return element;
}

TiXmlElement* XmlSetChildUInt(TiXmlNode* parent, const char16_t* name, uint32_t value) {
    return XmlSetChildUInt64(parent, name, static_cast<uint64_t>(value));
}

TiXmlElement* XmlSetChildUInt64(TiXmlNode* parent, const char16_t* name, uint64_t value) {
    char16_t digits[72];
    // Base-10 digits; the 72 units leave far more room than the 20 digits of UINT64_MAX need.
    UInt64ToText(value, digits, 10);
    return XmlSetChildText(parent, name, ModeText(digits).Get());
}

TiXmlElement* XmlSetChildDouble(TiXmlNode* parent, const char16_t* name, double value) {
    if (!parent) return nullptr;
    XmlRemoveChildElements(parent, name);
    TiXmlElement* element = XmlNewElement(name);
    if (!element) return nullptr;
    XmlSetElementDouble(element, value);
    XmlLinkChild(parent, element);
    return element;
}

TiXmlElement* XmlSetChildBool(TiXmlNode* parent, const char16_t* name, bool value) {
    // Booleans are stored as the words "yes" and "no".
    return XmlSetChildText(parent, name, ModeText(value ? "yes" : "no").Get());
}

namespace {

// A new blob element with its two attributes; null without memory.
TiXmlElement* NewBlobElement(const char16_t* name, uint32_t size) {
    // The size attribute holds the raw byte count before encoding, which a reader needs to size
    // its output; 16 chars hold any uint32_t in decimal.
    TiXmlElement* element = XmlNewElement(name);
    if (!element) return nullptr;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(size));
    element->SetAttribute(XML_BLOB_SIZE_ATTRIBUTE, digits);
    std::snprintf(digits, sizeof digits, "%d", XML_BLOB_CODEC);
    element->SetAttribute(XML_BLOB_CODEC_ATTRIBUTE, digits);
    return element;
}

// The blob codec's two stages: a zlib stream of the bytes, then base64 (a C text). The blobs are
// mostly picture pixels, whose repeating rows send zlib's default level down long match chains for
// next to no gain: level 4 makes nearly the same size in a fraction of the time there, and never
// takes longer. Any level reads back the same.
int EncodeBlob(const uint8_t* bytes, uint32_t size, uint8_t** encoded, uint32_t* encodedLength) {
    // compressBound gives the worst-case zlib size; at least one byte is allocated so malloc never
    // receives 0.
    const uLong bound = compressBound(size);
    uint8_t* packed = static_cast<uint8_t*>(std::malloc(bound ? bound : 1));
    if (!packed) return PCODEC_ERR_FAILED;
    uLongf packedLength = bound;
    int result = compress2(packed, &packedLength, bytes, size, 4) == Z_OK ? PCODEC_OK : PCODEC_ERR_FAILED;
    // EncodeBuffer takes a uint32_t length, so a larger compressed stream fails instead of being
    // cut short.
    if (result == PCODEC_OK && packedLength > UINT32_MAX) result = PCODEC_ERR_FAILED;
    if (result == PCODEC_OK)
        result = EncodeBuffer(packed, static_cast<uint32_t>(packedLength), encoded, encodedLength, PCODEC_BASE64);
    std::free(packed);
    return result;
}

}  // namespace

// Stores text already encoded by the caller under the same attributes; the element is linked even
// when the text is null or cannot be set, and 0 then reports it.
int XmlSetChildBlobText(TiXmlNode* parent, const char16_t* name, uint32_t size, const char* encoded) {
    if (!parent) return 0;
    TiXmlElement* element = NewBlobElement(name, size);
    if (!element) return 0;
    const int result = encoded && SetTextUtf8(element, encoded) ? 1 : 0;
    XmlLinkChild(parent, element);
    return result;
}

int XmlSetChildBlob(TiXmlNode* parent, const char16_t* name, const void* data, uint32_t size) {
    if (!parent) return 0;
    TiXmlElement* element = NewBlobElement(name, size);
    if (!element) return 0;

    int result = 0;
    static const uint8_t kNothing = 0;
    // An empty blob gets a valid pointer to one unused byte, so zlib still receives non-null input
    // and produces a stream for zero bytes.
    const uint8_t* bytes = size ? static_cast<const uint8_t*>(data) : &kNothing;
    uint8_t* encoded = nullptr;
    uint32_t encodedLength = 0;
    if (bytes && EncodeBlob(bytes, size, &encoded, &encodedLength) == PCODEC_OK && encoded) {
        // The text encodings end their output with zero bytes, so it is a C text as it stands.
        if (SetTextUtf8(element, reinterpret_cast<const char*>(encoded))) result = 1;
    }
    FreeCodecBuffer(encoded);
    // The element is linked whatever the encoding gave, so the size and codec attributes appear
    // even when result is 0.
    XmlLinkChild(parent, element);
    return result;
}

// ---- Saving ----

int XmlSaveDocumentToPFile(PFile* file, TiXmlDocument* document) {
    if (!file || !document) return 0;
    // The sink wraps the caller's file; closing the sink does not close the file.
    TiXmlPFileIo sink(file);
    if (!sink.Open(true)) return 0;
    // TinyXML's own printer gives its standard layout: every top-level node on a line of its own.
    TiXmlPrinter printer;
    document->Accept(&printer);
    bool ok = WriteAll(sink, printer.CStr(), printer.Size());
    sink.Close();
    return ok ? 1 : 0;
}

// Plain storage writes the printed document straight into file; the two container types wrap file
// in a PFileCrypto using zlib alone or zlib with SHA-1 and IDEA.
int XmlSaveDocument(PFile* file, TiXmlDocument* document, int storageType) {
    if (!file || !document) return 0;
    if (storageType != XML_STORAGE_CONTAINER && storageType != XML_STORAGE_CONTAINER_CIPHER)
        return XmlSaveDocumentToPFile(file, document);

    PFileCrypto* container = new (std::nothrow) PFileCrypto;
    if (!container) return 0;
    int codec = storageType == XML_STORAGE_CONTAINER ? PCODEC_ZLIB : PCODEC_ZLIB_SHA1_IDEA;
    if (container->Open(file, false, false, codec) != PFILE_OK) {
        delete container;
        return 0;
    }
    int result = XmlSaveDocumentToPFile(container, document);
    // A failed Close fails the save even when every write succeeded.
    if (container->Close() != PFILE_OK) result = 0;
    delete container;
    return result;
}

int XmlSaveDocument(const char16_t* path, TiXmlDocument* document, int storageType) {
    if (!path || !*path || !document) return 0;
    // The document is written to the replacement's file, and Commit is reached only after
    // XmlSaveDocument succeeded; its result decides the return value.
    PFileReplacement replacement(WideToUtf8(path).c_str());
    PFileStdio* file = replacement.Create();
    if (!file) return 0;
    if (!XmlSaveDocument(file, document, storageType)) return 0;
    return replacement.Commit() ? 1 : 0;
}
