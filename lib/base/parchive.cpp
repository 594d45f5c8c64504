// PArchive helpers, and zip archives over libzip. libzip reads and writes the archive through
// CZipPFileWrapper, a libzip source of our own over any PFile (disk, temporary or memory file).
#include "base/parchive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {
// Size of the piece AddEntryFromFile copies from its source at a time.
constexpr uint32_t kCopyPiece = 4096;
// Bytes asked of zip_fread per call when extracting into a temporary file.
constexpr uint32_t kExtractPiece = 8192;
// Deflate level given to zip_set_file_compression for every entry added from collected bytes.
constexpr zip_uint32_t kDeflateLevel = 6;
// Entries of at least this many bytes are probed (at most kProbeBytes of their start) for data that
// deflating cannot shrink.
constexpr int64_t kProbeFrom = 4096;
// Only this many leading bytes are test-compressed, which bounds the probe's cost for large
// entries.
constexpr uLong kProbeBytes = 16384;

// Folds only ASCII A-Z; every other character compares as it is.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Both the characters and the lengths must match: the loop stops at the shorter string, and the
// final test needs both to end together, so "a.txt" and "A.TXT2" differ.
bool EqualNoCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return a[i] == 0 && i == b.size();
}

// '*' matches any run of characters, '?' one character; ASCII letters match either case.
bool WildcardMatch(const char16_t* text, const char16_t* pattern) {
    // A backtracking matcher. It remembers the pattern position just after the latest '*' and the
    // text position from which that star started absorbing.
    const char16_t* starPattern = nullptr;
    const char16_t* starText = nullptr;
    while (*text) {
        if (*pattern == u'*') {
            starPattern = ++pattern;
            starText = text;
        } else if (*pattern && (*pattern == u'?' || FoldAscii(*pattern) == FoldAscii(*text))) {
            ++pattern;
            ++text;
        } else if (starPattern) {
            // After a mismatch the last star absorbs one more text character and matching resumes
            // after it. Pattern "*.xml" on "a.b.xml" first tries the '.' at index 1, fails at 'b',
            // and then succeeds from the second '.'.
            pattern = starPattern;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (*pattern == u'*') ++pattern;
    return *pattern == 0;
}

// libzip works on UTF-8 names; the byte count comes from the converted string's length.
std::string ToUtf8(const PString& text) {
    PStringA bytes = WideToUtf8(text.c_str());
    return std::string(bytes.c_str(), static_cast<size_t>(bytes.Length()));
}

// Little-endian fields of zip records.
uint64_t LeField(const std::string& s, size_t at, int bytes) {
    uint64_t v = 0;
    // Byte at + bytes - 1 is shifted in first and ends up most significant. There is no bounds
    // check here, so at + bytes must lie within s.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}
void PutLeField(uint8_t* out, uint64_t v, int bytes) {
    // Writes the lowest byte first, which is the byte order of zip records.
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A stored entry added from its raw bytes: libzip sums stored bytes as it writes them, so the check
// sum and uncompressed size the entry came with are put back into both of its headers once the
// archive is complete. The entry is found by its name, which is unique in the archive.
struct StoredFixup {
    // UTF-8 entry name, compared byte for byte with the names in both headers.
    std::string name;
    // Check sum the raw entry came with, written over the one libzip computed.
    uint32_t crc;
    // Uncompressed size to write, cut to the 32 bits of the header fields.
    uint32_t size;
};
}  // namespace

// ---------------------------------------------------------------------------------------------------
// CZipPFileWrapper: libzip's storage over a PFile. Every failing PFile status is kept and handed to
// libzip as a read, write or seek error; the archive reports the kept status where it can.

class CZipPFileWrapper {
public:
    // owns decides whether Close deletes the file; m_error carries the reason for the callback's
    // last failure.
    CZipPFileWrapper(PFile* file, bool owns) : m_file(file), m_owns(owns) { zip_error_init(&m_error); }
    ~CZipPFileWrapper() {
        Close();
        zip_error_fini(&m_error);
    }

    // Destroys an owned file: its Close status (0 when nothing was owned).
    int Close() {
        // A status comes back only for an owned file that was still open; a file that is not owned
        // is just let go.
        int status = PFILE_OK;
        if (m_file && m_owns) {
            status = m_file->IsOpen() ? m_file->Close() : PFILE_OK;
            delete m_file;
        }
        // m_file is null afterwards in every case, so every I/O helper then fails with
        // PFILE_ERR_NOTOPEN.
        m_file = nullptr;
        return status;
    }
    bool IsClosed() const { return m_file == nullptr; }
    // The most recent failing PFile status recorded by Fail; PArchiveZip::Close reports it when
    // zip_close fails.
    int LastStatus() const { return m_lastStatus; }
    // Fields to put back when the archive being written is complete (before it is committed).
    std::vector<StoredFixup>& Fixups() { return m_fixups; }

    // A new libzip source over the file; writable sources write a new archive from the file's start.
    zip_source_t* CreateSource(bool writable, zip_error_t* error) {
        // The STAT and SUPPORTS commands read m_writable to decide between reading an existing
        // archive and writing a new one.
        m_writable = writable;
        return zip_source_function_create(&CZipPFileWrapper::Callback, this, error);
    }

    // Writes an archive without entries: the end-of-central-directory record alone.
    int WriteEmptyArchive() {
        // The signature followed by zeros: no disk numbers, no entries, a directory of size 0 at
        // offset 0, and no comment.
        static const uint8_t kEmpty[22] = {0x50, 0x4B, 0x05, 0x06};
        // Resetting the written end makes Commit cut the file down to these 22 bytes.
        m_writeEnd = 0;
        int status = Seek(0, PFILE_SEEK_START);
        if (status == PFILE_OK) status = Write(kEmpty, sizeof kEmpty);
        if (status == PFILE_OK) status = Commit();
        return status;
    }

private:
    // Records the status so that a later libzip failure can be traced back to the PFile error
    // behind it.
    int Fail(int status) {
        m_lastStatus = status;
        return status;
    }
    int Read(void* data, uint64_t length, uint64_t* got) {
        *got = 0;
        if (!m_file) return Fail(PFILE_ERR_NOTOPEN);
        uint8_t* p = static_cast<uint8_t*>(data);
        while (*got < length) {
            uint64_t left = length - *got;
            // Pieces of at most 1 GiB keep each request within PFile's 32-bit count.
            uint32_t piece = left > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(left);
            uint32_t n = 0;
            int status = m_file->Read(p + *got, piece, &n);
            // End of file or a zero-byte read ends the loop with a short count, which tells libzip
            // the data has ended.
            if (status == PFILE_ERR_EOF) break;
            if (status != PFILE_OK) return Fail(status);
            if (n == 0) break;
            *got += n;
        }
        return PFILE_OK;
    }
    int Write(const void* data, uint64_t length) {
        if (!m_file) return Fail(PFILE_ERR_NOTOPEN);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        uint64_t done = 0;
        while (done < length) {
            uint64_t left = length - done;
            uint32_t piece = left > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(left);
            uint32_t n = 0;
            int status = m_file->Write(p + done, piece, &n);
            if (status != PFILE_OK) return Fail(status);
            // A short write counts as a failure; it is not retried.
            if (n < piece) return Fail(PFILE_ERR_WRITE);
            done += n;
        }
        // m_writeEnd keeps the furthest byte written, not the current position, because libzip can
        // seek back to patch earlier bytes. Commit truncates the file to this end.
        int64_t position = 0;
        int status = Position(&position);
        if (status != PFILE_OK) return status;
        m_writeEnd = std::max(m_writeEnd, position);
        return PFILE_OK;
    }
    int Seek(int64_t offset, int origin) {
        if (!m_file) return Fail(PFILE_ERR_NOTOPEN);
        int status = m_file->Seek(offset, origin);
        return status == PFILE_OK ? PFILE_OK : Fail(status);
    }
    int Position(int64_t* position) {
        if (!m_file) return Fail(PFILE_ERR_NOTOPEN);
        int status = m_file->Tell(position);
        return status == PFILE_OK ? PFILE_OK : Fail(status);
    }
    int Length(int64_t* length) {
        if (!m_file) return Fail(PFILE_ERR_NOTOPEN);
        int status = m_file->GetSize(length);
        return status == PFILE_OK ? PFILE_OK : Fail(status);
    }
    int ReadAt(int64_t offset, uint64_t length, std::string& out) {
        // out is sized first so that Read fills it directly; a short read fails, because every
        // caller needs all the bytes it asked for.
        out.assign(static_cast<size_t>(length), '\0');
        int status = Seek(offset, PFILE_SEEK_START);
        uint64_t got = 0;
        if (status == PFILE_OK && length) status = Read(&out[0], length, &got);
        if (status == PFILE_OK && got != length) status = Fail(PFILE_ERR_READ);
        return status;
    }
    int WriteAt(int64_t offset, uint64_t value, int bytes) {
        uint8_t field[8];
        PutLeField(field, value, bytes);
        int status = Seek(offset, PFILE_SEEK_START);
        return status == PFILE_OK ? Write(field, static_cast<uint64_t>(bytes)) : status;
    }

    // Puts the check sum and uncompressed size of every stored fixup back into its central directory
    // record and its local header, found through the end record of the archive just written. Anything
    // that is not where the archive's own records say is a failure: nothing is written half-right.
    int ApplyFixups() {
        // Only stored raw entries add fixups, so other archives are committed untouched.
        if (m_fixups.empty()) return PFILE_OK;
        const int64_t end = m_writeEnd;
        // The end record is 22 bytes plus a comment of at most 0xFFFF bytes, and 20 more take in
        // the zip64 locator just before it. Shorter archives are read whole.
        const int64_t tailSize = std::min<int64_t>(end, 22 + 0xFFFF + 20);
        std::string tail;
        int status = ReadAt(end - tailSize, static_cast<uint64_t>(tailSize), tail);
        if (status != PFILE_OK) return status;
        int64_t eocd = -1;
        // Searches backwards for a signature whose comment length field puts the record's end
        // exactly at the end of the data, so that a signature inside a comment is not taken.
        // Without a comment the match is at tailSize - 22.
        for (int64_t i = tailSize - 22; i >= 0; --i) {
            if (tail.compare(static_cast<size_t>(i), 4, "PK\x05\x06") == 0 &&
                22 + static_cast<int64_t>(LeField(tail, static_cast<size_t>(i) + 20, 2)) == tailSize - i) {
                eocd = i;
                break;
            }
        }
        if (eocd < 0) return Fail(PFILE_ERR_ZIP);
        const size_t e = static_cast<size_t>(eocd);
        // Entry count at offset 10, directory size at 12, directory offset at 16.
        uint64_t count = LeField(tail, e + 10, 2), cdSize = LeField(tail, e + 12, 4), cdOffset = LeField(tail, e + 16, 4);
        // A field at its all-ones value means the real value is in the zip64 end record.
        if (count == 0xFFFF || cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu) {
            // Zip64: the locator just before the end record gives the zip64 end record.
            if (e < 20 || tail.compare(e - 20, 4, "PK\x06\x07") != 0) return Fail(PFILE_ERR_ZIP);
            // The locator holds the zip64 end record's offset 8 bytes in.
            const uint64_t at = LeField(tail, e - 20 + 8, 8);
            std::string record;
            // The 56 fixed bytes of the zip64 end record must lie within what was written.
            if (end < 56 || at > static_cast<uint64_t>(end - 56)) return Fail(PFILE_ERR_ZIP);
            if ((status = ReadAt(static_cast<int64_t>(at), 56, record)) != PFILE_OK) return status;
            if (record.compare(0, 4, "PK\x06\x06") != 0) return Fail(PFILE_ERR_ZIP);
            // Entry count, directory size and directory offset as 64-bit fields at offsets 32, 40
            // and 48.
            count = LeField(record, 32, 8);
            cdSize = LeField(record, 40, 8);
            cdOffset = LeField(record, 48, 8);
        }
        // The directory must lie within the written bytes; comparing with end - cdOffset avoids
        // overflowing cdOffset + cdSize.
        if (cdOffset > static_cast<uint64_t>(end) || cdSize > static_cast<uint64_t>(end) - cdOffset)
            return Fail(PFILE_ERR_ZIP);
        std::string cd;
        if ((status = ReadAt(static_cast<int64_t>(cdOffset), cdSize, cd)) != PFILE_OK) return status;
        size_t fixed = 0;
        size_t pos = 0;
        // Walks count records. Each is 46 fixed bytes followed by a name of n bytes, an extra
        // field of m bytes and a comment of k bytes.
        for (uint64_t i = 0; i < count; ++i) {
            if (pos + 46 > cd.size() || cd.compare(pos, 4, "PK\x01\x02") != 0) return Fail(PFILE_ERR_ZIP);
            // Name, extra field and comment lengths at offsets 28, 30 and 32.
            const size_t n = LeField(cd, pos + 28, 2), m = LeField(cd, pos + 30, 2), k = LeField(cd, pos + 32, 2);
            if (pos + 46 + n + m + k > cd.size()) return Fail(PFILE_ERR_ZIP);
            for (const StoredFixup& fixup : m_fixups) {
                // Matches by the exact byte name, unique in the archive. The compressed and
                // uncompressed size fields at 20 and 24 must then be real 32-bit values, not zip64
                // placeholders.
                if (fixup.name.size() != n || cd.compare(pos + 46, n, fixup.name) != 0) continue;
                // The sizes of a stored fixup fit 32 bits (checked when it was added); only the
                // local header's offset may be in a zip64 extra field, where it is then the first value.
                if (LeField(cd, pos + 20, 4) == 0xFFFFFFFFu || LeField(cd, pos + 24, 4) == 0xFFFFFFFFu)
                    return Fail(PFILE_ERR_ZIP);
                // Local header offset at 42, or all ones when it is in the zip64 extra field.
                uint64_t local = LeField(cd, pos + 42, 4);
                if (local == 0xFFFFFFFFu) {
                    bool found = false;
                    // Walks the extra field's id and size blocks, stopping at one that would run
                    // past the field. Id 1 is the zip64 block.
                    for (size_t x = pos + 46 + n; x + 4 <= pos + 46 + n + m;) {
                        const size_t id = LeField(cd, x, 2), size = LeField(cd, x + 2, 2);
                        if (x + 4 + size > pos + 46 + n + m) break;
                        if (id == 1 && size >= 8) {
                            local = LeField(cd, x + 4, 8);
                            found = true;
                            break;
                        }
                        x += 4 + size;
                    }
                    if (!found) return Fail(PFILE_ERR_ZIP);
                }
                std::string header;
                // The local header's 30 fixed bytes and its name must lie within the written
                // archive.
                if (local > static_cast<uint64_t>(end) || static_cast<uint64_t>(end) - local < 30 + n)
                    return Fail(PFILE_ERR_ZIP);
                if ((status = ReadAt(static_cast<int64_t>(local), 30 + n, header)) != PFILE_OK) return status;
                // Before anything is overwritten, the local header must carry the same name and
                // length and a real 32-bit uncompressed size.
                if (header.compare(0, 4, "PK\x03\x04") != 0 || LeField(header, 26, 2) != n ||
                    header.compare(30, n, fixup.name) != 0 || LeField(header, 22, 4) == 0xFFFFFFFFu)
                    return Fail(PFILE_ERR_ZIP);
                // The check sum goes at 16 and the uncompressed size at 24 in the directory
                // record, and at 14 and 22 in the local header.
                const int64_t record = static_cast<int64_t>(cdOffset + pos);
                const int64_t head = static_cast<int64_t>(local);
                if ((status = WriteAt(record + 16, fixup.crc, 4)) != PFILE_OK ||
                    (status = WriteAt(record + 24, fixup.size, 4)) != PFILE_OK ||
                    (status = WriteAt(head + 14, fixup.crc, 4)) != PFILE_OK ||
                    (status = WriteAt(head + 22, fixup.size, 4)) != PFILE_OK)
                    return status;
                ++fixed;
            }
            pos += 46 + n + m + k;
        }
        // Every fixup must have been matched; if not, the archive counts as broken.
        return fixed == m_fixups.size() ? PFILE_OK : Fail(PFILE_ERR_ZIP);
    }

    // The archive ends where the last write ended: anything the file held beyond it goes.
    int Commit() {
        // Truncates only when the file is longer than the archive, as when a larger file is
        // overwritten, then flushes.
        int64_t length = 0;
        int status = Length(&length);
        if (status == PFILE_OK && length > m_writeEnd) {
            status = m_file->SetSize(m_writeEnd);
            // Fail only records the status here; the status itself is returned below.
            if (status != PFILE_OK) Fail(status);
        }
        if (status == PFILE_OK) {
            status = m_file->Flush();
            if (status != PFILE_OK) Fail(status);
        }
        return status;
    }

    // Sets the error that ZIP_SOURCE_ERROR hands to libzip and returns -1, the callback's failure
    // value.
    zip_int64_t Error(int zipError) {
        zip_error_set(&m_error, zipError, 0);
        return -1;
    }

    // Any whence other than SEEK_CUR and SEEK_END maps to the start; the SEEK_WRITE case rejects
    // unknown values before calling this.
    static int Origin(int whence) {
        return whence == SEEK_CUR ? PFILE_SEEK_CURRENT : whence == SEEK_END ? PFILE_SEEK_END : PFILE_SEEK_START;
    }

    // One function serves every libzip command on the source. Negative returns mean failure, and
    // m_error holds the reason.
    static zip_int64_t Callback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        CZipPFileWrapper* self = static_cast<CZipPFileWrapper*>(userdata);
        switch (command) {
            case ZIP_SOURCE_OPEN:
                // Each open reads from the file's beginning.
                return self->Seek(0, PFILE_SEEK_START) == PFILE_OK ? 0 : self->Error(ZIP_ER_SEEK);
            case ZIP_SOURCE_READ: {
                uint64_t got = 0;
                // A short count tells libzip that the data has ended.
                if (self->Read(data, length, &got) != PFILE_OK) return self->Error(ZIP_ER_READ);
                return static_cast<zip_int64_t>(got);
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &self->m_error);
                if (!st) return -1;
                // A read error with ENOENT, as for a missing file, makes libzip start a new, empty
                // archive.
                if (self->m_writable) {
                    // A new archive: whatever the file holds is not read.
                    zip_error_set(&self->m_error, ZIP_ER_READ, ENOENT);
                    return -1;
                }
                int64_t size = 0;
                if (self->Length(&size) != PFILE_OK) return self->Error(ZIP_ER_READ);
                zip_stat_init(st);
                st->size = static_cast<zip_uint64_t>(size);
                // To libzip the whole file is one stored, unencrypted blob of the file's size.
                st->comp_size = st->size;
                st->comp_method = ZIP_CM_STORE;
                st->encryption_method = ZIP_EM_NONE;
                st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&self->m_error, data, length);
            case ZIP_SOURCE_FREE:
                return 0;  // the archive owns the wrapper
            case ZIP_SOURCE_SEEK: {
                int64_t position = 0, size = 0;
                if (self->Position(&position) != PFILE_OK || self->Length(&size) != PFILE_OK)
                    return self->Error(ZIP_ER_SEEK);
                // libzip computes the absolute target from the current position, the file size and
                // its own seek arguments, and rejects invalid ones.
                zip_int64_t target = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(position),
                                                                    static_cast<zip_uint64_t>(size), data, length,
                                                                    &self->m_error);
                if (target < 0) return -1;
                return self->Seek(target, PFILE_SEEK_START) == PFILE_OK ? 0 : self->Error(ZIP_ER_SEEK);
            }
            case ZIP_SOURCE_TELL:
            case ZIP_SOURCE_TELL_WRITE: {
                int64_t position = 0;
                if (self->Position(&position) != PFILE_OK) return self->Error(ZIP_ER_TELL);
                return position;
            }
            case ZIP_SOURCE_BEGIN_WRITE:
                // A new write pass starts at offset 0 with the written end reset, so Commit can
                // cut off whatever an older archive left beyond it.
                self->m_writeEnd = 0;
                return self->Seek(0, PFILE_SEEK_START) == PFILE_OK ? 0 : self->Error(ZIP_ER_SEEK);
            case ZIP_SOURCE_WRITE:
                if (self->Write(data, length) != PFILE_OK) return self->Error(ZIP_ER_WRITE);
                return static_cast<zip_int64_t>(length);
            case ZIP_SOURCE_SEEK_WRITE: {
                zip_source_args_seek_t* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &self->m_error);
                if (!args) return -1;
                if (args->whence != SEEK_SET && args->whence != SEEK_CUR && args->whence != SEEK_END)
                    return self->Error(ZIP_ER_INVAL);
                return self->Seek(args->offset, Origin(args->whence)) == PFILE_OK ? 0 : self->Error(ZIP_ER_SEEK);
            }
            case ZIP_SOURCE_COMMIT_WRITE:
                // Runs after libzip has written the whole archive: fixups go in first, and only
                // then is the file truncated and flushed.
                if (self->ApplyFixups() != PFILE_OK) return self->Error(ZIP_ER_WRITE);
                return self->Commit() == PFILE_OK ? 0 : self->Error(ZIP_ER_WRITE);
            case ZIP_SOURCE_ROLLBACK_WRITE:
                // Nothing is undone: bytes already written stay in the file.
                return 0;
            case ZIP_SOURCE_REMOVE:
                // libzip removes an archive left without entries; ours stays, as a valid empty zip.
                return self->WriteEmptyArchive() == PFILE_OK ? 0 : self->Error(ZIP_ER_WRITE);
            case ZIP_SOURCE_ACCEPT_EMPTY:
                return 0;  // a file of 0 bytes is no archive
            case ZIP_SOURCE_SUPPORTS:
                if (self->m_writable) {
                    // Writable sources offer writing, read sources seeking; both accept an empty
                    // archive.
                    return ZIP_SOURCE_SUPPORTS_WRITABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
                }
                return ZIP_SOURCE_SUPPORTS_SEEKABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
            default:
                return self->Error(ZIP_ER_OPNOTSUPP);
        }
    }

    // Null once Close has run.
    PFile* m_file;
    bool m_owns;
    bool m_writable = false;
    zip_error_t m_error;
    int m_lastStatus = PFILE_OK;
    // One past the furthest byte written in the current write pass.
    int64_t m_writeEnd = 0;
    // Filled by PArchiveZip::AddRaw and consumed by ApplyFixups at commit.
    std::vector<StoredFixup> m_fixups;
};

