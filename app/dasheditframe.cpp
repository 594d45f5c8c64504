#include "dasheditframe.h"

#include <gtk/gtk.h>
#include <wx/filedlg.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include "base/pfile.h"
#include "appuihooks.h"
#include "ymbraboardview.h"
#include "dashobjectproperties.h"
#include "dashobjectview.h"
#include "floatingstatusframe.h"
#include "embeddedicons.h"
#include "filechoice.h"
#include "needletesterframe.h"
#include "xyposframe.h"
#include "platform/pconfig_wx.h"
#include "platform/pstring_wx.h"
#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "quorvi/yxmlfile.h"

namespace {

DashEditFrame* g_instance = nullptr;

// Installs the editor as the flat interface's DashShowEditor as soon as this file is linked in.
struct ShowEditorRegistration {
    ShowEditorRegistration() { DashEditFrame::InstallShowEditorHandler(); }
} g_showEditorRegistration;

constexpr long kStyleA =
    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
constexpr long kStyleB = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
constexpr long kStyleD = kStyleA | wxFRAME_NO_TASKBAR;

wxString FileWildcard() {
    // GTK takes no empty pair at the end of the list.
    return _("Quorvi Files (*.qvx)|*.qvx|All Files (*.*)|*.*");
}


// The tool windows, destroyed with the frame.
wxWindow* ToolWindow(XYPosFrame* frame) { return frame; }
wxWindow* ToolWindow(FloatingStatusFrame* frame) { return frame; }
wxWindow* ToolWindow(NeedleTesterFrame* frame) { return frame; }

// Tells the window manager again that the tool window belongs to the frame (floats above it) and,
// when it is shown, puts it above the frame (without making it the active window).
void AnnounceOwner(wxWindow* tool, wxWindow* frame) {
    GtkWidget* toolWidget = tool ? tool->GetHandle() : nullptr;
    GtkWidget* frameWidget = frame ? frame->GetHandle() : nullptr;
    GdkWindow* toolWindow = toolWidget ? gtk_widget_get_window(toolWidget) : nullptr;
    GdkWindow* frameWindow = frameWidget ? gtk_widget_get_window(frameWidget) : nullptr;
    if (!toolWindow || !frameWindow) return;
    gdk_window_set_transient_for(toolWindow, frameWindow);
    if (tool->IsShown()) gdk_window_raise(toolWindow);
}

}  // namespace

// What the canvas asks of the editor: the tree's selection, the property refresh after a drag, the
// position window and the modified flag.
class DashEditFrame::ViewHost : public YmbraboardViewHost {
public:
    explicit ViewHost(DashEditFrame* frame) : m_frame(frame) {}
    bool HasObjectView() override { return m_frame->GetObjectView() != nullptr; }
    YmbraObject* GetSelectedObject() override {
        return m_frame->GetObjectView() ? m_frame->GetObjectView()->GetSelectedObject() : nullptr;
    }
    void OnSelChanged() override {
        if (m_frame->GetObjectView()) {
            wxTreeEvent none;
            m_frame->GetObjectView()->OnSelChanged(none);
        } else if (m_frame->GetView()) {
            m_frame->GetView()->UpdateSelection();
        }
    }
    XYPosFrame* GetXYPosFrame() override { return m_frame->GetXYPosFrame(); }
    void SetModified(bool modified) override { m_frame->SetModified(modified); }

private:
    DashEditFrame* m_frame;
};

wxIMPLEMENT_DYNAMIC_CLASS(DashEditFrame, wxFrame);

