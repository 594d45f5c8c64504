/*
 * Exercises the read-only PXmlPugiXml reader against documents written by the Xml writer
 * functions. SampleDocument builds a tree with text, a number, a nested list and a 40000-byte
 * blob. Saved serializes that tree into memory in plain or container storage. The tests reload
 * those bytes from files, memory files and strings, then compare Dump's flat listing with
 * kSampleDump. Further tests cover navigation and null handles, typed getters and their integer
 * truncation, attributes, the ring of returned texts, 8-bit text modes, blob limits, rejected
 * edits, whitespace texts, and hostile or truncated input.
 */
#include "base/pxml.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/pcodec.h"
#include "base/pfile.h"
#include "base/putil.h"
#include "base/xmlwrite.h"

namespace {

// Wraps a returned text for comparison and shows a null result as "(null)", so a null can never
// pass as an expected string.
std::u16string U16(const char16_t* text) { return text ? std::u16string(text) : std::u16string(u"(null)"); }

std::string Utf8(const char16_t* text) {
    PStringA out;
    // Converts the wide text to UTF-8 with the library's converter; a null result also becomes
    // "(null)" rather than building a std::string from a null pointer.
    const char* r = XmlConvertToUtf8(XML_TEXT_WIDE, text, out);
    return r ? r : "(null)";
}

// Loads 8-bit XML text through the PStringA overload of LoadFromString.
int LoadText(PXml& xml, const std::string& text) { return xml.LoadFromString(PStringA(text.c_str())); }

// Every element as "depth name attributes [text]", walked without recursion.
std::string Dump(PXml& xml) {
    std::string out;
    std::vector<PXmlNode> parents;
    // The walk starts at the root element and never visits its siblings; the size of the parents
    // stack is the depth that gets printed.
    PXmlNode node = xml.GetRootElement();
    while (node) {
        const char16_t* name = xml.GetElementName(node);
        PXmlNode child = nullptr;
        // Only named nodes are listed and descended into. Text nodes have empty names and appear
        // only as their parent's text.
        if (name && *name) {
            out += std::to_string(parents.size()) + " " + Utf8(name);
            for (int i = 0; i < xml.GetAttributeCount(node); ++i)
                out += " " + Utf8(xml.GetAttributeName(xml.GetAttributeAt(node, i))) + "=" +
                       Utf8(xml.GetAttributeValueAt(node, i));
            out += " [" + Utf8(xml.GetElementText(node)) + "]\n";
            child = xml.GetFirstChild(node);
        }
        if (child) {
            parents.push_back(node);
            node = child;
            continue;
        }
        // With no child to enter, the walk climbs until some level has a next sibling. Popping a
        // parent makes it the node whose sibling is looked for one level up.
        while (!parents.empty()) {
            PXmlNode next = xml.GetNextSibling(parents.back(), node);
            if (next) {
                node = next;
                break;
            }
            node = parents.back();
            parents.pop_back();
        }
        // An empty stack means the walk has climbed back past the root, so nothing is left to
        // visit.
        if (parents.empty()) break;
    }
    return out;
}

struct DocumentDeleter {
    // Frees the whole tree through XmlFreeNode when the Document goes out of scope.
    void operator()(TiXmlDocument* d) const { XmlFreeNode(d); }
};
using Document = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

// A document made with the element functions, with a bit of everything.
Document SampleDocument() {
    Document document(XmlNewDocument());
    TiXmlElement* root = XmlAddChildElement(document.get(), u"dashboard");
    XmlSetAttribute(root, u"version", u"2");
    // The text contains < and &, which must be escaped, plus non-ASCII characters including one
    // beyond 16 bits, so conversion is tested in both directions.
    XmlSetChildText(root, u"name", u"Gauge <1> & \u00e9\u4e2d\U0001F600");
    XmlSetChildDouble(root, u"angle", -12.5);
    TiXmlElement* list = XmlNewElement(u"list");
    XmlSetChildText(list, u"item", u"a");
    // The second item gets no text, which appears as an empty [] in the dump.
    XmlLinkChild(list, XmlNewElement(u"item"));
    XmlLinkChild(root, list);
    std::string bytes(40000, 0);
    // Filler bytes come from i * 31 + (i >> 7) cut to 8 bits; at i = 200 that is 6200 + 1 = 6201,
    // stored as 57.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + (i >> 7));
    XmlSetChildBlob(root, u"blob", bytes.data(), static_cast<uint32_t>(bytes.size()));
    return document;
}

// Expected Dump of SampleDocument without its blob line. The angle line shows how the writer
// formats -12.5, and the name line is its text in UTF-8.
const char* const kSampleDump =
    "0 dashboard version=2 []\n"
    "1 name [Gauge <1> & \xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80]\n"
    "1 angle [-12.500000]\n"
    "1 list []\n"
    "2 item [a]\n"
    "2 item []\n";

std::string Saved(TiXmlDocument* document, int type) {
    PFileMemoryBuffer file;
    EXPECT_EQ(PFILE_OK, file.Open(PString(), 3, 2));
    // Saves with the given storage type and returns exactly the bytes written, using the size
    // reported by the memory file.
    EXPECT_EQ(1, XmlSaveDocument(&file, document, type));
    int64_t size = 0;
    file.GetSize(&size);
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(size));
}

