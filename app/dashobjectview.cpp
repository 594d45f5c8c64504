/*
 * Mirrors the dashboard's object hierarchy in a tree window and edits it. The dashboard comes from
 * the parent edit frame; each tree item carries a DashObjectTreeItemData that points back at its
 * object. Selecting an item refills the property window's grid from that object. Right-click menu
 * commands add, move, copy, cut, paste, delete and normalize objects. Each command changes the
 * object tree first and then the tree control, marks the touched objects dirty, and flags the
 * frame modified so the canvas redraws. Before the selection moves or the structure changes,
 * pending grid edits are committed, and one file-level clipboard serves every view.
 */
#include "dashobjectview.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ymbraboardview.h"
#include "dasheditframe.h"
#include "dashobjectproperties.h"
#include "platform/pstring_wx.h"
#include "quorvi/yarc.h"
#include "quorvi/yboard.h"
#include "quorvi/ycondition.h"
#include "quorvi/ycontainer.h"
#include "quorvi/ycurve.h"
#include "quorvi/yellipse.h"
#include "quorvi/ylayer.h"
#include "quorvi/yline.h"
#include "quorvi/yneedle.h"
#include "quorvi/ypath.h"
#include "quorvi/ypicture.h"
#include "quorvi/ypolygon.h"
#include "quorvi/yrectangle.h"
#include "quorvi/yroundrectangle.h"
#include "quorvi/ystatetracker.h"
#include "quorvi/ytext.h"
#include "quorvi/ytickmarks.h"
#include "quorvi/ywedge.h"
#include "textfieldsize.h"
#include "toolwindowclose.h"

namespace {

// Holds the clone that Paste copies from; it is only replaced through SetClipboard, which deletes
// the previous clone. While it is null every paste entry in the context menu is disabled.
YmbraObject* g_clipboard = nullptr;

// Layers and containers: the two types ClipsChildren may treat as YmbraContainer.
bool IsLayerOrContainer(const YmbraObject* object) {
    const int32_t type = object->GetType();
    return type == YMBRA_TYPE_LAYER || type == YMBRA_TYPE_CONTAINER;
}

// Accepts null and returns false for it, so LabelItem can pass the parent of any object, including
// one whose parent is missing. The cast is reached only after the type check.
bool ClipsChildren(const YmbraObject* object) {
    return object && IsLayerOrContainer(object) && static_cast<const YmbraContainer*>(object)->GetClipChildren();
}

// The types for which Normalize is enabled; OnNormalize casts each of them, state items included,
// to YmbraContainer.
bool IsGroupWithTransform(const YmbraObject* object) {
    const int32_t type = object->GetType();
    return type == YMBRA_TYPE_LAYER || type == YMBRA_TYPE_CONTAINER || type == YMBRA_TYPE_STATE_ITEM;
}

// Where Paste puts the copy: as the selected object's previous sibling, its next sibling, or its
// last child.
enum PastePlace { PASTE_BEFORE, PASTE_AFTER, PASTE_CHILD };

}  // namespace

// Called after a parent's child list changes. place is the object now at the changed position, or
// null when nothing took it (for example, after removing the last child).
void DashMarkStructureChanged(YmbraObject* parent, YmbraObject* place) {
    // A parentless object has nothing to mark.
    if (!parent) return;
    parent->SetDirty(true);
    // Among the dashboard's layers each one is drawn over the picture of those below it, so the
    // layer now at the changed place is the lowest one to redraw.
    if (place && parent->GetType() == YMBRA_TYPE_DASHBOARD) place->SetDirty(true);
}

wxIMPLEMENT_DYNAMIC_CLASS(DashObjectView, wxFrame);

