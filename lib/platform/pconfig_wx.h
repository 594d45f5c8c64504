#pragma once
// The settings store of the editors' window placement: a wxFileConfig under the application name
// "Quorvi". The user's file is $XDG_CONFIG_HOME/Quorvi/Quorvi.conf (~/.config when the variable is
// unset or empty); reading falls back to the machine-wide /etc/xdg/Quorvi/Quorvi.conf. Value names
// are those of the registry values they stand for.
#include <memory>

#include <wx/fileconf.h>

// A new store opened on both files. Missing files read as empty; writing creates the user's folder
// when it is flushed or destroyed.
std::unique_ptr<wxFileConfig> POpenSettings();

// The path of the user's settings file.
wxString PSettingsUserPath();