// The dump of the sample without its blob line (which holds the long encoded text).
std::string DumpWithoutBlob(PXml& xml) {
    std::string dump = Dump(xml);
    // The blob is the root's last child, so cutting at its line removes nothing else.
    size_t at = dump.find("1 blob ");
    return at == std::string::npos ? dump : dump.substr(0, at);
}

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/pxml.XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        // mkdtemp replaces the X's with a unique suffix and creates the directory; TMPDIR is used
        // when it is set and not empty.
        m_path = mkdtemp(name.data());
    }
    // Removes the directory together with every file written into it.
    ~TempDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    // Writes the bytes to a file of that name inside the directory, replacing any earlier file,
    // and returns the full path.
    std::string Write(const char* name, const std::string& bytes) const {
        std::string path = m_path + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

private:
    std::string m_path;
};

// Paths are given to the wide-character Load functions as PString.
PString Wide(const std::string& utf8) { return Utf8ToWide(utf8.c_str()); }

void PutU64(std::string& bytes, size_t at, uint64_t v) {
    // Writes v as eight little-endian bytes starting at at; v = 1 gives 01 followed by seven zero
    // bytes.
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

std::string Base64(const std::string& bytes) {
    uint8_t* out = nullptr;
    uint32_t length = 0;
    // Base64 text of the bytes; the codec buffer is freed once its text has been copied.
    EncodeBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &out, &length,
                 PCODEC_BASE64);
    std::string text(reinterpret_cast<char*>(out), length);
    FreeCodecBuffer(out);
    return text;
}

std::string ZlibBase64(const std::string& bytes) {
    uLongf bound = compressBound(bytes.size());
    std::string z(bound, 0);
    // compress sets bound to the real compressed length, and the resize keeps exactly that many
    // bytes.
    compress(reinterpret_cast<Bytef*>(&z[0]), &bound, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    z.resize(bound);
    return Base64(z);
}

std::string BlobDocument(const std::string& attributes, const std::string& text) {
    // Wraps a blob element b, with the given attributes and text, inside a root element r.
    return "<r><b " + attributes + ">" + text + "</b></r>";
}

}  // namespace

TEST(PXml, LoadsPlainAndContainerDocumentsFromEverySource) {
    Document document = SampleDocument();
    // The same tree in plain form and in both container forms.
    const std::string plain = Saved(document.get(), XML_STORAGE_PLAIN);
    const std::string containers[] = {Saved(document.get(), XML_STORAGE_CONTAINER),
                                      Saved(document.get(), XML_STORAGE_CONTAINER_CIPHER)};
    TempDir dir;
    const std::string plainPath = dir.Write("plain.xml", plain);
    PXmlPugiXml xml(XML_TEXT_WIDE);

    // Load with a path accepts a plain file as well as containers. LoadPlain, LoadFromString with
    // 8-bit text and LoadFromString with wide text all give the same tree.
    ASSERT_EQ(1, xml.Load(Wide(plainPath).c_str()));
    EXPECT_EQ(kSampleDump, DumpWithoutBlob(xml));
    ASSERT_EQ(1, xml.LoadPlain(Wide(plainPath).c_str()));
    EXPECT_EQ(kSampleDump, DumpWithoutBlob(xml));
    ASSERT_EQ(1, LoadText(xml, plain));
    EXPECT_EQ(kSampleDump, DumpWithoutBlob(xml));
    ASSERT_EQ(1, xml.LoadFromString(Wide(plain)));
    EXPECT_EQ(kSampleDump, DumpWithoutBlob(xml));
    for (const std::string& container : containers) {
        const std::string path = dir.Write("c.qvx", container);
        ASSERT_EQ(1, xml.Load(Wide(path).c_str()));
        EXPECT_EQ(kSampleDump, DumpWithoutBlob(xml));
        EXPECT_EQ(0, xml.LoadPlain(Wide(path).c_str()));  // no container check there
        // The failed LoadPlain leaves no document behind.
        EXPECT_EQ(nullptr, xml.GetRootElement());
        PFileMemoryBuffer file;
        ASSERT_EQ(PFILE_OK, file.OpenOnBuffer(container.data(), static_cast<int64_t>(container.size())));
        ASSERT_EQ(1, xml.Load(&file));
        EXPECT_EQ(kSampleDump, DumpWithoutBlob(xml));
        // Loading from a file the caller passes in does not close that file.
        EXPECT_TRUE(file.IsOpen());
    }
    // A plain file read from the middle: the failed container attempt rewinds it.
    PFileMemoryBuffer file;
    ASSERT_EQ(PFILE_OK, file.OpenOnBuffer(plain.data(), static_cast<int64_t>(plain.size())));
    ASSERT_EQ(PFILE_OK, file.Seek(17, PFILE_SEEK_START));
    ASSERT_EQ(1, xml.Load(&file));
    EXPECT_EQ(kSampleDump, DumpWithoutBlob(xml));
    EXPECT_TRUE(file.IsOpen());
}

