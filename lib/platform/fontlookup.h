#pragma once
// Installed fonts: a face name and a style to a font file, through fontconfig.
// Texts are UTF-8, as fontconfig and FreeType take them.
#include <string>

// A font file found for a face: the path and the face index inside the file (0 for plain .ttf/.otf
// files; collections and variable fonts may need another one).
struct PFontFileMatch {
    std::string path;
    int index = 0;
    std::string family;  // the installed family the file belongs to
};

// The installed family that stands for a face name. Skins made on Windows name faces such as "Arial" or
// "Times New Roman"; when no installed family has that name, a small table maps the common ones to
// installed look-alikes ("Arial" -> "Liberation Sans"). Returns the name itself when it is installed,
// the alias when that is installed, and an empty text when neither is (an empty name gives empty).
std::string FontLookupFamily(const std::string& faceName);

// Finds an outline font file of the installed family `family` (compared as fontconfig compares family
// names: case and blanks ignored). With `exactStyle` only a file of the asked weight class (bold or not)
// and slant (italic/oblique or upright) counts; without it any file of the family does, the closest to
// the asked style first. Among equal candidates the normal width and the weight nearest to regular
// (or bold) win, then the path in byte order, so the answer never depends on the order of the font
// caches. False when nothing fits.
bool FontLookupFile(const std::string& family, bool bold, bool italic, bool exactStyle, PFontFileMatch& out);

// The alias table itself: the installed family that replaces a Windows face name (compared ignoring
// ASCII case), or null when the name has no alias.
const char* FontLookupAlias(const std::string& faceName);
