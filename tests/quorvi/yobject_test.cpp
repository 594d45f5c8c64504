/*
 * Tests for the object-tree base class and its value helpers: default state, child linking and
 * dirty propagation, reordering, removal and ownership, the visibility walk, deep copy and
 * assignment, child rendering, transforms, XML round trips, and the templated setters in
 * yobject_values. Most tests build a tree of Probe objects, clear every flag with CleanTree, do
 * one operation, then check which objects became dirty again. Every list comparison goes through
 * Children, so it also checks the sibling and parent links. The value tests call the setters with
 * FakeValue, a local struct that has only the calls those templates make.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "quorvi/yobject.h"
#include "quorvi/yobject_values.h"
#include "quorvi/yrender.h"
#include "yobject_test_util.h"
#include "ypaint_test_util.h"

using object_test::CleanTree;
using object_test::Probe;
using paint_test::Canvas;

namespace {

// The children of an object as a list, checking the back links on the way.
std::vector<YmbraObject*> Children(const YmbraObject& parent) {
    std::vector<YmbraObject*> out;
    YmbraObject* prev = nullptr;
    // Each child's back link must point at the child visited just before it, so the first child's
    // back link must be null.
    for (YmbraObject* c = parent.GetFirstChild(); c; c = c->GetNextSibling()) {
        EXPECT_EQ(c->GetPrevSibling(), prev);
        EXPECT_EQ(c->GetParent(), &parent);
        out.push_back(c);
        prev = c;
    }
    // After the loop prev holds the last child visited. A parent with no children must therefore
    // report a null last child and a count of 0.
    EXPECT_EQ(parent.GetLastChild(), prev);
    EXPECT_EQ(parent.GetChildCount(), out.size());
    return out;
}

// The std::string is built from c_str before out goes out of scope, so the returned text owns its
// bytes. It lets failing cases print their UTF-16 input in gtest messages.
std::string Utf8(const char16_t* text) {
    PStringA out;
    ConvertWideToUtf8(text, out);
    return out.c_str();
}

}  // namespace

TEST(ObjectBase, NewObjectDefaults) {
    YmbraObject object;
    EXPECT_TRUE(object.IsVisible(true));
    EXPECT_TRUE(object.IsVisible(false));
    EXPECT_TRUE(object.IsDirty());
    EXPECT_TRUE(object.GetId().IsEmpty());
    EXPECT_TRUE(object.GetDescription().IsEmpty());
    EXPECT_EQ(object.GetType(), YMBRA_TYPE_OBJECT);
    EXPECT_TRUE(object.GetTypeName() == u"Unknown");
    // The base Clone gives nothing, so only subclasses that override it, as Probe does, can be
    // copied through the tree.
    EXPECT_EQ(object.Clone(), nullptr);
    Probe candidate;
    // The base refuses every child, while Probe overrides CanAddChild to accept any child.
    EXPECT_FALSE(object.CanAddChild(&candidate));
    EXPECT_EQ(object.GetObdiiValue(), nullptr);
    EXPECT_FALSE(object.SetValueFromText(u"5"));
    EXPECT_FALSE(object.SetNumber(5));
    EXPECT_EQ(object.GetFirstChild(), nullptr);
    EXPECT_EQ(object.GetLastChild(), nullptr);
    EXPECT_EQ(object.GetChild(0), nullptr);
    EXPECT_EQ(object.GetChildCount(), 0u);
    EXPECT_DOUBLE_EQ(object.GetPen().GetWidth(), 0.5);
    EXPECT_EQ(object.GetBrush().GetStyle(), YMBRA_BRUSH_SOLID);
}

TEST(ObjectTree, AppendLinksTheChildAndDirtiesEveryAncestor) {
    Probe root, middle;
    root.AppendChild(&middle);
    CleanTree(&root);

    // Children are heap-allocated because the parent deletes the children still linked to it when
    // it is destroyed.
    Probe* first = new Probe;
    middle.AppendChild(first);
    EXPECT_EQ(middle.GetFirstChild(), first);
    EXPECT_EQ(middle.GetLastChild(), first);
    EXPECT_EQ(first->GetPrevSibling(), nullptr);
    EXPECT_EQ(first->GetNextSibling(), nullptr);
    EXPECT_EQ(first->GetParent(), &middle);
    EXPECT_TRUE(middle.IsDirty());
    EXPECT_TRUE(root.IsDirty());

    Probe* second = new Probe;
    middle.AppendChild(second);
    EXPECT_EQ(Children(middle), (std::vector<YmbraObject*>{first, second}));
    EXPECT_EQ(middle.GetChild(1), second);
    EXPECT_EQ(middle.GetChild(2), nullptr);
    EXPECT_TRUE(middle.HasChild(second));
    // HasChild looks only at direct children: second is a grandchild of root.
    EXPECT_FALSE(root.HasChild(second));

    // Clearing never propagates.
    CleanTree(&root);
    // The true is passed up to middle, but the false clears only second, so middle stays dirty.
    second->SetDirty(true);
    second->SetDirty(false);
    EXPECT_TRUE(middle.IsDirty());
    // middle lives on the stack, so it must be unlinked before root's destructor would delete it.
    root.RemoveChild(&middle);
}

TEST(ObjectTree, DirtyPropagationGoesThroughOverrides) {
    // A layer-like parent whose own SetDirty must run when a descendant is marked.
    struct Marking : Probe {
        void SetDirty(bool dirty) override {
            // Only marking calls are counted, so the clears made by CleanTree do not count.
            if (dirty) marks++;
            Probe::SetDirty(dirty);
        }
        int marks = 0;
    };
    Marking top;
    Probe* middle = new Probe;
    Probe* leaf = new Probe;
    top.AppendChild(middle);
    middle->AppendChild(leaf);
    CleanTree(&top);
    // The AppendChild calls above already marked top, so the count is reset before the one call
    // under test.
    top.marks = 0;
    leaf->SetDirty(true);
    EXPECT_EQ(top.marks, 1);
    EXPECT_TRUE(middle->IsDirty());
    EXPECT_TRUE(top.IsDirty());
    leaf->SetDirty(false);
    // Clearing the leaf does not reach top, so the count stays at 1.
    EXPECT_EQ(top.marks, 1);
}

TEST(ObjectTree, MovesSwapNeighboursAndKeepTheHead) {
    Probe parent;
    Probe *a = new Probe, *b = new Probe, *c = new Probe;
    parent.AppendChild(a);
    parent.AppendChild(b);
    parent.AppendChild(c);
    Probe stranger;
    CleanTree(&parent);

    // A child can't move past either end, and a non-child or null is refused. Each refusal returns
    // false and leaves the order as it was.
    EXPECT_FALSE(parent.MoveChildUp(a));
    EXPECT_FALSE(parent.MoveChildDown(c));
    EXPECT_FALSE(parent.MoveChildUp(&stranger));
    EXPECT_FALSE(parent.MoveChildDown(&stranger));
    EXPECT_FALSE(parent.MoveChildUp(nullptr));
    EXPECT_EQ(Children(parent), (std::vector<YmbraObject*>{a, b, c}));

    EXPECT_TRUE(parent.MoveChildUp(c));
    EXPECT_EQ(Children(parent), (std::vector<YmbraObject*>{a, c, b}));
    // The second move puts c at the head, which checks that the parent's first-child pointer
    // follows the swap.
    EXPECT_TRUE(parent.MoveChildUp(c));
    EXPECT_EQ(Children(parent), (std::vector<YmbraObject*>{c, a, b}));
    EXPECT_TRUE(parent.MoveChildDown(c));
    EXPECT_EQ(Children(parent), (std::vector<YmbraObject*>{a, c, b}));
    EXPECT_TRUE(parent.MoveChildDown(c));
    EXPECT_EQ(Children(parent), (std::vector<YmbraObject*>{a, b, c}));

    // Reordering marks nothing dirty.
    EXPECT_FALSE(parent.IsDirty());
    EXPECT_FALSE(c->IsDirty());
}

TEST(ObjectTree, RemoveUnlinksWithoutDeleting) {
    Probe parent;
    Probe *a = new Probe, *b = new Probe, *c = new Probe;
    parent.AppendChild(a);
    parent.AppendChild(b);
    parent.AppendChild(c);
    CleanTree(&parent);

    // RemoveChild unlinks the child and dirties the parent but does not delete it, so the test
    // deletes a and c itself at the end.
    parent.RemoveChild(a);
    EXPECT_EQ(Children(parent), (std::vector<YmbraObject*>{b, c}));
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetNextSibling(), nullptr);
    EXPECT_TRUE(parent.IsDirty());

    parent.RemoveChild(c);
    EXPECT_EQ(Children(parent), (std::vector<YmbraObject*>{b}));
    // Removing the tail clears c's back link, and Children checks that b is now the last child.
    EXPECT_EQ(c->GetPrevSibling(), nullptr);

    // Not a direct child: nothing happens.
    CleanTree(&parent);
    parent.RemoveChild(a);
    parent.RemoveChild(nullptr);
    EXPECT_FALSE(parent.IsDirty());
    EXPECT_EQ(Children(parent), (std::vector<YmbraObject*>{b}));
    delete a;
    delete c;
}

TEST(ObjectTree, DeletingAnObjectDeletesItsSubtree) {
    // Live counts Probes constructed minus Probes destroyed, so each check is made against this
    // baseline.
    const int before = Probe::Live();
    {
        Probe root;
        Probe* child = new Probe;
        root.AppendChild(child);
        child->AppendChild(new Probe);
        child->AppendChild(new Probe);
        root.AppendChild(new Probe);
        // root plus four heap probes gives before + 5.
        EXPECT_EQ(Probe::Live(), before + 5);
        root.DeleteAllChildren();
        // child goes with its two children, and the last top-level probe goes too, so only root
        // remains.
        EXPECT_EQ(Probe::Live(), before + 1);
        EXPECT_EQ(root.GetFirstChild(), nullptr);
        // This child is never removed, so root's destructor at the closing brace must delete it to
        // bring the count back to the baseline.
        root.AppendChild(new Probe);
    }
    EXPECT_EQ(Probe::Live(), before);
}

TEST(ObjectVisibility, WalkStopsAtTheDashboard) {
    Probe board(YMBRA_TYPE_DASHBOARD);
    Probe* layer = new Probe(YMBRA_TYPE_LAYER);
    Probe* group = new Probe(YMBRA_TYPE_CONTAINER);
    Probe* leaf = new Probe;
    board.AppendChild(layer);
    layer->AppendChild(group);
    group->AppendChild(leaf);

    // IsVisible(false) walks up through the ancestors, while IsVisible(true) checks only the
    // object's own flag.
    EXPECT_TRUE(leaf->IsVisible(false));
    group->SetVisible(false);
    EXPECT_FALSE(leaf->IsVisible(false));
    EXPECT_TRUE(leaf->IsVisible(true));
    group->SetVisible(true);

    // The dashboard's own flag is not consulted by its descendants.
    board.SetVisible(false);
    // The walk stops at the dashboard without reading its flag. The dashboard's own IsVisible
    // still reports its flag.
    EXPECT_TRUE(leaf->IsVisible(false));
    EXPECT_FALSE(board.IsVisible(false));

    // Without a dashboard the walk goes to the root.
    Probe root(YMBRA_TYPE_CONTAINER);
    Probe* child = new Probe;
    root.AppendChild(child);
    root.SetVisible(false);
    EXPECT_FALSE(child->IsVisible(false));
}

TEST(ObjectVisibility, SetVisibleDirtiesOnlyOnChange) {
    Probe parent;
    Probe* child = new Probe;
    parent.AppendChild(child);
    CleanTree(&parent);
    // The child is already visible, so this call changes nothing and sets no flag.
    child->SetVisible(true);
    EXPECT_FALSE(child->IsDirty());
    child->SetVisible(false);
    EXPECT_TRUE(child->IsDirty());
    EXPECT_TRUE(parent.IsDirty());
}

TEST(ObjectCopy, CopyIsDeepDirtyAndUnlinked) {
    Probe parent;
    // Distinct type ids let the test tell which source object each copied node came from.
    Probe* source = new Probe(101);
    parent.AppendChild(source);
    Probe *a = new Probe(102), *b = new Probe(103);
    source->AppendChild(a);
    source->AppendChild(b);
    a->AppendChild(new Probe(104));
    source->SetVisible(false);
    source->SetDescription(u"gauge");
    source->GetPen().SetWidth(3);
    CleanTree(&parent);

    const int before = Probe::Live();
    std::unique_ptr<YmbraObject> copy(source->Clone());
    // Clone copies source and its three descendants, so four new probes are live.
    EXPECT_EQ(Probe::Live(), before + 4);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetNextSibling(), nullptr);
    // The copy is dirty even though its source was clean just before.
    EXPECT_TRUE(copy->IsDirty());
    EXPECT_FALSE(copy->IsVisible(true));
    EXPECT_TRUE(copy->GetDescription() == u"gauge");
    EXPECT_DOUBLE_EQ(copy->GetPen().GetWidth(), 3);
    std::vector<YmbraObject*> kids = Children(*copy);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_NE(kids[0], a);
    EXPECT_EQ(kids[0]->GetType(), 102);
    EXPECT_EQ(kids[1]->GetType(), 103);
    ASSERT_NE(kids[0]->GetFirstChild(), nullptr);
    EXPECT_EQ(kids[0]->GetFirstChild()->GetType(), 104);
    // The source is untouched.
    EXPECT_FALSE(source->IsDirty());
    EXPECT_EQ(Children(*source), (std::vector<YmbraObject*>{a, b}));
}

TEST(ObjectCopy, AssignmentReplacesChildrenAndKeepsOwnLinks) {
    Probe parent;
    Probe* target = new Probe;
    Probe* sibling = new Probe;
    parent.AppendChild(target);
    parent.AppendChild(sibling);
    target->AppendChild(new Probe(200));

    Probe source;
    source.AppendChild(new Probe(201));
    source.AppendChild(new Probe(202));
    source.SetDescription(u"from source");

    CleanTree(&parent);
    *target = source;
    EXPECT_EQ(target->GetParent(), &parent);
    EXPECT_EQ(target->GetNextSibling(), sibling);
    EXPECT_TRUE(target->IsDirty());
    EXPECT_TRUE(parent.IsDirty());
    EXPECT_TRUE(target->GetDescription() == u"from source");
    std::vector<YmbraObject*> kids = Children(*target);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0]->GetType(), 201);
    EXPECT_EQ(kids[1]->GetType(), 202);

    // Self-assignment changes nothing.
    CleanTree(&parent);
    YmbraObject& alias = *target;
    *target = static_cast<const Probe&>(alias);
    EXPECT_FALSE(target->IsDirty());
    EXPECT_EQ(Children(*target), kids);

    // Copying an object's children onto itself doubles them once.
    target->CloneChildrenFrom(*target);
    EXPECT_EQ(target->GetChildCount(), 4u);
}

TEST(ObjectRender, ChildrenDrawnInOrderBetweenSaveAndRestore) {
    // The canvas is 20 by 10. first covers x 0 to 10, hidden covers the whole canvas, and last
    // covers x 5 to 15.
    Canvas canvas(20, 10);
    YmbraRenderInfo info(canvas.cr(), 20, 10);
    Probe parent;
    Probe* first = new Probe(100, 0, 0, 10, 10);
    Probe* hidden = new Probe(100, 0, 0, 20, 10);
    Probe* last = new Probe(100, 5, 0, 10, 10);
    // first shifts the context by 7,7 after drawing, which RenderChildren's save and restore must
    // undo.
    first->leaveTranslation = true;
    last->red = 0;
    last->blue = 1;
    parent.AppendChild(first);
    parent.AppendChild(hidden);
    parent.AppendChild(last);
    hidden->SetVisible(false);

    parent.RenderChildren(&info, false);
    EXPECT_EQ(canvas.status(), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(first->renders, 1);
    EXPECT_EQ(hidden->renders, 0);
    EXPECT_EQ(last->renders, 1);
    // The first child's leftover translation did not reach the last child.
    EXPECT_DOUBLE_EQ(last->drawnUnder.x0, 0);
    // x 2 is covered only by first, so it has first's red. x 7 is in the overlap, so it takes
    // last's blue. x 17 is covered only by the skipped hidden child, so it stays empty.
    EXPECT_EQ(canvas.Pixel(2, 5), 0xFFFF0000u);
    EXPECT_EQ(canvas.Pixel(7, 5), 0xFF0000FFu);  // later children lie on top
    EXPECT_EQ(canvas.Pixel(17, 5), 0u);
    EXPECT_FALSE(first->IsDirty());
    // Rendering cleared first's flag.
    EXPECT_TRUE(hidden->IsDirty());  // hidden children keep their flag

    // With true, first is not drawn again, while last is drawn a second time.
    parent.RenderChildren(&info, true);
    EXPECT_EQ(first->renders, 1);
    EXPECT_EQ(last->renders, 2);
}

TEST(ObjectTransform, ScalesPenAndTransformsEveryChild) {
    Probe parent;
    Probe* child = new Probe;
    Probe* grandchild = new Probe;
    parent.AppendChild(child);
    child->AppendChild(grandchild);
    parent.GetPen().SetWidth(2);
    grandchild->GetPen().SetWidth(1);
    parent.GetBrush().SetHatchScale(1);
    CleanTree(&parent);

    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, 2, 4);
    parent.Transform(&m, 2, 4);
    // The pen width went from 2 to 6, and the grandchild's from 1 to 3, as did the hatch scale.
    // Each value was multiplied by 3, which is the mean of the factors 2 and 4.
    EXPECT_DOUBLE_EQ(parent.GetPen().GetWidth(), 6);
    EXPECT_DOUBLE_EQ(grandchild->GetPen().GetWidth(), 3);
    EXPECT_DOUBLE_EQ(parent.GetBrush().GetHatchScale(), 3);
    EXPECT_TRUE(parent.IsDirty());
    EXPECT_TRUE(grandchild->IsDirty());

    // The base transform of the tree is the identity at every level.
    cairo_matrix_t t;
    // Even after Transform, the grandchild's composed transform is still the identity, with xx 1
    // and x0 0.
    grandchild->GetTransform(&t, true);
    EXPECT_DOUBLE_EQ(t.xx, 1);
    EXPECT_DOUBLE_EQ(t.x0, 0);
}

TEST(ObjectXml, BaseElementsWrittenAndReadBack) {
    TiXmlElement* root = nullptr;
    paint_test::Document doc = paint_test::NewDocument(&root);
    YmbraObject plain;
    plain.WriteXml(root);
    // An object with no id or description writes only its visible element.
    EXPECT_EQ(paint_test::Print(doc.get()), "<p>\n    <visible>yes</visible>\n</p>\n");

    // Read a described object from a file, then write it back.
    std::unique_ptr<PXml> reader = paint_test::Load(
        "<p><visible>no</visible><object_id>Needle1</object_id><description>main &amp; co</description></p>");
    Probe object;
    CleanTree(&object);
    // Reading unescapes the description and marks the object dirty.
    object.ReadXml(reader.get(), reader->GetRootElement());
    EXPECT_FALSE(object.IsVisible(true));
    EXPECT_TRUE(object.GetId() == u"Needle1");
    EXPECT_TRUE(object.GetDescription() == u"main & co");
    EXPECT_TRUE(object.IsDirty());

    TiXmlElement* root2 = nullptr;
    paint_test::Document doc2 = paint_test::NewDocument(&root2);
    object.WriteXml(root2);
    // The id and description are written only because they are now set, and the ampersand is
    // escaped again.
    EXPECT_EQ(paint_test::Print(doc2.get()),
              "<p>\n    <visible>no</visible>\n    <object_id>Needle1</object_id>\n"
              "    <description>main &amp; co</description>\n</p>\n");
}

TEST(ObjectXml, ReadingOverwritesEveryField) {
    struct Case {
        const char* xml;
        bool visible;
    } cases[] = {
        {"<p/>", false},
        {"<p><visible>Yes</visible></p>", false},
        {"<p><visible>yes</visible></p>", true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PXml> reader = paint_test::Load(c.xml);
        YmbraObject object;
        // Fields set before reading do not survive a file without them.
        std::unique_ptr<PXml> first = paint_test::Load("<p><object_id>x</object_id><description>d</description></p>");
        // The first read sets an id and a description. The second read must clear them, because
        // its file lacks them.
        object.ReadXml(first.get(), first->GetRootElement());
        object.ReadXml(reader.get(), reader->GetRootElement());
        EXPECT_EQ(object.IsVisible(true), c.visible) << c.xml;
        EXPECT_TRUE(object.GetId().IsEmpty()) << c.xml;
        EXPECT_TRUE(object.GetDescription().IsEmpty()) << c.xml;
    }
}

// ---- Value setters over a stand-in data value ----

namespace {

struct FakeValue {
    PString name = u"SAE.RPM";
    int32_t valueType = 4;
    int32_t unitSystem = 1;
    PString text;
    double number = 0;
    int numberSets = 0;

    PString GetName() const { return name; }
    void SetName(const PString& n) { name = n; }
    bool IsStringType() const {
        // Value types 1, 2, 3, 10 and 12 count as strings. Types 4 to 8 and 11 count as numbers.
        // Any other type is neither.
        return valueType == 1 || valueType == 2 || valueType == 3 || valueType == 10 || valueType == 12;
    }
    bool IsNumberType() const { return (valueType >= 4 && valueType <= 8) || valueType == 11; }
    const PString& GetText() const { return text; }
    double GetNumber() const { return number; }
    bool SetNumber(double n, bool smooth) {
        // The setters must write without smoothing.
        EXPECT_FALSE(smooth);
        // numberSets counts real writes, so a test can check that an unchanged value skipped the
        // write.
        numberSets++;
        number = n;
        text.Clear();
        return true;
    }
    bool SetString(const PString& t) {
        text = t;
        number = 0;
        return true;
    }
    void SetUnitSystem(int32_t u) { unitSystem = u; }
    void SetValueType(int32_t t) { valueType = t; }
};

}  // namespace

TEST(ObjectValues, ValueFromTextOnANumber) {
    // The value starts at 12. A leading operator applies to it: -5 gives 7, + 3 gives 15, * 2
    // gives 24, /4 gives 3 and /0 gives infinity. Plain text replaces the value, with whitespace
    // removed, so " 1 0" gives 10. Unreadable or empty text gives 0, "--5" gives 12 - (-5) = 17,
    // and a lone "-" leaves 12.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char16_t* text;
        double expected;
    } cases[] = {
        {u"-5", 7},       {u"+ 3", 15},       {u"* 2", 24},   {u"/4", 3},     {u"/0", inf},
        {u"42", 42},      {u" 1 0\t\r\n", 10}, {u"abc", 0},    {u"1e2", 100},  {u"", 0},
        {u"--5", 12 - -5}, {u"-", 12},
    };
    for (const Case& c : cases) {
        Probe object;
        FakeValue value;
        value.number = 12;
        CleanTree(&object);
        EXPECT_TRUE(yobject_values::SetValueFromText(object, &value, c.text));
        EXPECT_EQ(value.number, c.expected) << Utf8(c.text);
        // The object is dirtied only when the number actually changed, so the lone "-" leaves it
        // clean.
        EXPECT_EQ(object.IsDirty(), value.number != 12);
    }
}

TEST(ObjectValues, ValueFromTextQuotesAndStrings) {
    struct Case {
        const char16_t* text;
        int32_t valueType;
        bool result;
        const char16_t* expected;
    } cases[] = {
        {u"\"hello\"", 3, true, u"hello"},
        {u"\"open", 3, true, u"open"},
        {u"\"", 3, true, u""},
        {u"\"a\"b\"", 12, true, u"a\"b"},
        {u" - 5 ", 3, true, u" - 5 "},  // a string value takes the text as it is
        {u"\"12\"", 4, false, u"DATA"},  // a quoted text needs a string value
    };
    for (const Case& c : cases) {
        Probe object;
        FakeValue value;
        value.valueType = c.valueType;
        value.text = u"DATA";
        EXPECT_EQ(yobject_values::SetValueFromText(object, &value, c.text), c.result);
        EXPECT_TRUE(value.text == c.expected) << Utf8(c.text);
    }
    Probe object;
    // The template argument is given explicitly because it can't be deduced from nullptr. A
    // missing value is refused either way.
    EXPECT_FALSE(yobject_values::SetValueFromText<FakeValue>(object, nullptr, u"5"));
    EXPECT_FALSE(yobject_values::SetValueFromText<FakeValue>(object, nullptr, u"\"x\""));
}

TEST(ObjectValues, SettersMarkDirtyOnlyOnChange) {
    Probe object;
    FakeValue value;
    value.number = 100;
    CleanTree(&object);

    // Within 2 units in the last place: accepted, nothing changes.
    EXPECT_TRUE(yobject_values::SetNumber(object, &value, std::nextafter(100.0, 200.0)));
    EXPECT_FALSE(object.IsDirty());
    EXPECT_EQ(value.numberSets, 0);
    EXPECT_TRUE(yobject_values::SetNumber(object, &value, 100.5));
    EXPECT_TRUE(object.IsDirty());
    EXPECT_FALSE(yobject_values::SetString(object, &value, u"x"));  // a number value refuses text

    CleanTree(&object);
    EXPECT_TRUE(yobject_values::SetValueName(object, &value, u"SAE.RPM"));
    EXPECT_FALSE(object.IsDirty());
    EXPECT_TRUE(yobject_values::SetValueName(object, &value, u"sae.rpm"));  // case matters
    EXPECT_TRUE(object.IsDirty());

    CleanTree(&object);
    // Type 12 is a string type, so afterwards SetNumber is refused.
    EXPECT_TRUE(yobject_values::SetValueType(object, &value, 12));
    EXPECT_TRUE(object.IsDirty());
    EXPECT_FALSE(yobject_values::SetNumber(object, &value, 1));  // now a string value
    CleanTree(&object);
    // The text is already empty, because the earlier SetNumber cleared it, so setting the empty
    // string changes nothing.
    EXPECT_TRUE(yobject_values::SetString(object, &value, u"")); // same text as before
    EXPECT_FALSE(object.IsDirty());
    EXPECT_TRUE(yobject_values::SetUnitSystem(object, &value, 2));
    EXPECT_EQ(value.unitSystem, 2);
    EXPECT_TRUE(object.IsDirty());

    // Type 9 is neither kind: the object base refuses both.
    value.valueType = 9;
    EXPECT_FALSE(yobject_values::SetNumber(object, &value, 1));
    EXPECT_FALSE(yobject_values::SetString(object, &value, u"x"));
}
