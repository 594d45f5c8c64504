/*
 * Reads and writes a chunked container made of a 64-byte header, then chunks that each carry a
 * 64-byte chunk header and codec-encoded bytes, then a 64-byte trailer holding the plain byte
 * total and the chunk count. PFileCryptoV1 keeps the shared state: the wrapped file, the current
 * plain chunk, the counters and a sticky error. It reads version-1 files with big-endian fields.
 * PFileCryptoV2 writes version 2 with little-endian fields, and when reading it hands a version
 * mismatch over to the version-1 reader. Reading decodes one chunk at a time, writing fills a
 * chunk buffer and encodes it when full or at Flush or Close, and only Close writes the trailer.
 * The two functions at the end choose between a container and a plain file.
 */
#include "base/pfilecrypto.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/pcodec.h"
#include "base/pstring.h"

namespace {

// The header starts with the first magic and each chunk header with the second; the trailer
// carries the third in its last four bytes, at offset 60.
const uint8_t kHeaderMagic[4] = {'K', 'V', 'T', 'F'};
const uint8_t kChunkMagic[4] = {'K', 'V', 'T', 'C'};
const uint8_t kTrailerMagic[4] = {'K', 'V', 'T', 'Z'};

constexpr uint32_t kBlock = 64;  // header, chunk header and trailer size
// No codec makes more than 65546 bytes of a 32768-byte chunk (hex doubles it); a chunk header that
// claims far more is not ours, whatever the file can hold.
constexpr uint32_t kMaxEncodedChunk = 1u << 20;

// Writers store fields little-endian, which matches the m_bigEndian = false that version 2 reads
// with.
void PutU32LE(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutU64LE(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Clamps so that a stored size of 2^63 or more comes back as INT64_MAX and never as a negative
// number.
int64_t ToSize(uint64_t v) { return v > uint64_t(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(v); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// PFileCryptoV1

PFileCryptoV1::PFileCryptoV1() = default;

PFileCryptoV1::~PFileCryptoV1() {
    if (m_file) Close();
    if (m_file) Release();  // a writer whose last chunk or trailer could not be written
    std::free(m_chunk);
    m_chunk = nullptr;
}

int PFileCryptoV1::GetType() { return PFILE_TYPE_CRYPTO; }

int PFileCryptoV1::Open(const PString& path, int access, int openType) {
    return Open(path, access, openType, PFILECRYPTO_DEFAULT_CODEC);
}

// Access must be exactly READ with PFILE_OPEN_EXISTING, or exactly WRITE with a creating or
// truncating type. READ|WRITE is refused. The stdio file opened here is owned by the container and
// is deleted at once if its own Open fails.
int PFileCryptoV1::Open(const PString& path, int access, int openType, int codec) {
    if (m_file) return PFILE_ERR_ALREADYOPEN;
    if (access == PFILE_ACCESS_READ) {
        if (openType != PFILE_OPEN_EXISTING) return PFILE_ERR_OPENTYPE;
    } else if (access == PFILE_ACCESS_WRITE) {
        if (openType != PFILE_CREATE_NEW && openType != PFILE_CREATE_ALWAYS && openType != PFILE_TRUNCATE_EXISTING)
            return PFILE_ERR_OPENTYPE;
    } else {
        return PFILE_ERR_ACCESS;
    }
    PFileStdio* file = new (std::nothrow) PFileStdio;
    if (!file) return PFILE_ERR_NOMEM;
    int status = file->Open(path, access, openType);
    if (status != PFILE_OK) {
        delete file;
        return status;
    }
    return Open(file, true, access == PFILE_ACCESS_READ, codec);
}

// A container still open is closed first. The second check releases one whose Close failed before
// releasing. On a failed header, Abandon rewinds the file and then drops it, deleting it only when
// owned.
int PFileCryptoV1::Open(PFile* file, bool owns, bool forReading, int codec) {
    if (m_file) Close();
    if (m_file) Release();
    if (!file) return PFILE_ERR_ARGUMENT;
    Attach(file, owns, forReading, codec);
    m_bigEndian = true;
    // Version-1 containers are only ever read.
    int status = forReading ? ReadHeaderV1() : PFILE_ERR_ACCESS;
    if (status != PFILE_OK) Abandon();
    return status;
}

// m_filePos starts at kBlock because the header fills the first 64 bytes. m_dataEnd of -1 means no
// known end, so LoadChunk skips its bound check.
void PFileCryptoV1::Attach(PFile* file, bool owns, bool forReading, int codec) {
    m_file = file;
    m_owns = owns;
    m_reading = forReading;
    m_codec = codec;
    std::memset(m_header, 0, sizeof m_header);
    std::memset(m_trailer, 0, sizeof m_trailer);
    m_hasTrailer = false;
    std::free(m_chunk);
    m_chunk = nullptr;
    m_chunkLength = 0;
    m_chunkPos = 0;
    m_total = 0;
    m_chunkCount = 0;
    m_filePos = kBlock;
    m_dataEnd = -1;
    m_error = PFILE_OK;
}

// Rewinding before the release leaves a file that is not owned back at byte 0 for whoever still
// holds it.
void PFileCryptoV1::Abandon() {
    if (m_file) m_file->Seek(0, PFILE_SEEK_START);
    Release();
}

// Only an owned file is closed and deleted; a borrowed one is just forgotten. The Close result
// counts only for a written file, since that is where the final bytes are handed on.
int PFileCryptoV1::Release() {
    int status = PFILE_OK;
    if (m_file && m_owns) {
        // Closing a file we wrote is where buffered bytes reach the disk: a failure there counts.
        if (!m_reading && m_file->IsOpen()) status = m_file->Close();
        delete m_file;
    }
    m_file = nullptr;
    m_owns = false;
    m_reading = true;
    std::free(m_chunk);
    m_chunk = nullptr;
    m_chunkLength = 0;
    m_chunkPos = 0;
    m_total = 0;
    m_chunkCount = 0;
    m_codec = PFILECRYPTO_DEFAULT_CODEC;
    m_hasTrailer = false;
    m_filePos = kBlock;
    m_dataEnd = -1;
    m_error = PFILE_OK;
    return status;
}

// The bytes 01 02 03 04 read as 0x01020304 in version 1 and as 0x04030201 in version 2.
uint32_t PFileCryptoV1::GetU32(const uint8_t* p) const {
    if (m_bigEndian) return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Big-endian puts the first word high and little-endian puts it low, so an 8-byte field keeps one
// byte order from end to end.
uint64_t PFileCryptoV1::GetU64(const uint8_t* p) const {
    uint64_t a = GetU32(p), b = GetU32(p + 4);
    return m_bigEndian ? (a << 32 | b) : (b << 32 | a);
}

// Loops because Read may return fewer bytes than asked. Asking for 64 and getting 40 and then end
// of file gives a count of 40 and PFILE_OK.
int PFileCryptoV1::ReadFully(void* buffer, uint32_t size, uint32_t* count) {
    uint8_t* p = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    int status = PFILE_OK;
    while (done < size) {
        uint32_t got = 0;
        status = m_file->Read(p + done, size - done, &got);
        if (got > size - done) got = size - done;
        done += got;
        if (status != PFILE_OK || got == 0) break;
    }
    *count = done;
    // A status counts only when nothing came at all; the callers treat a short count as a short read.
    return done == 0 ? status : PFILE_OK;
}

// A write that reports success but moves nothing becomes PFILE_ERR_WRITE, so the loop cannot spin
// forever.
int PFileCryptoV1::WriteFully(const void* buffer, uint32_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < size) {
        uint32_t put = 0;
        int status = m_file->Write(p + done, size - done, &put);
        if (status != PFILE_OK) return status;
        if (put == 0 || put > size - done) return PFILE_ERR_WRITE;
        done += put;
    }
    return PFILE_OK;
}

// Checks the magic and the version bytes 1 and 0, then reads the last 64 bytes as the trailer. Its
// offset becomes m_dataEnd, the bound LoadChunk checks against. If Tell fails, m_dataEnd stays -1
// and chunk sizes go unchecked.
int PFileCryptoV1::ReadHeaderV1() {
    uint32_t got = 0;
    int status = ReadFully(m_header, kBlock, &got);
    if (status != PFILE_OK) return status;
    if (got < kBlock) return PFILE_ERR_READ;
    if (std::memcmp(m_header, kHeaderMagic, 4) != 0) return PFILE_ERR_CRYPTO_HEADER;
    if (m_header[4] != 1 || m_header[5] != 0) return PFILE_ERR_CRYPTO_VERSION;
    status = m_file->Seek(-int64_t(kBlock), PFILE_SEEK_END);
    if (status != PFILE_OK) return status;
    int64_t trailerPos = -1;
    if (m_file->Tell(&trailerPos) != PFILE_OK) trailerPos = -1;
    status = ReadFully(m_trailer, kBlock, &got);
    if (status != PFILE_OK) return status;
    if (got < kBlock) return PFILE_ERR_READ;
    status = m_file->Seek(kBlock, PFILE_SEEK_START);
    if (status != PFILE_OK) return status;
    if (std::memcmp(m_trailer + 60, kTrailerMagic, 4) != 0) return PFILE_ERR_CRYPTO_TRAILER;
    m_hasTrailer = true;
    m_dataEnd = trailerPos;
    m_filePos = kBlock;
    return PFILE_OK;
}

// Chunk header layout: codec at byte 5, plain length at 8, encoded length at 12. Example: after
// the first chunk header m_filePos is 128. With m_dataEnd 2000, an encoded length of 1000 passes,
// since 1000 <= 1872, while 5000 is refused with PFILE_ERR_READ.
int PFileCryptoV1::LoadChunk() {
    uint8_t head[kBlock];
    uint32_t got = 0;
    int status = ReadFully(head, kBlock, &got);
    // A header cut short is PFILE_ERR_READ even when the wrapped file only said end of file; any
    // other failure passes through.
    if (got < kBlock) return (status != PFILE_OK && status != PFILE_ERR_EOF) ? status : PFILE_ERR_READ;
    m_filePos += kBlock;
    if (std::memcmp(head, kChunkMagic, 4) != 0) return PFILE_ERR_CRYPTO_CHUNK;
    int codec = head[5];
    uint32_t plainLength = GetU32(head + 8);
    uint32_t encodedLength = GetU32(head + 12);
    // The declared sizes are checked before anything is allocated: the encoded bytes must fit in what
    // is left of the file before its trailer, and no chunk holds more than 32768 plain bytes.
    if (m_dataEnd >= 0 && int64_t(encodedLength) > m_dataEnd - m_filePos) return PFILE_ERR_READ;
    if (encodedLength > kMaxEncodedChunk || plainLength > PFILECRYPTO_CHUNK_SIZE) return PFILE_ERR_CRYPTO_DECODE;
    // At least one byte is allocated, so a zero encoded length still gets a pointer for the
    // decoder.
    uint8_t* encoded = static_cast<uint8_t*>(std::malloc(encodedLength ? encodedLength : 1));
    if (!encoded) return PFILE_ERR_NOMEM;
    status = ReadFully(encoded, encodedLength, &got);
    if (got < encodedLength) {
        std::free(encoded);
        return (status != PFILE_OK && status != PFILE_ERR_EOF) ? status : PFILE_ERR_READ;
    }
    m_filePos += encodedLength;
    uint8_t* plain = nullptr;
    uint32_t length = 0;
    int result = DecodeBufferLimited(encoded, encodedLength, &plain, &length, codec, plainLength);
    std::free(encoded);
    if (result != PCODEC_OK) return PFILE_ERR_CRYPTO_DECODE;
    // The decoded length must equal the declared one exactly; a shorter result is a decode error,
    // not a short chunk.
    if (length != plainLength) {
        FreeCodecBuffer(plain);
        return PFILE_ERR_CRYPTO_DECODE;
    }
    // The old chunk is freed only once the new one has decoded, so a failure leaves the spent
    // chunk and its positions as they were.
    std::free(m_chunk);
    m_chunk = plain;
    m_chunkLength = length;
    m_chunkPos = 0;
    return PFILE_OK;
}

// Bytes already copied are returned with PFILE_OK and a short count when a later chunk fails. The
// failure is kept in m_error and returned by the next call. m_total counts plain bytes handed out,
// which IsEof compares with the declared size.
int PFileCryptoV1::Read(void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    if (!m_file) return PFILE_ERR_NOTOPEN;
    if (!m_reading) return PFILE_ERR_ACCESS;
    if (size && !buffer) return PFILE_ERR_ARGUMENT;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < size) {
        if (m_chunkPos == m_chunkLength) {
            // A chunk that failed to load is not skipped: every later read reports the same failure.
            int status = m_error != PFILE_OK ? m_error : LoadChunk();
            if (status != PFILE_OK) {
                m_error = status;
                if (done == 0) return status;
                break;
            }
            continue;
        }
        uint32_t take = m_chunkLength - m_chunkPos;
        if (take > size - done) take = size - done;
        std::memcpy(out + done, m_chunk + m_chunkPos, take);
        m_chunkPos += take;
        done += take;
    }
    m_total += done;
    if (count) *count = done;
    return PFILE_OK;
}

// Chunk header fields are codec in byte 5, plain length, encoded length and the zero-based chunk
// index at 16. The index and m_chunkLength move on only after both parts were written.
int PFileCryptoV1::WriteChunk() {
    if (m_chunkLength == 0) return PFILE_OK;
    uint8_t* encoded = nullptr;
    uint32_t encodedLength = 0;
    if (EncodeBuffer(m_chunk, m_chunkLength, &encoded, &encodedLength, m_codec) != PCODEC_OK)
        return PFILE_ERR_CRYPTO_ENCODE;
    uint8_t head[kBlock] = {};
    std::memcpy(head, kChunkMagic, 4);
    head[5] = static_cast<uint8_t>(m_codec & 0xFF);
    PutU32LE(head + 8, m_chunkLength);
    PutU32LE(head + 12, encodedLength);
    PutU32LE(head + 16, m_chunkCount);
    int status = WriteFully(head, kBlock);
    if (status == PFILE_OK) status = WriteFully(encoded, encodedLength);
    FreeCodecBuffer(encoded);
    if (status != PFILE_OK) {
        // Part of the chunk may be in the file already: the container cannot be completed any more.
        m_error = status;
        return status;
    }
    ++m_chunkCount;
    m_chunkLength = 0;
    return PFILE_OK;
}

// The trailer holds the plain total at 48, the chunk count at 56 and the magic at 60. Bytes 0 to
// 47 stay zero.
int PFileCryptoV1::WriteTrailer() {
    uint8_t trailer[kBlock] = {};
    PutU64LE(trailer + 48, m_total);
    PutU32LE(trailer + 56, m_chunkCount);
    std::memcpy(trailer + 60, kTrailerMagic, 4);
    int status = WriteFully(trailer, kBlock);
    if (status != PFILE_OK) m_error = status;
    return status;
}

// A full chunk is encoded only when more bytes arrive, so exactly 32768 bytes stay buffered until
// the next write, Flush or Close. Example: one 40000-byte write fills 32768 bytes, goes round
// again, encodes them and buffers the remaining 7232. m_total also counts buffered bytes.
int PFileCryptoV1::Write(const void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    if (!m_file) return PFILE_ERR_NOTOPEN;
    if (m_reading) return PFILE_ERR_ACCESS;
    if (m_error != PFILE_OK) return m_error;
    if (size && !buffer) return PFILE_ERR_ARGUMENT;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < size) {
        if (m_chunkLength == PFILECRYPTO_CHUNK_SIZE) {
            int status = WriteChunk();
            if (status != PFILE_OK) {
                if (count) *count = done;
                return status;
            }
        }
        uint32_t take = PFILECRYPTO_CHUNK_SIZE - m_chunkLength;
        if (take > size - done) take = size - done;
        std::memcpy(m_chunk + m_chunkLength, in + done, take);
        m_chunkLength += take;
        m_total += take;
        done += take;
    }
    if (count) *count = done;
    return PFILE_OK;
}

// If the last chunk or the trailer fails, Close returns before Release and m_file stays set. The
// next Close takes the m_error branch, and otherwise the destructor releases it.
int PFileCryptoV1::Close() {
    if (!m_file) return PFILE_ERR_NOTOPEN;
    if (!m_reading) {
        // After a failed write the file holds part of a chunk or trailer; writing again would only add
        // more behind it. The failure is reported once more and the container released.
        if (m_error != PFILE_OK) {
            int status = m_error;
            Release();
            return status;
        }
        int status = WriteChunk();
        if (status == PFILE_OK) status = WriteTrailer();
        if (status != PFILE_OK) return status;
    }
    return Release();
}

// With nothing buffered it returns PFILE_OK without flushing the wrapped file. Flushing a
// part-filled chunk writes it as a smaller chunk of its own.
int PFileCryptoV1::Flush() {
    if (!m_file || m_reading || m_chunkLength == 0) return PFILE_OK;
    if (m_error != PFILE_OK) return m_error;
    int status = WriteChunk();
    if (status != PFILE_OK) return status;
    return m_file->Flush();
}

// Chunks are decoded in order from the start, so a container has no position to move to.
int PFileCryptoV1::Seek(int64_t, int) { return PFILE_ERR_NOTSUPPORTED; }

int PFileCryptoV1::Tell(int64_t*) { return PFILE_ERR_NOTSUPPORTED; }

int PFileCryptoV1::SetSize(int64_t) { return PFILE_ERR_NOTSUPPORTED; }

// A reader reports the 64-bit value at header offset 8, and a writer the plain bytes accepted so
// far.
int PFileCryptoV1::GetSize(int64_t* size) {
    if (size) *size = -1;
    if (!m_file) return PFILE_ERR_NOTOPEN;
    int64_t value = m_reading ? ToSize(GetU64(m_header + 8)) : ToSize(m_total);
    if (size) *size = value;
    return PFILE_OK;
}

// A writer always reads as at end. A reader is at end once m_total reaches the declared size.
bool PFileCryptoV1::IsEof() {
    if (!m_file || !m_reading) return true;
    int64_t size = -1;
    if (GetSize(&size) != PFILE_OK) return true;
    return m_total >= uint64_t(size);
}

bool PFileCryptoV1::IsOpen() { return m_file != nullptr; }

// ---------------------------------------------------------------------------------------------------
// PFileCryptoV2

PFileCryptoV2::PFileCryptoV2() = default;

// Only Close is called here; the version-1 destructor then runs, releasing a container that Close
// left attached and freeing the chunk.
PFileCryptoV2::~PFileCryptoV2() {
    if (m_file) Close();
}

// A writer gets a header holding the magic and version byte 2, with every other byte zero. A copy
// is kept in m_header, and the 32768-byte chunk buffer is allocated only after the header was
// written.
int PFileCryptoV2::Open(PFile* file, bool owns, bool forReading, int codec) {
    if (m_file) Close();
    if (m_file) Release();
    if (!file) return PFILE_ERR_ARGUMENT;
    m_v2 = true;
    Attach(file, owns, forReading, codec);
    m_bigEndian = false;
    if (!forReading) {
        uint8_t header[kBlock] = {};
        std::memcpy(header, kHeaderMagic, 4);
        header[4] = 2;
        std::memcpy(m_header, header, kBlock);
        int status = WriteFully(header, kBlock);
        if (status == PFILE_OK) {
            m_chunk = static_cast<uint8_t*>(std::malloc(PFILECRYPTO_CHUNK_SIZE));
            if (!m_chunk) status = PFILE_ERR_NOMEM;
        }
        if (status != PFILE_OK) Abandon();
        return status;
    }
    int status = ReadHeaderV2();
    if (status == PFILE_ERR_CRYPTO_VERSION) {
        // Perhaps an older container: start again from the beginning with the version-1 rules.
        status = file->Seek(0, PFILE_SEEK_START);
        if (status != PFILE_OK) {
            Release();
            return status;
        }
        // m_file is cleared so the version-1 Open does not close and release, and so delete, the
        // very file it is handed. m_v2 = false sends GetSize to the version-1 rules.
        m_v2 = false;
        m_file = nullptr;
        return PFileCryptoV1::Open(file, owns, true, codec);
    }
    if (status != PFILE_OK) Abandon();
    return status;
}

// Only version byte 4 is checked, unlike version 1, which also needs byte 5 to be zero.
int PFileCryptoV2::ReadHeaderV2() {
    uint32_t got = 0;
    int status = ReadFully(m_header, kBlock, &got);
    if (status != PFILE_OK) return status;
    if (got < kBlock) return PFILE_ERR_READ;
    if (std::memcmp(m_header, kHeaderMagic, 4) != 0) return PFILE_ERR_CRYPTO_HEADER;
    if (m_header[4] != 2) return PFILE_ERR_CRYPTO_VERSION;
    m_filePos = kBlock;
    if (m_file->Seek(-int64_t(kBlock), PFILE_SEEK_END) != PFILE_OK) {
        // No way to the trailer (a stream): the chunks are read without it, their sizes unchecked
        // against the file's.
        m_file->Seek(kBlock, PFILE_SEEK_START);
        return PFILE_OK;
    }
    int64_t trailerPos = -1;
    if (m_file->Tell(&trailerPos) != PFILE_OK) trailerPos = -1;
    status = ReadFully(m_trailer, kBlock, &got);
    if (status != PFILE_OK) return status;
    if (got < kBlock) return PFILE_ERR_READ;
    status = m_file->Seek(kBlock, PFILE_SEEK_START);
    if (status != PFILE_OK) return status;
    // The trailer is optional. Example: in a 10000-byte file trailerPos is 9936, so m_dataEnd is
    // 9936 with a trailer and 10000 without one.
    m_hasTrailer = std::memcmp(m_trailer + 60, kTrailerMagic, 4) == 0;
    // Without a trailer the chunks may run to the end of the file.
    if (trailerPos >= 0) m_dataEnd = m_hasTrailer ? trailerPos : trailerPos + kBlock;
    return PFILE_OK;
}

// A version-2 reader takes its size from trailer offset 48, where WriteTrailer stores it. Without
// a trailer the size is unknown and reported as PFILE_ERR_CRYPTO_TRAILER.
int PFileCryptoV2::GetSize(int64_t* size) {
    if (!m_v2) return PFileCryptoV1::GetSize(size);
    if (size) *size = -1;
    if (!m_file) return PFILE_ERR_NOTOPEN;
    if (!m_reading) {
        if (size) *size = ToSize(m_total);
        return PFILE_OK;
    }
    if (!m_hasTrailer) return PFILE_ERR_CRYPTO_TRAILER;
    if (size) *size = ToSize(GetU64(m_trailer + 48));
    return PFILE_OK;
}

// ---------------------------------------------------------------------------------------------------

PFileCrypto::PFileCrypto() = default;

PFileCrypto::~PFileCrypto() {
    if (m_file) Close();
}

// Tries the path as a container first. Any failure other than a version error opens the same path
// as a plain stdio file instead, and status then holds that second result. A version error returns
// null with that status.
PFile* OpenContainerOrPlain(const PString& path, int* status) {
    int result = PFILE_ERR_NOMEM;
    PFile* found = nullptr;
    PFileCrypto* container = new (std::nothrow) PFileCrypto;
    if (container) {
        result = container->Open(path, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
        if (result == PFILE_OK) {
            found = container;
        } else {
            delete container;
            if (result != PFILE_ERR_CRYPTO_VERSION) {
                PFileStdio* plain = new (std::nothrow) PFileStdio;
                result = plain ? plain->Open(path, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) : PFILE_ERR_NOMEM;
                if (result == PFILE_OK)
                    found = plain;
                else
                    delete plain;
            }
        }
    }
    if (status) *status = result;
    return found;
}

// The container borrows the file and never deletes it. On success the container is returned. On a
// version error the file is deleted only if asked and null comes back. On any other failure, out
// of memory included, the file is rewound and returned for plain reading, while status still
// reports the failure.
PFile* OpenContainerReader(PFile* file, bool deleteOnUnsupported, int* status) {
    if (!file) {
        if (status) *status = PFILE_ERR_ARGUMENT;
        return nullptr;
    }
    PFileCrypto* container = new (std::nothrow) PFileCrypto;
    int result = container ? container->Open(file, false, true, PFILECRYPTO_DEFAULT_CODEC) : PFILE_ERR_NOMEM;
    if (status) *status = result;
    if (result == PFILE_OK) return container;
    delete container;
    if (result == PFILE_ERR_CRYPTO_VERSION) {
        if (deleteOnUnsupported) delete file;
        return nullptr;
    }
    file->Seek(0, PFILE_SEEK_START);
    return file;
}
