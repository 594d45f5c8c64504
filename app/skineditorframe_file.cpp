// The skin set editor's file commands (New, Open, Save, Save As, the save-changes prompt) and the
// Preview command.

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/parchive.h"
#include "base/pfile.h"
#include "base/preplacefile.h"
#include "filechoice.h"
#include "platform/pstring_wx.h"
#include "platform/uihooks.h"
#include "skineditorframe.h"
#include "skinpreviewframe.h"
#include "skinpreviewrenderpanel.h"
#include "skinrt/skindefault.h"

namespace {

const char kFilter[] = "Quorvi Skin Set Files (*.qvxs)|*.qvxs|All Files (*.*)|*.*";

// Hooks that stand between a first and a second load of one file: the first load asks the user as
// usual (a dashboard's password) and the answers are kept; the second gets them again and shows
// nothing, so that the user is asked once.
class RepeatedLoadHooks : public PUiHooks {
public:
    explicit RepeatedLoadHooks(PUiHooks& user) : m_user(user) {}
    void Repeat() {
        m_repeating = true;
        m_next = 0;
    }
    bool AskPassword(const PString& caption, const PString& message, PString& answer) override {
        if (!m_repeating) {
            const bool given = m_user.AskPassword(caption, message, answer);
            m_answers.push_back({given, answer});
            return given;
        }
        if (m_next >= m_answers.size()) {
            answer.Clear();
            return false;
        }
        answer = m_answers[m_next].second;
        return m_answers[m_next++].first;
    }
    void ShowMessage(const PString& caption, const PString& text, PMessageIcon icon) override {
        if (!m_repeating) m_user.ShowMessage(caption, text, icon);
    }
    void BeginBusyCursor() override { m_user.BeginBusyCursor(); }
    void EndBusyCursor() override { m_user.EndBusyCursor(); }

private:
    PUiHooks& m_user;
    bool m_repeating = false;
    std::vector<std::pair<bool, PString>> m_answers;
    size_t m_next = 0;
};

// Installs hooks for its lifetime.
class HooksScope {
public:
    explicit HooksScope(PUiHooks* hooks) : m_previous(PSetUiHooks(hooks)) {}
    ~HooksScope() { PSetUiHooks(m_previous); }
    HooksScope(const HooksScope&) = delete;
    HooksScope& operator=(const HooksScope&) = delete;

private:
    PUiHooks* m_previous;
};

// The General grid row whose text replaces a side file.
wxString SideFileRow(const PString& entry) {
    if (entry.CmpNoCase(u"short_description.txt") == 0) return _("Short Description");
    if (entry.CmpNoCase(u"long_description.txt") == 0) return _("Long Description");
    return _("Tags");
}

// The path the file dialog was closed with. A path given to the dialog but never shown in the toolkit's
// chooser (set before it was realised) is kept by the dialog's base; empty means no choice.
wxString ChosenPath(const wxFileDialog& dialog) {
    wxString path = dialog.GetPath();
    if (path.IsEmpty()) path = dialog.wxFileDialogBase::GetPath();
    return path;
}

}  // namespace

// ---- New ----

void SkinEditorFrame::OnNew(wxCommandEvent&) {
    // A value still in a grid's editor belongs to this document: the prompt asks about it.
    CommitGridEdits();
    if (!PromptSaveChanges()) return;
    NewDocument();
}

void SkinEditorFrame::NewDocument() {
    DetachGrids();
    if (!CreateDefaultSkinSet(m_skinSet)) ShowError(_("Failed to create Quorvi skin set!"), ErrorListText());
    m_filePath.Clear();
    RefreshPropertyGrids();
    SetModified(false);
    UpdateTitle();
}

// ---- Open ----

