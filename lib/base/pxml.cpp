// PXml: the operations every implementation inherits (text rings, typed accessors, blobs).
#include "base/pxml.h"

#include <cstring>

#include "base/numtext.h"
#include "base/pcodec.h"
#include "base/pfile.h"
#include "base/putil.h"
#include "base/xmlwrite.h"

namespace {

// The empty text stands in for a null text so that parsing, copying and list building always get a
// real terminator; it lies outside the rings, so a pointer to it never goes stale.
const char16_t kEmpty[1] = {0};
// kYes and kNo are what the Bool setters write, and IsYes accepts only kYes back; kItem names each
// entry that SetChildTextList writes.
const char16_t kYes[] = u"yes";
const char16_t kNo[] = u"no";
const char16_t kItem[] = u"item";

// The match is exact and case-sensitive: "Yes", "yes " and "1" all read as 0, and so does null.
// The && chain stops at the first mismatch, so no character past the terminator is read.
bool IsYes(const char16_t* text) {
    return text && text[0] == u'y' && text[1] == u'e' && text[2] == u's' && text[3] == 0;
}

// A null text is passed to StrToInt64 as the empty text, not as null.
int64_t ParseInt(const char16_t* text) { return StrToInt64(text ? text : kEmpty); }

// Copies a text with its terminator into the caller's buffer (none: nothing is copied).
void CopyText(const char16_t* text, char16_t* out) {
    // A null text copies as a lone terminator.
    if (!text) text = kEmpty;
    size_t n = 0;
    while (text[n]) ++n;
    // n + 1 units are copied, terminator included: "abc" copies 4 char16_t (8 bytes), so the
    // caller's buffer must hold at least that many.
    if (out) std::memcpy(out, text, (n + 1) * sizeof(char16_t));
}

}  // namespace

// The text mode is fixed for the object's life; NameToUtf8 and ReturnText pick their conversion by
// it.
PXml::PXml(int textMode) : m_textMode(textMode) {}

PXml::~PXml() = default;

const char16_t* PXml::EmptyText() { return kEmpty; }

// In UTF-8 mode the pointer already carries the 8-bit name, so it is reinterpreted without a copy
// and takes no ring slot. Modes outside LATIN1..UTF8 give null. Otherwise the converted name lands
// in the next 8-bit slot, the ring that ReturnText also advances, so names and returned texts
// share those 20 slots.
const char* PXml::NameToUtf8(const char16_t* name) {
    if (!name) return nullptr;
    if (m_textMode == XML_TEXT_UTF8) return reinterpret_cast<const char*>(name);
    if (m_textMode < XML_TEXT_LATIN1 || m_textMode > XML_TEXT_UTF8) return nullptr;
    // The slot is taken before the index moves on; the modulo wraps slot 19 back to 0.
    PStringA& entry = m_ring8[m_next8];
    m_next8 = (m_next8 + 1) % PXML_RING_SIZE;
    return XmlConvertToUtf8(m_textMode, name, entry);
}

// Both rings advance on every call, even when a conversion fills only one, so any returned text of
// either width stays valid for exactly 20 further calls. A null input converts as the empty text.
const char16_t* PXml::ReturnText(const char* utf8) {
    PStringA& entry8 = m_ring8[m_next8];
    PString& entryWide = m_ringWide[m_nextWide];
    m_next8 = (m_next8 + 1) % PXML_RING_SIZE;
    m_nextWide = (m_nextWide + 1) % PXML_RING_SIZE;
    return XmlConvertFromUtf8(m_textMode, utf8 ? utf8 : "", entry8, entryWide);
}

// The attribute handle is passed on unchecked; a 0 from the look-up goes straight to
// GetAttributeValue.
const char16_t* PXml::GetAttributeValueAt(PXmlNode node, int index) {
    return GetAttributeValue(GetAttributeAt(node, index));
}

const char16_t* PXml::GetAttributeValueByName(PXmlNode node, const char16_t* name) {
    return GetAttributeValue(FindAttribute(node, name));
}

// ---- Child getters ----

int PXml::GetChildText(PXmlNode parent, const char16_t* name, PString& out) {
    // When the child is missing, out is left as the caller had it.
    PXmlNode child = FindChildElement(parent, name);
    if (!child) return 0;
    out = GetElementText(child);
    return 1;
}

