// The operations every PFile shares (sizes, characters, lines, strings, copying) and the free functions
// around files on disk.
#include "base/pfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/stat.h>

namespace {
// The piece size of CopyTo, and the size of the one heap buffer it allocates per copy.
constexpr uint32_t kCopyPiece = 4096;

// Paths that begin with either of these prefixes are refused by OpenFileByPath with
// PFILE_ERR_NOTSUPPORTED before any file object is made.
const char kAndroidResource[] = "pfileandroidresource://";
const char kAndroidAsset[] = "pfileandroidasset://";

// Compares each prefix byte, widened as unsigned, with the next UTF-16 unit; a text shorter than
// the prefix stops at its zero terminator, since that never matches a non-zero prefix byte.
bool StartsWithAscii(const PString& text, const char* prefix) {
    const char16_t* t = text.c_str();
    for (; *prefix; ++prefix, ++t) {
        if (*t != static_cast<char16_t>(static_cast<unsigned char>(*prefix))) return false;
    }
    return true;
}

// Counts UTF-16 units up to the zero terminator, which is not counted.
size_t WideLength(const char16_t* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Writes a text of any length through Write, which takes at most 4 GiB - 1 bytes at a time.
// Nothing to write is no failure (a stdio Write of 0 bytes would report one).
int WriteAll(PFile* file, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // Caps each piece at 0xFFFFFFF0 bytes; a 5-byte text goes out as one piece of 5.
        uint32_t piece = size > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<uint32_t>(size);
        uint32_t written = 0;
        int status = file->Write(p, piece, &written);
        if (status != PFILE_OK) return status;
        // A short write is reported as a failure even when Write itself returned 0.
        if (written != piece) return PFILE_ERR_WRITE;
        p += piece;
        size -= piece;
    }
    return PFILE_OK;
}
// A line is built one character at a time: its room at least doubles whenever it runs out, so that a
// long line costs linear time rather than a move of the whole text every few characters.
template <class S>
void RoomForOneMore(S& line) {
    // The check leaves room for the new character plus two more units. With capacity 10, a line of
    // length 8 fits as it is, while length 9 reserves 22; near INT_MAX / 4 it grows only by the
    // amount needed.
    const int capacity = line.GetCapacity();
    if (line.Length() + 2 <= capacity) return;
    line.Reserve(capacity < INT_MAX / 4 ? 2 * capacity + 2 : line.Length() + 2);
}
}  // namespace

PFile::PFile() = default;
PFile::~PFile() = default;

int PFile::GetType() { return PFILE_TYPE_FILE; }

// Measures the size as the position after seeking to the end, then seeks back to the remembered
// position; *size stays 0 unless all four steps succeed.
int PFile::GetSize(int64_t* size) {
    if (size) *size = 0;
    int64_t remembered = 0;
    int status = Tell(&remembered);
    if (status != PFILE_OK) return status;
    status = Seek(0, PFILE_SEEK_END);
    if (status != PFILE_OK) return status;
    int64_t end = 0;
    int tellStatus = Tell(&end);
    if (tellStatus != PFILE_OK) return tellStatus;
    status = Seek(remembered, PFILE_SEEK_START);
    if (status != PFILE_OK) return status;
    if (size) *size = end;
    return tellStatus;
}

int PFile::ReadChar(char* ch) {
    char c = 0;
    uint32_t count = 0;
    int status = Read(&c, 1, &count);
    if (status != PFILE_OK) return status;
    // A read that returns OK with no byte counts as the end of the file when IsEof says so,
    // otherwise as a read error.
    if (count < 1) return IsEof() ? PFILE_ERR_EOF : PFILE_ERR_READ;
    if (ch) *ch = c;
    return PFILE_OK;
}

int PFile::ReadCharW(char16_t* ch) {
    uint8_t bytes[2] = {0, 0};
    uint32_t count = 0;
    int status = Read(bytes, 2, &count);
    if (status != PFILE_OK) return status;
    if (count < 2) return IsEof() ? PFILE_ERR_EOF : PFILE_ERR_READ;
    // Low byte first: the bytes 0x41 0x00 give u'A'. A lone trailing byte counts as a short read.
    if (ch) *ch = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
    return PFILE_OK;
}

int PFile::ReadChar(char16_t* ch) { return ReadCharW(ch); }

int PFile::ReadLine(PStringA& line) {
    line.Clear();
    bool any = false;
    for (;;) {
        char c = 0;
        // Any failure, the end of the file included, ends the line. Whether it counts as an error
        // is then decided only by whether a character was read, so a last line without a line feed
        // still returns 0.
        if (ReadChar(&c) != PFILE_OK) break;
        any = true;
        RoomForOneMore(line);
        line.Append(c);  // a zero byte adds nothing
        if (c == '\n') break;
    }
    if (any) return PFILE_OK;
    return IsEof() ? PFILE_ERR_EOF : PFILE_ERR_READ;
}

int PFile::ReadLineW(PString& line) {
    line.Clear();
    bool any = false;
    for (;;) {
        char16_t c = 0;
        if (ReadCharW(&c) != PFILE_OK) break;
        any = true;
        RoomForOneMore(line);
        line.Append(c);
        if (c == u'\n') break;
    }
    if (any) return PFILE_OK;
    return IsEof() ? PFILE_ERR_EOF : PFILE_ERR_READ;
}

