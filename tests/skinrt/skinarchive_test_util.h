#pragma once
// Skin set archives for the editing tests: hand-made archives written entry by entry, a skin set saved
// into memory, its entries read back, and a small INI reader of its own (sections and key lines in
// order, every line checked for its CRLF end) that does not share code with PIniFile.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/parchive.h"
#include "base/pfile.h"
#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "skinrt/skinset.h"

namespace skintest {

// An entry whose text is this marker is written as an empty dashboard.
constexpr const char* kEmptyDashboard = "<empty dashboard>";

inline PString W(const std::string& utf8) { return Utf8ToWide(utf8.c_str()); }
inline std::string U(const PString& text) { return WideToUtf8(text.c_str()).c_str(); }

using Entries = std::vector<std::pair<std::string, std::string>>;

// A zip archive of the entries, in order.
inline std::string MakeArchive(const Entries& entries) {
    PFileMemoryBuffer memory;
    EXPECT_EQ(memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), 0);
    {
        PArchiveZip zip;
        EXPECT_EQ(zip.Open(&memory, PFILE_ACCESS_WRITE, false), 0);
        for (const auto& e : entries) {
            if (e.second == kEmptyDashboard) {
                Ymbraboard board;
                PFileMemoryBuffer dash;
                EXPECT_EQ(dash.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), 0);
                EXPECT_TRUE(DashSave(&board, &dash));
                EXPECT_EQ(zip.AddEntryFromFile(W(e.first), &dash, false), 0);
            } else {
                EXPECT_EQ(zip.WriteEntry(W(e.first), e.second.data(), uint32_t(e.second.size())), 0) << e.first;
            }
        }
        EXPECT_EQ(zip.Close(), 0);
    }
    int64_t size = 0;
    memory.GetDataSize(&size);
    return std::string(reinterpret_cast<const char*>(memory.GetData()), size_t(size));
}

// Loads the skin set from archive bytes; the load's result.
inline bool LoadFromBytes(SkinSet& skinSet, const std::string& bytes) {
    auto* memory = new PFileMemoryBuffer();
    memory->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    uint32_t written = 0;
    memory->Write(bytes.data(), uint32_t(bytes.size()), &written);
    memory->Seek(0, PFILE_SEEK_START);
    auto* zip = new PArchiveZip();
    if (zip->Open(memory, PFILE_ACCESS_READ, true) != 0) {
        delete zip;
        return false;
    }
    return skinSet.Load(zip, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
}

// A skin set saved with SkinSet::Save: its status, the archive bytes and every entry by name.
struct Saved {
    int status = -1;
    std::string bytes;
    std::map<std::string, std::string> entries;
    bool Has(const std::string& name) const { return entries.count(name) != 0; }
    const std::string& Entry(const std::string& name) const {
        static const std::string none;
        auto it = entries.find(name);
        EXPECT_NE(it, entries.end()) << "no entry " << name;
        return it == entries.end() ? none : it->second;
    }
};

inline Saved SaveToMemory(SkinSet& skinSet) {
    Saved saved;
    PFileMemoryBuffer memory;
    memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    {
        PArchiveZip zip;
        EXPECT_EQ(zip.Open(&memory, PFILE_ACCESS_WRITE, false), 0);
        saved.status = skinSet.Save(&zip);
        EXPECT_EQ(zip.Close(), 0);
    }
    int64_t size = 0;
    memory.GetDataSize(&size);
    saved.bytes.assign(reinterpret_cast<const char*>(memory.GetData()), size_t(size));

    PFileMemoryBuffer copy;
    copy.OpenOnBuffer(saved.bytes.data(), int64_t(saved.bytes.size()));
    PArchiveZip reader;
    EXPECT_EQ(reader.Open(&copy, PFILE_ACCESS_READ, false), 0);
    std::vector<PString> names;
    PString name;
    for (bool more = reader.FindFirst(name, u"*"); more; more = reader.FindNext(name)) names.push_back(name);
    for (const PString& n : names) {
        PFile* file = nullptr;
        EXPECT_EQ(reader.OpenEntry(n, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &file), 0);
        std::string data;
        char buffer[4096];
        for (;;) {
            uint32_t count = 0;
            const int st = file ? file->Read(buffer, sizeof buffer, &count) : 1;
            data.append(buffer, count);
            if (st != 0 || count == 0) break;
        }
        delete file;
        saved.entries[U(n)] = data;
    }
    return saved;
}

// An INI document as its bytes say: sections in order with their key lines in order.
struct Ini {
    using Lines = std::vector<std::pair<std::string, std::string>>;
    std::vector<std::pair<std::string, Lines>> sections;
    bool crlf = true;  // every line ends in CR LF

    std::vector<std::string> SectionNames() const {
        std::vector<std::string> out;
        for (const auto& s : sections) out.push_back(s.first);
        return out;
    }
    // The lines of the section named exactly name; null when there is none.
    const Lines* Section(const std::string& name) const {
        for (const auto& s : sections)
            if (s.first == name) return &s.second;
        return nullptr;
    }
    // Every value of the key (exact spelling) in the section, in order.
    std::vector<std::string> All(const std::string& section, const std::string& key) const {
        std::vector<std::string> out;
        if (const Lines* lines = Section(section))
            for (const auto& l : *lines)
                if (l.first == key) out.push_back(l.second);
        return out;
    }
    // The only value of the key; "<absent>" when there is none, "<many>" when there are more.
    std::string Get(const std::string& section, const std::string& key) const {
        auto all = All(section, key);
        return all.empty() ? "<absent>" : all.size() > 1 ? "<many>" : all[0];
    }
};

inline Ini ParseIni(const std::string& bytes) {
    Ini ini;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) {
            ini.crlf = false;
            end = bytes.size();
        }
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        else
            ini.crlf = false;
        if (line.empty()) continue;
        if (line[0] == '[') {
            ini.sections.push_back({line.substr(1, line.find(']') - 1), {}});
            continue;
        }
        if (ini.sections.empty()) ini.sections.push_back({"", {}});
        const size_t eq = line.find('=');
        std::string key = line.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        ini.sections.back().second.push_back({key, value});
    }
    return ini;
}

}  // namespace skintest
