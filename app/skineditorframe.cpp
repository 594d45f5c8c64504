/*
 * Builds the skin set editor's main window and handles its file, window and grid events. The left
 * side holds a thumbnail list of screens. The right side holds a general settings grid, a screen
 * settings grid, and an object list beside an object settings grid, each group with its own
 * command buttons. The frame owns the skin set; the screen list reads it through a frame pointer
 * that is set after creation and cleared in the destructor. Selecting an object, or a
 * RefreshGridsEventType command, rebuilds the grids. Closing is held back while a dashboard edit
 * or the upload dialog is open; otherwise it passes through a save prompt before the window
 * placement is stored.
 */
#include "skineditorframe.h"

#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "embeddedicons.h"
#include "net/psiteconfig.h"
#include "platform/pconfig_wx.h"
#include "platform/pstring_wx.h"
#include "platform/uihooks.h"
#include "skinrt/skindefault.h"
#include "skineditlistbox.h"
#include "skinrt/skinobject.h"
#include "skinrt/skinscreen.h"
#include "uploadcommand.h"

// Defines the custom command event that, sent with any id, leads to OnRefreshGrids.
wxDEFINE_EVENT(RefreshGridsEventType, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(SkinEditorFrame, wxFrame);

// The update-UI entries recompute their buttons' enabled state on each idle cycle. All three grids
// share one change handler.
wxBEGIN_EVENT_TABLE(SkinEditorFrame, wxFrame)
    EVT_CLOSE(SkinEditorFrame::OnCloseWindow)
    EVT_MENU(ID_NEW, SkinEditorFrame::OnNew)
    EVT_MENU(ID_OPEN, SkinEditorFrame::OnOpen)
    EVT_MENU(ID_SAVE, SkinEditorFrame::OnSave)
    EVT_MENU(ID_SAVE_AS, SkinEditorFrame::OnSaveAs)
    EVT_MENU(ID_EXIT, SkinEditorFrame::OnFileExit)
    EVT_BUTTON(ID_PREVIEW, SkinEditorFrame::OnPreview)
    EVT_BUTTON(ID_EDIT_DASHBOARD, SkinEditorFrame::OnEditDashboard)
    EVT_UPDATE_UI(ID_EDIT_DASHBOARD, SkinEditorFrame::OnEditDashboardUpdate)
    EVT_BUTTON(ID_UPLOAD, SkinEditorFrame::OnUpload)
    EVT_LISTBOX(ID_OBJECT_LIST, SkinEditorFrame::OnObjectListSelected)
    EVT_COMMAND(wxID_ANY, RefreshGridsEventType, SkinEditorFrame::OnRefreshGrids)
    EVT_PG_CHANGED(ID_GENERAL_GRID, SkinEditorFrame::OnPropertyChanged)
    EVT_PG_CHANGED(ID_DASHBOARD_GRID, SkinEditorFrame::OnPropertyChanged)
    EVT_PG_CHANGED(ID_OBJECT_GRID, SkinEditorFrame::OnPropertyChanged)
    // Screen and object commands (skineditorframe_cmds.cpp).
    EVT_BUTTON(ID_ADD_DASHBOARD, SkinEditorFrame::OnAddDashboard)
    EVT_BUTTON(ID_DELETE_DASHBOARD, SkinEditorFrame::OnDeleteDashboard)
    EVT_UPDATE_UI(ID_DELETE_DASHBOARD, SkinEditorFrame::OnUpdateScreenSelected)
    EVT_BUTTON(ID_MOVE_UP, SkinEditorFrame::OnMoveDashboardUp)
    EVT_UPDATE_UI(ID_MOVE_UP, SkinEditorFrame::OnUpdateMoveDashboardUp)
    EVT_BUTTON(ID_MOVE_DOWN, SkinEditorFrame::OnMoveDashboardDown)
    EVT_UPDATE_UI(ID_MOVE_DOWN, SkinEditorFrame::OnUpdateMoveDashboardDown)
    EVT_BUTTON(ID_ADD_OBJECT, SkinEditorFrame::OnAddObject)
    EVT_UPDATE_UI(ID_ADD_OBJECT, SkinEditorFrame::OnUpdateScreenSelected)
    EVT_BUTTON(ID_DELETE_OBJECT, SkinEditorFrame::OnDeleteObject)
    EVT_UPDATE_UI(ID_DELETE_OBJECT, SkinEditorFrame::OnUpdateObjectSelected)
    EVT_BUTTON(ID_COPY_OBJECT, SkinEditorFrame::OnCopyObject)
    EVT_UPDATE_UI(ID_COPY_OBJECT, SkinEditorFrame::OnUpdateObjectSelected)
    EVT_BUTTON(ID_PASTE_OBJECT, SkinEditorFrame::OnPasteObject)
    EVT_UPDATE_UI(ID_PASTE_OBJECT, SkinEditorFrame::OnUpdatePasteObject)
wxEND_EVENT_TABLE()

SkinEditorFrame::SkinEditorFrame() { Init(); }

SkinEditorFrame::SkinEditorFrame(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style) {
    Init();
    Create(parent, id, caption, pos, size, style);
}

SkinEditorFrame::~SkinEditorFrame() {
    // The child windows outlive the skin set: the toolkit destroys them after this, and a grid losing
    // the focus then repaints the window, the screen list included, which must no longer read screens.
    if (m_screenList) m_screenList->SetFrame(nullptr);
}

// Both constructors call this first, so every pointer is null and every flag clear before Create
// runs, or before an unused frame is destroyed.
void SkinEditorFrame::Init() {
    m_screenList = nullptr;
    m_generalGrid = nullptr;
    m_dashboardGrid = nullptr;
    m_objectList = nullptr;
    m_objectGrid = nullptr;
    m_gridScreen = nullptr;
    m_gridObject = nullptr;
    m_gridsShowModel = false;
    m_fillingGrids = false;
    m_writingBack = false;
    m_modified = false;
}

bool SkinEditorFrame::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style) {
    // Create fails only when the window itself cannot be made; past this point it returns true,
    // even when the default skin set reported errors.
    if (!wxFrame::Create(parent, id, caption, pos, size, style, wxS("frame"))) return false;
    CreateControls();
    if (GetSizer()) GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    SetIcons(LoadEmbeddedIconBundle(wxS("images/paint_tray_16x16.png"), wxS("images/paint_tray_32x32.png")));
    Show(true);
    // Applied after Centre, so the stored placement overrides the centring.
    LoadPlacement();
    // Only from here on does the list read screens; before this, every entry resolves to no
    // screen.
    m_screenList->SetFrame(this);
    // A failed default set is reported together with the set's own error list, and the frame is
    // still set up afterwards.
    if (!CreateDefaultSkinSet(m_skinSet)) ShowError(_("Failed to create Quorvi skin set!"), ErrorListText());
    RefreshPropertyGrids();
    // The starting set is marked unmodified, so the title shows no asterisk.
    SetModified(false);
    UpdateTitle();
    return true;
}