// ---------------------------------------------------------------------------------------------------
// RawEntrySource: a libzip source handing out an entry's stored bytes together with their method,
// check sum, size and flag bits, so that the library copies them into the new archive without touching
// them (the check sum of stored bytes is the library's own, put back afterwards: StoredFixup).

namespace {

// Heap object owned by its libzip source and deleted on ZIP_SOURCE_FREE.
struct RawEntrySource {
    PArchiveRawEntry entry;
    // Read cursor into entry.data.
    size_t position = 0;
    zip_error_t error;
};

zip_int64_t RawEntryCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    RawEntrySource* self = static_cast<RawEntrySource*>(userdata);
    const std::string& bytes = self->entry.data;
    switch (command) {
        case ZIP_SOURCE_OPEN:
            // Every open rewinds, so the library can read the bytes more than once.
            self->position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // position never passes bytes.size(), so left cannot wrap.
            const size_t left = bytes.size() - self->position;
            const size_t n = length < left ? static_cast<size_t>(length) : left;
            if (n) std::memcpy(data, bytes.data() + self->position, n);
            self->position += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &self->error);
            if (!st) return -1;
            zip_stat_init(st);
            st->comp_size = bytes.size();
            st->encryption_method = ZIP_EM_NONE;
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
            if (self->entry.method == ZIP_CM_STORE) {
                // Stored bytes are the contents themselves: the library sums them as it writes.
                st->size = bytes.size();
                st->comp_method = ZIP_CM_STORE;
            } else {
                // For compressed bytes the stat gives the original size and check sum, so the
                // library need not inflate to learn them.
                st->size = static_cast<zip_uint64_t>(self->entry.size);
                st->comp_method = static_cast<zip_uint16_t>(self->entry.method);
                st->crc = self->entry.crc;
                st->valid |= ZIP_STAT_CRC;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            // The bits that tell a reader how to decode the bytes (an LZMA stream's end marker...).
            zip_file_attributes_t* attributes =
                ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, length, &self->error);
            if (!attributes) return -1;
            attributes->valid |= ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
            // Only the bits in PARCHIVE_RAW_FLAG_MASK are passed, and the mask tells the library
            // which bits the value covers.
            attributes->general_purpose_bit_flags = self->entry.flags & PARCHIVE_RAW_FLAG_MASK;
            attributes->general_purpose_bit_mask = PARCHIVE_RAW_FLAG_MASK;
            return 0;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&self->error);
            // This is the end of the copy's life; nothing else deletes it.
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The command list ends with -1.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// Whether the start of the bytes shrinks by less than 3 % at zlib's fastest level: data that are
// compressed already (a dashboard container, a PNG), which no level would make smaller.
bool LooksCompressed(const uint8_t* data, int64_t size) {
    // Entries below kProbeFrom are never probed and always go through normal deflating.
    if (size < kProbeFrom) return false;
    const uLong probe = size < static_cast<int64_t>(kProbeBytes) ? static_cast<uLong>(size) : kProbeBytes;
    uLongf packed = compressBound(probe);
    // If allocation or the test compression fails, the entry is simply deflated normally.
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[packed]);
    if (!out || compress2(out.get(), &packed, data, probe, 1) != Z_OK) return false;
    // Allows 3 % slack: a 16384-byte probe counts as compressed when it packs to 15893 bytes or
    // more (1589300 >= 16384 * 97 = 1589248).
    return packed * 100 >= probe * 97;
}