TEST(PXml, FailedLoadsLeaveNoDocument) {
    Document document = SampleDocument();
    std::string container = Saved(document.get(), XML_STORAGE_CONTAINER);
    std::string version3 = container;
    version3[4] = 3;
    const std::string cases[] = {
        "", "<a>", "not xml", "<a></b>", "<a/><!-- unterminated",
        version3,                                     // no container reader accepts it, and no plain attempt
        container.substr(0, container.size() / 2),    // cut in the middle
        container.substr(0, 64 + 70) + container.substr(container.size() - 64),  // chunk cut short
    };
    PXmlPugiXml xml(XML_TEXT_WIDE);
    int i = 0;
    for (const std::string& bytes : cases) {
        // Each case starts from a loaded document, so a failed load must also drop the document
        // that was already there.
        ASSERT_EQ(1, LoadText(xml, "<ok/>"));
        PFileMemoryBuffer file;
        // Empty input is tried as a string rather than through a memory file.
        if (!bytes.empty()) { ASSERT_EQ(PFILE_OK, file.OpenOnBuffer(bytes.data(), static_cast<int64_t>(bytes.size()))); }
        EXPECT_EQ(0, bytes.empty() ? LoadText(xml, bytes) : xml.Load(&file)) << i;
        EXPECT_EQ(nullptr, xml.GetRootElement()) << i;
        ++i;
    }
    // A missing file, a null file and an empty wide string fail as well.
    EXPECT_EQ(0, xml.Load(u"/no/such/file.qvx"));
    EXPECT_EQ(0, xml.LoadPlain(u"/no/such/file.xml"));
    EXPECT_EQ(0, xml.Load(static_cast<PFile*>(nullptr)));
    EXPECT_EQ(0, xml.LoadFromString(PString()));
}

TEST(PXml, NavigationNamesAndTexts) {
    PXmlPugiXml xml(XML_TEXT_WIDE);
    ASSERT_EQ(1, LoadText(xml, "<?xml version=\"1.0\"?>\n<!-- first -->\n<?pi data?>\n"
                               "<root><Case>upper</Case><nested><x>1</x>tail</nested><empty/>"
                               "<d>  2.5e1 </d><raw>a&amp;b&#x41;</raw></root>"));
    // GetRootElement skips the declaration, comment and processing instruction in front of root.
    PXmlNode root = xml.GetRootElement();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(u"root", U16(xml.GetElementName(root)));
    // Element names are matched case-sensitively.
    EXPECT_EQ(nullptr, xml.FindChildElement(root, u"case"));
    EXPECT_EQ(u"upper", U16(xml.GetElementText(xml.FindChildElement(root, u"Case"))));
    PXmlNode nested = xml.FindChildElement(root, u"nested");
    EXPECT_EQ(u"", U16(xml.GetElementText(nested)));  // its first child is an element
    EXPECT_EQ(u"", U16(xml.GetElementText(xml.FindChildElement(root, u"empty"))));
    // The second child of nested is the text node tail.
    PXmlNode tail = xml.GetNextSibling(nested, xml.GetFirstChild(nested));
    ASSERT_NE(nullptr, tail);
    EXPECT_EQ(u"", U16(xml.GetElementName(tail)));  // a text node has no name
    // Without a parent, no sibling is returned.
    EXPECT_EQ(nullptr, xml.GetNextSibling(nullptr, xml.GetFirstChild(nested)));
    // Surrounding spaces do not stop the number from parsing: 2.5e1 gives 25.
    EXPECT_DOUBLE_EQ(25.0, xml.GetElementDouble(xml.FindChildElement(root, u"d")));
    // Entity and character references are decoded in the 8-bit text too.
    EXPECT_STREQ("a&bA", xml.GetElementTextUtf8(xml.FindChildElement(root, u"raw")));
    // Handle 0 everywhere.
    EXPECT_EQ(u"", U16(xml.GetElementName(nullptr)));
    EXPECT_EQ(u"", U16(xml.GetElementText(nullptr)));
    EXPECT_STREQ("", xml.GetElementTextUtf8(nullptr));
    EXPECT_EQ(nullptr, xml.FindChildElement(nullptr, u"x"));
    EXPECT_EQ(nullptr, xml.GetFirstChild(nullptr));
    EXPECT_EQ(0, xml.GetAttributeCount(nullptr));
    EXPECT_EQ(u"", U16(xml.GetAttributeName(nullptr)));
    EXPECT_EQ(u"", U16(xml.GetAttributeValue(nullptr)));
    EXPECT_EQ(0.0, xml.GetElementDouble(nullptr));
    xml.Clear();
    EXPECT_EQ(nullptr, xml.GetRootElement());
}