wxBEGIN_EVENT_TABLE(DashEditFrame, wxFrame)
    EVT_MENU(ID_DASHEDIT_NEW, DashEditFrame::OnNew)
    EVT_MENU(ID_DASHEDIT_OPEN, DashEditFrame::OnOpen)
    EVT_MENU(ID_DASHEDIT_SAVE, DashEditFrame::OnSave)
    EVT_MENU(ID_DASHEDIT_SAVEAS, DashEditFrame::OnSaveAs)
    EVT_MENU(ID_DASHEDIT_EXIT, DashEditFrame::OnExit)
    EVT_MENU(ID_DASHEDIT_VIEW_OBJECTS, DashEditFrame::OnViewObjects)
    EVT_UPDATE_UI(ID_DASHEDIT_VIEW_OBJECTS, DashEditFrame::OnViewObjectsUpdate)
    EVT_MENU(ID_DASHEDIT_VIEW_XYPOS, DashEditFrame::OnViewXYPos)
    EVT_UPDATE_UI(ID_DASHEDIT_VIEW_XYPOS, DashEditFrame::OnViewXYPosUpdate)
    EVT_MENU(ID_DASHEDIT_VIEW_PROPERTIES, DashEditFrame::OnViewProperties)
    EVT_UPDATE_UI(ID_DASHEDIT_VIEW_PROPERTIES, DashEditFrame::OnViewPropertiesUpdate)
    EVT_MENU(ID_DASHEDIT_VIEW_NEEDLETESTER, DashEditFrame::OnViewNeedleTester)
    EVT_UPDATE_UI(ID_DASHEDIT_VIEW_NEEDLETESTER, DashEditFrame::OnViewNeedleTesterUpdate)
    EVT_MENU(ID_DASHEDIT_HIGHLIGHT_SELECTED, DashEditFrame::OnOptionChanged)
    EVT_MENU(ID_DASHEDIT_HIGHLIGHT_CHILDREN, DashEditFrame::OnOptionChanged)
    EVT_MENU(ID_DASHEDIT_SHOW_TRANSFORM_BOXES, DashEditFrame::OnOptionChanged)
    EVT_MENU(ID_DASHEDIT_COMMIT_IMMEDIATELY, DashEditFrame::OnOptionChanged)
    EVT_MENU(ID_DASHEDIT_LOCK_ASPECT, DashEditFrame::OnOptionChanged)
    EVT_CLOSE(DashEditFrame::OnClose)
wxEND_EVENT_TABLE()

DashEditFrame::DashEditFrame() { Init(); }

DashEditFrame::DashEditFrame(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style) {
    Init();
    Create(parent, id, caption, pos, size, style);
}

DashEditFrame::~DashEditFrame() {
    if (g_instance == this) g_instance = nullptr;
    // The tool windows go first, while the canvas and its dashboard still exist; the accessors
    // answer null from here on.
    wxWindow* tools[] = {m_objectView, m_objectProperties, ToolWindow(m_xyPosFrame),
                         ToolWindow(m_floatingStatusFrame), ToolWindow(m_needleTesterFrame)};
    for (const ToolPlace& place : m_toolPlaces) {
        if (GtkWidget* widget = place.window->GetHandle()) {
            g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<void*>(&DashEditFrame::OnToolMapped),
                                                 place.window);
            g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<void*>(&DashEditFrame::OnToolUnmapped),
                                                 place.window);
        }
        place.window->Unbind(wxEVT_SHOW, &DashEditFrame::OnToolShow, this);
        place.window->Unbind(wxEVT_MOVE, &DashEditFrame::OnToolMoved, this);
        place.window->Unbind(wxEVT_SIZE, &DashEditFrame::OnToolSized, this);
    }
    m_toolPlaces.clear();
    m_objectView = nullptr;
    m_objectProperties = nullptr;
    m_xyPosFrame = nullptr;
    m_floatingStatusFrame = nullptr;
    m_needleTesterFrame = nullptr;
    for (wxWindow* tool : tools) delete tool;
    if (m_view) m_view->SetHost(nullptr);
    delete m_viewHost;
}

void DashEditFrame::Init() {
    m_view = nullptr;
    m_objectView = nullptr;
    m_xyPosFrame = nullptr;
    m_objectProperties = nullptr;
    m_floatingStatusFrame = nullptr;
    m_needleTesterFrame = nullptr;
    m_fileName.clear();
    m_modified = false;
    m_embedded = false;
    m_savedFlag = nullptr;
    m_embeddedFile = nullptr;
    m_dashboardName.Clear();
    m_maximizeAsked = false;
    m_mapped = false;
    m_viewHost = nullptr;
}

bool DashEditFrame::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style) {
    if (!wxFrame::Create(parent, id, caption, pos, size, style, wxS("frame"))) return false;
    if (GtkWidget* widget = GetHandle())
        g_signal_connect(widget, "map-event", G_CALLBACK(&DashEditFrame::OnFrameMapped), this);
    CreateControls();
    SetIcon(GetIconResource(wxS("images/gauge16x16.png")));
    Centre(wxBOTH);
    const wxIconBundle icons = LoadEmbeddedIconBundle(wxS("images/gauge16x16.png"), wxS("images/gauge32x32.png"));
    if (!icons.IsEmpty()) SetIcons(icons);
    Show(true);

    std::unique_ptr<wxFileConfig> config = POpenSettings();
    const PWindowPlacement placement = PReadPlacement(*config, wxS("Quorvi"));
    m_maximizeAsked = placement.maximized;
    if (placement.maximized)
        Maximize(true);
    else
        SetSize(int(placement.x), int(placement.y), int(placement.width), int(placement.height), wxSIZE_AUTO);

    CreateToolWindows(*config);
    UpdateTitle();
    SetFocus();
    return true;
}

