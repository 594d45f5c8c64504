/*
 * Tests reading and writing dashboard files. Small XML documents are built as strings, written to
 * a temporary folder and loaded into a dashboard, and the resulting object tree is compared in a
 * compact text form. The tests cover the type factory, round trips that resave byte for byte, the
 * error code for each kind of broken document, and what a failed load leaves behind. They also
 * cover very wide and very deep trees, the nesting bound, password prompts and failing saves. A
 * recording hook object replaces the global UI hooks for its lifetime, so prompts and messages can
 * be checked without a user.
 */
#include "quorvi/yxmlfile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/pfile.h"
#include "base/xmlwrite.h"
#include "platform/uihooks.h"
#include "quorvi/yboard.h"
#include "quorvi/ycontainer.h"
#include "quorvi/ylayer.h"
#include "quorvi/yobject.h"

namespace {

// A fresh folder under $TMPDIR, removed with what it holds.
class TempDir {
public:
    // mkdtemp fills in the XXXXXX in place; if it fails, m_path stays empty.
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/yxmlfiletestXXXXXX";
        if (char* made = mkdtemp(&tmpl[0])) m_path = made;
    }
    // Removes entries with unlink before rmdir, so a subfolder has to be removed by the test
    // itself, as the save failure test does.
    ~TempDir() {
        for (const std::string& name : Names()) ::unlink((m_path + "/" + name).c_str());
        ::rmdir(m_path.c_str());
    }
    std::string Path(const char* name) const { return m_path + "/" + name; }
    // Lists entry names except . and ..; the list is empty when the folder cannot be opened.
    std::vector<std::string> Names() const {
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

// An ASSERT in a void helper ends only this helper on failure; the calling test goes on.
void WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    ASSERT_EQ(std::fclose(f), 0);
}

// Reads the whole file in 4096-byte blocks and gives an empty string when the file cannot be
// opened.
std::string ReadBytes(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// Turns a UTF-8 path into the wide PString that the file API takes.
PString P(const std::string& s) { return Utf8ToWide(s.c_str()); }

// ---- Hand-made documents ----

std::string Obj(int type, const std::string& properties, const std::string& children = "") {
    // Builds one object element with its type, properties and children sections, the layout the
    // reader expects for every object.
    return "<ymbra_object><ymbra_object_type>" + std::to_string(type) +
           "</ymbra_object_type><ymbra_object_properties>" + properties +
           "</ymbra_object_properties><ymbra_object_children>" + children +
           "</ymbra_object_children></ymbra_object>";
}

// The object_id element is left out for an empty id, giving an object without an id.
std::string Props(const std::string& id, bool visible = true) {
    return std::string("<visible>") + (visible ? "yes" : "no") + "</visible>" +
           (id.empty() ? "" : "<object_id>" + id + "</object_id>");
}

// The attributes are inserted exactly as given, so cases can leave out or change the version
// attributes.
std::string Header(const std::string& attributes, const std::string& board) {
    return "<?xml version=\"1.0\"?><kvt_ymbra_tree><kvt_ymbraboard " + attributes + "><ymbraboard_object>" + board +
           "</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>";
}

std::string Doc(const std::string& board, const std::string& open = "", const std::string& edit = "") {
    // Major version 1, minor version 0, with the given open and edit passwords, which are empty by
    // default.
    return Header("major_version=\"1\" minor_version=\"0\" open_password=\"" + open + "\" edit_password=\"" + edit +
                      "\"",
                  board);
}

// A dashboard with one layer "L" holding a container "C" (with a hidden child container "D") and a
// second layer "M".
std::string SmallBoard() {
    return Obj(YMBRA_TYPE_DASHBOARD, Props("board"),
               Obj(YMBRA_TYPE_LAYER, Props("L"),
                   Obj(YMBRA_TYPE_CONTAINER, Props("C"), Obj(YMBRA_TYPE_CONTAINER, Props("D", false)))) +
                   Obj(YMBRA_TYPE_LAYER, Props("M")));
}

// The tree as text: "type:id[children]" in order, hidden objects marked with '!'.
std::string Shape(const YmbraObject* object) {
    // Visibility is read with IsVisible(true); in SmallBoard only D is hidden, so only D gets '!'.
    std::string out = std::to_string(object->GetType()) + ":" + WideToUtf8(object->GetId().c_str()).c_str();
    if (!object->IsVisible(true)) out += "!";
    // Children are written in sibling order, comma separated, each with its own subtree.
    if (object->GetFirstChild()) {
        out += "[";
        for (const YmbraObject* c = object->GetFirstChild(); c; c = c->GetNextSibling())
            out += Shape(c) + (c->GetNextSibling() ? "," : "");
        out += "]";
    }
    return out;
}

// Records the prompts and messages and answers every prompt with a fixed text (or cancels).
class RecordingHooks : public PUiHooks {
public:
    // Installs itself as the process-wide hooks and restores the previous ones in the destructor,
    // so a case's hooks hold only while it lives.
    explicit RecordingHooks(const char* answer) : m_answer(answer) { m_previous = PSetUiHooks(this); }
    ~RecordingHooks() override { PSetUiHooks(m_previous); }

    // A null answer cancels, clearing the answer and returning false; otherwise the fixed text is
    // handed back.
    bool AskPassword(const PString& caption, const PString& message, PString& answer) override {
        log.push_back("prompt " + Utf8(caption) + "|" + Utf8(message));
        if (!m_answer) {
            answer.Clear();
            return false;
        }
        answer = Utf8ToWide(m_answer);
        return true;
    }
    void ShowMessage(const PString& caption, const PString& text, PMessageIcon icon) override {
        log.push_back("message " + Utf8(caption) + "|" + Utf8(text) + "|" + std::to_string(icon));
    }
    // Begin and end adjust one counter, which the password test expects back at zero after each
    // load.
    void BeginBusyCursor() override { ++busy; }
    void EndBusyCursor() override { --busy; }

    std::vector<std::string> log;
    int busy = 0;

private:
    static std::string Utf8(const PString& s) { return WideToUtf8(s.c_str()).c_str(); }
    const char* m_answer;
    PUiHooks* m_previous;
};

TEST(YmbraXmlFile, FactoryKnowsEveryClass) {
    YmbraXmlFile file;
    for (int32_t type :
         {YMBRA_TYPE_DASHBOARD, YMBRA_TYPE_LAYER, YMBRA_TYPE_CONTAINER, YMBRA_TYPE_LINE, YMBRA_TYPE_ELLIPSE,
          YMBRA_TYPE_RECTANGLE, YMBRA_TYPE_ROUND_RECTANGLE, YMBRA_TYPE_ARC, YMBRA_TYPE_POLYGON, YMBRA_TYPE_CURVE,
          YMBRA_TYPE_WEDGE, YMBRA_TYPE_PATH, YMBRA_TYPE_PICTURE, YMBRA_TYPE_TICK_MARKS, YMBRA_TYPE_TEXT,
          YMBRA_TYPE_NEEDLE, YMBRA_TYPE_CONDITION, YMBRA_TYPE_STATE_TRACKER, YMBRA_TYPE_STATE_ITEM}) {
        std::unique_ptr<YmbraObject> object(file.CreateObject(type));
        ASSERT_NE(object, nullptr) << type;
        EXPECT_EQ(object->GetType(), type);
    }
    std::unique_ptr<YmbraObject> board(file.CreateObject(YMBRA_TYPE_DASHBOARD));
    // A newly created dashboard already holds two children.
    EXPECT_EQ(board->GetChildCount(), 2u);  // a new dashboard comes with its two layers
    // Zero, negative numbers, and numbers near or between the known types all give null.
    for (int32_t type : {0, -1, 4, 99, 109, 200, 299, 307, 99999}) EXPECT_EQ(file.CreateObject(type), nullptr) << type;
}

TEST(YmbraXmlFile, RoundTripKeepsTreeAndResavesIdentically) {
    TempDir dir;
    WriteText(dir.Path("in.xml"), Doc(SmallBoard()));
    YmbraXmlFile file;
    Ymbraboard board;
    // Loading replaces the two default layers of a new board with the file's layers.
    ASSERT_EQ(file.Load(P(dir.Path("in.xml")), &board, false, false), YMBRA_FILE_OK);
    // The two default layers are replaced by the file's.
    const std::string expected = "1:board[2:L[3:C[3:D!]],2:M]";
    EXPECT_EQ(Shape(&board), expected);
    // Looking up u"d" finds the object with id D, so FindObject ignores case.
    EXPECT_EQ(board.FindObject(u"d"), board.GetFirstChild()->GetFirstChild()->GetFirstChild());

    ASSERT_EQ(file.Save(P(dir.Path("a.qvx")), &board), YMBRA_FILE_OK);
    Ymbraboard again;
    ASSERT_EQ(file.Load(P(dir.Path("a.qvx")), &again, false, false), YMBRA_FILE_OK);
    EXPECT_EQ(Shape(&again), expected);
    ASSERT_EQ(file.Save(P(dir.Path("b.qvx")), &again), YMBRA_FILE_OK);
    const std::string a = ReadBytes(dir.Path("a.qvx"));
    EXPECT_FALSE(a.empty());
    // A loaded copy saves to the same bytes as the first save.
    EXPECT_EQ(a, ReadBytes(dir.Path("b.qvx")));

    // Through open files: written at the position, read back from it.
    PFileMemoryBuffer memory;
    ASSERT_EQ(memory.Open(PString(), 3, 2), PFILE_OK);
    ASSERT_EQ(file.Save(&memory, &again), YMBRA_FILE_OK);
    // Returning to the start lets the load read what the save just wrote into the memory file.
    ASSERT_EQ(memory.Seek(0, 0), PFILE_OK);
    Ymbraboard third;
    ASSERT_EQ(file.Load(&memory, &third, false, false), YMBRA_FILE_OK);
    EXPECT_EQ(Shape(&third), expected);
}

// Each case loads with both password checks on, and none of the documents carries a password, so
// only structure decides the code.
TEST(YmbraXmlFile, LoadCodesOfBrokenDocuments) {
    const std::string layer = Obj(YMBRA_TYPE_LAYER, Props("L"));
    const std::string board = Obj(YMBRA_TYPE_DASHBOARD, Props(""), layer);
    struct Case {
        const char* name;
        std::string text;
        int code;
    } cases[] = {
        {"not xml", "this is not a document <", YMBRA_FILE_UNREADABLE},
        {"empty file", "", YMBRA_FILE_UNREADABLE},
        {"other root", "<kvt_tree>" + board + "</kvt_tree>", YMBRA_FILE_BAD_STRUCTURE},
        {"no header", "<kvt_ymbra_tree>" + board + "</kvt_ymbra_tree>", YMBRA_FILE_BAD_STRUCTURE},
        {"no minor version", Header("major_version=\"1\"", board), YMBRA_FILE_BAD_STRUCTURE},
        {"no major version", Header("minor_version=\"0\"", board), YMBRA_FILE_BAD_STRUCTURE},
        {"major 2", Header("major_version=\"2\" minor_version=\"0\"", board), YMBRA_FILE_BAD_VERSION},
        {"major 1.0", Header("major_version=\"1.0\" minor_version=\"0\"", board), YMBRA_FILE_BAD_VERSION},
        {"any minor", Header("major_version=\"1\" minor_version=\"x7\"", board), YMBRA_FILE_OK},
        {"no board object", Doc(""), YMBRA_FILE_BAD_STRUCTURE},
        {"root is a container", Doc(Obj(YMBRA_TYPE_CONTAINER, Props(""))), YMBRA_FILE_TYPE_MISMATCH},
        {"no children element",
         Doc("<ymbra_object><ymbra_object_type>1</ymbra_object_type><ymbra_object_properties/></ymbra_object>"),
         YMBRA_FILE_BAD_STRUCTURE},
        {"no properties element",
         Doc("<ymbra_object><ymbra_object_type>1</ymbra_object_type><ymbra_object_children/></ymbra_object>"),
         YMBRA_FILE_BAD_STRUCTURE},
        {"child element misnamed",
         Doc(Obj(1, "", "<ymbra_thing><ymbra_object_type>2</ymbra_object_type><ymbra_object_properties/>"
                        "<ymbra_object_children/></ymbra_thing>")),
         YMBRA_FILE_BAD_STRUCTURE},
        {"unknown type deep down",
         Doc(Obj(1, "", Obj(2, "", Obj(3, "", Obj(200, ""))))), YMBRA_FILE_UNKNOWN_TYPE},
        {"missing type", Doc(Obj(1, "", "<ymbra_object><ymbra_object_properties/><ymbra_object_children/>"
                                        "</ymbra_object>")),
         YMBRA_FILE_UNKNOWN_TYPE},
        {"container under the dashboard", Doc(Obj(1, "", Obj(3, ""))), YMBRA_FILE_BAD_STRUCTURE},
        {"ellipse under the dashboard", Doc(Obj(1, "", Obj(101, ""))), YMBRA_FILE_BAD_STRUCTURE},
    };
    TempDir dir;
    YmbraXmlFile file;
    for (const Case& c : cases) {
        WriteText(dir.Path("case.xml"), c.text);
        Ymbraboard target;
        // The same file name is overwritten for each case.
        EXPECT_EQ(file.Load(P(dir.Path("case.xml")), &target, true, true), c.code) << c.name;
    }
    Ymbraboard target;
    // A missing file is unreadable, a null board gives NO_DASHBOARD even though case.xml exists,
    // and a null file is unreadable.
    EXPECT_EQ(file.Load(P(dir.Path("missing.qvx")), &target, false, false), YMBRA_FILE_UNREADABLE);
    EXPECT_EQ(file.Load(P(dir.Path("case.xml")), nullptr, false, false), YMBRA_FILE_NO_DASHBOARD);
    EXPECT_EQ(file.Load(static_cast<PFile*>(nullptr), &target, false, false), YMBRA_FILE_UNREADABLE);
}

TEST(YmbraXmlFile, FailedLoadKeepsWhatWasReadAndIndexesOnlyLiveObjects) {
    TempDir dir;
    YmbraXmlFile file;
    Ymbraboard board;
    WriteText(dir.Path("good.xml"), Doc(SmallBoard()));
    ASSERT_EQ(file.Load(P(dir.Path("good.xml")), &board, false, false), YMBRA_FILE_OK);
    ASSERT_NE(board.FindObject(u"C"), nullptr);

    // The second load replaces the children, then fails inside the second layer.
    WriteText(dir.Path("bad.xml"),
              Doc(Obj(1, Props("board"),
                      Obj(2, Props("first"), Obj(3, Props("kept"))) + Obj(2, Props("second"), Obj(200, "")) +
                          Obj(2, Props("never")))));
    // Loading stops at unknown type 200 inside the second layer: the first layer and its child
    // stay, the second layer stays without children, and the third layer is never read.
    ASSERT_EQ(file.Load(P(dir.Path("bad.xml")), &board, false, false), YMBRA_FILE_UNKNOWN_TYPE);
    EXPECT_EQ(Shape(&board), "1:board[2:first[3:kept],2:second]");
    EXPECT_EQ(board.FindObject(u"C"), nullptr);  // deleted with the old tree
    EXPECT_EQ(board.FindObject(u"kept"), board.GetFirstChild()->GetFirstChild());
    EXPECT_EQ(board.FindObject(u"never"), nullptr);

    // A file that does not parse at all leaves the tree and its index as they were.
    WriteText(dir.Path("junk.xml"), "<<<");
    ASSERT_EQ(file.Load(P(dir.Path("junk.xml")), &board, false, false), YMBRA_FILE_UNREADABLE);
    // After an unparsable file, the id index still points at the same object as before.
    EXPECT_EQ(board.FindObject(u"kept"), board.GetFirstChild()->GetFirstChild());
}

// Many objects side by side in one layer: every one linked in file order both ways, parented, and
// found in the index (the reader no longer walks the layer's list for each of them).
TEST(YmbraXmlFile, WideLayersReadInOrderWithTheirLinks) {
    const int n = 30000;
    std::string children;
    for (int i = 0; i < n; i++) children += Obj(YMBRA_TYPE_CONTAINER, Props("c" + std::to_string(i)));
    TempDir dir;
    WriteText(dir.Path("wide.xml"),
              Doc(Obj(YMBRA_TYPE_DASHBOARD, Props(""), Obj(YMBRA_TYPE_LAYER, Props("L"), children))));
    Ymbraboard board;
    ASSERT_EQ(YmbraXmlFile().Load(P(dir.Path("wide.xml")), &board, false, false), YMBRA_FILE_OK);
    YmbraObject* layer = board.GetFirstChild();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetNextSibling(), nullptr);
    const YmbraObject* previous = nullptr;
    int count = 0;
    for (YmbraObject* c = layer->GetFirstChild(); c; c = c->GetNextSibling(), count++) {
        // Every one of the 30000 children must link back to the child read before it and have the
        // layer as its parent.
        ASSERT_EQ(c->GetPrevSibling(), previous);
        ASSERT_EQ(c->GetParent(), layer);
        ASSERT_EQ(WideToUtf8(c->GetId().c_str()).c_str(), "c" + std::to_string(count));
        previous = c;
    }
    EXPECT_EQ(count, n);
    EXPECT_EQ(layer->GetLastChild(), previous);
    EXPECT_EQ(board.FindObject(u"c29999"), previous);
    // Loading leaves the layer marked dirty.
    EXPECT_TRUE(layer->IsDirty());
}

TEST(YmbraXmlFile, DeepNestingFailsCleanly) {
    // Containers nested inside the first layer.
    auto nested = [](int levels) {
        // The marker \x01 stands where the children go, so the element splits into an opening half
        // and a closing half.
        const std::string open = Obj(YMBRA_TYPE_CONTAINER, "", "\x01");
        const size_t cut = open.find('\x01');
        std::string inner;
        // All opening halves come first, then all closing halves, giving that many containers
        // nested one inside another.
        for (int i = 0; i < levels; ++i) inner += open.substr(0, cut);
        for (int i = 0; i < levels; ++i) inner += open.substr(cut + 1);
        return Doc(Obj(YMBRA_TYPE_DASHBOARD, "", Obj(YMBRA_TYPE_LAYER, "", inner)));
    };
    TempDir dir;
    YmbraXmlFile file;
    // 2 + 240 levels are read; deeper than the object limit is a structure error, and documents
    // deeper than the XML reader takes fail to parse; neither crashes.
    WriteText(dir.Path("deep.xml"), nested(240));
    Ymbraboard board;
    // 240 containers plus the dashboard and the layer make a tree 242 deep.
    EXPECT_EQ(file.Load(P(dir.Path("deep.xml")), &board, false, false), YMBRA_FILE_OK);
    int depth = 0;
    for (YmbraObject* o = &board; o; o = o->GetFirstChild()) ++depth;
    EXPECT_EQ(depth, 242);
    const struct {
        int levels;
        int code;
    } cases[] = {{300, YMBRA_FILE_BAD_STRUCTURE}, {5000, YMBRA_FILE_UNREADABLE}};
    for (const auto& c : cases) {
        WriteText(dir.Path("deeper.xml"), nested(c.levels));
        Ymbraboard target;
        EXPECT_EQ(file.Load(P(dir.Path("deeper.xml")), &target, false, false), c.code) << c.levels;
    }
}

// A reader whose one container element lists itself as its own child: an endless nesting that only
// the reader's depth bound stops.
class SelfNestingReader : public PXmlPugiXml {
public:
    // Parses one container element and keeps both it and its children element, which the override
    // below compares against.
    SelfNestingReader() : PXmlPugiXml(XML_TEXT_WIDE) {
        LoadFromString(PStringA(Obj(YMBRA_TYPE_CONTAINER, "").c_str()));
        m_object = GetRootElement();
        m_children = FindChildElement(m_object, u"ymbra_object_children");
    }
    // Asking for the first child of the children element returns the container itself, so every
    // read of it nests again.
    PXmlNode GetFirstChild(PXmlNode parent) override {
        return parent == m_children ? m_object : PXmlPugiXml::GetFirstChild(parent);
    }
    PXmlNode Object() const { return m_object; }

private:
    PXmlNode m_object;
    PXmlNode m_children;
};

TEST(YmbraXmlFile, NestingIsBoundedAt256Levels) {
    SelfNestingReader reader;
    ASSERT_NE(reader.Object(), nullptr);
    YmbraXmlFile file;
    YmbraContainer top;
    // Reading stops with a structure error, leaving YMBRA_MAX_OBJECT_DEPTH levels counting the top
    // object.
    EXPECT_EQ(file.ReadObject(&reader, reader.Object(), &top), YMBRA_FILE_BAD_STRUCTURE);
    int levels = 0;
    for (YmbraObject* o = &top; o; o = o->GetFirstChild()) ++levels;
    EXPECT_EQ(levels, YMBRA_MAX_OBJECT_DEPTH);
}

// The open password is asked before the edit password, each only when its check is requested and
// its password is not empty. A wrong or cancelled answer adds one error message and gives the
// matching error code.
TEST(YmbraXmlFile, PasswordChecks) {
    TempDir dir;
    const std::string path = dir.Path("locked.xml");
    const std::string openPrompt =
        "prompt This Dashboard Requires a Password|Please enter the password to open this dashboard:";
    const std::string editPrompt =
        "prompt This Dashboard Requires a Password|Please enter the password to edit this dashboard:";
    const std::string invalid = "message Error|Invalid Password!|" + std::to_string(PMESSAGE_ERROR);
    struct Case {
        const char* name;
        const char* open;
        const char* edit;
        bool checkOpen, checkEdit;
        const char* answer;  // null: cancel
        int code;
        std::vector<std::string> log;
    } cases[] = {
        {"no passwords", "", "", true, true, "x", YMBRA_FILE_OK, {}},
        {"not asked for", "o", "e", false, false, "x", YMBRA_FILE_OK, {}},
        {"right open", "o", "", true, true, "o", YMBRA_FILE_OK, {openPrompt}},
        {"wrong open", "o", "", true, false, "O", YMBRA_FILE_WRONG_OPEN_PASSWORD, {openPrompt, invalid}},
        {"cancelled open", "o", "", true, false, nullptr, YMBRA_FILE_WRONG_OPEN_PASSWORD, {openPrompt, invalid}},
        {"wrong edit", "", "e", true, true, "x", YMBRA_FILE_WRONG_EDIT_PASSWORD, {editPrompt, invalid}},
        {"open first", "same", "same", true, true, "same", YMBRA_FILE_OK, {openPrompt, editPrompt}},
        {"edit only asked", "o", "e", false, true, "e", YMBRA_FILE_OK, {editPrompt}},
    };
    YmbraXmlFile file;
    for (const Case& c : cases) {
        WriteText(path, Doc(SmallBoard(), c.open, c.edit));
        RecordingHooks hooks(c.answer);
        Ymbraboard board;
        // Hooks are reinstalled for each case, so the log holds only this load's prompts and
        // messages.
        EXPECT_EQ(file.Load(P(path), &board, c.checkOpen, c.checkEdit), c.code) << c.name;
        EXPECT_EQ(hooks.log, c.log) << c.name;
        // Busy cursor calls must balance whether the load succeeds or fails.
        EXPECT_EQ(hooks.busy, 0) << c.name;
    }
}

TEST(YmbraXmlFile, SaveFailuresAreReported) {
    TempDir dir;
    YmbraXmlFile file;
    Ymbraboard board;
    // A null board gives NO_DASHBOARD; a path into a missing folder, an empty path and a null file
    // all give UNREADABLE.
    EXPECT_EQ(file.Save(P(dir.Path("x.qvx")), nullptr), YMBRA_FILE_NO_DASHBOARD);
    EXPECT_EQ(file.Save(P(dir.Path("no/such/folder/x.qvx")), &board), YMBRA_FILE_UNREADABLE);
    EXPECT_EQ(file.Save(PString(), &board), YMBRA_FILE_UNREADABLE);
    EXPECT_EQ(file.Save(static_cast<PFile*>(nullptr), &board), YMBRA_FILE_UNREADABLE);

    // A target that cannot be replaced (a folder) fails, and no temporary file stays behind.
    ASSERT_EQ(::mkdir(dir.Path("folder.qvx").c_str(), 0700), 0);
    EXPECT_EQ(file.Save(P(dir.Path("folder.qvx")), &board), YMBRA_FILE_UNREADABLE);
    // Only the folder is left in the temporary folder after the failed save.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"folder.qvx"});
    ::rmdir(dir.Path("folder.qvx").c_str());
}

}  // namespace