int PFile::ReadLine(PString& line) { return ReadLineW(line); }

int PFile::WriteString(const char* text) {
    if (!text) return PFILE_OK;
    return WriteAll(this, text, std::strlen(text));
}

int PFile::WriteString(const PStringA& text) { return WriteString(text.c_str()); }

int PFile::WriteStringW(const char16_t* text) {
    if (!text) return PFILE_OK;
    size_t length = WideLength(text);
    // An empty text writes nothing and makes no Write call.
    if (length == 0) return PFILE_OK;
    // UTF-16LE whatever the byte order of the machine.
    uint8_t piece[4096];
    size_t done = 0;
    while (done < length) {
        size_t n = 0;
        // Converts at most 2048 units per pass into the stack piece, so 5000 units are written as
        // 2048, 2048 and 904.
        for (; n < sizeof piece / 2 && done + n < length; ++n) {
            char16_t u = text[done + n];
            piece[2 * n] = static_cast<uint8_t>(u & 0xFF);
            piece[2 * n + 1] = static_cast<uint8_t>(u >> 8);
        }
        int status = WriteAll(this, piece, 2 * n);
        if (status != PFILE_OK) return status;
        done += n;
    }
    return PFILE_OK;
}

int PFile::WriteStringW(const PString& text) { return WriteStringW(text.c_str()); }
int PFile::WriteString(const char16_t* text) { return WriteStringW(text); }
int PFile::WriteString(const PString& text) { return WriteString(text.c_str()); }

int PFile::WriteChar(char ch) {
    uint32_t count = 0;
    return Write(&ch, 1, &count);
}

int PFile::WriteCharW(char16_t ch) {
    // The same low-byte-first order that ReadCharW expects, so u'A' writes 0x41 0x00.
    uint8_t bytes[2] = {static_cast<uint8_t>(ch & 0xFF), static_cast<uint8_t>(ch >> 8)};
    uint32_t count = 0;
    return Write(bytes, 2, &count);
}

int PFile::WriteChar(char16_t ch) { return WriteCharW(ch); }

int PFile::CopyTo(PFile* target) {
    if (!target) return PFILE_ERR_ARGUMENT;
    int64_t size = 0;
    // GetSize restores the position, so the rewind below is what makes the copy always start at
    // byte 0.
    int status = GetSize(&size);
    if (status != PFILE_OK) return status;
    status = Seek(0, PFILE_SEEK_START);
    if (status != PFILE_OK) return status;
    // An empty source writes nothing, but it is still rewound.
    if (size <= 0) return PFILE_OK;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(kCopyPiece));
    if (!buffer) return PFILE_ERR_NOMEM;
    int64_t done = 0;
    while (done < size) {
        // Copies exactly the size measured above: 10000 bytes go as 4096, 4096 and 1808. Running
        // out of data earlier gives PFILE_ERR_READ.
        uint32_t want = size - done < kCopyPiece ? static_cast<uint32_t>(size - done) : kCopyPiece;
        uint32_t got = 0;
        status = Read(buffer, want, &got);
        if (status != PFILE_OK) break;
        if (got == 0) {
            status = PFILE_ERR_READ;
            break;
        }
        uint32_t written = 0;
        status = target->Write(buffer, got, &written);
        if (status != PFILE_OK) break;
        if (written < got) {
            status = PFILE_ERR_WRITE;
            break;
        }
        done += got;
    }
    std::free(buffer);
    return status;
}

int PFile::CopyTo(const PString& path) {
    int status = PFILE_OK;
    // Opening with PFILE_CREATE_ALWAYS truncates an existing target before copying.
    PFile* target = OpenFileByPath(path, PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS, &status);
    if (!target) return status;
    status = CopyTo(target);
    // The last buffered bytes reach the disk only here: a failure to close is a failed copy.
    int closeStatus = target->Close();
    delete target;
    // The copy's own failure takes precedence over a failure to close.
    return status != PFILE_OK ? status : closeStatus;
}

// The caller owns the returned object and deletes it. When Open fails, the object is deleted here
// and only the status comes back.
PFile* OpenFileByPath(const PString& path, int access, int openType, int* status) {
    if (StartsWithAscii(path, kAndroidResource) || StartsWithAscii(path, kAndroidAsset)) {
        if (status) *status = PFILE_ERR_NOTSUPPORTED;
        return nullptr;
    }
    PFileStdio* file = new (std::nothrow) PFileStdio();
    if (!file) {
        if (status) *status = PFILE_ERR_NOMEM;
        return nullptr;
    }
    int result = file->Open(path, access, openType);
    if (status) *status = result;
    if (result != PFILE_OK) {
        delete file;
        return nullptr;
    }
    return file;
}

bool FileExists(const PString& path) {
    PStringA bytes = WideToUtf8(path.c_str());
    struct stat st;
    // The path is passed to stat as UTF-8 bytes.
    if (stat(bytes.c_str(), &st) == 0) return true;
    // Any other stat failure, such as a permission error, counts as the file existing.
    return errno != ENOENT;
}

bool CanCreateFile(const PString& path) {
    PStringA bytes = WideToUtf8(path.c_str());
    FILE* f = std::fopen(bytes.c_str(), "w");
    // On success the file stays on disk, empty.
    if (!f) return false;
    std::fclose(f);
    return true;
}

PString GetPathSeparator() { return PString(u"\\"); }
