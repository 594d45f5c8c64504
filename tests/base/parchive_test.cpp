// Zip archives: writing and reading back through memory and disk files, the status table of entries,
// searching, empty archives, entry files that outlive their archive and hostile archives.
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/parchive.h"

namespace {

PString W(const char* utf8) { return Utf8ToWide(utf8); }

// Copies the whole content of a memory file by its size, not its position, so the current position
// does not matter; an empty file gives an empty string without touching its buffer.
std::string Bytes(PFileMemoryBuffer& f) {
    int64_t size = 0;
    f.GetSize(&size);
    return size ? std::string(reinterpret_cast<char*>(f.GetBuffer()), static_cast<size_t>(size)) : std::string();
}

// Reads from the current position in 4096-byte pieces until Read fails or returns no bytes; a read
// error just ends the data, so a short result is the only sign of failure.
std::string ReadAll(PFile* f) {
    std::string out;
    char buf[4096];
    uint32_t n = 0;
    while (f->Read(buf, sizeof buf, &n) == PFILE_OK && n > 0) out.append(buf, n);
    return out;
}

// Extracts an entry of an archive open for reading; "<status N>" when it cannot.
std::string Extract(PArchive& a, const char* name) {
    PFile* f = nullptr;
    int status = a.OpenEntry(W(name), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &f);
    // A failure is turned into text so that one EXPECT_EQ can compare contents and failures alike;
    // f is used only after success.
    if (status != PFILE_OK) return "<status " + std::to_string(status) + ">";
    // Every entry opened for reading must come back as a temporary-type file, which the caller
    // owns and deletes.
    EXPECT_EQ(f->GetType(), PFILE_TYPE_TEMPORARY);
    std::string data = ReadAll(f);
    delete f;
    return data;
}

// Deterministic bytes from a linear congruential recurrence on seed: each byte is the low 8 bits
// of the state shifted right by 16, so the same size and seed always give the same string, one
// that compresses poorly.
std::string Pseudorandom(size_t size, unsigned seed) {
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    return s;
}

// Writes a zip archive of the entries into a new memory file.
void MakeArchive(PFileMemoryBuffer& out, const std::vector<std::pair<const char*, std::string>>& entries) {
    // Created empty and readable as well as writable, so the finished archive can be read back
    // from the same memory file.
    ASSERT_EQ(out.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    PArchiveZip a;
    ASSERT_EQ(a.Open(&out, PFILE_ACCESS_WRITE, false), PFILE_OK);
    for (auto& e : entries) {
        ASSERT_EQ(a.WriteEntry(W(e.first), e.second.data(), static_cast<uint32_t>(e.second.size())), PFILE_OK);
    }
    // Close writes out the archive, and failures to write surface here, so its status is checked.
    ASSERT_EQ(a.Close(), PFILE_OK);
}

// A source file that records its reads and whether it was deleted.
struct SourceFile : PFileMemoryBuffer {
    // Size argument of each Read call, in order, so a test can check the pieces a copier asks for.
    std::vector<uint32_t> reads;
    // Points at a flag the test owns; the destructor raises it so the test can tell whether an
    // owning call deleted the file.
    bool* deleted = nullptr;
    ~SourceFile() override {
        if (deleted) *deleted = true;
    }
    // Records the requested size before delegating, so reads that return short are counted too.
    int Read(void* buffer, uint32_t size, uint32_t* count) override {
        reads.push_back(size);
        return PFileMemoryBuffer::Read(buffer, size, count);
    }
};

// Sets the inherited extraction bounds directly, so a test can use bounds small enough to hit with
// a few hundred kilobytes.
struct LimitedZip : PArchiveZip {
    LimitedZip(int64_t perEntry, int64_t total) {
        m_maxEntrySize = perEntry;
        m_maxTotalSize = total;
    }
};

// Overwrites four bytes at at with v, least significant first as zip header fields are laid out;
// the string must already be long enough.
void PutLe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// Reads a little-endian value of 1 to 4 bytes, accumulating from the highest byte down: bytes 34
// 12 with bytes = 2 give 0x1234.
uint32_t Le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}

// An entry as both of its headers describe it, with its stored bytes.
struct HeaderEntry {
    std::string name;
    // Flag bits written unchanged into both headers.
    uint16_t flags = 0;
    // Method number as stored; the cases below use 0 for stored bytes and 8 for deflate.
    uint16_t method = 0;
    // Written as given, whether or not it matches the data, so wrong sums can be forged.
    uint32_t crc = 0;
    uint32_t size = 0;  // uncompressed, as declared
    std::string data;   // stored bytes (their length is the compressed size)
};

// A zip archive made by hand, so that its headers can say anything: local headers, the central
// directory and the end record, without data descriptors or extra fields.
std::string HandMadeZip(const std::vector<HeaderEntry>& entries) {
    // Appends v as little-endian bytes, growing the string, where PutLe32 overwrites in place.
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
    };
    std::string out, central;
    for (const HeaderEntry& e : entries) {
        // Offset of this entry's local header, kept for its central directory entry.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        std::string fields;  // version needed .. extra length, shared by both headers
        le(fields, 20, 2);
        le(fields, e.flags, 2);
        le(fields, e.method, 2);
        // Time and date are fixed so the output is the same on every run.
        le(fields, 0, 2);
        le(fields, 0x21, 2);
        le(fields, e.crc, 4);
        // The compressed size is the length of the stored bytes, while the uncompressed size is
        // taken as declared, so the two can be made to disagree.
        le(fields, static_cast<uint32_t>(e.data.size()), 4);
        le(fields, e.size, 4);
        le(fields, static_cast<uint32_t>(e.name.size()), 2);
        le(fields, 0, 2);
        // Local header: signature, the shared fields, then name and data, with no extra field or
        // data descriptor.
        out += "PK\x03\x04" + fields + e.name + e.data;
        // The central entry repeats the same fields after its signature and a version-made-by of
        // 20, which is why ReadHeaders can compare them at fixed offsets.
        central += "PK\x01\x02";
        le(central, 20, 2);
        central += fields;
        le(central, 0, 2);  // comment length
        le(central, 0, 2);  // disk
        le(central, 0, 2);  // internal attributes
        le(central, 0, 4);  // external attributes
        le(central, offset, 4);
        central += e.name;
    }
    // The central directory starts where the last entry's data ended; the end record stores this
    // offset.
    const uint32_t at = static_cast<uint32_t>(out.size());
    out += central + "PK\x05\x06";
    // End record: zero disk numbers, the entry count on this disk and in total, the directory size
    // and offset, and a zero comment length.
    le(out, 0, 4);
    le(out, static_cast<uint32_t>(entries.size()), 2);
    le(out, static_cast<uint32_t>(entries.size()), 2);
    le(out, static_cast<uint32_t>(central.size()), 4);
    le(out, at, 4);
    le(out, 0, 2);
    return out;
}