void DashEditFrame::CreateControls() {
    wxMenuBar* bar = new wxMenuBar;
    wxMenu* file = new wxMenu;
    file->Append(ID_DASHEDIT_NEW, _("&New\tCtrl+N"), _("Creates a new empty dashboard layout."), wxITEM_NORMAL);
    file->Append(ID_DASHEDIT_OPEN, _("&Open\tCtrl+O"), _("Load a dashboard layout from a file."), wxITEM_NORMAL);
    file->Append(ID_DASHEDIT_SAVE, _("&Save\tCtrl+S"), _("Save this dashboard layout to a file."), wxITEM_NORMAL);
    file->Append(ID_DASHEDIT_SAVEAS, _("Save &As..."), _("Save this dashboard layout to a new file."),
                 wxITEM_NORMAL);
    file->AppendSeparator();
    file->Append(ID_DASHEDIT_EXIT, _("E&xit\tAlt+F4"), wxEmptyString, wxITEM_NORMAL);
    bar->Append(file, _("&File"));

    wxMenu* view = new wxMenu;
    view->Append(ID_DASHEDIT_VIEW_OBJECTS, _("&Dashboard Object View"),
                 _("Shows or hides the dashboard object view window"), wxITEM_CHECK);
    view->Check(ID_DASHEDIT_VIEW_OBJECTS, true);
    view->Append(ID_DASHEDIT_VIEW_XYPOS, _("&XY Position"), _("Shows or hides the XY position window"),
                 wxITEM_CHECK);
    view->Check(ID_DASHEDIT_VIEW_XYPOS, true);
    view->Append(ID_DASHEDIT_VIEW_PROPERTIES, _("Dashboard Object &Properties"),
                 _("Shows or hides the dashboard object properties window"), wxITEM_CHECK);
    view->Check(ID_DASHEDIT_VIEW_PROPERTIES, true);
    view->Append(ID_DASHEDIT_VIEW_NEEDLETESTER, _("&Needle Tester"), _("Shows or hides the needle tester"),
                 wxITEM_CHECK);
    view->Check(ID_DASHEDIT_VIEW_NEEDLETESTER, true);
    bar->Append(view, _("&View"));

    wxMenu* options = new wxMenu;
    options->Append(ID_DASHEDIT_HIGHLIGHT_SELECTED, _("&Highlight Selected Object"), wxEmptyString, wxITEM_CHECK);
    options->Check(ID_DASHEDIT_HIGHLIGHT_SELECTED, true);
    options->Append(ID_DASHEDIT_HIGHLIGHT_CHILDREN, _("Highlight &All Children of Selected Object"), wxEmptyString,
                    wxITEM_CHECK);
    options->Check(ID_DASHEDIT_HIGHLIGHT_CHILDREN, false);
    options->Append(ID_DASHEDIT_SHOW_TRANSFORM_BOXES, _("&Show Transform Control Boxes"), wxEmptyString,
                    wxITEM_CHECK);
    options->Check(ID_DASHEDIT_SHOW_TRANSFORM_BOXES, true);
    options->Append(ID_DASHEDIT_COMMIT_IMMEDIATELY, _("&Commit Transformation Changes Immediately"), wxEmptyString,
                    wxITEM_CHECK);
    options->Check(ID_DASHEDIT_COMMIT_IMMEDIATELY, false);
    options->Append(ID_DASHEDIT_LOCK_ASPECT, _("&Lock Aspect Ratio While Transforming"), wxEmptyString,
                    wxITEM_CHECK);
    options->Check(ID_DASHEDIT_LOCK_ASPECT, true);
    bar->Append(options, _("&Options"));
    SetMenuBar(bar);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_view = new YmbraboardView(this, ID_DASHEDIT_CANVAS, wxDefaultPosition, wxDefaultSize,
                                wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    m_viewHost = new ViewHost(this);
    m_view->SetHost(m_viewHost);
    sizer->Add(m_view, 1, wxEXPAND, 5);
}

void DashEditFrame::CreateToolWindows(wxFileConfig& config) {
    // A frame asked to maximize gets its size from the window manager later, so the tool windows
    // are placed on the area it is going to fill: the work area of its display.
    wxRect frameRect = GetRect();
    if (IsMaximized() || m_maximizeAsked) {
        const int display = wxDisplay::GetFromWindow(this);
        frameRect = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    }
    const int fx = frameRect.x, fy = frameRect.y, fw = frameRect.width, fh = frameRect.height;

    bool showProperties = true;
    m_objectProperties = new DashObjectProperties(this, ID_DASHOBJECTPROPERTIES, _("Dashboard Object Properties"),
                                                  wxDefaultPosition, wxSize(300, 350), kStyleA);
    {
        const wxSize own = m_objectProperties->GetSize();
        const long x = config.ReadLong(wxS("DashObjectProperties_X"), fx + fw - fw * 5 / 100 - own.x - 1);
        const long y = config.ReadLong(wxS("DashObjectProperties_Y"), fy + fh - fh * 20 / 100 - own.y - 1);
        const long w = config.ReadLong(wxS("DashObjectProperties_Width"), own.x);
        const long h = config.ReadLong(wxS("DashObjectProperties_Height"), own.y);
        const wxSize size{int(w), int(h)};
        PlaceToolWindow(m_objectProperties, wxPoint(int(x), int(y)), &size);
        showProperties = config.ReadBool(wxS("DashObjectProperties_Visible"), true);
    }

    m_objectView = new DashObjectView(this, ID_DASHOBJECTVIEW, _("Dashboard Object View"), wxDefaultPosition,
                                      wxSize(400, 300), kStyleA);
    {
        const wxSize own = m_objectView->GetSize();
        const long x = config.ReadLong(wxS("DashObjectView_X"), fw * 5 / 100);
        const long y = config.ReadLong(wxS("DashObjectView_Y"), fh * 50 / 100);
        const long w = config.ReadLong(wxS("DashObjectView_Width"), own.x);
        const long h = config.ReadLong(wxS("DashObjectView_Height"), own.y);
        const wxSize size{int(w), int(h)};
        PlaceToolWindow(m_objectView, wxPoint(int(x), int(y)), &size);
        m_objectView->Show(config.ReadBool(wxS("DashObjectView_Visible"), true));
    }
    m_objectProperties->Show(showProperties);

    m_xyPosFrame = new XYPosFrame(this, ID_XYPOSFRAME, _("XY Pos"), wxDefaultPosition, wxDefaultSize, kStyleB);
    PlaceToolWindow(m_xyPosFrame,
                    wxPoint(int(config.ReadLong(wxS("XYPosFrame_X"), 10)), int(config.ReadLong(wxS("XYPosFrame_Y"), 60))),
                    nullptr);
    m_xyPosFrame->Show(config.ReadBool(wxS("XYPosFrame_Visible"), true));

    // The point-picking status window stays hidden until a pick starts.
    m_floatingStatusFrame = new FloatingStatusFrame(this, ID_FLOATINGSTATUSFRAME, _("Floating Status Frame"));

    m_needleTesterFrame = new NeedleTesterFrame(this, ID_NEEDLETESTERFRAME, _("Needle Tester"), wxDefaultPosition,
                                                wxSize(400, 300), kStyleD);
    m_needleTesterFrame->SetView(m_view);
    {
        const wxSize own = m_needleTesterFrame->GetSize();
        const long x = config.ReadLong(wxS("NeedleTesterFrame_X"), fx + fw - fw * 5 / 100 - own.x - 1);
        const long y = config.ReadLong(wxS("NeedleTesterFrame_Y"), fh * 10 / 100);
        PlaceToolWindow(m_needleTesterFrame, wxPoint(int(x), int(y)), nullptr);
        m_needleTesterFrame->Show(config.ReadBool(wxS("NeedleTesterFrame_Visible"), true));
    }
    // The canvas follows the tree's selection (the root after the first build).
    if (m_view) m_view->UpdateSelection();
}

void DashEditFrame::SavePlacement(wxFileConfig& config) {
    PWritePlacement(config, wxS("Quorvi"), *this);
    // A tool window's place under its key prefix: position, the size when it has one, visibility
    // (as the user has it: not the hiding of a running pick).
    FloatingStatusFrame* status = m_floatingStatusFrame;
    auto writeWindow = [this, &config, status](const wxString& prefix, const wxWindow* window, bool withSize) {
        if (!window) return;
        const wxRect r = GetToolWindowRect(window);
        config.Write(prefix + wxS("_X"), long(r.x));
        config.Write(prefix + wxS("_Y"), long(r.y));
        if (withSize) {
            config.Write(prefix + wxS("_Width"), long(r.width));
            config.Write(prefix + wxS("_Height"), long(r.height));
        }
        config.Write(prefix + wxS("_Visible"), status ? status->IsShownByUser(window) : window->IsShown());
    };
    writeWindow(wxS("DashObjectView"), m_objectView, true);
    writeWindow(wxS("XYPosFrame"), m_xyPosFrame, false);
    writeWindow(wxS("DashObjectProperties"), m_objectProperties, true);
    writeWindow(wxS("NeedleTesterFrame"), m_needleTesterFrame, false);
    config.Flush();
}

void DashEditFrame::PlaceToolWindow(wxWindow* window, const wxPoint& position, const wxSize* size) {
    // Size first, then position: a window manager may drop a position that comes with a size.
    if (size) window->SetSize(*size);
    window->Move(position);
    m_toolPlaces.push_back({window, wxRect(position, size ? *size : window->GetSize()), size != nullptr, false});
    window->Bind(wxEVT_SHOW, &DashEditFrame::OnToolShow, this);
    window->Bind(wxEVT_MOVE, &DashEditFrame::OnToolMoved, this);
    window->Bind(wxEVT_SIZE, &DashEditFrame::OnToolSized, this);
    if (GtkWidget* widget = window->GetHandle()) {
        g_signal_connect(widget, "map-event", G_CALLBACK(&DashEditFrame::OnToolMapped), window);
        g_signal_connect(widget, "unmap-event", G_CALLBACK(&DashEditFrame::OnToolUnmapped), window);
    }
}

DashEditFrame::ToolPlace* DashEditFrame::FindToolPlace(const wxWindow* window) {
    for (ToolPlace& place : m_toolPlaces)
        if (place.window == window) return &place;
    return nullptr;
}

wxRect DashEditFrame::GetToolWindowRect(const wxWindow* window) const {
    for (const ToolPlace& place : m_toolPlaces) {
        if (place.window != window) continue;
        // Only a window on the display has its frame in its rectangle.
        return place.mapped && window->IsShown() ? window->GetRect() : place.rect;
    }
    return window ? window->GetRect() : wxRect();
}

void DashEditFrame::FollowToolWindow(wxObject* object) {
    // Only a shown window on the display has its frame in its rectangle.
    ToolPlace* place = FindToolPlace(wxDynamicCast(object, wxWindow));
    if (place && place->mapped && place->window->IsShown()) place->rect = place->window->GetRect();
}

void DashEditFrame::OnToolShow(wxShowEvent& event) {
    event.Skip();
    // Going off the display: the last place while the rectangle still has the frame in it.
    if (!event.IsShown()) FollowToolWindow(event.GetEventObject());
}

void DashEditFrame::OnToolMoved(wxMoveEvent& event) {
    event.Skip();
    FollowToolWindow(event.GetEventObject());
}

void DashEditFrame::OnToolSized(wxSizeEvent& event) {
    event.Skip();
    FollowToolWindow(event.GetEventObject());
}

gboolean DashEditFrame::OnToolMapped(GtkWidget*, GdkEvent*, void* data) {
    wxWindow* window = static_cast<wxWindow*>(data);
    DashEditFrame* frame = wxDynamicCast(window->GetParent(), DashEditFrame);
    ToolPlace* place = frame ? frame->FindToolPlace(window) : nullptr;
    if (!place) return FALSE;
    place->mapped = true;
    // The window manager has put the window where it likes; it goes back to its place. The toolkit
    // may still believe it is there: a move elsewhere first makes the second one reach the display.
    // The size goes again as well: before the window was first shown the toolkit did not know its frame
    // and may have fitted it to its contents meanwhile.
    const wxPoint position = place->rect.GetPosition();
    if (place->sized) window->SetSize(place->rect.GetSize());
    window->Move(position + wxPoint(1, 1));
    window->Move(position);
    return FALSE;
}

gboolean DashEditFrame::OnToolUnmapped(GtkWidget*, GdkEvent*, void* data) {
    wxWindow* window = static_cast<wxWindow*>(data);
    DashEditFrame* frame = wxDynamicCast(window->GetParent(), DashEditFrame);
    if (ToolPlace* place = frame ? frame->FindToolPlace(window) : nullptr) place->mapped = false;
    return FALSE;
}

gboolean DashEditFrame::OnFrameMapped(GtkWidget*, GdkEvent*, void* data) {
    // A window manager that manages a tool window before the frame it floats on cannot tie the two
    // together: the tool window then drops behind the frame at the first click on the frame. Once the
    // frame is on the display, every tool window names its frame again, which ties them.
    DashEditFrame* frame = static_cast<DashEditFrame*>(data);
    frame->m_mapped = true;
    for (wxWindow* tool : {static_cast<wxWindow*>(frame->m_objectView), ToolWindow(frame->m_xyPosFrame),
                           static_cast<wxWindow*>(frame->m_objectProperties), ToolWindow(frame->m_floatingStatusFrame),
                           ToolWindow(frame->m_needleTesterFrame)})
        AnnounceOwner(tool, frame);
    return FALSE;
}

void DashEditFrame::WaitUntilMapped() {
    // Only the display's own events run meanwhile (mapping, placing, painting): input, timers and
    // queued calls wait, so nothing can start another command while the frame appears. A display
    // without a window manager maps at once; a loaded one may take long.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxGUIEventLoop> own;
    std::unique_ptr<wxEventLoopActivator> activate;
    if (!loop) {
        own.reset(new wxGUIEventLoop);
        activate.reset(new wxEventLoopActivator(own.get()));
        loop = own.get();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_mapped && IsShown() && std::chrono::steady_clock::now() < deadline) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        if (!m_mapped) wxMilliSleep(5);
    }
}

