// The layout editor's object tree window: labels and colours, the add commands, the context menu's
// content and enabling, moving, the object clipboard, delete and normalize, and the hand-over between
// the tree's selection and the property grid.
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cairo.h>
#include <fstream>
#include <set>

#include "editor_fixtures.h"
#include "ymbraboardview.h"
#include "editor_test_util.h"
#include "platform/pstring_wx.h"
#include "quorvi/ycontainer.h"
#include "quorvi/yline.h"
#include "quorvi/ystatetracker.h"
#include "quorvi/ytext.h"
#include "quorvi/yxmlfile.h"

using namespace editor_test;

namespace {

// Each test gets a freshly opened editor and keeps its object view and tree control; the fixture
// only reads these pointers and never deletes them.
class ObjectViewTest : public EditorTest {
protected:
    // Each ASSERT returns from SetUp at the first failure, so the tree is fetched only once the
    // frame and its object view exist.
    void SetUp() override {
        EditorTest::SetUp();
        frame = OpenEditor();
        ASSERT_NE(frame, nullptr);
        view = frame->GetObjectView();
        ASSERT_NE(view, nullptr);
        tree = view->GetTree();
    }

    // Opens a plain-XML document in the editor through the Open command.
    void Load(const std::string& xml) {
        const std::string path = Path("fixture.qvx");
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before DoOpen reads the file. Each call writes the same name, so a second Load replaces
        // the first fixture.
        std::ofstream(path) << xml;
        bool opened = false;
        wxTEST_DIALOG(opened = frame->DoOpen(), ExpectFile(path));
        // A fatal failure here only leaves Load, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well.
        ASSERT_TRUE(opened);
    }

    // n is the dashboard's child index, 0 being the first layer (Background in a new dashboard).
    // It is looked up again on each call, so after a move or a cut Layer(0) can name a different
    // object.
    YmbraObject* Layer(int n) { return frame->GetDashboard()->GetChild(uint32_t(n)); }
    // Linear search over every item. It gives back an invalid id when no item shows the object,
    // for example once that object has been cut or deleted.
    wxTreeItemId ItemOf(YmbraObject* object) {
        for (const wxTreeItemId& item : PreOrder(tree))
            if (view->GetItemObject(item) == object) return item;
        return wxTreeItemId();
    }
    void SelectObject(YmbraObject* object) { Select(view, ItemOf(object)); }

    // The ids of a menu's items, with their enabled state.
    static std::vector<std::pair<int, bool>> Items(wxMenu* menu) {
        std::vector<std::pair<int, bool>> items;
        for (wxMenuItem* item : menu->GetMenuItems())
            if (!item->IsSeparator()) items.emplace_back(item->GetId(), item->IsEnabled());
        return items;
    }

