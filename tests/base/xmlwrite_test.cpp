/*
 * Tests for the XML writing helpers: building a TinyXML tree through the Xml* functions,
 * converting text between text modes and UTF-8, encoding blobs, and saving documents to memory
 * files, to files that refuse writes and to real paths. The helpers below carry most of the
 * set-up: Document owns a tree and frees it through XmlFreeNode, Print saves a tree with plain
 * storage into a memory file and returns its bytes, TempDir gives each file-system test its own
 * directory, and FailingFile refuses writes past a byte limit. Tests that change the umask,
 * RLIMIT_FSIZE or the SIGXFSZ handler restore them before checking results.
 */
#include "base/xmlwrite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/pcodec.h"
#include "base/pfile.h"
#include "base/pxml.h"

namespace {

// Null becomes the visible text "(null)" rather than an empty string, so a function that wrongly
// returns null fails a comparison with u"" instead of passing it or crashing.
std::u16string U16(const char16_t* text) { return text ? std::u16string(text) : std::u16string(u"(null)"); }

// Every plain save must start with exactly this line; tests compare whole outputs against it or
// look for it at offset 0.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";

// The byte count comes from GetSize; its result is not checked, so a failed call leaves size at 0
// and yields an empty string.
std::string MemoryText(PFileMemoryBuffer& file) {
    int64_t size = 0;
    file.GetSize(&size);
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(size));
}

// The document as saved with storage type 0.
std::string Print(TiXmlDocument* document) {
    // Opened the same way as every other memory file in these tests, so Print's output can be
    // compared byte for byte with theirs.
    PFileMemoryBuffer file;
    EXPECT_EQ(PFILE_OK, file.Open(PString(), 3, 2));
    // EXPECT rather than ASSERT because the helper must return a string; after a failed save
    // whatever bytes were written are still returned.
    EXPECT_EQ(1, XmlSaveDocument(&file, document, XML_STORAGE_PLAIN));
    return MemoryText(file);
}

// An empty string stands for both a missing element and an element without text, so callers
// compare against "" without null checks.
std::string ChildText(TiXmlNode* parent, const char* name) {
    TiXmlElement* e = parent->FirstChildElement(name);
    return e && e->GetText() ? e->GetText() : "";
}

// Counts direct children only; elements of that name deeper in the tree are not counted.
int CountChildren(TiXmlNode* parent, const char* name) {
    int n = 0;
    for (TiXmlElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name)) ++n;
    return n;
}

// Lets std::unique_ptr release a whole tree through the library's own free function.
struct DocumentDeleter {
    void operator()(TiXmlDocument* d) const { XmlFreeNode(d); }
};
using Document = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

// XmlAddChildElement returns the parent's first child element, which for a fresh document is the
// new root. The root is owned by the document and is valid only while the returned Document lives.
Document NewDocumentWithRoot(TiXmlElement** root) {
    Document document(XmlNewDocument());
    *root = XmlAddChildElement(document.get(), u"root");
    return document;
}

class TempDir {
public:
    // TMPDIR is used only when set and non-empty, else /tmp.
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/xmlwrite.XXXXXX";
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable buffer with a
        // terminating zero rather than the string's own storage.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        m_path = mkdtemp(name.data());
    }
    // Removes the directory and everything the test left in it; the path is single-quoted for the
    // shell.
    ~TempDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    std::string File(const char* name) const { return m_path + "/" + name; }
    // Lists names other than "." and "..", so tests can check that saves leave no temporary files
    // behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(m_path.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

private:
    std::string m_path;
};

// Reads in 4096-byte chunks; a file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

// Text that compresses poorly, so that containers stay large too.
PString NoisyText(size_t n) {
    std::u16string text;
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        text += static_cast<char16_t>(u'0' + (x >> 16) % 75);
    }
    return PString(text.c_str());
}

// Paths are built as UTF-8 strings and converted for the overloads that take a path.
PString WidePath(const std::string& path) { return Utf8ToWide(path.c_str()); }

