#pragma once
// DashEditFrame: the main window of the dashboard layout editor. Its client area is the canvas that
// holds the edited dashboard; it owns the floating tool windows (object tree, property window,
// position window, needle tester, point-picking status window), the File, View and Options menus,
// and the file commands, standalone (layout files on disk) or embedded (a dashboard handed over in a
// memory file by the skin set editor). At most one frame exists: GetInstance.
#include <wx/frame.h>
#include <wx/icon.h>

#include <vector>

#include "base/pstring.h"

class DashObjectProperties;
class DashObjectView;
class FloatingStatusFrame;
class NeedleTesterFrame;
class PFile;
class XYPosFrame;
class Ymbraboard;
class YmbraboardView;
class wxFileConfig;

// Window and menu ids of the frame.
enum {
    ID_DASHEDITFRAME = 10000,
    ID_DASHEDIT_VIEW_XYPOS = 10001,
    ID_DASHEDIT_EXIT = 10002,
    ID_DASHEDIT_VIEW_PROPERTIES = 10003,
    ID_DASHEDIT_CANVAS = 10004,
    ID_DASHEDIT_SAVEAS = 10005,
    ID_DASHEDIT_VIEW_OBJECTS = 10006,
    ID_DASHEDIT_HIGHLIGHT_CHILDREN = 10007,
    ID_DASHEDIT_COMMIT_IMMEDIATELY = 10008,
    ID_DASHEDIT_LOCK_ASPECT = 10009,
    ID_DASHEDIT_SAVE = 10023,
    ID_DASHEDIT_OPEN = 10024,
    ID_DASHEDIT_NEW = 10025,
    ID_DASHEDIT_HIGHLIGHT_SELECTED = 10027,
    ID_DASHEDIT_VIEW_NEEDLETESTER = 10030,
    ID_DASHEDIT_SHOW_TRANSFORM_BOXES = 10035,
    ID_DASHOBJECTPROPERTIES = 10003,
    ID_DASHOBJECTVIEW = 10003,
    ID_XYPOSFRAME = 10007,
    ID_FLOATINGSTATUSFRAME = 10021,
    ID_NEEDLETESTERFRAME = 11000,
};

#define SYMBOL_DASHEDITFRAME_STYLE (wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN)

class DashEditFrame : public wxFrame {
    wxDECLARE_DYNAMIC_CLASS(DashEditFrame);
    wxDECLARE_EVENT_TABLE();

public:
    DashEditFrame();
    DashEditFrame(wxWindow* parent, wxWindowID id = ID_DASHEDITFRAME, const wxString& caption = wxEmptyString,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = SYMBOL_DASHEDITFRAME_STYLE);
    ~DashEditFrame() override;

    bool Create(wxWindow* parent, wxWindowID id = ID_DASHEDITFRAME, const wxString& caption = wxEmptyString,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = SYMBOL_DASHEDITFRAME_STYLE);
    void CreateControls();

    // The single frame, or null while no editor is open.
    static DashEditFrame* GetInstance();
    // What DashShowEditor does: focuses the single frame, or makes a new one the single instance and
    // shows it. The application installs it as the flat interface's handler (InstallShowEditorHandler).
    static void ShowEditor();
    static void InstallShowEditorHandler();

    YmbraboardView* GetView() const { return m_view; }
    Ymbraboard* GetDashboard() const;
    DashObjectView* GetObjectView() const { return m_objectView; }
    XYPosFrame* GetXYPosFrame() const { return m_xyPosFrame; }
    DashObjectProperties* GetObjectProperties() const { return m_objectProperties; }
    FloatingStatusFrame* GetFloatingStatusFrame() const { return m_floatingStatusFrame; }
    NeedleTesterFrame* GetNeedleTesterFrame() const { return m_needleTesterFrame; }

    void RefreshView();
    void SetModified(bool modified);
    bool IsModified() const { return m_modified; }
    bool IsEmbedded() const { return m_embedded; }
    const wxString& GetFileName() const { return m_fileName; }
    void UpdateTitle();

    // Switches to embedded mode and loads the dashboard from the caller's memory file. The file and
    // the flag stay the caller's and must outlive the frame. Only a save sets the flag. When the
    // dashboard cannot be read (a wrong edit password, a damaged file) the frame closes and the flag
    // is left as it was.
    void EditDashboard(PFile* file, bool* saved, const PString& name);