    DashEditFrame* frame = nullptr;
    DashObjectView* view = nullptr;
    wxTreeCtrl* tree = nullptr;
};

TEST_F(ObjectViewTest, NewDashboardShowsItsLayersAndTitle) {
    EXPECT_EQ(ItemDepths(tree),
              (std::vector<std::string>{"0 Dashboard", "1 Layer (Background)", "1 Layer (Foreground)"}));
    EXPECT_EQ(tree->GetSelection(), tree->GetRootItem());
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvi Editor - [New File]"));
    // The grid shows the dashboard's entries from the start.
    EXPECT_NE(frame->GetObjectProperties()->GetGrid()->GetPropertyByName(wxS("Dashboard_BackgroundColor")), nullptr);
}

// Every add command puts one object of its class (with the group commands' children) under the
// selected object, selects it and marks the dashboard modified.
TEST_F(ObjectViewTest, EveryAddCommandAppendsItsObject) {
    // A single add command, the class it must create, and which object has to be selected for the
    // command to land there.
    struct Case {
        int id;
        int32_t type;
        const char* parent;  // "board", "layer", "tracker"
    };
    // Order matters: the state tracker case runs before the state item case, because the tracker
    // added there is the item's parent. The layer case adds a third layer at the end, which leaves
    // Layer(0) unchanged.
    const Case cases[] = {
        {ID_ADD_LAYER, YMBRA_TYPE_LAYER, "board"},
        {ID_ADD_CONTAINER, YMBRA_TYPE_CONTAINER, "layer"},
        {ID_ADD_LINE, YMBRA_TYPE_LINE, "layer"},
        {ID_ADD_ELLIPSE, YMBRA_TYPE_ELLIPSE, "layer"},
        {ID_ADD_RECTANGLE, YMBRA_TYPE_RECTANGLE, "layer"},
        {ID_ADD_ROUND_RECTANGLE, YMBRA_TYPE_ROUND_RECTANGLE, "layer"},
        {ID_ADD_ARC, YMBRA_TYPE_ARC, "layer"},
        {ID_ADD_POLYGON, YMBRA_TYPE_POLYGON, "layer"},
        {ID_ADD_CURVE, YMBRA_TYPE_CURVE, "layer"},
        {ID_ADD_WEDGE, YMBRA_TYPE_WEDGE, "layer"},
        {ID_ADD_PATH, YMBRA_TYPE_PATH, "layer"},
        {ID_ADD_PICTURE, YMBRA_TYPE_PICTURE, "layer"},
        {ID_ADD_TICK_MARKS, YMBRA_TYPE_TICK_MARKS, "layer"},
        {ID_ADD_TEXT, YMBRA_TYPE_TEXT, "layer"},
        {ID_ADD_NEEDLE, YMBRA_TYPE_NEEDLE, "layer"},
        {ID_ADD_CONDITION, YMBRA_TYPE_CONDITION, "layer"},
        {ID_ADD_STATE_TRACKER, YMBRA_TYPE_STATE_TRACKER, "layer"},
        {ID_ADD_STATE_ITEM, YMBRA_TYPE_STATE_ITEM, "tracker"},
    };
    // This stays null until the tracker case has run; with the cases in another order the ASSERT
    // below would stop the test.
    YmbraObject* tracker = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        YmbraObject* parent = std::string(c.parent) == "board" ? frame->GetDashboard()
                              : std::string(c.parent) == "layer" ? Layer(0)
                                                                 : tracker;
        ASSERT_NE(parent, nullptr);
        SelectObject(parent);
        // The command is offered for this parent.
        wxMenu* menu = view->BuildContextMenu();
        wxMenuItem* add = menu->FindItem(ID_OBJMENU_ADD);
        ASSERT_NE(add, nullptr);
        EXPECT_NE(add->GetSubMenu()->FindItem(c.id), nullptr);
        delete menu;

        // Clearing the mark first proves that this command, and not an earlier one, sets it.
        frame->SetModified(false);
        const uint32_t before = parent->GetChildCount();
        Command(view, c.id);
        ASSERT_EQ(parent->GetChildCount(), before + 1);
        YmbraObject* added = parent->GetLastChild();
        EXPECT_EQ(added->GetType(), c.type);
        EXPECT_EQ(view->GetSelectedObject(), added);
        EXPECT_TRUE(parent->CanAddChild(added));
        EXPECT_TRUE(frame->IsModified());
        EXPECT_TRUE(frame->GetTitle().EndsWith(wxS(" *]")));
        wxString label = ToWxString(added->GetTypeName());
        // State items show the state name in angle brackets after the class name, as the full
        // label checked in LabelsAndColours also shows.
        if (c.type == YMBRA_TYPE_STATE_ITEM) label += wxS(" <MyState>");
        EXPECT_EQ(tree->GetItemText(tree->GetSelection()), label);
        EXPECT_TRUE(MirrorsObjects(view));
        if (c.type == YMBRA_TYPE_STATE_TRACKER) tracker = added;
    }
    // Adding a layer puts it above the foreground layer.
    EXPECT_EQ(frame->GetDashboard()->GetChildCount(), 3u);
    // The two starting layers plus the one added by the first case make three, and the new one is
    // the last child.
    EXPECT_EQ(frame->GetDashboard()->GetLastChild()->GetType(), YMBRA_TYPE_LAYER);
}

TEST_F(ObjectViewTest, GroupCommandsBuildTheirChildren) {
    // Tick marks come with a line and a text whose format is "%.0f". A condition comes with two
    // children described True and False.
    SelectObject(Layer(0));
    Command(view, ID_ADD_TICK_MARKS);
    YmbraObject* marks = Layer(0)->GetLastChild();
    EXPECT_EQ(view->GetSelectedObject(), marks);
    ASSERT_EQ(marks->GetChildCount(), 2u);
    EXPECT_EQ(marks->GetChild(0)->GetType(), YMBRA_TYPE_LINE);
    ASSERT_EQ(marks->GetChild(1)->GetType(), YMBRA_TYPE_TEXT);
    EXPECT_EQ(static_cast<YmbraText*>(marks->GetChild(1))->GetText(), PString(u"%.0f"));

    SelectObject(Layer(0));
    Command(view, ID_ADD_CONDITION);
    YmbraObject* condition = Layer(0)->GetLastChild();
    EXPECT_EQ(view->GetSelectedObject(), condition);
    ASSERT_EQ(condition->GetChildCount(), 2u);
    EXPECT_EQ(condition->GetChild(0)->GetDescription(), PString(u"True"));
    EXPECT_EQ(condition->GetChild(1)->GetDescription(), PString(u"False"));

    // Each entry is a depth followed by a label. The group children sit at depth 3, under their
    // group at depth 2, in the order they were added.
    const std::vector<std::string> lines = ItemDepths(tree);
    const std::vector<std::string> expected{"0 Dashboard",
                                            "1 Layer (Background)",
                                            "2 " + ToWxString(marks->GetTypeName()).utf8_string(),
                                            "3 " + ToWxString(marks->GetChild(0)->GetTypeName()).utf8_string(),
                                            "3 " + ToWxString(marks->GetChild(1)->GetTypeName()).utf8_string(),
                                            "2 " + ToWxString(condition->GetTypeName()).utf8_string(),
                                            "3 Container (True)",
                                            "3 Container (False)",
                                            "1 Layer (Foreground)"};
    EXPECT_EQ(lines, expected);
}

