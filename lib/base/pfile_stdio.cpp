// Files on disk over stdio streams, and anonymous temporary files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/pfile.h"

namespace {
// SetSize refuses sizes from 2^31 up with PFILE_ERR_TOOBIG, so the largest size it accepts is
// 2147483647 bytes.
constexpr int64_t kMaxStdioSetSize = int64_t(1) << 31;
}

// ---------------------------------------------------------------------------------------------------
// PFileStdio

PFileStdio::PFileStdio() = default;

// fclose's result is dropped here; only Close reports whether the buffered bytes were written.
PFileStdio::~PFileStdio() {
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
}

int PFileStdio::GetType() { return PFILE_TYPE_STDIO; }

// From here on the object closes the stream in Close or the destructor. m_lastOp starts at None,
// so the first read or write does no repositioning.
int PFileStdio::Attach(FILE* stream) {
    if (m_stream) return PFILE_ERR_ALREADYOPEN;
    if (!stream) return PFILE_ERR_NOSTREAM;
    m_stream = stream;
    m_lastOp = LastOp::None;
    return PFILE_OK;
}

// The open type is checked against the disk before fopen, and the mode then comes only from the
// access bits. Example: READ|WRITE with PFILE_OPEN_EXISTING opens "r+b", and READ alone opens
// "rb".
int PFileStdio::Open(const PString& path, int access, int openType) {
    if (m_stream) return PFILE_ERR_ALREADYOPEN;
    bool write = (access & PFILE_ACCESS_WRITE) != 0;
    // Example: PFILE_CREATE_ALWAYS with READ alone returns PFILE_ERR_ACCESS before the file system
    // is touched.
    if ((openType == PFILE_CREATE_NEW || openType == PFILE_CREATE_ALWAYS || openType == PFILE_OPEN_ALWAYS ||
         openType == PFILE_TRUNCATE_EXISTING) &&
        !write) {
        return PFILE_ERR_ACCESS;
    }
    // "r+" never creates a file: creating and truncating go through the "w" probe first.
    switch (openType) {
        case PFILE_CREATE_NEW:
            if (FileExists(path)) return PFILE_ERR_EXISTS;
            if (!CanCreateFile(path)) return PFILE_ERR_CREATE;
            break;
        case PFILE_CREATE_ALWAYS:
            if (!CanCreateFile(path)) return PFILE_ERR_CREATE;
            break;
        case PFILE_OPEN_EXISTING:
            if (!FileExists(path)) return PFILE_ERR_NOTFOUND;
            break;
        case PFILE_OPEN_ALWAYS:
            // An existing file is opened as it is; a missing one must first pass CanCreateFile.
            if (!FileExists(path) && !CanCreateFile(path)) return PFILE_ERR_CREATE;
            break;
        case PFILE_TRUNCATE_EXISTING:
            if (!FileExists(path)) return PFILE_ERR_NOTFOUND;
            if (!CanCreateFile(path)) return PFILE_ERR_CREATE;
            break;
        default:
            return PFILE_ERR_OPENTYPE;
    }
    const char* mode;
    // Append is tested first, so READ|WRITE|APPEND opens "a+b". Under that mode every write lands
    // at the end of the file, whatever Seek chose.
    if (access & PFILE_ACCESS_APPEND) {
        mode = "a+";
    } else if (write) {
        mode = "r+";
    } else if (access & PFILE_ACCESS_READ) {
        mode = "r";
    } else {
        return PFILE_ERR_ACCESS;
    }
    // There is no text translation here: the text bit changes nothing.
    std::string fullMode = std::string(mode) + ((access & PFILE_ACCESS_TEXT) ? "" : "b");
    // The wide path goes through WideToUtf8 into the byte string fopen takes.
    PStringA bytes = WideToUtf8(path.c_str());
    FILE* f = std::fopen(bytes.c_str(), fullMode.c_str());
    if (!f) return PFILE_ERR_OPEN;
    // A folder opens for reading here, but it is no file.
    struct stat st;
    // A failing fstat also closes the stream and refuses the open.
    if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return PFILE_ERR_OPEN;
    }
    m_stream = f;
    m_lastOp = LastOp::None;
    return PFILE_OK;
}

// The stream pointer is cleared whether or not fclose succeeds, so a failed Close cannot be
// repeated and the object can be opened again.
int PFileStdio::Close() {
    if (!m_stream) return PFILE_ERR_NOTOPEN;
    // fclose writes out what is still buffered; losing that is a failure to report.
    int rc = std::fclose(m_stream);
    m_stream = nullptr;
    m_lastOp = LastOp::None;
    return rc == 0 ? PFILE_OK : PFILE_ERR_FLUSH;
}

