// Fuzz target for the INI reader: any bytes load without fault, and a document written out and read
// again writes the same text.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/pfile.h"
#include "base/pinifile.h"
#include "base/pstring.h"

namespace {

bool HasLineFeed(const PString& s) { return s.Find(u'\n') >= 0; }

// A line feed decoded from an overlong byte sequence inside a line cannot be written back as one line.
bool HasLineFeed(const PIniFile& ini) {
    for (uint32_t s = 0; s < ini.GetSectionCount(); ++s) {
        const PIniSection* section = ini.GetSection(s);
        if (HasLineFeed(section->name) || HasLineFeed(section->comment)) return true;
        for (uint32_t i = 0; i < section->GetCount(); ++i) {
            const PIniEntry* e = section->Entry(i);
            if (HasLineFeed(e->key) || HasLineFeed(e->value) || HasLineFeed(e->comment)) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the escape handling and the line ending.
    const bool unescape = data[0] & 1;
    const bool crlf = data[0] & 2;
    PFileMemoryBuffer file;
    if (file.OpenOnBuffer(data + 1, int64_t(size - 1)) != 0) return 0;
    PIniFile ini;
    ini.Load(&file, unescape);
    if (crlf) ini.SetLineEnding(u"\r\n");

    // Every lookup path on every line.
    for (uint32_t s = 0; s < ini.GetSectionCount(); ++s) {
        const PIniSection* section = ini.GetSection(s);
        const char16_t* name = section->name.c_str();
        for (uint32_t i = 0; i <= ini.GetEntryCount(name); ++i) {
            const PString& key = ini.GetEntryKey(name, i);
            ini.GetEntryValue(name, i);
            ini.IsKeyEntry(name, i);
            ini.GetBool(key.c_str(), name);
            ini.GetDouble(key.c_str(), name);
        }
    }

    // An empty unnamed section (from a line "[]") is written as a lone blank line, which reading
    // drops; without it, and without unescaping, what was written reads back to the same document.
    // (A written text that begins with U+FEFF would lose it as a byte order mark, and a line feed
    // inside a text would split its line, so those are left out.)
    if (ini.FindSection(u"") && ini.GetEntryCount(u"") == 0) ini.RemoveSection(u"");
    PString first;
    if (!ini.SaveToText(first)) abort();
    if (!unescape && !(first.Length() > 0 && first[0] == 0xFEFF) && !HasLineFeed(ini)) {
        PIniFile again;
        if (!first.IsEmpty() && !again.LoadFromText(first.c_str(), false)) abort();
        if (crlf) again.SetLineEnding(u"\r\n");
        PString second;
        if (!again.SaveToText(second)) abort();
        if (!(first == second)) abort();
    }
    return 0;
}