// The bytes as a deflate stream of stored blocks (still the deflate method, which every reader
// inflates), with their check sum: a copy instead of a search that finds nothing. False when zlib
// fails or the bytes are too many for one pass.
bool DeflateStored(const uint8_t* data, int64_t size, PArchiveRawEntry* entry) {
    // avail_in is 32 bits wide, so all input must fit one deflate call.
    if (size < 0 || static_cast<uint64_t>(size) > UINT32_MAX) return false;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // Level 0 emits stored blocks, and -15 window bits gives a raw deflate stream without a zlib
    // wrapper, which is what a zip entry holds.
    if (deflateInit2(&zs, 0, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    std::string out;
    // deflateBound leaves room for the whole stream, so one Z_FINISH call can end it.
    out.resize(deflateBound(&zs, static_cast<uLong>(size)));
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    const bool ended = deflate(&zs, Z_FINISH) == Z_STREAM_END;
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (!ended) return false;
    entry->data.swap(out);
    entry->method = ZIP_CM_DEFLATE;
    // The check sum is over the original bytes, which is what the headers of a deflated entry
    // carry.
    entry->crc = static_cast<uint32_t>(crc32_z(0, data, static_cast<z_size_t>(size)));
    entry->size = size;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// PArchive

PArchive::PArchive() = default;
PArchive::~PArchive() = default;

int PArchive::GetType() { return PARCHIVE_TYPE_ARCHIVE; }

// Writes through an entry file from OpenEntry. The entry is added only when that file closes, so
// Close always runs, and its status counts when the write itself succeeded.
int PArchive::WriteEntry(const PString& name, const void* data, uint32_t size) {
    PFile* entry = nullptr;
    int status = OpenEntry(name, PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &entry);
    if (status != PFILE_OK) return status;
    uint32_t written = 0;
    status = entry->Write(data, size, &written);
    if (status == PFILE_OK && written < size) status = PFILE_ERR_WRITE;
    // Closing adds the entry; a failure to add it is a failed write as well.
    int closeStatus = entry->Close();
    delete entry;
    return status != PFILE_OK ? status : closeStatus;
}

int PArchive::AddEntryFromFile(const PString& name, PFile* source, bool destroySource) {
    PFile* entry = nullptr;
    int status = OpenEntry(name, PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &entry);
    if (status == PFILE_OK) {
        int64_t size = 0;
        uint8_t* buffer = nullptr;
        if (!source) {
            status = PFILE_ERR_ARGUMENT;
        } else {
            status = source->GetSize(&size);
            if (status == PFILE_OK) status = source->Seek(0, PFILE_SEEK_START);
            if (status == PFILE_OK) {
                buffer = static_cast<uint8_t*>(std::malloc(kCopyPiece));
                if (!buffer) status = PFILE_ERR_NOMEM;
            }
        }
        int64_t done = 0;
        // Copies in kCopyPiece pieces up to the size read at the start; a zero-byte read before
        // that is a read error.
        while (status == PFILE_OK && done < size) {
            uint32_t want = size - done < kCopyPiece ? static_cast<uint32_t>(size - done) : kCopyPiece;
            uint32_t got = 0;
            status = source->Read(buffer, want, &got);
            if (status != PFILE_OK) break;
            if (got == 0) {
                status = PFILE_ERR_READ;
                break;
            }
            uint32_t written = 0;
            status = entry->Write(buffer, got, &written);
            if (status == PFILE_OK && written < got) status = PFILE_ERR_WRITE;
            done += got;
        }
        std::free(buffer);
        int closeStatus = entry->Close();
        delete entry;
        if (status == PFILE_OK) status = closeStatus;
    }
    // The source is deleted when asked, whether or not the entry could be opened.
    if (destroySource) delete source;
    return status;
}

// ---------------------------------------------------------------------------------------------------
// PArchiveZipFile

PArchiveZipFile::PArchiveZipFile() = default;

// Closing a still attached file adds its entry; Detach then releases the buffer.
PArchiveZipFile::~PArchiveZipFile() {
    if (m_archive) Close();
    Detach();
}

int PArchiveZipFile::GetType() { return PFILE_TYPE_ZIPENTRY; }

// The entry's bytes collect in a memory buffer. The name is kept in UTF-8, and the archive lists
// this file so its own Close can detach it.
int PArchiveZipFile::Attach(PArchiveZip* archive, const PString& name) {
    if (m_archive) return PFILE_ERR_ALREADYOPEN;
    if (!archive) return PFILE_ERR_ARGUMENT;
    PFileMemoryBuffer* buffer = new (std::nothrow) PFileMemoryBuffer();
    if (!buffer) return PFILE_ERR_NOMEM;
    // An empty, readable and writable memory file.
    int status = buffer->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    if (status != PFILE_OK) {
        delete buffer;
        return status;
    }
    m_buffer = buffer;
    m_name = ToUtf8(name);
    m_archive = archive;
    archive->m_entryFiles.push_back(this);
    return PFILE_OK;
}

// Leaves the file unattached; every I/O call then reports PFILE_ERR_NOTOPEN.
void PArchiveZipFile::Detach() {
    delete m_buffer;
    m_buffer = nullptr;
    m_name.clear();
    m_archive = nullptr;
}

// Entry files come only from PArchiveZip::OpenEntry.
int PArchiveZipFile::Open(const PString&, int, int) { return PFILE_ERR_NOTSUPPORTED; }

int PArchiveZipFile::Close() {
    if (!m_archive) return PFILE_ERR_NOTOPEN;
    int status = PFILE_OK;
    // A file with an empty name adds no entry.
    if (!m_name.empty()) {
        // The collected block goes to the archive as it is (no copy).
        uint8_t* block = m_buffer->m_data;
        int64_t size = m_buffer->m_size;
        // The buffer's fields are cleared so that deleting it in Detach leaves the block alone.
        // AddEntry takes ownership of the block, and frees it itself when it fails.
        m_buffer->m_data = nullptr;
        m_buffer->m_capacity = 0;
        m_buffer->m_size = 0;
        m_buffer->m_position = 0;
        status = m_archive->AddEntry(m_name, block, size);
    }
    // The file leaves the archive's list before Detach clears m_archive.
    m_archive->ForgetEntryFile(this);
    Detach();
    return status;
}

// Entry files are write-only: reading an attached one is refused with an access error.
int PArchiveZipFile::Read(void*, uint32_t, uint32_t* count) {
    if (count) *count = 0;
    return m_archive ? PFILE_ERR_ACCESS : PFILE_ERR_NOTOPEN;
}

int PArchiveZipFile::Write(const void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    return m_archive ? m_buffer->Write(buffer, size, count) : PFILE_ERR_NOTOPEN;
}

int PArchiveZipFile::Seek(int64_t offset, int origin) {
    return m_archive ? m_buffer->Seek(offset, origin) : PFILE_ERR_NOTOPEN;
}

int PArchiveZipFile::Tell(int64_t* position) {
    if (position) *position = 0;
    return m_archive ? m_buffer->Tell(position) : PFILE_ERR_NOTOPEN;
}

int PArchiveZipFile::GetSize(int64_t* size) {
    if (size) *size = 0;
    return m_archive ? m_buffer->GetSize(size) : PFILE_ERR_NOTOPEN;
}

int PArchiveZipFile::SetSize(int64_t size) { return m_archive ? m_buffer->SetSize(size) : PFILE_ERR_NOTOPEN; }

bool PArchiveZipFile::IsEof() { return m_archive ? m_buffer->IsEof() : true; }

bool PArchiveZipFile::IsOpen() { return m_archive != nullptr; }

int PArchiveZipFile::Flush() { return m_archive ? m_buffer->Flush() : PFILE_ERR_NOTOPEN; }

// ---------------------------------------------------------------------------------------------------
// PArchiveZip

PArchiveZip::PArchiveZip() = default;

PArchiveZip::~PArchiveZip() { Close(); }

int PArchiveZip::GetType() { return PARCHIVE_TYPE_ZIP; }

int PArchiveZip::Open(const PString& path, int access, int openType) {
    if (m_zip) return PFILE_ERR_ALREADYOPEN;
    // Refused before the file is opened: opening it could already have emptied an existing file.
    if (access != PFILE_ACCESS_READ && access != PFILE_ACCESS_WRITE) return PFILE_ERR_ACCESS;
    // A path opens a stdio file, which the archive then owns.
    PFileStdio* file = new (std::nothrow) PFileStdio();
    if (!file) return PFILE_ERR_NOMEM;
    int status = file->Open(path, access, openType);
    if (status != PFILE_OK) {
        delete file;
        return status;
    }
    return Open(file, access, true);
}

int PArchiveZip::Open(PFile* file, int access, bool ownsFile) {
    if (m_zip) return PFILE_ERR_ALREADYOPEN;
    if (!file) return PFILE_ERR_ARGUMENT;
    // From here the wrapper owns the file when ownsFile is set, so Close deletes it.
    m_wrapper = new (std::nothrow) CZipPFileWrapper(file, ownsFile);
    if (!m_wrapper) {
        if (ownsFile) delete file;
        return PFILE_ERR_NOMEM;
    }
    if (access != PFILE_ACCESS_READ && access != PFILE_ACCESS_WRITE) {
        // Close deletes the wrapper and, when it is owned, the file.
        Close();
        return PFILE_ERR_ACCESS;
    }
    bool writing = access == PFILE_ACCESS_WRITE;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = m_wrapper->CreateSource(writing, &error);
    zip_t* archive = nullptr;
    if (source) {
        // Writing truncates: any archive the file held is replaced, never updated.
        archive = zip_open_from_source(source, writing ? (ZIP_CREATE | ZIP_TRUNCATE) : ZIP_RDONLY, &error);
        // A source that zip_open_from_source did not take is still ours to free.
        if (!archive) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!archive) {
        Close();
        return PFILE_ERR_ZIP;
    }
    m_zip = archive;
    m_access = access;
    m_extracted = 0;
    return PFILE_OK;
}

int PArchiveZip::Close() {
    int status = PFILE_OK;
    // Entry files still being written lose their archive: their entries are missing.
    if (!m_entryFiles.empty()) {
        // Detach drops their buffered bytes, so those entries never reach the archive and Close
        // reports a write error.
        for (PArchiveZipFile* file : m_entryFiles) file->Detach();
        m_entryFiles.clear();
        status = PFILE_ERR_WRITE;
    }
    if (m_zip) {
        if (m_access == PFILE_ACCESS_WRITE) {
            // zip_close writes and commits the archive. On failure the handle is still open and is
            // discarded, and the wrapper's last PFile status, when there is one, is reported in
            // place of a plain zip error.
            if (zip_close(m_zip) != 0) {
                if (status == PFILE_OK) status = m_wrapper->LastStatus() != PFILE_OK ? m_wrapper->LastStatus() : PFILE_ERR_ZIP;
                zip_discard(m_zip);
            }
        } else {
            // An archive opened for reading has nothing to write.
            zip_discard(m_zip);
        }
        m_zip = nullptr;
    }
    if (m_wrapper) {
        int closeStatus = m_wrapper->Close();
        // Only a writing archive reports the file's close status.
        if (status == PFILE_OK && m_access == PFILE_ACCESS_WRITE) status = closeStatus;
        delete m_wrapper;
        m_wrapper = nullptr;
    }
    m_search.clear();
    m_searching = false;
    m_access = 0;
    m_extracted = 0;
    return status;
}

int64_t PArchiveZip::FindEntry(const std::string& name) {
    if (!m_zip) return -1;
    // The exact name through the library's own index; only then a search that ignores case.
    zip_int64_t exact = zip_name_locate(m_zip, name.c_str(), 0);
    if (exact >= 0) return exact;
    // Falls back to a scan of every name.
    zip_int64_t count = zip_get_num_entries(m_zip, 0);
    int64_t folded = -1;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!entryName || !EqualNoCase(entryName, name)) continue;
        // Archives made elsewhere may hold names that differ only in case: the exact one wins.
        if (name == entryName) return i;
        // Among names equal apart from case, the first in archive order is kept unless an exact
        // one turns up later in the scan.
        if (folded < 0) folded = i;
    }
    return folded;
}

void PArchiveZip::ForgetEntryFile(PArchiveZipFile* file) {
    m_entryFiles.erase(std::remove(m_entryFiles.begin(), m_entryFiles.end(), file), m_entryFiles.end());
}

int PArchiveZip::AddEntry(const std::string& name, uint8_t* block, int64_t size) {
    // The block is owned from the start of this call: every failure path frees it, and success
    // hands it to libzip.
    if (!m_zip || m_access != PFILE_ACCESS_WRITE) {
        std::free(block);
        return PFILE_ERR_NOTOPEN;
    }
    // A name already in the archive is refused, case differences included.
    if (FindEntry(name) >= 0) {
        std::free(block);
        return PFILE_ERR_EXISTS;
    }
    // Bytes that deflating cannot shrink go in as stored deflate blocks, made here at once.
    if (LooksCompressed(block, size)) {
        PArchiveRawEntry stored;
        // If the stored form cannot be built, the bytes fall through to normal deflating.
        if (DeflateStored(block, size, &stored)) {
            std::free(block);
            return AddRaw(name, std::move(stored));
        }
    }
    // libzip frees the block once the archive is written.
    zip_source_t* source = zip_source_buffer(m_zip, block, static_cast<zip_uint64_t>(size), 1);
    if (!source) {
        std::free(block);
        return PFILE_ERR_ZIP;
    }
    zip_int64_t index = zip_file_add(m_zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The source was made with freep set, so freeing it frees the block as well.
        zip_source_free(source);
        return PFILE_ERR_ZIP;
    }
    // libzip would store data that does not shrink; entries here are always deflated, at zlib's
    // default level (libzip's own default, the best compression, costs several times the time).
    if (zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kDeflateLevel) != 0) {
        // The entry is withdrawn; zip_file_add gave the source to the archive, so it is not freed
        // here.
        zip_delete(m_zip, static_cast<zip_uint64_t>(index));
        return PFILE_ERR_ZIP;
    }
    return PFILE_OK;
}