// A memory file that refuses every write once it holds limit bytes.
class FailingFile : public PFileMemoryBuffer {
public:
    // The file opens itself so that a save can write to it straight away.
    explicit FailingFile(int64_t limit) : m_limit(limit) { Open(PString(), 3, 2); }
    // The check uses the bytes already held, not the position, which fits saves that only append.
    // With limit 64 and 60 bytes held, a 10-byte write gives 70 > 64 and is refused with a count
    // of 0; with limit 0 any non-empty write is refused.
    int Write(const void* buffer, uint32_t size, uint32_t* count) override {
        int64_t held = 0;
        GetSize(&held);
        if (held + size > m_limit) {
            if (count) *count = 0;
            return PFILE_ERR_WRITE;
        }
        return PFileMemoryBuffer::Write(buffer, size, count);
    }

private:
    int64_t m_limit;
};

}  // namespace

// The expected text starts with "<?xml", so any byte order mark in front of it would fail the
// comparison.
TEST(XmlWrite, NewDocumentIsSavedWithItsDeclarationAndNoByteOrderMark) {
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(std::string(kDeclaration) + "<root />\n", Print(document.get()));
}

// Booleans become yes and no, integers plain decimal up to their maximum, doubles six decimals,
// and text is stored as UTF-8 without escaping.
TEST(XmlWrite, ChildSettersWriteTheirValuesAsElementText) {
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    XmlSetChildBool(root, u"on", true);
    XmlSetChildBool(root, u"off", false);
    XmlSetChildUInt(root, u"u32", 4294967295u);
    XmlSetChildUInt64(root, u"u64", 18446744073709551615ull);
    XmlSetChildDouble(root, u"half", 1.5);
    XmlSetChildDouble(root, u"neg", -2.25);
    XmlSetChildText(root, u"text", u"a < b & \"c\" 'd' \u00e9");
    XmlSetChildText(root, u"space", u"   ");
    const struct {
        const char* name;
        const char* text;
    } cases[] = {{"on", "yes"}, {"off", "no"}, {"u32", "4294967295"}, {"u64", "18446744073709551615"},
                 {"half", "1.500000"}, {"neg", "-2.250000"}, {"text", "a < b & \"c\" 'd' \xc3\xa9"},
                 {"space", "   "}};
    // The element name is added to the failure message so a failing case can be identified.
    for (const auto& c : cases) EXPECT_EQ(c.text, ChildText(root, c.name)) << c.name;
    // Special characters are escaped in the printed text, white space is kept.
    std::string printed = Print(document.get());
    // Escaping happens only when printing; the element text read back above is unescaped.
    EXPECT_NE(std::string::npos, printed.find("<text>a &lt; b &amp; &quot;c&quot; &apos;d&apos; \xc3\xa9</text>"));
    EXPECT_NE(std::string::npos, printed.find("<space>   </space>"));
}

// Two v children with a keep between them show that a setter removes every child of its name,
// leaves others alone and appends the new one as the last child.
TEST(XmlWrite, ChildSettersReplaceEveryChildOfTheirName) {
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    XmlLinkChild(root, XmlNewElement(u"v"));
    XmlLinkChild(root, XmlNewElement(u"keep"));
    XmlLinkChild(root, XmlNewElement(u"v"));
    XmlSetChildText(root, u"v", u"first");
    TiXmlElement* second = XmlSetChildText(root, u"v", u"second");
    EXPECT_EQ(1, CountChildren(root, "v"));
    EXPECT_EQ(second, root->LastChild());
    EXPECT_EQ("second", ChildText(root, "v"));
    EXPECT_EQ(1, CountChildren(root, "keep"));
    XmlSetChildDouble(root, u"v", 3);
    EXPECT_EQ("3.000000", ChildText(root, "v"));
    EXPECT_EQ(1, CountChildren(root, "v"));
}

