#include "quorvi/ydash.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/pfile.h"
#include "platform/uihooks.h"
#include "quorvi/yboard.h"
#include "quorvi/yneedle.h"
#include "quorvi/yobject.h"
#include "quorvi/ystatetracker.h"
#include "quorvi/ytext.h"
#include "yvalue_test_util.h"

namespace {

// ---- Hand-made documents ----

// A number as the dashboard file writes it, with a point whatever the process locale.
std::string Num(double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    return std::string(buf, res.ptr);
}

std::string Obj(int type, const std::string& properties, const std::string& children = "") {
    return "<ymbra_object><ymbra_object_type>" + std::to_string(type) +
           "</ymbra_object_type><ymbra_object_properties>" + properties +
           "</ymbra_object_properties><ymbra_object_children>" + children + "</ymbra_object_children></ymbra_object>";
}

std::string Id(const std::string& id, bool visible = true) {
    return std::string("<visible>") + (visible ? "yes" : "no") + "</visible>" +
           (id.empty() ? "" : "<object_id>" + id + "</object_id>");
}

std::string Point(const char* name, double x, double y) {
    return std::string("<") + name + "><x>" + Num(x) + "</x><y>" + Num(y) + "</y></" + name + ">";
}

// A container (or layer) moved by (dx, dy) and scaled by (sx, sy).
std::string Group(int type, const std::string& id, const std::string& children, double dx = 0, double dy = 0,
                  double sx = 1, double sy = 1, bool visible = true) {
    return Obj(type,
               Id(id, visible) + "<offset_x>" + Num(dx) + "</offset_x><offset_y>" + Num(dy) +
                   "</offset_y><rotation_angle>0</rotation_angle>" + Point("rotation_point", 50, 50) + "<scale_x>" +
                   Num(sx) + "</scale_x><scale_y>" + Num(sy) + "</scale_y>",
               children);
}

std::string Layer(const std::string& children, const std::string& id = "") { return Group(2, id, children); }

// A rectangle from (x, y) of w x h with a solid black pen of the given width and a solid brush.
std::string Rect(const std::string& id, double x, double y, double w, double h, double penWidth = 1,
                 bool visible = true) {
    return Obj(102, Id(id, visible) + Point("center_point", x + w / 2, y + h / 2) + "<width_and_height><x>" +
                        Num(w) + "</x><y>" + Num(h) + "</y></width_and_height><rect_pen><style>1</style>"
                        "<width>" + Num(penWidth) + "</width><color><red>0</red><green>0</green><blue>0</blue>"
                        "<alpha>255</alpha></color><opacity>255</opacity></rect_pen><rect_brush><style>2</style>"
                        "<color><red>255</red><green>0</green><blue>0</blue><alpha>255</alpha></color>"
                        "<opacity>255</opacity></rect_brush>");
}

// A linear needle from start to end over the range.
std::string LinearNeedle(const std::string& id, PGPoint start, PGPoint end, double from, double to,
                         const std::string& children = "") {
    return Obj(303, Id(id) + "<needle_type>1</needle_type><linear_type>1</linear_type>" +
                        Point("linear_start_point", start.x, start.y) + Point("linear_end_point", end.x, end.y) +
                        "<linear_range_start>" + Num(from) + "</linear_range_start><linear_range_end>" + Num(to) +
                        "</linear_range_end><needle_obdii_value><pid>SPEED</pid><value_type>4</value_type>"
                        "<unit_system>1</unit_system></needle_obdii_value>",
               children);
}

std::string Board(const std::string& layers, const std::string& extra = "", const std::string& open = "",
                  const std::string& edit = "") {
    return "<?xml version=\"1.0\"?><kvt_ymbra_tree><kvt_ymbraboard major_version=\"1\" minor_version=\"0\" "
           "open_password=\"" + open + "\" edit_password=\"" + edit + "\"><ymbraboard_object>" +
           Obj(1, "<visible>yes</visible>" + extra, layers) + "</ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>";
}

// A memory file holding the text, positioned at its start.
struct MemFile {
    PFileMemoryBuffer file;
    explicit MemFile(const std::string& text) {
        EXPECT_EQ(file.Open(PString(), 3, 2), PFILE_OK);
        uint32_t written = 0;
        EXPECT_EQ(file.Write(text.data(), static_cast<uint32_t>(text.size()), &written), PFILE_OK);
        EXPECT_EQ(file.Seek(0, PFILE_SEEK_START), PFILE_OK);
    }
};

struct BoardDeleter {
    void operator()(Ymbraboard* b) const { DashDelete(b); }
};
using BoardPtr = std::unique_ptr<Ymbraboard, BoardDeleter>;

BoardPtr Load(const std::string& text) {
    MemFile mem(text);
    BoardPtr board(DashLoad(&mem.file));
    EXPECT_NE(board, nullptr) << text;
    return board;
}

// Answers every prompt with a fixed text and records prompts and messages.
class Hooks : public PUiHooks {
public:
    explicit Hooks(const char* answer) : m_answer(answer) { m_previous = PSetUiHooks(this); }
    ~Hooks() override { PSetUiHooks(m_previous); }
    bool AskPassword(const PString&, const PString& message, PString& answer) override {
        log += "prompt:" + std::string(WideToUtf8(message.c_str()).c_str()) + ";";
        answer = Utf8ToWide(m_answer);
        return true;
    }
    void ShowMessage(const PString&, const PString& text, PMessageIcon) override {
        log += "message:" + std::string(WideToUtf8(text.c_str()).c_str()) + ";";
    }
    std::string log;

private:
    const char* m_answer;
    PUiHooks* m_previous;
};

}  // namespace

