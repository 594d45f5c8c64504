/*
 * Opens the settings store on the user's file and the machine-wide file, creating the user's
 * folder before every flush, and reads or writes a window's placement as five values named after a
 * prefix.
 */
#include "platform/pconfig_wx.h"

#include <wx/filename.h>
#include <wx/toplevel.h>

#include <cstdlib>

namespace {

// XDG_CONFIG_HOME when set and non-empty, else HOME plus "/.config"; an unset or empty HOME gives
// "//.config".
wxString ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return wxString::FromUTF8(xdg);
    const char* home = std::getenv("HOME");
    return wxString::FromUTF8(home && *home ? home : "/") + wxS("/.config");
}

// Creates the folder of the user's file before the store writes it (wxFileConfig writes the file
// but not its folder).
class SettingsFile : public wxFileConfig {
public:
    SettingsFile(const wxString& local, const wxString& global)
        : wxFileConfig(wxS("Quorvi"), wxEmptyString, local, global,
                       wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE),
          m_local(local) {}
    // Flushes while this class's override still applies, so the folder exists before the file is
    // written.
    ~SettingsFile() override { SettingsFile::Flush(false); }

    bool Flush(bool currentOnly) override {
        // Creates any missing parent folders too; a folder that already exists is left as it is,
        // and a failure shows up in the base flush.
        wxFileName::Mkdir(wxFileName(m_local).GetPath(), 0700, wxPATH_MKDIR_FULL);
        return wxFileConfig::Flush(currentOnly);
    }

private:
    wxString m_local;
};

}  // namespace

wxString PSettingsUserPath() { return ConfigHome() + wxS("/Quorvi/Quorvi.conf"); }

std::unique_ptr<wxFileConfig> POpenSettings() {
    return std::unique_ptr<wxFileConfig>(
        new SettingsFile(PSettingsUserPath(), wxS("/etc/xdg/Quorvi/Quorvi.conf")));
}

PWindowPlacement PReadPlacement(const wxConfigBase& config, const wxString& prefix) {
    PWindowPlacement placement;
    // A missing value leaves its field untouched, so the struct's defaults survive.
    config.Read(prefix + wxS("_Maximized"), &placement.maximized);
    config.Read(prefix + wxS("_X"), &placement.x);
    config.Read(prefix + wxS("_Y"), &placement.y);
    config.Read(prefix + wxS("_Width"), &placement.width);
    config.Read(prefix + wxS("_Height"), &placement.height);
    return placement;
}

void PWritePlacement(wxConfigBase& config, const wxString& prefix, const wxTopLevelWindow& window) {
    const wxRect frame = window.GetRect();
    config.Write(prefix + wxS("_Maximized"), window.IsMaximized());
    config.Write(prefix + wxS("_X"), long(frame.x));
    config.Write(prefix + wxS("_Y"), long(frame.y));
    config.Write(prefix + wxS("_Width"), long(frame.width));
    config.Write(prefix + wxS("_Height"), long(frame.height));
}