int PArchiveZip::ExtractEntry(int64_t index, PFile** file) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) return PFILE_ERR_ZIP;
    // m_maxTotalSize - m_extracted is what is left of the archive's extraction budget, which
    // ExtractEntry and ReadEntryRaw share.
    bool sizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
    // Declared sizes beyond the bounds are refused before anything is inflated.
    if (sizeKnown && (st.size > static_cast<uint64_t>(m_maxEntrySize) ||
                      st.size > static_cast<uint64_t>(m_maxTotalSize - m_extracted))) {
        return PFILE_ERR_TOOBIG;
    }
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kExtractPiece]);
    if (!buffer) return PFILE_ERR_NOMEM;
    // The contents go to a temporary file, not to memory; unique_ptr deletes it on every early
    // return.
    std::unique_ptr<PFileTemporary> temp(new (std::nothrow) PFileTemporary());
    if (!temp) return PFILE_ERR_NOMEM;
    int status = temp->CreateTempFile();
    if (status != PFILE_OK) return status;
    zip_file_t* entry = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!entry) return PFILE_ERR_OPEN;
    int64_t total = 0;
    for (;;) {
        zip_int64_t n = zip_fread(entry, buffer.get(), kExtractPiece);
        if (n < 0) {
            status = PFILE_ERR_ZIP;
            break;
        }
        if (n == 0) break;
        total += n;
        // The real bytes count, whatever the header says: a lying header is a broken archive.
        if (total > m_maxEntrySize || total > m_maxTotalSize - m_extracted) {
            status = PFILE_ERR_TOOBIG;
            break;
        }
        // Bytes beyond a known declared size mean a broken archive, caught before they are
        // written.
        if (sizeKnown && static_cast<uint64_t>(total) > st.size) {
            status = PFILE_ERR_ZIP;
            break;
        }
        uint32_t written = 0;
        status = temp->Write(buffer.get(), static_cast<uint32_t>(n), &written);
        if (status != PFILE_OK || written < n) {
            status = PFILE_ERR_WRITE;
            break;
        }
    }
    int closeError = zip_fclose(entry);
    if (status == PFILE_OK && closeError != 0) status = PFILE_ERR_ZIP;
    // Fewer bytes than declared also mean a broken archive.
    if (status == PFILE_OK && sizeKnown && static_cast<uint64_t>(total) != st.size) status = PFILE_ERR_ZIP;
    if (status != PFILE_OK) return status;
    // Only a fully extracted entry counts against the budget.
    m_extracted += total;
    // The caller receives the file at its start and owns it.
    status = temp->Seek(0, PFILE_SEEK_START);
    if (status != PFILE_OK) return status;
    *file = temp.release();
    return PFILE_OK;
}