DashEditFrame* DashEditFrame::GetInstance() { return g_instance; }

void DashEditFrame::ShowEditor() {
    if (g_instance) {
        g_instance->Raise();
        g_instance->SetFocus();
        return;
    }
    DashEditFrame* frame = new DashEditFrame(nullptr, ID_DASHEDITFRAME, _("Quorvi Editor"), wxDefaultPosition,
                                             wxDefaultSize, SYMBOL_DASHEDITFRAME_STYLE);
    g_instance = frame;
    frame->Show(true);
}

void DashEditFrame::InstallShowEditorHandler() { DashSetShowEditorHandler(&DashEditFrame::ShowEditor); }

Ymbraboard* DashEditFrame::GetDashboard() const { return m_view ? m_view->GetDashboard() : nullptr; }

void DashEditFrame::RefreshView() {
    if (m_view) m_view->Refresh(false);
}

void DashEditFrame::SetModified(bool modified) {
    m_modified = modified;
    UpdateTitle();
}

void DashEditFrame::UpdateTitle() {
    wxString title = _("Quorvi Editor - ");
    if (m_fileName.empty())
        title += _("[New File");
    else
        title += wxS("[") + m_fileName;
    if (m_modified) title += wxS(" *");
    title += wxS("]");
    SetTitle(title);
}

