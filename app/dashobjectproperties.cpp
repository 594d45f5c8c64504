#include "dashobjectproperties.h"

#include <gtk/gtk.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include "dasheditframe.h"
#include "dashobjectview.h"
#include "quorvi/ymbraproperties.h"
#include "quorvi/yobject.h"
#include "toolwindowclose.h"

namespace {

// The grid places its cells' controls (the text field, the "..." button) itself. The scrolled
// window's habit of scrolling a child into full view when it takes the focus would move the button
// of a half-shown row away from under the pointer between the press and the release of the click
// that focused it, and the click would be lost.
class ObjectGrid : public wxPropertyGrid {
public:
    using wxPropertyGrid::wxPropertyGrid;

    bool ShouldScrollToChildOnFocus(wxWindow*) override { return false; }
};

}  // namespace

wxIMPLEMENT_CLASS(DashObjectProperties, wxFrame);

wxBEGIN_EVENT_TABLE(DashObjectProperties, wxFrame)
    EVT_CLOSE(DashObjectProperties::OnClose)
    EVT_PG_CHANGED(ID_DASHOBJECTPROPERTIES_GRID, DashObjectProperties::OnPropertyGridChanged)
wxEND_EVENT_TABLE()

DashObjectProperties::DashObjectProperties(wxWindow* parent, wxWindowID id, const wxString& caption,
                                           const wxPoint& pos, const wxSize& size, long style)
    : m_grid(nullptr) {
    Create(parent, id, caption, pos, size, style);
}

DashObjectProperties::~DashObjectProperties() {
    if (m_grid) m_grid->Clear();
    if (m_kept) m_kept->Clear();
}

bool DashObjectProperties::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                  const wxSize& size, long style) {
    if (!wxFrame::Create(parent, id, caption, pos, size, style, wxS("frame"))) return false;
    CreateControls();
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    return true;
}

void DashObjectProperties::CreateControls() {
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_grid = new ObjectGrid(this, ID_DASHOBJECTPROPERTIES_GRID, wxDefaultPosition, wxSize(200, 250),
                                wxSUNKEN_BORDER | wxTAB_TRAVERSAL | wxPG_TOOLTIPS | wxPG_BOLD_MODIFIED,
                                wxS("wxPropertyGrid"));
    sizer->Add(m_grid, 1, wxEXPAND, 5);
    // GTK's overlay scroll bar lies over the right edge of the grid, where the "..." buttons of the
    // cells are, and takes their clicks once the pointer comes near: the bar gets room of its own,
    // and the cells end beside it.
    if (GTK_IS_SCROLLED_WINDOW(m_grid->m_widget))
        gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(m_grid->m_widget), FALSE);
    // Enter starts editing the selected entry; Tab and Shift+Tab move between entries.
    m_grid->AddActionTrigger(wxPG_ACTION_EDIT, WXK_RETURN);
    m_grid->DedicateKey(WXK_RETURN);
    m_grid->AddActionTrigger(wxPG_ACTION_NEXT_PROPERTY, WXK_TAB);
    m_grid->AddActionTrigger(wxPG_ACTION_PREV_PROPERTY, WXK_TAB, wxMOD_SHIFT);
    m_grid->DedicateKey(WXK_TAB);
    m_grid->Bind(wxEVT_SIZE, &DashObjectProperties::OnGridSize, this);
    m_grid->Bind(wxEVT_PG_COL_BEGIN_DRAG, [this](wxPropertyGridEvent& event) {
        m_fitLabels = false;
        event.Skip();
    });
}

void DashObjectProperties::FitLabelColumn() {
    m_fitLabels = true;
    m_grid->SetSplitterLeft(false);
}

void DashObjectProperties::OnGridSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_fitLabels || m_refitQueued) return;
    // After the grid has taken the new size (which may move the splitter).
    m_refitQueued = true;
    CallAfter([this] {
        m_refitQueued = false;
        if (!m_fitLabels) return;
        const int before = m_grid->GetSplitterPosition();
        m_grid->SetSplitterLeft(false);
        if (m_grid->GetSplitterPosition() != before) m_grid->Refresh();
    });
}

void DashObjectProperties::OnPropertyGridChanged(wxPropertyGridEvent&) {
    DashEditFrame* frame = wxDynamicCast(GetParent(), DashEditFrame);
    DashObjectView* view = frame ? frame->GetObjectView() : nullptr;
    YmbraObject* object = view ? view->GetSelectedObject() : nullptr;
    // The grid is filled only from a selected object; a change without one has nothing to go to.
    if (!object) return;
    object->OnPropertiesChanged(m_grid);
    ShowKeptValues(object);
    object->SetDirty(true);
    view->RefreshLabels(true);
    frame->SetModified(true);
    frame->RefreshView();
}

// The grid shows what the object kept of a change, not what was typed (an opacity of 300 is kept as
// its low eight bits, 44): the entries are built again from the object in a grid that is never
// shown, and the values that differ are taken over. The entries, the selection and the open cell
// editor stay as they are.
void DashObjectProperties::ShowKeptValues(YmbraObject* object) {
    if (!m_kept) {
        m_kept = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxSize(1, 1), 0, wxS("keptValues"));
        m_kept->Hide();
    }
    object->AddProperties(m_kept);
    YGridShowValues(m_grid, m_kept);
    m_kept->Clear();
}

void DashObjectProperties::OnClose(wxCloseEvent& event) { HideToolWindowOnClose(*this, event); }