int PArchiveZip::OpenEntry(const PString& name, int access, int openType, PFile** file) {
    if (file) *file = nullptr;
    if (!m_zip) return PFILE_ERR_NOTOPEN;
    bool read = (access & PFILE_ACCESS_READ) != 0;
    bool write = (access & PFILE_ACCESS_WRITE) != 0;
    // Reading needs an archive opened for reading and writing one opened for writing. A request
    // for neither is refused, and since m_access is one or the other, so is a request for both.
    if ((write && m_access != PFILE_ACCESS_WRITE) || (read && m_access != PFILE_ACCESS_READ) || (!read && !write))
        return PFILE_ERR_ACCESS;
    if (!file) return PFILE_ERR_ARGUMENT;
    std::string utf8 = ToUtf8(name);
    if (read) {
        // Reading requires PFILE_OPEN_EXISTING in openType.
        if (!(openType & PFILE_OPEN_EXISTING)) return PFILE_ERR_OPENTYPE;
        int64_t index = FindEntry(utf8);
        if (index < 0) return PFILE_ERR_NOTFOUND;
        // A read opens a fully extracted copy, not a stream over the archive.
        return ExtractEntry(index, file);
    }
    if (!(openType & (PFILE_CREATE_NEW | PFILE_CREATE_ALWAYS))) return PFILE_ERR_OPENTYPE;
    // An empty name skips the duplicate checks; such an entry file adds nothing when it closes.
    if (!utf8.empty()) {
        if (FindEntry(utf8) >= 0) return PFILE_ERR_EXISTS;
        // An entry file of that name still open would add it twice.
        for (PArchiveZipFile* open : m_entryFiles) {
            if (EqualNoCase(open->m_name.c_str(), utf8)) return PFILE_ERR_EXISTS;
        }
    }
    PArchiveZipFile* entry = new (std::nothrow) PArchiveZipFile();
    if (!entry) return PFILE_ERR_NOMEM;
    int status = entry->Attach(this, name);
    if (status != PFILE_OK) {
        delete entry;
        return status;
    }
    *file = entry;
    return PFILE_OK;
}

