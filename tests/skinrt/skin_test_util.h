#pragma once
// Skin set archives built in memory for the runtime tests: entries written in order into a zip held
// by a memory file, then opened for reading and handed to SkinSet::Load.
#include <string>
#include <utility>
#include <vector>

#include "base/parchive.h"
#include "base/pfile.h"
#include "base/pinifile.h"
#include "skinrt/skinset.h"

namespace skintest {

// An empty dashboard in plain XML (two layers, black background).
inline std::string EmptyDashboard() {
    const std::string layer =
        "<ymbra_object><ymbra_object_type>2</ymbra_object_type><ymbra_object_properties><visible>yes</visible>"
        "<offset_x>0</offset_x><offset_y>0</offset_y><rotation_angle>0</rotation_angle><rotation_point><x>50</x>"
        "<y>50</y></rotation_point><scale_x>1</scale_x><scale_y>1</scale_y><enable_clipping>no</enable_clipping>"
        "</ymbra_object_properties><ymbra_object_children></ymbra_object_children></ymbra_object>";
    return "<?xml version=\"1.0\"?><kvt_ymbra_tree><kvt_ymbraboard major_version=\"1\" minor_version=\"0\" "
           "open_password=\"\" edit_password=\"\"><ymbraboard_object><ymbra_object><ymbra_object_type>1"
           "</ymbra_object_type><ymbra_object_properties><visible>yes</visible></ymbra_object_properties>"
           "<ymbra_object_children>" +
           layer + layer + "</ymbra_object_children></ymbra_object></ymbraboard_object></kvt_ymbraboard></kvt_ymbra_tree>";
}

// A dashboard whose bottom layer is one rectangle over the whole area, with that object id.
inline std::string ButtonDashboard(const std::string& id) {
    std::string d = EmptyDashboard();
    const std::string rect =
        "<ymbra_object><ymbra_object_type>102</ymbra_object_type><ymbra_object_properties><visible>yes</visible>"
        "<object_id>" + id + "</object_id><center_point><x>50</x><y>50</y></center_point><width_and_height>"
        "<x>100</x><y>100</y></width_and_height><rect_brush><style>2</style><color><red>200</red><green>0</green>"
        "<blue>0</blue><alpha>255</alpha></color><opacity>255</opacity></rect_brush></ymbra_object_properties>"
        "<ymbra_object_children></ymbra_object_children></ymbra_object>";
    // The first layer's empty child list gets the rectangle.
    const size_t layer = d.find("<ymbra_object_type>2</ymbra_object_type>");
    const size_t at = d.find("<ymbra_object_children></ymbra_object_children>", layer);
    d.insert(at + std::string("<ymbra_object_children>").size(), rect);
    return d;
}

using Entries = std::vector<std::pair<std::u16string, std::string>>;

// A zip archive of the entries, opened for reading (the caller or SkinSet::Load owns it); null when
// it could not be made.
inline PArchiveZip* MakeArchive(const Entries& entries) {
    auto* memory = new PFileMemoryBuffer();
    memory->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    {
        PArchiveZip writer;
        if (writer.Open(memory, PFILE_ACCESS_WRITE, false) != PFILE_OK) return nullptr;
        for (const auto& e : entries)
            if (writer.WriteEntry(e.first.c_str(), e.second.data(), static_cast<uint32_t>(e.second.size())) != PFILE_OK)
                return nullptr;
        writer.Close();
    }
    memory->Seek(0, PFILE_SEEK_START);
    auto* reader = new PArchiveZip();
    if (reader->Open(memory, PFILE_ACCESS_READ, true) != PFILE_OK) {
        delete reader;
        return nullptr;
    }
    return reader;
}

// One list screen per id (each section named `section` + id unless sections are given), with the
// extra lines of the screen INI; the master section gets the extra master lines.
struct SkinLayout {
    std::vector<std::string> ids;
    std::vector<std::string> sections;             // same size as ids, or empty: the ids
    std::vector<std::vector<std::string>> screenLines;  // same size as ids, or empty
    std::vector<std::string> masterLines;
    std::vector<std::string> dashboards;  // same size as ids, or empty: empty dashboards
};

inline std::u16string U16(const std::string& s) {
    PString w = Utf8ToWide(s.c_str());
    return std::u16string(w.c_str());
}

inline Entries SkinEntries(const SkinLayout& layout) {
    std::string master = "[Brantovelis]\nTitle=T\n";
    for (size_t i = 0; i < layout.ids.size(); ++i)
        master += "Screen=" + (layout.sections.empty() ? layout.ids[i] : layout.sections[i]) + "\n";
    for (const auto& l : layout.masterLines) master += l + "\n";
    Entries entries;
    for (size_t i = 0; i < layout.ids.size(); ++i) {
        const std::string section = layout.sections.empty() ? layout.ids[i] : layout.sections[i];
        const std::string file = "f" + std::to_string(i);
        master += "\n[" + section + "]\nIniFile=" + file + ".ini\nDashboardFile=" + file + ".qvx\n";
        std::string screen = "[Screen]\nScreenId=" + layout.ids[i] + "\n";
        if (!layout.screenLines.empty())
            for (const auto& l : layout.screenLines[i]) screen += l + "\n";
        entries.push_back({U16(file + ".ini"), screen});
        entries.push_back({U16(file + ".qvx"), layout.dashboards.empty() ? EmptyDashboard() : layout.dashboards[i]});
    }
    entries.insert(entries.begin(), {u"brantovelis.ini", master});
    return entries;
}

inline bool LoadSkin(SkinSet& skinSet, const SkinLayout& layout) {
    PArchiveZip* archive = MakeArchive(SkinEntries(layout));
    if (!archive) return false;
    return skinSet.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
}

// The values of the master section's Screen lines, in order.
inline std::vector<std::string> ScreenLines(SkinSet& skinSet) {
    std::vector<std::string> out;
    PIniFile& ini = skinSet.GetIniFile();
    const char16_t* master = SKIN_MASTER_SECTION;
    for (uint32_t i = 0; i < ini.GetEntryCount(master); ++i)
        if (ini.IsKeyEntry(master, i) && ini.GetEntryKey(master, i).CmpNoCase(u"Screen") == 0)
            out.push_back(WideToUtf8(ini.GetEntryValue(master, i).c_str()).c_str());
    return out;
}


}  // namespace skintest