// Tree events are matched by the tree's id. The menu ids are the ones BuildContextMenu appends,
// and PopupMenu delivers the popup's commands to this window.
wxBEGIN_EVENT_TABLE(DashObjectView, wxFrame)
    EVT_CLOSE(DashObjectView::OnClose)
    EVT_TREE_SEL_CHANGED(ID_DASHOBJECTVIEW_TREE, DashObjectView::OnSelChanged)
    EVT_TREE_SEL_CHANGING(ID_DASHOBJECTVIEW_TREE, DashObjectView::OnSelChanging)
    EVT_UPDATE_UI(ID_DASHOBJECTVIEW_TREE, DashObjectView::OnUpdateTree)
    EVT_TREE_ITEM_RIGHT_CLICK(ID_DASHOBJECTVIEW_TREE, DashObjectView::OnItemRightClick)
    EVT_MENU(ID_OBJMENU_NORMALIZE, DashObjectView::OnNormalize)
    EVT_MENU(ID_OBJMENU_MOVE_UP, DashObjectView::OnMoveUp)
    EVT_MENU(ID_OBJMENU_MOVE_DOWN, DashObjectView::OnMoveDown)
    EVT_MENU(ID_OBJMENU_COPY, DashObjectView::OnCopy)
    EVT_MENU(ID_OBJMENU_CUT, DashObjectView::OnCut)
    EVT_MENU(ID_OBJMENU_PASTE_BEFORE, DashObjectView::OnPasteBefore)
    EVT_MENU(ID_OBJMENU_PASTE_AFTER, DashObjectView::OnPasteAfter)
    EVT_MENU(ID_OBJMENU_PASTE_CHILD, DashObjectView::OnPasteChild)
    EVT_MENU(ID_OBJMENU_DELETE, DashObjectView::OnDelete)
    EVT_MENU(ID_ADD_LAYER, DashObjectView::OnAddLayer)
    EVT_MENU(ID_ADD_CONTAINER, DashObjectView::OnAddContainer)
    EVT_MENU(ID_ADD_LINE, DashObjectView::OnAddLine)
    EVT_MENU(ID_ADD_ELLIPSE, DashObjectView::OnAddEllipse)
    EVT_MENU(ID_ADD_RECTANGLE, DashObjectView::OnAddRectangle)
    EVT_MENU(ID_ADD_ROUND_RECTANGLE, DashObjectView::OnAddRoundRectangle)
    EVT_MENU(ID_ADD_ARC, DashObjectView::OnAddArc)
    EVT_MENU(ID_ADD_POLYGON, DashObjectView::OnAddPolygon)
    EVT_MENU(ID_ADD_CURVE, DashObjectView::OnAddCurve)
    EVT_MENU(ID_ADD_WEDGE, DashObjectView::OnAddWedge)
    EVT_MENU(ID_ADD_PATH, DashObjectView::OnAddPath)
    EVT_MENU(ID_ADD_PICTURE, DashObjectView::OnAddPicture)
    EVT_MENU(ID_ADD_TICK_MARKS, DashObjectView::OnAddTickMarks)
    EVT_MENU(ID_ADD_TEXT, DashObjectView::OnAddText)
    EVT_MENU(ID_ADD_NEEDLE, DashObjectView::OnAddNeedle)
    EVT_MENU(ID_ADD_CONDITION, DashObjectView::OnAddCondition)
    EVT_MENU(ID_ADD_STATE_TRACKER, DashObjectView::OnAddStateTracker)
    EVT_MENU(ID_ADD_STATE_ITEM, DashObjectView::OnAddStateItem)
wxEND_EVENT_TABLE()

DashObjectView::DashObjectView() { Init(); }

// Init runs before Create so that m_tree is null even if Create fails, which keeps every helper
// that checks m_tree harmless.
DashObjectView::DashObjectView(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style) {
    Init();
    Create(parent, id, caption, pos, size, style);
}

DashObjectView::~DashObjectView() {
    // The items go while this window can still answer their events.
    if (m_tree) m_tree->DeleteAllItems();
}

// A null tree makes RebuildTree, RefreshLabels, GetItemObject and DefaultClientWidth return early
// until CreateControls has run.
void DashObjectView::Init() { m_tree = nullptr; }

void DashObjectView::DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH) {
    // The minimum is kept for the client area: the outer one follows the frame the window manager draws,
    // which the toolkit learns only as the window is first shown (and then sets the hints again).
    if (m_minClientSize.x > 0 && m_minClientSize.y > 0) {
        const wxSize outer = ClientToWindowSize(m_minClientSize);
        minW = outer.x;
        minH = outer.y;
    }
    // Until Create stores the client minimum it is zero, and the caller's hints pass through
    // unchanged.
    wxFrame::DoSetSizeHints(minW, minH, maxW, maxH, incW, incH);
}

bool DashObjectView::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                            const wxSize& size, long style) {
    // On failure no controls exist and m_tree stays null.
    if (!wxFrame::Create(parent, id, caption, pos, size, style, wxS("frame"))) return false;
    CreateControls();
    // The smallest client area is the tree's smallest size. It is set as a minimum of its own, not through
    // the sizer's size hints: on GTK the toolkit keeps hints taken from a sizer while the window is hidden
    // and applies them again when the window is first shown. That new minimum reaches the display after
    // the window has mapped (at its old minimum), together with the size the editor restores on the map;
    // the toolkit, meanwhile answering configure events of the old size, then asks for the new minimum
    // after the restored size, and the window shrank to it.
    m_minClientSize = GetSizer()->GetMinSize();
    SetMinClientSize(m_minClientSize);
    // The tree's 200 pixels cut ordinary labels and the title: the window starts as wide as a typical
    // label deep in a dashboard and its own title need (it may still be made narrower, down to 200).
    SetClientSize(std::max(m_minClientSize.x, DefaultClientWidth()), m_minClientSize.y);
    // Centring happens after the client size is set, so it uses the final width.
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    // RebuildTree labels items with bare type names only; RefreshLabels(true) then adds state ids,
    // ids, descriptions and colours to every item.
    RebuildTree();
    RefreshLabels(true);
    return true;
}

void DashObjectView::CreateControls() {
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // This initial size also becomes the control's minimum, which the sizer reports and Create
    // keeps as the smallest client area.
    m_tree = new wxTreeCtrl(this, ID_DASHOBJECTVIEW_TREE, wxDefaultPosition, wxSize(200, 250),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE, wxDefaultValidator,
                            wxS("treeCtrl"));
    sizer->Add(m_tree, 1, wxEXPAND, 5);
}