// Which classes the Add Object submenu offers for each kind of selected object.
TEST_F(ObjectViewTest, AddSubmenuFollowsTheSelectedKind) {
    SelectObject(Layer(0));
    Command(view, ID_ADD_LINE);
    YmbraObject* line = Layer(0)->GetLastChild();
    SelectObject(Layer(0));
    Command(view, ID_ADD_STATE_TRACKER);
    YmbraObject* tracker = Layer(0)->GetLastChild();

    // The order of this list is the submenu's order for a layer, and it is compared exactly.
    const std::vector<int> groupIds{ID_ADD_CONTAINER, ID_ADD_TICK_MARKS, ID_ADD_NEEDLE, ID_ADD_CONDITION,
                                    ID_ADD_STATE_TRACKER, ID_ADD_LINE, ID_ADD_ELLIPSE, ID_ADD_RECTANGLE,
                                    ID_ADD_ROUND_RECTANGLE, ID_ADD_ARC, ID_ADD_POLYGON, ID_ADD_CURVE,
                                    ID_ADD_WEDGE, ID_ADD_PATH, ID_ADD_PICTURE, ID_ADD_TEXT};
    // For each kind of selection, the ids the Add submenu lists and whether all of them are
    // enabled. A line takes no children, so it gets one disabled ID_ADD_NONE entry.
    const struct {
        YmbraObject* selected;
        std::vector<int> ids;
        bool enabled;
    } cases[] = {
        {frame->GetDashboard(), {ID_ADD_LAYER}, true},
        {Layer(0), groupIds, true},
        {tracker, {ID_ADD_STATE_ITEM}, true},
        {line, {ID_ADD_NONE}, false},
    };
    for (const auto& c : cases) {
        SelectObject(c.selected);
        wxMenu* menu = view->BuildContextMenu();
        std::vector<int> ids;
        for (const auto& [id, enabled] : Items(menu->FindItem(ID_OBJMENU_ADD)->GetSubMenu())) {
            ids.push_back(id);
            EXPECT_EQ(enabled, c.enabled) << id;
        }
        EXPECT_EQ(ids, c.ids);
        delete menu;
    }
}

