/*
 * Exercises PFileCrypto, a container that splits written data into 32768-byte plain chunks,
 * encodes each chunk with a codec, and frames them with a 64-byte file header, 64-byte chunk
 * headers and a 64-byte trailer. The helpers build containers through the writer (WriteContainer)
 * and read them back in chosen piece sizes (ReadContainer, ReadBytes). They can also forge
 * containers byte by byte in either layout (MakeChunk, MakeV1), so the reader is checked against
 * files it did not write. TestFile is the underlying file and injects faults: refused seeks, short
 * reads and writes that fail after a byte budget. The tests pin the byte layout, the status of
 * each kind of broken file and misuse, behaviour after write failures, and the two helpers that
 * choose between container and plain data.
 */
#include "base/pfilecrypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/pcodec.h"
#include "base/pstring.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Deterministic test data from a linear congruential generator. Each byte is normally 'a' to 'p',
// taken from the top four bits; when the top byte is a multiple of 7, it is bits 16 to 23 instead.
// The data is therefore compressible but not trivial. Example with seed 1: the first state is
// 0x3C88596C, its top byte 60 leaves 4 mod 7, so the byte is 'a' + 3 = 'd'.
Bytes Sample(size_t n, uint32_t seed = 1) {
    Bytes b(n);
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        b[i] = static_cast<uint8_t>((x >> 24) % 7 == 0 ? x >> 16 : 'a' + (x >> 28));
    }
    return b;
}

// Reads an unsigned 32-bit little-endian value, the byte order of version-2 chunk headers and
// trailers; there is no bounds check, so callers keep at + 4 within the vector.
uint32_t Le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Stores v little-endian, or big-endian as version-1 fields need; 0x01020304 big-endian gives 01
// 02 03 04. The bytes must already exist, since nothing is appended.
void Put32(Bytes& b, size_t at, uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i) b[at + (bigEndian ? 3 - i : i)] = static_cast<uint8_t>(v >> (8 * i));
}