// Returns the item's text start plus the sample label's width, two character widths and the
// vertical scrollbar, or the title width if that is larger. For example, with indent 15 and
// spacing 18 the text starts at 5*15+18 = 93 pixels. Before the tree exists it returns 0, so
// Create's max keeps the minimum width.
int DashObjectView::DefaultClientWidth() const {
    if (!m_tree) return 0;
    // A shape of a needle in a container of a layer: the label starts four levels below the root's.
    const int depth = 4;
    const wxString label = wxS("Rectangle [sliderTrack]");
    const int textX = (depth + 1) * int(m_tree->GetIndent()) + int(m_tree->GetSpacing());
    const int margin = m_tree->GetCharWidth() * 2;
    const int tree = textX + m_tree->GetTextExtent(label).x + margin +
                     std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_tree));
    return std::max(tree, TitleBarWidth(this));
}

// Null when the parent is not an edit frame; every caller checks for that.
DashEditFrame* DashObjectView::GetEditFrame() const { return wxDynamicCast(GetParent(), DashEditFrame); }

Ymbraboard* DashObjectView::GetDashboard() const {
    DashEditFrame* frame = GetEditFrame();
    return frame ? frame->GetDashboard() : nullptr;
}

// ---- Items ----

wxTreeItemId DashObjectView::AppendItem(const wxTreeItemId& parent, YmbraObject* object) {
    // The label is only the type name until LabelItem rewrites it. The item data is how
    // GetItemObject later finds the object.
    return m_tree->AppendItem(parent, ToWxString(object->GetTypeName()), -1, -1, new DashObjectTreeItemData(object));
}

// Drops every item and builds the tree again from the dashboard. Without a dashboard the tree
// stays empty and the grid is left as it was.
void DashObjectView::RebuildTree() {
    if (!m_tree) return;
    m_tree->DeleteAllItems();
    Ymbraboard* board = GetDashboard();
    if (!board) return;
    wxTreeItemId root =
        m_tree->AddRoot(ToWxString(board->GetTypeName()), -1, -1, new DashObjectTreeItemData(board));
    AddChildItems(root, board);
    m_tree->Expand(root);
    // The generic tree control selects a new root by itself, without events: the grid is then
    // filled here.
    if (m_tree->GetSelection() == root) {
        wxTreeEvent none;
        OnSelChanged(none);
    } else {
        m_tree->SelectItem(root);
    }
}

// item must already stand for object; this appends items for all its descendants. One object's
// children are appended in sibling order inside the for loop. Only the order in which subtrees are
// visited is reversed, and that does not change where items land.
void DashObjectView::AddChildItems(const wxTreeItemId& item, YmbraObject* object) {
    // A worklist instead of recursion: files may nest deeply.
    std::vector<std::pair<wxTreeItemId, YmbraObject*>> pending;
    pending.emplace_back(item, object);
    while (!pending.empty()) {
        const std::pair<wxTreeItemId, YmbraObject*> next = pending.back();
        pending.pop_back();
        for (YmbraObject* child = next.second->GetFirstChild(); child; child = child->GetNextSibling())
            pending.emplace_back(AppendItem(next.first, child), child);
    }
}

YmbraObject* DashObjectView::GetItemObject(const wxTreeItemId& item) const {
    if (!m_tree || !item.IsOk()) return nullptr;
    // Every item this class creates carries DashObjectTreeItemData, so the cast matches; an item
    // without data yields null.
    DashObjectTreeItemData* data = static_cast<DashObjectTreeItemData*>(m_tree->GetItemData(item));
    return data ? data->GetObject() : nullptr;
}

wxTreeItemId DashObjectView::GetSelectedItem() const { return m_tree ? m_tree->GetSelection() : wxTreeItemId(); }

YmbraObject* DashObjectView::GetSelectedObject() const { return GetItemObject(GetSelectedItem()); }