int PXml::GetChildText(PXmlNode parent, const char16_t* name, char16_t* out) {
    PXmlNode child = FindChildElement(parent, name);
    if (!child) return 0;
    // The text is copied at once, so the ring slot that held it may be reused afterwards.
    CopyText(GetElementText(child), out);
    return 1;
}

// Each use defines two getters for a width. The text is parsed at 64 bits and then cut by
// static_cast: "300" read as Int8 gives 44, and "-1" read as UInt8 gives 255. The value form
// starts at 0, so a missing child reads as 0.
#define PXML_CHILD_INT(Name, Type)                                              \
    int PXml::GetChild##Name(PXmlNode parent, const char16_t* name, Type& out) { \
        PXmlNode child = FindChildElement(parent, name);                          \
        if (!child) return 0;                                                     \
        out = static_cast<Type>(ParseInt(GetElementText(child)));                 \
        return 1;                                                                 \
    }                                                                             \
    Type PXml::GetChild##Name(PXmlNode parent, const char16_t* name) {           \
        Type value = 0;                                                           \
        GetChild##Name(parent, name, value);                                      \
        return value;                                                             \
    }

PXML_CHILD_INT(Int8, int8_t)
PXML_CHILD_INT(UInt8, uint8_t)
PXML_CHILD_INT(Int16, int16_t)
PXML_CHILD_INT(UInt16, uint16_t)
PXML_CHILD_INT(Int32, int32_t)
PXML_CHILD_INT(UInt32, uint32_t)
PXML_CHILD_INT(Int64, int64_t)
PXML_CHILD_INT(UInt64, uint64_t)
#undef PXML_CHILD_INT

int PXml::GetChildDouble(PXmlNode parent, const char16_t* name, double& out) {
    PXmlNode child = FindChildElement(parent, name);
    if (!child) return 0;
    // Children parse doubles through the implementation's GetElementDouble, while attributes use
    // StrToDouble.
    out = GetElementDouble(child);
    return 1;
}

int PXml::GetChildBool(PXmlNode parent, const char16_t* name, int& out) {
    PXmlNode child = FindChildElement(parent, name);
    if (!child) return 0;
    // Any text other than exactly "yes", including a null one, stores 0.
    out = IsYes(GetElementText(child)) ? 1 : 0;
    return 1;
}

int PXml::GetChildTextList(PXmlNode parent, const char16_t* name, PArrayString& out) {
    // The list is cleared before the look-up, so a missing child leaves it empty and returns 0.
    out.Clear();
    PXmlNode child = FindChildElement(parent, name);
    if (!child) return 0;
    // Every child node of the list element is taken, whatever its name; a null text is added as
    // empty, so each node still holds one position.
    for (PXmlNode item = GetFirstChild(child); item; item = GetNextSibling(child, item)) {
        const char16_t* text = GetElementText(item);
        out.Add(text ? text : kEmpty);
    }
    return 1;
}

// Each value form calls its out form and returns the default it started with when the child is
// missing.
PString PXml::GetChildText(PXmlNode parent, const char16_t* name) {
    PString text;
    GetChildText(parent, name, text);
    return text;
}

double PXml::GetChildDouble(PXmlNode parent, const char16_t* name) {
    double value = 0.0;
    GetChildDouble(parent, name, value);
    return value;
}

int PXml::GetChildBool(PXmlNode parent, const char16_t* name) {
    int value = 0;
    GetChildBool(parent, name, value);
    return value;
}

PArrayString PXml::GetChildTextList(PXmlNode parent, const char16_t* name) {
    PArrayString list;
    GetChildTextList(parent, name, list);
    return list;
}

// ---- Child setters ----

int PXml::SetChildText(PXmlNode parent, const char16_t* name, const char16_t* text) {
    // Every same-named child is removed first, and only AppendChild's result is returned. In the
    // reader every step does nothing, so the result is 0.
    RemoveChildElements(parent, name);
    PXmlNode element = NewElement(name);
    SetElementText(element, text);
    return AppendChild(parent, element);
}

