#pragma once
// The dialog that publishes a saved skin set to the web site: it shows the skin set's identifying texts,
// takes the site login, the screenshot size and the screens to photograph, and on Upload runs the whole
// sequence (terms, checks, log-in check, version check, screenshots, archive upload, screenshot uploads).
#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/parray.h"
#include "base/pstring.h"

class PFile;
class PFileTemporary;
class PHttpClient;
class PHttpRequest;
class PProgress;
class SkinSet;
class wxCheckListBox;
class wxChoice;
class wxTextCtrl;

// Ids of the dialog and its controls.
constexpr int ID_UPLOADSKINSETDIALOG = 10066;
constexpr int ID_UPLOAD_IDENTIFIER = 10000;
constexpr int ID_UPLOAD_VERSION = 10001;
constexpr int ID_UPLOAD_TITLE = 10070;
constexpr int ID_UPLOAD_TAGS = 10071;
constexpr int ID_UPLOAD_SHORT_DESCRIPTION = 10072;
constexpr int ID_UPLOAD_LONG_DESCRIPTION = 10002;
constexpr int ID_UPLOAD_USER = 10067;
constexpr int ID_UPLOAD_PASSWORD = 10068;
constexpr int ID_UPLOAD_SIZE = 10073;
constexpr int ID_UPLOAD_SCREENS = 10074;

class UploadSkinSetDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(UploadSkinSetDialog);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

    UploadSkinSetDialog();
    UploadSkinSetDialog(SkinSet* skinSet, const PString& skinSetFileName, wxWindow* parent,
                        wxWindowID id = ID_UPLOADSKINSETDIALOG, const wxString& caption = wxT("UploadSkinSetDialog"),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                        long style = kStyle);
    ~UploadSkinSetDialog() override;

    bool Create(wxWindow* parent, wxWindowID id = ID_UPLOADSKINSETDIALOG,
                const wxString& caption = wxT("UploadSkinSetDialog"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300), long style = kStyle);
    void CreateControls();

    // Asked at the start of each attempt, before anything is sent: a refusal text ends the attempt in
    // an "Error" box (the set in memory is no longer the one saved in the file the dialog sends).
    void SetAttemptCheck(std::function<PString()> check) { m_attemptCheck = std::move(check); }

    // The checks of the skin set's texts run before anything is sent; false after an error or a No.
    bool ValidateFields();
    // The Upload button: the whole sequence. Only a complete success lets the event go on to the
    // toolkit's affirmative handling, which ends the dialog with wxID_OK.
    void OnUploadButton(wxCommandEvent& event);

    // How a step of the sequence ended. Refused: the site answered and refused what the step asked
    // (a wrong log-in, a version that exists, an upload it does not take), so the step's own message
    // follows. Failed: something else went wrong and the box naming it has been shown. Cancelled: the
    // user pressed Cancel; nothing is shown.
    enum class StepEnd { Accepted, Refused, Failed, Cancelled };

    // The steps of the sequence.
    StepEnd VerifyUserPass(PProgress& progress);
    StepEnd CheckVersionExists(PProgress& progress);
    // Renders the screenshots as PNG files in memory (the list holds owned PFileMemoryBuffer pointers),
    // in the order preview, main screen, other ticked screens, with their file names.
    bool GenerateScreenShots(PProgress& progress, PArrayPtr& images, PArrayString& names);
    StepEnd UploadDashboard(PProgress& progress);
    StepEnd UploadScreenShots(PProgress& progress, PArrayPtr& images, PArrayString& names);

    // The screenshot generation for a size text ("640x480") and a list of screen ids with their ticks.
    // Error boxes are parented to parent.
    static bool GenerateScreenShotsFor(wxWindow* parent, SkinSet* skinSet, const PString& sizeText,
                                       const PArrayString& entries, const std::vector<bool>& ticked,
                                       PProgress& progress, PArrayPtr& images, PArrayString& names);
    // Width and height of a size text; a part that is not a whole number from 1 to 16384 keeps its
    // default (800 x 600).
    static void ParseScreenShotSize(const PString& sizeText, int& width, int& height);

    // The archive upload request: the login, the skin set's texts, the fixed fields and the archive read
    // from disk under its own file name.
    static void MakeDashboardRequest(PHttpRequest& request, const SkinSet& skinSet, const PString& user,
                                     const PString& password, const PString& archivePath);
    // Runs one request to its end on the GUI thread while the progress display moves and GUI events are
    // dispatched. Returns the response body in a temporary file at its start (never null; owned by the
    // caller). The outcome is the client's error and status code.
    static PFileTemporary* ExecuteRequest(PProgress& progress, PHttpClient& client, const PHttpRequest& request);
    // The whole body as text (UTF-8); takes the file and deletes it. A null file gives an empty text.
    static PString ReadResponseText(PFile* file);
    // The number in the named direct child of the reply's root element, or -1.
    static int32_t ReadResponseInt(const PString& text, const char16_t* elementName);
    // The gauge value for done of total: -1 when the total is unknown (0 or less), else 0..100.
    static int ProgressPercent(double done, double total);
    // The text of the request failure box (the response cut to its first 2,000 characters).
    static PString RequestFailureText(int error, unsigned int status, const PString& response);
    // What went wrong with a request that the site did not answer with a whole HTTP reply: the site
    // could not be reached, its host name does not resolve, it did not answer in time, it closed the
    // connection, it sent something that is not HTTP... Empty when a whole reply with a status came.
    // A Cancel of the user is not judged here.
    static PString TransferFailureText(const PHttpClient& client);
    // True when the file can be opened and read (the saved skin set before it is sent).
    static bool CanReadFile(const PString& path);
    // How long the site may stay silent while a request runs (milliseconds; 0: the client's own
    // limits). For the tests, which would otherwise wait half a minute for a site that never answers.
    static void SetReplyTimeout(uint32_t milliseconds);

    // The skin set's screens as the screen list shows them: every list screen that is not disabled, in
    // list order, ticked unless hidden.
    static void ListUploadScreens(const SkinSet* skinSet, PArrayString& ids, std::vector<bool>& ticked);

    SkinSet* GetSkinSet() const { return m_skinSet; }
    const PString& GetSkinSetFileName() const { return m_skinSetFileName; }
    int32_t GetDashId() const { return m_dashId; }
    int32_t GetFileId() const { return m_fileId; }
    wxTextCtrl* GetUserNameField() const { return m_userName; }
    wxTextCtrl* GetPasswordField() const { return m_password; }
    wxChoice* GetSizeChoice() const { return m_sizeChoice; }
    wxCheckListBox* GetScreenList() const { return m_screenList; }