void SkinEditorFrame::OnOpen(wxCommandEvent&) {
    CommitGridEdits();
    if (!PromptSaveChanges()) return;
    wxFileDialog dialog(this, _("Load Dashboard Skin Set"), wxEmptyString, wxEmptyString, _(kFilter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (dialog.ShowModal() != wxID_OK) return;
    const wxString path = ChosenPath(dialog);
    if (!path.IsEmpty()) OpenPath(path);
}

void SkinEditorFrame::OpenPath(const wxString& path) {
    DetachGrids();
    PBusyCursorScope busy;
    bool modified = false;
    if (LoadDocument(ToPString(path), true)) {
        m_filePath = ToPString(path);
    } else if (m_modified || !m_skinSet.IsLoaded()) {
        // The changes were to be dropped for the file that did not load (the save prompt's No): the
        // document goes back to its file as last saved. When it has none, or that no longer loads,
        // the changes stay and the document stays marked modified, so that nothing is lost unasked.
        modified = m_filePath.IsEmpty() || !LoadDocument(m_filePath, false);
    }
    RefreshPropertyGrids();
    SetModified(modified);
    UpdateTitle();
}

bool SkinEditorFrame::LoadDocument(const PString& path, bool report) {
    const wxString caption = _("Failed to load Quorvi skin set!");
    // Both loads below read one opened file, whatever is put in the place of its path meanwhile.
    std::unique_ptr<PFileStdio> file(new PFileStdio);
    PArchiveZip* archive = new PArchiveZip;
    if (file->Open(path, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != PFILE_OK ||
        archive->Open(file.get(), PFILE_ACCESS_READ, false) != PFILE_OK) {
        delete archive;
        if (report) ShowError(caption, _("The file is not a valid Quorvi skin set file!"));
        return false;
    }
    // Loading clears the model first: the file is loaded into a skin set of its own, and only once it
    // has loaded into the document.
    RepeatedLoadHooks hooks(PGetUiHooks());
    {
        HooksScope scope(&hooks);
        SkinSet candidate;
        if (!candidate.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true)) {
            if (report) ShowError(caption, ErrorListText(candidate));
            return false;
        }
    }
    hooks.Repeat();
    HooksScope scope(&hooks);
    archive = new PArchiveZip;
    if (archive->Open(file.get(), PFILE_ACCESS_READ, false) != PFILE_OK) {
        delete archive;
        if (report) ShowError(caption, _("The file is not a valid Quorvi skin set file!"));
        return false;
    }
    if (m_skinSet.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true)) return true;
    // Only when the file was written in place between the two loads: the document is lost then
    // (not loaded), which the caller sees.
    if (report) ShowError(caption, ErrorListText());
    return false;
}

// ---- Save ----

// A value still in a grid's editor is saved with the rest.
void SkinEditorFrame::OnSave(wxCommandEvent&) {
    CommitGridEdits();
    SaveSkinSet();
}

void SkinEditorFrame::OnSaveAs(wxCommandEvent&) {
    CommitGridEdits();
    SaveSkinSetAs();
}

bool SkinEditorFrame::SaveSkinSet() {
    if (m_filePath.IsEmpty()) return SaveSkinSetAs();
    return SaveToPath(m_filePath);
}

bool SkinEditorFrame::SaveSkinSetAs() {
    wxFileDialog dialog(this, _("Save Dashboard Skin Set"), wxEmptyString, wxEmptyString, _(kFilter),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (dialog.ShowModal() != wxID_OK) return false;
    wxString path = ChosenPath(dialog);
    if (path.IsEmpty()) return false;
    if (!CompleteSavePath(this, path, wxS("qvxs"))) return false;
    return SaveToPath(ToPString(path));
}

bool SkinEditorFrame::SaveToPath(const PString& path) {
    PBusyCursorScope busy;
    const wxString caption = _("Failed to save Quorvi skin set!");
    // A model that is not loaded writes nothing: refuse before any file is touched.
    if (!m_skinSet.IsLoaded()) {
        ShowError(caption, wxString::Format(_("Error %u writing to file!"), 1u));
        SetModified(true);
        return false;
    }
    // Nor is a side file dropped that could be neither read nor kept as it was stored.
    const PString lost = m_skinSet.GetUnsavableSideFile();
    if (!lost.IsEmpty()) {
        ShowError(caption, wxString::Format(_("The entry %s of this skin set's file can be neither read nor copied "
                                              "(it may be encrypted or damaged), and saving would lose it.\n\n"
                                              "To replace it, set a new %s in the General grid, then save again."),
                                            ToWxString(lost), SideFileRow(lost)));
        SetModified(true);
        return false;
    }
    PFileReplacement replacement(ToWxString(path).utf8_string());
    PFileStdio* file = replacement.Create();
    int status = file ? PFILE_OK : PFILE_ERR_OPEN;
    PArchiveZip archive;
    if (status == PFILE_OK) status = archive.Open(file, PFILE_ACCESS_WRITE, false);
    if (status != PFILE_OK) {
        ShowError(caption, wxString::Format(_("Error %u opening file!"), unsigned(status)));
        SetModified(true);
        return false;
    }
    status = m_skinSet.Save(&archive);
    // Closing writes the zip directory; its failure is a failed write as well.
    const int closed = archive.Close();
    if (status == PFILE_OK && closed != PFILE_OK) status = closed;
    if (status == PFILE_OK && !replacement.Commit()) status = PFILE_ERR_WRITE;
    if (status != PFILE_OK) {
        ShowError(caption, wxString::Format(_("Error %u writing to file!"), unsigned(status)));
        SetModified(true);
        return false;
    }
    m_filePath = path;
    SetModified(false);
    UpdateTitle();
    return true;
}

// ---- Save-changes prompt ----

bool SkinEditorFrame::PromptSaveChanges() {
    if (!m_modified) return true;
    wxMessageDialog dialog(this, _("Your skin set has been modified. Do you want to save your changes?"),
                           _("Save Changes?"), wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
    switch (dialog.ShowModal()) {
        case wxID_YES:
            // Only a save that succeeded lets the caller drop the document.
            return SaveSkinSet();
        case wxID_NO:
            return true;
        default:
            return false;
    }
}

// ---- Preview ----

wxSize SkinEditorFrame::PreviewClientSize(double x, double y) {
    // Values from a hand-edited file that are not finite and positive size the window as 16:9.
    if (!std::isfinite(x) || !std::isfinite(y) || x <= 0 || y <= 0) {
        x = 16;
        y = 9;
    }
    double width, height;
    if (x >= 100 && y >= 100) {
        width = x;
        height = y;
    } else if (x > y) {
        width = x / y * 272;
        height = 272;
    } else {
        width = 480;
        height = y / x * 480;
    }
    // Whole pixels, at least 50 and within what a window can be.
    auto clamp = [](double v) { return v < 50 ? 50 : v > 16384 ? 16384 : int(std::trunc(v)); };
    return wxSize(clamp(width), clamp(height));
}

SkinPreviewFrame* SkinEditorFrame::OpenPreview() {
    PBusyCursorScope busy;
    PFileMemoryBuffer* memory = new PFileMemoryBuffer;
    if (memory->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW) != PFILE_OK) {
        delete memory;
        return nullptr;
    }
    {
        PArchiveZip writer;
        if (writer.Open(memory, PFILE_ACCESS_WRITE, false) != PFILE_OK || m_skinSet.Save(&writer, true) != PFILE_OK ||
            writer.Close() != PFILE_OK) {
            writer.Close();
            delete memory;
            return nullptr;
        }
    }
    memory->Seek(0, PFILE_SEEK_START);
    PArchiveZip* reader = new PArchiveZip;
    if (reader->Open(memory, PFILE_ACCESS_READ, true) != PFILE_OK) {
        delete reader;
        delete memory;
        return nullptr;
    }
    SkinPreviewFrame* preview =
        new SkinPreviewFrame(nullptr, ID_PREVIEW_FRAME, _("Quorvi Skin Set Preview"), wxDefaultPosition,
                             wxSize(480, 272), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxWANTS_CHARS);
    preview->LoadSkinSet(reader, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
    preview->SetClientSize(PreviewClientSize(m_skinSet.GetAspectRatioX(false), m_skinSet.GetAspectRatioY(false)));
    preview->Show(true);
    preview->Refresh();
    return preview;
}

void SkinEditorFrame::OnPreview(wxCommandEvent&) {
    CommitGridEdits();
    OpenPreview();
}