// With a null node the functions return null, 0 or an empty string; XmlFreeNode is the exception
// and reports 1.
TEST(XmlWrite, NullNodesChangeNothing) {
    EXPECT_EQ(nullptr, XmlAddChildElement(nullptr, u"a"));
    EXPECT_EQ(nullptr, XmlFindChildElement(nullptr, u"a"));
    EXPECT_EQ(0, XmlRemoveNode(nullptr));
    EXPECT_EQ(0, XmlRemoveChildElement(nullptr, u"a"));
    XmlRemoveChildElements(nullptr, u"a");
    EXPECT_EQ(std::u16string(u""), U16(XmlSetElementText(nullptr, u"a")));
    EXPECT_EQ(std::u16string(u""), U16(XmlSetElementDouble(nullptr, 1.0)));
    EXPECT_EQ(nullptr, XmlSetAttribute(nullptr, u"a", u"b"));
    EXPECT_EQ(nullptr, XmlSetChildText(nullptr, u"a", u"b"));
    EXPECT_EQ(nullptr, XmlSetChildUInt(nullptr, u"a", 1));
    EXPECT_EQ(nullptr, XmlSetChildDouble(nullptr, u"a", 1));
    EXPECT_EQ(nullptr, XmlSetChildBool(nullptr, u"a", true));
    EXPECT_EQ(0, XmlSetChildBlob(nullptr, u"a", "x", 1));
    EXPECT_EQ(1, XmlFreeNode(nullptr));
    EXPECT_EQ(0, XmlSaveDocumentToPFile(nullptr, nullptr));
    EXPECT_EQ(0, XmlSaveDocument(static_cast<PFile*>(nullptr), nullptr, 0));
    // A child without a parent stays unlinked and is the caller's to free.
    TiXmlElement* orphan = XmlNewElement(u"orphan");
    EXPECT_EQ(nullptr, XmlLinkChild(nullptr, orphan));
    EXPECT_EQ(nullptr, orphan->Parent());
    EXPECT_EQ(1, XmlFreeNode(orphan));
}

// Covers linking, case-sensitive look-up, single versus bulk removal, and freeing a node that is
// still linked.
TEST(XmlWrite, TreeFunctionsLinkFindAndRemove) {
    Document document(XmlNewDocument());
    TiXmlElement* root = XmlAddChildElement(document.get(), u"root");
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("root", root->Value());
    // The result is the parent's first child element, not the new one.
    TiXmlElement* again = XmlAddChildElement(root, u"a");
    EXPECT_STREQ("a", again->Value());
    EXPECT_EQ(again, XmlAddChildElement(root, u"b"));
    // A text child whose value equals the name is passed over by the look-up.
    root->InsertBeforeChild(root->FirstChild(), TiXmlText("b"));
    EXPECT_STREQ("b", XmlFindChildElement(root, u"b")->Value());
    EXPECT_EQ(nullptr, XmlFindChildElement(root, u"B"));
    // A second b child, so the bulk removal below has two to remove.
    XmlAddChildElement(root, u"b");
    // Only the first match is removed, so a second call finds nothing and returns 0.
    EXPECT_EQ(1, XmlRemoveChildElement(root, u"a"));
    EXPECT_EQ(0, XmlRemoveChildElement(root, u"a"));
    XmlRemoveChildElements(root, u"b");
    EXPECT_EQ(nullptr, root->FirstChildElement());
    ASSERT_NE(nullptr, root->FirstChild());  // the text stays
    // Freeing a linked node unlinks it first.
    TiXmlElement* c = XmlAddChildElement(root, u"c");
    XmlFreeNode(c);
    EXPECT_EQ(nullptr, root->FirstChildElement("c"));
    // The printed tree holds only the surviving text node.
    EXPECT_EQ(std::string(kDeclaration) + "<root>b</root>\n", Print(document.get()));
}