// ---- Dashboards ----

TEST(DashFlat, LoadSaveAndLoadInto) {
    const std::string doc = Board(Layer(Rect("R", 10, 10, 20, 20)) + Layer(""));
    BoardPtr board = Load(doc);
    ASSERT_NE(board, nullptr);
    // The index is built: the id matches whatever its letter case.
    ASSERT_NE(DashFindObject(board.get(), u"r"), nullptr);
    EXPECT_EQ(DashFindObject(board.get(), u"R")->GetType(), YMBRA_TYPE_RECTANGLE);

    // Saved into an open file and read back from it.
    PFileMemoryBuffer out;
    ASSERT_EQ(out.Open(PString(), 3, 2), PFILE_OK);
    ASSERT_TRUE(DashSave(board.get(), &out));
    ASSERT_EQ(out.Seek(0, PFILE_SEEK_START), PFILE_OK);
    BoardPtr again(DashLoad(&out));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(DashFindObject(again.get(), u"R"), nullptr);

    // Into an existing dashboard: its children are replaced and the index follows.
    Ymbraboard target;
    ASSERT_EQ(out.Seek(0, PFILE_SEEK_START), PFILE_OK);
    EXPECT_TRUE(DashLoadInto(&target, &out));
    EXPECT_EQ(target.GetChildCount(), 2u);
    EXPECT_NE(DashFindObject(&target, u"R"), nullptr);

    // Failures: null or false, nothing else.
    MemFile junk("not a dashboard");
    EXPECT_EQ(DashLoad(&junk.file), nullptr);
    EXPECT_EQ(DashLoad(nullptr), nullptr);
    ASSERT_EQ(junk.file.Seek(0, PFILE_SEEK_START), PFILE_OK);
    EXPECT_FALSE(DashLoadInto(&target, &junk.file));
    EXPECT_FALSE(DashLoadInto(nullptr, &out));
    EXPECT_FALSE(DashSave(nullptr, &out));
    DashDelete(nullptr);
    DashSetRenderFlags(nullptr, 2);
    DashSetRenderFlags(board.get(), 2);
    EXPECT_EQ(board->GetRenderFlags(), 2);
    EXPECT_EQ(DashSetCallback(board.get(), 9, nullptr, nullptr), 9);
}