bool PArchiveZip::FindFirst(PString& name, const PString& pattern) {
    // Every call starts a new search and collects all matching indexes at once.
    m_search.clear();
    m_searching = false;
    if (!m_zip) return false;
    zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count < 0) return false;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entryName = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!entryName) continue;
        PString wide = Utf8ToWide(entryName);
        if (WildcardMatch(wide.c_str(), pattern.c_str())) m_search.push_back(static_cast<uint64_t>(i));
    }
    // Handed out from the back: keep the archive order.
    std::reverse(m_search.begin(), m_search.end());
    m_searching = true;
    return FindNext(name);
}

bool PArchiveZip::FindNext(PString& name) {
    if (!m_zip || !m_searching) return false;
    while (!m_search.empty()) {
        uint64_t index = m_search.back();
        m_search.pop_back();
        const char* entryName = zip_get_name(m_zip, index, ZIP_FL_ENC_GUESS);
        // An index whose name can no longer be read ends the search.
        if (!entryName) return false;
        name = Utf8ToWide(entryName);
        return true;
    }
    return false;
}

int PArchiveZip::GetEntryInfo(const PString& name, int64_t* size, int* method) {
    // Outputs are zeroed first, so failures and fields the library leaves unknown read as 0.
    if (size) *size = 0;
    if (method) *method = 0;
    if (!m_zip) return PFILE_ERR_NOTOPEN;
    int64_t index = FindEntry(ToUtf8(name));
    if (index < 0) return PFILE_ERR_NOTFOUND;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) return PFILE_ERR_ZIP;
    if (size) *size = (st.valid & ZIP_STAT_SIZE) ? static_cast<int64_t>(st.size) : 0;
    if (method) *method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : 0;
    return PFILE_OK;
}