// Builds "type <state id> [id] (description)", dropping each empty part. For example, a state item
// with state id on, id knob and no description gets "<type name> <on> [knob]". Colour order:
// hidden wins with red, then a clipping layer or container in blue, then the first child of a
// clipping parent in green.
void DashObjectView::LabelItem(const wxTreeItemId& item, const wxColour& defaultColour) {
    YmbraObject* object = GetItemObject(item);
    if (!object) return;
    wxString label = ToWxString(object->GetTypeName());
    if (object->GetType() == YMBRA_TYPE_STATE_ITEM)
        label += wxString::Format(wxS(" <%s>"), ToWxString(static_cast<YmbraStateItem*>(object)->GetStateId()));
    const PString id = object->GetId();
    if (!id.IsEmpty()) label += wxString::Format(wxS(" [%s]"), ToWxString(id));
    const PString description = object->GetDescription();
    if (!description.IsEmpty()) label += wxString::Format(wxS(" (%s)"), ToWxString(description));
    // Setting the text only when it differs avoids a needless repaint of every item on each
    // refresh.
    if (m_tree->GetItemText(item) != label) m_tree->SetItemText(item, label);
    // The root is never recoloured, so its colour stays the reference RefreshLabels reads as the
    // default.
    if (item == m_tree->GetRootItem()) return;

    wxColour colour = defaultColour;
    YmbraObject* parent = object->GetParent();
    if (!object->IsVisible(true))
        colour = wxColour(255, 0, 0, 255);
    else if (ClipsChildren(object))
        colour = wxColour(0, 0, 255, 255);
    else if (ClipsChildren(parent) && parent->GetFirstChild() == object)
        colour = wxColour(0, 128, 0, 255);
    // Items of the default colour keep the control's own (no attribute per item).
    const wxColour current = m_tree->GetItemTextColour(item);
    // If the item has its own colour, it is set only when it differs. If it has none, it is set
    // only when the wanted colour is not the default, so default items gain no attribute.
    if (current.IsOk() ? current != colour : colour != defaultColour) m_tree->SetItemTextColour(item, colour);
}

// With all set, walks the whole tree; otherwise it walks only item's subtree. The default colour
// is the root's text colour, falling back to the control's foreground when the root has none.
void DashObjectView::RefreshLabels(bool all, const wxTreeItemId& item) {
    if (!m_tree) return;
    const wxTreeItemId root = m_tree->GetRootItem();
    const wxTreeItemId start = all ? root : item;
    if (!start.IsOk()) return;
    wxColour defaultColour = root.IsOk() ? m_tree->GetItemTextColour(root) : wxColour();
    if (!defaultColour.IsOk()) defaultColour = m_tree->GetForegroundColour();
    // Pre-order without recursion; the canvas follows once at the end.
    std::vector<wxTreeItemId> pending{start};
    while (!pending.empty()) {
        const wxTreeItemId current = pending.back();
        pending.pop_back();
        LabelItem(current, defaultColour);
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_tree->GetFirstChild(current, cookie); child.IsOk();
             child = m_tree->GetNextChild(current, cookie))
            children.push_back(child);
        // Children are pushed in reverse so the first child is popped next, visiting items top to
        // bottom.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    RefreshCanvasSelection();
}

void DashObjectView::RefreshCanvasSelection() {
    DashEditFrame* frame = GetEditFrame();
    // The canvas rebuilds its selection marks from the tree's current selection.
    if (frame && frame->GetView()) frame->GetView()->UpdateSelection();
}

// object is always consumed: it is deleted when it is null-checked out or the parent item has no
// object, and otherwise appended as the parent object's last child. Callers must not delete it
// after the call. Selecting the new item goes through OnSelChanging and OnSelChanged, which refill
// the grid.
wxTreeItemId DashObjectView::InsertObject(const wxTreeItemId& parent, YmbraObject* object) {
    YmbraObject* parentObject = GetItemObject(parent);
    if (!object) return wxTreeItemId();
    if (!parentObject) {
        delete object;
        return wxTreeItemId();
    }
    parentObject->AppendChild(object);
    const wxTreeItemId item = AppendItem(parent, object);
    // Adds items for children the object already holds; a freshly made object has none.
    AddChildItems(item, object);
    m_tree->EnsureVisible(item);
    m_tree->SelectItem(item);
    RefreshLabels(true);
    SetModifiedAndRefresh();
    return item;
}

// Drops every reference the window keeps to objects: the canvas selection and the grid first, then
// the tree items and their data.
void DashObjectView::ReleaseAllItems() {
    DashEditFrame* frame = GetEditFrame();
    if (frame && frame->GetView()) frame->GetView()->ClearSelection();
    if (frame && frame->GetObjectProperties()) frame->GetObjectProperties()->GetGrid()->Clear();
    if (m_tree) m_tree->DeleteAllItems();
    RefreshCanvasSelection();
}

void DashObjectView::SetModified() {
    DashEditFrame* frame = GetEditFrame();
    if (frame) frame->SetModified(true);
}

// Marks the document modified and then has the frame redraw its view.
void DashObjectView::SetModifiedAndRefresh() {
    SetModified();
    DashEditFrame* frame = GetEditFrame();
    if (frame) frame->RefreshView();
}

// ---- Selection ----

bool DashObjectView::CommitGrid() {
    DashEditFrame* frame = GetEditFrame();
    DashObjectProperties* properties = frame ? frame->GetObjectProperties() : nullptr;
    if (!properties || !GetSelectedObject()) return true;
    wxPropertyGrid* grid = properties->GetGrid();
    wxWindow* editor = grid->GetEditorControl();
    wxWindow* secondary = grid->GetEditorControlSecondary();
    if ((editor && editor->IsTopLevel()) || (secondary && secondary->IsTopLevel())) return false;
    grid->CommitChangesFromEditor(0);
    return true;
}

