// qvtool subcommands for files and zip archives.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/parchive.h"
#include "base/pfile.h"
#include "qvtool.h"

namespace {

// Arg converts a UTF-8 command-line word into the wide PString that the file and archive calls
// take.
PString Arg(const char* utf8) { return Utf8ToWide(utf8); }

// ParseInt accepts a value only when strtoll consumed all of the text, and with base 0 it reads
// "0x10" as 16 and "010" as 8. An empty string, trailing characters or an out-of-range value
// (errno set to ERANGE) make it return false.
bool ParseInt(const char* text, long long& out) {
    char* end = nullptr;
    // strtoll sets errno only on failure, so errno is cleared first; a value left over from an
    // earlier call would otherwise reject a good number.
    errno = 0;
    out = std::strtoll(text, &end, 0);
    return end != text && *end == 0 && errno == 0;
}

// A failing file or archive operation: its status number on stderr.
int StatusFail(int status) { return qvtool::Fail(std::to_string(status)); }

// The raw status from Open is printed for any ACCESS and TYPE numbers, and the command exits 0
// either way, so a refused open shows up on stdout and not as a tool failure.
int CmdFopen(int argc, char** argv) {
    long long access, type;
    if (argc != 3 || !ParseInt(argv[1], access) || !ParseInt(argv[2], type))
        return qvtool::Usage("usage: fopen PATH ACCESS TYPE");
    PFileStdio f;
    int status = f.Open(Arg(argv[0]), static_cast<int>(access), static_cast<int>(type));
    std::printf("%d\n", status);
    // Close runs whether or not Open succeeded.
    f.Close();
    return 0;
}

// Each line is printed as hex bytes, so carriage returns, zero bytes and non-ASCII bytes show
// exactly; for example "ab" prints as "6162 0". The loop stops at the first status that is not OK,
// and that status follows the "-".
int CmdReadlines(int argc, char** argv) {
    if (argc != 1) return qvtool::Usage("usage: readlines FILE");
    PFileStdio f;
    int status = f.Open(Arg(argv[0]), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    if (status != PFILE_OK) return StatusFail(status);
    PStringA line;
    while ((status = f.ReadLine(line)) == PFILE_OK) {
        // The loop is bounded by Length and not by the first zero byte, so an embedded NUL still
        // appears as "00".
        for (int i = 0; i < line.Length(); ++i) std::printf("%02x", static_cast<unsigned char>(line.c_str()[i]));
        // The status printed here is always PFILE_OK, because the loop body runs only on that
        // status.
        std::printf(" %d\n", status);
    }
    std::printf("- %d\n", status);
    return 0;
}

// The source is opened for reading, then CopyTo writes it to DST. A failing status from either
// step goes to stderr, and the OK status is printed only on success.
int CmdCopy(int argc, char** argv) {
    if (argc != 2) return qvtool::Usage("usage: copy SRC DST");
    PFileStdio f;
    int status = f.Open(Arg(argv[0]), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    if (status == PFILE_OK) status = f.CopyTo(Arg(argv[1]));
    if (status != PFILE_OK) return StatusFail(status);
    std::printf("%d\n", status);
    return 0;
}

// Each step runs only if the one before it returned OK, and the first failure is reported. Tell
// shows the position the file layer reached after seeking OFFSET from the start.
int CmdSeekTell(int argc, char** argv) {
    long long offset;
    if (argc != 2 || !ParseInt(argv[1], offset)) return qvtool::Usage("usage: seek-tell FILE OFFSET");
    PFileStdio f;
    int status = f.Open(Arg(argv[0]), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    if (status == PFILE_OK) status = f.Seek(offset, PFILE_SEEK_START);
    int64_t position = 0;
    if (status == PFILE_OK) status = f.Tell(&position);
    if (status != PFILE_OK) return StatusFail(status);
    std::printf("%lld\n", static_cast<long long>(position));
    return 0;
}

int CmdTempDemo(int argc, char** argv) {
    bool hold = argc == 1 && std::strcmp(argv[0], "--hold") == 0;
    if (argc > 1 || (argc == 1 && !hold)) return qvtool::Usage("usage: temp-demo [--hold]");
    // 1 << 20 gives 1048576 bytes, or 1 MiB.
    const uint32_t size = 1 << 20;
    std::string data(size, '\0');
    // The byte is i*131 + (i>>12), truncated. The high part changes every 4096 bytes, so a block
    // that is repeated or out of place fails the comparison: i = 0 gives 0, while i = 4096 gives
    // 1.
    for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 131 + (i >> 12));
    PFileTemporary f;
    int status = f.CreateTempFile();
    uint32_t n = 0;
    if (status == PFILE_OK) status = f.Write(data.data(), size, &n);
    // A short write is turned into the write error status.
    if (status == PFILE_OK && n != size) status = PFILE_ERR_WRITE;
    // The write leaves the position at the end, so the file is rewound before the read-back.
    if (status == PFILE_OK) status = f.Seek(0, PFILE_SEEK_START);
    std::string back(size, '\0');
    if (status == PFILE_OK) status = f.Read(&back[0], size, &n);
    if (status != PFILE_OK) return StatusFail(status);
    // Both the byte count and the content must match the written data.
    if (n != size || back != data) return qvtool::Fail("read back differs");
    std::printf("OK\n");
    // stdout is flushed so that the "OK" reaches a reader on a pipe before --hold blocks on stdin.
    std::fflush(stdout);
    // With --hold the temporary file stays open until a line or end of input arrives on stdin.
    if (hold) {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) { /* end of input also releases it */ }
    }
    // Close's own status is checked, so a failure at this last step still fails the command.
    status = f.Close();
    if (status != PFILE_OK) return StatusFail(status);
    return 0;
}

// FindFirst with the pattern "*", then FindNext, refill name with each entry in turn. GetEntryInfo
// looks up each entry by that name, and one tab-separated line is printed per entry.
int CmdZipList(int argc, char** argv) {
    if (argc != 1) return qvtool::Usage("usage: zip-list ARCHIVE");
    PArchiveZip a;
    int status = a.Open(Arg(argv[0]), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    if (status != PFILE_OK) return StatusFail(status);
    PString name;
    for (bool more = a.FindFirst(name, PString(u"*")); more; more = a.FindNext(name)) {
        int64_t size = 0;
        int method = 0;
        status = a.GetEntryInfo(name, &size, &method);
        if (status != PFILE_OK) return StatusFail(status);
        std::printf("%s\t%lld\t%d\n", WideToUtf8(name.c_str()).c_str(), static_cast<long long>(size), method);
    }
    return 0;
}

int CmdZipExtract(int argc, char** argv) {
    if (argc != 3) return qvtool::Usage("usage: zip-extract ARCHIVE ENTRY OUT");
    PArchiveZip a;
    int status = a.Open(Arg(argv[0]), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    if (status != PFILE_OK) return StatusFail(status);
    PFile* entry = nullptr;
    status = a.OpenEntry(Arg(argv[1]), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &entry);
    if (status != PFILE_OK) return StatusFail(status);
    // owned is declared after a, so the entry PFile is deleted on every return from here, and
    // always before the archive it came from is destroyed.
    std::unique_ptr<PFile> owned(entry);
    status = entry->CopyTo(Arg(argv[2]));
    if (status != PFILE_OK) return StatusFail(status);
    return 0;
}

int CmdZipCreate(int argc, char** argv) {
    // One argument is enough, which writes an archive with no entries.
    if (argc < 1) return qvtool::Usage("usage: zip-create ARCHIVE FILE...");
    PArchiveZip a;
    // PFILE_CREATE_ALWAYS creates the archive or replaces an existing one.
    int status = a.Open(Arg(argv[0]), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
    if (status != PFILE_OK) return StatusFail(status);
    for (int i = 1; i < argc; ++i) {
        // OpenFileByPath returns null on failure and writes the reason through its last argument,
        // which is what gets reported.
        PFile* source = OpenFileByPath(Arg(argv[i]), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &status);
        if (!source) return StatusFail(status);
        // Each entry is named after the part that follows the last '/', so "dir/a.txt" is stored
        // as "a.txt". No other separator is recognised.
        const char* base = std::strrchr(argv[i], '/');
        base = base ? base + 1 : argv[i];
        status = a.AddEntryFromFile(Arg(base), source, true);
        if (status != PFILE_OK) return StatusFail(status);
    }
    // Close is called explicitly so that its status can fail the command.
    status = a.Close();
    if (status != PFILE_OK) return StatusFail(status);
    return 0;
}

}  // namespace

// Each QV_TOOL_COMMAND pairs a subcommand name with its handler and its one-line help text.
QV_TOOL_COMMAND("fopen", CmdFopen, "fopen PATH ACCESS TYPE  - open a stdio file, print the status");
QV_TOOL_COMMAND("readlines", CmdReadlines, "readlines FILE  - each line in hex and its status, then - and the last status");
QV_TOOL_COMMAND("copy", CmdCopy, "copy SRC DST  - copy a file with CopyTo");
QV_TOOL_COMMAND("seek-tell", CmdSeekTell, "seek-tell FILE OFFSET  - seek from the start, print the position");
QV_TOOL_COMMAND("temp-demo", CmdTempDemo, "temp-demo [--hold]  - 1 MiB through a temporary file; OK");
QV_TOOL_COMMAND("zip-list", CmdZipList, "zip-list ARCHIVE  - name, size and method of each entry");
QV_TOOL_COMMAND("zip-extract", CmdZipExtract, "zip-extract ARCHIVE ENTRY OUT  - extract one entry");
QV_TOOL_COMMAND("zip-create", CmdZipCreate, "zip-create ARCHIVE FILE...  - a new archive of the files");
