// Fuzz target for reading zip archives: any bytes, held in a memory file, open (or are refused) and every
// entry found extracts (or is refused) without fault. Extraction bounds are lowered to keep runs fast.
#include <cstdint>
#include <cstdlib>

#include "base/parchive.h"
#include "base/pfile.h"
#include "base/pstring.h"

namespace {
struct FuzzZip : PArchiveZip {
    FuzzZip() {
        m_maxEntrySize = 1 << 20;
        m_maxTotalSize = 4 << 20;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PFileMemoryBuffer file;
    if (file.OpenOnBuffer(data, static_cast<int64_t>(size)) != PFILE_OK) return 0;
    FuzzZip archive;
    if (archive.Open(&file, PFILE_ACCESS_READ, false) != PFILE_OK) return 0;
    PString name;
    int entries = 0;
    for (bool more = archive.FindFirst(name, PString(u"*")); more && entries < 64; more = archive.FindNext(name)) {
        ++entries;
        int64_t entrySize = 0;
        int method = 0;
        archive.GetEntryInfo(name, &entrySize, &method);
        PFile* entry = nullptr;
        if (archive.OpenEntry(name, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &entry) != PFILE_OK) continue;
        PStringA line;
        for (int i = 0; i < 4 && entry->ReadLine(line) == PFILE_OK; ++i) {
        }
        delete entry;
    }
    // The patterns go through the same matcher as the names.
    archive.FindFirst(name, PString(u"*.i?i"));
    return archive.Close() == PFILE_OK ? 0 : 0;
}