// The enabling of the context menu for the root, shapes and layers, with and without a copied object.
TEST_F(ObjectViewTest, ContextMenuEnabling) {
    SelectObject(Layer(0));
    Command(view, ID_ADD_LINE);
    YmbraObject* line = Layer(0)->GetLastChild();
    // Returns the ids of the enabled top-level entries only. Items does not descend into the Add
    // submenu.
    auto enabled = [&](YmbraObject* selected) {
        SelectObject(selected);
        wxMenu* menu = view->BuildContextMenu();
        std::set<int> on;
        for (const auto& [id, isOn] : Items(menu))
            if (isOn) on.insert(id);
        delete menu;
        return on;
    };
    // All the top-level commands; a selected layer with a copied layer enables every one of them
    // except Paste Child.
    const std::set<int> all{ID_OBJMENU_ADD,     ID_OBJMENU_NORMALIZE,   ID_OBJMENU_MOVE_UP,
                            ID_OBJMENU_MOVE_DOWN, ID_OBJMENU_COPY,      ID_OBJMENU_CUT,
                            ID_OBJMENU_PASTE_BEFORE, ID_OBJMENU_PASTE_AFTER, ID_OBJMENU_PASTE_CHILD,
                            ID_OBJMENU_DELETE};
    // The clipboard is static and outlives frames, so a copy left by an earlier test would change
    // what is enabled here.
    DashObjectView::SetClipboard(nullptr);
    // The root cannot be moved, copied, cut or deleted, and with nothing copied there is nothing
    // to paste.
    EXPECT_EQ(enabled(frame->GetDashboard()), (std::set<int>{ID_OBJMENU_ADD}));
    EXPECT_EQ(enabled(line), (std::set<int>{ID_OBJMENU_ADD, ID_OBJMENU_MOVE_UP, ID_OBJMENU_MOVE_DOWN,
                                            ID_OBJMENU_COPY, ID_OBJMENU_CUT, ID_OBJMENU_DELETE}));

    // A copied layer: only the dashboard takes it, and pasting beside a shape would put it in a layer.
    SelectObject(Layer(1));
    Command(view, ID_OBJMENU_COPY);
    ASSERT_NE(DashObjectView::GetClipboard(), nullptr);
    // A copied layer can go only under the dashboard, so Paste Child is enabled for the root and
    // for nothing else.
    EXPECT_EQ(enabled(frame->GetDashboard()), (std::set<int>{ID_OBJMENU_ADD, ID_OBJMENU_PASTE_CHILD}));
    std::set<int> layerOn = all;
    layerOn.erase(ID_OBJMENU_PASTE_CHILD);
    // Pasting before or after a layer puts the copy among the dashboard's children, which is
    // allowed. A layer cannot hold a layer, so Paste Child stays off.
    EXPECT_EQ(enabled(Layer(0)), layerOn);
    // Beside the line the copied layer would end up inside a layer, so no paste entry is enabled.
    EXPECT_EQ(enabled(line), (std::set<int>{ID_OBJMENU_ADD, ID_OBJMENU_MOVE_UP, ID_OBJMENU_MOVE_DOWN,
                                            ID_OBJMENU_COPY, ID_OBJMENU_CUT, ID_OBJMENU_DELETE}));

    // A copied line: beside the line yes, into the line no.
    SelectObject(line);
    Command(view, ID_OBJMENU_COPY);
    std::set<int> lineOn{ID_OBJMENU_ADD,     ID_OBJMENU_MOVE_UP,     ID_OBJMENU_MOVE_DOWN,    ID_OBJMENU_COPY,
                         ID_OBJMENU_CUT,     ID_OBJMENU_PASTE_BEFORE, ID_OBJMENU_PASTE_AFTER, ID_OBJMENU_DELETE};
    // A copied line can go beside the line but not into it.
    EXPECT_EQ(enabled(line), lineOn);
    // The layer now takes the line as a child, while pasting the line beside the layer would put
    // it into the dashboard.
    EXPECT_EQ(enabled(Layer(0)).count(ID_OBJMENU_PASTE_CHILD), 1u);
    EXPECT_EQ(enabled(Layer(0)).count(ID_OBJMENU_PASTE_BEFORE), 0u);
}

// Builds a container holding a rectangle, plus a state tracker holding a state item, so that every
// label and colour rule has an object to show it.
TEST_F(ObjectViewTest, LabelsAndColours) {
    SelectObject(Layer(0));
    Command(view, ID_ADD_CONTAINER);
    YmbraObject* container = Layer(0)->GetLastChild();
    SelectObject(container);
    Command(view, ID_ADD_RECTANGLE);
    YmbraObject* clipShape = container->GetFirstChild();
    SelectObject(Layer(0));
    Command(view, ID_ADD_STATE_TRACKER);
    Command(view, ID_ADD_STATE_ITEM);
    YmbraObject* stateItem = view->GetSelectedObject();

    // Id and description through the grid, as the user types them.
    wxPropertyGrid* grid = frame->GetObjectProperties()->GetGrid();
    // Sets a grid entry the way an edit would, converting the text through the property and then
    // changing its value. It also sends wxEVT_PG_CHANGED for that property to the grid's handler.
    auto typeInto = [&](YmbraObject* object, const wxString& name, const wxString& text) {
        SelectObject(object);
        wxPGProperty* p = grid->GetPropertyByName(name);
        ASSERT_NE(p, nullptr) << name;
        wxVariant value;
        ASSERT_TRUE(p->StringToValue(value, text, wxPG_FULL_VALUE | wxPG_EDITABLE_VALUE));
        grid->ChangePropertyValue(p, value);
        wxPropertyGridEvent changed(wxEVT_PG_CHANGED, grid->GetId());
        changed.SetEventObject(grid);
        changed.SetProperty(p);
        grid->GetEventHandler()->ProcessEvent(changed);
    };
    typeInto(stateItem, wxS("Object_Id"), wxS("s1"));
    typeInto(stateItem, wxS("Object_Description"), wxS("first"));
    // Label format: class name, then the state name in angle brackets, the id in brackets and the
    // description in parentheses.
    EXPECT_EQ(tree->GetItemText(ItemOf(stateItem)), wxS("State Item <MyState> [s1] (first)"));

    typeInto(container, wxS("Container_EnableClipping"), wxS("True"));
    const wxColour normal = tree->GetItemTextColour(ItemOf(Layer(1)));
    // A container with clipping on is blue, and its first child, the clip shape, is green. Once
    // either one is made invisible, red takes over.
    EXPECT_EQ(tree->GetItemTextColour(ItemOf(container)), wxColour(0, 0, 255));
    EXPECT_EQ(tree->GetItemTextColour(ItemOf(clipShape)), wxColour(0, 128, 0));
    typeInto(clipShape, wxS("Object_Visible"), wxS("False"));
    EXPECT_EQ(tree->GetItemTextColour(ItemOf(clipShape)), wxColour(255, 0, 0));
    typeInto(container, wxS("Object_Visible"), wxS("False"));
    EXPECT_EQ(tree->GetItemTextColour(ItemOf(container)), wxColour(255, 0, 0));
    // Checks that an ordinary item is not red, so the red seen above really marks the invisible
    // objects.
    EXPECT_NE(normal, wxColour(255, 0, 0));
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxS(" *]")));
}