    // The save prompt: true when the caller may go on (nothing to save, "No", or a save that
    // succeeded); false on "Cancel" or when the save failed or was cancelled.
    bool QuerySaveChanges();

    // The commands behind the File menu; true when they did what was asked.
    bool DoNew();
    bool DoOpen();
    bool DoSave();
    bool DoSaveAs();

    // Whether an Options item is ticked (read from the menu bar each time).
    bool IsOptionChecked(int id) const;

    static wxIcon GetIconResource(const wxString& name);

    // The outer rectangle (frame included) of a tool window as the user has it, also while it is
    // hidden: what the placement store keeps.
    wxRect GetToolWindowRect(const wxWindow* window) const;

    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnViewObjects(wxCommandEvent& event);
    void OnViewObjectsUpdate(wxUpdateUIEvent& event);
    void OnViewXYPos(wxCommandEvent& event);
    void OnViewXYPosUpdate(wxUpdateUIEvent& event);
    void OnViewProperties(wxCommandEvent& event);
    void OnViewPropertiesUpdate(wxUpdateUIEvent& event);
    void OnViewNeedleTester(wxCommandEvent& event);
    void OnViewNeedleTesterUpdate(wxUpdateUIEvent& event);
    void OnOptionChanged(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

private:
    void Init();
    void CreateToolWindows(wxFileConfig& config);
    void SavePlacement(wxFileConfig& config);
    // Replaces the edited dashboard by the given one: the grid, the tree items and the canvas
    // selection let go of the old objects first; then the tree is rebuilt.
    void ReplaceDashboard(const Ymbraboard& board);
    // Loads a file into a fresh dashboard; the result code of the reader.
    int LoadFresh(const PString& path, PFile* file, Ymbraboard& target);
    // Writes the dashboard to a path (temporary file, flushed and renamed over the target); shows
    // an "Error" box on failure.
    bool WriteToPath(const wxString& path);
    // Writes the dashboard into the caller's memory file through a fresh memory file.
    bool WriteEmbedded();
    void ShowLoadError(int result, const wxString& what);
    void ToggleToolWindow(wxWindow* window);

    YmbraboardView* m_view;
    DashObjectView* m_objectView;
    XYPosFrame* m_xyPosFrame;
    DashObjectProperties* m_objectProperties;
    FloatingStatusFrame* m_floatingStatusFrame;
    NeedleTesterFrame* m_needleTesterFrame;
    wxString m_fileName;
    bool m_modified;
    bool m_embedded;
    bool* m_savedFlag;
    PFile* m_embeddedFile;
    PString m_dashboardName;
    bool m_maximizeAsked;  // the placement asked for a maximized frame
    bool m_mapped;         // the display has mapped the frame
    // Runs the display's own events until the frame is on the display (with a generous deadline).
    void WaitUntilMapped();
    class ViewHost;
    ViewHost* m_viewHost;  // owned
    // Where each tool window belongs: its outer rectangle (frame included) as the user left it. The
    // toolkit reports a hidden window's size without its frame, and a window manager places a window
    // anywhere it likes when it maps it (a window created hidden is never placed by the toolkit), so
    // the place is kept here while a window is hidden and applied again whenever the window maps.
    struct ToolPlace {
        wxWindow* window;
        wxRect rect;
        bool sized;   // the store keeps its size (else only its position)
        bool mapped;  // on the display: the toolkit knows its frame, so GetRect is the outer one
    };
    std::vector<ToolPlace> m_toolPlaces;
    // Puts a tool window at its place (size first when withSize, then position) and keeps following it.
    void PlaceToolWindow(wxWindow* window, const wxPoint& position, const wxSize* size);
    ToolPlace* FindToolPlace(const wxWindow* window);
    // Keeps the place of a shown tool window on the display up to date.
    void FollowToolWindow(wxObject* window);
    void OnToolShow(wxShowEvent& event);
    void OnToolMoved(wxMoveEvent& event);
    void OnToolSized(wxSizeEvent& event);
    static int OnToolMapped(struct _GtkWidget* widget, union _GdkEvent* event, void* data);
    static int OnToolUnmapped(struct _GtkWidget* widget, union _GdkEvent* event, void* data);
    // The display has mapped the frame (a GTK signal handler; data is the frame).
    static int OnFrameMapped(struct _GtkWidget* widget, union _GdkEvent* event, void* data);
};