TEST(DashFlat, LoadAsksTheOpenPasswordOnly) {
    const std::string doc = Board(Layer("") + Layer(""), "", "open", "edit");
    {
        Hooks hooks("open");
        MemFile mem(doc);
        BoardPtr board(DashLoad(&mem.file));
        EXPECT_NE(board, nullptr);
        EXPECT_EQ(hooks.log.find("message:"), std::string::npos) << hooks.log;
        EXPECT_EQ(hooks.log.find("prompt:"), 0u) << hooks.log;
        EXPECT_EQ(hooks.log.find("prompt:", 1), std::string::npos) << "the edit password is never asked";
    }
    {
        Hooks hooks("wrong");
        MemFile mem(doc);
        EXPECT_EQ(DashLoad(&mem.file), nullptr);
        EXPECT_NE(hooks.log.find("message:Invalid Password!"), std::string::npos) << hooks.log;
        Ymbraboard target;
        ASSERT_EQ(mem.file.Seek(0, PFILE_SEEK_START), PFILE_OK);
        EXPECT_FALSE(DashLoadInto(&target, &mem.file));
    }
}

// ---- Finding and changing objects ----

TEST(DashFlat, FindShowHideAndToggle) {
    // "a" three times: visible, inside a hidden container, hidden itself.
    BoardPtr board = Load(Board(
        Layer(Rect("a", 0, 0, 10, 10) + Group(3, "box", Rect("a", 20, 0, 10, 10), 0, 0, 1, 1, false) +
              Rect("A", 40, 0, 10, 10, 1, false)) +
        Layer("")));
    ASSERT_NE(board, nullptr);
    PArrayPtr list;
    list.Add(board.get());  // emptied first
    DashFindObjects(board.get(), list, u"A", false);
    ASSERT_EQ(list.GetCount(), 3u);
    YmbraObject* first = static_cast<YmbraObject*>(list[0]);
    YmbraObject* nested = static_cast<YmbraObject*>(list[1]);
    YmbraObject* hidden = static_cast<YmbraObject*>(list[2]);
    DashFindObjects(board.get(), list, u"a", true);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(DashObjectExists(board.get(), u"A"), 1);
    EXPECT_EQ(DashObjectExists(board.get(), u"none"), 0);
    EXPECT_EQ(DashObjectExists(nullptr, u"a"), 0);

    // The first object with the id is the one changed.
    EXPECT_EQ(DashHideObject(board.get(), u"a"), 1);
    EXPECT_FALSE(first->IsVisible(true));
    EXPECT_EQ(DashShowObject(board.get(), u"a"), 1);
    EXPECT_TRUE(first->IsVisible(true));

    // Toggling works on the own flag: a visible object in a hidden container becomes hidden.
    BoardPtr inner = Load(Board(Layer(Group(3, "box", Rect("in", 0, 0, 5, 5), 0, 0, 1, 1, false)) + Layer("")));
    YmbraObject* in = DashFindObject(inner.get(), u"in");
    ASSERT_TRUE(in->IsVisible(true));
    EXPECT_EQ(DashToggleObjectVisibility(inner.get(), u"in"), 1);
    EXPECT_FALSE(in->IsVisible(true));
    EXPECT_EQ(DashToggleObjectVisibility(inner.get(), u"in"), 1);
    EXPECT_TRUE(in->IsVisible(true));
    EXPECT_TRUE(nested->IsVisible(true));
    EXPECT_FALSE(hidden->IsVisible(true));

    for (auto fn : {DashHideObject, DashShowObject, DashToggleObjectVisibility, DashIsStateTracker,
                    DashCycleTrackerState})
        EXPECT_EQ(fn(board.get(), u"missing"), 0);
}