TEST(PXml, TypedChildGetters) {
    PXmlPugiXml xml(XML_TEXT_WIDE);
    ASSERT_EQ(1, LoadText(xml, "<r><yes>yes</yes><Yes>Yes</Yes><true>true</true><big>300</big><neg>-7x</neg>"
                               "<wrap>4294967297</wrap><huge>-9223372036854775808</huge><d>-1.25</d>"
                               "<t> spaced \xc3\xa9 </t></r>"));
    PXmlNode r = xml.GetRootElement();
    // Only the exact text yes reads as true. Yes, true and 300 are still found, and so return 1,
    // but read as 0.
    int b = -1;
    EXPECT_EQ(1, xml.GetChildBool(r, u"yes", b));
    EXPECT_EQ(1, b);
    for (const char16_t* name : {u"Yes", u"true", u"big"}) {
        b = -1;
        EXPECT_EQ(1, xml.GetChildBool(r, name, b));
        EXPECT_EQ(0, b);
    }
    b = 7;
    EXPECT_EQ(0, xml.GetChildBool(r, u"missing", b));
    EXPECT_EQ(7, b);  // unchanged

    int8_t i8 = 0;
    EXPECT_EQ(1, xml.GetChildInt8(r, u"big", i8));
    EXPECT_EQ(44, i8);  // 300 cut to 8 bits
    EXPECT_EQ(44, xml.GetChildUInt8(r, u"big"));
    EXPECT_EQ(300, xml.GetChildInt16(r, u"big"));
    // The leading -7 of -7x is parsed and cut to 16 bits: 65536 - 7 = 65529.
    EXPECT_EQ(65529, xml.GetChildUInt16(r, u"neg"));
    EXPECT_EQ(-7, xml.GetChildInt32(r, u"neg"));
    // 4294967297 is 2^32 + 1, so 32 bits keep 1 while 64 bits keep the whole value.
    EXPECT_EQ(1u, xml.GetChildUInt32(r, u"wrap"));
    EXPECT_EQ(4294967297LL, xml.GetChildInt64(r, u"wrap"));
    EXPECT_EQ(INT64_MIN, xml.GetChildInt64(r, u"huge"));
    // INT64_MIN read as unsigned is 2^63.
    EXPECT_EQ(uint64_t(1) << 63, xml.GetChildUInt64(r, u"huge"));
    EXPECT_EQ(-1.25, xml.GetChildDouble(r, u"d"));
    // The text keeps its leading and trailing spaces.
    EXPECT_EQ(PString(u" spaced \u00e9 "), xml.GetChildText(r, u"t"));
    char16_t buffer[32];
    EXPECT_EQ(1, xml.GetChildText(r, u"t", buffer));
    EXPECT_EQ(u" spaced \u00e9 ", U16(buffer));

    // Missing children: the value-returning forms give 0, the others leave their output alone.
    uint32_t u32 = 99;
    double d = 9.5;
    PString text(u"keep");
    EXPECT_EQ(0, xml.GetChildUInt32(r, u"missing", u32));
    EXPECT_EQ(0, xml.GetChildDouble(r, u"missing", d));
    EXPECT_EQ(0, xml.GetChildText(r, u"missing", text));
    EXPECT_EQ(0, xml.GetChildText(r, u"missing", buffer));
    EXPECT_EQ(99u, u32);
    EXPECT_EQ(9.5, d);
    EXPECT_EQ(PString(u"keep"), text);
    EXPECT_EQ(0, xml.GetChildInt64(r, u"missing"));
    EXPECT_EQ(0.0, xml.GetChildDouble(nullptr, u"d"));
    EXPECT_EQ(0, xml.GetChildBool(r, u"missing"));
    EXPECT_TRUE(xml.GetChildText(r, u"missing").IsEmpty());
}

TEST(PXml, ChildTextListTakesEveryChildInOrder) {
    PXmlPugiXml xml(XML_TEXT_WIDE);
    ASSERT_EQ(1, LoadText(xml, "<r><l><item>a</item><other>b</other><item/></l><e/></r>"));
    PXmlNode r = xml.GetRootElement();
    PArrayString list;
    list.Add(u"stale");
    // The list is replaced, not appended to. It takes every child element in order whatever its
    // name, and an element with no text gives an empty entry.
    EXPECT_EQ(1, xml.GetChildTextList(r, u"l", list));
    ASSERT_EQ(3u, list.GetCount());
    EXPECT_EQ(PString(u"a"), list.Item(0));
    EXPECT_EQ(PString(u"b"), list.Item(1));
    EXPECT_TRUE(list.Item(2).IsEmpty());
    // A list element with no children succeeds with an empty list.
    EXPECT_EQ(1, xml.GetChildTextList(r, u"e", list));
    EXPECT_EQ(0u, list.GetCount());
    list.Add(u"stale");
    // A missing list element fails but still clears the list.
    EXPECT_EQ(0, xml.GetChildTextList(r, u"missing", list));
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_EQ(3u, xml.GetChildTextList(r, u"l").GetCount());
}

