#pragma once
// PFileCrypto: a PFile that stores what is written to it in our chunked container format, and reads
// it back. The data is cut into chunks of 32768 plain bytes, each encoded with a buffer codec
// (base/pcodec.h) whose id stands in the chunk's header.
//
// Layout (version 2, written here; numbers little-endian, reserved bytes 0):
//   header  64 bytes: "KVTF", version 2, reserved
//   chunks  each a 64-byte chunk header ("KVTC", reserved, codec id, 2 reserved, plain length u32,
//           encoded length u32, chunk index u32, 44 reserved) followed by the encoded bytes
//   trailer 64 bytes: 48 reserved, total plain length u64, chunk count u32, "KVTZ"
// Version 1 (read only): the same with big-endian numbers; header byte 5 is 0 and the total plain
// length stands in the header at offset 8; the trailer holds only the chunk count and "KVTZ".
//
// Containers are written and read sequentially: Seek, Tell and SetSize answer 3. A writer never goes
// back, so it works on any sequential PFile; a reader needs a seekable file to find the trailer.
#include <cstdint>

#include "base/pfile.h"

// ---- Status codes of the container (besides the PFile ones) ----
constexpr int PFILE_ERR_CRYPTO_HEADER = 50;   // the header does not begin with "KVTF"
constexpr int PFILE_ERR_CRYPTO_TRAILER = 51;  // no trailer ("KVTZ" absent)
constexpr int PFILE_ERR_CRYPTO_CHUNK = 52;    // a chunk header does not begin with "KVTC" (also past the end)
constexpr int PFILE_ERR_CRYPTO_VERSION = 53;  // header version not supported
constexpr int PFILE_ERR_CRYPTO_DECODE = 54;   // a chunk cannot be decoded, or is inconsistent
constexpr int PFILE_ERR_CRYPTO_ENCODE = 55;   // a chunk cannot be encoded

constexpr uint32_t PFILECRYPTO_CHUNK_SIZE = 32768;
constexpr int PFILECRYPTO_DEFAULT_CODEC = 103;
constexpr uint32_t PFILECRYPTO_HEADER_SIZE = 64;

// Reader of version-1 containers, and the chunk engine shared with the version-2 class.
class PFileCryptoV1 : public PFile {
public:
    PFileCryptoV1();
    ~PFileCryptoV1() override;

    int GetType() override;  // 2
    // The open with a codec, with the default codec 103.
    int Open(const PString& path, int access, int openType) override;
    int Close() override;
    int Read(void* buffer, uint32_t size, uint32_t* count) override;
    int Write(const void* buffer, uint32_t size, uint32_t* count) override;
    int Seek(int64_t offset, int origin) override;  // 3
    int Tell(int64_t* position) override;            // 3
    // Reader: the total plain length the file declares; writer: the plain bytes written so far.
    int GetSize(int64_t* size) override;
    int SetSize(int64_t size) override;              // 3
    bool IsEof() override;
    bool IsOpen() override;
    int Flush() override;

    // Opens a new stdio file with the three arguments and the container over it (owning it).
    // Access 1 (read) needs open type 4, access 2 (write) open type 1, 2 or 16 (else 13); other
    // access 12; 11 when already open.
    virtual int Open(const PString& path, int access, int openType, int codec);
    // Opens the container over an already open file. A reader reads the header (and the trailer when
    // the file can seek to it); a writer writes the header. On failure the file is rewound to 0 and
    // released (deleted when owned). A version-1 container cannot be written: 12.
    virtual int Open(PFile* file, bool owns, bool forReading, int codec);

protected:
    // Reads the version-1 header and trailer of the attached file.
    int ReadHeaderV1();
    // Attaches the file and resets the counters.
    void Attach(PFile* file, bool owns, bool forReading, int codec);
    // Rewinds the attached file to 0 and releases it (deleting it when owned).
    void Abandon();
    // Releases the file and the chunk buffer and resets the counters; returns the file's close
    // status when it was owned and written.
    int Release();
    // Loads the next chunk into the chunk buffer.
    int LoadChunk();
    // Writes the buffered bytes as one chunk (nothing for an empty buffer).
    int WriteChunk();
    int WriteTrailer();
    // Reads exactly size bytes (fewer only at the end of the file or on error).
    int ReadFully(void* buffer, uint32_t size, uint32_t* count);
    int WriteFully(const void* buffer, uint32_t size);
    uint32_t GetU32(const uint8_t* p) const;
    uint64_t GetU64(const uint8_t* p) const;

    PFile* m_file = nullptr;
    bool m_owns = false;
    bool m_reading = true;
    bool m_bigEndian = true;      // byte order of the open file's numbers (version 1: big-endian)
    uint8_t m_header[64] = {};
    uint8_t m_trailer[64] = {};
    bool m_hasTrailer = false;    // the trailer was read and ends with "KVTZ"
    uint8_t* m_chunk = nullptr;   // chunk buffer: decoded chunk (reader) or bytes to encode (writer)
    uint32_t m_chunkLength = 0;   // valid bytes in the chunk buffer
    uint32_t m_chunkPos = 0;      // read position in the chunk buffer
    uint64_t m_total = 0;         // plain bytes transferred so far
    uint32_t m_chunkCount = 0;    // chunks written so far
    int m_codec = PFILECRYPTO_DEFAULT_CODEC;
    int64_t m_filePos = 0;        // reader: offset in the underlying file of the next chunk header
    int64_t m_dataEnd = -1;       // reader: where the chunks must end (before the trailer); -1 unknown
    int m_error = 0;              // a failure that left the stream unusable (reader or writer)
};

// Reader and writer of version-2 containers; opening a version-1 file falls back to the version-1
// reader. This is the class that callers create (as PFileCrypto).
class PFileCryptoV2 : public PFileCryptoV1 {
public:
    PFileCryptoV2();
    ~PFileCryptoV2() override;

    using PFileCryptoV1::Open;
    int Open(PFile* file, bool owns, bool forReading, int codec) override;
    int GetSize(int64_t* size) override;

protected:
    int ReadHeaderV2();

    bool m_v2 = true;  // cleared when the open file turned out to be version 1
};

class PFileCrypto : public PFileCryptoV2 {
public:
    PFileCrypto();
    ~PFileCrypto() override;
};

// Opens path as a container (read access, open existing). Status 0 gives the container. A container
// of an unsupported version (53) gives null. Anything else opens path as a plain stdio file instead:
// that file, or null when it cannot be opened. *status (when given) holds the last status.
PFile* OpenContainerOrPlain(const PString& path, int* status);
// Opens a container reader over the caller's open file (not owning it). Status 0 gives the container.
// Status 53 gives null (deleting the caller's file too when deleteOnUnsupported is set). Anything else
// gives the caller's file itself, rewound to 0, to be read as plain data. *status holds the status.
PFile* OpenContainerReader(PFile* file, bool deleteOnUnsupported, int* status);