// The narrow setters widen to 64 bits with sign or zero extension and share one formatting path:
// int8 -5 is written as "-5".
int PXml::SetChildInt8(PXmlNode parent, const char16_t* name, int8_t value) { return SetChildInt64(parent, name, value); }
int PXml::SetChildUInt8(PXmlNode parent, const char16_t* name, uint8_t value) { return SetChildUInt64(parent, name, value); }
int PXml::SetChildInt16(PXmlNode parent, const char16_t* name, int16_t value) { return SetChildInt64(parent, name, value); }
int PXml::SetChildUInt16(PXmlNode parent, const char16_t* name, uint16_t value) { return SetChildUInt64(parent, name, value); }
int PXml::SetChildInt32(PXmlNode parent, const char16_t* name, int32_t value) { return SetChildInt64(parent, name, value); }
int PXml::SetChildUInt32(PXmlNode parent, const char16_t* name, uint32_t value) { return SetChildUInt64(parent, name, value); }

int PXml::SetChildInt64(PXmlNode parent, const char16_t* name, int64_t value) {
    // 72 units hold any 64-bit decimal: 20 digits, a sign and the terminator need only 22.
    char16_t digits[72];
    return SetChildText(parent, name, Int64ToText(value, digits, 10));
}

int PXml::SetChildUInt64(PXmlNode parent, const char16_t* name, uint64_t value) {
    char16_t digits[72];
    return SetChildText(parent, name, UInt64ToText(value, digits, 10));
}

// The implementation formats the double itself through SetElementDouble.
int PXml::SetChildDouble(PXmlNode parent, const char16_t* name, double value) {
    RemoveChildElements(parent, name);
    PXmlNode element = NewElement(name);
    SetElementDouble(element, value);
    return AppendChild(parent, element);
}

int PXml::SetChildBool(PXmlNode parent, const char16_t* name, bool value) {
    return SetChildText(parent, name, value ? kYes : kNo);
}

int PXml::SetChildTextList(PXmlNode parent, const char16_t* name, const PArrayString& list) {
    RemoveChildElements(parent, name);
    PXmlNode element = NewElement(name);
    // The items are added to the new element before it is linked into the parent.
    for (uint32_t i = 0; i < list.GetCount(); ++i) AddTextChild(element, kItem, list.Item(i).c_str());
    return AppendChild(parent, element);
}

// Each pass calls RemoveChildElement once and looks again. If the same handle comes back, the
// removal took nothing away, as in the reader, and the loop stops instead of spinning forever.
void PXml::RemoveChildElements(PXmlNode parent, const char16_t* name) {
    // A reader removes nothing; finding the same child again ends the loop.
    PXmlNode child = FindChildElement(parent, name);
    while (child) {
        RemoveChildElement(parent, name);
        PXmlNode next = FindChildElement(parent, name);
        if (next == child) break;
        child = next;
    }
}

// ---- Blobs ----

int PXml::SetChildBlob(PXmlNode parent, const char16_t* name, const PMemoryBuffer& buffer) {
    // PMemoryBuffer keeps its size as an int, so a negative size is refused before it can be cast
    // to uint32_t.
    int size = buffer.GetSize();
    if (size < 0) return 0;
    return SetChildBlob(parent, name, buffer.GetData(), static_cast<uint32_t>(size));
}

int PXml::SetChildBlob(PXmlNode parent, const char16_t* name, PFileMemoryBuffer* file) {
    int64_t size = 0;
    // The file is checked first: when it is null, its size cannot be read, or the size is negative
    // or above UINT32_MAX, the call returns 0 before any element is made.
    if (!file || file->GetDataSize(&size) != PFILE_OK || size < 0 || size > int64_t(UINT32_MAX)) return 0;
    return SetChildBlob(parent, name, file->GetData(), static_cast<uint32_t>(size));
}