TEST(DashFlat, ValueSettersTextsAndTrackers) {
    BoardPtr board = Load(Board(
        Layer(LinearNeedle("n", PGPoint(20, 40), PGPoint(80, 40), 0, 100) + Rect("r", 0, 0, 5, 5) +
              Obj(302, Id("t") + "<text_string>Hello</text_string>") +
              Obj(305, Id("trk") + "<default_state>Off</default_state>",
                  Obj(306, Id("") + "<scale_x>1</scale_x><scale_y>1</scale_y><state_id>Off</state_id>") +
                      Obj(306, Id("") + "<scale_x>1</scale_x><scale_y>1</scale_y><state_id>On</state_id>"))) +
        Layer("")));
    ASSERT_NE(board, nullptr);
    auto* needle = dynamic_cast<YmbraNeedle*>(DashFindObject(board.get(), u"n"));
    auto* text = dynamic_cast<YmbraText*>(DashFindObject(board.get(), u"t"));
    auto* tracker = dynamic_cast<YmbraStateTracker*>(DashFindObject(board.get(), u"trk"));
    ASSERT_TRUE(needle && text && tracker);

    // The setters pass the object's own answer on; objects without a data value give 0.
    EXPECT_EQ(DashSetObjectValueName(board.get(), u"n", u"SAE.VSS"), 1);
    EXPECT_EQ(std::u16string(needle->GetDataValue().GetName().c_str()), u"SAE.VSS");
    EXPECT_EQ(DashSetObjectValueFromText(board.get(), u"n", u"40"), 1);
    EXPECT_EQ(DashSetObjectValueFromText(board.get(), u"n", u"+2"), 1);
    EXPECT_DOUBLE_EQ(needle->GetDataValue().GetNumber(), 42.0);
    EXPECT_EQ(DashSetObjectValueFromText(board.get(), u"n", u"\"text\""), 0);  // a number value refuses text
    EXPECT_EQ(DashSetObjectUnitSystem(board.get(), u"n", 2), 1);
    EXPECT_EQ(needle->GetDataValue().GetUnitSystem(), 2);
    EXPECT_EQ(DashSetObjectValueType(board.get(), u"n", 11), 1);
    EXPECT_EQ(needle->GetDataValue().GetValueType(), 11);
    for (const char16_t* id : {u"r", u"missing"}) {
        EXPECT_EQ(DashSetObjectValueName(board.get(), id, u"X"), 0);
        EXPECT_EQ(DashSetObjectValueFromText(board.get(), id, u"1"), 0);
        EXPECT_EQ(DashSetObjectUnitSystem(board.get(), id, 2), 0);
        EXPECT_EQ(DashSetObjectValueType(board.get(), id, 3), 0);
    }

    // Texts: only a text object takes a string.
    EXPECT_EQ(DashSetTextObjectString(board.get(), u"n", u"Bye"), 0);
    EXPECT_EQ(std::u16string(needle->GetDataValue().GetName().c_str()), u"SAE.VSS");
    EXPECT_EQ(DashSetTextObjectString(board.get(), u"T", u"Bye"), 1);
    EXPECT_EQ(std::u16string(text->GetText().c_str()), u"Bye");

    // Trackers.
    EXPECT_EQ(DashIsStateTracker(board.get(), u"trk"), 1);
    EXPECT_EQ(DashIsStateTracker(board.get(), u"n"), 0);
    EXPECT_EQ(DashSetTrackerState(board.get(), u"trk", u"On"), 1);
    EXPECT_EQ(std::u16string(tracker->GetCurrentState().c_str()), u"On");
    EXPECT_EQ(DashSetTrackerState(board.get(), u"trk", u"Nowhere"), 0);
    EXPECT_EQ(std::u16string(tracker->GetCurrentState().c_str()), u"On");
    EXPECT_EQ(DashSetTrackerState(board.get(), u"n", u"On"), 0);
    EXPECT_EQ(DashCycleTrackerState(board.get(), u"trk"), 1);
    EXPECT_EQ(std::u16string(tracker->GetCurrentState().c_str()), u"Off");  // wrapped
    EXPECT_EQ(DashCycleTrackerState(board.get(), u"t"), 0);
}