// A value typed into the grid and not yet confirmed goes to the object that was selected while it
// was typed, when another item is selected.
TEST_F(ObjectViewTest, PendingGridValueGoesToThePreviousSelection) {
    SelectObject(Layer(0));
    wxPropertyGrid* grid = frame->GetObjectProperties()->GetGrid();
    // The grid is shown and given time to settle so that selecting a property creates the text
    // editor that the test types into.
    frame->GetObjectProperties()->Show();
    Settle(100);
    wxPGProperty* id = grid->GetPropertyByName(wxS("Object_Id"));
    ASSERT_NE(id, nullptr);
    ASSERT_TRUE(grid->SelectProperty(id, true));
    wxTextCtrl* editor = wxDynamicCast(grid->GetEditorControl(), wxTextCtrl);
    ASSERT_NE(editor, nullptr);
    editor->SetValue(wxS("typed"));
    // This marks the editor's text as changed without committing it, so the value is still pending
    // when the tree selection moves.
    grid->EditorsValueWasModified();
    SelectObject(Layer(1));
    // The pending text went to the object that was selected while it was typed, Layer(0), and not
    // to the newly selected Layer(1).
    EXPECT_EQ(Layer(0)->GetId(), PString(u"typed"));
    EXPECT_EQ(Layer(1)->GetId(), PString());
    EXPECT_EQ(tree->GetItemText(ItemOf(Layer(0))), wxS("Layer [typed] (Background)"));
    EXPECT_EQ(view->GetSelectedObject(), Layer(1));
}

// A selection made while the property window is hidden still refills its grid; the View menu shows
// the window again with the current selection's entries.
TEST_F(ObjectViewTest, HiddenPropertyWindowFollowsTheSelection) {
    DashObjectProperties* properties = frame->GetObjectProperties();
    // With the window hidden, a new selection must still refill the grid, and showing the window
    // must not need another selection.
    properties->Hide();
    SelectObject(Layer(1));
    wxPropertyGrid* grid = properties->GetGrid();
    ASSERT_NE(grid->GetPropertyByName(wxS("Object_Description")), nullptr);
    EXPECT_EQ(grid->GetPropertyByName(wxS("Object_Description"))->GetValueAsString(), wxS("Foreground"));
    Command(frame, ID_DASHEDIT_VIEW_PROPERTIES);
    EXPECT_TRUE(properties->IsShown());
    EXPECT_EQ(grid->GetPropertyByName(wxS("Object_Description"))->GetValueAsString(), wxS("Foreground"));
}