// The entry of that name as the central directory and its local header describe it; the two must agree
// on everything a reader uses. A name not found gives an empty name.
HeaderEntry ReadHeaders(const std::string& zip, const std::string& name) {
    HeaderEntry found;
    // Walks every central directory signature; if several entries carry the name, the last one
    // read wins.
    for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
        // Name length sits at central offset 28 and the name from offset 46; the local header
        // offset is at 42.
        const size_t n = Le(zip, at + 28, 2);
        if (zip.compare(at + 46, n, name) != 0 || n != name.size()) continue;
        const size_t local = Le(zip, at + 42, 4);
        // The stored offset must lead to a local header signature.
        EXPECT_EQ(zip.compare(local, 4, "PK\x03\x04"), 0);
        // Flags, method, check sum, both sizes: central at +8, local at +6, same layout.
        EXPECT_EQ(zip.substr(at + 8, 2), zip.substr(local + 6, 2)) << "flags of " << name;
        EXPECT_EQ(zip.substr(at + 10, 2), zip.substr(local + 8, 2)) << "method of " << name;
        EXPECT_EQ(zip.substr(at + 16, 12), zip.substr(local + 14, 12)) << "check sum and sizes of " << name;
        found.name = name;
        found.flags = static_cast<uint16_t>(Le(zip, at + 8, 2));
        found.method = static_cast<uint16_t>(Le(zip, at + 10, 2));
        found.crc = Le(zip, at + 16, 4);
        found.size = Le(zip, at + 24, 4);
        // Data begins after the 30-byte local header, its name and its extra field, using the
        // local header's own lengths.
        const size_t data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        // Takes the compressed size from the central entry at offset 20, so data holds the stored
        // bytes, not decoded ones.
        found.data = zip.substr(data, Le(zip, at + 20, 4));
    }
    return found;
}

