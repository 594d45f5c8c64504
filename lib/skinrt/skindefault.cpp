/*
 * Builds a new skin set entirely in memory. WriteTemplate fills a zip archive held in a memory
 * file with the master configuration, then an ini text and a freshly saved empty dashboard for
 * each of three screens, then two description texts. CreateDefaultSkinSet closes that archive,
 * rewinds the memory file, reopens it as a zip for reading, and hands it to SkinSet::Load.
 */
#include "skinrt/skindefault.h"

#include <cstring>
#include <memory>

#include "base/parchive.h"
#include "base/pfile.h"
#include "base/putil.h"
#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "skinrt/skinset.h"

namespace {

// The names must match the IniFile and DashboardFile lines of MasterText.
struct DefaultScreen {
    const char16_t* iniEntry;
    const char* iniText;
    const char16_t* dashboardEntry;
};

const DefaultScreen kScreens[] = {
    {u"background.ini", "[Screen]\nScreenId=BackgroundDashboard\n", u"background.qvx"},
    {u"foreground.ini", "[Screen]\nScreenId=ForegroundDashboard\n", u"foreground.qvx"},
    {u"dashboard1.ini", "[Screen]\nScreenId=Dashboard1\n", u"dashboard1.qvx"},
};

const char kShortDescription[] = "The short description goes here. It should be around a paragraph in size.";
const char kLongDescription[] = "The long description goes here. It can be reasonably large, several pages even.";

// The master configuration; the number in the name comes from the current time.
PStringA MasterText() {
    // The millisecond time is cut to 32 bits and taken modulo 10000, so the name number runs from
    // 0 to 9999. Example: 1234567 ms gives 4567 and "Unnamed-4567", while 42 gives "Unnamed-0042"
    // through %04u; the doubled %% in the text writes a single percent sign.
    const unsigned number = static_cast<uint32_t>(GetTimeMs()) % 10000u;
    return PStringA::Format(
        "[Brantovelis]\n"
        "SkinSetName=Unnamed-%04u\n"
        "Version=1.0\n"
        "Title=Untitled\n"
        "Screen=Dashboard1\n"
        "MainScreen=Dashboard1\n"
        "Brightness=100%%\n"
        "Background=BackgroundDashboard\n"
        "Foreground=ForegroundDashboard\n"
        "\n"
        "[BackgroundDashboard]\n"
        "IniFile=background.ini\n"
        "DashboardFile=background.qvx\n"
        "\n"
        "[ForegroundDashboard]\n"
        "IniFile=foreground.ini\n"
        "DashboardFile=foreground.qvx\n"
        "\n"
        "[Dashboard1]\n"
        "IniFile=dashboard1.ini\n"
        "DashboardFile=dashboard1.qvx\n",
        number);
}

int WriteText(PArchive& archive, const char16_t* name, const char* text, size_t length) {
    // The length is narrowed to 32 bits for the entry size.
    return archive.WriteEntry(name, text, static_cast<uint32_t>(length));
}

// Writes the template's entries into the archive; false at the first failure.
bool WriteTemplate(PArchive& archive) {
    const PStringA master = MasterText();
    if (WriteText(archive, SKIN_MASTER_ENTRY, master.c_str(), master.Length()) != PFILE_OK) return false;
    for (const DefaultScreen& screen : kScreens) {
        // strlen leaves out the terminating zero, so the entry holds only the text.
        if (WriteText(archive, screen.iniEntry, screen.iniText, std::strlen(screen.iniText)) != PFILE_OK)
            return false;
        // Each screen gets its own default dashboard saved into a new memory buffer.
        Ymbraboard board;
        PFileMemoryBuffer dashboard;
        if (dashboard.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW) != PFILE_OK)
            return false;
        if (!DashSave(&board, &dashboard)) return false;
        if (archive.AddEntryFromFile(screen.dashboardEntry, &dashboard, false) != PFILE_OK) return false;
    }
    // sizeof minus one drops the array's terminating zero.
    if (WriteText(archive, u"short_description.txt", kShortDescription, sizeof kShortDescription - 1) != PFILE_OK)
        return false;
    return WriteText(archive, u"long_description.txt", kLongDescription, sizeof kLongDescription - 1) == PFILE_OK;
}

}  // namespace

bool CreateDefaultSkinSet(SkinSet& skinSet) {
    // The unique_ptr frees the memory file on every early return until it is released below.
    std::unique_ptr<PFileMemoryBuffer> memory(new PFileMemoryBuffer());
    if (memory->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW) != PFILE_OK) return false;
    {
        // The writer is scoped so that it is closed and destroyed before the memory file is
        // rewound and read.
        PArchiveZip writer;
        if (writer.Open(memory.get(), PFILE_ACCESS_WRITE, false) != PFILE_OK) return false;
        if (!WriteTemplate(writer)) return false;
        if (writer.Close() != PFILE_OK) return false;
    }
    // Rewinding is needed because the write left the position at the end of the data.
    if (memory->Seek(0, PFILE_SEEK_START) != PFILE_OK) return false;
    PArchiveZip* reader = new PArchiveZip();
    // The archive owns the memory file from here on, also when opening fails.
    if (reader->Open(memory.release(), PFILE_ACCESS_READ, true) != PFILE_OK) {
        // On failure, deleting the reader is all that is needed, since the memory file already
        // belongs to it.
        delete reader;
        return false;
    }
    // The result of loading the freshly written archive becomes the result of the whole call.
    return skinSet.Load(reader, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
}
