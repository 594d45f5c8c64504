/*
 * Writes a skin set zip archive for the tests from a FixtureSkinSet. WriteSkinSetArchive builds
 * the master INI, which lists every screen and then gives each screen a section. Then, for each
 * screen, it writes a screen INI and a dashboard saved from an empty Ymbraboard, followed by the
 * three text files and any extra entries. Every write result is folded into a single flag.
 */
#pragma once
// Small skin set archives for the upload tests: a master configuration, one screen INI and one empty
// dashboard per screen, and the three side texts.
#include <string>
#include <utility>
#include <vector>

#include "base/parchive.h"
#include "base/pfile.h"
#include "base/pstring.h"
#include "quorvi/ydash.h"
#include "quorvi/yboard.h"

namespace qvtest {

// Hidden and disabled only add their "=Yes" keys to the screen's INI; when they are false, the
// keys are left out.
struct FixtureScreen {
    std::string id;
    bool hidden = false;
    bool disabled = false;
};

struct FixtureSkinSet {
    std::string name = "qv.test.gauges";
    std::string version = "1.0";
    std::string title = "Test Gauges";
    std::string tags = "test";
    std::string shortDescription = "Short text.";
    std::string longDescription = "Long text.";
    std::string mainScreen;  // empty: no MainScreen key
    std::string aspectX = "16", aspectY = "9";
    // With the default single screen, the archive holds brantovelis.ini, Main.ini and Main.qvx,
    // plus the text files.
    std::vector<FixtureScreen> screens{{"Main"}};
    // Further entries (name, bytes), such as a large side file.
    std::vector<std::pair<std::string, std::string>> extraEntries;
};

inline bool WriteText(PArchiveZip& zip, const std::string& name, const std::string& text) {
    return zip.WriteEntry(PString(Utf8ToWide(name.c_str())), text.data(), (uint32_t)text.size()) == PFILE_OK;
}

// Writes the archive; false when any part cannot be written.
inline bool WriteSkinSetArchive(const std::string& path, const FixtureSkinSet& set) {
    PArchiveZip zip;
    if (zip.Open(Utf8ToWide(path.c_str()), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) != PFILE_OK) return false;
    std::string master = "[Brantovelis]\r\nSkinSetName=" + set.name + "\r\nVersion=" + set.version +
                         "\r\nTitle=" + set.title + "\r\n";
    if (!set.mainScreen.empty()) master += "MainScreen=" + set.mainScreen + "\r\n";
    master += "DesiredAspectRatioX=" + set.aspectX + "\r\nDesiredAspectRatioY=" + set.aspectY + "\r\n";
    // All Screen= keys go into [Brantovelis] before the first screen section is opened.
    for (const FixtureScreen& s : set.screens) master += "Screen=" + s.id + "\r\n";
    for (const FixtureScreen& s : set.screens) {
        master += "\r\n[" + s.id + "]\r\nIniFile=" + s.id + ".ini\r\nDashboardFile=" + s.id + ".qvx\r\n";
    }
    bool ok = WriteText(zip, "brantovelis.ini", master);
    for (const FixtureScreen& s : set.screens) {
        std::string ini = "[Screen]\r\nScreenId=" + s.id + "\r\n";
        if (s.hidden) ini += "Hidden=Yes\r\n";
        if (s.disabled) ini += "Disabled=Yes\r\n";
        // Once ok is false, the && skips all later writes.
        ok = ok && WriteText(zip, s.id + ".ini", ini);
        PFile* entry = nullptr;
        ok = ok && zip.OpenEntry(Utf8ToWide((s.id + ".qvx").c_str()), PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &entry) ==
                       PFILE_OK;
        if (entry) {
            Ymbraboard board;
            // DashSave comes first so the dashboard is still saved and its entry deleted even when
            // ok is already false.
            ok = DashSave(&board, entry) && ok;
            delete entry;
        }
    }
    ok = ok && WriteText(zip, "short_description.txt", set.shortDescription);
    ok = ok && WriteText(zip, "long_description.txt", set.longDescription);
    ok = ok && WriteText(zip, "tags.txt", set.tags);
    for (const auto& entry : set.extraEntries) ok = ok && WriteText(zip, entry.first, entry.second);
    // Close runs before ok is checked, so an archive that opened is always closed.
    return zip.Close() == PFILE_OK && ok;
}

}  // namespace qvtest
