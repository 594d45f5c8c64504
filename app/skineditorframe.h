#pragma once
// The skin set editor: the program's main window. It holds the skin set being edited, shows its
// screens in the thumbnail list, its settings in three property grids, and carries the file, screen,
// object, preview and upload commands.
#include <wx/frame.h>

#include "base/pinifile.h"
#include "base/pstring.h"
#include "skinrt/skineditops.h"
#include "skinrt/skinset.h"

class SkinEditListBox;
class SkinObject;
class SkinScreen;
class wxListBox;
class wxPropertyGrid;
class wxPropertyGridEvent;

// The queued event that rebuilds the editor's grids (a command event sent to the frame itself).
wxDECLARE_EVENT(RefreshGridsEventType, wxCommandEvent);

class SkinEditorFrame : public wxFrame {
public:
    enum {
        ID_GENERAL_GRID = 10000,
        ID_OBJECT_GRID = 10001,
        ID_FRAME = 10036,
        ID_PANEL = 10038,
        ID_SCREEN_LIST = 10039,
        ID_DASHBOARD_GRID = 10040,
        ID_NEW = 10041,
        ID_OPEN = 10042,
        ID_SAVE = 10043,
        ID_SAVE_AS = 10044,
        ID_EXIT = 10045,
        ID_ADD_DASHBOARD = 10046,
        ID_EDIT_DASHBOARD = 10047,
        ID_DELETE_DASHBOARD = 10048,
        ID_ADD_OBJECT = 10050,
        ID_PREVIEW = 10052,
        ID_PREVIEW_FRAME = 10053,
        ID_DELETE_OBJECT = 10054,
        ID_COPY_OBJECT = 10055,
        ID_OBJECT_LIST = 10056,
        ID_PASTE_OBJECT = 10057,
        ID_MOVE_UP = 10064,
        ID_MOVE_DOWN = 10065,
        ID_UPLOAD = 10069,
    };

    SkinEditorFrame();
    SkinEditorFrame(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                    const wxSize& size, long style);
    ~SkinEditorFrame() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);
    void CreateControls();

    // ---- Title and modified state ----
    void UpdateTitle();
    void SetModified(bool modified);
    bool IsModified() const { return m_modified; }
    // True while a screen's dashboard is open in the layout editor (the frame is disabled then).
    bool IsEditingDashboard() const { return m_editingDashboard; }
    const PString& GetFilePath() const { return m_filePath; }

    // ---- Selection and grids ----
    SkinObject* GetSelectedObject();
    // Rebuilds the three grids and the object list from the skin set and redraws the screen list. A
    // value still in a grid's editor is committed first, to what the grids showed until then.
    void RefreshPropertyGrids();
    // Takes a value still in a grid's editor (typed, not yet confirmed with Return) into its grid; the
    // change handler then writes it back to the screen and object that grid was built for. Every
    // command and every selection change runs this before it acts.
    void CommitGridEdits();

    // ---- File commands ----
    // Asks about unsaved changes: true when the caller may go on (nothing to save, No, or Yes with a
    // save that succeeded), false when the user cancelled or the save failed.
    bool PromptSaveChanges();
    // True when the skin set was written to its file (the Save As dialog when it has none).
    bool SaveSkinSet();
    bool SaveSkinSetAs();
    // Writes the skin set to path through a temporary file in the same folder that replaces the
    // target only when everything was written; reports a failure. True on success.
    bool SaveToPath(const PString& path);
    // Opens the skin set file at path as the Open command does after its dialog. A file that does not
    // load changes nothing: the document stays, with its path, as it was after the save prompt (as
    // last saved when its changes were dropped).
    void OpenPath(const wxString& path);
    // Replaces the document by a new default skin set as the New command does after its prompt.
    void NewDocument();

    // ---- Preview ----
    // Opens a preview window playing the current state of the skin set; null when it cannot be made.
    class SkinPreviewFrame* OpenPreview();
    // The preview window's client size for a desired aspect ratio.
    static wxSize PreviewClientSize(double x, double y);

    // ---- Access for the commands of other windows and for tests ----
    SkinSet& GetSkinSet() { return m_skinSet; }
    SkinEditListBox* GetScreenList() const { return m_screenList; }
    wxPropertyGrid* GetGeneralGrid() const { return m_generalGrid; }
    wxPropertyGrid* GetDashboardGrid() const { return m_dashboardGrid; }
    wxListBox* GetObjectList() const { return m_objectList; }
    wxPropertyGrid* GetObjectGrid() const { return m_objectGrid; }