int PXml::SetChildBlob(PXmlNode parent, const char16_t* name, const void* data, uint32_t size) {
    // A null parent returns 0 before any element is made.
    if (!parent) return 0;
    PXmlNode element = NewElement(name);
    char16_t digits[72];
    char16_t codec[8];
    // The raw byte count and the codec number are written in decimal before encoding;
    // DecodeChildBlob later checks the decoded length against data_blob_size and passes
    // encoding_type to the codec.
    SetAttribute(element, u"data_blob_size", UInt32ToText(size, digits, 10));
    SetAttribute(element, u"encoding_type", UInt32ToText(XML_BLOB_CODEC, codec, 10));
    static const uint8_t kNothing = 0;
    // An empty blob is encoded from a one-byte dummy, so EncodeBuffer never gets a null pointer
    // for size 0. A nonzero size with null data leaves bytes null, which makes ok false.
    const uint8_t* bytes = size ? static_cast<const uint8_t*>(data) : &kNothing;
    uint8_t* encoded = nullptr;
    uint32_t encodedLength = 0;
    bool ok = bytes && EncodeBuffer(bytes, size, &encoded, &encodedLength, XML_BLOB_CODEC) == PCODEC_OK && encoded;
    if (ok) SetElementTextUtf8(element, reinterpret_cast<const char*>(encoded));
    // The encoded block is freed whether or not encoding succeeded.
    FreeCodecBuffer(encoded);
    // An implementation that cannot append (the reader) has written nothing and says so.
    int appended = AppendChild(parent, element);
    return ok && appended ? 1 : 0;
}

// The declared size is returned as parsed, with no check against a limit; a negative attribute
// value comes back negative.
int64_t PXml::GetChildBlobSize(PXmlNode parent, const char16_t* name) {
    if (!parent) return 0;
    PXmlNode element = FindChildElement(parent, name);
    if (!element) return 0;
    PXmlAttribute attribute = FindAttribute(element, u"data_blob_size");
    if (!attribute) return 0;
    return ParseInt(GetAttributeValue(attribute));
}

int PXml::DecodeChildBlob(PXmlNode parent, const char16_t* name, uint32_t limit, uint8_t** data, uint32_t* size) {
    *data = nullptr;
    *size = 0;
    if (!parent) return 0;
    PXmlNode element = FindChildElement(parent, name);
    int64_t declared = 0;
    int64_t codec = 0;
    if (element) {
        if (PXmlAttribute a = FindAttribute(element, u"data_blob_size")) declared = ParseInt(GetAttributeValue(a));
        if (PXmlAttribute a = FindAttribute(element, u"encoding_type")) codec = ParseInt(GetAttributeValue(a));
    }
    // The declared size is checked before anything is decoded or allocated for it.
    if (declared < 0 || declared > int64_t(limit) || declared > int64_t(PXML_MAX_BLOB_SIZE)) return 0;
    // The codec must fit an int for the cast in the decode call.
    if (codec < 0 || codec > 0x7FFFFFFF) return 0;
    const char* text = GetElementTextUtf8(element);
    size_t length = text ? std::strlen(text) : 0;
    // The text length must fit the decoder's uint32_t length parameter.
    if (length > UINT32_MAX) return 0;
    // An absent text is decoded from a non-null empty text.
    static const char kNothing = 0;
    uint8_t* decoded = nullptr;
    uint32_t decodedLength = 0;
    // Decoding stops as soon as the output would pass the declared size.
    int rc = DecodeBufferLimited(reinterpret_cast<const uint8_t*>(text ? text : &kNothing),
                                 static_cast<uint32_t>(length), &decoded, &decodedLength, static_cast<int>(codec),
                                 static_cast<uint32_t>(declared));
    if (rc != PCODEC_OK) {
        FreeCodecBuffer(decoded);
        return 0;
    }
    // The length must match exactly: a declared 10 with 8 bytes decoded frees the block and
    // returns 0.
    if (int64_t(decodedLength) != declared) {
        FreeCodecBuffer(decoded);
        return 0;
    }
    *data = decoded;
    *size = decodedLength;
    return 1;
}

// Nothing is decoded here. The text is emptied first, and 1 can come with an empty text when the
// element has none.
int PXml::GetChildBlobText(PXmlNode parent, const char16_t* name, int codec, std::string& text) {
    text.clear();
    PXmlNode element = parent ? FindChildElement(parent, name) : nullptr;
    PXmlAttribute attribute = element ? FindAttribute(element, u"encoding_type") : nullptr;
    if (!attribute || ParseInt(GetAttributeValue(attribute)) != codec) return 0;
    const char* encoded = GetElementTextUtf8(element);
    if (encoded) text = encoded;
    return 1;
}