// Moving keeps the items in step with the objects; the ends do nothing; the lowest layer whose
// picture changed is redrawn.
TEST_F(ObjectViewTest, MoveUpAndDown) {
    YmbraObject* background = Layer(0);
    YmbraObject* foreground = Layer(1);
    frame->SetModified(false);
    SelectObject(background);
    // Background is already first, so Move Up does nothing: the order is unchanged and the
    // modified mark stays clear.
    Command(view, ID_OBJMENU_MOVE_UP);
    EXPECT_FALSE(frame->IsModified());
    EXPECT_EQ(Layer(0), background);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 50, 50);
    cairo_t* context = cairo_create(surface);
    // One render clears the dirty flags, so the flags checked after each move come from that move
    // alone.
    frame->GetDashboard()->RenderToContext(context, 50, 50);
    ASSERT_FALSE(background->IsDirty());
    ASSERT_FALSE(foreground->IsDirty());

    SelectObject(foreground);
    Command(view, ID_OBJMENU_MOVE_UP);
    // After the swap the foreground is the lowest layer whose picture changed, so it is the one
    // marked dirty.
    EXPECT_EQ(Layer(0), foreground);
    EXPECT_EQ(Layer(1), background);
    EXPECT_EQ(view->GetSelectedObject(), foreground);
    EXPECT_TRUE(foreground->IsDirty());
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(MirrorsObjects(view));
    EXPECT_EQ(ItemDepths(tree),
              (std::vector<std::string>{"0 Dashboard", "1 Layer (Foreground)", "1 Layer (Background)"}));

    // Rendering again clears the flags before the move back down, after which the background, now
    // back at index 0, is the dirty one.
    frame->GetDashboard()->RenderToContext(context, 50, 50);
    Command(view, ID_OBJMENU_MOVE_DOWN);
    EXPECT_EQ(Layer(0), background);
    EXPECT_TRUE(background->IsDirty());
    EXPECT_EQ(view->GetSelectedObject(), foreground);
    EXPECT_TRUE(MirrorsObjects(view));
    frame->SetModified(false);
    // The foreground is now last, so Move Down does nothing and does not mark the dashboard
    // modified.
    Command(view, ID_OBJMENU_MOVE_DOWN);
    EXPECT_FALSE(frame->IsModified());
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

TEST_F(ObjectViewTest, CopyCutAndPaste) {
    SelectObject(Layer(0));
    Command(view, ID_ADD_LINE);
    SelectObject(Layer(0));
    Command(view, ID_ADD_ELLIPSE);
    YmbraObject* line = Layer(0)->GetChild(0);
    YmbraObject* ellipse = Layer(0)->GetChild(1);

    SelectObject(line);
    Command(view, ID_OBJMENU_COPY);
    // The clipboard holds a separate copy of the line, not the line itself, so each paste below
    // makes a new object from that copy.
    YmbraObject* copied = DashObjectView::GetClipboard();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, line);
    EXPECT_EQ(copied->GetType(), YMBRA_TYPE_LINE);

    // Before the first child, after the last child, three times from one copy.
    SelectObject(line);
    // The paste goes in at index 0, which pushes the line to index 1, and the pasted object
    // becomes the selection.
    Command(view, ID_OBJMENU_PASTE_BEFORE);
    EXPECT_EQ(Layer(0)->GetChildCount(), 3u);
    EXPECT_EQ(Layer(0)->GetChild(1), line);
    EXPECT_EQ(view->GetSelectedObject(), Layer(0)->GetChild(0));
    SelectObject(ellipse);
    Command(view, ID_OBJMENU_PASTE_AFTER);
    SelectObject(ellipse);
    // Each Paste After goes right after the ellipse, so after two pastes the ellipse stays at
    // index 2 with the two pastes behind it, five children in all.
    Command(view, ID_OBJMENU_PASTE_AFTER);
    EXPECT_EQ(Layer(0)->GetChildCount(), 5u);
    EXPECT_EQ(Layer(0)->GetChild(2), ellipse);
    EXPECT_EQ(DashObjectView::GetClipboard(), copied);
    // Five distinct pointers, none of which is the clipboard object, prove that every paste
    // inserted a fresh copy.
    std::set<YmbraObject*> distinct;
    for (YmbraObject* o = Layer(0)->GetFirstChild(); o; o = o->GetNextSibling()) distinct.insert(o);
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_EQ(distinct.count(copied), 0u);
    EXPECT_TRUE(MirrorsObjects(view));

    // Cut: the clipboard holds a copy of the object, the object and its item are gone, and the tree
    // selects something else later (the grid and canvas must not touch the deleted object).
    SelectObject(ellipse);
    // GetView is the canvas view, which keeps its own selection. Cut has to clear it so that the
    // render below does not reach the deleted ellipse.
    ASSERT_EQ(frame->GetView()->GetSelectedObject(), ellipse);
    Command(view, ID_OBJMENU_CUT);
    EXPECT_EQ(frame->GetView()->GetSelectedObject(), nullptr);
    cairo_surface_destroy(frame->GetView()->RenderToSurface());
    EXPECT_EQ(Layer(0)->GetChildCount(), 4u);
    EXPECT_EQ(DashObjectView::GetClipboard()->GetType(), YMBRA_TYPE_ELLIPSE);
    EXPECT_TRUE(MirrorsObjects(view));
    // The tree picks its new selection later, so events are run before the check.
    Settle(100);
    EXPECT_NE(view->GetSelectedObject(), nullptr);
    SelectObject(Layer(1));
    Command(view, ID_OBJMENU_PASTE_CHILD);
    EXPECT_EQ(Layer(1)->GetChildCount(), 1u);
    EXPECT_EQ(Layer(1)->GetFirstChild()->GetType(), YMBRA_TYPE_ELLIPSE);
    EXPECT_TRUE(MirrorsObjects(view));
}