TEST(PXml, Attributes) {
    PXmlPugiXml xml(XML_TEXT_WIDE);
    ASSERT_EQ(1, LoadText(xml, "<r a=\"300\" b=\"yes\" c=\"-1.5e2\" d=\"x &amp; &#xe9;\" e=\"Yes\"/>"));
    PXmlNode r = xml.GetRootElement();
    EXPECT_EQ(5, xml.GetAttributeCount(r));
    EXPECT_EQ(u"c", U16(xml.GetAttributeName(xml.GetAttributeAt(r, 2))));
    EXPECT_EQ(u"-1.5e2", U16(xml.GetAttributeValueAt(r, 2)));
    // Indexes outside 0 to count - 1 give a null attribute and an empty value.
    EXPECT_EQ(nullptr, xml.GetAttributeAt(r, 5));
    EXPECT_EQ(nullptr, xml.GetAttributeAt(r, -1));
    EXPECT_EQ(u"", U16(xml.GetAttributeValueAt(r, 9)));
    // Attribute names are matched case-sensitively, and attribute values are entity-decoded.
    EXPECT_EQ(nullptr, xml.FindAttribute(r, u"A"));
    EXPECT_EQ(u"x & \u00e9", U16(xml.GetAttributeValueByName(r, u"d")));
    EXPECT_EQ(u"", U16(xml.GetAttributeValueByName(r, u"missing")));

    // Attribute numbers truncate like child numbers: 300 gives 44 in 8 bits.
    EXPECT_EQ(44, xml.GetAttributeInt8(r, u"a"));
    EXPECT_EQ(300, xml.GetAttributeUInt16(r, u"a"));
    EXPECT_EQ(300u, xml.GetAttributeUInt64(r, u"a"));
    EXPECT_EQ(-150.0, xml.GetAttributeDouble(r, u"c"));
    // Booleans follow the same rule as for children: yes reads as 1 and Yes as 0.
    EXPECT_EQ(1, xml.GetAttributeBool(r, u"b"));
    EXPECT_EQ(0, xml.GetAttributeBool(r, u"e"));
    EXPECT_EQ(PString(u"x & \u00e9"), xml.GetAttributeText(r, u"d"));
    char16_t buffer[16];
    EXPECT_EQ(1, xml.GetAttributeText(r, u"d", buffer));
    EXPECT_EQ(u"x & \u00e9", U16(buffer));

    int32_t v = 5;
    int flag = 5;
    double d = 5;
    // Missing attributes leave the output arguments as they were.
    EXPECT_EQ(0, xml.GetAttributeInt32(r, u"missing", v));
    EXPECT_EQ(0, xml.GetAttributeBool(r, u"missing", flag));
    EXPECT_EQ(0, xml.GetAttributeDouble(r, u"missing", d));
    EXPECT_EQ(0, xml.GetAttributeText(r, u"missing", buffer));
    EXPECT_EQ(5, v);
    EXPECT_EQ(5, flag);
    EXPECT_EQ(5.0, d);
    EXPECT_EQ(0, xml.GetAttributeInt64(r, u"missing"));
    EXPECT_TRUE(xml.GetAttributeText(nullptr, u"a").IsEmpty());
}

TEST(PXml, AReturnedTextLivesWhileNineteenMoreAreReturned) {
    PXmlPugiXml xml(XML_TEXT_WIDE);
    ASSERT_EQ(1, LoadText(xml, "<r a=\"v\"><a>first</a><b>other</b></r>"));
    PXmlNode r = xml.GetRootElement();
    PXmlNode a = xml.FindChildElement(r, u"a");
    PXmlNode b = xml.FindChildElement(r, u"b");
    // first must stay readable while the later calls hand out their own texts.
    const char16_t* first = xml.GetElementText(a);
    std::vector<const char16_t*> later;
    // Names, texts and attribute texts all come from the same ring.
    for (int i = 0; i < 19; ++i) {
        const char16_t* text = i % 3 == 0 ? xml.GetElementName(b) : i % 3 == 1 ? xml.GetElementText(b)
                                                                        : xml.GetAttributeValueByName(r, u"a");
        // Each call gets a slot that no earlier text holds. With first and nineteen more live at
        // once, a ring of fewer than twenty slots would hand out first's slot again and fail here.
        for (const char16_t* other : later) EXPECT_NE(other, text);
        EXPECT_NE(first, text);
        later.push_back(text);
    }
    EXPECT_EQ(u"first", U16(first));  // still intact (freed memory would show under the address checker)
}