TEST(XmlWrite, AttributesKeepTheirOrderAndANameAppearsOnce) {
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    // The setter returns the attribute it wrote, so later calls can be compared against it.
    TiXmlAttribute* z = XmlSetAttribute(root, u"z", u"1");
    XmlSetAttribute(root, u"a", u"<&\"\u00e9\">");
    ASSERT_NE(nullptr, z);
    EXPECT_STREQ("z", z->Name());
    // The same name again changes the value in place instead of writing it twice.
    EXPECT_EQ(z, XmlSetAttribute(root, u"z", u"2"));
    // A long name and value: the name is converted into a buffer of its own.
    std::u16string longName(300, u'n'), longValue(300, u'v');
    TiXmlAttribute* l = XmlSetAttribute(root, longName.c_str(), longValue.c_str());
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(std::string(300, 'n'), l->Name());
    EXPECT_EQ(std::string(300, 'v'), l->Value());
    std::vector<std::string> names;
    for (TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next()) names.push_back(a->Name());
    // The names come back in the order they were first set; updating z did not move it.
    EXPECT_EQ((std::vector<std::string>{"z", "a", std::string(300, 'n')}), names);
    EXPECT_STREQ("2", root->Attribute("z"));
    EXPECT_STREQ("<&\"\xc3\xa9\">", root->Attribute("a"));
}

// e gets its text first and an element child afterwards, so the second call must find the existing
// text node rather than add a second one.
TEST(XmlWrite, SetElementTextReplacesTheFirstTextChild) {
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    TiXmlElement* e = XmlNewElement(u"e");
    XmlLinkChild(root, e);
    EXPECT_EQ(std::u16string(u"one \u00e9"), U16(XmlSetElementText(e, u"one \u00e9")));
    XmlLinkChild(e, XmlNewElement(u"child"));
    EXPECT_EQ(std::u16string(u"two"), U16(XmlSetElementText(e, u"two")));
    int texts = 0;
    for (TiXmlNode* n = e->FirstChild(); n; n = n->NextSibling()) texts += n->ToText() ? 1 : 0;
    EXPECT_EQ(1, texts);
    EXPECT_STREQ("two", e->FirstChild()->Value());
    // The returned text is what was stored, here 0.1 formatted with six decimals.
    EXPECT_EQ(std::u16string(u"0.100000"), U16(XmlSetElementDouble(e, 0.1)));
}

// For the 8-bit modes the char16_t pointer parameter carries a byte string, hence the casts; each
// case also converts its UTF-8 back and expects the original bytes.
TEST(XmlWrite, TextModesConvertToAndFromUtf8) {
    const struct {
        int mode;
        const char* in;  // 8-bit input for modes 0, 1, 3
        const char* utf8;
    } toUtf8[] = {{XML_TEXT_LATIN1, "\xe9", "\xc3\xa9"}, {XML_TEXT_ANSI, "\x80", "\xe2\x82\xac"},
                  {XML_TEXT_UTF8, "\xc3\xa9", "\xc3\xa9"}};
    for (const auto& c : toUtf8) {
        PStringA out;
        const char* r = XmlConvertToUtf8(c.mode, reinterpret_cast<const char16_t*>(c.in), out);
        ASSERT_NE(nullptr, r) << c.mode;
        EXPECT_STREQ(c.utf8, r) << c.mode;
        PStringA back8;
        PString backWide;
        const char16_t* b = XmlConvertFromUtf8(c.mode, c.utf8, back8, backWide);
        EXPECT_STREQ(c.in, reinterpret_cast<const char*>(b)) << c.mode;
    }
    PStringA out8;
    PString outWide;
    EXPECT_STREQ("\xc3\xa9", XmlConvertToUtf8(XML_TEXT_WIDE, u"\u00e9", out8));
    EXPECT_EQ(std::u16string(u"\u00e9"), U16(XmlConvertFromUtf8(XML_TEXT_WIDE, "\xc3\xa9", out8, outWide)));
    // An unknown mode, negative or past the last, gives null in both directions, as does a null
    // input.
    EXPECT_EQ(nullptr, XmlConvertToUtf8(4, u"x", out8));
    EXPECT_EQ(nullptr, XmlConvertFromUtf8(-1, "x", out8, outWide));
    EXPECT_EQ(nullptr, XmlConvertToUtf8(XML_TEXT_WIDE, nullptr, out8));
    EXPECT_EQ(nullptr, XmlTextToUtf8(nullptr));
}