void SkinEditorFrame::CreateControls() {
    wxMenuBar* menuBar = new wxMenuBar;
    wxMenu* fileMenu = new wxMenu;
    fileMenu->Append(ID_NEW, _("&New\tCtrl+N"), wxEmptyString, wxITEM_NORMAL);
    fileMenu->Append(ID_OPEN, _("&Open\tCtrl+O"), wxEmptyString, wxITEM_NORMAL);
    fileMenu->Append(ID_SAVE, _("&Save\tCtrl+S"), wxEmptyString, wxITEM_NORMAL);
    fileMenu->Append(ID_SAVE_AS, _("Save &As..."), wxEmptyString, wxITEM_NORMAL);
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_EXIT, _("E&xit\tAlt+F4"), wxEmptyString, wxITEM_NORMAL);
    menuBar->Append(fileMenu, _("&File"));
    SetMenuBar(menuBar);

    wxBoxSizer* frameSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(frameSizer);
    wxPanel* panel = new wxPanel(this, ID_PANEL, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL,
                                 wxS("panel"));
    frameSizer->Add(panel, 1, wxEXPAND, 0);

    wxBoxSizer* panelSizer = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(panelSizer);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    panelSizer->Add(row, 1, wxEXPAND | wxALL, 5);

    // The list box ignores the string list passed here and draws its entries from the skin set.
    m_screenList = new SkinEditListBox(panel, ID_SCREEN_LIST, wxDefaultPosition, wxSize(250, 200), wxArrayString(),
                                       wxSUNKEN_BORDER | wxLB_SINGLE);
    row->Add(m_screenList, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* groups = new wxBoxSizer(wxVERTICAL);
    row->Add(groups, 1, wxEXPAND, 0);

    // A titled group in the column, and a row of command buttons in a group.
    auto addGroup = [&](const wxString& title, int proportion, int flags) {
        wxStaticBox* box =
            new wxStaticBox(panel, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0, wxS("groupBox"));
        wxStaticBoxSizer* sizer = new wxStaticBoxSizer(box, wxVERTICAL);
        // Each group sits in the right-hand column with a 5-pixel border. Its proportion sets its
        // share of the height, and the object group gets twice the share of each other group.
        groups->Add(sizer, proportion, flags, 5);
        return sizer;
    };
    struct Command {
        int id;
        wxString label;
    };
    // The buttons go into one horizontal row inside the group, in list order, each with a 5-pixel
    // border.
    auto addButtons = [&](wxStaticBoxSizer* group, int flags, std::initializer_list<Command> commands) {
        wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
        group->Add(buttons, 0, flags, 0);
        for (const Command& c : commands)
            buttons->Add(new wxButton(panel, c.id, c.label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    };

    // General settings.
    wxStaticBoxSizer* generalSizer = addGroup(_("General Settings"), 1, wxEXPAND);
    addButtons(generalSizer, 0,
               {{ID_PREVIEW, _("&Preview Quorvi Skin Set")},
                {ID_UPLOAD, _("&Upload Skin Set to ") + ToWxString(GetSiteName())}});
    m_generalGrid = CreateGrid(panel, ID_GENERAL_GRID, wxSize(100, 50));
    generalSizer->Add(m_generalGrid, 1, wxEXPAND | wxALL, 5);

    // Dashboard screen settings.
    wxStaticBoxSizer* screenSizer = addGroup(_("Dashboard Screen Settings"), 1, wxEXPAND | wxTOP | wxBOTTOM);
    addButtons(screenSizer, wxEXPAND,
               {{ID_ADD_DASHBOARD, _("&Add Dashboard")},
                {ID_EDIT_DASHBOARD, _("&Edit Dashboard")},
                {ID_DELETE_DASHBOARD, _("&Delete Dashboard")},
                {ID_MOVE_UP, _("Move &Up")},
                {ID_MOVE_DOWN, _("&Move Down")}});
    wxBoxSizer* screenGridSizer = new wxBoxSizer(wxHORIZONTAL);
    screenSizer->Add(screenGridSizer, 1, wxEXPAND, 0);
    m_dashboardGrid = CreateGrid(panel, ID_DASHBOARD_GRID, wxSize(100, 100));
    screenGridSizer->Add(m_dashboardGrid, 1, wxEXPAND | wxALL, 5);

    // Dashboard object settings.
    wxStaticBoxSizer* objectSizer = addGroup(_("Dashboard Object Settings"), 2, wxEXPAND | wxTOP | wxBOTTOM);
    addButtons(objectSizer, wxEXPAND,
               {{ID_ADD_OBJECT, _("Add Object")},
                {ID_DELETE_OBJECT, _("Delete Object")},
                {ID_COPY_OBJECT, _("&Copy Object")},
                {ID_PASTE_OBJECT, _("&Paste Object")}});
    // The object list grows with the frame too, at a third of the width the two columns gain, so that
    // long object ids stay readable.
    wxFlexGridSizer* objectGridSizer = new wxFlexGridSizer(2, 2, 0, 0);
    // Row 1 holds the object list and the object grid, so only that row stretches vertically; row
    // 0 keeps the height of its labels.
    objectGridSizer->AddGrowableRow(1);
    objectGridSizer->AddGrowableCol(0, 1);
    objectGridSizer->AddGrowableCol(1, 2);
    objectSizer->Add(objectGridSizer, 1, wxEXPAND, 0);
    objectGridSizer->Add(new wxStaticText(panel, wxID_STATIC, _("Object List:")), 0,
                         wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    objectGridSizer->Add(new wxStaticText(panel, wxID_STATIC, _("Object Settings:")), 0,
                         wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP, 5);
    m_objectList = new wxListBox(panel, ID_OBJECT_LIST, wxDefaultPosition, wxDefaultSize, wxArrayString(), wxLB_SINGLE);
    objectGridSizer->Add(m_objectList, 0, wxEXPAND | wxALL, 5);
    m_objectGrid = CreateGrid(panel, ID_OBJECT_GRID, wxSize(100, 100));
    objectGridSizer->Add(m_objectGrid, 1, wxEXPAND | wxALL, 5);
}

// ---- Title and modified state ----

void SkinEditorFrame::UpdateTitle() {
    // Example: with no path and the set modified, the title ends in "[New File *]"; with a path
    // and no changes, it ends in "[path]". The opening bracket is part of the translated text, and
    // the closing one is appended after the asterisk.
    wxString title = _("Quorvi Skin Editor - ");
    if (m_filePath.IsEmpty())
        title += _("[New File");
    else
        title += wxS("[") + ToWxString(m_filePath);
    if (m_modified) title += wxS(" *");
    title += wxS("]");
    SetTitle(title);
}

void SkinEditorFrame::SetModified(bool modified) {
    m_modified = modified;
    UpdateTitle();
}

// ---- Selection ----

SkinObject* SkinEditorFrame::GetSelectedObject() {
    // Without a screen list or a selected screen, there is no object to look for.
    SkinScreen* screen = m_screenList ? m_screenList->GetSelectedScreen() : nullptr;
    if (!screen) return nullptr;
    PString text;
    if (m_objectList && m_objectList->GetSelection() != wxNOT_FOUND)
        text = ToPString(m_objectList->GetString(m_objectList->GetSelection()));
    // The selected entry's text is matched against each object id, ignoring case, and the first
    // match wins. With no match, the result is null.
    for (uint32_t i = 0; i < screen->GetObjectCount(); ++i) {
        SkinObject* object = screen->GetObject(i);
        if (object->GetObjectId().CmpNoCase(text.c_str()) == 0) return object;
    }
    return nullptr;
}

// ---- Window placement ----

void SkinEditorFrame::LoadPlacement() {
    // A maximized placement restores only the maximized state; otherwise the stored position and
    // size are applied as they are.
    const PWindowPlacement placement = PReadPlacement(*POpenSettings(), wxS("Varnep"));
    if (placement.maximized)
        Maximize(true);
    else
        SetSize(int(placement.x), int(placement.y), int(placement.width), int(placement.height));
}

void SkinEditorFrame::SavePlacement() {
    std::unique_ptr<wxFileConfig> config = POpenSettings();
    PWritePlacement(*config, wxS("Varnep"), *this);
    // Flush writes the settings out before the config object is destroyed at the end of the scope.
    config->Flush();
}

// ---- Messages ----

wxString SkinEditorFrame::ErrorListText() { return ErrorListText(m_skinSet); }

wxString SkinEditorFrame::ErrorListText(const SkinSet& skinSet) {
    // Example: a set with two errors gives the heading, one blank line, then each error on its own
    // line.
    wxString text = _("The following errors were encountered:\n");
    text += wxS("\n");
    for (uint32_t i = 0; i < skinSet.GetErrorCount(); ++i) text += ToWxString(skinSet.GetError(i)) + wxS("\n");
    return text;
}

void SkinEditorFrame::ShowError(const wxString& caption, const wxString& text) {
    // The message goes through the platform's UI hooks, marked as an error.
    PGetUiHooks().ShowMessage(ToPString(caption), ToPString(text), PMESSAGE_ERROR);
}

// ---- Close ----

void SkinEditorFrame::OnCloseWindow(wxCloseEvent& event) {
    // The frame stays while the layout editor works on one of its screens or the upload dialog on its set.
    if ((m_editingDashboard || IsUploadDialogOpen()) && event.CanVeto()) {
        // A forced close cannot be vetoed, so it continues below even while such an edit is
        // running.
        event.Veto();
        return;
    }
    // A value still in a grid's editor is part of what the prompt asks about.
    CommitGridEdits();
    // If PromptSaveChanges returns false, a close that can be refused is stopped. A forced close
    // still stores the placement and closes.
    if (!PromptSaveChanges() && event.CanVeto()) {
        event.Veto();
        return;
    }
    // The placement is stored only on a close that goes ahead, so a refused close leaves the saved
    // placement as it was.
    SavePlacement();
    // Skipping lets the default close handling destroy the frame.
    event.Skip();
}

// Close(false) sends a vetoable close event, so exiting from the menu goes through the same checks
// and prompt as closing the window.
void SkinEditorFrame::OnFileExit(wxCommandEvent&) { Close(false); }

void SkinEditorFrame::OnObjectListSelected(wxCommandEvent&) { RefreshPropertyGrids(); }

// Performs the same rebuild as a selection change, for any window that sends the custom event to
// the frame.
void SkinEditorFrame::OnRefreshGrids(wxCommandEvent&) { RefreshPropertyGrids(); }