// clearerr first makes ferror and feof describe only this call. Any bytes at all return PFILE_OK.
// Example: with 10 bytes left, asking for 100 gives count 10 and PFILE_OK, and the next call gets
// 0 bytes with feof set and returns PFILE_ERR_EOF.
int PFileStdio::Read(void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    if (!m_stream) return PFILE_ERR_NOTOPEN;
    // An update stream must be repositioned between writing and reading.
    if (m_lastOp == LastOp::Write && fseeko(m_stream, 0, SEEK_CUR) != 0) return PFILE_ERR_READ;
    m_lastOp = LastOp::Read;
    std::clearerr(m_stream);
    // A size of 0 skips fread, so feof stays clear and the result comes from IsEof: PFILE_ERR_EOF
    // at the end of the file, PFILE_ERR_READ elsewhere.
    size_t n = size ? std::fread(buffer, 1, size, m_stream) : 0;
    if (count) *count = static_cast<uint32_t>(n);
    if (n < size && std::ferror(m_stream)) return PFILE_ERR_READ;
    if (n > 0) return PFILE_OK;
    if (std::feof(m_stream)) return PFILE_ERR_EOF;
    // Nothing asked for, or nothing came: at the end it is the end of the file.
    return IsEof() ? PFILE_ERR_EOF : PFILE_ERR_READ;
}

// A short write without a stream error still returns PFILE_OK with a smaller count. Writing
// nothing, a size of 0 included, returns PFILE_ERR_WRITE.
int PFileStdio::Write(const void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    if (!m_stream) return PFILE_ERR_NOTOPEN;
    // The switch from reading to writing needs the same repositioning as the reverse, done by a
    // seek of zero from the current place.
    if (m_lastOp == LastOp::Read && fseeko(m_stream, 0, SEEK_CUR) != 0) return PFILE_ERR_WRITE;
    m_lastOp = LastOp::Write;
    std::clearerr(m_stream);
    size_t n = size ? std::fwrite(buffer, 1, size, m_stream) : 0;
    if (count) *count = static_cast<uint32_t>(n);
    if (std::ferror(m_stream) || n == 0) return PFILE_ERR_WRITE;
    return PFILE_OK;
}

// Origins outside 0 to 2 are refused before fseeko. A successful seek counts as the repositioning
// between reading and writing, so m_lastOp goes back to None.
int PFileStdio::Seek(int64_t offset, int origin) {
    if (!m_stream) return PFILE_ERR_NOTOPEN;
    int whence = origin == PFILE_SEEK_CURRENT ? SEEK_CUR : origin == PFILE_SEEK_END ? SEEK_END : SEEK_SET;
    if (origin < 0 || origin > 2) return PFILE_ERR_SEEK;
    if (fseeko(m_stream, static_cast<off_t>(offset), whence) != 0) return PFILE_ERR_SEEK;
    m_lastOp = LastOp::None;
    return PFILE_OK;
}

int PFileStdio::Tell(int64_t* position) {
    if (position) *position = 0;
    if (!m_stream) return PFILE_ERR_NOTOPEN;
    // ftello returns -1 on failure, which becomes PFILE_ERR_TELL with the position left at 0.
    off_t pos = ftello(m_stream);
    if (pos < 0) return PFILE_ERR_TELL;
    if (position) *position = pos;
    return PFILE_OK;
}

// The descriptor under the stream is truncated or extended directly, and the stream's position is
// not moved. After a lower size it may point past the end, and a write there leaves a gap.
int PFileStdio::SetSize(int64_t size) {
    if (!m_stream) return PFILE_ERR_NOTOPEN;
    if (size >= kMaxStdioSetSize) return PFILE_ERR_TOOBIG;
    if (size < 0) return PFILE_ERR_NEGATIVESIZE;
    // Buffered writes first, or they would land after the cut; buffered reads are dropped with it.
    if (std::fflush(m_stream) != 0) return PFILE_ERR_SETSIZE;
    // After fflush the next read or write needs no repositioning seek.
    m_lastOp = LastOp::None;
    if (ftruncate(fileno(m_stream), static_cast<off_t>(size)) != 0) return PFILE_ERR_SETSIZE;
    return PFILE_OK;
}