int PXml::GetChildBlob(PXmlNode parent, const char16_t* name, void* destination, uint32_t capacity) {
    uint8_t* decoded = nullptr;
    uint32_t size = 0;
    // The capacity serves as the decode limit, so a blob declared larger than the destination is
    // refused before anything is decoded.
    if (!DecodeChildBlob(parent, name, capacity, &decoded, &size)) return 0;
    int result = 1;
    // A null destination fails only when there are bytes to copy; an empty blob with no
    // destination still gives 1.
    if (size > 0) {
        if (destination)
            std::memcpy(destination, decoded, size);
        else
            result = 0;
    }
    FreeCodecBuffer(decoded);
    return result;
}

int PXml::GetChildBlob(PXmlNode parent, const char16_t* name, PMemoryBuffer& buffer) {
    uint8_t* decoded = nullptr;
    uint32_t size = 0;
    // The limit is 256 MiB (268435456), which fits an int, so the cast to int below cannot turn
    // negative.
    if (!DecodeChildBlob(parent, name, PXML_MAX_BLOB_SIZE, &decoded, &size)) return 0;
    // The buffer is sized to what was decoded, which is the declared size.
    unsigned char* block = buffer.Allocate(static_cast<int>(size));
    // Allocate frees the old block first; a null result is accepted only for an empty blob.
    if (!block && size > 0) {
        FreeCodecBuffer(decoded);
        return 0;
    }
    if (size > 0) std::memcpy(block, decoded, size);
    FreeCodecBuffer(decoded);
    return 1;
}

int PXml::GetChildBlob(PXmlNode parent, const char16_t* name, PFileMemoryBuffer* file) {
    if (!file) return 0;
    // A closed file is opened with an empty path for reading and writing before decoding starts,
    // so it stays open even when decoding then fails.
    if (!file->IsOpen() && file->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) != PFILE_OK)
        return 0;
    uint8_t* decoded = nullptr;
    uint32_t size = 0;
    if (!DecodeChildBlob(parent, name, PXML_MAX_BLOB_SIZE, &decoded, &size)) return 0;
    int result = 0;
    // The file is sized to the blob, its data must exist unless the blob is empty, and the result
    // is 1 only when rewinding to byte 0 succeeds.
    if (file->SetSize(size) == PFILE_OK && (size == 0 || file->GetData())) {
        if (size > 0) std::memcpy(file->GetData(), decoded, size);
        result = file->Seek(0, PFILE_SEEK_START) == PFILE_OK ? 1 : 0;
    }
    FreeCodecBuffer(decoded);
    return result;
}

// ---- Attribute getters ----

int PXml::GetAttributeText(PXmlNode node, const char16_t* name, char16_t* out) {
    PXmlAttribute attribute = FindAttribute(node, name);
    if (!attribute) return 0;
    CopyText(GetAttributeValue(attribute), out);
    return 1;
}

// The attribute getters follow the same parse-then-truncate rule, and the same 0 default, as the
// child getters.
#define PXML_ATTRIBUTE_INT(Name, Type)                                              \
    int PXml::GetAttribute##Name(PXmlNode node, const char16_t* name, Type& out) {  \
        PXmlAttribute attribute = FindAttribute(node, name);                          \
        if (!attribute) return 0;                                                     \
        out = static_cast<Type>(ParseInt(GetAttributeValue(attribute)));              \
        return 1;                                                                     \
    }                                                                                 \
    Type PXml::GetAttribute##Name(PXmlNode node, const char16_t* name) {             \
        Type value = 0;                                                               \
        GetAttribute##Name(node, name, value);                                        \
        return value;                                                                 \
    }

PXML_ATTRIBUTE_INT(Int8, int8_t)
PXML_ATTRIBUTE_INT(UInt8, uint8_t)
PXML_ATTRIBUTE_INT(Int16, int16_t)
PXML_ATTRIBUTE_INT(UInt16, uint16_t)
PXML_ATTRIBUTE_INT(Int32, int32_t)
PXML_ATTRIBUTE_INT(UInt32, uint32_t)
PXML_ATTRIBUTE_INT(Int64, int64_t)
PXML_ATTRIBUTE_INT(UInt64, uint64_t)
#undef PXML_ATTRIBUTE_INT

