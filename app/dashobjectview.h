#pragma once
// DashObjectView: the layout editor's object tree window. One tree item per dashboard object under a
// root item for the dashboard, in drawing order; the selected item is the editor's current object.
// Its context menu adds child objects, normalizes a container's children, moves an object among its
// siblings, and copies, cuts, pastes and deletes objects through one process-wide object clipboard
// that outlives the editor frame.
#include <wx/frame.h>
#include <wx/treectrl.h>

class DashEditFrame;
class Ymbraboard;
class YmbraObject;
class wxMenu;

enum {
    ID_DASHOBJECTVIEW_TREE = 10001,
    ID_OBJMENU_ADD = 10304,
    ID_OBJMENU_NORMALIZE = 10305,
    ID_OBJMENU_MOVE_UP = 10306,
    ID_OBJMENU_MOVE_DOWN = 10307,
    ID_OBJMENU_COPY = 10308,
    ID_OBJMENU_CUT = 10309,
    ID_OBJMENU_PASTE_BEFORE = 10310,
    ID_OBJMENU_PASTE_AFTER = 10311,
    ID_OBJMENU_PASTE_CHILD = 10312,
    ID_OBJMENU_DELETE = 10313,
    ID_ADD_NONE = 10404,
    ID_ADD_LAYER = 10405,
    ID_ADD_CONTAINER = 10406,
    ID_ADD_LINE = 10453,
    ID_ADD_ELLIPSE = 10454,
    ID_ADD_RECTANGLE = 10455,
    ID_ADD_ROUND_RECTANGLE = 10456,
    ID_ADD_ARC = 10457,
    ID_ADD_POLYGON = 10458,
    ID_ADD_CURVE = 10459,
    ID_ADD_WEDGE = 10460,
    ID_ADD_PATH = 10461,
    ID_ADD_PICTURE = 10553,
    ID_ADD_TICK_MARKS = 10554,
    ID_ADD_TEXT = 10555,
    ID_ADD_NEEDLE = 10556,
    ID_ADD_CONDITION = 10557,
    ID_ADD_STATE_TRACKER = 10558,
    ID_ADD_STATE_ITEM = 10559,
};

// The object a tree item shows; not owned (objects belong to their parents).
class DashObjectTreeItemData : public wxTreeItemData {
public:
    explicit DashObjectTreeItemData(YmbraObject* object) : m_object(object) {}
    YmbraObject* GetObject() const { return m_object; }

private:
    YmbraObject* m_object;
};

class DashObjectView : public wxFrame {
    wxDECLARE_DYNAMIC_CLASS(DashObjectView);
    wxDECLARE_EVENT_TABLE();

public:
    DashObjectView();
    DashObjectView(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                   long style);
    ~DashObjectView() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    void CreateControls();

    wxTreeCtrl* GetTree() const { return m_tree; }
    // The client width the window starts with: wide enough for a typical label deep in a dashboard
    // ("Rectangle [sliderTrack]" four levels below the root) and for the window's title.
    int DefaultClientWidth() const;
    DashEditFrame* GetEditFrame() const;
    Ymbraboard* GetDashboard() const;

    void RebuildTree();
    // Relabels and recolours the item and its descendants (all: from the root), then updates the
    // canvas selection once.
    void RefreshLabels(bool all, const wxTreeItemId& item = wxTreeItemId());
    // Appends items for the object's descendants under the item.
    void AddChildItems(const wxTreeItemId& item, YmbraObject* object);
    wxTreeItemId GetSelectedItem() const;
    YmbraObject* GetSelectedObject() const;
    YmbraObject* GetItemObject(const wxTreeItemId& item) const;
    // Appends the object as the last child of the item's object and selects its new item.
    wxTreeItemId InsertObject(const wxTreeItemId& parent, YmbraObject* object);
    // Lets go of every item before the objects they show are deleted: the grid's pending value is
    // committed and the grid cleared, the items removed and the canvas selection updated.
    void ReleaseAllItems();

    void SetModified();
    void SetModifiedAndRefresh();
    // Commits the value pending in the grid's editor to the selected object; false when an editor
    // dialog is open and the selection must stay.
    bool CommitGrid();

    // The context menu for the selected object, with its enabling applied; owned by the caller.
    wxMenu* BuildContextMenu();
    void ShowContextMenu();

    // The process-wide object clipboard (a deep copy owned by the clipboard), null when empty.
    static YmbraObject* GetClipboard();
    static void SetClipboard(YmbraObject* object);

    void OnSelChanged(wxTreeEvent& event);
    void OnSelChanging(wxTreeEvent& event);
    void OnUpdateTree(wxUpdateUIEvent& event);
    void OnItemRightClick(wxTreeEvent& event);
    void OnClose(wxCloseEvent& event);

    void OnNormalize(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnPasteBefore(wxCommandEvent& event);
    void OnPasteAfter(wxCommandEvent& event);
    void OnPasteChild(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

    void OnAddLayer(wxCommandEvent& event);
    void OnAddContainer(wxCommandEvent& event);
    void OnAddLine(wxCommandEvent& event);
    void OnAddEllipse(wxCommandEvent& event);
    void OnAddRectangle(wxCommandEvent& event);
    void OnAddRoundRectangle(wxCommandEvent& event);
    void OnAddArc(wxCommandEvent& event);
    void OnAddPolygon(wxCommandEvent& event);
    void OnAddCurve(wxCommandEvent& event);
    void OnAddWedge(wxCommandEvent& event);
    void OnAddPath(wxCommandEvent& event);
    void OnAddPicture(wxCommandEvent& event);
    void OnAddTickMarks(wxCommandEvent& event);
    void OnAddText(wxCommandEvent& event);
    void OnAddNeedle(wxCommandEvent& event);
    void OnAddCondition(wxCommandEvent& event);
    void OnAddStateTracker(wxCommandEvent& event);
    void OnAddStateItem(wxCommandEvent& event);

protected:
    // Keeps the minimum a client size: the outer minimum is worked out anew from it whenever the hints are set.
    void DoSetSizeHints(int minW, int minH, int maxW, int maxH, int incW, int incH) override;

private:
    void Init();
    wxTreeItemId AppendItem(const wxTreeItemId& parent, YmbraObject* object);
    // Labels and colours one item.
    void LabelItem(const wxTreeItemId& item, const wxColour& defaultColour);
    // Re-creates the items of a moved or pasted object at its new place and selects it.
    void PlaceItem(const wxTreeItemId& item, YmbraObject* object);
    void RefreshCanvasSelection();
    // Removes the object from its parent and deletes it, after its items and the canvas selection
    // have let go of it; the lowest affected layer is marked dirty.
    void RemoveAndDelete(const wxTreeItemId& item, YmbraObject* object);
    void Paste(int where);

    wxTreeCtrl* m_tree;
    wxSize m_minClientSize;  // the smallest client area (the tree's smallest size)
};

// Marks the dashboard's layers from the given one upward for redrawing after the layer order changed
// (a layer removed, moved or inserted there); for an object below a layer its ancestors are marked.
void DashMarkStructureChanged(YmbraObject* parent, YmbraObject* place);
