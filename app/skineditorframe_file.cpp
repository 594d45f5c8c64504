// The skin set editor's file commands (New, Open, Save, Save As, the save-changes prompt) and the
// Preview command.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/parchive.h"
#include "base/pfile.h"
#include "filechoice.h"
#include "platform/pstring_wx.h"
#include "platform/uihooks.h"
#include "skineditorframe.h"
#include "skinpreviewframe.h"
#include "skinpreviewrenderpanel.h"
#include "skinrt/skindefault.h"

namespace {

const char kFilter[] = "Quorvi Skin Set Files (*.qvxs)|*.qvxs|All Files (*.*)|*.*";

// A temporary file next to the target that replaces it only once it holds the whole archive.
class ReplacementFile {
public:
    explicit ReplacementFile(const std::string& target) : m_target(target) {}
    ~ReplacementFile() {
        if (m_stream && !m_attached) fclose(m_stream);
        if (!m_tempPath.empty()) unlink(m_tempPath.c_str());
    }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file (mode 0666 less the umask, as a new target file would get, or the
    // target's own mode when it exists). The stream is handed to file; 0 or the failure status.
    int Create(PFileStdio& file) {
        std::string name = m_target + ".XXXXXX";
        int fd = mkstemp(&name[0]);
        if (fd < 0) return PFILE_ERR_OPEN;
        m_tempPath = name;
        struct stat st;
        mode_t mode;
        if (stat(m_target.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        fchmod(fd, mode);
        m_stream = fdopen(fd, "w+b");
        if (!m_stream) {
            close(fd);
            return PFILE_ERR_OPEN;
        }
        const int status = file.Attach(m_stream);
        if (status != PFILE_OK) return status;
        m_attached = true;
        return PFILE_OK;
    }

    // Flushes the written bytes to the disk and puts the file in the target's place: 0 or 7.
    int Commit(PFileStdio& file) {
        if (file.Flush() != PFILE_OK) return PFILE_ERR_WRITE;
        if (fflush(m_stream) != 0 || fsync(fileno(m_stream)) != 0) return PFILE_ERR_WRITE;
        file.Close();  // closes the stream
        m_stream = nullptr;
        if (rename(m_tempPath.c_str(), m_target.c_str()) != 0) return PFILE_ERR_WRITE;
        m_tempPath.clear();
        // The new directory entry too.
        std::string folder = m_target.substr(0, m_target.find_last_of('/') + 1);
        if (folder.empty()) folder = ".";
        int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
        return PFILE_OK;
    }

private:
    std::string m_target;
    std::string m_tempPath;
    FILE* m_stream = nullptr;
    bool m_attached = false;  // the stream then belongs to the PFileStdio, which closes it
};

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
    if (!PromptSaveChanges()) return;
    NewDocument();
}

void SkinEditorFrame::NewDocument() {
    if (!CreateDefaultSkinSet(m_skinSet)) ShowError(_("Failed to create Quorvi skin set!"), ErrorListText());
    m_filePath.Clear();
    RefreshPropertyGrids();
    SetModified(false);
    UpdateTitle();
}

// ---- Open ----

void SkinEditorFrame::OnOpen(wxCommandEvent&) {
    if (!PromptSaveChanges()) return;
    wxFileDialog dialog(this, _("Load Dashboard Skin Set"), wxEmptyString, wxEmptyString, _(kFilter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    if (dialog.ShowModal() != wxID_OK) return;
    const wxString path = ChosenPath(dialog);
    if (!path.IsEmpty()) OpenPath(path);
}

void SkinEditorFrame::OpenPath(const wxString& path) {
    PBusyCursorScope busy;
    PArchiveZip* archive = new PArchiveZip;
    if (archive->Open(ToPString(path), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != PFILE_OK) {
        delete archive;
        // Nothing of that file is loaded: a later Save must not write over whatever the path named.
        m_filePath.Clear();
        ShowError(_("Failed to load Quorvi skin set!"), _("The file is not a valid Quorvi skin set file!"));
    } else if (m_skinSet.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true)) {
        m_filePath = ToPString(path);
    } else {
        // The previous document is gone with the load; its path must not be saved over.
        m_filePath.Clear();
        ShowError(_("Failed to load Quorvi skin set!"), ErrorListText());
    }
    RefreshPropertyGrids();
    SetModified(false);
    UpdateTitle();
}

// ---- Save ----

void SkinEditorFrame::OnSave(wxCommandEvent&) { SaveSkinSet(); }

void SkinEditorFrame::OnSaveAs(wxCommandEvent&) { SaveSkinSetAs(); }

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
    ReplacementFile replacement(ToWxString(path).utf8_string());
    PFileStdio file;
    int status = path.IsEmpty() ? PFILE_ERR_OPEN : replacement.Create(file);
    PArchiveZip archive;
    if (status == PFILE_OK) status = archive.Open(&file, PFILE_ACCESS_WRITE, false);
    if (status != PFILE_OK) {
        ShowError(caption, wxString::Format(_("Error %u opening file!"), unsigned(status)));
        SetModified(true);
        return false;
    }
    status = m_skinSet.Save(&archive);
    // Closing writes the zip directory; its failure is a failed write as well.
    const int closed = archive.Close();
    if (status == PFILE_OK && closed != PFILE_OK) status = closed;
    if (status == PFILE_OK) status = replacement.Commit(file);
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
        if (writer.Open(memory, PFILE_ACCESS_WRITE, false) != PFILE_OK || m_skinSet.Save(&writer) != PFILE_OK ||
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

void SkinEditorFrame::OnPreview(wxCommandEvent&) { OpenPreview(); }
