/*
 * Runs the Upload dialog of the skin set editor: it shows the set's texts read-only, takes the
 * forum log-in and the screens to photograph, and on the Upload button runs a fixed sequence
 * against the site. The sequence is the attempt check, the terms dialog, the field checks and the
 * readability of the saved archive, then four steps: log-in, version check, screenshot rendering,
 * archive upload, and screenshot uploads with a preview. Every request goes through
 * ExecuteRequest, which drives the HTTP client in short slices, copies the reply into a temporary
 * file, feeds the progress dialog and dispatches GUI events. Each step ends as a StepEnd, and
 * EndStep shows any failure box first. m_cancelled is shared through CancelWatch, and
 * UploadDashboard's m_dashId and m_fileId feed the screenshot requests.
 */
#include "uploadskinsetdialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cmath>
#include <memory>

#include "base/pfile.h"
#include "base/putil.h"
#include "base/pxml.h"
#include "base/xmlwrite.h"
#include "net/phttpclient.h"
#include "net/phttprequest.h"
#include "net/psiteconfig.h"
#include "pgraphics/pgimage.h"
#include "platform/pstring_wx.h"
#include "platform/uidialogs_wx.h"
#include "quorvitermsofservicedialog.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

// Registers the class with wxWidgets' run-time type system, which builds it through the default
// constructor; that path leaves the set null and the controls unmade until Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(UploadSkinSetDialog, wxDialog);

// Only the Upload button is routed here. OnUploadButton calls Skip only after a full success,
// letting wxDialog's own OK handling end the modal loop; every early return keeps the dialog open
// for another attempt.
wxBEGIN_EVENT_TABLE(UploadSkinSetDialog, wxDialog)
    EVT_BUTTON(wxID_OK, UploadSkinSetDialog::OnUploadButton)
wxEND_EVENT_TABLE()

