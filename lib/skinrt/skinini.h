#pragma once
// INI document helpers that the skin set, its screens and the editing operations share.
#include <cstdint>

#include "base/pinifile.h"
#include "base/pstring.h"

class PArchiveZip;

// Whether entry index of the section is a key line whose key is key (ignoring case).
inline bool SkinIsKeyLine(const PIniFile& ini, const char16_t* section, uint32_t index, const char16_t* key) {
    return ini.IsKeyEntry(section, index) && ini.GetEntryKey(section, index).CmpNoCase(key) == 0;
}

// Writes the document with CR LF line ends into a new entry: 0, 7 for a failed write, or the
// archive's code.
int SkinSaveIniEntry(PArchiveZip* archive, const PString& name, PIniFile& settings);