private:
    void FillValues();
    void ShowRequestFailure(const PHttpClient& client, const PString& response);
    // The end of a step whose request was not accepted: hides the progress display and shows what
    // happened (nothing after a Cancel). refusal: whether the site's answer refuses what the step asked.
    StepEnd EndStep(PProgress& progress, const PHttpClient& client, const PString& reply, bool refusal);
    int ShowBox(const PString& caption, const PString& text, long style);
    PString GetUserText() const;
    PString GetPasswordText() const;
    void AddLoginFields(PHttpRequest& request) const;

    wxTextCtrl* m_identifier = nullptr;
    wxTextCtrl* m_version = nullptr;
    wxTextCtrl* m_title = nullptr;
    wxTextCtrl* m_tags = nullptr;
    wxTextCtrl* m_shortDescription = nullptr;
    wxTextCtrl* m_longDescription = nullptr;
    wxTextCtrl* m_userName = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxChoice* m_sizeChoice = nullptr;
    wxCheckListBox* m_screenList = nullptr;
    SkinSet* m_skinSet = nullptr;
    PString m_skinSetFileName;
    int32_t m_dashId = -1;
    int32_t m_fileId = -1;
    std::function<PString()> m_attemptCheck;
    // Set while a sequence runs once the user pressed Cancel in its progress display.
    bool m_cancelled = false;
};