int PArchiveZip::ReadEntryRaw(const PString& name, int64_t maxStored, PArchiveRawEntry* entry) {
    if (!m_zip || m_access != PFILE_ACCESS_READ) return PFILE_ERR_NOTOPEN;
    if (!entry) return PFILE_ERR_ARGUMENT;
    const int64_t index = FindEntry(ToUtf8(name));
    if (index < 0) return PFILE_ERR_NOTFOUND;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) return PFILE_ERR_ZIP;
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    // Copying raw bytes needs size, stored size, method and check sum, all four known.
    if ((st.valid & needed) != needed) return PFILE_ERR_ZIP;
    // Encrypted entries are refused.
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) return PFILE_ERR_ZIP;
    // A stored entry whose sizes differ can keep them only through fixups, which need both sizes
    // to fit 32 bits; AddEntryRaw makes the same test.
    if (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size &&
        (st.size >= 0xFFFFFFFFu || st.comp_size >= 0xFFFFFFFFu))
        return PFILE_ERR_ZIP;
    // The stored bytes count against maxStored and the remaining budget, not the uncompressed
    // size.
    if (st.comp_size > static_cast<uint64_t>(maxStored) ||
        st.comp_size > static_cast<uint64_t>(m_maxTotalSize - m_extracted))
        return PFILE_ERR_TOOBIG;
    // The flag bits, which the library gives only through a source over the entry.
    zip_file_attributes_t attributes;
    zip_file_attributes_init(&attributes);
    // Start 0 and length -1 cover the entry's whole raw data; the source is needed only for its
    // attributes.
    zip_source_t* over = zip_source_zip(m_zip, m_zip, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED, 0, -1);
    if (!over) return PFILE_ERR_ZIP;
    const int gotAttributes = zip_source_get_file_attributes(over, &attributes);
    zip_source_free(over);
    if (gotAttributes != 0 || !(attributes.valid & ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS))
        return PFILE_ERR_ZIP;
    // ZIP_FL_COMPRESSED reads the bytes as they are stored, without inflating.
    zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED);
    if (!file) return PFILE_ERR_ZIP;
    std::string data;
    data.resize(static_cast<size_t>(st.comp_size));
    uint64_t total = 0;
    int status = PFILE_OK;
    while (total < st.comp_size) {
        const zip_int64_t n = zip_fread(file, &data[total], st.comp_size - total);
        if (n <= 0) {
            status = PFILE_ERR_ZIP;  // the archive ends inside the entry
            break;
        }
        total += static_cast<uint64_t>(n);
    }
    if (zip_fclose(file) != 0 && status == PFILE_OK) status = PFILE_ERR_ZIP;
    if (status != PFILE_OK) return status;
    // Counts against the budget only on success.
    m_extracted += static_cast<int64_t>(total);
    entry->data.swap(data);
    entry->method = st.comp_method;
    entry->crc = st.crc;
    entry->size = static_cast<int64_t>(st.size);
    entry->flags = attributes.general_purpose_bit_flags & PARCHIVE_RAW_FLAG_MASK;
    return PFILE_OK;
}