bool DashEditFrame::IsOptionChecked(int id) const {
    wxMenuBar* bar = GetMenuBar();
    return bar && bar->FindItem(id) && bar->IsChecked(id);
}

wxIcon DashEditFrame::GetIconResource(const wxString& name) { return LoadEmbeddedIcon(name); }

// ---- View and Options ----

void DashEditFrame::ToggleToolWindow(wxWindow* window) {
    if (window) window->Show(!window->IsShown());
}

void DashEditFrame::OnViewObjects(wxCommandEvent&) { ToggleToolWindow(m_objectView); }
void DashEditFrame::OnViewObjectsUpdate(wxUpdateUIEvent& event) {
    event.Check(m_objectView && m_objectView->IsShown());
}
void DashEditFrame::OnViewXYPos(wxCommandEvent&) { ToggleToolWindow(ToolWindow(m_xyPosFrame)); }
void DashEditFrame::OnViewXYPosUpdate(wxUpdateUIEvent& event) {
    wxWindow* window = ToolWindow(m_xyPosFrame);
    event.Check(window && window->IsShown());
}
void DashEditFrame::OnViewProperties(wxCommandEvent&) { ToggleToolWindow(m_objectProperties); }
void DashEditFrame::OnViewPropertiesUpdate(wxUpdateUIEvent& event) {
    event.Check(m_objectProperties && m_objectProperties->IsShown());
}
void DashEditFrame::OnViewNeedleTester(wxCommandEvent&) {
    ToggleToolWindow(ToolWindow(m_needleTesterFrame));
}
void DashEditFrame::OnViewNeedleTesterUpdate(wxUpdateUIEvent& event) {
    wxWindow* window = ToolWindow(m_needleTesterFrame);
    event.Check(window && window->IsShown());
}