// Also called directly with an empty event after RebuildTree and OnNormalize. The grid is emptied
// and filled from the selected object. Its label column is refitted after the fill.
void DashObjectView::OnSelChanged(wxTreeEvent&) {
    YmbraObject* object = GetSelectedObject();
    DashEditFrame* frame = GetEditFrame();
    DashObjectProperties* properties = frame ? frame->GetObjectProperties() : nullptr;
    if (!object || !properties) return;
    wxPropertyGrid* grid = properties->GetGrid();
    grid->Clear();
    object->AddProperties(grid);
    properties->FitLabelColumn();
    // Applied after the fill, so it reaches every bool property the object added.
    grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    grid->Refresh(true);
    RefreshCanvasSelection();
}

// Vetoing keeps the old selection while an editor popup is open. Skip lets the change go on to
// OnSelChanged.
void DashObjectView::OnSelChanging(wxTreeEvent& event) {
    if (!CommitGrid()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void DashObjectView::OnUpdateTree(wxUpdateUIEvent& event) { event.Skip(); }

// Selecting the clicked item first makes the menu act on it. If OnSelChanging vetoes that, the
// menu acts on the item still selected.
void DashObjectView::OnItemRightClick(wxTreeEvent& event) {
    if (event.GetItem().IsOk()) m_tree->SelectItem(event.GetItem());
    if (GetSelectedItem().IsOk()) ShowContextMenu();
}

void DashObjectView::OnClose(wxCloseEvent& event) { HideToolWindowOnClose(*this, event); }

// ---- Context menu ----

wxMenu* DashObjectView::BuildContextMenu() {
    YmbraObject* selected = GetSelectedObject();
    wxMenu* add = new wxMenu;
    // With no selection the type falls to the default case and the submenu only shows the disabled
    // placeholder.
    const int32_t type = selected ? selected->GetType() : YMBRA_TYPE_OBJECT;
    switch (type) {
        case YMBRA_TYPE_DASHBOARD:
            add->Append(ID_ADD_LAYER, _("Layer"), _("Add a new layer object"));
            break;
        case YMBRA_TYPE_LAYER:
        case YMBRA_TYPE_CONTAINER:
        case YMBRA_TYPE_NEEDLE:
        case YMBRA_TYPE_STATE_ITEM:
            add->Append(ID_ADD_CONTAINER, _("Container"), _("Add a new container object"));
            add->AppendSeparator();
            add->Append(ID_ADD_TICK_MARKS, _("Tick Marks"), _("Add a new tick marks object"));
            add->Append(ID_ADD_NEEDLE, _("Needle"), _("Add a new needle object"));
            add->Append(ID_ADD_CONDITION, _("Condition"), _("Add a new condition object"));
            add->Append(ID_ADD_STATE_TRACKER, _("State Tracker"), _("Add a new state tracker object"));
            add->AppendSeparator();
            add->Append(ID_ADD_LINE, _("Line"), _("Add a new line object"));
            add->Append(ID_ADD_ELLIPSE, _("Ellipse"), _("Add a new ellipse object"));
            add->Append(ID_ADD_RECTANGLE, _("Rectangle"), _("Add a new rectangle object"));
            add->Append(ID_ADD_ROUND_RECTANGLE, _("Rounded Rectangle"), _("Add a new rounded rectangle object"));
            add->Append(ID_ADD_ARC, _("Arc"), _("Add a new arc object"));
            add->Append(ID_ADD_POLYGON, _("Polygon"), _("Add a new polygon object"));
            add->Append(ID_ADD_CURVE, _("Bezier Curve"), _("Add a new curve object"));
            add->Append(ID_ADD_WEDGE, _("Pie Wedge"), _("Add a new wedge object"));
            add->Append(ID_ADD_PATH, _("Path"), _("Add a new path object"));
            add->Append(ID_ADD_PICTURE, _("Picture"), _("Add a new picture object"));
            add->Append(ID_ADD_TEXT, _("Text"), _("Add a new text object"));
            break;
        case YMBRA_TYPE_STATE_TRACKER:
            add->Append(ID_ADD_STATE_ITEM, _("State Item"), _("Add a new state item object"));
            break;
        default:
            // A disabled placeholder keeps the submenu from being empty for types that take no
            // children.
            add->Append(ID_ADD_NONE, _("(none)"), wxEmptyString);
            add->Enable(ID_ADD_NONE, false);
            break;
    }

    wxMenu* menu = new wxMenu;
    menu->Append(ID_OBJMENU_ADD, _("Add Object"), add, _("Adds a new child dashboard object"));
    menu->Append(ID_OBJMENU_NORMALIZE, _("Normalize Children"),
                 _("Permanently normalizes child points according to the current rules."));
    menu->Append(ID_OBJMENU_MOVE_UP, _("Move Object Up"), _("Moves the selected dashboard object up one object"));
    menu->Append(ID_OBJMENU_MOVE_DOWN, _("Move Object Down"),
                 _("Moves the selected dashboard object down one object"));
    menu->Append(ID_OBJMENU_COPY, _("Copy Object"), _("Copies the selected dashboard object"));
    menu->Append(ID_OBJMENU_CUT, _("Cut Object"), _("Cuts the selected dashboard object"));
    menu->Append(ID_OBJMENU_PASTE_BEFORE, _("Paste Before Object"),
                 _("Pastes copied object before the selected dashboard object"));
    menu->Append(ID_OBJMENU_PASTE_AFTER, _("Paste After Object"),
                 _("Pastes copied object after the selected dashboard object"));
    menu->Append(ID_OBJMENU_PASTE_CHILD, _("Paste as Child of Object"),
                 _("Pastes copied object as a child of the selected dashboard object"));
    menu->Append(ID_OBJMENU_DELETE, _("Delete Object"), _("Deletes the selected dashboard object"));

    // Everything below needs an object with a parent; the dashboard has none.
    if (!selected || type == YMBRA_TYPE_DASHBOARD || !selected->GetParent()) {
        for (int id : {ID_OBJMENU_MOVE_UP, ID_OBJMENU_MOVE_DOWN, ID_OBJMENU_COPY, ID_OBJMENU_CUT,
                       ID_OBJMENU_PASTE_BEFORE, ID_OBJMENU_PASTE_AFTER, ID_OBJMENU_DELETE})
            menu->Enable(id, false);
    }
    // Enabled for layers, containers and state items, whether or not they have a parent; the
    // dashboard is not one of them.
    menu->Enable(ID_OBJMENU_NORMALIZE, selected && IsGroupWithTransform(selected));
    YmbraObject* clip = g_clipboard;
    if (!clip || !selected) {
        for (int id : {ID_OBJMENU_PASTE_BEFORE, ID_OBJMENU_PASTE_AFTER, ID_OBJMENU_PASTE_CHILD})
            menu->Enable(id, false);
    } else {
        // Paste-as-child asks the selected object; before and after ask its parent. For the
        // dashboard, which has no parent, those two were already disabled above.
        if (!selected->CanAddChild(clip)) menu->Enable(ID_OBJMENU_PASTE_CHILD, false);
        YmbraObject* parent = selected->GetParent();
        if (parent && !parent->CanAddChild(clip)) {
            menu->Enable(ID_OBJMENU_PASTE_BEFORE, false);
            menu->Enable(ID_OBJMENU_PASTE_AFTER, false);
        }
    }
    return menu;
}

void DashObjectView::ShowContextMenu() {
    wxMenu* menu = BuildContextMenu();
    PopupMenu(menu);
    // PopupMenu returns only after the menu closes and its command has been handled, so the menu
    // can be deleted here.
    delete menu;
}

// ---- Commands ----

void DashObjectView::OnNormalize(wxCommandEvent&) {
    // Asks first, because the change rewrites the children's points. Afterwards it refills the
    // grid so it shows the values left after normalizing.
    YmbraObject* selected = GetSelectedObject();
    if (!selected) return;
    wxString text = _("You are about to recalculate all the points of this objects children using");
    text += wxS("\n") + _("the current offset, rotation, and scaling set in this object. However, if");
    text += wxS("\n") + _("you have changed the scaling, this may produce undesirable effects with");
    text += wxS("\n") + _("certain things (like gradients, etc.). Also, some objects cannot store");
    text += wxS("\n") + _("rotation information, so some rotation settings may be lost.");
    text += wxS("\n\n") + _("Are you sure you want to continue?");
    if (wxMessageBox(text, _("Confirm"), wxYES_NO | wxCENTRE | wxICON_WARNING, this) != wxYES) return;
    // The same type check that enables the menu entry guards the cast.
    if (IsGroupWithTransform(selected)) static_cast<YmbraContainer*>(selected)->NormalizeChildren();
    wxTreeEvent none;
    OnSelChanged(none);
    SetModifiedAndRefresh();
}

// item is a new item with a bare label. This adds its descendants, relabels the tree, then scrolls
// to and selects it, which refills the grid.
void DashObjectView::PlaceItem(const wxTreeItemId& item, YmbraObject* object) {
    AddChildItems(item, object);
    RefreshLabels(true);
    m_tree->EnsureVisible(item);
    m_tree->SelectItem(item);
}

// Siblings A,B,C,D with C selected: above is B and twoAbove is A. After MoveChildUp the order is
// A,C,B,D, and the new item goes after A. When the selection is the second child, twoAbove is
// invalid and the item goes to index 0. Deleting the item removes its subtree, which PlaceItem
// builds again.
void DashObjectView::OnMoveUp(wxCommandEvent&) {
    YmbraObject* selected = GetSelectedObject();
    YmbraObject* parent = selected ? selected->GetParent() : nullptr;
    if (!parent || !selected->GetPrevSibling()) return;
    // Pending edits must reach the object before its item, which holds the selection, is deleted.
    if (!CommitGrid()) return;
    const wxTreeItemId item = GetSelectedItem();
    const wxTreeItemId parentItem = m_tree->GetItemParent(item);
    const wxTreeItemId above = m_tree->GetPrevSibling(item);
    const wxTreeItemId twoAbove = above.IsOk() ? m_tree->GetPrevSibling(above) : wxTreeItemId();
    YmbraObject* swapped = selected->GetPrevSibling();
    parent->MoveChildUp(selected);
    m_tree->Delete(item);
    const wxTreeItemId moved =
        twoAbove.IsOk()
            ? m_tree->InsertItem(parentItem, twoAbove, ToWxString(selected->GetTypeName()), -1, -1,
                                 new DashObjectTreeItemData(selected))
            : m_tree->InsertItem(parentItem, size_t(0), ToWxString(selected->GetTypeName()), -1, -1,
                                 new DashObjectTreeItemData(selected));
    PlaceItem(moved, selected);
    selected->SetDirty(true);
    swapped->SetDirty(true);
    // The selected object now holds the earlier of the two swapped places.
    DashMarkStructureChanged(parent, selected);
    SetModifiedAndRefresh();
}

// Siblings A,B,C with A selected: below is B. After MoveChildDown the order is B,A,C, and the new
// item is inserted after B.
void DashObjectView::OnMoveDown(wxCommandEvent&) {
    YmbraObject* selected = GetSelectedObject();
    YmbraObject* parent = selected ? selected->GetParent() : nullptr;
    if (!parent || !selected->GetNextSibling()) return;
    if (!CommitGrid()) return;
    const wxTreeItemId item = GetSelectedItem();
    const wxTreeItemId parentItem = m_tree->GetItemParent(item);
    const wxTreeItemId below = m_tree->GetNextSibling(item);
    YmbraObject* swapped = selected->GetNextSibling();
    parent->MoveChildDown(selected);
    m_tree->Delete(item);
    const wxTreeItemId moved = m_tree->InsertItem(parentItem, below, ToWxString(selected->GetTypeName()), -1, -1,
                                                  new DashObjectTreeItemData(selected));
    PlaceItem(moved, selected);
    selected->SetDirty(true);
    swapped->SetDirty(true);
    // swapped now holds the earlier of the two places.
    DashMarkStructureChanged(parent, swapped);
    SetModifiedAndRefresh();
}

YmbraObject* DashObjectView::GetClipboard() { return g_clipboard; }

// Storing the pointer already held does nothing, so the stored clone is not deleted. Otherwise the
// previous clone is deleted and the new one owned.
void DashObjectView::SetClipboard(YmbraObject* object) {
    if (object == g_clipboard) return;
    delete g_clipboard;
    g_clipboard = object;
}

void DashObjectView::OnCopy(wxCommandEvent&) {
    YmbraObject* selected = GetSelectedObject();
    // The dashboard, having no parent, cannot be copied; a failed clone leaves the clipboard as it
    // was.
    if (!selected || !selected->GetParent()) return;
    if (YmbraObject* copy = selected->Clone()) SetClipboard(copy);
}

void DashObjectView::RemoveAndDelete(const wxTreeItemId& item, YmbraObject* object) {
    YmbraObject* parent = object->GetParent();
    // The next sibling, captured before removal, takes the removed object's place; it is null when
    // the object was the last child.
    YmbraObject* place = object->GetNextSibling();
    // Nothing may keep the object once it is deleted: the grid's pending value goes to it now and
    // the grid is emptied, its items go, and the canvas lets go of it as the selection is gone.
    CommitGrid();
    DashEditFrame* frame = GetEditFrame();
    if (frame && frame->GetObjectProperties()) frame->GetObjectProperties()->GetGrid()->Clear();
    if (frame && frame->GetView()) frame->GetView()->ClearSelection();
    m_tree->Delete(item);
    RefreshCanvasSelection();
    parent->RemoveChild(object);
    delete object;
    DashMarkStructureChanged(parent, place);
}

// The clone is stored before the object is deleted. If cloning fails, nothing is removed.
void DashObjectView::OnCut(wxCommandEvent&) {
    YmbraObject* selected = GetSelectedObject();
    if (!selected || !selected->GetParent()) return;
    YmbraObject* copy = selected->Clone();
    if (!copy) return;
    SetClipboard(copy);
    RemoveAndDelete(GetSelectedItem(), selected);
    SetModifiedAndRefresh();
}

void DashObjectView::OnDelete(wxCommandEvent&) {
    YmbraObject* selected = GetSelectedObject();
    if (!selected || !selected->GetParent()) return;
    const wxString text =
        _("You are about to delete the selected dashboard object, and all of it's children.\n\nDo you want to "
          "continue?");
    // The question's parent is null, so the box is not tied to this window.
    if (wxMessageBox(text, _("Confirm"), wxYES_NO | wxCENTRE | wxICON_WARNING, nullptr) != wxYES) return;
    // The question may have taken long enough for the selection to move: delete what is selected now.
    selected = GetSelectedObject();
    if (!selected || !selected->GetParent()) return;
    RemoveAndDelete(GetSelectedItem(), selected);
    SetModifiedAndRefresh();
}

// Pastes a fresh clone, so the clipboard can be pasted again. Tree positions are found from the
// object order after the move. Before, with siblings A,B,C and C selected: the copy X is appended
// (A,B,C,X), moved to the front (X,A,B,C), then moved down past A and B, making position 2. The
// item goes in at index 2, just before C.
void DashObjectView::Paste(int where) {
    YmbraObject* selected = GetSelectedObject();
    if (!selected || !g_clipboard) return;
    YmbraObject* parent = selected->GetParent();
    // Before and after need a parent; a child paste also works on the dashboard.
    if (where != PASTE_CHILD && !parent) return;
    YmbraObject* copy = g_clipboard->Clone();
    if (!copy) return;
    CommitGrid();
    const wxTreeItemId item = GetSelectedItem();
    const wxString label = ToWxString(copy->GetTypeName());
    wxTreeItemId placed;
    if (where == PASTE_CHILD) {
        selected->AppendChild(copy);
        placed = AppendItem(item, copy);
    } else if (where == PASTE_BEFORE) {
        parent->AppendChild(copy);
        while (copy->GetPrevSibling()) parent->MoveChildUp(copy);
        size_t position = 0;
        while (copy->GetNextSibling() && copy->GetNextSibling() != selected) {
            parent->MoveChildDown(copy);
            ++position;
        }
        placed = m_tree->InsertItem(m_tree->GetItemParent(item), position, label, -1, -1,
                                    new DashObjectTreeItemData(copy));
    } else {
        // After: with A,B,C and A selected, the appended X moves up from A,B,C,X until its
        // previous sibling is A, giving A,X,B,C. The item is inserted after A's item.
        parent->AppendChild(copy);
        while (copy->GetPrevSibling() && copy->GetPrevSibling() != selected) parent->MoveChildUp(copy);
        placed = m_tree->InsertItem(m_tree->GetItemParent(item), item, label, -1, -1,
                                    new DashObjectTreeItemData(copy));
    }
    PlaceItem(placed, copy);
    copy->SetDirty(true);
    // The copy's parent is the selected object for a child paste, and the selected object's parent
    // otherwise.
    DashMarkStructureChanged(copy->GetParent(), copy);
    SetModifiedAndRefresh();
}

void DashObjectView::OnPasteBefore(wxCommandEvent&) { Paste(PASTE_BEFORE); }
void DashObjectView::OnPasteAfter(wxCommandEvent&) { Paste(PASTE_AFTER); }
void DashObjectView::OnPasteChild(wxCommandEvent&) { Paste(PASTE_CHILD); }

// ---- Add commands ----

void DashObjectView::OnAddLayer(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraLayer); }
void DashObjectView::OnAddContainer(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraContainer); }
void DashObjectView::OnAddLine(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraLine); }
void DashObjectView::OnAddEllipse(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraEllipse); }
void DashObjectView::OnAddRectangle(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraRectangle); }
void DashObjectView::OnAddRoundRectangle(wxCommandEvent&) {
    InsertObject(GetSelectedItem(), new YmbraRoundRectangle);
}
void DashObjectView::OnAddArc(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraArc); }
void DashObjectView::OnAddPolygon(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraPolygon); }
void DashObjectView::OnAddCurve(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraCurve); }
void DashObjectView::OnAddWedge(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraWedge); }
void DashObjectView::OnAddPath(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraPath); }
void DashObjectView::OnAddPicture(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraPicture); }
void DashObjectView::OnAddText(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraText); }
void DashObjectView::OnAddNeedle(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraNeedle); }
void DashObjectView::OnAddStateTracker(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraStateTracker); }
void DashObjectView::OnAddStateItem(wxCommandEvent&) { InsertObject(GetSelectedItem(), new YmbraStateItem); }

