#pragma once
// Completing a path chosen in a save dialog. GTK's file chooser neither adds the extension of the
// chosen file type nor, when the program adds it, asks about the file that name then meets.
#include <wx/string.h>

class wxWindow;

// Adds ".EXT" to a path whose name has no extension. When the completed path names a file that
// exists, asks whether to replace it (the chooser asked only about the name as typed). False when
// the user declines: nothing is to be written.
bool CompleteSavePath(wxWindow* parent, wxString& path, const wxString& extension);