// A failure to learn the size or the position counts as the end, so loops that test IsEof stop.
bool PFileStdio::IsEof() {
    if (!m_stream) return true;
    int64_t size = 0, position = 0;
    if (GetSize(&size) != PFILE_OK) return true;
    if (Tell(&position) != PFILE_OK) return true;
    return position >= size;
}

bool PFileStdio::IsOpen() { return m_stream != nullptr; }

// Hands the buffered bytes to the system only; unlike PFileTemporary::Flush it does not sync them
// to the device.
int PFileStdio::Flush() {
    if (!m_stream) return PFILE_ERR_NOTOPEN;
    return std::fflush(m_stream) == 0 ? PFILE_OK : PFILE_ERR_FLUSH;
}

// ---------------------------------------------------------------------------------------------------
// PFileTemporary: the file is read and written at our own position with pread and pwrite.

namespace {
// Requests under 16384 bytes are served from a 16384-byte block read ahead, and larger ones go
// straight into the caller's buffer.
constexpr int64_t kReadAhead = 16384;
}

PFileTemporary::PFileTemporary() = default;

// The read-ahead block lives until the destructor and is kept across Close and reopening.
PFileTemporary::~PFileTemporary() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    std::free(m_ahead);
}

int PFileTemporary::GetType() { return PFILE_TYPE_TEMPORARY; }

// This type works on a descriptor of its own and cannot wrap a stdio stream.
int PFileTemporary::Attach(FILE*) { return PFILE_ERR_NOTSUPPORTED; }

// The template is TMPDIR, or /tmp when TMPDIR is unset or empty, plus "tempXXXXXX". Example:
// "/var/tmp" and "/var/tmp/" both give "/var/tmp/tempXXXXXX". dir is never empty here, so
// name.back() is valid.
int PFileTemporary::CreateTempFile() {
    if (m_fd >= 0) return PFILE_ERR_ALREADYOPEN;
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    std::string name = dir;
    if (name.back() != '/') name += '/';
    name += "tempXXXXXX";
    // A directory name too long for a path is reported as PFILE_ERR_NOMEM.
    if (name.size() >= PATH_MAX) return PFILE_ERR_NOMEM;
    if (!m_ahead) {
        m_ahead = static_cast<uint8_t*>(std::malloc(kReadAhead));
        if (!m_ahead) return PFILE_ERR_NOMEM;
    }
    // mkostemp creates the file with mode 0600; it loses its name at once, so nothing is left behind
    // however the process ends.
    int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) return PFILE_ERR_OPEN;
    // A file whose name cannot be removed is not used: its descriptor is closed and the open
    // fails.
    if (::unlink(name.c_str()) != 0) {
        ::close(fd);
        return PFILE_ERR_OPEN;
    }
    m_fd = fd;
    m_position = 0;
    DropReadAhead();
    return PFILE_OK;
}

// The path is ignored and each open makes a new, empty anonymous file, so PFILE_OPEN_EXISTING and
// PFILE_TRUNCATE_EXISTING are refused. An object already open gets PFILE_ERR_ALREADYOPEN from
// CreateTempFile.
int PFileTemporary::Open(const PString&, int access, int openType) {
    if (!(access & (PFILE_ACCESS_READ | PFILE_ACCESS_WRITE))) return PFILE_ERR_ACCESS;
    if (access & PFILE_ACCESS_TEXT) return PFILE_ERR_ACCESS;
    if (openType != PFILE_CREATE_NEW && openType != PFILE_CREATE_ALWAYS && openType != PFILE_OPEN_ALWAYS)
        return PFILE_ERR_OPENTYPE;
    return CreateTempFile();
}

// The descriptor and position are dropped even when close fails, so the object can be opened
// again.
int PFileTemporary::Close() {
    if (m_fd < 0) return PFILE_ERR_NOTOPEN;
    int rc = ::close(m_fd);
    m_fd = -1;
    m_position = 0;
    DropReadAhead();
    return rc == 0 ? PFILE_OK : PFILE_ERR_FLUSH;
}

