#pragma once
// The settings store of the editors' window placement: a wxFileConfig under the application name
// "Quorvi". The user's file is $XDG_CONFIG_HOME/Quorvi/Quorvi.conf (~/.config when the variable is
// unset or empty); reading falls back to the machine-wide /etc/xdg/Quorvi/Quorvi.conf. Value names
// are those of the registry values they stand for.
#include <memory>

#include <wx/fileconf.h>

class wxTopLevelWindow;

// A new store opened on both files. Missing files read as empty; writing creates the user's folder
// when it is flushed or destroyed.
std::unique_ptr<wxFileConfig> POpenSettings();

// The path of the user's settings file.
wxString PSettingsUserPath();

// A main window's placement, stored as <prefix>_Maximized, <prefix>_X, _Y, _Width and _Height.
struct PWindowPlacement {
    bool maximized = true;
    long x = 0;
    long y = 0;
    long width = 800;
    long height = 600;
};

// The stored placement; values missing from the store keep the defaults above.
PWindowPlacement PReadPlacement(const wxConfigBase& config, const wxString& prefix);

// Stores the window's maximized state, position and size.
void PWritePlacement(wxConfigBase& config, const wxString& prefix, const wxTopLevelWindow& window);
