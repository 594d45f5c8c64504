#pragma once
// Helpers of the editor's GUI tests: running the event loop until a condition holds, answering modal
// dialogs through the toolkit's test hooks (failures reported to the test), temporary folders and
// skin set archives made from a few entries.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "base/parchive.h"
#include "base/pfile.h"
#include "event_pump.h"
#include "platform/pstring_wx.h"
#include "quorvi/ydash.h"
#include "quorvi/yboard.h"

namespace app_test {

// Unexpected or missing dialogs fail the test instead of asserting (assertions are off).
class GTestModalHook : public wxTestingModalHook {
public:
    GTestModalHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

protected:
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};

// A message box: records its text and caption and answers with id.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(int id, std::string* text = nullptr, std::string* caption = nullptr)
        : m_id(id), m_text(text), m_caption(caption) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        if (m_text) *m_text = dialog->GetMessage().utf8_string();
        if (m_caption) *m_caption = dialog->GetCaption().utf8_string();
        return m_id;
    }

private:
    int m_id;
    std::string* m_text;
    std::string* m_caption;
};

// Runs the event loop until done() holds or the time is up; the result of done().
inline bool RunUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    return gui_test::PumpUntil(done, milliseconds);
}

// Lets pending events (queued rebuilds, repaints) run for a while.
inline void Settle(int milliseconds = 100) {
    RunUntil([] { return false; }, milliseconds);
}

// A new empty folder under $TMPDIR (else /tmp), removed with its contents when the object goes.
class TempDir {
public:
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvapp-XXXXXX";
        m_path = mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~TempDir() {
        if (!m_path.empty()) std::system(("rm -rf '" + m_path + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline bool ReadBytes(const std::string& path, std::string& out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    fclose(f);
    return true;
}

inline bool WriteBytes(const std::string& path, const std::string& data) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return fclose(f) == 0 && ok;
}

// The bytes of an empty dashboard document.
inline std::string EmptyDashboard() {
    Ymbraboard board;
    PFileMemoryBuffer memory;
    memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    DashSave(&board, &memory);
    int64_t size = 0;
    memory.GetSize(&size);
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), size_t(size));
}

// Writes a zip archive holding the entries, in name order; "@dashboard" as a value stands for the
// bytes of an empty dashboard.
inline bool WriteArchive(const std::string& path, const std::map<std::string, std::string>& entries) {
    PArchiveZip archive;
    if (archive.Open(ToPString(wxString::FromUTF8(path)), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) != 0) return false;
    for (const auto& e : entries) {
        const std::string data = e.second == "@dashboard" ? EmptyDashboard() : e.second;
        if (archive.WriteEntry(ToPString(wxString::FromUTF8(e.first)), data.data(), uint32_t(data.size())) != 0)
            return false;
    }
    return archive.Close() == 0;
}

}  // namespace app_test

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS app_test::GTestModalHook