TEST(PXml, EightBitTextModes) {
    // The element name and the text hold UTF-8 sequences, so each mode's conversion shows in the
    // bytes it returns.
    const std::string document = "<r><n\xc3\xa9>caf\xc3\xa9 \xe2\x82\xac</n\xc3\xa9></r>";
    const struct {
        int mode;
        const char* name;  // the element's name in the mode
        const char* text;  // its text in the mode
    } cases[] = {{XML_TEXT_LATIN1, "n\xe9", "caf\xe9 \xac"},
                 {XML_TEXT_ANSI, "n\xe9", "caf\xe9 \x80"},
                 {XML_TEXT_UTF8, "n\xc3\xa9", "caf\xc3\xa9 \xe2\x82\xac"}};
    for (const auto& c : cases) {
        PXmlPugiXml xml(c.mode);
        ASSERT_EQ(1, LoadText(xml, document));
        // In the 8-bit modes the char16_t pointers carry 8-bit strings, for lookup names as well
        // as for results, hence the casts.
        PXmlNode n = xml.FindChildElement(xml.GetRootElement(), reinterpret_cast<const char16_t*>(c.name));
        ASSERT_NE(nullptr, n) << c.mode;
        EXPECT_STREQ(c.name, reinterpret_cast<const char*>(xml.GetElementName(n))) << c.mode;
        EXPECT_STREQ(c.text, reinterpret_cast<const char*>(xml.GetElementText(n))) << c.mode;
    }
    PXmlPugiXml unknown(9);
    ASSERT_EQ(1, LoadText(unknown, "<r><a>x</a></r>"));
    // An unknown mode still loads, but it gives no names and finds no children.
    EXPECT_EQ(nullptr, unknown.GetElementName(unknown.GetRootElement()));
    EXPECT_EQ(nullptr, unknown.FindChildElement(unknown.GetRootElement(), reinterpret_cast<const char16_t*>("a")));
}

TEST(PXml, BlobsAreCheckedBeforeTheyAreCopied) {
    const std::string data = "hello, blob";
    const std::string good = ZlibBase64(data);
    // A mebibyte of zero bytes, which compresses to far fewer bytes than it decodes to.
    const std::string big(1 << 20, '\0');
    // The cases pair encoding type 104 with zlib-then-Base64 text, 10 with Base64 and 8 with hex
    // digits. The declared data_blob_size must equal the decoded length exactly, as the 10 and 12
    // cases show.
    const struct {
        std::string document;
        int result;         // into a 32-byte destination
        std::string bytes;  // what lands there
        int bufferResult;   // into a buffer sized by the blob
    } cases[] = {
        {BlobDocument("data_blob_size=\"11\" encoding_type=\"104\"", good), 1, data, 1},
        {BlobDocument("encoding_type=\"104\" data_blob_size=\"11\"", good), 1, data, 1},  // attribute order is free
        {BlobDocument("data_blob_size=\"11\" encoding_type=\"10\"", Base64(data)), 1, data, 1},
        {BlobDocument("data_blob_size=\"11\" encoding_type=\"8\"", "68656C6C6F2C20626C6F62"), 1, data, 1},
        {"<r/>", 1, "", 1},  // no element: an empty blob
        {BlobDocument("data_blob_size=\"0\" encoding_type=\"104\"", ZlibBase64("")), 1, "", 1},
        {BlobDocument("data_blob_size=\"12\" encoding_type=\"104\"", good), 0, "", 0},  // decodes to 11
        {BlobDocument("data_blob_size=\"10\" encoding_type=\"104\"", good), 0, "", 0},
        {BlobDocument("data_blob_size=\"33\" encoding_type=\"10\"", Base64(std::string(33, 'x'))), 0, "", 1},  // > room
        {BlobDocument("data_blob_size=\"4294967295\" encoding_type=\"104\"", good), 0, "", 0},
        {BlobDocument("data_blob_size=\"-11\" encoding_type=\"104\"", good), 0, "", 0},
        {BlobDocument("data_blob_size=\"11\" encoding_type=\"4\"", good), 0, "", 0},
        {BlobDocument("data_blob_size=\"11\" encoding_type=\"104\"", "!!!!"), 0, "", 0},
        {BlobDocument("data_blob_size=\"11\"", good), 0, "", 0},  // codec 0 copies the text itself
        {BlobDocument("data_blob_size=\"20\" encoding_type=\"104\"", ZlibBase64(big)), 0, "", 0},  // bomb
    };
    int i = 0;
    for (const auto& c : cases) {
        PXmlPugiXml xml(XML_TEXT_WIDE);
        ASSERT_EQ(1, LoadText(xml, c.document)) << i;
        // Filled with # marks, so any write beyond the decoded bytes, or any write on failure,
        // shows in the comparison.
        std::string destination(32, '#');
        EXPECT_EQ(c.result, xml.GetChildBlob(xml.GetRootElement(), u"b", &destination[0], 32)) << i;
        std::string expected = c.bytes + std::string(32 - c.bytes.size(), '#');
        EXPECT_EQ(expected, destination) << i;
        PMemoryBuffer buffer;
        // The buffer already holds 3 bytes, so a failed read can be seen to leave it untouched.
        buffer.Allocate(3);
        EXPECT_EQ(c.bufferResult, xml.GetChildBlob(xml.GetRootElement(), u"b", buffer)) << i;
        // Bytes are compared only when both reads succeed, because the 33-byte case succeeds only
        // into the buffer.
        if (c.bufferResult && c.result) {
            EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(buffer.GetData()), buffer.GetSize())) << i;
        }
        if (!c.bufferResult) { EXPECT_EQ(3, buffer.GetSize()) << i; }  // left as it was
        ++i;
    }
    // A null parent fails even with no destination at all.
    EXPECT_EQ(0, PXmlPugiXml(XML_TEXT_WIDE).GetChildBlob(nullptr, u"b", nullptr, 0));
}