namespace {

// Sent as the client_build_number field of every upload.php request: the archive, each screenshot
// and the preview choice.
const char16_t kClientBuildNumber[] = u"2770";
// Template texts of a new skin set. ValidateFields refuses a title or description equal to one of
// them, ignoring case, and asks for confirmation when one merely contains it.
const char16_t kUntitled[] = u"Untitled";
const char16_t kShortTemplate[] = u"The short description goes here. It should be around a paragraph in size.";
const char16_t kLongTemplate[] = u"The long description goes here. It can be reasonably large, several pages even.";

// Requests run in slices of this length; GUI events are dispatched between slices.
constexpr uint32_t kRequestTimeSliceMs = 200;
// Per pass of the request loop at most this many GUI events, or this long, are dispatched, so that a
// window repainting on a timer cannot keep the transfer from going on.
constexpr int kMaxEventsPerPass = 64;
// The clock is read after each dispatched event, so one slow event can overrun this; the bound
// only stops further events in the same pass.
constexpr uint64_t kMaxDispatchMsPerPass = 50;
// Characters of a reply shown in the request failure box.
constexpr int kMaxReplyShown = 2000;
// The longest silence of the site during a request (0: the client's own limits).
uint32_t g_replyTimeoutMs = 0;

// Looks the English text up in the wx translation catalogue and returns the result as a PString.
PString Tr(const char16_t* text) { return ToPString(wxGetTranslation(ToWxString(text))); }

// Works on a copy: the validation only tests the trimmed text for emptiness, while the value sent
// to the site is the skin set's own, untrimmed.
PString Trimmed(const PString& text) {
    PString copy = text;
    copy.Trim();
    return copy;
}

// Formats the bits as unsigned, so the -1 that UploadDashboard and ReadResponseInt leave for an id
// they did not get goes out as 4294967295.
PString Unsigned(int32_t value) { return PString::Format(u"%u", (uint32_t)value); }

// Dispatches pending GUI events, bounded in count and time.
void DispatchPendingEvents() {
    // With no application object (a headless run) nothing is dispatched and the request loop just
    // keeps going.
    if (!wxTheApp) return;
    uint64_t start = GetMonotonicMs();
    // Example: with 100 events queued, one pass dispatches at most 64 of them and leaves the rest
    // for the next pass, sooner if 50 ms have gone by.
    for (int i = 0; i < kMaxEventsPerPass && wxTheApp->Pending(); ++i) {
        wxTheApp->Dispatch();
        if (GetMonotonicMs() - start >= kMaxDispatchMsPerPass) break;
    }
}

// The value of the request's "function" field (empty when it has none).
PString RequestOperation(const PHttpRequest& request) {
    // The first text field named function wins; file fields with that name are ignored.
    for (int i = 0; i < request.GetFieldCount(); ++i) {
        const PHttpFormField* field = request.GetField(i);
        if (field && field->kind == PHTTP_FIELD_TEXT && field->name == u"function") return field->value;
    }
    return PString();
}

// Parses a whole decimal number from 1 to 16384; false otherwise.
bool ParseSizePart(const PString& text, int& value) {
    // More than five characters is refused before any sum is taken, so the running value stays at
    // most 99999 and cannot overflow. Leading zeros pass: "00640" gives 640, while "0" fails the
    // range check.
    if (text.IsEmpty() || text.Length() > 5) return false;
    int v = 0;
    for (int i = 0; i < text.Length(); ++i) {
        char16_t c = text[i];
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    if (v < 1 || v > 16384) return false;
    value = v;
    return true;
}

// Renders the screen and writes it as PNG into a new memory file; null on failure.
PFileMemoryBuffer* RenderPng(SkinScreen* screen, PGImage& image, int width, int height) {
    // The screen renders into the caller's image, which GenerateScreenShotsFor reuses for the main
    // screen's two renders.
    if (!screen->RenderToImage(image, width, height)) return nullptr;
    PFileMemoryBuffer* buffer = new PFileMemoryBuffer;
    // The buffer is opened for reading and writing and created afresh. On any failure it is
    // deleted here, so the caller owns only a buffer that holds a finished PNG.
    if (buffer->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) != PFILE_OK ||
        !image.SavePng(buffer, PGIMAGE_FORMAT_PNG)) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

// The progress display of a sequence, passed on to the one shown, noting whether the user cancelled.
class CancelWatch : public PProgress {
public:
    // m_cancelled is the dialog's flag, held by reference. It is only ever set to true here, never
    // cleared, which is why OnUploadButton resets it before each sequence.
    CancelWatch(PProgress& shown, bool& cancelled) : m_shown(shown), m_cancelled(cancelled) {}
    void SetTitle(const PString& title) override { m_shown.SetTitle(title); }
    bool Update(int value, const PString& message) override { return Note(m_shown.Update(value, message)); }
    bool Pulse(const PString& message) override { return Note(m_shown.Pulse(message)); }
    void Hide() override { m_shown.Hide(); }
    void NoteOperation(const PString& operation) override { m_shown.NoteOperation(operation); }

private:
    // A false from the shown progress (its Cancel button) is remembered, then passed on so the
    // running loop stops too.
    bool Note(bool goOn) {
        if (!goOn) m_cancelled = true;
        return goOn;
    }
    PProgress& m_shown;
    bool& m_cancelled;
};

// The site sent a whole HTTP reply with this status.
bool Answered(const PHttpClient& client, unsigned int status) {
    // A reply with the right status still does not count when the transfer reported an error, for
    // instance a 200 whose body was cut off.
    return client.GetError() == PHTTP_OK && client.HasStatusLine() && client.GetStatusCode() == status;
}

// An upload the site answered with a client error (4xx: too large, not allowed, bad data) was refused;
// a server error (5xx) or anything else is the site's own failure.
bool IsUploadRefusal(const PHttpClient& client) {
    // Only a whole 4xx reply counts. A cut-off 4xx, a 5xx or a transport failure gives false, and
    // the caller then reports a failure rather than the step's own refusal message.
    const unsigned int status = client.GetStatusCode();
    return client.GetError() == PHTTP_OK && client.HasStatusLine() && status >= 400 && status <= 499;
}

// Why a connection failed, from the system's error number.
PString SystemReason(int error) {
    // The number comes from client.GetSystemError. The value 0 gets a generic text, and any
    // unlisted number is shown as it is.
    switch (error) {
    case ECONNREFUSED: return Tr(u"connection refused");
    case ENETUNREACH:
    case EHOSTUNREACH: return Tr(u"no route to the host");
    case ETIMEDOUT: return Tr(u"no answer to the connection request");
    case ECONNRESET: return Tr(u"connection reset");
    case EPIPE: return Tr(u"connection closed");
    case 0: return Tr(u"connection failed");
    default: return PString::Format(Tr(u"system error %d").c_str(), error);
    }
}

PString UnreadableFileText(const PString& path) {
    return PString::Format(Tr(u"The saved skin set file cannot be read: %s").c_str(), path);
}

// A reply as a box shows it: its first 2,000 characters.
PString ShownReply(const PString& response) {
    // Example: a 2500-character reply shows its first 2000 characters and " [...]". When character
    // 2000 is a high surrogate, only 1999 are kept, so the pair is not split.
    PString shown = response;
    if (shown.Length() > kMaxReplyShown) {
        int cut = kMaxReplyShown;
        // Never split a surrogate pair.
        if (shown[cut - 1] >= 0xD800 && shown[cut - 1] <= 0xDBFF) --cut;
        shown = shown.Left(cut);
        shown += u" [...]";
    }
    return shown;
}

void DeleteImages(PArrayPtr& images) {
    // The array holds untyped pointers to PFileMemoryBuffer objects it owns; each is deleted
    // through its real type, and the array is then emptied so a second call frees nothing twice.
    for (uint32_t i = 0; i < images.GetCount(); ++i) delete static_cast<PFileMemoryBuffer*>(images.Item(i));
    images.RemoveAll();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Construction

UploadSkinSetDialog::UploadSkinSetDialog() = default;

// The set and the file name are stored before Create runs, because Create ends in FillValues,
// which reads m_skinSet.
UploadSkinSetDialog::UploadSkinSetDialog(SkinSet* skinSet, const PString& skinSetFileName, wxWindow* parent,
                                         wxWindowID id, const wxString& caption, const wxPoint& pos,
                                         const wxSize& size, long style)
    : m_skinSet(skinSet), m_skinSetFileName(skinSetFileName) {
    Create(parent, id, caption, pos, size, style);
}

UploadSkinSetDialog::~UploadSkinSetDialog() = default;

bool UploadSkinSetDialog::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                                 const wxSize& size, long style) {
    // Command events from the dialog's controls stop at the dialog and do not travel up to the
    // frame that owns it.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, wxT("dialog"));
    CreateControls();
    // Fit sizes the dialog to its controls, and SetSizeHints makes that size the smallest the user
    // can shrink it to.
    if (GetSizer()) {
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Centre(wxBOTH);
    // Values are filled only after CreateControls, since FillValues writes into every control it
    // made.
    FillValues();
    return true;
}

void UploadSkinSetDialog::CreateControls() {
    // The site name from the site settings goes into the login box title, the identifier note and
    // the Upload button.
    const wxString site = ToWxString(GetSiteName());
    wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFont bold(normal.GetPointSize(), normal.GetFamily(), normal.GetStyle(), wxFONTWEIGHT_BOLD,
                normal.GetUnderlined(), normal.GetFaceName());
    // The grey background marks the fields the user cannot edit.
    const wxColour readOnlyBack(208, 208, 208, 255);
    auto label = [this](const wxString& text) { return new wxStaticText(this, wxID_STATIC, text); };

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    // Skin set information.
    wxStaticBox* infoBox = new wxStaticBox(this, wxID_ANY, wxGetTranslation(wxT("Skin Set Information")));
    wxStaticBoxSizer* info = new wxStaticBoxSizer(infoBox, wxVERTICAL);
    top->Add(info, 1, wxGROW | wxALL, 5);
    // Four columns place the six label and field pairs two to a grid row: identifier and version,
    // title and tags, then the two descriptions. Row 2 holds the descriptions, so it takes the
    // extra height, and columns 1 and 3, the fields, take the width.
    wxFlexGridSizer* grid = new wxFlexGridSizer(0, 4, 0, 0);
    grid->AddGrowableRow(2);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    info->Add(grid, 1, wxGROW, 0);

    const int labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP;
    const int fieldFlags = wxGROW | wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM;
    // The toolkit centres instead of expanding when both are asked for; the description fields fill their cells.
    const int multiFlags = wxGROW | wxLEFT | wxRIGHT | wxBOTTOM;
    // Read-only: MakeDashboardRequest reads the skin set itself, so what is sent never comes from
    // these controls.
    auto field = [&](wxWindowID id) {
        wxTextCtrl* text = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        text->SetBackgroundColour(readOnlyBack);
        return text;
    };
    auto multiField = [&](wxWindowID id) {
        wxTextCtrl* text = new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(200, 50),
                                          wxTE_MULTILINE | wxTE_RICH | wxTE_RICH2 | wxTE_READONLY | wxSUNKEN_BORDER);
        text->SetBackgroundColour(readOnlyBack);
        return text;
    };

    const struct {
        const char* label;
        wxWindowID id;
        wxTextCtrl** field;
        bool multiLine;
    } rows[] = {
        {"Identifier:", ID_UPLOAD_IDENTIFIER, &m_identifier, false},
        {"Version:", ID_UPLOAD_VERSION, &m_version, false},
        {"Title:", ID_UPLOAD_TITLE, &m_title, false},
        {"Tags:", ID_UPLOAD_TAGS, &m_tags, false},
        {"Short Description:", ID_UPLOAD_SHORT_DESCRIPTION, &m_shortDescription, true},
        {"Long Description:", ID_UPLOAD_LONG_DESCRIPTION, &m_longDescription, true},
    };
    // The order of rows decides where each field lands in the four-column grid, so a reorder also
    // moves the pairs.
    for (const auto& row : rows) {
        grid->Add(label(wxGetTranslation(row.label)), 0, labelFlags, 5);
        *row.field = row.multiLine ? multiField(row.id) : field(row.id);
        grid->Add(*row.field, 0, row.multiLine ? multiFlags : fieldFlags, 5);
    }

    wxStaticText* identifierNote = label(
        wxGetTranslation(wxT("The Skin Set Identifier uniquely identifies your skin set on the ")) + site +
        wxGetTranslation(wxT(" website. No two dashboard skin sets may use the same identifier, except for newer "
                             "versions of an existing dashboard skin set. Please make sure you are using the "
                             "correct skin set identifier before uploading.")));
    identifierNote->SetFont(bold);
    // Wraps the note at 420 pixels so the long text does not set the dialog's width.
    identifierNote->Wrap(420);
    info->Add(identifierNote, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Login and screenshots side by side.
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxGROW, 0);

    wxStaticBox* loginBox = new wxStaticBox(this, wxID_ANY, site + wxGetTranslation(wxT(" Login Information")));
    wxStaticBoxSizer* login = new wxStaticBoxSizer(loginBox, wxVERTICAL);
    row->Add(login, 0, wxALL, 5);
    // Two rows of label and field: user name, then the password, whose control hides what is
    // typed.
    wxFlexGridSizer* loginGrid = new wxFlexGridSizer(2, 2, 0, 0);
    login->Add(loginGrid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    loginGrid->Add(label(wxGetTranslation(wxT("Username:"))), 0, labelFlags, 5);
    m_userName = new wxTextCtrl(this, ID_UPLOAD_USER, wxEmptyString);
    loginGrid->Add(m_userName, 0, fieldFlags, 5);
    loginGrid->Add(label(wxGetTranslation(wxT("Password:"))), 0, labelFlags, 5);
    m_password = new wxTextCtrl(this, ID_UPLOAD_PASSWORD, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_PASSWORD);
    loginGrid->Add(m_password, 0, fieldFlags, 5);
    wxStaticText* forumNote = label(wxGetTranslation(wxT("* This is your forum account")));
    forumNote->SetFont(bold);
    login->Add(forumNote, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM | wxRIGHT, 5);

    wxStaticBox* shotsBox = new wxStaticBox(this, wxID_ANY, wxGetTranslation(wxT("Select Screenshots to Upload")));
    wxStaticBoxSizer* shots = new wxStaticBoxSizer(shotsBox, wxVERTICAL);
    row->Add(shots, 1, wxALL, 5);
    wxBoxSizer* sizeLine = new wxBoxSizer(wxHORIZONTAL);
    shots->Add(sizeLine, 0, wxGROW, 0);
    sizeLine->Add(label(wxGetTranslation(wxT("Desired Size:"))), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxTOP,
                  5);
    wxArrayString sizes;
    // ParseScreenShotSize reads these texts as width x height, so each entry must keep the digits,
    // x, digits form.
    for (const wxChar* s : {wxT("480x272"), wxT("480x320"), wxT("320x480"), wxT("640x480"), wxT("800x480"),
                            wxT("800x600")}) {
        sizes.Add(s);
    }
    m_sizeChoice = new wxChoice(this, ID_UPLOAD_SIZE, wxDefaultPosition, wxDefaultSize, sizes);
    // 640x480 is preselected, and FillValues selects it again each time the values are filled.
    m_sizeChoice->SetStringSelection(wxT("640x480"));
    sizeLine->Add(m_sizeChoice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    shots->Add(label(wxGetTranslation(
                   wxT("Select the screenshots you want to upload (the main screen will always be uploaded)"))),
               0, wxLEFT | wxTOP | wxBOTTOM, 5);
    // Each item is a screen id that FindScreen must find again, and the ticks choose which ones
    // are rendered.
    m_screenList = new wxCheckListBox(this, ID_UPLOAD_SCREENS, wxDefaultPosition, wxSize(-1, 100), 0, nullptr,
                                      wxLB_SINGLE);
    shots->Add(m_screenList, 1, wxGROW | wxTOP | wxBOTTOM | wxRIGHT, 5);

    wxStaticText* uploadNote = label(wxGetTranslation(
        wxT("Please note: in an effort to ensure the highest quality content and control abuse, you are only "
            "allowed to upload once per day at the present time. So please make sure your dashboard is finished "
            "and ready to be uploaded.")));
    uploadNote->SetFont(bold);
    uploadNote->Wrap(400);
    top->Add(uploadNote, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM | wxRIGHT, 5);

    wxStaticLine* line = new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    top->Add(line, 0, wxGROW | wxALL, 5);

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    // The Upload button uses wxID_OK, the id the event table routes to OnUploadButton.
    wxButton* upload = new wxButton(this, wxID_OK, wxGetTranslation(wxT("&Upload to ")) + site);
    // Return in the log-in fields starts the upload.
    upload->SetDefault();
    buttons->AddButton(upload);
    wxButton* close = new wxButton(this, wxID_CANCEL, wxGetTranslation(wxT("&Close")));
    buttons->AddButton(close);
    buttons->Realize();
}

// Disabled screens are left out and hidden screens are listed but unticked. ids and ticked are
// cleared first and always grow together, so index i of one matches index i of the other.
void UploadSkinSetDialog::ListUploadScreens(const SkinSet* skinSet, PArrayString& ids, std::vector<bool>& ticked) {
    ids.Clear();
    ticked.clear();
    if (!skinSet) return;
    for (uint32_t i = 0; i < skinSet->GetScreenCount(); ++i) {
        SkinScreen* screen = skinSet->GetScreen(i);
        if (!screen || screen->IsDisabled()) continue;
        ids.Add(screen->GetScreenId());
        ticked.push_back(!screen->IsHidden());
    }
}

// ChangeValue clears the log-in fields without sending a text-change event. The screen list and
// size choice are rebuilt from the set each time, so earlier ticks are dropped.
void UploadSkinSetDialog::FillValues() {
    if (m_skinSet) {
        m_identifier->SetValue(ToWxString(m_skinSet->GetSkinSetName()));
        m_version->SetValue(ToWxString(m_skinSet->GetVersion()));
        m_title->SetValue(ToWxString(m_skinSet->GetTitle()));
        m_tags->SetValue(ToWxString(m_skinSet->GetTags()));
        m_shortDescription->SetValue(ToWxString(m_skinSet->GetShortDescription()));
        m_longDescription->SetValue(ToWxString(m_skinSet->GetLongDescription()));
    }
    PArrayString ids;
    std::vector<bool> ticked;
    ListUploadScreens(m_skinSet, ids, ticked);
    m_screenList->Clear();
    for (uint32_t i = 0; i < ids.GetCount(); ++i) {
        int item = m_screenList->Append(ToWxString(ids.Item(i)));
        // ListUploadScreens keeps ticked as long as ids, so ticked[i] belongs to item i.
        m_screenList->Check(item, ticked[i]);
    }
    m_sizeChoice->SetStringSelection(wxT("640x480"));
    m_userName->ChangeValue(wxEmptyString);
    m_password->ChangeValue(wxEmptyString);
}

// ---------------------------------------------------------------------------------------------------
// Boxes and checks

int UploadSkinSetDialog::ShowBox(const PString& caption, const PString& text, long style) {
    // Parents every box to the dialog, so the box appears over it.
    return PGetDialogHooks().MessageBox(this, caption, text, style);
}

// Checks run on the skin set's values, not on the controls. The identifier is confirmed with
// Yes/No on every attempt; any answer other than Yes, including closing the box, stops the upload
// with no further message.
bool UploadSkinSetDialog::ValidateFields() {
    const long error = wxOK | wxICON_ERROR;
    const long confirm = wxYES_NO | wxICON_WARNING;
    const PString errorCaption = Tr(u"Error");
    const PString confirmCaption = Tr(u"Confirm");
    if (!m_skinSet) return false;

    const PString identifier = m_skinSet->GetSkinSetName();
    if (Trimmed(identifier).IsEmpty()) {
        ShowBox(errorCaption, Tr(u"You must enter a skin set identifier!"), error);
        return false;
    }
    PString question = Tr(u"Did you enter your skin set identifier correctly?\n\nPlease note that you cannot change "
                          u"this value later, or it will become a brand new dashboard on ");
    question += GetSiteName();
    question += Tr(u" instead of a new version of your existing dashboard.");
    // The confirmation comes before the version check, so a wrong identifier is caught even when
    // other fields are also missing.
    if (ShowBox(confirmCaption, question, confirm) != wxYES) return false;

    if (Trimmed(m_skinSet->GetVersion()).IsEmpty()) {
        ShowBox(errorCaption, Tr(u"You must enter a skin set version!"), error);
        return false;
    }

    // A field that is blank or still holds its template text is refused; one that merely contains
    // the template text is confirmed with the user.
    auto checkFilledIn = [&](const PString& value, const char16_t* placeholder, const PString& missing,
                             const PString& question) {
        // Example: a title "untitled" is refused outright, since the comparison ignores case,
        // while "Untitled Gauge" only contains the template and asks whether it was meant.
        if (Trimmed(value).IsEmpty() || value.CmpNoCase(placeholder) == 0) {
            ShowBox(errorCaption, missing, error);
            return false;
        }
        return value.Find(placeholder) < 0 || ShowBox(confirmCaption, question, confirm) == wxYES;
    };
    if (!checkFilledIn(m_skinSet->GetTitle(), kUntitled, Tr(u"You must enter a skin set title!"),
                       Tr(u"Did you enter your skin set title correctly?"))) {
        return false;
    }
    if (!checkFilledIn(m_skinSet->GetShortDescription(), kShortTemplate, Tr(u"You must enter a short description!"),
                       Tr(u"Did you enter your short description correctly?"))) {
        return false;
    }
    if (!checkFilledIn(m_skinSet->GetLongDescription(), kLongTemplate, Tr(u"You must enter a long description!"),
                       Tr(u"Did you enter your long description correctly?"))) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The sequence

void UploadSkinSetDialog::OnUploadButton(wxCommandEvent& event) {
    const long error = wxOK | wxICON_ERROR;
    const PString errorCaption = Tr(u"Error");
    const PString site = GetSiteName();
    // The check is the editor's: it runs the preconditions again with the current path and the
    // unsaved flag, and a refusal keeps the dialog open.
    if (m_attemptCheck) {
        const PString refusal = m_attemptCheck();
        if (!refusal.IsEmpty()) {
            ShowBox(errorCaption, refusal, error);
            return;
        }
    }

    // Only wxID_OK from the terms dialog counts as agreement; closing it by any other way refuses.
    int agreed;
    {
        // Gone before any request runs: no window of this sequence lives on the stack while events are
        // dispatched.
        QuorviTermsofServiceDialog terms(this, ID_QUORVITERMSOFSERVICEDIALOG,
                                         ToWxString(site) + wxGetTranslation(wxT(" Terms of Service")),
                                         wxDefaultPosition, wxSize(400, 300), kStyle);
        agreed = PGetDialogHooks().RunModal(terms);
    }
    if (agreed != wxID_OK) {
        PString text = Tr(u"You must agree to the ");
        text += site;
        text += Tr(u" Terms of Service before uploading!");
        ShowBox(errorCaption, text, error);
        return;
    }
    // ValidateFields has shown its own box, or had its question declined, by the time it returns
    // false.
    if (!ValidateFields()) return;
    // The archive is read only when the third request is sent: a file that went away since it was
    // saved is reported before the site is contacted at all.
    if (!CanReadFile(m_skinSetFileName)) {
        ShowBox(errorCaption, UnreadableFileText(m_skinSetFileName), error);
        return;
    }

    // Cancelling the progress dialog is seen through CancelWatch, which sets m_cancelled for the
    // steps to check.
    std::unique_ptr<PProgress> shown = PGetDialogHooks().CreateProgress(
        this, Tr(u"Uploading"), Tr(u"Uploading"), 101, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    // Cleared on each attempt, because CancelWatch only ever sets it.
    m_cancelled = false;
    CancelWatch progress(*shown, m_cancelled);

    // Each step has shown what went wrong by the time it returns; the step's own message follows only
    // when the site answered and refused.
    StepEnd end = VerifyUserPass(progress);
    if (end != StepEnd::Accepted) {
        progress.Hide();
        if (end == StepEnd::Refused) ShowBox(errorCaption, Tr(u"Invalid username and/or password!"), error);
        return;
    }
    end = CheckVersionExists(progress);
    if (end != StepEnd::Accepted) {
        progress.Hide();
        if (end == StepEnd::Refused) {
            ShowBox(errorCaption,
                    PString::Format(Tr(u"A skin set identifier \"%s\" with version \"%s\" already exists!\n\nTry "
                                       u"increasing the version number.")
                                        .c_str(),
                                    m_skinSet->GetSkinSetName(), m_skinSet->GetVersion()),
                    error);
        }
        return;
    }

    // images owns the rendered PNG buffers until the end. stop frees them on every failure path,
    // and a null text means the cause was already shown or the user cancelled.
    PArrayPtr images;
    PArrayString names;
    auto stop = [&](const char16_t* text) {
        progress.Hide();
        DeleteImages(images);
        if (text) ShowBox(errorCaption, Tr(text), error);
    };
    if (!GenerateScreenShots(progress, images, names)) {
        // A Cancel while the screenshots are made ends the upload without a word, as during a request.
        stop(m_cancelled ? nullptr : u"Failed to generate Quorvi skin set images!");
        return;
    }
    // A success stores the dash_id and file_id that UploadScreenShots sends, so it must come
    // before the screenshot uploads.
    end = UploadDashboard(progress);
    if (end != StepEnd::Accepted) {
        stop(end == StepEnd::Refused ? u"Failed to upload Quorvi skin set!" : nullptr);
        return;
    }
    end = UploadScreenShots(progress, images, names);
    if (end != StepEnd::Accepted) {
        stop(end == StepEnd::Refused ? u"Failed to upload Quorvi skin set images!" : nullptr);
        return;
    }
    DeleteImages(images);
    progress.Hide();
    ShowBox(Tr(u"Finished!"), Tr(u"Your Quorvi skin set has been successfully uploaded!"), wxOK | wxICON_INFORMATION);
    // Only this path calls Skip, so the base dialog's OK handling closes it after a complete
    // upload.
    event.Skip();
}

// The control may be null when the dialog was made by the default constructor and never created;
// the text is then empty.
PString UploadSkinSetDialog::GetUserText() const {
    return m_userName ? ToPString(m_userName->GetValue()) : PString();
}

PString UploadSkinSetDialog::GetPasswordText() const {
    return m_password ? ToPString(m_password->GetValue()) : PString();
}

// Adds the user and pass fields to the log-in and screenshot requests; MakeDashboardRequest adds
// the same two itself because it takes the texts as arguments.
void UploadSkinSetDialog::AddLoginFields(PHttpRequest& request) const {
    request.AddField(u"user", GetUserText());
    request.AddField(u"pass", GetPasswordText());
}

void UploadSkinSetDialog::ShowRequestFailure(const PHttpClient& client, const PString& response) {
    ShowBox(Tr(u"HTTP Request Failed"), RequestFailureText(client.GetError(), client.GetStatusCode(), response),
            wxOK | wxICON_ERROR);
}

// The client error and the status are printed as unsigned numbers, and the reply is shortened by
// ShownReply.
PString UploadSkinSetDialog::RequestFailureText(int error, unsigned int status, const PString& response) {
    return PString::Format(Tr(u"HTTP request failed with error: %u\nHTTP status code: %u (%s)\n\nResponse = %s").c_str(),
                           (uint32_t)error, (uint32_t)status, GetHttpStatusText(status), ShownReply(response));
}

// An empty result means the transfer ended in a whole HTTP reply, so the cause is the site's
// answer and not the connection. Any port other than 80 is shown with the host, as in host:8080.
PString UploadSkinSetDialog::TransferFailureText(const PHttpClient& client) {
    const int error = client.GetError();
    if (error == PHTTP_OK && client.HasStatusLine()) return PString();
    PString scheme, host, path, user, password;
    int port = -1;
    ParseUrl(client.GetRequest().GetUrl(), scheme, host, port, path, user, password);
    PString site = host;
    if (port != 80) site += PString::Format(u":%d", port);
    const int failedIn = client.GetFailedState();
    auto says = [](const char16_t* text, const PString& a) { return PString::Format(Tr(text).c_str(), a); };
    auto says2 = [](const char16_t* text, const PString& a, const PString& b) {
        return PString::Format(Tr(text).c_str(), a, b);
    };

    // These errors mean the request was never sent, or its reply could not be kept, whatever state
    // the client had reached.
    switch (error) {
    case PHTTP_ERR_URL:
    case PHTTP_ERR_SCHEME:
        return says(u"The site address %s cannot be used (only plain http addresses with a host are).",
                    client.GetRequest().GetUrl());
    case PHTTP_ERR_LOOKUP: return says(u"The host name %s of the site cannot be resolved.", host);
    case PHTTP_ERR_ABORTED:
        // Not the user's Cancel (the caller knows that one): the reply could not be kept.
        return Tr(u"The reply of the site cannot be stored: no temporary file can be written.");
    case PHTTP_ERR_BUILD:
    case PHTTP_ERR_BODY_FILE:
    case PHTTP_ERR_METHOD:
        return says2(u"The request to the site %s cannot be built (%s).", site,
                     Tr(GetHttpErrorText(error).c_str()));
    default: break;
    }
    // A timeout while looking up the host is reported as a name problem, not as a silent site.
    if (error == PHTTP_ERR_TIMEOUT && failedIn == PHTTP_STATE_LOOKING_UP) {
        return says(u"The host name %s of the site could not be looked up in time.", host);
    }
    // A socket error up to the connecting state counts as a failed connection; this relies on the
    // states being numbered in the order the client goes through them.
    if (error == PHTTP_ERR_CONNECT || (error == PHTTP_ERR_SOCKET && failedIn <= PHTTP_STATE_CONNECTING)) {
        return says2(u"The site %s cannot be reached (%s).", site, SystemReason(client.GetSystemError()));
    }
    if (error == PHTTP_ERR_SOCKET &&
        (failedIn == PHTTP_STATE_SENDING_HEADERS || failedIn == PHTTP_STATE_SENDING_DATA)) {
        return says2(u"The site %s broke off the connection while the request was sent (%s).", site,
                     SystemReason(client.GetSystemError()));
    }
    // A status line means the site did answer, so the status is added to say what it answered
    // before the reply broke off.
    if (client.HasStatusLine()) {
        // The site answered, but its reply stopped or cannot be read whole.
        PString text = says2(u"The reply of the site %s cannot be read whole (%s).", site,
                             Tr(GetHttpErrorText(error).c_str()));
        text += PString::Format(Tr(u"\nHTTP status code: %u (%s)").c_str(), client.GetStatusCode(),
                                GetHttpStatusText(client.GetStatusCode()));
        return text;
    }
    // What is left is a failure with no status line, told apart by a timeout, by nothing received
    // at all, or by bytes that are not an HTTP reply.
    if (error == PHTTP_ERR_TIMEOUT) return says(u"The site %s did not answer in time.", site);
    if (client.GetBytesReceived() == 0) return says(u"The site %s closed the connection without answering.", site);
    return says(u"The site %s answered with something that is not an HTTP reply.", site);
}

// The progress dialog is hidden first so that no box opens under it. A cancel ends silently. A
// transport failure shows its cause and gives Failed. Otherwise the site's status and reply are
// shown, and refusal decides whether the caller adds its own message after that box.
UploadSkinSetDialog::StepEnd UploadSkinSetDialog::EndStep(PProgress& progress, const PHttpClient& client,
                                                          const PString& reply, bool refusal) {
    progress.Hide();
    if (m_cancelled) return StepEnd::Cancelled;
    const PString cause = TransferFailureText(client);
    if (!cause.IsEmpty()) {
        ShowBox(Tr(u"HTTP Request Failed"), cause, wxOK | wxICON_ERROR);
        return StepEnd::Failed;
    }
    ShowRequestFailure(client, reply);
    return refusal ? StepEnd::Refused : StepEnd::Failed;
}

// Only 200 accepts the log-in. 401 or 403 ends as Refused, so the caller adds the bad-password
// message; any other status shows only the failure box.
UploadSkinSetDialog::StepEnd UploadSkinSetDialog::VerifyUserPass(PProgress& progress) {
    progress.SetTitle(Tr(u"Authenticating..."));
    PHttpClient client;
    PHttpRequest request;
    request.SetUrl(MakeSiteUrl(u"/download.php"));
    request.SetMethod(PHTTP_METHOD_POST);
    AddLoginFields(request);
    request.AddField(u"function", u"verifyuserpass");
    PString reply = ReadResponseText(ExecuteRequest(progress, client, request));
    if (Answered(client, 200)) return StepEnd::Accepted;
    // Only the answers that refuse who the user is blame the log-in.
    const unsigned int status = client.GetStatusCode();
    return EndStep(progress, client, reply, status == 401 || status == 403);
}

// A 404 means the identifier has no such version yet, so the upload may go on. A 200 means it has
// one, which is Refused without a failure box; any other answer ends as Failed.
UploadSkinSetDialog::StepEnd UploadSkinSetDialog::CheckVersionExists(PProgress& progress) {
    progress.SetTitle(Tr(u"Checking versions..."));
    PHttpClient client;
    PHttpRequest request;
    request.SetUrl(MakeSiteUrl(u"/download.php"));
    request.SetMethod(PHTTP_METHOD_POST);
    request.AddField(u"skinset_name", m_skinSet->GetSkinSetName());
    request.AddField(u"dash_version", m_skinSet->GetVersion());
    request.AddField(u"function", u"checkversionexists");
    PString reply = ReadResponseText(ExecuteRequest(progress, client, request));
    if (Answered(client, 404)) return StepEnd::Accepted;
    // 200: the identifier has this version already; the step's message says so, without a box before it.
    if (Answered(client, 200)) return StepEnd::Refused;
    return EndStep(progress, client, reply, false);
}

// Reset clears any earlier contents, so the request can be built again on a used object. The
// archive is added by path and is read from disk only when the request is sent.
void UploadSkinSetDialog::MakeDashboardRequest(PHttpRequest& request, const SkinSet& skinSet, const PString& user,
                                               const PString& password, const PString& archivePath) {
    request.Reset();
    request.SetUrl(MakeSiteUrl(u"/upload.php"));
    request.SetMethod(PHTTP_METHOD_POST);
    request.AddField(u"user", user);
    request.AddField(u"pass", password);
    request.AddField(u"skinset_name", skinSet.GetSkinSetName());
    request.AddField(u"dash_version", skinSet.GetVersion());
    request.AddField(u"title", skinSet.GetTitle());
    request.AddField(u"tags", skinSet.GetTags());
    request.AddField(u"short_description", skinSet.GetShortDescription());
    request.AddField(u"long_description", skinSet.GetLongDescription());
    request.AddField(u"paypal", u"");
    request.AddField(u"client_build_number", kClientBuildNumber);
    request.AddField(u"function", u"uploaddashboard");
    // Only the file's own name goes to the site, never the folders of the local path.
    request.AddFile(u"dashboard", PathBaseName(archivePath), archivePath);
}

// Both ids are set to -1 first, so a failed upload leaves none from an earlier attempt. On a 200,
// a missing or unreadable element also leaves -1.
UploadSkinSetDialog::StepEnd UploadSkinSetDialog::UploadDashboard(PProgress& progress) {
    progress.SetTitle(Tr(u"Uploading Quorvi Skin Set..."));
    m_dashId = -1;
    m_fileId = -1;
    PHttpClient client;
    PHttpRequest request;
    MakeDashboardRequest(request, *m_skinSet, GetUserText(), GetPasswordText(), m_skinSetFileName);
    PString reply = ReadResponseText(ExecuteRequest(progress, client, request));
    if (Answered(client, 200)) {
        m_dashId = ReadResponseInt(reply, u"dash_id");
        m_fileId = ReadResponseInt(reply, u"file_id");
        return StepEnd::Accepted;
    }
    // The archive is read from disk while the request is built: a file gone since the check before the
    // first request is named as such.
    if (!m_cancelled && client.GetError() == PHTTP_ERR_BUILD && !CanReadFile(m_skinSetFileName)) {
        progress.Hide();
        ShowBox(Tr(u"Error"), UnreadableFileText(m_skinSetFileName), wxOK | wxICON_ERROR);
        return StepEnd::Failed;
    }
    return EndStep(progress, client, reply, IsUploadRefusal(client));
}

// One client and one request are reused, reset before each send. Item 0 is the 100x100 preview,
// and its screenshot_id is sent straight away as the set's preview. Example: with a preview, the
// main screen and one other, four requests are made: preview, set preview, main, other.
UploadSkinSetDialog::StepEnd UploadSkinSetDialog::UploadScreenShots(PProgress& progress, PArrayPtr& images,
                                                                    PArrayString& names) {
    PHttpClient client;
    PHttpRequest request;
    const uint32_t count = images.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        progress.SetTitle(PString::Format(Tr(u"Uploading Screen Shot %u of %u...").c_str(), i + 1, count));
        PFileMemoryBuffer* image = static_cast<PFileMemoryBuffer*>(images.Item(i));
        int64_t size = 0;
        // A size that cannot be read, or that does not fit 32 bits, is sent as 0 bytes.
        if (image->GetSize(&size) != PFILE_OK || size < 0 || size > 0xFFFFFFFFll) size = 0;
        request.Reset();
        request.SetUrl(MakeSiteUrl(u"/upload.php"));
        request.SetMethod(PHTTP_METHOD_POST);
        AddLoginFields(request);
        request.AddField(u"file_id", Unsigned(m_fileId));
        request.AddField(u"client_build_number", kClientBuildNumber);
        request.AddField(u"function", u"uploadscreenshot");
        // When names is shorter than images, the entry is sent with an empty name.
        request.AddFileData(u"screenshot", i < names.GetCount() ? names.Item(i) : PString(), image->GetBuffer(),
                            (uint32_t)size);
        PString reply = ReadResponseText(ExecuteRequest(progress, client, request));
        if (!Answered(client, 200)) return EndStep(progress, client, reply, IsUploadRefusal(client));
        if (i != 0) continue;
        const int32_t screenshotId = ReadResponseInt(reply, u"screenshot_id");
        request.Reset();
        request.SetUrl(MakeSiteUrl(u"/upload.php"));
        request.SetMethod(PHTTP_METHOD_POST);
        AddLoginFields(request);
        request.AddField(u"dash_id", Unsigned(m_dashId));
        request.AddField(u"preview_screenshot_id", Unsigned(screenshotId));
        request.AddField(u"client_build_number", kClientBuildNumber);
        request.AddField(u"function", u"setdashpreviewscreenshot");
        reply = ReadResponseText(ExecuteRequest(progress, client, request));
        if (!Answered(client, 200)) return EndStep(progress, client, reply, IsUploadRefusal(client));
    }
    return StepEnd::Accepted;
}

// ---------------------------------------------------------------------------------------------------
// Screenshots

void UploadSkinSetDialog::ParseScreenShotSize(const PString& sizeText, int& width, int& height) {
    width = 800;
    height = 600;
    int x = sizeText.Find(u'x');
    PString w = x >= 0 ? sizeText.Left(x) : sizeText;
    PString h = x >= 0 ? sizeText.Mid(x + 1, sizeText.Length() - x - 1) : PString();
    ParseSizePart(w, width);
    ParseSizePart(h, height);
}

// The list's items and ticks are copied first, so the rendering works only on texts and the
// screenshot code can run without the dialog.
bool UploadSkinSetDialog::GenerateScreenShots(PProgress& progress, PArrayPtr& images, PArrayString& names) {
    PArrayString entries;
    std::vector<bool> ticked;
    for (unsigned int i = 0; i < m_screenList->GetCount(); ++i) {
        entries.Add(ToPString(m_screenList->GetString(i)));
        ticked.push_back(m_screenList->IsChecked(i));
    }
    PString sizeText = ToPString(m_sizeChoice->GetStringSelection());
    return GenerateScreenShotsFor(this, m_skinSet, sizeText, entries, ticked, progress, images, names);
}

// On success images holds the 100x100 preview of the main screen, then the main screen at the
// chosen size, then each ticked screen in list order, with names parallel. Example: four entries
// give progress values 0, 16, 33 and 50, then 66 for the main render and 83 for the preview.
bool UploadSkinSetDialog::GenerateScreenShotsFor(wxWindow* parent, SkinSet* skinSet, const PString& sizeText,
                                                 const PArrayString& entries, const std::vector<bool>& ticked,
                                                 PProgress& progress, PArrayPtr& images, PArrayString& names) {
    const long error = wxOK | wxICON_ERROR;
    // The progress dialog goes first: a box must not open under a window that holds the input.
    auto box = [parent, error, &progress](const PString& text) {
        progress.Hide();
        PGetDialogHooks().MessageBox(parent, Tr(u"Error"), text, error);
    };
    auto screenError = [&box](const PString& id) {
        box(PString::Format(Tr(u"Error generating dashboard screen shot for screen '%s'!").c_str(), id));
    };

    progress.SetTitle(Tr(u"Generating Screen Shots..."));
    SkinScreen* mainScreen = skinSet ? skinSet->GetMainScreen() : nullptr;
    if (!mainScreen) {
        box(Tr(u"Error getting main dashboard screen!"));
        return false;
    }
    // Earlier contents are dropped. A failure later on leaves the images made so far in the array,
    // and the caller's stop frees them.
    DeleteImages(images);
    names.Clear();
    int width = 800, height = 600;
    ParseScreenShotSize(sizeText, width, height);

    const PString mainId = mainScreen->GetScreenId();
    const uint32_t n = entries.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        const PString& entry = entries.Item(i);
        // A cancel here returns false with no box. m_cancelled, set by CancelWatch, tells the
        // caller to stay silent.
        if (!progress.Update((int)((uint64_t)i * 100 / (n + 2)), entry)) return false;
        // The main screen is skipped wherever it sits in the list, matched by id ignoring case,
        // because it is always rendered after the loop; an entry with no tick value counts as
        // unticked.
        if (i >= ticked.size() || !ticked[i] || entry.CmpNoCase(mainId.c_str()) == 0) continue;
        SkinScreen* screen = skinSet->FindScreen(entry);
        if (!screen) {
            box(PString::Format(Tr(u"Error getting dashboard screen '%s'!").c_str(), entry));
            return false;
        }
        PGImage image;
        PFileMemoryBuffer* png = RenderPng(screen, image, width, height);
        if (!png) {
            screenError(entry);
            return false;
        }
        images.Add(png);
        names.Add(PString::Format(u"%s.png", screen->GetScreenId()));
    }

    PGImage image;
    if (!progress.Update((int)((uint64_t)n * 100 / (n + 2)), mainId)) return false;
    PFileMemoryBuffer* png = RenderPng(mainScreen, image, width, height);
    if (!png) {
        screenError(mainId);
        return false;
    }
    // Each insert goes to the front, so after the preview below is inserted the main screen sits
    // at index 1.
    images.InsertAt(png, 0);
    names.Insert(PString::Format(u"%s.png", mainId), 0);

    if (!progress.Update((int)((uint64_t)(n + 1) * 100 / (n + 2)), mainId)) return false;
    png = RenderPng(mainScreen, image, 100, 100);
    if (!png) {
        screenError(mainId);
        return false;
    }
    // The preview reuses the same image and goes to index 0, which UploadScreenShots treats as the
    // preview screenshot.
    images.InsertAt(png, 0);
    names.Insert(PString::Format(u"%s preview.png", mainId), 0);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Request runner and reply readers

int UploadSkinSetDialog::ProgressPercent(double done, double total) {
    // -1 means the total is unknown (zero, negative or NaN), and the caller then pulses the bar
    // instead. Example: 512 of 2048 bytes gives 25, and a result over 100 is capped at 100.
    if (!(total > 0)) return -1;
    double percent = done / total * 100.0;
    if (!(percent >= 0)) return 0;  // also NaN
    if (percent >= 100) return 100;
    return (int)percent;
}

// The caller always gets a temporary file and owns it; ReadResponseText deletes it. When no
// temporary file can be created, the client is aborted and never started, and the empty file is
// still returned so the caller's read path stays the same.
PFileTemporary* UploadSkinSetDialog::ExecuteRequest(PProgress& progress, PHttpClient& client,
                                                    const PHttpRequest& request) {
    PFileTemporary* temp = new PFileTemporary;
    if (temp->CreateTempFile() != PFILE_OK) {
        client.Abort(false);
        return temp;
    }
    progress.NoteOperation(RequestOperation(request));
    // Each Process call waits at most one slice, so the loop comes back often enough to update the
    // progress bar and dispatch events.
    client.SetTimeout(kRequestTimeSliceMs);
    // The site answers with short documents: a longer reply is refused, never kept.
    PHttpLimits limits = client.GetLimits();
    // The site answers with short documents, so a longer body is refused and never kept.
    limits.maxBodyBytes = PSITE_REPLY_BODY_CAP;
    if (g_replyTimeoutMs != 0) {
        limits.headerTimeoutMs = g_replyTimeoutMs;
        limits.idleTimeoutMs = g_replyTimeoutMs;
    }
    client.SetLimits(limits);

    PHttpFile* file = nullptr;
    // Start hands over the reply body's file, which this loop reads and then deletes.
    client.Start(request, &file);
    uint64_t bodyRead = 0;
    unsigned char buffer[4096];
    // The loop goes on while the client works or has body data unread; a read failure, a cancel or
    // data with no body file also ends it.
    while (client.IsBusy() || client.HasData()) {
        bool last = false;
        if (client.HasData()) {
            if (!file) break;
            uint32_t got = 0;
            int status = file->Read(buffer, sizeof buffer, &got);
            // Any read status other than PFILE_OK, such as the end of the body, makes this the
            // loop's last pass; bytes already got are still written first.
            if (status != PFILE_OK) last = true;
            if (got > 0) {
                uint32_t written = 0;
                // A short or failed write to the temporary file aborts the transfer, since the
                // reply could not be kept whole.
                if (temp->Write(buffer, got, &written) != PFILE_OK || written != got) {
                    client.Abort(false);
                    last = true;
                }
                bodyRead += got;
            }
        } else {
            client.Process();
        }

        const PString message = client.GetStateText();
        int percent = 0;
        if (client.HasData()) {
            // The response file tells its size only while the transfer runs; once the body is complete
            // the length the server announced still holds.
            int64_t size = -1;
            // Example: when the body file no longer tells its size, the announced Content-Length
            // is used; 3000 read of 6000 gives 50.
            if (!file || file->GetSize(&size) != PFILE_OK) size = client.GetContentLength();
            percent = ProgressPercent((double)bodyRead, (double)size);
        } else if (client.GetState() == PHTTP_STATE_SENDING_DATA) {
            percent = ProgressPercent((double)client.GetBytesSent(), (double)client.GetBytesToSend());
        }
        // A false from the progress display is the user's Cancel: the client is aborted and the
        // loop left at once.
        bool goOn = percent < 0 ? progress.Pulse(message) : progress.Update(percent, message);
        if (!goOn) {
            client.Abort(false);
            break;
        }
        // Events are dispatched on every pass, so the progress dialog stays responsive while a
        // request runs.
        DispatchPendingEvents();
        if (last) break;
    }
    // The body file is deleted before return, and the temporary file is rewound so its reader
    // starts at the first byte.
    delete file;
    temp->Seek(0, PFILE_SEEK_START);
    return temp;
}

// An empty file still counts as readable: a one-byte read that hits the end returns PFILE_ERR_EOF,
// which is accepted.
bool UploadSkinSetDialog::CanReadFile(const PString& path) {
    if (path.IsEmpty()) return false;
    PFileStdio file;
    if (file.Open(path, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != PFILE_OK) return false;
    unsigned char byte = 0;
    uint32_t got = 0;
    const int status = file.Read(&byte, 1, &got);
    return status == PFILE_OK || status == PFILE_ERR_EOF;
}

// The value is shared by the whole process and read by each later ExecuteRequest; 0 keeps the
// client's own limits.
void UploadSkinSetDialog::SetReplyTimeout(uint32_t milliseconds) { g_replyTimeoutMs = milliseconds; }

// Takes ownership of the file and deletes it. The lines are joined, and the bytes are decoded as
// UTF-8.
PString UploadSkinSetDialog::ReadResponseText(PFile* file) {
    if (!file) return PString();
    PStringA bytes;
    PStringA line;
    while (file->ReadLine(line) == PFILE_OK) bytes += line;
    delete file;
    return Utf8ToWide(bytes.c_str());
}

// Reads an unsigned child element of the reply's root element and returns -1 when the text is not
// XML, has no root, or lacks the element.
int32_t UploadSkinSetDialog::ReadResponseInt(const PString& text, const char16_t* elementName) {
    PXmlPugiXml xml(XML_TEXT_WIDE);
    if (!xml.LoadFromString(text)) return -1;
    PXmlNode root = xml.GetRootElement();
    if (!root) return -1;
    uint32_t value = 0;
    if (!xml.GetChildUInt32(root, elementName, value)) return -1;
    return (int32_t)value;
}