// The 64-bit form, used for the big-endian total length in a version-1 header.
void Put64(Bytes& b, size_t at, uint64_t v, bool bigEndian) {
    for (int i = 0; i < 8; ++i) b[at + (bigEndian ? 7 - i : i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A memory file with faults to order: no seeking (a stream), reads cut short, writes failing after
// a number of bytes. Everything it was ever given is kept in written.
class TestFile : public PFileMemoryBuffer {
public:
    // Seeds the content through the base-class Write, so setup neither counts in writeCalls nor
    // lands in written. It then rewinds so the reader starts at byte 0.
    explicit TestFile(const Bytes& content = Bytes()) {
        Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
        if (!content.empty()) {
            uint32_t n = 0;
            PFileMemoryBuffer::Write(content.data(), static_cast<uint32_t>(content.size()), &n);
            PFileMemoryBuffer::Seek(0, PFILE_SEEK_START);
        }
    }
    // With noSeek set, every seek fails, which makes the file behave like a stream; the reader
    // must then do without the trailer.
    int Seek(int64_t offset, int origin) override {
        if (noSeek) return PFILE_ERR_SEEK;
        return PFileMemoryBuffer::Seek(offset, origin);
    }
    // maxRead caps each read, so callers must loop to fill a header or chunk; 0 means no cap.
    int Read(void* buffer, uint32_t size, uint32_t* count) override {
        if (maxRead && size > maxRead) size = maxRead;
        return PFileMemoryBuffer::Read(buffer, size, count);
    }
    // Records every byte before forwarding it. Once written would pass failAfter, only the bytes
    // up to the budget are recorded and counted, and an error is returned without touching the
    // memory buffer. Example: with failAfter 200 and 128 bytes written, a 300-byte write records
    // 72, sets count to 72 and fails. After that, written holds bytes that Content lacks.
    int Write(const void* buffer, uint32_t size, uint32_t* count) override {
        if (count) *count = 0;
        ++writeCalls;
        if (failAfter >= 0 && int64_t(written.size()) + size > failAfter) {
            size_t take = size_t(failAfter - int64_t(written.size()));
            written.insert(written.end(), static_cast<const uint8_t*>(buffer),
                           static_cast<const uint8_t*>(buffer) + take);
            if (count) *count = static_cast<uint32_t>(take);
            return PFILE_ERR_WRITE;
        }
        written.insert(written.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
        return PFileMemoryBuffer::Write(buffer, size, count);
    }
    // Counts flushes so a test can see that a container flush reaches the underlying file.
    int Flush() override {
        ++flushes;
        return PFileMemoryBuffer::Flush();
    }
    // Copies the whole buffer from its start, whatever the current position.
    Bytes Content() {
        int64_t size = 0;
        GetSize(&size);
        return Bytes(GetData(), GetData() + size);
    }

    // The fault switches are off by default: seeks pass through, reads are uncapped, and a
    // failAfter of -1 never fails a write.
    bool noSeek = false;
    uint32_t maxRead = 0;
    int64_t failAfter = -1;
    // Counters that let the write-failure test prove that a Close after a failure issues no
    // further writes.
    int writeCalls = 0;
    int flushes = 0;
    Bytes written;
};

// Writes data through a container in pieces of the given size and returns the file's bytes.
Bytes WriteContainer(const Bytes& data, int codec, size_t piece = 0) {
    // The second argument false keeps ownership with the caller (the file stays open after Close,
    // as checked further down); the third argument false selects writing.
    TestFile file;
    PFileCrypto c;
    EXPECT_EQ(c.Open(&file, false, false, codec), 0);
    // A piece of 0 means one Write for all the data; the piece never stays 0, so the loop always
    // advances.
    if (piece == 0) piece = data.size() ? data.size() : 1;
    for (size_t pos = 0; pos < data.size(); pos += piece) {
        uint32_t n = static_cast<uint32_t>(std::min(piece, data.size() - pos)), count = 0;
        EXPECT_EQ(c.Write(data.data() + pos, n, &count), 0);
        EXPECT_EQ(count, n);
    }
    // Close emits the buffered last chunk and the trailer, so Content is complete only after it.
    EXPECT_EQ(c.Close(), 0);
    return file.Content();
}

// The defaults are sentinels, so a field the helper never set stands out. size starts at -2 to
// differ from the -1 that GetSize reports without a trailer.
struct ReadResult {
    int open = -1;
    int64_t size = -2;
    int sizeStatus = -1;
    int read = -1;  // status of the last read (the one that brought nothing, or failed)
    Bytes data;
};

// Opens for reading, asks for the size, then reads in pieces until a read fails or brings nothing.
// Bytes from the failing read are still kept, which is how partial delivery before an error is
// measured. The codec passed to Open does not govern reading: chunks carry their own codec, as
// shown where a codec-6 file opened with 103 reads back fine.
ReadResult ReadContainer(TestFile& file, uint32_t piece = 4096) {
    ReadResult r;
    PFileCrypto c;
    r.open = c.Open(&file, false, true, PFILECRYPTO_DEFAULT_CODEC);
    r.sizeStatus = c.GetSize(&r.size);
    std::vector<uint8_t> buf(piece);
    for (;;) {
        uint32_t count = 0;
        r.read = c.Read(buf.data(), piece, &count);
        r.data.insert(r.data.end(), buf.begin(), buf.begin() + count);
        // For well-formed files the loop ends on the error status of the read that meets the
        // trailer, not on a zero count.
        if (r.read != 0 || count == 0) break;
    }
    return r;
}

ReadResult ReadBytes(const Bytes& content) {
    TestFile file(content);
    return ReadContainer(file);
}

// A chunk as another writer would make it.
Bytes MakeChunk(int codec, const Bytes& plain, uint32_t index, bool bigEndian, const Bytes* encodedOverride = nullptr) {
    // Lays out a 64-byte chunk header: magic at 0, codec at 5, plain length at 8, encoded length
    // at 12 and index at 16, in either byte order, with all other bytes zero. The encoded bytes
    // follow. encodedOverride replaces the encoded bytes but keeps the declared plain length,
    // which forges chunks whose header and content disagree.
    Bytes enc;
    if (encodedOverride) {
        enc = *encodedOverride;
    } else {
        uint8_t* out = nullptr;
        uint32_t len = 0;
        // EncodeBuffer allocates the output, which goes back through FreeCodecBuffer once copied.
        EXPECT_EQ(EncodeBuffer(plain.data(), static_cast<uint32_t>(plain.size()), &out, &len, codec), 0);
        enc.assign(out, out + len);
        FreeCodecBuffer(out);
    }
    Bytes c(64, 0);
    std::memcpy(c.data(), "KVTC", 4);
    c[5] = static_cast<uint8_t>(codec);
    Put32(c, 8, static_cast<uint32_t>(plain.size()), bigEndian);
    Put32(c, 12, static_cast<uint32_t>(enc.size()), bigEndian);
    Put32(c, 16, index, bigEndian);
    c.insert(c.end(), enc.begin(), enc.end());
    return c;
}

// Forges a version-1 file: byte 4 is 1, byte 5 comes from the caller (the reader accepts only 0),
// and the plain total is big-endian at 8. Chunks hold 32768 plain bytes with big-endian fields;
// the trailer holds only the big-endian chunk count and its magic. Example: 70000 bytes give
// chunks of 32768, 32768 and 4464 and a count of 3.
Bytes MakeV1(const Bytes& plain, int codec, uint8_t versionByte5 = 0) {
    Bytes f(64, 0);
    std::memcpy(f.data(), "KVTF", 4);
    f[4] = 1;
    f[5] = versionByte5;
    Put64(f, 8, plain.size(), true);
    uint32_t chunks = 0;
    for (size_t pos = 0; pos < plain.size(); pos += 32768, ++chunks) {
        Bytes part(plain.begin() + pos, plain.begin() + std::min(plain.size(), pos + 32768));
        Bytes c = MakeChunk(codec, part, chunks, true);
        f.insert(f.end(), c.begin(), c.end());
    }
    Bytes t(64, 0);
    Put32(t, 56, chunks, true);
    std::memcpy(t.data() + 60, "KVTZ", 4);
    f.insert(f.end(), t.begin(), t.end());
    return f;
}

// ---- The layout of what is written ----

TEST(PFileCrypto, EmptyContainerIsHeaderAndTrailer) {
    // Without data the writer emits only the header (magic and version 2) and the trailer magic;
    // every count and length stays zero, giving 128 bytes.
    Bytes f = WriteContainer(Bytes(), 103);
    ASSERT_EQ(f.size(), 128u);
    Bytes expect(128, 0);
    std::memcpy(expect.data(), "KVTF", 4);
    expect[4] = 2;
    std::memcpy(expect.data() + 124, "KVTZ", 4);
    EXPECT_EQ(f, expect);
}

TEST(PFileCrypto, ChunksAreFullExceptTheLastWhateverThePieces) {
    // Expected plain length of each chunk; 100000 splits as 3 × 32768 + 1696.
    struct Case {
        size_t length;
        std::vector<uint32_t> chunkPlain;
    } cases[] = {
        {1, {1}},
        {32768, {32768}},
        {32769, {32768, 1}},
        {100000, {32768, 32768, 32768, 1696}},
    };
    for (const Case& c : cases) {
        Bytes data = Sample(c.length, static_cast<uint32_t>(c.length));
        Bytes whole = WriteContainer(data, 6);
        // Every piece size must give the same bytes as a single Write, so the writer buffers until
        // it holds a full chunk rather than emitting one chunk per call. One-byte pieces are
        // skipped for the longest input to keep the test short.
        for (size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(32768), size_t(40000)}) {
            if (piece == 1 && c.length > 40000) continue;
            EXPECT_EQ(WriteContainer(data, 6, piece), whole) << c.length << " in pieces of " << piece;
        }
        // Walk the chunk headers.
        size_t at = 64;
        // Chunk headers start after the 64-byte file header. Each step skips the 64-byte chunk
        // header plus the encoded length at offset 12, and the indexes count up from 0.
        for (size_t i = 0; i < c.chunkPlain.size(); ++i) {
            ASSERT_LE(at + 64, whole.size());
            EXPECT_EQ(std::memcmp(&whole[at], "KVTC", 4), 0);
            EXPECT_EQ(whole[at + 5], 6);
            EXPECT_EQ(Le32(whole, at + 8), c.chunkPlain[i]);
            EXPECT_EQ(Le32(whole, at + 16), i);
            at += 64 + Le32(whole, at + 12);
        }
        // Exactly one 64-byte trailer must remain: total plain length at 48, zero at 52 for these
        // sizes, chunk count at 56 and magic at 60.
        ASSERT_EQ(at + 64, whole.size()) << c.length;
        Bytes trailer(whole.end() - 64, whole.end());
        EXPECT_EQ(Le32(trailer, 48), c.length);
        EXPECT_EQ(Le32(trailer, 52), 0u);
        EXPECT_EQ(Le32(trailer, 56), c.chunkPlain.size());
        EXPECT_EQ(std::memcmp(&trailer[60], "KVTZ", 4), 0);
    }
}

TEST(PFileCrypto, PathOpenUsesDefaultCodecOrTheOneGiven) {
    const char* tmp = std::getenv("TMPDIR");
    // Falls back to /tmp when TMPDIR is unset or empty.
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/pfilecrypto_test.qvx";
    PString wpath = Utf8ToWide(path.c_str());
    Bytes data = Sample(40000);
    // -1 selects the Open overload without a codec. The codec byte of the first chunk, at 64 + 5,
    // then shows 103.
    for (int codec : {-1, 6, 104}) {
        PFileCrypto c;
        int open = codec < 0 ? c.Open(wpath, PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS)
                             : c.Open(wpath, PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS, codec);
        ASSERT_EQ(open, 0);
        EXPECT_EQ(c.GetType(), PFILE_TYPE_CRYPTO);
        uint32_t n = 0;
        ASSERT_EQ(c.Write(data.data(), static_cast<uint32_t>(data.size()), &n), 0);
        int64_t size = 0;
        // While writing, GetSize reports the plain bytes accepted so far, here all 40000 before
        // Close.
        EXPECT_EQ(c.GetSize(&size), 0);
        EXPECT_EQ(size, 40000);
        ASSERT_EQ(c.Close(), 0);

        Bytes f;
        FILE* fp = std::fopen(path.c_str(), "rb");
        ASSERT_NE(fp, nullptr);
        for (int ch; (ch = std::fgetc(fp)) != EOF;) f.push_back(static_cast<uint8_t>(ch));
        std::fclose(fp);
        EXPECT_EQ(f[64 + 5], codec < 0 ? 103 : codec);

        PFileCrypto r;
        ASSERT_EQ(r.Open(wpath, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), 0);
        Bytes back(data.size() + 10);
        // One Read larger than the data crosses the chunk boundary at 32768 and returns all 40000
        // bytes with status 0; IsEof holds afterwards.
        ASSERT_EQ(r.Read(back.data(), static_cast<uint32_t>(back.size()), &n), 0);
        EXPECT_EQ(n, data.size());
        back.resize(n);
        EXPECT_EQ(back, data);
        EXPECT_TRUE(r.IsEof());
    }
    std::remove(path.c_str());
}

// ---- Reading ----

TEST(PFileCrypto, ReadsBackWithEveryCodecAndReadSize) {
    for (int codec : {0, 3, 5, 6, 8, 100, 103, 104}) {
        // Length 0 writes no chunk, 32768 writes one full chunk, and 70001 writes two full chunks
        // plus one of 4465.
        for (size_t length : {size_t(0), size_t(1), size_t(32768), size_t(70001)}) {
            Bytes data = Sample(length, static_cast<uint32_t>(codec + length));
            // Pieces of 5000 do not divide the chunk size, so writes straddle chunk boundaries.
            Bytes f = WriteContainer(data, codec, 5000);
            for (uint32_t piece : {1u, 4096u, 65536u}) {
                if (piece == 1 && length > 40000) continue;
                TestFile file(f);
                file.maxRead = piece == 1 ? 0 : 100;  // an underlying file that delivers little at a time
                ReadResult r = ReadContainer(file, piece);
                EXPECT_EQ(r.open, 0);
                EXPECT_EQ(r.size, int64_t(length));
                EXPECT_EQ(r.data, data) << codec << " " << length << " " << piece;
                EXPECT_EQ(r.read, PFILE_ERR_CRYPTO_CHUNK);  // past the end the trailer is no chunk header
            }
        }
    }
}

TEST(PFileCrypto, ReadPastTheEndDeliversTheRestThen52) {
    TestFile file(WriteContainer(Sample(100), 103));
    PFileCrypto c;
    ASSERT_EQ(c.Open(&file, false, true, 103), 0);
    uint8_t buf[300];
    uint32_t n = 0;
    EXPECT_FALSE(c.IsEof());
    // A read shorter than what is left returns exactly that many bytes; the next, larger read
    // returns only the remaining 40 with status 0.
    EXPECT_EQ(c.Read(buf, 60, &n), 0);
    EXPECT_EQ(n, 60u);
    EXPECT_EQ(c.Read(buf, 300, &n), 0);
    EXPECT_EQ(n, 40u);
    // IsEof turns true as soon as every plain byte is delivered, before any read has met the
    // trailer.
    EXPECT_TRUE(c.IsEof());
    // Each further read fails with no bytes, the same way every time.
    EXPECT_EQ(c.Read(buf, 300, &n), PFILE_ERR_CRYPTO_CHUNK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(c.Read(buf, 300, &n), PFILE_ERR_CRYPTO_CHUNK);
    // The shared line reading works through Read.
    TestFile text(WriteContainer(Bytes{'a', '\r', '\n', 'b'}, 6));
    PFileCrypto t;
    ASSERT_EQ(t.Open(&text, false, true, 103), 0);
    PStringA line;
    // The returned line keeps its \r\n ending, and a last line without an ending comes back as it
    // stands.
    EXPECT_EQ(t.ReadLine(line), 0);
    EXPECT_STREQ(line.c_str(), "a\r\n");
    EXPECT_EQ(t.ReadLine(line), 0);
    EXPECT_STREQ(line.c_str(), "b");
}

TEST(PFileCrypto, VersionOneReadsLikeVersionTwo) {
    // 70000 bytes make three version-1 chunks, the last one short.
    Bytes data = Sample(70000, 3);
    for (int codec : {6, 103}) {
        ReadResult v1 = ReadBytes(MakeV1(data, codec));
        EXPECT_EQ(v1.open, 0);
        EXPECT_EQ(v1.size, 70000);  // from the big-endian total in the header
        EXPECT_EQ(v1.data, data);
        EXPECT_EQ(v1.read, PFILE_ERR_CRYPTO_CHUNK);
        // The same data written as version 2 reads back to identical bytes.
        EXPECT_EQ(ReadBytes(WriteContainer(data, codec)).data, v1.data);
    }
}

TEST(PFileCrypto, StreamWithoutSeekIsReadWithoutTrailer) {
    Bytes data = Sample(50000, 4);
    TestFile file(WriteContainer(data, 103));
    file.noSeek = true;
    // Reading needs no seek, but GetSize must reach the trailer, so on a stream it reports the
    // trailer status and -1.
    ReadResult r = ReadContainer(file);
    EXPECT_EQ(r.open, 0);
    EXPECT_EQ(r.sizeStatus, PFILE_ERR_CRYPTO_TRAILER);
    EXPECT_EQ(r.size, -1);
    EXPECT_EQ(r.data, data);
    EXPECT_EQ(r.read, PFILE_ERR_CRYPTO_CHUNK);
}

// Every status of the reader, each on a file broken in the matching way.
TEST(PFileCrypto, BrokenFilesGiveTheirStatus) {
    Bytes data = Sample(40000, 5);
    Bytes good = WriteContainer(data, 6);
    // 40000 bytes give two chunks: chunk0 at offset 64 with 32768 plain bytes, and chunk1 after
    // chunk0's encoded bytes with 7232. The cases corrupt one field at a time.
    const size_t chunk0 = 64, enc0 = Le32(good, chunk0 + 12), chunk1 = chunk0 + 64 + enc0;
    // Returns a changed copy, so every case starts from the intact file.
    auto with = [&](std::function<void(Bytes&)> change) {
        Bytes b = good;
        change(b);
        return b;
    };
    Bytes plainXml = {'<', '?', 'x', 'm', 'l', ' ', 'v', '?', '>', '<', 'a', '/', '>'};
    plainXml.resize(100, ' ');
    Bytes bigPlain = Sample(40000, 6);
    // open and read are the expected statuses of Open and of the read that ends the loop;
    // delivered is the count of plain bytes that came out first. A failed Open leaves every read
    // at the not-open status. A version-1 file needs its trailer to open, while version 2 does
    // not. A corrupt chunk0 stops delivery at 0, and a corrupt chunk1 stops it after the 32768
    // bytes of chunk0.
    struct Case {
        const char* what;
        Bytes file;
        int open;
        int read;        // status of the read that stops the loop
        size_t delivered;
    } cases[] = {
        {"plain text", plainXml, PFILE_ERR_CRYPTO_HEADER, PFILE_ERR_NOTOPEN, 0},
        {"shorter than a header", Bytes{'K', 'V', 'T', 'F', 2}, PFILE_ERR_READ, PFILE_ERR_NOTOPEN, 0},
        {"version 3", with([](Bytes& b) { b[4] = 3; }), PFILE_ERR_CRYPTO_VERSION, PFILE_ERR_NOTOPEN, 0},
        {"version 1, byte 5 set", MakeV1(data, 6, 1), PFILE_ERR_CRYPTO_VERSION, PFILE_ERR_NOTOPEN, 0},
        {"version 1 without trailer", with([](Bytes& b) { b[4] = 1; b[b.size() - 1] = 'X'; }),
         PFILE_ERR_CRYPTO_TRAILER, PFILE_ERR_NOTOPEN, 0},
        {"chunk magic", with([&](Bytes& b) { b[chunk1 + 3] = 'X'; }), 0, PFILE_ERR_CRYPTO_CHUNK, 32768},
        {"chunk data", with([&](Bytes& b) { b[chunk0 + 64 + enc0 / 2] ^= 0x55; }), 0, PFILE_ERR_CRYPTO_DECODE, 0},
        {"unknown chunk codec", with([&](Bytes& b) { b[chunk1 + 5] = 4; }), 0, PFILE_ERR_CRYPTO_DECODE, 32768},
        {"plain length too small", with([&](Bytes& b) { Put32(b, chunk0 + 8, 32767, false); }), 0,
         PFILE_ERR_CRYPTO_DECODE, 0},
        {"plain length too large", with([&](Bytes& b) { Put32(b, chunk1 + 8, 7233, false); }), 0,
         PFILE_ERR_CRYPTO_DECODE, 32768},
        {"plain length beyond a chunk", with([&](Bytes& b) { Put32(b, chunk0 + 8, 0xFFFFFFFF, false); }), 0,
         PFILE_ERR_CRYPTO_DECODE, 0},
        {"encoded length beyond the file", with([&](Bytes& b) { Put32(b, chunk1 + 12, 0xFFFFFF00, false); }), 0,
         PFILE_ERR_READ, 32768},
        {"encoded length into the trailer", with([&](Bytes& b) { Put32(b, chunk1 + 12, Le32(b, chunk1 + 12) + 1, false); }),
         0, PFILE_ERR_READ, 32768},
        {"truncated in a chunk", Bytes(good.begin(), good.begin() + chunk1 + 100), 0, PFILE_ERR_READ, 32768},
        {"truncated in a chunk header", Bytes(good.begin(), good.begin() + chunk1 + 30), 0, PFILE_ERR_READ, 32768},
    };
    // The declared plain length is checked against the decoded one in both directions: 32767 and
    // 7233 are one below and one above the real lengths. An encoded length that runs past the file
    // or into the trailer gives the read status.
    for (const Case& c : cases) {
        ReadResult r = ReadBytes(c.file);
        EXPECT_EQ(r.open, c.open) << c.what;
        EXPECT_EQ(r.read, c.read) << c.what;
        EXPECT_EQ(r.data.size(), c.delivered) << c.what;
        // Whatever came out must be the start of the original data, so a broken chunk never hands
        // out any of its bytes.
        if (c.delivered) { EXPECT_TRUE(std::equal(r.data.begin(), r.data.end(), data.begin())) << c.what; }
    }
    // A version-2 file without its trailer can still be read; only its size is unknown.
    ReadResult r = ReadBytes(with([](Bytes& b) { b[b.size() - 4] = 0; }));
    EXPECT_EQ(r.open, 0);
    EXPECT_EQ(r.sizeStatus, PFILE_ERR_CRYPTO_TRAILER);
    EXPECT_EQ(r.size, -1);
    EXPECT_EQ(r.data, data);
}

TEST(PFileCrypto, HugeDeclaredSizesOnAStreamFailWithoutAllocating) {
    // Without the file size at hand, an encoded length far beyond any chunk is refused as such.
    Bytes f = WriteContainer(Sample(100), 6);
    // Sets the first chunk's encoded length to 0xFFFFFFF0. With seeks refused, the reader cannot
    // compare this length to the file size, yet it gives the decode status rather than the read
    // status the seekable cases get.
    Put32(f, 64 + 12, 0xFFFFFFF0u, false);
    TestFile file(f);
    file.noSeek = true;
    ReadResult r = ReadContainer(file);
    EXPECT_EQ(r.open, 0);
    EXPECT_EQ(r.read, PFILE_ERR_CRYPTO_DECODE);
    // A chunk that inflates far beyond its declared plain length stops at that length.
    Bytes zeros(8u << 20, 0);
    uint8_t* out = nullptr;
    uint32_t len = 0;
    ASSERT_EQ(EncodeBuffer(zeros.data(), static_cast<uint32_t>(zeros.size()), &out, &len, 6), 0);
    Bytes enc(out, out + len);
    FreeCodecBuffer(out);
    Bytes chunk = MakeChunk(6, Bytes(32768), 0, false, &enc);
    // A version-2 header with no trailer, which the reader accepts, followed only by the forged
    // chunk.
    Bytes file2(64, 0);
    std::memcpy(file2.data(), "KVTF", 4);
    file2[4] = 2;
    file2.insert(file2.end(), chunk.begin(), chunk.end());
    r = ReadBytes(file2);
    EXPECT_EQ(r.read, PFILE_ERR_CRYPTO_DECODE);
    EXPECT_TRUE(r.data.empty());
}

// ---- Wrong use ----

TEST(PFileCrypto, OperationStatuses) {
    PFileCrypto c;
    uint8_t buf[4];
    uint32_t n = 0;
    int64_t pos = 0;
    // On a closed object every data operation reports not open, while Flush succeeds and IsEof
    // holds.
    EXPECT_EQ(c.Close(), PFILE_ERR_NOTOPEN);
    EXPECT_EQ(c.Read(buf, 4, &n), PFILE_ERR_NOTOPEN);
    EXPECT_EQ(c.Write(buf, 4, &n), PFILE_ERR_NOTOPEN);
    EXPECT_EQ(c.GetSize(&pos), PFILE_ERR_NOTOPEN);
    EXPECT_TRUE(c.IsEof());
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(c.Flush(), 0);
    // Seek, Tell and SetSize are refused whether the object is open or not.
    EXPECT_EQ(c.Seek(0, 0), PFILE_ERR_NOTSUPPORTED);
    EXPECT_EQ(c.Tell(&pos), PFILE_ERR_NOTSUPPORTED);
    EXPECT_EQ(c.SetSize(0), PFILE_ERR_NOTSUPPORTED);

    PString missing = Utf8ToWide("/nonexistent-dir/x.qvx");
    // Only reading with OPEN_EXISTING and writing with CREATE_ALWAYS are accepted. The mode errors
    // come back although the path does not exist, so they are checked before any attempt to open
    // it; only the valid read shows the missing file.
    EXPECT_EQ(c.Open(missing, PFILE_ACCESS_READ, PFILE_CREATE_ALWAYS), PFILE_ERR_OPENTYPE);
    EXPECT_EQ(c.Open(missing, PFILE_ACCESS_WRITE, PFILE_OPEN_EXISTING), PFILE_ERR_OPENTYPE);
    EXPECT_EQ(c.Open(missing, PFILE_ACCESS_WRITE, PFILE_OPEN_ALWAYS), PFILE_ERR_OPENTYPE);
    EXPECT_EQ(c.Open(missing, PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_OPEN_EXISTING), PFILE_ERR_ACCESS);
    EXPECT_EQ(c.Open(missing, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), PFILE_ERR_NOTFOUND);

    TestFile wf;
    // In write mode IsEof is true from the start, and an Open while open fails before looking at
    // the path.
    ASSERT_EQ(c.Open(&wf, false, false, 103), 0);
    EXPECT_TRUE(c.IsOpen());
    EXPECT_TRUE(c.IsEof());
    EXPECT_EQ(c.Open(missing, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), PFILE_ERR_ALREADYOPEN);
    // Reading from a writer gives the access status.
    EXPECT_EQ(c.Read(buf, 4, &n), PFILE_ERR_ACCESS);
    EXPECT_EQ(c.Seek(0, 0), PFILE_ERR_NOTSUPPORTED);
    EXPECT_EQ(c.Write("abcd", 4, &n), 0);
    EXPECT_EQ(c.Flush(), 0);  // writes the four bytes as a chunk and flushes the file
    EXPECT_EQ(wf.flushes, 1);
    EXPECT_EQ(c.Close(), 0);
    EXPECT_EQ(ReadBytes(wf.Content()).data, (Bytes{'a', 'b', 'c', 'd'}));

    TestFile rf(WriteContainer(Bytes{1, 2}, 103));
    // The same object can be opened again after Close.
    ASSERT_EQ(c.Open(&rf, false, true, 103), 0);
    EXPECT_EQ(c.Write(buf, 4, &n), PFILE_ERR_ACCESS);
    EXPECT_EQ(c.Close(), 0);
    EXPECT_TRUE(rf.IsOpen());  // not owned: left open
}

// ---- Write failures ----

TEST(PFileCrypto, WriteFailuresAreReportedAndNeverDuplicateChunks) {
    // 50000 bytes make one full chunk and a second of 17232.
    Bytes data = Sample(50000, 8);
    const size_t full = WriteContainer(data, 6).size();
    // Fail in the header, in the first chunk, in the last chunk, in the trailer.
    for (int64_t failAt : {int64_t(10), int64_t(200), int64_t(full - 100), int64_t(full - 10)}) {
        TestFile file;
        file.failAfter = failAt;
        PFileCrypto c;
        int open = c.Open(&file, false, false, 6);
        // A budget inside the 64-byte header makes Open fail and leaves the object closed.
        if (failAt < 64) {
            EXPECT_EQ(open, PFILE_ERR_WRITE);
            EXPECT_FALSE(c.IsOpen());
            continue;
        }
        ASSERT_EQ(open, 0);
        uint32_t n = 0;
        // Only a failure in the first chunk reaches Write; the second chunk stays buffered until
        // Close, so for the last two budgets Write succeeds.
        int w = c.Write(data.data(), static_cast<uint32_t>(data.size()), &n);
        if (w != 0) {
            EXPECT_EQ(w, PFILE_ERR_WRITE) << failAt;
            EXPECT_EQ(n, 32768u);  // the first chunk had to go out before more could be taken
            // After a failure, every further Write fails at once.
            EXPECT_EQ(c.Write(data.data(), 10, &n), PFILE_ERR_WRITE);
        }
        size_t before = file.written.size();
        int calls = file.writeCalls;
        // The first Close reports the failure; a Close after it writes nothing more and lets go.
        EXPECT_EQ(c.Close(), PFILE_ERR_WRITE) << failAt;
        // When the failure comes during Close, that Close issues writes, returns the error and
        // leaves the object open; the second Close writes nothing and closes it.
        if (w == 0) {
            EXPECT_GT(file.writeCalls, calls);
            before = file.written.size();
            calls = file.writeCalls;
            EXPECT_TRUE(c.IsOpen());
            EXPECT_EQ(c.Close(), PFILE_ERR_WRITE) << failAt;
        }
        // Against the snapshot taken after the last writing call, no bytes and no calls were
        // added, so no chunk is ever sent twice.
        EXPECT_EQ(file.written.size(), before) << failAt;
        EXPECT_EQ(file.writeCalls, calls) << failAt;
        EXPECT_FALSE(c.IsOpen());
        EXPECT_EQ(c.Close(), PFILE_ERR_NOTOPEN);
    }
}

TEST(PFileCrypto, EncodingFailureIs55AndWritesNothing) {
    TestFile file;
    PFileCrypto c;
    ASSERT_EQ(c.Open(&file, false, false, 4), 0);  // no such codec
    Bytes data = Sample(40000);
    uint32_t n = 0;
    // Open accepts the codec; encoding fails only when the first full chunk is emitted, after
    // 32768 bytes were taken.
    EXPECT_EQ(c.Write(data.data(), static_cast<uint32_t>(data.size()), &n), PFILE_ERR_CRYPTO_ENCODE);
    EXPECT_EQ(n, 32768u);
    // Close reports the stored encoding error, and no chunk bytes reach the file.
    EXPECT_EQ(c.Close(), PFILE_ERR_CRYPTO_ENCODE);
    EXPECT_TRUE(c.IsOpen());  // stays open after a failed Close
    EXPECT_EQ(file.written.size(), 64u);  // the header only
}

// ---- Opening as container or plain data ----

TEST(PFileCrypto, OpenContainerReaderFallsBackOrRefuses) {
    Bytes data = Sample(1000);
    {
        TestFile file(WriteContainer(data, 103));
        int status = -1;
        // A container gives a new reader over the file; with the ownership flag false, deleting
        // the reader leaves the file open.
        PFile* f = OpenContainerReader(&file, false, &status);
        EXPECT_EQ(status, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetType(), PFILE_TYPE_CRYPTO);
        delete f;
        EXPECT_TRUE(file.IsOpen());
    }
    {
        Bytes plain = {'<', 'a', '>', 'x', '<', '/', 'a', '>'};
        plain.resize(200, '\n');
        TestFile file(plain);
        // The file sits at 50 when handed over. For plain data the function returns the file
        // itself with the header status and its position back at 0.
        file.PFileMemoryBuffer::Seek(50, PFILE_SEEK_START);
        int status = -1;
        PFile* f = OpenContainerReader(&file, true, &status);
        EXPECT_EQ(status, PFILE_ERR_CRYPTO_HEADER);
        EXPECT_EQ(f, &file);
        int64_t pos = -1;
        file.Tell(&pos);
        EXPECT_EQ(pos, 0);
    }
    for (bool deleteIt : {false, true}) {
        Bytes v3 = WriteContainer(data, 103);
        v3[4] = 3;
        TestFile* file = new TestFile(v3);
        int status = -1;
        // An unsupported version gives null and the version status; with the flag set, the call
        // deletes the file.
        EXPECT_EQ(OpenContainerReader(file, deleteIt, &status), nullptr);
        EXPECT_EQ(status, PFILE_ERR_CRYPTO_VERSION);
        if (!deleteIt) delete file;  // with the flag it is gone already (the leak check sees otherwise)
    }
}

TEST(PFileCrypto, OpenContainerOrPlainByPath) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    // Writes the bytes to a file in the temp directory and returns its path; each file is removed
    // after its case.
    auto put = [&](const char* name, const Bytes& b) {
        std::string p = dir + "/" + name;
        FILE* fp = std::fopen(p.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), fp);
        std::fclose(fp);
        return p;
    };
    Bytes data = Sample(5000);
    Bytes v3 = WriteContainer(data, 6);
    v3[4] = 3;
    struct Case {
        std::string path;
        // Both container versions open as readers, and plain data opens as a stdio file with
        // status 0. An unsupported version or a missing file gives null with its status.
        int type;  // -1: null
        int status;
    } cases[] = {
        {put("pfc_container.qvx", WriteContainer(data, 6)), PFILE_TYPE_CRYPTO, 0},
        {put("pfc_v1.qvx", MakeV1(data, 103)), PFILE_TYPE_CRYPTO, 0},
        {put("pfc_plain.xml", Bytes{'<', 'a', '/', '>'}), PFILE_TYPE_STDIO, 0},
        {put("pfc_v3.qvx", v3), -1, PFILE_ERR_CRYPTO_VERSION},
        {dir + "/pfc_missing.qvx", -1, PFILE_ERR_NOTFOUND},
    };
    for (const Case& c : cases) {
        int status = -1;
        PFile* f = OpenContainerOrPlain(Utf8ToWide(c.path.c_str()), &status);
        EXPECT_EQ(status, c.status) << c.path;
        EXPECT_EQ(f ? f->GetType() : -1, c.type) << c.path;
        // delete on a null result does nothing.
        delete f;
        std::remove(c.path.c_str());
    }
}

}  // namespace