void DashEditFrame::OnOptionChanged(wxCommandEvent&) {
    if (m_view) m_view->UpdateSelection();
}

// ---- Closing ----

void DashEditFrame::OnExit(wxCommandEvent&) { Close(false); }

void DashEditFrame::OnClose(wxCloseEvent& event) {
    if (!QuerySaveChanges() && event.CanVeto()) {
        event.Veto();
        return;
    }
    {
        std::unique_ptr<wxFileConfig> config = POpenSettings();
        SavePlacement(*config);
    }
    // A pick still running ends as cancelled.
    if (m_floatingStatusFrame && m_floatingStatusFrame->IsPicking()) m_floatingStatusFrame->SetCancelled(true);
    if (g_instance == this) g_instance = nullptr;
    for (wxWindow* tool : {static_cast<wxWindow*>(m_objectView), ToolWindow(m_xyPosFrame),
                           static_cast<wxWindow*>(m_objectProperties), ToolWindow(m_floatingStatusFrame),
                           ToolWindow(m_needleTesterFrame)})
        if (tool) tool->Hide();
    event.Skip();
}

// ---- File commands ----

bool DashEditFrame::QuerySaveChanges() {
    // A value still being typed in the grid belongs to the dashboard that may be saved now.
    if (m_objectView) m_objectView->CommitGrid();
    if (!m_modified) return true;
    wxMessageDialog ask(this, _("Your dashboard has been modified. Do you want to save your changes?"),
                        _("Save Changes?"), wxYES_NO | wxCANCEL | wxICON_WARNING);
    switch (ask.ShowModal()) {
        case wxID_YES:
            // Going on after a failed or cancelled save would lose the changes.
            return DoSave();
        case wxID_NO:
            return true;
        default:
            return false;
    }
}