TEST(PXml, BlobsIntoMemoryFilesAndTheirDeclaredSize) {
    Document document = SampleDocument();
    PXmlPugiXml xml(XML_TEXT_WIDE);
    ASSERT_EQ(1, LoadText(xml, Saved(document.get(), XML_STORAGE_PLAIN)));
    PXmlNode root = xml.GetRootElement();
    // The size the blob element declares; elements without a declared size, missing elements and
    // null parents give 0.
    EXPECT_EQ(40000, xml.GetChildBlobSize(root, u"blob"));
    EXPECT_EQ(0, xml.GetChildBlobSize(root, u"name"));  // no size attribute
    EXPECT_EQ(0, xml.GetChildBlobSize(root, u"missing"));
    EXPECT_EQ(0, xml.GetChildBlobSize(nullptr, u"blob"));

    PFileMemoryBuffer file;  // closed: the blob read opens it
    // The closed memory file is opened by the read and left holding the blob at position 0.
    ASSERT_EQ(1, xml.GetChildBlob(root, u"blob", &file));
    int64_t size = 0, position = -1;
    ASSERT_EQ(PFILE_OK, file.GetSize(&size));
    ASSERT_EQ(PFILE_OK, file.Tell(&position));
    EXPECT_EQ(40000, size);
    EXPECT_EQ(0, position);
    // Every 997th byte is checked against the same formula SampleDocument used to fill the blob.
    for (size_t i = 0; i < 40000; i += 997) EXPECT_EQ(static_cast<uint8_t>(i * 31 + (i >> 7)), file.GetData()[i]);
    // And back: the memory file's bytes as a blob (the reader cannot append it).
    EXPECT_EQ(0, xml.SetChildBlob(root, u"copy", &file));
    PFileMemoryBuffer closed;
    // A closed file fails as well.
    EXPECT_EQ(0, xml.SetChildBlob(root, u"copy", &closed));
    PFileMemoryBuffer borrowed;
    ASSERT_EQ(PFILE_OK, borrowed.OpenOnBuffer("x", 1));
    EXPECT_EQ(0, xml.GetChildBlob(root, u"blob", &borrowed));  // a borrowed block cannot grow
}

TEST(PXml, TheReaderEditsNothingAndItsLoopsEnd) {
    PXmlPugiXml xml(XML_TEXT_WIDE);
    const std::string document = "<r a=\"1\"><v>1</v><v>2</v><l><item>x</item></l></r>";
    ASSERT_EQ(1, LoadText(xml, document));
    PXmlNode r = xml.GetRootElement();
    const std::string before = Dump(xml);
    PArrayString list;
    list.Add(u"y");
    PMemoryBuffer bytes;
    bytes.Allocate(4);
    std::memset(bytes.GetData(), 1, 4);
    // Every setter, remover and saver returns 0 on the reader; the Dump comparison afterwards
    // shows none of them changed the tree.
    EXPECT_EQ(0, xml.SetChildText(r, u"v", u"new"));
    EXPECT_EQ(0, xml.SetChildInt8(r, u"v", 1));
    EXPECT_EQ(0, xml.SetChildUInt64(r, u"v", 1));
    EXPECT_EQ(0, xml.SetChildDouble(r, u"v", 1.5));
    EXPECT_EQ(0, xml.SetChildBool(r, u"v", true));
    EXPECT_EQ(0, xml.SetChildTextList(r, u"l", list));
    xml.RemoveChildElements(r, u"v");
    EXPECT_EQ(0, xml.SetChildBlob(r, u"b", bytes));
    EXPECT_EQ(0, xml.SetAttributeText(r, u"a", u"2"));
    EXPECT_EQ(0, xml.SetAttributeText(r, u"new", u"2"));
    EXPECT_EQ(0, xml.SetAttributeInt16(r, u"a", 2));
    EXPECT_EQ(0, xml.SetAttributeUInt32(r, u"n", 2));
    EXPECT_EQ(0, xml.SetAttributeDouble(r, u"a", 2));
    EXPECT_EQ(0, xml.SetAttributeBool(r, u"a", false));
    EXPECT_EQ(0, xml.Save(static_cast<PFile*>(nullptr), 0));
    EXPECT_EQ(0, xml.Save(u"/tmp/never", 0));
    EXPECT_EQ(0, xml.SavePlain(u"/tmp/never"));
    PString text;
    PStringA text8;
    EXPECT_EQ(0, xml.SaveToString(text));
    EXPECT_EQ(0, xml.SaveToString(text8));
    EXPECT_EQ(before, Dump(xml));
    // New also reports 0, and no document remains afterwards.
    EXPECT_EQ(0, xml.New());
    EXPECT_EQ(nullptr, xml.GetRootElement());
}