void DashObjectView::OnAddTickMarks(wxCommandEvent&) {
    // Each InsertObject selects its own new item, so the selection is moved back to the tick marks
    // at the end.
    const wxTreeItemId marks = InsertObject(GetSelectedItem(), new YmbraTickMarks);
    if (!marks.IsOk()) return;
    // The tick line and the label text are the templates the tick marks draw at every tick.
    InsertObject(marks, new YmbraLine);
    YmbraText* label = new YmbraText;
    // A printf-style format with no decimal places.
    label->SetText(PString(u"%.0f"));
    InsertObject(marks, label);
    m_tree->EnsureVisible(marks);
    m_tree->SelectItem(marks);
}

// The two containers are made before the condition is inserted. If that insertion fails they were
// never handed to InsertObject, so they are deleted here.
void DashObjectView::OnAddCondition(wxCommandEvent&) {
    YmbraCondition* condition = new YmbraCondition;
    YmbraContainer* whenTrue = new YmbraContainer;
    YmbraContainer* whenFalse = new YmbraContainer;
    whenTrue->SetDescription(ToPString(_("True")));
    whenFalse->SetDescription(ToPString(_("False")));
    const wxTreeItemId item = InsertObject(GetSelectedItem(), condition);
    if (!item.IsOk()) {
        delete whenTrue;
        delete whenFalse;
        return;
    }
    // The condition shows its first child while it holds and its second while it does not.
    InsertObject(item, whenTrue);
    InsertObject(item, whenFalse);
    m_tree->EnsureVisible(item);
    m_tree->SelectItem(item);
}