void DashEditFrame::OnNew(wxCommandEvent&) { DoNew(); }
void DashEditFrame::OnOpen(wxCommandEvent&) { DoOpen(); }
void DashEditFrame::OnSave(wxCommandEvent&) { DoSave(); }
void DashEditFrame::OnSaveAs(wxCommandEvent&) { DoSaveAs(); }

void DashEditFrame::ReplaceDashboard(const Ymbraboard& board) {
    Ymbraboard* target = GetDashboard();
    if (!target) return;
    // Nothing may point into the old tree once the assignment deletes it.
    if (m_objectView) m_objectView->ReleaseAllItems();
    *target = board;
    target->SetDirty(true);
    if (m_objectView) {
        m_objectView->RebuildTree();
        m_objectView->RefreshLabels(true);
    }
    RefreshView();
}

bool DashEditFrame::DoNew() {
    if (!QuerySaveChanges()) return false;
    Ymbraboard fresh;
    ReplaceDashboard(fresh);
    if (m_embedded) {
        SetModified(true);
    } else {
        m_fileName.clear();
        SetModified(false);
    }
    return true;
}

int DashEditFrame::LoadFresh(const PString& path, PFile* file, Ymbraboard& target) {
    // The reader's password prompt and its messages come up on this frame.
    YmbraPromptParent promptParent(this);
    YmbraXmlFile reader;
    if (file) return reader.Load(file, &target, false, true);
    return reader.Load(path, &target, false, true);
}

void DashEditFrame::ShowLoadError(int result, const wxString& what) {
    // The reader reports password failures itself.
    if (result == YMBRA_FILE_WRONG_OPEN_PASSWORD || result == YMBRA_FILE_WRONG_EDIT_PASSWORD) return;
    wxString text;
    switch (result) {
        case YMBRA_FILE_BAD_VERSION:
            text = _("The dashboard was written by a newer version and cannot be read.");
            break;
        case YMBRA_FILE_UNREADABLE:
            text = _("The dashboard cannot be read.");
            break;
        default:
            text = _("The dashboard is damaged and cannot be read.");
            break;
    }
    if (!what.empty()) text += wxS("\n\n") + what;
    wxMessageBox(text, _("Error"), wxOK | wxCENTRE | wxICON_ERROR, this);
}