private:
    void Init();
    // Reads the window placement from the settings store and applies it.
    void LoadPlacement();
    void SavePlacement();
    // The error list of the skin set (of the document when none is given) as one message text.
    wxString ErrorListText();
    static wxString ErrorListText(const SkinSet& skinSet);
    // Loads the skin set file at path into the document only when it loads (see OpenPath); false, with
    // the message shown when report is set, when it does not. The document is then as it was, unless
    // the file was rewritten in place between its two reads (it is then left not loaded).
    bool LoadDocument(const PString& path, bool report);
    void ShowError(const wxString& caption, const wxString& text);

    void OnCloseWindow(wxCloseEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnFileExit(wxCommandEvent& event);
    void OnPreview(wxCommandEvent& event);
    void OnEditDashboard(wxCommandEvent& event);
    void OnEditDashboardUpdate(wxUpdateUIEvent& event);
    void OnUpload(wxCommandEvent& event);
    bool m_editingDashboard = false;  // the layout editor is open on a screen's dashboard
    void OnObjectListSelected(wxCommandEvent& event);
    void OnRefreshGrids(wxCommandEvent& event);
    void OnPropertyChanged(wxPropertyGridEvent& event);

    // The model is about to be replaced, or to lose the screen or object the grids show: a pending
    // edit is committed, then nothing is written back from the grids until they are rebuilt.
    void DetachGrids();
    // Creates one of the three grids.
    static wxPropertyGrid* CreateGrid(wxWindow* parent, wxWindowID id, const wxSize& size);

    // Grid filling, one function per grid.
    void FillGeneralGrid();
    void FillDashboardGrid();
    void FillObjectList();
    void FillObjectGrid();

    // ---- Screen and object commands, and the Dashboard and Object grids' write-back
    // (skineditorframe_cmds.cpp) ----
    void WriteScreenAndObjectGrids();
    void ShowEditError(int result);
    void OnAddDashboard(wxCommandEvent& event);
    void OnDeleteDashboard(wxCommandEvent& event);
    void OnMoveDashboardUp(wxCommandEvent& event);
    void OnMoveDashboardDown(wxCommandEvent& event);
    void MoveSelectedScreen(bool up);
    bool CanMoveSelectedScreen(bool up);
    void OnUpdateScreenSelected(wxUpdateUIEvent& event);
    void OnUpdateMoveDashboardUp(wxUpdateUIEvent& event);
    void OnUpdateMoveDashboardDown(wxUpdateUIEvent& event);
    void AddObject(const wxString& defaultId, bool paste);
    void OnAddObject(wxCommandEvent& event);
    void OnDeleteObject(wxCommandEvent& event);
    void OnCopyObject(wxCommandEvent& event);
    void OnPasteObject(wxCommandEvent& event);
    void OnUpdateObjectSelected(wxUpdateUIEvent& event);
    void OnUpdatePasteObject(wxUpdateUIEvent& event);

    SkinEditListBox* m_screenList = nullptr;
    wxPropertyGrid* m_generalGrid = nullptr;
    wxPropertyGrid* m_dashboardGrid = nullptr;
    wxListBox* m_objectList = nullptr;
    wxPropertyGrid* m_objectGrid = nullptr;
    // The screen and the object the Dashboard and Object grids were built for (null when empty): their
    // values are written back there, whatever the lists select by the time an edit is committed.
    SkinScreen* m_gridScreen = nullptr;
    SkinObject* m_gridObject = nullptr;
    // The Main Screen choice the General grid was built with: an edit of another value leaves the
    // MainScreen key as it is.
    wxString m_shownMainScreen;
    // The grids show the current model (false between DetachGrids and the next rebuild).
    bool m_gridsShowModel = false;
    // A rebuild is running: what its clearing of the grids sets off is not written back.
    bool m_fillingGrids = false;
    // The change handler is writing the grids back: a rebuild asked for meanwhile (from the event loop
    // of a message it shows) waits, as the grid that sent the change still uses its property.
    bool m_writingBack = false;
    SkinSet m_skinSet;
    PString m_filePath;
    bool m_modified = false;
    // The object clipboard: the copied object's screen INI document, its id and its section.
    SkinObjectClipboard m_clipboard;

    wxDECLARE_DYNAMIC_CLASS(SkinEditorFrame);
    wxDECLARE_EVENT_TABLE();
};