// U+1F600 is the pair D83D DE00 and must become the four bytes F0 9F 98 80; the lone D800 is
// encoded alone as ED A0 80.
TEST(XmlWrite, SurrogatePairsBecomeFourByteSequences) {
    PStringA out;
    // U+1F600 between other text; a lone surrogate keeps the string conversion's three bytes.
    EXPECT_STREQ("a\xf0\x9f\x98\x80" "b\xed\xa0\x80" "c", XmlConvertToUtf8(XML_TEXT_WIDE, u"a\U0001F600b\xD800" u"c", out));
    PStringA back8;
    PString backWide;
    EXPECT_EQ(std::u16string(u"a\U0001F600b"), U16(XmlConvertFromUtf8(XML_TEXT_WIDE, "a\xf0\x9f\x98\x80" "b", back8, backWide)));
}

TEST(XmlWrite, BlobIsZlibThenBase64WithSizeAndCodecAttributes) {
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    std::string data;
    // 70000 bytes of varied data, so the compressed stream is more than a few bytes.
    for (int i = 0; i < 70000; ++i) data += static_cast<char>((i * 7) ^ (i >> 5));
    ASSERT_EQ(1, XmlSetChildBlob(root, u"pixels", data.data(), static_cast<uint32_t>(data.size())));
    // Unlike the text setters, the blob setter does not replace a child of the same name, so the
    // empty blob is added after the first.
    ASSERT_EQ(1, XmlSetChildBlob(root, u"pixels", nullptr, 0));  // same name: both stay
    ASSERT_EQ(2, CountChildren(root, "pixels"));
    const struct {
        TiXmlElement* element;
        std::string bytes;
    } cases[] = {{root->FirstChildElement("pixels"), data}, {root->LastChild()->ToElement(), ""}};
    for (const auto& c : cases) {
        const TiXmlAttribute* a = c.element->FirstAttribute();
        ASSERT_NE(nullptr, a);
        EXPECT_STREQ("data_blob_size", a->Name());
        EXPECT_EQ(std::to_string(c.bytes.size()), a->Value());
        ASSERT_NE(nullptr, a->Next());
        EXPECT_STREQ("encoding_type", a->Next()->Name());
        EXPECT_STREQ("104", a->Next()->Value());
        // The text is base64 of a zlib stream: undo it with the codec of base64 alone and zlib itself.
        const char* text = c.element->GetText();
        ASSERT_NE(nullptr, text);
        uint8_t* z = nullptr;
        uint32_t zLength = 0;
        ASSERT_EQ(PCODEC_OK, DecodeBuffer(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)),
                                          &z, &zLength, PCODEC_BASE64));
        // One spare byte keeps the buffer non-empty for the empty blob, so uncompress gets a valid
        // pointer.
        std::vector<uint8_t> plain(c.bytes.size() + 1);
        uLongf plainLength = plain.size();
        EXPECT_EQ(Z_OK, uncompress(plain.data(), &plainLength, z, zLength));
        FreeCodecBuffer(z);
        EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(plain.data()), plainLength));
    }
}

TEST(XmlWrite, StorageTypesGivePlainXmlOrContainersThatLoadBack) {
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    std::string big;
    for (int i = 0; i < 5000; ++i) big += std::to_string(i * 7919 % 10007) + " ";  // more than one chunk
    XmlSetChildText(root, u"big", Utf8ToWide(big.c_str()).c_str());
    XmlSetChildText(root, u"ws", u" \t ");
    const std::string plain = Print(document.get());
    const struct {
        int type;
        bool container;
        int codec;
    } cases[] = {{0, false, 0}, {1, true, 6}, {2, true, 103}, {7, false, 0}};
    for (const auto& c : cases) {
        PFileMemoryBuffer file;
        ASSERT_EQ(PFILE_OK, file.Open(PString(), 3, 2));
        ASSERT_EQ(1, XmlSaveDocument(&file, document.get(), c.type)) << c.type;
        std::string bytes = MemoryText(file);
        if (c.container) {
            ASSERT_GT(bytes.size(), 128u);
            EXPECT_EQ("KVTF", bytes.substr(0, 4));
            EXPECT_EQ(c.codec, static_cast<uint8_t>(bytes[64 + 5])) << c.type;
            EXPECT_EQ("KVTZ", bytes.substr(bytes.size() - 4));
        } else {
            EXPECT_EQ(plain, bytes) << c.type;
        }
        // Saving leaves the position at the end, so the file is rewound before loading.
        ASSERT_EQ(PFILE_OK, file.Seek(0, PFILE_SEEK_START));
        PXmlPugiXml xml(XML_TEXT_WIDE);
        ASSERT_EQ(1, xml.Load(&file)) << c.type;
        // Every storage type must load back to the same text, including a value that is only
        // spaces and a tab.
        EXPECT_EQ(Utf8ToWide(big.c_str()), xml.GetChildText(xml.GetRootElement(), u"big")) << c.type;
        EXPECT_EQ(PString(u" \t "), xml.GetChildText(xml.GetRootElement(), u"ws")) << c.type;
    }
}