// Raw deflate of the bytes (as a zip entry holds them).
std::string RawDeflate(const std::string& in) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    // Window bits of -15 make zlib write raw deflate with no zlib header or trailer, the form zip
    // entries hold.
    deflateInit2(&zs, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the whole output, so one deflate call with Z_FINISH completes
    // it.
    std::string out(deflateBound(&zs, static_cast<uLong>(in.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // Trims the buffer to what deflate actually produced.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

uint32_t Crc(const std::string& s) {
    // CRC-32 from zlib, started from 0, the check sum zip headers carry.
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

}  // namespace

TEST(PArchiveZip, RoundTripInMemory) {
    const std::string text = "[Section]\r\nKey=Value\r\n";
    const std::string noise = Pseudorandom(50000, 7);  // does not shrink, deflated all the same
    // 300003 bytes written through an entry file in one WriteString call; the text holds no NUL,
    // as the C-string argument needs.
    const std::string big = std::string(300000, 'z') + "end";
    PFileMemoryBuffer zipFile;
    ASSERT_EQ(zipFile.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    {
        PArchiveZip a;
        EXPECT_EQ(a.GetType(), PARCHIVE_TYPE_ZIP);
        ASSERT_EQ(a.Open(&zipFile, PFILE_ACCESS_WRITE, false), PFILE_OK);
        // The second Open is refused and leaves the first opening in place, as the writes that
        // follow show.
        EXPECT_EQ(a.Open(&zipFile, PFILE_ACCESS_WRITE, false), PFILE_ERR_ALREADYOPEN);
        ASSERT_EQ(a.WriteEntry(W("a.INI"), text.data(), static_cast<uint32_t>(text.size())), PFILE_OK);
        ASSERT_EQ(a.WriteEntry(W("b.txt"), noise.data(), static_cast<uint32_t>(noise.size())), PFILE_OK);
        PFile* e = nullptr;
        // The entry file gathers the data, and its entry is added when the file is closed, here
        // explicitly.
        ASSERT_EQ(a.OpenEntry(W("c.ini"), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS, &e), PFILE_OK);
        EXPECT_EQ(e->GetType(), PFILE_TYPE_ZIPENTRY);
        // An entry file cannot be reopened by path.
        EXPECT_EQ(e->Open(PString(), PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_ERR_NOTSUPPORTED);
        uint32_t n = 0;
        char c;
        // A write-only entry refuses reads.
        EXPECT_EQ(e->Read(&c, 1, &n), PFILE_ERR_ACCESS);
        ASSERT_EQ(e->WriteString(big.c_str()), PFILE_OK);
        ASSERT_EQ(e->Close(), PFILE_OK);
        // After Close the entry file refuses writes, though the object still has to be deleted.
        EXPECT_EQ(e->Write("x", 1, &n), PFILE_ERR_NOTOPEN);
        delete e;
        // A two-byte UTF-8 character, a slash and no data, so non-ASCII names and zero-length
        // entries must both survive.
        ASSERT_EQ(a.WriteEntry(W("\xC3\xBC" "ber/empty.ini"), "", 0), PFILE_OK);
        ASSERT_EQ(a.Close(), PFILE_OK);
    }
    // Read back from a borrowed copy of the bytes.
    std::string bytes = Bytes(zipFile);
    PFileMemoryBuffer borrowed;
    ASSERT_EQ(borrowed.OpenOnBuffer(bytes.data(), static_cast<int64_t>(bytes.size())), PFILE_OK);
    PArchiveZip a;
    ASSERT_EQ(a.Open(&borrowed, PFILE_ACCESS_READ, false), PFILE_OK);
    EXPECT_EQ(Extract(a, "a.ini"), text);  // names match ignoring case
    EXPECT_EQ(Extract(a, "B.TXT"), noise);
    EXPECT_EQ(Extract(a, "c.ini"), big);
    EXPECT_EQ(Extract(a, "\xC3\xBC" "ber/empty.ini"), "");
    for (const char* name : {"a.INI", "b.txt", "c.ini"}) {
        int64_t size = -1;
        int method = -1;
        ASSERT_EQ(a.GetEntryInfo(W(name), &size, &method), PFILE_OK);
        // Method 8 for all three, whether written by WriteEntry or through an entry file.
        EXPECT_EQ(method, 8) << name;
    }
    PString name;
    // Patterns match ignoring case, results come in archive order, and * crosses the slash, so the
    // entry in a folder also matches *.ini.
    ASSERT_TRUE(a.FindFirst(name, W("*.ini")));
    EXPECT_TRUE(name == u"a.INI");
    ASSERT_TRUE(a.FindNext(name));
    EXPECT_TRUE(name == u"c.ini");
    ASSERT_TRUE(a.FindNext(name));
    EXPECT_TRUE(name == u"\u00fcber/empty.ini");
    EXPECT_FALSE(a.FindNext(name));
    // ? stands for exactly one character.
    EXPECT_TRUE(a.FindFirst(name, W("?.TXT")));
    EXPECT_TRUE(name == u"b.txt");
    // A FindFirst that matches nothing ends the search, so FindNext after it fails too.
    EXPECT_FALSE(a.FindFirst(name, W("*.png")));
    EXPECT_FALSE(a.FindNext(name));
    EXPECT_EQ(a.Close(), PFILE_OK);
    // After Close there are no entries to search.
    EXPECT_FALSE(a.FindFirst(name, W("*")));
    // Reading never wrote into the borrowed buffer: it still matches the copy.
    EXPECT_STREQ(Bytes(borrowed).c_str(), bytes.c_str());
}

// Names are looked up ignoring case; where an archive made elsewhere holds names that differ only in
// case, the exact one is found.
TEST(PArchiveZip, ExactNameWinsOverCaseTwin) {
    PFileMemoryBuffer made;
    MakeArchive(made, {{"a.txt", "lower"}, {"b.txt", "UPPER!"}});
    std::string bytes = Bytes(made);
    // Turns every b.txt, in local header and central directory alike, into A.txt by overwriting
    // its first character; the next search starts at the changed spot, which no longer matches.
    // Names lie outside the check sums, so the archive stays valid with two names differing only
    // in case.
    for (size_t at = bytes.find("b.txt"); at != std::string::npos; at = bytes.find("b.txt", at)) bytes[at] = 'A';
    PFileMemoryBuffer twins;
    ASSERT_EQ(twins.OpenOnBuffer(bytes.data(), static_cast<int64_t>(bytes.size())), PFILE_OK);
    PArchiveZip a;
    ASSERT_EQ(a.Open(&twins, PFILE_ACCESS_READ, false), PFILE_OK);
    // The exact name finds the second entry even though a.txt matches ignoring case and comes
    // first.
    EXPECT_EQ(Extract(a, "A.txt"), "UPPER!");
    EXPECT_EQ(Extract(a, "a.txt"), "lower");
    EXPECT_EQ(Extract(a, "A.TXT"), "lower");  // no exact match: the first in archive order
    int64_t size = 0;
    // Entry info uses the same lookup: size 6 is the length of UPPER!, not of lower; a null method
    // pointer is accepted.
    EXPECT_EQ(a.GetEntryInfo(W("A.txt"), &size, nullptr), PFILE_OK);
    EXPECT_EQ(size, 6);
}

TEST(PArchiveZip, StatusTable) {
    PFileMemoryBuffer readable;
    MakeArchive(readable, {{"present.txt", "data"}});
    PFileMemoryBuffer writable;
    ASSERT_EQ(writable.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);

    PArchiveZip reader, writer, closed;
    // MakeArchive leaves the position after its writes; the file is rewound before reading, as
    // every reread in these tests is.
    readable.Seek(0, PFILE_SEEK_START);
    ASSERT_EQ(reader.Open(&readable, PFILE_ACCESS_READ, false), PFILE_OK);
    ASSERT_EQ(writer.Open(&writable, PFILE_ACCESS_WRITE, false), PFILE_OK);
    PFile* keep = nullptr;
    // Kept open through the table, so its name counts as taken though its entry is not yet added.
    ASSERT_EQ(writer.OpenEntry(W("Dup.txt"), PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &keep), PFILE_OK);
    // A written entry's name is known to the writer, so the same name in another case collides.
    ASSERT_EQ(writer.WriteEntry(W("written.txt"), "x", 1), PFILE_OK);

    // Each row is one way OpenEntry must fail and the status it must give.
    struct Case {
        const char* what;
        PArchiveZip* archive;
        const char* name;
        int access, openType, status;
    } cases[] = {
        {"absent entry", &reader, "absent.txt", PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, PFILE_ERR_NOTFOUND},
        {"write on a read-only archive", &reader, "new.txt", PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, PFILE_ERR_ACCESS},
        {"read on an archive being written", &writer, "written.txt", PFILE_ACCESS_READ, PFILE_OPEN_EXISTING,
         PFILE_ERR_ACCESS},
        {"no access bits", &reader, "present.txt", 0, PFILE_OPEN_EXISTING, PFILE_ERR_ACCESS},
        {"read with create always", &reader, "present.txt", PFILE_ACCESS_READ, PFILE_CREATE_ALWAYS,
         PFILE_ERR_OPENTYPE},
        {"write with open existing", &writer, "new.txt", PFILE_ACCESS_WRITE, PFILE_OPEN_EXISTING, PFILE_ERR_OPENTYPE},
        {"name written, other case", &writer, "WRITTEN.TXT", PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, PFILE_ERR_EXISTS},
        {"name of an open entry file", &writer, "dup.TXT", PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS, PFILE_ERR_EXISTS},
        {"archive not open", &closed, "present.txt", PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, PFILE_ERR_NOTOPEN},
    };
    for (const Case& c : cases) {
        // Starts non-null so the check after the call proves each failing OpenEntry sets the out
        // pointer to null.
        PFile* f = reinterpret_cast<PFile*>(1);
        EXPECT_EQ(c.archive->OpenEntry(W(c.name), c.access, c.openType, &f), c.status) << c.what;
        EXPECT_EQ(f, nullptr) << c.what;
    }
    // None of the failures disturbed the reader; the lookup ignores case.
    EXPECT_EQ(Extract(reader, "PRESENT.TXT"), "data");
    delete keep;  // adds it
    EXPECT_EQ(writer.Close(), PFILE_OK);
    // Closing an archive that was never opened is not an error.
    EXPECT_EQ(closed.Close(), PFILE_OK);

    // Access must be exactly read or exactly write; a failed Open leaves the archive closed and has
    // released an owned file.
    for (int access : {0, PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_ACCESS_WRITE | PFILE_ACCESS_APPEND,
                       PFILE_ACCESS_READ | PFILE_ACCESS_TEXT}) {
        PArchiveZip a;
        auto* owned = new PFileMemoryBuffer();
        owned->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
        EXPECT_EQ(a.Open(owned, access, true), PFILE_ERR_ACCESS) << access;
        // An archive left closed by a failed Open refuses entries with not open.
        EXPECT_EQ(a.OpenEntry(W("x"), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &keep), PFILE_ERR_NOTOPEN);
    }
}

TEST(PArchiveZip, EmptyArchivesAndEmptyNames) {
    PFileMemoryBuffer out;
    ASSERT_EQ(out.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    uint32_t n = 0;
    // 27 bytes of prior content, to see whether writing an archive replaces them.
    ASSERT_EQ(out.Write("old bytes that must go away", 27, &n), PFILE_OK);
    {
        PArchiveZip a;
        ASSERT_EQ(a.Open(&out, PFILE_ACCESS_WRITE, false), PFILE_OK);
        PFile* e = nullptr;
        // An empty name is accepted when opening the entry file.
        ASSERT_EQ(a.OpenEntry(PString(), PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &e), PFILE_OK);
        ASSERT_EQ(e->Write("ignored", 7, &n), PFILE_OK);
        EXPECT_EQ(e->Close(), PFILE_OK);  // an empty name adds nothing
        delete e;
        EXPECT_EQ(a.Close(), PFILE_OK);
    }
    // The file holds only the 22-byte end record: its four-byte signature and 18 zero bytes, as
    // every count, size and offset is zero. Had the archive only overwritten the start, 5 of the
    // 27 old bytes would remain.
    EXPECT_EQ(Bytes(out), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    out.Seek(0, PFILE_SEEK_START);
    PArchiveZip a;
    ASSERT_EQ(a.Open(&out, PFILE_ACCESS_READ, false), PFILE_OK);
    PString name;
    // The empty archive opens and has nothing to find.
    EXPECT_FALSE(a.FindFirst(name, W("*")));
    a.Close();

    // A file of no bytes is no archive.
    PFileMemoryBuffer nothing;
    ASSERT_EQ(nothing.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    // The object is reused after Close; a zero-byte file has no end record.
    EXPECT_EQ(a.Open(&nothing, PFILE_ACCESS_READ, false), PFILE_ERR_ZIP);
}

TEST(PArchiveZip, OnDiskThroughPaths) {
    const char* base = std::getenv("TMPDIR");
    // Under TMPDIR, or /tmp when it is unset or empty, made unique per process by its id so
    // parallel runs do not collide.
    std::string path = std::string(base && *base ? base : "/tmp") + "/parchive_test_" + std::to_string(getpid()) + ".zip";
    PString wpath = Utf8ToWide(path.c_str());
    {
        PArchiveZip a;
        // Opening by path with create-always makes the file on disk; the archive opens it itself.
        ASSERT_EQ(a.Open(wpath, PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), PFILE_OK);
        ASSERT_EQ(a.WriteEntry(W("one.txt"), "1", 1), PFILE_OK);
        // Close finishes the file on disk so it can be opened again below.
        ASSERT_EQ(a.Close(), PFILE_OK);
    }
    PArchiveZip a;
    EXPECT_EQ(a.Open(wpath, PFILE_ACCESS_READ, PFILE_CREATE_ALWAYS), PFILE_ERR_ACCESS);  // the file's own check
    // An access the archive refuses leaves the file on disk as it was.
    EXPECT_EQ(a.Open(wpath, PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), PFILE_ERR_ACCESS);
    // The file made above is still intact after the two refusals.
    ASSERT_EQ(a.Open(wpath, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), PFILE_OK);
    EXPECT_EQ(Extract(a, "one.txt"), "1");
    a.Close();
    ::unlink(path.c_str());
    // The file was unlinked, so the same path now gives not found, and the test leaves nothing
    // behind.
    EXPECT_EQ(a.Open(wpath, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), PFILE_ERR_NOTFOUND);
}

TEST(PArchiveZip, AddEntryFromFileCopiesInPiecesAndReleasesTheSource) {
    PFileMemoryBuffer out;
    ASSERT_EQ(out.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    PArchiveZip a;
    ASSERT_EQ(a.Open(&out, PFILE_ACCESS_WRITE, false), PFILE_OK);
    // 10000 bytes, so the copy needs two full 4096-byte reads and a 1808-byte rest.
    const std::string data = Pseudorandom(10000, 3);
    bool deleted = false;
    auto* source = new SourceFile();
    source->deleted = &deleted;
    ASSERT_EQ(source->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    uint32_t n = 0;
    source->Write(data.data(), 10000, &n);  // positioned at the end: copied from the start anyway
    SourceFile kept;
    // With ownership passed, the source is deleted after the copy, which raises deleted.
    ASSERT_EQ(a.AddEntryFromFile(W("data.bin"), source, true), PFILE_OK);
    EXPECT_TRUE(deleted);
    // The source is released also when the entry cannot be made.
    deleted = false;
    // This source is never opened; the call fails on the name, which clashes with data.bin
    // ignoring case.
    source = new SourceFile();
    source->deleted = &deleted;
    EXPECT_EQ(a.AddEntryFromFile(W("DATA.bin"), source, true), PFILE_ERR_EXISTS);
    EXPECT_TRUE(deleted);
    ASSERT_EQ(a.Close(), PFILE_OK);

    // kept is on the stack and not handed over, so it is filled and then read in place.
    kept.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    kept.Write(data.data(), 10000, &n);
    PFileMemoryBuffer out2;
    ASSERT_EQ(out2.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    PArchiveZip b;
    ASSERT_EQ(b.Open(&out2, PFILE_ACCESS_WRITE, false), PFILE_OK);
    ASSERT_EQ(b.AddEntryFromFile(W("data.bin"), &kept, false), PFILE_OK);
    // Only the copy's reads: 10000 bytes in 4096-byte pieces is 4096 + 4096 + 1808, with no
    // further read once the size is reached.
    EXPECT_EQ(kept.reads, (std::vector<uint32_t>{4096, 4096, 1808}));
    ASSERT_EQ(b.Close(), PFILE_OK);

    // Reuses a, closed above, to read back the first archive.
    out.Seek(0, PFILE_SEEK_START);
    ASSERT_EQ(a.Open(&out, PFILE_ACCESS_READ, false), PFILE_OK);
    EXPECT_EQ(Extract(a, "data.bin"), data);
}

TEST(PArchiveZip, FailuresAreReported) {
    // An entry file outliving its archive: the archive reports the lost entry, the file fails cleanly.
    PFileMemoryBuffer out;
    ASSERT_EQ(out.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    PFile* orphan = nullptr;
    {
        PArchiveZip a;
        ASSERT_EQ(a.Open(&out, PFILE_ACCESS_WRITE, false), PFILE_OK);
        ASSERT_EQ(a.WriteEntry(W("kept.txt"), "k", 1), PFILE_OK);
        ASSERT_EQ(a.OpenEntry(W("lost.txt"), PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &orphan), PFILE_OK);
        uint32_t n = 0;
        ASSERT_EQ(orphan->Write("l", 1, &n), PFILE_OK);
        // Closing while an entry file is still open gives a write failure, yet the entries already
        // added are written out.
        EXPECT_EQ(a.Close(), PFILE_ERR_WRITE);
        // Closing the archive has closed the orphan too.
        EXPECT_EQ(orphan->Write("l", 1, &n), PFILE_ERR_NOTOPEN);
        EXPECT_FALSE(orphan->IsOpen());
    }
    // The orphan stays a valid object after its archive is gone and only needs deleting.
    EXPECT_EQ(orphan->Close(), PFILE_ERR_NOTOPEN);
    delete orphan;
    out.Seek(0, PFILE_SEEK_START);
    PArchiveZip r;
    ASSERT_EQ(r.Open(&out, PFILE_ACCESS_READ, false), PFILE_OK);
    EXPECT_EQ(Extract(r, "kept.txt"), "k");
    // The lost entry never reached the archive, so opening it fails.
    EXPECT_EQ(Extract(r, "lost.txt"), "<status 14>");
    r.Close();

    // A file that takes no writes: Close gives the file's status, not success.
    char block[64] = {};
    PFileMemoryBuffer readOnly;
    // OpenOnBuffer on the caller's block gives a file that takes no writes; opening the archive
    // for writing still succeeds.
    ASSERT_EQ(readOnly.OpenOnBuffer(block, sizeof block), PFILE_OK);
    PArchiveZip a;
    ASSERT_EQ(a.Open(&readOnly, PFILE_ACCESS_WRITE, false), PFILE_OK);
    // WriteEntry succeeds, so the refusal shows only when Close writes the archive.
    ASSERT_EQ(a.WriteEntry(W("x.txt"), "x", 1), PFILE_OK);
    EXPECT_EQ(a.Close(), PFILE_ERR_ACCESS);
    // The failed Close left the archive closed, so it opens again; an empty archive also fails
    // with the file's own status.
    ASSERT_EQ(a.Open(&readOnly, PFILE_ACCESS_WRITE, false), PFILE_OK);
    EXPECT_EQ(a.Close(), PFILE_ERR_ACCESS);  // also the empty archive
}

TEST(PArchiveZip, HostileArchivesGiveAStatus) {
    const std::string zeros(200000, '\0');
    PFileMemoryBuffer good;
    // Two 200000-byte entries of zeros, large enough to cross the bounds below.
    MakeArchive(good, {{"first.bin", zeros}, {"second.bin", zeros}, {"small.txt", "hello"}});
    const std::string bytes = Bytes(good);

    // Size bounds: per entry, and for everything extracted from one opened archive.
    {
        // The per-entry bound of 100000 is below first.bin's 200000 bytes, so it fails with status
        // 20; small.txt's 5 bytes pass, and the total bound of 2^40 never matters.
        LimitedZip a(100000, int64_t(1) << 40);
        good.Seek(0, PFILE_SEEK_START);
        ASSERT_EQ(a.Open(&good, PFILE_ACCESS_READ, false), PFILE_OK);
        EXPECT_EQ(Extract(a, "first.bin"), "<status 20>");
        EXPECT_EQ(Extract(a, "small.txt"), "hello");
    }
    {
        // Total bound 300000: first.bin's 200000 fits, but second.bin would bring the total to
        // 400000 and fails, though it alone fits the 2^30 per-entry bound.
        LimitedZip a(int64_t(1) << 30, 300000);
        good.Seek(0, PFILE_SEEK_START);
        ASSERT_EQ(a.Open(&good, PFILE_ACCESS_READ, false), PFILE_OK);
        EXPECT_EQ(Extract(a, "first.bin"), zeros);
        EXPECT_EQ(Extract(a, "second.bin"), "<status 20>");
        a.Close();
        // Reopening resets the running total, so second.bin now extracts.
        ASSERT_EQ(a.Open(&good, PFILE_ACCESS_READ, false), PFILE_OK);  // counted per opening
        EXPECT_EQ(Extract(a, "second.bin"), zeros);
    }

    // Find the central directory entry of first.bin to forge its header fields.
    size_t cd = bytes.find("PK\x01\x02");
    // The first central entry is first.bin's, since MakeArchive wrote it first; the forges below
    // patch at offsets from cd.
    ASSERT_NE(cd, std::string::npos);
    struct Forge {
        const char* what;
        std::function<void(std::string&)> change;
        const char* entry;
        const char* expected;  // extraction result; nullptr: Open itself fails with 80
    };
    // Offset 24 of a central entry is the uncompressed size and 42 the local header offset; both
    // truncations lose all or part of the 22-byte end record, so Open itself fails.
    const Forge forges[] = {
        {"declared size far beyond the bound", [&](std::string& s) { PutLe32(s, cd + 24, 0xF0000000u); }, "first.bin",
         "<status 20>"},
        {"declared size below the real one", [&](std::string& s) { PutLe32(s, cd + 24, 1000); }, "first.bin",
         "<status 80>"},
        {"local header offset past the end", [&](std::string& s) { PutLe32(s, cd + 42, 0x7FFFFFF0u); }, "first.bin",
         "<status 4>"},
        {"compressed data damaged",
         [&](std::string& s) {
             // first.bin's local header is the first in the file.
             size_t local = s.find("PK\x03\x04");
             // The 30-byte header and 9-byte name end at 39, so bytes 50 to 59 fall in the
             // compressed data and are inverted.
             for (size_t i = local + 50; i < local + 60; ++i) s[i] = static_cast<char>(~s[i]);
         },
         "first.bin", "<status 80>"},
        {"truncated in the middle", [&](std::string& s) { s.resize(s.size() / 2); }, "first.bin", nullptr},
        {"truncated end record", [&](std::string& s) { s.resize(s.size() - 10); }, "first.bin", nullptr},
        {"garbage", [&](std::string& s) { s = std::string(5000, 'G'); }, "first.bin", nullptr},
    };
    for (const Forge& f : forges) {
        SCOPED_TRACE(f.what);
        // A fresh copy each time, so forges do not add up; it is declared before in, which borrows
        // it, and so outlives it.
        std::string forged = bytes;
        f.change(forged);
        PFileMemoryBuffer in;
        ASSERT_EQ(in.OpenOnBuffer(forged.data(), static_cast<int64_t>(forged.size())), PFILE_OK);
        PArchiveZip a;
        int status = a.Open(&in, PFILE_ACCESS_READ, false);
        if (!f.expected) {
            EXPECT_EQ(status, PFILE_ERR_ZIP);
            continue;
        }
        // Every other forge still opens; the damage shows only when the entry is extracted.
        ASSERT_EQ(status, PFILE_OK);
        EXPECT_EQ(Extract(a, f.entry), f.expected);
    }
}

// An entry copied from its stored bytes (ReadEntryRaw, AddEntryRaw) comes out as it went in: method,
// check sum right or wrong, declared size, the flag bits that tell how to decode it, and the bytes.
// A reader then finds what it found in the original: the same text, or the same failure.
TEST(PArchiveZip, RawCopiesKeepWhatTheEntryWasStoredWith) {
    // Non-ASCII bytes plus 200 repeats; every case stores this text or its deflated form.
    const std::string text = "Kurzbeschreibung \xE2\x9C\x93 " + std::string(200, 'k');
    struct Case {
        const char* what;
        HeaderEntry entry;
        int read;  // status of reading the original (and the copy) through OpenEntry
    };
    // Each case forges the headers of a.txt; a read of -1 leaves the original's status unchecked
    // and only requires the copy to read as the original did.
    const Case cases[] = {
        {"stored, check sum right", {"a.txt", 0, 0, Crc(text), uint32_t(text.size()), text}, PFILE_OK},
        {"stored, check sum wrong", {"a.txt", 0, 0, 0x12345678, uint32_t(text.size()), text}, PFILE_ERR_ZIP},
        {"stored, declared size longer than the bytes",
         {"a.txt", 0, 0, Crc(text), uint32_t(text.size() + 5), text}, PFILE_ERR_ZIP},
        {"stored, the method's option bits set", {"a.txt", 0x0006, 0, 0xDEADBEEF, uint32_t(text.size()), text},
         PFILE_ERR_ZIP},
        {"deflated, check sum wrong, option bits set",
         {"a.txt", 0x0016, 8, 0x0BADC0DE, uint32_t(text.size()), RawDeflate(text)}, PFILE_ERR_ZIP},
        {"LZMA with its end-of-stream bit", {"a.txt", 0x0002, 14, 0x01020304, 99, "\x10\x02\x05\x00lzma-bytes"},
         -1},
        {"bzip2, damaged", {"a.txt", 0, 12, 0x01020304, 40, "BZh9 not really"}, PFILE_ERR_ZIP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // a.txt follows an ordinary entry, so its local header is not at offset 0 and the copy
        // must carry correct offsets.
        const std::string original = HandMadeZip({{"first.txt", 0, 0, Crc("one"), 3, "one"}, c.entry});
        PFileMemoryBuffer in;
        ASSERT_EQ(in.OpenOnBuffer(original.data(), static_cast<int64_t>(original.size())), PFILE_OK);
        PArchiveZip reader;
        ASSERT_EQ(reader.Open(&in, PFILE_ACCESS_READ, false), PFILE_OK);
        const std::string before = Extract(reader, "a.txt");
        if (c.read == PFILE_OK) {
            EXPECT_EQ(before, text);
        }
        // Error statuses are positive, so c.read > 0 selects the cases that must fail; -1 skips
        // both checks.
        if (c.read > 0) {
            EXPECT_EQ(before, "<status " + std::to_string(c.read) + ">");
        }
        PArchiveRawEntry raw;
        // Copies the entry's stored bytes and header values, reading at most 1 << 20 bytes.
        ASSERT_EQ(reader.ReadEntryRaw(W("a.txt"), 1 << 20, &raw), PFILE_OK);
        // Only the flag bits in PARCHIVE_RAW_FLAG_MASK travel with a raw entry; the rest come back
        // cleared.
        EXPECT_EQ(raw.flags, c.entry.flags & PARCHIVE_RAW_FLAG_MASK);

        PFileMemoryBuffer out;
        ASSERT_EQ(out.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
        {
            PArchiveZip writer;
            ASSERT_EQ(writer.Open(&out, PFILE_ACCESS_WRITE, false), PFILE_OK);
            // Ordinary entries on both sides of the raw one, so their offsets and headers must
            // stay right around it.
            ASSERT_EQ(writer.WriteEntry(W("before.txt"), "x", 1), PFILE_OK);
            ASSERT_EQ(writer.AddEntryRaw(W("a.txt"), raw), PFILE_OK);
            ASSERT_EQ(writer.WriteEntry(W("after.txt"), "y", 1), PFILE_OK);
            ASSERT_EQ(writer.Close(), PFILE_OK);
        }
        const std::string copy = Bytes(out);
        // ReadHeaders also checks that the copy's local and central headers agree.
        const HeaderEntry kept = ReadHeaders(copy, "a.txt");
        // Method, check sum and declared size are kept even when wrong, and the stored bytes are
        // identical.
        EXPECT_EQ(kept.method, c.entry.method);
        EXPECT_EQ(kept.crc, c.entry.crc);
        EXPECT_EQ(kept.size, c.entry.size);
        EXPECT_EQ(kept.flags & PARCHIVE_RAW_FLAG_MASK, c.entry.flags & PARCHIVE_RAW_FLAG_MASK);
        EXPECT_EQ(kept.data, c.entry.data);

        PFileMemoryBuffer again;
        ASSERT_EQ(again.OpenOnBuffer(copy.data(), static_cast<int64_t>(copy.size())), PFILE_OK);
        PArchiveZip copyReader;
        ASSERT_EQ(copyReader.Open(&again, PFILE_ACCESS_READ, false), PFILE_OK);
        // The copy succeeds or fails exactly as the original did, compared through the status
        // text.
        EXPECT_EQ(Extract(copyReader, "a.txt"), before);
        EXPECT_EQ(Extract(copyReader, "before.txt"), "x");
        EXPECT_EQ(Extract(copyReader, "after.txt"), "y");
    }

    // What cannot be copied as it is stored is refused: an encrypted entry, and stored bytes whose
    // declared size would not fit the headers.
    const std::string encrypted = HandMadeZip({{"a.txt", 0x0001, 0, Crc(text), uint32_t(text.size()), text}});
    PFileMemoryBuffer in;
    ASSERT_EQ(in.OpenOnBuffer(encrypted.data(), static_cast<int64_t>(encrypted.size())), PFILE_OK);
    PArchiveZip reader;
    ASSERT_EQ(reader.Open(&in, PFILE_ACCESS_READ, false), PFILE_OK);
    PArchiveRawEntry raw;
    // Reading the encrypted entry raw is refused.
    EXPECT_EQ(reader.ReadEntryRaw(W("a.txt"), 1 << 20, &raw), PFILE_ERR_ZIP);
    PFileMemoryBuffer out;
    ASSERT_EQ(out.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    PArchiveZip writer;
    ASSERT_EQ(writer.Open(&out, PFILE_ACCESS_WRITE, false), PFILE_OK);
    // Three stored bytes declared as 5 << 30 = 5368709120 bytes, more than the 4294967295 a
    // four-byte size field holds, so AddEntryRaw refuses.
    raw.data = "abc";
    raw.method = 0;
    raw.size = int64_t(5) << 30;
    EXPECT_EQ(writer.AddEntryRaw(W("big.txt"), raw), PFILE_ERR_ZIP);
    // The refused entry leaves the archive usable: Close still succeeds.
    EXPECT_EQ(writer.Close(), PFILE_OK);
}