// Cutting a layer marks the layer that takes its place for redrawing.
TEST_F(ObjectViewTest, CuttingALayerRedrawsTheLayerAbove) {
    // Rendering clears the dirty flags. Cutting Layer(0) moves the foreground to index 0, and that
    // layer has to be flagged for redrawing.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 50, 50);
    cairo_t* context = cairo_create(surface);
    frame->GetDashboard()->RenderToContext(context, 50, 50);
    YmbraObject* foreground = Layer(1);
    ASSERT_FALSE(foreground->IsDirty());
    SelectObject(Layer(0));
    Command(view, ID_OBJMENU_CUT);
    EXPECT_EQ(Layer(0), foreground);
    EXPECT_TRUE(foreground->IsDirty());
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

TEST_F(ObjectViewTest, DeleteAsksFirst) {
    SelectObject(Layer(0));
    Command(view, ID_ADD_CONTAINER);
    // The add before this one selected the new container, so the line goes into the container and
    // the layer keeps a single child.
    Command(view, ID_ADD_LINE);
    YmbraObject* container = Layer(0)->GetFirstChild();
    SelectObject(container);
    frame->SetModified(false);
    // Answering No leaves the container and the modified mark untouched. Yes removes the container
    // together with its line.
    wxTEST_DIALOG(Command(view, ID_OBJMENU_DELETE), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_EQ(Layer(0)->GetChildCount(), 1u);
    EXPECT_FALSE(frame->IsModified());

    wxTEST_DIALOG(Command(view, ID_OBJMENU_DELETE), wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(Layer(0)->GetChildCount(), 0u);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(MirrorsObjects(view));
    Settle(100);
    EXPECT_NE(view->GetSelectedObject(), nullptr);
}

TEST_F(ObjectViewTest, NormalizeBakesTheContainerTransform) {
    ASSERT_NO_FATAL_FAILURE(Load(editor_fixtures::ScaledContainer()));
    YmbraObject* container = Layer(0)->GetFirstChild();
    ASSERT_EQ(container->GetType(), YMBRA_TYPE_CONTAINER);
    SelectObject(container);
    // With No the children keep their stored coordinates; the start x stays 10.
    wxTEST_DIALOG(Command(view, ID_OBJMENU_NORMALIZE), wxExpectModal<wxMessageDialog>(wxNO));
    YmbraLine* line = static_cast<YmbraLine*>(container->GetFirstChild());
    EXPECT_DOUBLE_EQ(line->GetStartPoint().x, 10.0);

    wxTEST_DIALOG(Command(view, ID_OBJMENU_NORMALIZE), wxExpectModal<wxMessageDialog>(wxYES));
    // With Yes the container's transform is applied to its children: the start becomes (30, 20)
    // and the end (50, 40).
    EXPECT_NEAR(line->GetStartPoint().x, 30.0, 1e-9);
    EXPECT_NEAR(line->GetStartPoint().y, 20.0, 1e-9);
    EXPECT_NEAR(line->GetEndPoint().x, 50.0, 1e-9);
    EXPECT_NEAR(line->GetEndPoint().y, 40.0, 1e-9);
    // The grid shows the reset container.
    wxPropertyGrid* grid = frame->GetObjectProperties()->GetGrid();
    // The container's own scale and offset are reset, and the grid shows the reset values without
    // another selection.
    EXPECT_EQ(grid->GetPropertyByName(wxS("Container_ScaleX"))->GetValueAsString(), wxS("1"));
    EXPECT_EQ(grid->GetPropertyByName(wxS("Container_OffsetX"))->GetValueAsString(), wxS("0"));
    EXPECT_TRUE(frame->IsModified());
}

// The clipboard outlives the frame: an object copied in one editor is pasted in the next one.
TEST_F(ObjectViewTest, ClipboardOutlivesTheFrame) {
    SelectObject(Layer(0));
    Command(view, ID_ADD_NEEDLE);
    // Cut moves the needle into the static clipboard before the editor closes.
    Command(view, ID_OBJMENU_CUT);
    CloseEditor();
    ASSERT_EQ(DashEditFrame::GetInstance(), nullptr);

    DashEditFrame* second = OpenEditor();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, nullptr);
    DashObjectView* secondView = second->GetObjectView();
    YmbraObject* layer = second->GetDashboard()->GetFirstChild();
    // Nth(secondView, 1) is the item of the new editor's first layer, as the next ASSERT checks.
    Select(secondView, Nth(secondView, 1));
    ASSERT_EQ(secondView->GetSelectedObject(), layer);
    Command(secondView, ID_OBJMENU_PASTE_CHILD);
    ASSERT_EQ(layer->GetChildCount(), 1u);
    EXPECT_EQ(layer->GetFirstChild()->GetType(), YMBRA_TYPE_NEEDLE);
    // The fixture's frame pointer now names the editor that is still open, not the one already
    // closed.
    frame = second;
}

// Large and deeply nested files: the tree mirrors them (built and labelled without recursion).
TEST_F(ObjectViewTest, LargeAndDeepFilesLoadIntoTheTree) {
    using editor_fixtures::Object;
    std::string lines;
    // Every seventh object, starting with i = 0, is invisible, so the first child of each
    // container is invisible while the second is visible.
    for (int i = 0; i < 199; ++i) lines += Object(100, "<visible>" + std::string(i % 7 ? "yes" : "no") + "</visible>");
    std::string containers;
    // 100 containers with 199 children each give 100 * 200 items, counting each container itself.
    for (int i = 0; i < 100; ++i) containers += Object(3, "<visible>yes</visible><scale_x>1</scale_x><scale_y>1</scale_y>", lines);
    // The reader's own limit on nesting: the deepest chain a file may hold below the layer.
    std::string deep = Object(100, "<visible>yes</visible>");
    // Each pass wraps the chain in one more container, giving YMBRA_MAX_OBJECT_DEPTH - 3 wrappers
    // around the innermost object.
    for (int i = 0; i < YMBRA_MAX_OBJECT_DEPTH - 3; ++i)
        deep = Object(3, "<visible>yes</visible><scale_x>1</scale_x><scale_y>1</scale_y>", deep);
    ASSERT_NO_FATAL_FAILURE(Load(editor_fixtures::Document(editor_fixtures::Layer("Background", containers) +
                                                           editor_fixtures::Layer("Deep", deep))));
    EXPECT_TRUE(MirrorsObjects(view));
    const std::vector<wxTreeItemId> items = PreOrder(tree);
    // Root, the two layers, the 100 * 200 items under Background, the wrappers of the deep chain,
    // and its innermost object.
    EXPECT_EQ(items.size(), size_t(1 + 2 + 100 * 200 + (YMBRA_MAX_OBJECT_DEPTH - 3) + 1));
    // Items 0 to 2 are the root, the Background layer and the first container. Item 3 is that
    // container's first child (i = 0, invisible, red), and item 4 is i = 1, which is visible.
    EXPECT_EQ(tree->GetItemTextColour(items[3]), wxColour(255, 0, 0));
    EXPECT_NE(tree->GetItemTextColour(items[4]), wxColour(255, 0, 0));
    // The Deep layer comes last, so the last item listed is the innermost object of the chain.
    Select(view, items.back());
    EXPECT_EQ(view->GetSelectedObject()->GetType(), YMBRA_TYPE_LINE);
}

// A right click on an item opens the context menu; a pick from it runs on the clicked object.
TEST_F(ObjectViewTest, RightClickMenuCopiesTheClickedObject) {
    // Clearing the clipboard makes the wait below end only when this menu's Copy has run.
    DashObjectView::SetClipboard(nullptr);
    view->Show();
    view->Raise();
    // The view is shown, raised and settled so that the item has a bounding rectangle on screen to
    // click.
    Settle(300);
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(ItemOf(Layer(1)), rect, true));
    const wxPoint where = tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    wxUIActionSimulator sim;
    // The menu runs its own loop: its keys are sent from a timer once it is open.
    wxTimer keys;
    int step = 0;
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator keySim;
        // Add Object, Normalize Children, Move Up, Move Down, Copy Object.
        if (step < 5)
            keySim.Char(WXK_DOWN);
        else if (step == 5)
            keySim.Char(WXK_RETURN);
        else
            keys.Stop();
        ++step;
    });
    sim.MouseMove(where);
    Settle(100);
    // The timer is started before the click, since the click does not come back to the test while
    // the menu is open.
    keys.Start(150);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(RunUntil([] { return DashObjectView::GetClipboard() != nullptr; }, 5000));
    keys.Stop();
    // The right click also moved the tree selection to the clicked item, so Copy ran on the
    // Foreground layer.
    EXPECT_EQ(view->GetSelectedObject(), Layer(1));
    ASSERT_NE(DashObjectView::GetClipboard(), nullptr);
    EXPECT_EQ(DashObjectView::GetClipboard()->GetDescription(), PString(u"Foreground"));
}

}  // namespace