TEST(XmlWrite, WriteFailuresAreReported) {
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    // Poorly compressible text keeps even the containers larger than the biggest limit, so each
    // save must hit a refused write.
    XmlSetChildText(root, u"big", NoisyText(100000).c_str());
    for (int type : {0, 1, 2}) {
        // Limits of 0, 64 and 5000 make the failure come at the first write, after a few bytes,
        // and partway through the data.
        for (int64_t limit : {int64_t(0), int64_t(64), int64_t(5000)}) {
            FailingFile file(limit);
            EXPECT_EQ(0, XmlSaveDocument(&file, document.get(), type)) << type << " " << limit;
        }
    }
    // The PFile-only entry point must report the failure too.
    FailingFile file(10);
    EXPECT_EQ(0, XmlSaveDocumentToPFile(&file, document.get()));
}

TEST(XmlWrite, SavingToAPathReplacesTheFileThroughATemporaryOne) {
    TempDir dir;
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    XmlSetChildText(root, u"v", u"new");
    const std::string target = dir.File("dash.qvx");

    // A new file gets the usual permissions of the process.
    mode_t old = umask(027);
    ASSERT_EQ(1, XmlSaveDocument(WidePath(target).c_str(), document.get(), XML_STORAGE_CONTAINER));
    umask(old);
    struct stat st;
    ASSERT_EQ(0, stat(target.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    PXmlPugiXml xml(XML_TEXT_WIDE);
    ASSERT_EQ(1, xml.Load(WidePath(target).c_str()));
    EXPECT_EQ(PString(u"new"), xml.GetChildText(xml.GetRootElement(), u"v"));

    // An existing file keeps its permissions; a symbolic link stays a link to the new contents.
    ASSERT_EQ(0, chmod(target.c_str(), 0600));
    const std::string link = dir.File("link.qvx");
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    ASSERT_EQ(1, XmlSaveDocument(WidePath(link).c_str(), document.get(), XML_STORAGE_PLAIN));
    ASSERT_EQ(0, lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, stat(target.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ(0u, ReadAll(target).find(kDeclaration));
    // Only the target and the link remain after the save.
    EXPECT_EQ(2u, dir.Entries().size());  // no temporary file left behind

    // What is not a regular file, or a folder that does not exist, is refused.
    EXPECT_EQ(0, XmlSaveDocument(WidePath(dir.File("")).c_str(), document.get(), 0));
    EXPECT_EQ(0, XmlSaveDocument(WidePath(dir.File("missing/x.qvx")).c_str(), document.get(), 0));
    EXPECT_EQ(0, XmlSaveDocument(u"", document.get(), 0));
    // The refused saves created nothing in the directory.
    EXPECT_EQ(2u, dir.Entries().size());
}

TEST(XmlWrite, AFailedSaveLeavesTheEarlierFileAsItWas) {
    TempDir dir;
    const std::string target = dir.File("dash.xml");
    {
        FILE* f = std::fopen(target.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fputs("<old/>", f);
        std::fclose(f);
    }
    TiXmlElement* root = nullptr;
    Document document = NewDocumentWithRoot(&root);
    XmlSetChildText(root, u"big", NoisyText(100000).c_str());
    // Writes beyond 4 KiB fail with EFBIG (the signal that would come with it is ignored).
    struct rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // Ignoring SIGXFSZ keeps the process alive; the write then returns an error instead.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    int result[3];
    for (int type = 0; type < 3; ++type) result[type] = XmlSaveDocument(WidePath(target).c_str(), document.get(), type);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    for (int type = 0; type < 3; ++type) EXPECT_EQ(0, result[type]) << type;
    // The earlier contents survive all three failed saves, and no temporary file remains.
    EXPECT_EQ("<old/>", ReadAll(target));
    EXPECT_EQ(1u, dir.Entries().size());
}

TEST(XmlWrite, FileAdaptersForwardToTheirFiles) {
    PFileMemoryBuffer memory;
    ASSERT_EQ(PFILE_OK, memory.Open(PString(), 3, 2));
    // Without a file every operation fails: false, a size of 0, or -1 for Seek and Tell.
    TiXmlPFileIo none(nullptr);
    EXPECT_FALSE(none.Open(true));
    EXPECT_FALSE(none.Write("x", 1));
    EXPECT_EQ(0, none.GetSize());
    EXPECT_EQ(-1, none.Seek(0, 0));
    EXPECT_EQ(-1, none.Tell());
    TiXmlPFileIo io(&memory);
    EXPECT_TRUE(io.Open(true));
    EXPECT_TRUE(io.Write("hello", 5));
    EXPECT_EQ(5, io.GetSize());
    EXPECT_EQ(5, io.Tell());
    // This adapter's Seek returns 1 on success, while C_TiXmlFile's Seek below returns 0, the
    // fseek result.
    EXPECT_EQ(1, io.Seek(1, 0));
    char buffer[8] = {};
    EXPECT_TRUE(io.Read(buffer, 3));
    EXPECT_STREQ("ell", buffer);
    // After the seek to 1 and a 3-byte read the position is 4 of 5, so a full 3-byte read fails.
    EXPECT_FALSE(io.Read(buffer, 3));  // only one byte is left

    TempDir dir;
    const std::string path = dir.File("t.xml");
    {
        C_TiXmlFile file(path.c_str());
        EXPECT_TRUE(file.Open(true));
        EXPECT_FALSE(file.Open(true));  // already open
        EXPECT_TRUE(file.Write("abcdef", 6));
        EXPECT_EQ(6, file.GetSize());
        EXPECT_EQ(6, file.Tell());
    }  // the destructor closes it
    C_TiXmlFile reader(path.c_str());
    ASSERT_TRUE(reader.Open(false));
    EXPECT_EQ(0, reader.Seek(2, SEEK_SET));
    char four[5] = {};
    EXPECT_TRUE(reader.Read(four, 4));
    EXPECT_STREQ("cdef", four);
    EXPECT_FALSE(reader.Read(four, 1));
    reader.Close();
    C_TiXmlFile missing(dir.File("no/such").c_str());
    EXPECT_FALSE(missing.Open(false));
    // A null FILE pointer cannot be opened and reports -1 from Tell.
    C_TiXmlFile borrowed(static_cast<FILE*>(nullptr));
    EXPECT_FALSE(borrowed.Open(true));
    EXPECT_EQ(-1, borrowed.Tell());
}

TEST(XmlWrite, ConversionsBelongToTheCallingThread) {
    // Each call's result is compared with this thread's own expected text, so a conversion buffer
    // shared between threads would show up as mismatches.
    auto convert = [](const char16_t* text, const char* expected, int* mismatches) {
        for (int i = 0; i < 2000; ++i) {
            const char* utf8 = XmlTextToUtf8(text);
            if (!utf8 || std::strcmp(utf8, expected) != 0) ++*mismatches;
        }
    };
    int a = 0, b = 0;
    std::thread t1(convert, u"first \u00e9", "first \xc3\xa9", &a);
    std::thread t2(convert, u"second", "second", &b);
    t1.join();
    t2.join();
    EXPECT_EQ(0, a);
    EXPECT_EQ(0, b);
}