TEST(DashFlat, UpdateValuesAndSmoothingReachEveryDescendant) {
    // Needles nested in a container and in another needle, and one directly under the layer.
    BoardPtr board = Load(Board(
        Layer(Group(3, "", LinearNeedle("deep", PGPoint(0, 0), PGPoint(1, 0), 0, 1,
                                         LinearNeedle("deeper", PGPoint(0, 0), PGPoint(1, 0), 0, 1)))) +
        Layer(LinearNeedle("top", PGPoint(0, 0), PGPoint(1, 0), 0, 1))));
    ASSERT_NE(board, nullptr);
    value_test::Host host;
    host.numbers[u"SPEED"] = 88;
    host.Install(*board);
    DashUpdateValues(board.get());
    for (const char16_t* id : {u"deep", u"deeper", u"top"}) {
        auto* needle = dynamic_cast<YmbraNeedle*>(DashFindObject(board.get(), id));
        ASSERT_NE(needle, nullptr);
        EXPECT_DOUBLE_EQ(needle->GetDataValue().GetNumber(), 88.0);
        EXPECT_FALSE(needle->GetDataValue().GetHostSmoothing());
    }
    // A subtree only: the top layer's needle is left alone.
    host.numbers[u"SPEED"] = 5;
    DashUpdateValuesOf(board.get(), board->GetFirstChild());
    EXPECT_DOUBLE_EQ(dynamic_cast<YmbraNeedle*>(DashFindObject(board.get(), u"deeper"))->GetDataValue().GetNumber(), 5);
    EXPECT_DOUBLE_EQ(dynamic_cast<YmbraNeedle*>(DashFindObject(board.get(), u"top"))->GetDataValue().GetNumber(), 88);

    DashSetDataSmoothing(board.get(), true, 500, true, 300);
    for (const char16_t* id : {u"deep", u"deeper", u"top"}) {
        const YmbraObdiiValue& v = dynamic_cast<YmbraNeedle*>(DashFindObject(board.get(), id))->GetDataValue();
        EXPECT_TRUE(v.GetHostSmoothing());
        EXPECT_EQ(v.GetSmoother().GetMaximumInterval(), 300u);
    }
    DashSetDataSmoothing(nullptr, true, 0, true, 1);
    DashUpdateValues(nullptr);
}

// ---- Hit tests ----

TEST(DashFlat, HitTestFillAndStrokeBands) {
    // A 40 x 40 rectangle at (30, 30) with a pen 4 units wide, in a 200 x 200 view (2 px a unit).
    BoardPtr board = Load(Board(Layer(Rect("r", 30, 30, 40, 40, 4)) + Layer("")));
    YmbraObject* r = DashFindObject(board.get(), u"r");
    struct Case {
        int brush, pen;
        int centre, band, outside;
    } cases[] = {
        {2, 1, 1, 1, 0},  // solid: inside and on the band
        {1, 1, 0, 1, 0},  // transparent brush: the band only
        {2, 2, 1, 0, 0},  // transparent pen: the inside only (the band's outer half is outside)
        {1, 2, 1, 0, 0},  // both transparent: the whole area
    };
    for (const Case& c : cases) {
        r->GetBrush().SetStyle(c.brush);
        r->GetPen().SetStyle(c.pen);
        SCOPED_TRACE(testing::Message() << "brush " << c.brush << " pen " << c.pen);
        EXPECT_EQ(DashHitTestOne(board.get(), 200, 200, 100, 100, r), c.centre);
        EXPECT_EQ(DashHitTestOne(board.get(), 200, 200, 58, 100, r), c.band);  // 1 unit outside the edge
        EXPECT_EQ(DashHitTestOne(board.get(), 200, 200, 40, 100, r), c.outside);
        EXPECT_EQ(DashHitTestObject(board.get(), 200, 200, 100, 100, u"r"), c.centre);
    }
    // A view without pixels hits nothing.
    for (int w : {0, -5}) {
        EXPECT_EQ(DashHitTestOne(board.get(), w, 200, 100, 100, r), 0);
        EXPECT_EQ(DashHitTestObject(board.get(), 200, w, 100, 100, u"r"), 0);
        EXPECT_EQ(DashIsPointCovered(board.get(), w, w, 100, 100, r), 0);
    }
    EXPECT_EQ(DashHitTestOne(nullptr, 200, 200, 100, 100, r), 0);
    EXPECT_EQ(DashHitTestOne(board.get(), 200, 200, 100, 100, nullptr), 0);
}