// Example: at position 100 with no bytes read ahead, reading 10 bytes from a 300-byte file fetches
// the 200 bytes from 100 into m_ahead and copies 10. A following 10-byte read at 110 is then
// served with no system call. A short count with PFILE_OK means the file ended; PFILE_ERR_EOF
// means nothing came.
int PFileTemporary::Read(void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    if (m_fd < 0) return PFILE_ERR_NOTOPEN;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < size) {
        // From the bytes read ahead first.
        if (m_position >= m_aheadStart && m_position < m_aheadStart + m_aheadLength) {
            int64_t n = std::min<int64_t>(size - done, m_aheadStart + m_aheadLength - m_position);
            std::memcpy(p + done, m_ahead + (m_position - m_aheadStart), static_cast<size_t>(n));
            done += static_cast<uint32_t>(n);
            m_position += n;
            continue;
        }
        ssize_t n;
        // Only the part not served from the block decides the route, so a large request may mix
        // both sources.
        if (size - done >= kReadAhead) {
            n = ::pread(m_fd, p + done, size - done, static_cast<off_t>(m_position));
            if (n > 0) {
                done += static_cast<uint32_t>(n);
                m_position += n;
            }
        } else {
            n = ::pread(m_fd, m_ahead, kReadAhead, static_cast<off_t>(m_position));
            if (n > 0) {
                m_aheadStart = m_position;
                m_aheadLength = n;
            }
        }
        // EINTR is retried. Another error returns PFILE_ERR_READ even when earlier bytes were
        // copied, with count telling how many.
        if (n < 0) {
            if (errno == EINTR) continue;
            if (count) *count = done;
            return PFILE_ERR_READ;
        }
        // Zero bytes from either pread means the end of the file, and the loop ends with what it
        // has.
        if (n == 0) break;
    }
    if (count) *count = done;
    return done == 0 ? PFILE_ERR_EOF : PFILE_OK;
}

// The read-ahead is dropped first, so later reads see the bytes just written and never the old
// ones. Short pwrites are resumed, and a zero-byte pwrite is an error.
int PFileTemporary::Write(const void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    if (m_fd < 0) return PFILE_ERR_NOTOPEN;
    DropReadAhead();
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(m_fd, p + done, size - done, static_cast<off_t>(m_position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (count) *count = done;
            return PFILE_ERR_WRITE;
        }
        done += static_cast<uint32_t>(n);
        m_position += n;
    }
    if (count) *count = done;
    return PFILE_OK;
}

// Any other origin counts from 0. Positions past the end are allowed, and a pwrite there leaves a
// gap that reads back as zeros. Example: with a 1000-byte file, Seek(-10, PFILE_SEEK_END) gives
// 990, while a negative or overflowing target fails and leaves the position as it was.
int PFileTemporary::Seek(int64_t offset, int origin) {
    if (m_fd < 0) return PFILE_ERR_NOTOPEN;
    int64_t base = 0;
    if (origin == PFILE_SEEK_CURRENT) {
        base = m_position;
    } else if (origin == PFILE_SEEK_END) {
        struct stat st;
        if (::fstat(m_fd, &st) != 0) return PFILE_ERR_SEEK;
        base = st.st_size;
    }
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return PFILE_ERR_SEEK;
    m_position = target;
    return PFILE_OK;
}

int PFileTemporary::Tell(int64_t* position) {
    if (position) *position = 0;
    if (m_fd < 0) return PFILE_ERR_NOTOPEN;
    if (position) *position = m_position;
    return PFILE_OK;
}

// The size comes from fstat on each call, so it includes every pwrite at once, and each IsEof
// costs a system call.
int PFileTemporary::GetSize(int64_t* size) {
    if (size) *size = 0;
    if (m_fd < 0) return PFILE_ERR_NOTOPEN;
    struct stat st;
    if (::fstat(m_fd, &st) != 0) return PFILE_ERR_SIZE;
    if (size) *size = st.st_size;
    return PFILE_OK;
}

// There is no upper limit here, unlike PFileStdio. A position past the new size is pulled back to
// it: at 5000, SetSize(1000) leaves the position at 1000.
int PFileTemporary::SetSize(int64_t size) {
    if (m_fd < 0) return PFILE_ERR_NOTOPEN;
    if (size < 0) return PFILE_ERR_NEGATIVESIZE;
    DropReadAhead();
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) return PFILE_ERR_SETSIZE;
    if (m_position > size) m_position = size;
    return PFILE_OK;
}

bool PFileTemporary::IsEof() {
    int64_t size = 0, position = 0;
    if (GetSize(&size) != PFILE_OK) return true;
    if (Tell(&position) != PFILE_OK) return true;
    return position >= size;
}

bool PFileTemporary::IsOpen() { return m_fd >= 0; }

// fdatasync pushes the file's data to the storage device, not just out of a user-space buffer.
int PFileTemporary::Flush() {
    if (m_fd < 0) return PFILE_ERR_NOTOPEN;
    return ::fdatasync(m_fd) == 0 ? PFILE_OK : PFILE_ERR_FLUSH;
}