TEST(PXml, WhiteSpaceTextsSurviveASaveAndALoad) {
    const char16_t* const texts[] = {u" ", u"   ", u"\n", u"\t \n ", u"\r\n", u"  a  ", u""};
    Document document(XmlNewDocument());
    TiXmlElement* root = XmlAddChildElement(document.get(), u"r");
    // Seven empty elements are created first and their texts set afterwards in order, so element i
    // holds texts[i].
    for (size_t n = 0; n < sizeof texts / sizeof texts[0]; ++n) XmlLinkChild(root, XmlNewElement(u"t"));
    int i = 0;
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) XmlSetElementText(e, texts[i++]);
    // Each text must come back exactly, whitespace-only and empty ones included, from plain and
    // container storage alike.
    for (int type : {XML_STORAGE_PLAIN, XML_STORAGE_CONTAINER}) {
        std::string saved = Saved(document.get(), type);
        PFileMemoryBuffer file;
        ASSERT_EQ(PFILE_OK, file.OpenOnBuffer(saved.data(), static_cast<int64_t>(saved.size())));
        PXmlPugiXml xml(XML_TEXT_WIDE);
        ASSERT_EQ(1, xml.Load(&file));
        PXmlNode r = xml.GetRootElement();
        i = 0;
        for (PXmlNode t = xml.GetFirstChild(r); t; t = xml.GetNextSibling(r, t), ++i)
            EXPECT_EQ(std::u16string(texts[i]), U16(xml.GetElementText(t))) << type << " " << i;
        // A count of seven shows the walk met one node per element, with no extra whitespace nodes
        // between them.
        EXPECT_EQ(7, i);
    }
}

TEST(PXml, HostileDocumentsFailWithBoundedWork) {
    // Nine levels of entities, each ten of the level below: a billion "lol"s if expanded.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    std::string previous = "lol";
    for (int i = 1; i < 10; ++i) {
        std::string name = "lol" + std::to_string(i);
        laughs += "<!ENTITY " + name + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&" + previous + ";";
        laughs += "\">";
        previous = name;
    }
    laughs += "]><lolz>&lol9;</lolz>";
    auto nested = [](int depth) {
        std::string s;
        // Seven characters per level: three for <a> and four for </a>.
        s.reserve(depth * 7);
        for (int i = 0; i < depth; ++i) s += "<a>";
        for (int i = 0; i < depth; ++i) s += "</a>";
        return s;
    };
    // Both documents that declare entities fail, parameter entities included. Nesting is accepted
    // up to PXML_MAX_DEPTH and refused one level deeper.
    const struct {
        std::string document;
        int result;
    } cases[] = {
        {laughs, 0},
        {"<!DOCTYPE r [<!ENTITY % p \"x\">]><r/>", 0},
        {"<!DOCTYPE r SYSTEM \"r.dtd\"><r>&ext;</r>", 1},  // no declarations: nothing left unexpanded
        {nested(PXML_MAX_DEPTH), 1},
        {nested(PXML_MAX_DEPTH + 1), 0},
        {nested(1000000), 0},
    };
    int i = 0;
    for (const auto& c : cases) {
        PXmlPugiXml xml(XML_TEXT_WIDE);
        EXPECT_EQ(c.result, LoadText(xml, c.document)) << i++;
    }
}

TEST(PXml, ContainersThatClaimMoreThanTheyHoldFail) {
    Document document = SampleDocument();
    const std::string container = Saved(document.get(), XML_STORAGE_CONTAINER);
    const size_t total = container.size() - 16;  // the trailer's total plain length
    // The claims are far above the limit, just above PXML_MAX_DOCUMENT_SIZE, 200 MiB, and far
    // below the real length; each one must fail.
    const uint64_t claims[] = {uint64_t(1) << 40, uint64_t(PXML_MAX_DOCUMENT_SIZE) + 1, uint64_t(200) << 20, 1};
    for (uint64_t claim : claims) {
        std::string bytes = container;
        PutU64(bytes, total, claim);
        PFileMemoryBuffer file;
        ASSERT_EQ(PFILE_OK, file.OpenOnBuffer(bytes.data(), static_cast<int64_t>(bytes.size())));
        PXmlPugiXml xml(XML_TEXT_WIDE);
        EXPECT_EQ(0, xml.Load(&file)) << claim;
        // A rejected claim leaves no document behind.
        EXPECT_EQ(nullptr, xml.GetRootElement());
    }
}

TEST(PXml, ServerRepliesFromWideText) {
    PXmlPugiXml xml(XML_TEXT_WIDE);
    // Wide text loads directly. The status wraps to 32 bits, 2^32 + 1 giving 1, and the message
    // with a character beyond 16 bits comes back unchanged.
    ASSERT_EQ(1, xml.LoadFromString(PString(u"<reply><status>4294967297</status><msg>\u00fcber \U0001F600</msg></reply>")));
    PXmlNode root = xml.GetRootElement();
    uint32_t status = 0;
    EXPECT_EQ(1, xml.GetChildUInt32(root, u"status", status));
    EXPECT_EQ(1u, status);
    EXPECT_EQ(PString(u"\u00fcber \U0001F600"), xml.GetChildText(root, u"msg"));
    EXPECT_EQ(0, xml.GetChildUInt32(root, u"code", status));
    // A failed string load drops the reply that was loaded before it.
    EXPECT_EQ(0, xml.LoadFromString(PString(u"<reply>")));
    EXPECT_EQ(nullptr, xml.GetRootElement());
}