TEST(DashFlat, HitTestCoveringSiblingsAncestorsAndLetterbox) {
    // In a container moved right by 10: "under" spans 10..50 (20..60 drawn), "over" covers its
    // right half (drawn 40..60); "ghost", hidden, lies over its left part; the upper layer's
    // "lid" covers the drawn 20..28 band at the top.
    BoardPtr board = Load(Board(
        Layer(Group(3, "box", Rect("under", 10, 10, 40, 40, 0) + Rect("over", 30, 10, 20, 40, 0) +
                                  Rect("ghost", 10, 10, 10, 40, 0, false),
                    10, 0)) +
        Layer(Rect("lid", 0, 0, 100, 18, 0))));
    ASSERT_NE(board, nullptr);
    YmbraObject* under = DashFindObject(board.get(), u"under");
    const int W = 100, H = 100;
    EXPECT_EQ(DashHitTestObject(board.get(), W, H, 30, 30, u"under"), 1);  // only the hidden ghost is above
    EXPECT_EQ(DashHitTestObject(board.get(), W, H, 50, 30, u"under"), 0);  // covered by "over"
    EXPECT_EQ(DashIsPointCovered(board.get(), W, H, 50, 30, under), 1);
    EXPECT_EQ(DashHitTestObject(board.get(), W, H, 50, 30, u"over"), 1);
    EXPECT_EQ(DashHitTestObject(board.get(), W, H, 25, 15, u"under"), 0);  // the upper layer covers it
    EXPECT_EQ(DashHitTestObject(board.get(), W, H, 15, 30, u"under"), 0);  // left of the moved rectangle
    EXPECT_EQ(DashHitTestObject(board.get(), W, H, 30, 30, u"ghost"), 0);  // hidden objects are never hit
    // The container itself: children's outlines with a 2-unit band.
    EXPECT_EQ(DashHitTestObject(board.get(), W, H, 30, 30, u"box"), 1);
    EXPECT_EQ(DashHitTestOne(board.get(), W, H, 19, 30, DashFindObject(board.get(), u"box")), 1);

    // Letterboxed 2:1 dashboard in a 200 x 200 view: the dashboard occupies rows 50..150, so the
    // point (60, 60) is in dashboard units (30, 10) and (60, 40) is (30, -10).
    BoardPtr wide = Load(Board(Layer(Rect("r", 20, 5, 20, 10, 0)) + Layer(""),
                               "<maintain_aspect_ratio>yes</maintain_aspect_ratio><aspect_ratio_x>2</aspect_ratio_x>"
                               "<aspect_ratio_y>1</aspect_ratio_y>"));
    ASSERT_NE(wide, nullptr);
    ASSERT_TRUE(wide->GetMaintainAspectRatio());
    EXPECT_EQ(DashHitTestObject(wide.get(), 200, 200, 60, 60, u"r"), 1);
    EXPECT_EQ(DashHitTestObject(wide.get(), 200, 200, 60, 40, u"r"), 0);
}

TEST(DashFlat, HitTestSurvivesUnusableObjectsAndTransforms) {
    // A container with scale 0 and rectangles with non-finite geometry or pen widths come before
    // a sound rectangle; each is simply missed (or hit as far as it is usable), and the sound one is
    // still hit afterwards. The absurdly wide pen's band covers everything drawn before it.
    const double inf = std::numeric_limits<double>::infinity();
    BoardPtr board = Load(Board(
        Layer(Group(3, "flat", Rect("inflat", 0, 0, 100, 100), 0, 0, 0, 0) + Rect("huge", 0, 0, inf, 10) +
              Rect("widepen", 60, 80, 10, 10, 1e300) + Rect("nanpen", 60, 60, 10, 10, std::nan(""))) +
        Layer(Rect("ok", 0, 0, 10, 10))));
    ASSERT_NE(board, nullptr);
    for (const char16_t* id : {u"flat", u"inflat", u"huge"})
        EXPECT_EQ(DashHitTestObject(board.get(), 100, 100, 50, 50, id), 0) << std::string(id, id + 4);
    EXPECT_EQ(DashHitTestObject(board.get(), 100, 100, 65, 65, u"nanpen"), 1);  // its inside still counts
    EXPECT_EQ(DashHitTestObject(board.get(), 100, 100, 50, 50, u"nanpen"), 0);
    EXPECT_EQ(DashHitTestObject(board.get(), 100, 100, 5, 50, u"widepen"), 1);  // a band as wide as it gets
    EXPECT_EQ(DashHitTestObject(board.get(), 100, 100, 5, 5, u"ok"), 1);
    EXPECT_EQ(DashHitTestObject(board.get(), 100, 100, 50, 50, u"ok"), 0);
}

