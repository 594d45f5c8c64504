/*
 * Tests a state tracker that draws only the state item child whose id matches its current state,
 * and passes over every other kind of child. Each test builds a Scene or a bare tracker and adds
 * items whose only drawing is a probe rectangle in its own 10-pixel column, so one rendered string
 * shows which item appeared. The tests set states by id, by cycling and by preview percent, then
 * check visibility, paths, XML elements, clones and a whole dashboard file saved twice. CleanTree
 * is called before a state change so that IsDirty afterwards reflects only that change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "quorvi/yboard.h"
#include "quorvi/ycontainer.h"
#include "quorvi/yrender.h"
#include "quorvi/ystatetracker.h"
#include "quorvi/yxmlfile.h"
#include "base/pfile.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Canvas;

namespace {

// Comparing as std::u16string lets EXPECT_EQ print both sides against the u"" literals when a
// check fails.
std::u16string Str(const PString& s) { return std::u16string(s.c_str()); }

// A state item whose drawing is a probe rectangle in its own column (x = 10 * column .. + 8).
YmbraStateItem* AddItem(YmbraObject* tracker, const char16_t* id, int column, Probe** probe = nullptr) {
    YmbraStateItem* item = new YmbraStateItem;
    item->SetStateId(id);
    // Column 3 gives a rectangle from x 30 to 38 and 50 high from the top, so Render's sample at x
    // 34, y 20 falls inside it and nowhere in another column.
    Probe* p = new Probe(100, column * 10, 0, 8, 50);
    item->AppendChild(p);
    tracker->AppendChild(item);
    // The probe pointer is handed back only on request; the tree owns the probe once it is
    // appended.
    if (probe) *probe = p;
    return item;
}

// A tracker in the first layer of a dashboard, followed by a probe below it that must always show.
struct Scene {
    Ymbraboard board;
    // The tracker becomes the board's once the constructor appends it, so Scene never deletes it
    // itself.
    YmbraStateTracker* tracker = new YmbraStateTracker;
    Canvas canvas{100, 100};

    Scene() {
        board.GetFirstChild()->AppendChild(tracker);
        // This probe spans the full width from y 60 down, below every item, and is sampled at (50,
        // 80) for a colour value other than the items', so a missing '+' means drawing stopped at
        // the tracker.
        Probe* after = new Probe(100, 0, 60, 100, 40);
        after->green = 1;
        board.GetFirstChild()->AppendChild(after);
    }
    // One character per column 0..9: '#' where the column's item is drawn; then '+' when the probe
    // after the tracker is there.
    std::string Render() {
        board.RenderToContext(canvas.cr(), 100, 100);
        std::string shown;
        // Column 2 is sampled at x 24, inside the item rectangle from 20 to 28; only the exact
        // item colour counts as '#'.
        for (int column = 0; column < 10; column++) shown += canvas.Pixel(column * 10 + 4, 20) == 0xFFFF0000u ? '#' : '.';
        shown += canvas.Pixel(50, 80) == 0xFFFFFF00u ? "+" : "-";
        return shown;
    }
};

}  // namespace

TEST(StateTracker, NewObjectsAndAcceptedChildren) {
    Scene scene;
    YmbraStateTracker& t = *scene.tracker;
    EXPECT_EQ(t.GetType(), YMBRA_TYPE_STATE_TRACKER);
    EXPECT_EQ(Str(t.GetTypeName()), u"State Tracker");
    EXPECT_EQ(Str(t.GetDefaultState()), u"");
    EXPECT_EQ(Str(t.GetCurrentState()), u"");
    AddItem(&t, u"MyState", 0);
    // The tracker's current state is the empty text, which matches no id, so nothing is drawn but
    // the probe after the tracker still is.
    EXPECT_EQ(scene.Render(), "..........+");  // no item has the empty state

    // A fresh item's id is MyState, not the empty text.
    YmbraStateItem item;
    EXPECT_EQ(item.GetType(), YMBRA_TYPE_STATE_ITEM);
    EXPECT_EQ(Str(item.GetTypeName()), u"State Item");
    EXPECT_EQ(Str(item.GetStateId()), u"MyState");

    // CanAddChild is judged here from the type id a probe reports: a tracker takes only state
    // items, while an item takes containers, ellipses and trackers but not layers, dashboards or
    // another state item.
    struct Case {
        int32_t type;
        bool tracker, item;
    } cases[] = {{YMBRA_TYPE_STATE_ITEM, true, false}, {YMBRA_TYPE_CONTAINER, false, true},
                 {YMBRA_TYPE_LAYER, false, false},     {YMBRA_TYPE_DASHBOARD, false, false},
                 {YMBRA_TYPE_STATE_TRACKER, false, true}, {YMBRA_TYPE_ELLIPSE, false, true}};
    for (const Case& c : cases) {
        Probe candidate(c.type);
        EXPECT_EQ(t.CanAddChild(&candidate), c.tracker) << c.type;
        EXPECT_EQ(item.CanAddChild(&candidate), c.item) << c.type;
    }
}

TEST(StateTracker, SetAndCycleStates) {
    Scene scene;
    YmbraStateTracker& t = *scene.tracker;
    // With no items there is nothing to cycle to, and the result is 0.
    EXPECT_EQ(t.CycleState(), 0);  // no items
    AddItem(&t, u"Depressed", 0);
    AddItem(&t, u"NotDepressed", 1);

    // From a state no item has the cycle starts at the first item, then wraps.
    EXPECT_EQ(t.CycleState(), 1);
    EXPECT_EQ(Str(t.GetCurrentState()), u"Depressed");
    EXPECT_EQ(scene.Render(), "#.........+");
    EXPECT_EQ(t.CycleState(), 1);
    EXPECT_EQ(Str(t.GetCurrentState()), u"NotDepressed");
    EXPECT_EQ(scene.Render(), ".#........+");
    EXPECT_EQ(t.CycleState(), 1);
    EXPECT_EQ(Str(t.GetCurrentState()), u"Depressed");

    // An id no item has: 0, the state stays, but the tracker was marked dirty.
    CleanTree(&scene.board);
    EXPECT_EQ(t.SetCurrentState(u"Pressed"), 0);
    EXPECT_EQ(Str(t.GetCurrentState()), u"Depressed");
    EXPECT_TRUE(t.IsDirty());
    CleanTree(&scene.board);
    // Setting the id that is already current succeeds with 1 yet marks nothing dirty.
    EXPECT_EQ(t.SetCurrentState(u"Depressed"), 1);
    EXPECT_FALSE(t.IsDirty());

    // Another letter case finds the item but draws nothing; the cycle goes on from it.
    EXPECT_EQ(t.SetCurrentState(u"notdepressed"), 1);
    // FindCurrentItem matches ids regardless of letter case while visibility needs the exact id,
    // so the second item is found and still hidden.
    EXPECT_EQ(t.FindCurrentItem(), t.GetChild(1));
    EXPECT_FALSE(t.GetChild(1)->IsVisible(false));
    EXPECT_EQ(scene.Render(), "..........+");
    // Cycling moves on from the found item 1 and wraps to item 0, and the state takes item 0's
    // spelling.
    EXPECT_EQ(t.CycleState(), 1);
    EXPECT_EQ(Str(t.GetCurrentState()), u"Depressed");
}

TEST(StateTracker, OnlyStateItemsCount) {
    Scene scene;
    YmbraStateTracker& t = *scene.tracker;
    // A file may put other objects under a tracker: they are never drawn, listed or counted.
    Probe* stray = new Probe(YMBRA_TYPE_CONTAINER, 90, 0, 8, 50);
    t.AppendChild(stray);
    Probe* first = nullptr;
    Probe* duplicate = nullptr;
    AddItem(&t, u"A", 0, &first);
    Probe* fake = new Probe(YMBRA_TYPE_STATE_ITEM, 80, 0, 8, 50);  // the type id alone makes no item
    t.AppendChild(fake);
    AddItem(&t, u"B", 1);
    AddItem(&t, u"A", 2, &duplicate);

    // Only the three real items are listed, in child order, and the repeated id A is kept twice.
    const PArrayString ids = t.GetStateIds();
    ASSERT_EQ(ids.GetCount(), 3u);
    EXPECT_EQ(Str(ids[0]), u"A");
    EXPECT_EQ(Str(ids[1]), u"B");
    EXPECT_EQ(Str(ids[2]), u"A");

    t.SetPreviewPercent(nullptr, 0);
    EXPECT_EQ(Str(t.GetCurrentState()), u"A");
    // With three items 50 percent lands on the middle one.
    t.SetPreviewPercent(nullptr, 50);
    EXPECT_EQ(Str(t.GetCurrentState()), u"B");
    // From B the cycle reaches the third item, whose id A is also the first item's.
    EXPECT_EQ(t.CycleState(), 1);
    EXPECT_EQ(Str(t.GetCurrentState()), u"A");

    // Two items with one id: the first is drawn; the second counts as visible but is not drawn.
    EXPECT_EQ(scene.Render(), "#.........+");
    // The last child is the duplicate A; it reports visible because its id matches, but the
    // tracker draws only the first match.
    EXPECT_TRUE(t.GetLastChild()->IsVisible(false));
    EXPECT_EQ(duplicate->renders, 0);
    EXPECT_EQ(stray->renders, 0);
    EXPECT_EQ(fake->renders, 0);
    EXPECT_GT(first->renders, 0);
}

TEST(StateTracker, PreviewSpreadsPercentsOverTheItems) {
    Scene scene;
    YmbraStateTracker& t = *scene.tracker;
    // With no items the percent selects nothing and the current state stays empty.
    t.SetPreviewPercent(nullptr, 50);  // no items: nothing happens
    EXPECT_EQ(Str(t.GetCurrentState()), u"");
    const char16_t* ids[] = {u"s0", u"s1", u"s2", u"s3"};
    for (int i = 0; i < 4; i++) AddItem(&t, ids[i], i);

    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double percent;
        const char* shown;
    } cases[] = {{0, "#.........+"},     {25.02, "#.........+"}, {25.03, ".#........+"},
                 {50.04, ".#........+"}, {50.06, "..#.......+"}, {100, "...#......+"},
                 {-1, "#.........+"},    {100.2, "...#......+"}, {1e300, "...#......+"},
                 {-inf, "#.........+"},  {inf, "...#......+"},   {std::nan(""), "...#......+"}};
    for (const Case& c : cases) {
        t.SetPreviewPercent(&scene.board, c.percent);
        EXPECT_EQ(scene.Render(), c.shown) << c.percent;
    }

    // -1 selects the first item even with more than 100 items.
    YmbraStateTracker big;
    // All items share column 0 since this tracker is never drawn; only the chosen id is checked.
    for (int i = 0; i < 150; i++) AddItem(&big, i == 0 ? u"first" : u"other", 0);
    big.SetPreviewPercent(nullptr, -1);
    EXPECT_EQ(Str(big.GetCurrentState()), u"first");
}

TEST(StateTracker, ItemVisibilityFollowsItsParent) {
    YmbraStateTracker tracker;
    YmbraStateItem* item = AddItem(&tracker, u"On", 0);
    // While the tracker's state does not match, the item is hidden; passing true gives visible all
    // the same.
    EXPECT_FALSE(item->IsVisible(false));
    EXPECT_TRUE(item->IsVisible(true));
    tracker.SetCurrentState(u"On");
    EXPECT_TRUE(item->IsVisible(false));
    // The item's own visible flag still applies after its state becomes current.
    item->SetVisible(false);
    EXPECT_FALSE(item->IsVisible(false));

    // Under any other parent the container rule holds, and the item draws like a container.
    YmbraContainer container;
    // Under a container the state id is ignored: Off matches nothing and the item is still
    // visible.
    YmbraStateItem* loose = AddItem(&container, u"Off", 0);
    EXPECT_TRUE(loose->IsVisible(false));
    Canvas canvas(100, 100);
    YmbraRenderInfo info(canvas.cr(), 100, 100);
    container.Render(&info);
    // Column 0 turns the item colour, so the loose item drew its probe child.
    EXPECT_EQ(canvas.Pixel(4, 20), 0xFFFF0000u);
    YmbraStateItem orphan;
    // An item with no parent at all is visible too.
    EXPECT_TRUE(orphan.IsVisible(false));

    // The outline is the current item's while it is visible.
    tracker.GetFirstChild()->SetVisible(true);
    cairo_path_t* path = tracker.GetPath(&info);
    ASSERT_NE(path, nullptr);
    cairo_path_destroy(path);
    // SetCurrentStateText stores the text with no lookup; the other letter case then matches no
    // item exactly and the outline is gone.
    tracker.SetCurrentStateText(u"on");
    EXPECT_EQ(tracker.GetPath(&info), nullptr);
}

TEST(StateTracker, FileElementsAndCopies) {
    YmbraStateTracker tracker;
    tracker.SetDefaultState(u"NotDepressed");
    // No items exist yet, so this state could only be set by the plain setter, not by
    // SetCurrentState.
    tracker.SetCurrentStateText(u"Depressed");
    YmbraStateItem* item = AddItem(&tracker, u"Depressed", 0);
    item->SetRotationAngle(30);

    TiXmlElement* root = nullptr;
    paint_test::Document doc = paint_test::NewDocument(&root);
    tracker.WriteXml(root);
    // Only the visible flag and the default state are written; the current state Depressed is not.
    EXPECT_EQ(paint_test::Print(doc.get()),
              "<p>\n    <visible>yes</visible>\n    <default_state>NotDepressed</default_state>\n</p>\n");
    TiXmlElement* itemRoot = nullptr;
    paint_test::Document itemDoc = paint_test::NewDocument(&itemRoot);
    item->WriteXml(itemRoot);
    const std::string itemXml = paint_test::Print(itemDoc.get());
    // The state id is checked as the last element, right after enable_clipping.
    EXPECT_NE(itemXml.find("    <enable_clipping>no</enable_clipping>\n    <state_id>Depressed</state_id>\n</p>"),
              std::string::npos)
        << itemXml;

    // Reading makes the default state current; the current state is never stored.
    std::unique_ptr<PXml> reader = paint_test::Load(paint_test::Print(doc.get()));
    YmbraStateTracker read;
    read.ReadXml(reader.get(), reader->GetRootElement());
    EXPECT_EQ(Str(read.GetDefaultState()), u"NotDepressed");
    // After reading, the current state is the default one even though the text held no current
    // state.
    EXPECT_EQ(Str(read.GetCurrentState()), u"NotDepressed");
    std::unique_ptr<PXml> itemReader = paint_test::Load(itemXml);
    YmbraStateItem readItem;
    readItem.ReadXml(itemReader.get(), itemReader->GetRootElement());
    EXPECT_EQ(Str(readItem.GetStateId()), u"Depressed");
    EXPECT_DOUBLE_EQ(readItem.GetRotationAngle(), 30);

    // A root with no elements resets both the tracker's state and the item's id to empty.
    std::unique_ptr<PXml> empty = paint_test::Load("<p/>");
    read.ReadXml(empty.get(), empty->GetRootElement());
    readItem.ReadXml(empty.get(), empty->GetRootElement());
    EXPECT_EQ(Str(read.GetCurrentState()), u"");
    EXPECT_EQ(Str(readItem.GetStateId()), u"");

    // A clone, unlike a read, keeps the current state and gives the tracker its own copies of the
    // items and their children.
    std::unique_ptr<YmbraObject> copy(tracker.Clone());
    YmbraStateTracker* c = static_cast<YmbraStateTracker*>(copy.get());
    EXPECT_EQ(Str(c->GetDefaultState()), u"NotDepressed");
    EXPECT_EQ(Str(c->GetCurrentState()), u"Depressed");
    ASSERT_EQ(c->GetChildCount(), 1u);
    YmbraStateItem* copiedItem = static_cast<YmbraStateItem*>(c->GetFirstChild());
    EXPECT_NE(copiedItem, item);
    EXPECT_EQ(Str(copiedItem->GetStateId()), u"Depressed");
    EXPECT_DOUBLE_EQ(copiedItem->GetRotationAngle(), 30);
    EXPECT_EQ(copiedItem->GetChildCount(), 1u);
    // The copied item is visible because its copied parent's current state matches its id.
    EXPECT_TRUE(copiedItem->IsVisible(false));
}

TEST(StateTracker, DashboardFileStartsInTheDefaultStateAndResavesIdentically) {
    Scene scene;
    YmbraStateTracker& t = *scene.tracker;
    t.SetDefaultState(u"Up");
    AddItem(&t, u"Down", 0);
    AddItem(&t, u"Up", 1);
    // Down is made current so the saved dashboard differs from the state it must load in.
    EXPECT_EQ(t.SetCurrentState(u"Down"), 1);
    EXPECT_EQ(scene.Render(), "#.........+");

    // The dashboard's drawing is made of probes, which no file knows: keep only the tracker's items
    // and their own settings.
    for (YmbraObject* item = t.GetFirstChild(); item; item = item->GetNextSibling()) {
        static_cast<YmbraStateItem*>(item)->DeleteAllChildren();
    }
    // The probe after the tracker is unlinked before deleting it so the layer keeps no dangling
    // child.
    YmbraObject* after = t.GetNextSibling();
    scene.board.GetFirstChild()->RemoveChild(after);
    delete after;

    YmbraXmlFile file;
    PFileMemoryBuffer first, second;
    ASSERT_EQ(first.Open(PString(), 3, 2), PFILE_OK);
    ASSERT_EQ(second.Open(PString(), 3, 2), PFILE_OK);
    ASSERT_EQ(file.Save(&first, &scene.board), YMBRA_FILE_OK);
    // The buffer is rewound so loading reads the bytes just saved.
    ASSERT_EQ(first.Seek(0, 0), PFILE_OK);
    Ymbraboard read;
    ASSERT_EQ(file.Load(&first, &read, false, false), YMBRA_FILE_OK);
    ASSERT_EQ(file.Save(&second, &read), YMBRA_FILE_OK);
    int64_t a = 0, b = 0;
    first.GetDataSize(&a);
    second.GetDataSize(&b);
    // Equal sizes are checked first so the byte comparison below reads the same length from both
    // buffers.
    ASSERT_EQ(a, b);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.GetData()), size_t(a)),
              std::string(reinterpret_cast<const char*>(second.GetData()), size_t(b)));

    YmbraStateTracker* loaded = dynamic_cast<YmbraStateTracker*>(read.GetFirstChild()->GetFirstChild());
    ASSERT_NE(loaded, nullptr);
    // The loaded dashboard starts in the default state Up, not Down as it was saved.
    EXPECT_EQ(Str(loaded->GetCurrentState()), u"Up");
    const PArrayString ids = loaded->GetStateIds();
    ASSERT_EQ(ids.GetCount(), 2u);
    EXPECT_EQ(Str(ids[0]), u"Down");
    // Up is the second item, so it is the one found and visible.
    EXPECT_EQ(loaded->FindCurrentItem(), loaded->GetLastChild());
    EXPECT_TRUE(loaded->GetLastChild()->IsVisible(false));
    EXPECT_FALSE(loaded->GetFirstChild()->IsVisible(false));
}
