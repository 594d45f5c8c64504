#pragma once
// The window icons carried inside the program: one small zip archive of PNG images compiled in from
// data/icons/icons.zip. Every call opens the archive afresh; nothing is cached.
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/string.h>

class wxZipEntry;
class wxZipInputStream;

// Reads the entries of the stream in order and returns the first whose internal name equals the
// given name exactly (case matters), with the stream positioned at its data; every entry read before
// it is discarded. Null when the archive ends first. The caller owns the entry.
wxZipEntry* FindZipEntry(const wxString& name, wxZipInputStream& zip);

// The PNG entry decoded into a bitmap at the screen's depth; the null bitmap when the entry is missing
// or the image does not load.
wxBitmap LoadEmbeddedBitmap(const wxString& name);

// An icon made from LoadEmbeddedBitmap; the null icon when the bitmap is not valid.
wxIcon LoadEmbeddedIcon(const wxString& name);

// A window's small and large icons, each decoded once; entries that do not load are left out.
wxIconBundle LoadEmbeddedIconBundle(const wxString& small, const wxString& large);