// ---- Sliders ----

// The fractions along the line go through the shortened angle factor of the geometry helpers, so
// values are compared to a few parts in ten million.
TEST(DashFlat, NeedleValueAtPoint) {
    BoardPtr board = Load(Board(
        Layer(LinearNeedle("lin", PGPoint(20, 40), PGPoint(80, 40), 0, 100) +
              Obj(303, Id("circ") + "<needle_type>0</needle_type>") +
              LinearNeedle("dot", PGPoint(30, 30), PGPoint(30, 30), 7, 9) +
              LinearNeedle("flat", PGPoint(20, 40), PGPoint(80, 40), 5, 5) +
              Rect("mixed", 0, 0, 1, 1) + LinearNeedle("mixed", PGPoint(0, 0), PGPoint(100, 0), 0, 10) +
              LinearNeedle("inf", PGPoint(0, 0), PGPoint(100, 0), -1e308, 1e308) +
              Group(3, "", LinearNeedle("moved", PGPoint(20, 40), PGPoint(80, 40), 0, 100), 10, 0)) +
        Layer("")));
    ASSERT_NE(board, nullptr);
    Ymbraboard* b = board.get();
    EXPECT_NEAR(DashNeedleValueAtPoint(b, 100, 100, 50, 0, u"lin", true), 50.0, 1e-5);
    EXPECT_NEAR(DashNeedleValueAtPoint(b, 100, 100, 50, 97, u"lin", false), 50.0, 1e-5);
    EXPECT_NEAR(DashNeedleValueAtPoint(b, 300, 300, 110, 50, u"lin", false), 100.0 * (110 / 3.0 - 20) / 60, 1e-5);
    EXPECT_EQ(DashNeedleValueAtPoint(b, 100, 100, 5, 40, u"lin", true), 0.0);
    EXPECT_NEAR(DashNeedleValueAtPoint(b, 100, 100, 5, 40, u"lin", false), -25.0, 1e-5);
    EXPECT_EQ(DashNeedleValueAtPoint(b, 100, 100, 95, 40, u"lin", true), 100.0);
    EXPECT_EQ(DashNeedleValueAtPoint(b, 100, 100, 50, 40, u"circ", true), 0.0);
    EXPECT_EQ(DashNeedleValueAtPoint(b, 100, 100, 50, 40, u"missing", true), 0.0);
    // The first needle with the id counts; other objects with it are passed over.
    EXPECT_NEAR(DashNeedleValueAtPoint(b, 100, 100, 50, 40, u"mixed", true), 5.0, 1e-5);
    // The parents' transform moves the line.
    EXPECT_NEAR(DashNeedleValueAtPoint(b, 100, 100, 60, 40, u"moved", true), 50.0, 1e-5);
    // Degenerate lines, ranges and views give defined values.
    EXPECT_EQ(DashNeedleValueAtPoint(b, 100, 100, 50, 40, u"dot", false), 7.0);
    EXPECT_EQ(DashNeedleValueAtPoint(b, 100, 100, 70, 40, u"flat", false), 5.0);
    EXPECT_TRUE(std::isfinite(DashNeedleValueAtPoint(b, 100, 100, 90, 40, u"inf", false)));
    EXPECT_EQ(DashNeedleValueAtPoint(b, 0, 100, 50, 40, u"lin", true), 0.0);
    EXPECT_EQ(DashNeedleValueAtPoint(b, 100, -1, 50, 40, u"lin", true), 0.0);
    EXPECT_EQ(DashNeedleValueAtPoint(nullptr, 100, 100, 50, 40, u"lin", true), 0.0);
    // A hidden needle is not a slider.
    EXPECT_EQ(DashHideObject(b, u"lin"), 1);
    EXPECT_EQ(DashNeedleValueAtPoint(b, 100, 100, 50, 40, u"lin", true), 0.0);
}