int PArchiveZip::AddEntryRaw(const PString& name, const PArchiveRawEntry& entry) {
    if (!m_zip || m_access != PFILE_ACCESS_WRITE) return PFILE_ERR_NOTOPEN;
    const std::string utf8 = ToUtf8(name);
    if (FindEntry(utf8) >= 0) return PFILE_ERR_EXISTS;
    for (PArchiveZipFile* open : m_entryFiles) {
        if (EqualNoCase(open->m_name.c_str(), utf8)) return PFILE_ERR_EXISTS;
    }
    // Stored bytes keep the sizes they came with only where the headers' 32-bit fields hold them.
    if (entry.method == ZIP_CM_STORE && entry.size != static_cast<int64_t>(entry.data.size()) &&
        (entry.size < 0 || entry.size >= 0xFFFFFFFF || entry.data.size() >= 0xFFFFFFFFu))
        return PFILE_ERR_ZIP;
    // AddRaw takes ownership of its entry, so the caller's entry is copied.
    PArchiveRawEntry copy = entry;
    return AddRaw(utf8, std::move(copy));
}

int PArchiveZip::AddRaw(const std::string& utf8, PArchiveRawEntry&& entry) {
    RawEntrySource* raw = new (std::nothrow) RawEntrySource();
    if (!raw) return PFILE_ERR_NOMEM;
    raw->entry = std::move(entry);
    zip_error_init(&raw->error);
    // Binds the callback to raw; once the source exists, freeing it deletes raw through
    // ZIP_SOURCE_FREE.
    zip_source_t* source = zip_source_function(m_zip, &RawEntryCallback, raw);
    if (!source) {
        zip_error_fini(&raw->error);
        delete raw;
        return PFILE_ERR_ZIP;
    }
    // Both values are read before zip_file_add, because after that call the library may free raw
    // at any time.
    const bool stored = raw->entry.method == ZIP_CM_STORE;
    const StoredFixup fixup{utf8, raw->entry.crc, static_cast<uint32_t>(raw->entry.size)};
    // From here the source owns the copy (freed through ZIP_SOURCE_FREE).
    const zip_int64_t index = zip_file_add(m_zip, utf8.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // On failure the source is freed, and raw with it.
        zip_source_free(source);
        return PFILE_ERR_ZIP;
    }
    if (stored) {
        // Stored bytes stay stored (the library would deflate them), with the check sum they came
        // with, right or wrong: a damaged entry stays damaged, and the next reader is told so.
        if (zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
            zip_delete(m_zip, static_cast<zip_uint64_t>(index));
            return PFILE_ERR_ZIP;
        }
        // Applied when the archive is committed, in ApplyFixups. Only stored entries need one,
        // since for other methods the stat already gave the library the check sum and size.
        m_wrapper->Fixups().push_back(fixup);
    }
    return PFILE_OK;
}