int PXml::GetAttributeDouble(PXmlNode node, const char16_t* name, double& out) {
    PXmlAttribute attribute = FindAttribute(node, name);
    if (!attribute) return 0;
    const char16_t* text = GetAttributeValue(attribute);
    out = StrToDouble(text ? text : kEmpty);
    return 1;
}

int PXml::GetAttributeBool(PXmlNode node, const char16_t* name, int& out) {
    PXmlAttribute attribute = FindAttribute(node, name);
    if (!attribute) return 0;
    out = IsYes(GetAttributeValue(attribute)) ? 1 : 0;
    return 1;
}

// The ring text is copied into the PString that is returned, so later calls cannot overwrite it.
PString PXml::GetAttributeText(PXmlNode node, const char16_t* name) {
    PXmlAttribute attribute = FindAttribute(node, name);
    if (!attribute) return PString();
    return PString(GetAttributeValue(attribute));
}

double PXml::GetAttributeDouble(PXmlNode node, const char16_t* name) {
    double value = 0.0;
    GetAttributeDouble(node, name, value);
    return value;
}

int PXml::GetAttributeBool(PXmlNode node, const char16_t* name) {
    int value = 0;
    GetAttributeBool(node, name, value);
    return value;
}

// ---- Attribute setters ----

int PXml::SetAttributeText(PXmlNode node, const char16_t* name, const char16_t* text) {
    // An existing attribute is changed in place and keeps its position; otherwise a new one is
    // appended, and the result is that of whichever call was made.
    if (PXmlAttribute attribute = FindAttribute(node, name)) return SetAttributeValue(attribute, text);
    return AppendAttribute(node, NewAttribute(name, text));
}

// A missing attribute is first appended with an empty value and then set through
// SetAttributeValue. Only that last result is returned; AppendAttribute's result is ignored.
int PXml::SetAttributeNumberText(PXmlNode node, const char16_t* name, const char16_t* text) {
    PXmlAttribute attribute = FindAttribute(node, name);
    if (!attribute) {
        attribute = NewAttribute(name, kEmpty);
        AppendAttribute(node, attribute);
    }
    return SetAttributeValue(attribute, text);
}

int PXml::SetAttributeInt8(PXmlNode node, const char16_t* name, int8_t value) { return SetAttributeInt64(node, name, value); }
int PXml::SetAttributeUInt8(PXmlNode node, const char16_t* name, uint8_t value) { return SetAttributeUInt64(node, name, value); }
int PXml::SetAttributeInt16(PXmlNode node, const char16_t* name, int16_t value) { return SetAttributeInt64(node, name, value); }
int PXml::SetAttributeUInt16(PXmlNode node, const char16_t* name, uint16_t value) { return SetAttributeUInt64(node, name, value); }
int PXml::SetAttributeInt32(PXmlNode node, const char16_t* name, int32_t value) { return SetAttributeInt64(node, name, value); }
int PXml::SetAttributeUInt32(PXmlNode node, const char16_t* name, uint32_t value) { return SetAttributeUInt64(node, name, value); }

int PXml::SetAttributeInt64(PXmlNode node, const char16_t* name, int64_t value) {
    char16_t digits[72];
    return SetAttributeNumberText(node, name, Int64ToText(value, digits, 10));
}

int PXml::SetAttributeUInt64(PXmlNode node, const char16_t* name, uint64_t value) {
    char16_t digits[72];
    return SetAttributeNumberText(node, name, UInt64ToText(value, digits, 10));
}

int PXml::SetAttributeDouble(PXmlNode node, const char16_t* name, double value) {
    // The buffer is terminated first, so if DoubleToStr writes nothing the attribute gets an empty
    // text.
    char16_t text[200];
    text[0] = 0;
    DoubleToStr(text, 200, value);
    return SetAttributeNumberText(node, name, text);
}

int PXml::SetAttributeBool(PXmlNode node, const char16_t* name, bool value) {
    // Bool attributes are written as "yes" or "no" through the same path as numbers.
    return SetAttributeNumberText(node, name, value ? kYes : kNo);
}