bool DashEditFrame::DoOpen() {
    if (!QuerySaveChanges()) return false;
    wxFileDialog dialog(this, _("Load Dashboard Layout"), wxEmptyString, wxEmptyString, FileWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxString path = dialog.GetPath();
    // Read into a dashboard of its own: a failed read leaves the edited one as it was.
    Ymbraboard fresh;
    const int result = LoadFresh(ToPString(path), nullptr, fresh);
    if (result != YMBRA_FILE_OK) {
        ShowLoadError(result, path);
        return false;
    }
    ReplaceDashboard(fresh);
    if (m_embedded) {
        SetModified(true);
    } else {
        m_fileName = path;
        SetModified(false);
    }
    Ymbraboard* board = GetDashboard();
    if (board && board->GetMaintainAspectRatio()) {
        wxString text =
            _("You have just opened a dashboard that has the \"maintain aspect ratio\" flag turned on.\n");
        text += wxS("\n");
        text += _("In this mode, you have to be careful when positioning objects to make sure they don't\n");
        text += _("unintentionally get placed outside the visible region of the screen.\n");
        text += wxS("\n");
        text += _("As long as all your objects are within (0,0) - (100,100) they will always be visible.\n");
        wxMessageBox(text, _("Info"), wxOK | wxCENTRE | wxICON_INFORMATION, this);
    }
    return true;
}

bool DashEditFrame::WriteToPath(const wxString& path) {
    // The writer goes through a temporary file in the same folder, flushed and renamed over the
    // target, so a failure leaves the previous file as it was.
    YmbraXmlFile writer;
    if (writer.Save(ToPString(path), GetDashboard()) == YMBRA_FILE_OK) return true;
    wxMessageBox(wxString::Format(_("The dashboard could not be saved to %s."), path), _("Error"),
                 wxOK | wxCENTRE | wxICON_ERROR, this);
    return false;
}

bool DashEditFrame::WriteEmbedded() {
    // The whole document goes into a memory file of its own first; the caller's file changes only
    // when that worked, and then is replaced as a whole.
    bool ok = false;
    PFileMemoryBuffer fresh;
    if (m_embeddedFile &&
        fresh.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) == PFILE_OK &&
        YmbraXmlFile().Save(&fresh, GetDashboard()) == YMBRA_FILE_OK) {
        int64_t size = 0;
        ok = fresh.GetSize(&size) == PFILE_OK && m_embeddedFile->Seek(0, PFILE_SEEK_START) == PFILE_OK &&
             m_embeddedFile->SetSize(0) == PFILE_OK;
        const uint8_t* data = fresh.GetData();
        for (int64_t done = 0; ok && done < size;) {
            const uint32_t piece = uint32_t(std::min<int64_t>(size - done, 1 << 20));
            uint32_t written = 0;
            ok = m_embeddedFile->Write(data + done, piece, &written) == PFILE_OK && written == piece;
            done += piece;
        }
        ok = ok && m_embeddedFile->Flush() == PFILE_OK;
    }
    if (!ok)
        wxMessageBox(_("The dashboard could not be saved."), _("Error"), wxOK | wxCENTRE | wxICON_ERROR, this);
    return ok;
}

bool DashEditFrame::DoSave() {
    if (m_objectView) m_objectView->CommitGrid();
    if (m_fileName.empty() && !m_embedded) return DoSaveAs();
    if (m_embedded) {
        if (!WriteEmbedded()) return false;
        if (m_savedFlag) *m_savedFlag = true;
    } else {
        if (!WriteToPath(m_fileName)) return false;
    }
    SetModified(false);
    return true;
}

bool DashEditFrame::DoSaveAs() {
    if (m_objectView) m_objectView->CommitGrid();
    wxFileDialog dialog(this, _("Save Dashboard Layout"), wxEmptyString, wxEmptyString, FileWildcard(),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (dialog.ShowModal() != wxID_OK) return false;
    wxString path = dialog.GetPath();
    if (dialog.GetFilterIndex() == 0 && !CompleteSavePath(this, path, wxS("qvx"))) return false;
    if (!WriteToPath(path)) return false;
    if (!m_embedded) {
        m_fileName = path;
        SetModified(false);
    }
    return true;
}

void DashEditFrame::EditDashboard(PFile* file, bool* saved, const PString& name) {
    m_embedded = true;
    m_savedFlag = saved;
    m_embeddedFile = file;
    m_dashboardName = name;

    // A prompt shown before the frame is on the display ends up below it once it maps.
    WaitUntilMapped();
    Ymbraboard fresh;
    int result = YMBRA_FILE_UNREADABLE;
    if (file && file->Seek(0, PFILE_SEEK_START) == PFILE_OK) result = LoadFresh(PString(), file, fresh);
    if (result != YMBRA_FILE_OK) {
        // Nothing was handed over that could be saved back: the editor closes and the caller's flag
        // stays as it was, so the screen keeps its dashboard.
        ShowLoadError(result, wxString());
        m_modified = false;
        Close(true);
        return;
    }
    ReplaceDashboard(fresh);

    wxMenuBar* bar = GetMenuBar();
    if (bar) {
        bar->SetLabel(ID_DASHEDIT_NEW, _("Reset Dashboard"));
        bar->SetLabel(ID_DASHEDIT_OPEN, _("Import From File"));
        bar->SetLabel(ID_DASHEDIT_SAVE, _("Save Dashboard"));
        bar->SetLabel(ID_DASHEDIT_SAVEAS, _("Export To File"));
    }
    m_fileName = ToWxString(m_dashboardName);
    SetModified(false);
}
