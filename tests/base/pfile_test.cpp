// Files: status tables of the stdio, temporary and memory files, the shared line, character and copy
// operations, and the free functions.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/pfile.h"

namespace {

// A fresh folder under $TMPDIR for each test, removed with what it holds.
class TempDir {
public:
    // mkdtemp fills in the XXXXXX in place and creates the folder; if it fails, m_path stays
    // empty.
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp.
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pfiletestXXXXXX";
        char* made = mkdtemp(&tmpl[0]);
        if (made) m_path = made;
    }
    ~TempDir() {
        // unlink removes files only, so a test that left a subfolder here would make the rmdir
        // below fail.
        for (const std::string& name : Names()) ::unlink((m_path + "/" + name).c_str());
        ::rmdir(m_path.c_str());
    }
    std::string Path(const char* name) const { return m_path + "/" + name; }
    const std::string& Dir() const { return m_path; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(m_path.c_str())) {
            while (dirent* e = readdir(d)) {
                // Skips the . and .. entries, so an empty folder gives an empty list.
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
            }
            closedir(d);
        }
        return names;
    }

private:
    std::string m_path;
};

// Turns UTF-8 test paths into the wide PString that the PFile calls take.
PString W(const std::string& utf8) { return Utf8ToWide(utf8.c_str()); }

void WriteDisk(const std::string& path, const std::string& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

std::string ReadDisk(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    // Returns a marker instead of an empty string, so a missing file can never pass a check that
    // expects empty content.
    if (!f) return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Reads everything from the current position.
std::string ReadRest(PFile& f) {
    std::string out;
    char buf[1000];
    uint32_t n = 0;
    while (f.Read(buf, sizeof buf, &n) == PFILE_OK && n > 0) out.append(buf, n);
    return out;
}

struct MemoryPeek : PFileMemoryBuffer {
    // Reads m_capacity through a subclass so the tests can see the growth steps of the buffer.
    int64_t Capacity() const { return m_capacity; }
};

struct TemporaryPeek : PFileTemporary {
    // Exposes m_fd so the test can fstat the open temporary file.
    int Fd() const { return m_fd; }
};

// Records the size of every Write; optionally takes fewer bytes than given.
struct RecordingFile : PFileMemoryBuffer {
    std::vector<uint32_t> writes;
    uint32_t shortBy = 0;
    // Records the requested size before passing it on. When shortBy is set, each write larger than
    // shortBy bytes is shortened by that amount, so with shortBy = 1 a 4096-byte request stores
    // 4095 bytes.
    int Write(const void* buffer, uint32_t size, uint32_t* count) override {
        writes.push_back(size);
        int status = PFileMemoryBuffer::Write(buffer, size - (size > shortBy ? shortBy : 0), count);
        return status;
    }
};

// Write leaves the position at the end of the data, so the seek back to 0 lets callers read the
// data from the start.
void OpenMemory(PFileMemoryBuffer& f, const std::string& data = "") {
    ASSERT_EQ(f.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    if (!data.empty()) {
        uint32_t n = 0;
        ASSERT_EQ(f.Write(data.data(), static_cast<uint32_t>(data.size()), &n), PFILE_OK);
        ASSERT_EQ(f.Seek(0, PFILE_SEEK_START), PFILE_OK);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// PFileStdio

TEST(PFileStdio, OpenStatusTable) {
    struct Case {
        const char* what;
        bool exists;
        int access;
        int openType;
        int status;
        const char* contentAfter;  // nullptr: the file must not exist
    };
    // Uses Wr rather than W so that the W helper is not hidden inside this test.
    const int R = PFILE_ACCESS_READ, Wr = PFILE_ACCESS_WRITE;
    const Case cases[] = {
        {"missing, read, open existing", false, R, PFILE_OPEN_EXISTING, PFILE_ERR_NOTFOUND, nullptr},
        {"missing, write, create new", false, Wr, PFILE_CREATE_NEW, PFILE_OK, ""},
        {"existing, write, create new", true, Wr, PFILE_CREATE_NEW, PFILE_ERR_EXISTS, "old"},
        {"existing, write, create always truncates", true, Wr, PFILE_CREATE_ALWAYS, PFILE_OK, ""},
        {"read only with create always", false, R, PFILE_CREATE_ALWAYS, PFILE_ERR_ACCESS, nullptr},
        {"read only with open always", false, R, PFILE_OPEN_ALWAYS, PFILE_ERR_ACCESS, nullptr},
        {"no access bits, existing", true, 0, PFILE_OPEN_EXISTING, PFILE_ERR_ACCESS, "old"},
        {"open type 32", true, R | Wr, 32, PFILE_ERR_OPENTYPE, "old"},
        {"open type 32, no access", true, 0, 32, PFILE_ERR_OPENTYPE, "old"},
        {"missing, open always creates", false, Wr, PFILE_OPEN_ALWAYS, PFILE_OK, ""},
        {"existing, open always keeps", true, R | Wr, PFILE_OPEN_ALWAYS, PFILE_OK, "old"},
        {"missing, truncate existing", false, Wr, PFILE_TRUNCATE_EXISTING, PFILE_ERR_NOTFOUND, nullptr},
        {"existing, truncate existing", true, Wr, PFILE_TRUNCATE_EXISTING, PFILE_OK, ""},
        {"existing, read, open existing", true, R, PFILE_OPEN_EXISTING, PFILE_OK, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case keeps one case's file from showing up in the next.
        TempDir dir;
        std::string path = dir.Path("f.bin");
        if (c.exists) WriteDisk(path, "old");
        PFileStdio f;
        EXPECT_EQ(f.Open(W(path), c.access, c.openType), c.status);
        EXPECT_EQ(f.IsOpen(), c.status == PFILE_OK);
        f.Close();
        if (c.contentAfter) {
            EXPECT_EQ(ReadDisk(path), c.contentAfter);
        } else {
            EXPECT_FALSE(Exists(path));
        }
    }
    // A folder is no file: opening it for reading fails instead of giving a file whose reads fail.
    TempDir dir;
    PFileStdio f;
    EXPECT_EQ(f.Open(W(dir.Dir()), R, PFILE_OPEN_EXISTING), PFILE_ERR_OPEN);
    EXPECT_FALSE(f.IsOpen());
}

TEST(PFileStdio, ReadWriteSwitchesOnAnUpdateStream) {
    TempDir dir;
    std::string path = dir.Path("f.bin");
    WriteDisk(path, "abcdef");
    PFileStdio f;
    ASSERT_EQ(f.Open(W(path), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_OPEN_EXISTING), PFILE_OK);
    // A second Open on an open file returns ALREADYOPEN, and the first handle is still used by the
    // steps below.
    EXPECT_EQ(f.Open(W(path), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING), PFILE_ERR_ALREADYOPEN);
    char c = 0;
    ASSERT_EQ(f.ReadChar(&c), PFILE_OK);
    EXPECT_EQ(c, 'a');
    // Write right after a read, then read right after the write: both land where the position is.
    ASSERT_EQ(f.WriteChar('X'), PFILE_OK);
    ASSERT_EQ(f.ReadChar(&c), PFILE_OK);
    EXPECT_EQ(c, 'c');
    ASSERT_EQ(f.WriteString("YZ"), PFILE_OK);
    int64_t pos = 0;
    EXPECT_EQ(f.Tell(&pos), PFILE_OK);
    // After reading 'a', writing 'X', reading 'c' and writing "YZ", five bytes have been passed,
    // so the position is 5.
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(ReadRest(f), "f");
    uint32_t n = 99;
    char buf[4];
    // n starts at 99, so this check proves that a read at the end clears the count to 0.
    EXPECT_EQ(f.Read(buf, sizeof buf, &n), PFILE_ERR_EOF);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(f.IsEof());
    EXPECT_EQ(f.Write("", 0, &n), PFILE_ERR_WRITE);  // the position does not move
    EXPECT_EQ(f.Close(), PFILE_OK);
    // The writes replaced bytes 1, 3 and 4 in place and left the length at six.
    EXPECT_EQ(ReadDisk(path), "aXcYZf");
}

TEST(PFileStdio, SetSizeFlushesFirstAndChecksTheRange) {
    TempDir dir;
    std::string path = dir.Path("f.bin");
    PFileStdio f;
    ASSERT_EQ(f.Open(W(path), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), PFILE_OK);
    ASSERT_EQ(f.WriteString("0123456789"), PFILE_OK);  // still in the stream's buffer
    // SetSize has to flush the ten buffered bytes before cutting; if it did not, a later flush
    // could write them back past byte 4.
    ASSERT_EQ(f.SetSize(4), PFILE_OK);
    int64_t size = 0;
    EXPECT_EQ(f.GetSize(&size), PFILE_OK);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(ReadDisk(path), "0123");
    // SetSize refuses 2^31 bytes, even though Seek below reaches 5 GiB.
    EXPECT_EQ(f.SetSize(int64_t(1) << 31), PFILE_ERR_TOOBIG);
    EXPECT_EQ(f.SetSize(-1), PFILE_ERR_NEGATIVESIZE);
    // Positions are 64-bit: no cut to 32 bits.
    const int64_t far = int64_t(5) << 30;
    ASSERT_EQ(f.Seek(far, PFILE_SEEK_START), PFILE_OK);
    int64_t pos = 0;
    EXPECT_EQ(f.Tell(&pos), PFILE_OK);
    EXPECT_EQ(pos, far);
    EXPECT_EQ(f.Seek(-1, PFILE_SEEK_START), PFILE_ERR_SEEK);
    // Attaching a stream to a file that is already open is refused, and a null stream is refused
    // with its own status.
    EXPECT_EQ(f.Attach(stdin), PFILE_ERR_ALREADYOPEN);
    f.Close();
    PFileStdio g;
    EXPECT_EQ(g.Attach(nullptr), PFILE_ERR_NOSTREAM);
}

// Every kind answers 10 for every operation while closed.
TEST(PFile, ClosedFilesAnswerNotOpen) {
    PFileStdio stdioFile;
    PFileTemporary tempFile;
    PFileMemoryBuffer memFile;
    PFile* files[] = {&stdioFile, &tempFile, &memFile};
    for (PFile* f : files) {
        SCOPED_TRACE(f->GetType());
        char buf[4];
        // n and v start at 7, so the check on n proves that a failed Read sets it to 0.
        uint32_t n = 7;
        int64_t v = 7;
        EXPECT_EQ(f->Close(), PFILE_ERR_NOTOPEN);
        EXPECT_EQ(f->Read(buf, 4, &n), PFILE_ERR_NOTOPEN);
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(f->Write(buf, 4, &n), PFILE_ERR_NOTOPEN);
        EXPECT_EQ(f->Seek(0, PFILE_SEEK_START), PFILE_ERR_NOTOPEN);
        EXPECT_EQ(f->Tell(&v), PFILE_ERR_NOTOPEN);
        EXPECT_EQ(f->GetSize(&v), PFILE_ERR_NOTOPEN);
        EXPECT_EQ(f->SetSize(0), PFILE_ERR_NOTOPEN);
        EXPECT_EQ(f->Flush(), PFILE_ERR_NOTOPEN);
        // A closed file reports end of file, and IsOpen is false.
        EXPECT_TRUE(f->IsEof());
        EXPECT_FALSE(f->IsOpen());
    }
    EXPECT_EQ(stdioFile.GetType(), PFILE_TYPE_STDIO);
    EXPECT_EQ(tempFile.GetType(), PFILE_TYPE_TEMPORARY);
    EXPECT_EQ(memFile.GetType(), PFILE_TYPE_MEMORY);
}

// ---------------------------------------------------------------------------------------------------
// PFileTemporary

TEST(PFileTemporary, LeavesNoNameOnDiskAndIsPrivate) {
    TempDir dir;
    const char* old = std::getenv("TMPDIR");
    std::string saved = old ? old : "";
    // TMPDIR points at the test folder only for the CreateTempFile call, and it is put back before
    // any assertion can return early.
    setenv("TMPDIR", dir.Dir().c_str(), 1);
    TemporaryPeek f;
    int status = f.CreateTempFile();
    if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
    ASSERT_EQ(status, PFILE_OK);
    // The folder is already empty, so the file's name was removed right after it was created.
    EXPECT_TRUE(dir.Names().empty());  // unlinked at once
    struct stat st;
    ASSERT_EQ(fstat(f.Fd(), &st), 0);
    // Mode 0600 and a link count of zero show that the open file is readable only by its owner and
    // has no name left.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 0u);
    EXPECT_EQ(f.CreateTempFile(), PFILE_ERR_ALREADYOPEN);
    EXPECT_EQ(f.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_ERR_ALREADYOPEN);
    // Temporary files cannot take over a stream.
    EXPECT_EQ(f.Attach(stdin), PFILE_ERR_NOTSUPPORTED);
    EXPECT_EQ(f.Close(), PFILE_OK);
    EXPECT_FALSE(f.IsOpen());
}

TEST(PFileTemporary, OpenChecksAndFileOperations) {
    struct Case {
        int access, openType, status;
    } cases[] = {
        {0, PFILE_CREATE_NEW, PFILE_ERR_ACCESS},
        {PFILE_ACCESS_READ | PFILE_ACCESS_TEXT, PFILE_CREATE_NEW, PFILE_ERR_ACCESS},
        {PFILE_ACCESS_WRITE, PFILE_OPEN_EXISTING, PFILE_ERR_OPENTYPE},
        {PFILE_ACCESS_WRITE, PFILE_TRUNCATE_EXISTING, PFILE_ERR_OPENTYPE},
        {PFILE_ACCESS_READ, PFILE_OPEN_ALWAYS, PFILE_OK},
        {PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS, PFILE_OK},
    };
    for (const Case& c : cases) {
        PFileTemporary f;
        // Open types that need an existing file give OPENTYPE, and no access bits or the text flag
        // give ACCESS.
        EXPECT_EQ(f.Open(W("ignored"), c.access, c.openType), c.status) << c.access << " " << c.openType;
    }

    PFileTemporary f;
    ASSERT_EQ(f.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    uint32_t n = 0;
    ASSERT_EQ(f.Write("hello world", 11, &n), PFILE_OK);
    EXPECT_EQ(n, 11u);
    char buf[16];
    // Right after the write the position is at the end, so Read returns EOF.
    EXPECT_EQ(f.Read(buf, sizeof buf, &n), PFILE_ERR_EOF);
    EXPECT_TRUE(f.IsEof());
    // Five bytes before the end of the 11-byte file is position 6, the start of "world".
    ASSERT_EQ(f.Seek(-5, PFILE_SEEK_END), PFILE_OK);
    EXPECT_EQ(ReadRest(f), "world");
    // Cutting the file below the position lowers the position to the new end.
    ASSERT_EQ(f.SetSize(5), PFILE_OK);
    int64_t pos = 0, size = 0;
    EXPECT_EQ(f.Tell(&pos), PFILE_OK);
    EXPECT_EQ(f.GetSize(&size), PFILE_OK);
    // The position was 11 after ReadRest, and SetSize(5) pulls it down to the new end.
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(f.SetSize(-1), PFILE_ERR_NEGATIVESIZE);
    // No 2 GiB limit, and the grown part reads as zeros.
    ASSERT_EQ(f.SetSize((int64_t(1) << 31) + 2), PFILE_OK);
    ASSERT_EQ(f.Seek(-2, PFILE_SEEK_END), PFILE_OK);
    ASSERT_EQ(f.Read(buf, 4, &n), PFILE_OK);
    EXPECT_EQ(n, 2u);
    // The OR of the two bytes is 0 only if both are zero.
    EXPECT_EQ(buf[0] | buf[1], 0);
    // Moving INT64_MAX forward from a position near 2 GiB would overflow, so the seek fails.
    EXPECT_EQ(f.Seek(INT64_MAX, PFILE_SEEK_CURRENT), PFILE_ERR_SEEK);
    EXPECT_EQ(f.Flush(), PFILE_OK);

    // Bytes read ahead never hide a later write or cut.
    ASSERT_EQ(f.SetSize(0), PFILE_OK);
    ASSERT_EQ(f.Seek(0, PFILE_SEEK_START), PFILE_OK);
    ASSERT_EQ(f.WriteString("abcdef"), PFILE_OK);
    ASSERT_EQ(f.Seek(0, PFILE_SEEK_START), PFILE_OK);
    char c = 0;
    ASSERT_EQ(f.ReadChar(&c), PFILE_OK);
    ASSERT_EQ(f.WriteString("XY"), PFILE_OK);  // at position 1
    ASSERT_EQ(f.Seek(0, PFILE_SEEK_START), PFILE_OK);
    // The read of 'a' left the position at 1, so "XY" replaced "bc" and nothing was lost to
    // read-ahead.
    EXPECT_EQ(ReadRest(f), "aXYdef");
    ASSERT_EQ(f.Seek(1, PFILE_SEEK_START), PFILE_OK);
    ASSERT_EQ(f.ReadChar(&c), PFILE_OK);
    // After reading 'X' the position is 2, and cutting to "aXY" leaves only "Y" to read; bytes
    // past the cut must not come back from a buffer.
    ASSERT_EQ(f.SetSize(3), PFILE_OK);
    EXPECT_EQ(ReadRest(f), "Y");
}

// ---------------------------------------------------------------------------------------------------
// PFileMemoryBuffer

TEST(PFileMemoryBuffer, OpenChecks) {
    struct Case {
        int access, openType, status;
    } cases[] = {
        {PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, PFILE_ERR_ACCESS},
        {PFILE_ACCESS_READ, PFILE_CREATE_NEW, PFILE_ERR_ACCESS},
        {PFILE_ACCESS_READ | PFILE_ACCESS_WRITE | PFILE_ACCESS_TEXT, PFILE_CREATE_NEW, PFILE_ERR_ACCESS},
        {PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, 0, PFILE_ERR_OPENTYPE},
        {PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_OPEN_EXISTING, PFILE_ERR_OPENTYPE},
        {PFILE_ACCESS_READ | PFILE_ACCESS_WRITE | PFILE_ACCESS_APPEND, PFILE_CREATE_ALWAYS, PFILE_OK},
        {PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, PFILE_OK},
    };
    for (const Case& c : cases) {
        PFileMemoryBuffer f;
        EXPECT_EQ(f.Open(PString(), c.access, c.openType), c.status) << c.access << " " << c.openType;
        if (c.status == PFILE_OK) {
            // Once the file is open, all three ways of opening it report ALREADYOPEN.
            EXPECT_EQ(f.Open(PString(), c.access, c.openType), PFILE_ERR_ALREADYOPEN);
            EXPECT_EQ(f.OpenQueue(), PFILE_ERR_ALREADYOPEN);
            EXPECT_EQ(f.OpenOnBuffer("x", 1), PFILE_ERR_ALREADYOPEN);
        }
    }
}

TEST(PFileMemoryBuffer, GrowsIn64KiBStepsAndZeroFills) {
    std::vector<char> big(65537, 'x');
    uint32_t n = 0;
    {
        MemoryPeek f;
        OpenMemory(f);
        ASSERT_EQ(f.Write("a", 1, &n), PFILE_OK);
        // Writing one byte already reserves a full 64 KiB step.
        EXPECT_EQ(f.Capacity(), 65536);
    }
    {
        MemoryPeek f;
        OpenMemory(f);
        ASSERT_EQ(f.Write(big.data(), 65537, &n), PFILE_OK);
        // 65537 bytes round up to the next multiple of 64 KiB, 131072.
        EXPECT_EQ(f.Capacity(), 131072);
    }
    MemoryPeek f;
    OpenMemory(f);
    // SetSize grows the capacity to 131072 for 70000 bytes and leaves the position at 0.
    ASSERT_EQ(f.SetSize(70000), PFILE_OK);
    int64_t size = 0, pos = -1;
    f.GetSize(&size);
    f.Tell(&pos);
    EXPECT_EQ(f.Capacity(), 131072);
    EXPECT_EQ(size, 70000);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(f.SetSize(int64_t(1) << 31), PFILE_ERR_TOOBIG);
    EXPECT_EQ(f.SetSize(-1), PFILE_ERR_NEGATIVESIZE);

    // Lowering and growing again never shows the old bytes; a read past a lowered size is the end.
    ASSERT_EQ(f.SetSize(0), PFILE_OK);
    ASSERT_EQ(f.Write("secret", 6, &n), PFILE_OK);
    ASSERT_EQ(f.SetSize(2), PFILE_OK);
    char buf[8];
    EXPECT_EQ(f.Read(buf, 8, &n), PFILE_ERR_EOF);  // position 6 lies beyond the size 2
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(f.Write("!", 1, &n), PFILE_OK);      // at position 6: bytes 2..5 become zeros
    // Growing to 9 adds zeros at bytes 7 and 8, behind the '!' at byte 6.
    ASSERT_EQ(f.SetSize(9), PFILE_OK);
    f.GetSize(&size);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f.GetBuffer()), 9), std::string("se\0\0\0\0!\0\0", 9));
    int64_t dataSize = 0;
    EXPECT_EQ(f.GetDataSize(&dataSize), PFILE_OK);
    EXPECT_EQ(dataSize, 9);
    // For a file opened with Open, the data starts at the start of the buffer.
    EXPECT_EQ(f.GetData(), f.GetBuffer());
    // Reset empties the file but keeps the capacity that was reserved; Close then releases the
    // buffer, so GetBuffer returns null.
    f.Reset();
    f.GetSize(&size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(f.Capacity(), 131072);
    EXPECT_EQ(f.Close(), PFILE_OK);
    EXPECT_EQ(f.GetBuffer(), nullptr);
}

TEST(PFileMemoryBuffer, SeekClampsWithStatus8) {
    PFileMemoryBuffer f;
    OpenMemory(f, "0123456789");
    struct Case {
        int64_t offset;
        int origin;
        int status;
        int64_t position;
    } cases[] = {
        {-5, PFILE_SEEK_START, PFILE_ERR_SEEK, 0},
        {10, PFILE_SEEK_END, PFILE_ERR_SEEK, 10},
        {-3, PFILE_SEEK_END, PFILE_OK, 7},
        {4, PFILE_SEEK_START, PFILE_OK, 4},
        {INT64_MAX, PFILE_SEEK_CURRENT, PFILE_ERR_SEEK, 10},
        {INT64_MIN, PFILE_SEEK_CURRENT, PFILE_ERR_SEEK, 0},
        {INT64_MAX, PFILE_SEEK_END, PFILE_ERR_SEEK, 10},
        {INT64_MIN, PFILE_SEEK_END, PFILE_ERR_SEEK, 0},
    };
    // Each case starts from position 5, so the expected position shows where a failed seek left
    // it: at 0 or at the end, never outside them.
    for (const Case& c : cases) {
        ASSERT_EQ(f.Seek(5, PFILE_SEEK_START), PFILE_OK);
        EXPECT_EQ(f.Seek(c.offset, c.origin), c.status) << c.offset << " from " << c.origin;
        int64_t pos = -1;
        f.Tell(&pos);
        EXPECT_EQ(pos, c.position) << c.offset << " from " << c.origin;
    }
}

TEST(PFileMemoryBuffer, QueueMode) {
    PFileMemoryBuffer q;
    ASSERT_EQ(q.OpenQueue(), PFILE_OK);
    uint32_t n = 0;
    ASSERT_EQ(q.Write("abc", 3, &n), PFILE_OK);
    char buf[4] = {};
    ASSERT_EQ(q.Read(buf, 2, &n), PFILE_OK);
    EXPECT_EQ(std::string(buf, n), "ab");
    int64_t size = 0;
    q.GetSize(&size);
    // Reading used up 'a' and 'b', so the size counts only the byte still queued.
    EXPECT_EQ(size, 1);
    EXPECT_FALSE(q.IsEof());
    EXPECT_EQ(q.GetBuffer()[0], 'c');  // the queued bytes
    ASSERT_EQ(q.Read(buf, 2, &n), PFILE_OK);
    EXPECT_EQ(std::string(buf, n), "c");
    EXPECT_EQ(q.Read(buf, 2, &n), PFILE_ERR_EOF);
    EXPECT_TRUE(q.IsEof());
    int64_t pos = 0;
    // A queue has no position, so seeking, telling and resizing are not supported.
    EXPECT_EQ(q.Seek(0, PFILE_SEEK_START), PFILE_ERR_NOTSUPPORTED);
    EXPECT_EQ(q.Tell(&pos), PFILE_ERR_NOTSUPPORTED);
    EXPECT_EQ(q.SetSize(0), PFILE_ERR_NOTSUPPORTED);

    // Interleaved writes and reads across many growths keep the bytes in order.
    std::string expected, got;
    unsigned seed = 1;
    for (int round = 0; round < 200; ++round) {
        // Chunks of 1 to 5000 bytes and reads of 1 to 3000 bytes make the queue grow and drain
        // unevenly, forcing many growths with data still inside.
        std::string chunk(1 + (seed = seed * 1103515245 + 12345) % 5000, 'a' + round % 26);
        ASSERT_EQ(q.Write(chunk.data(), static_cast<uint32_t>(chunk.size()), &n), PFILE_OK);
        expected += chunk;
        char piece[3000];
        ASSERT_EQ(q.Read(piece, 1 + seed % 3000, &n), PFILE_OK);
        got.append(piece, n);
    }
    q.GetSize(&size);
    // Whatever is still queued after the loop is taken straight from the buffer to complete the
    // expected text.
    got.append(reinterpret_cast<char*>(q.GetBuffer()), static_cast<size_t>(size));
    EXPECT_EQ(got, expected);
    q.Reset();
    EXPECT_TRUE(q.IsEof());
    EXPECT_EQ(q.Read(buf, 1, &n), PFILE_ERR_EOF);
}

TEST(PFileMemoryBuffer, BorrowedBlockIsNeverWritten) {
    char block[] = "borrowed";
    PFileMemoryBuffer f;
    // A null block or a zero size is refused before anything is opened.
    EXPECT_EQ(f.OpenOnBuffer(nullptr, 4), PFILE_ERR_ARGUMENT);
    EXPECT_EQ(f.OpenOnBuffer(block, 0), PFILE_ERR_ARGUMENT);
    ASSERT_EQ(f.OpenOnBuffer(block, 8), PFILE_OK);
    uint32_t n = 0;
    // The block belongs to the caller, so writing and growing are refused.
    EXPECT_EQ(f.Write("x", 1, &n), PFILE_ERR_ACCESS);
    EXPECT_EQ(f.SetSize(4), PFILE_OK);   // lowering only hides bytes
    EXPECT_EQ(f.SetSize(8), PFILE_ERR_ACCESS);
    EXPECT_EQ(ReadRest(f), "borr");
    EXPECT_EQ(f.Close(), PFILE_OK);
    // The caller's block still holds its full original text after Close.
    EXPECT_STREQ(block, "borrowed");
}

// ---------------------------------------------------------------------------------------------------
// Shared operations on every kind

namespace {
// Opens a file of each kind holding data, positioned at the start.
struct KindCase {
    const char* name;
    std::function<std::unique_ptr<PFile>(const TempDir&, const std::string&)> make;
};

std::vector<KindCase> Kinds() {
    return {
        {"stdio",
         [](const TempDir& dir, const std::string& data) -> std::unique_ptr<PFile> {
             WriteDisk(dir.Path("k.bin"), data);
             auto f = std::make_unique<PFileStdio>();
             // Returns nullptr on failure so that the test's ASSERT_TRUE stops it instead of
             // calling through a null pointer.
             if (f->Open(W(dir.Path("k.bin")), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != PFILE_OK) return nullptr;
             return f;
         }},
        {"temporary",
         [](const TempDir&, const std::string& data) -> std::unique_ptr<PFile> {
             auto f = std::make_unique<PFileTemporary>();
             uint32_t n;
             if (f->CreateTempFile() != PFILE_OK) return nullptr;
             if (!data.empty()) f->Write(data.data(), static_cast<uint32_t>(data.size()), &n);
             // The write leaves the position at the end, so it is moved back to the start as the
             // other kinds expect.
             f->Seek(0, PFILE_SEEK_START);
             return f;
         }},
        {"memory",
         [](const TempDir&, const std::string& data) -> std::unique_ptr<PFile> {
             auto f = std::make_unique<PFileMemoryBuffer>();
             OpenMemory(*f, data);
             return f;
         }},
    };
}
}  // namespace

TEST(PFile, ReadLineOnEveryKind) {
    for (const KindCase& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        auto f = kind.make(dir, std::string("a\r\nb\0c", 6));
        ASSERT_TRUE(f);
        // line starts as "junk" to show that ReadLine replaces the content rather than adding to
        // it.
        PStringA line("junk");
        EXPECT_EQ(f->ReadLine(line), PFILE_OK);
        // The line ends at the newline and keeps both the carriage return and the newline.
        EXPECT_STREQ(line.c_str(), "a\r\n");
        EXPECT_EQ(f->ReadLine(line), PFILE_OK);
        EXPECT_STREQ(line.c_str(), "bc");  // the zero byte adds nothing
        EXPECT_EQ(f->ReadLine(line), PFILE_ERR_EOF);
        // At the end of the file, ReadLine also leaves the line empty.
        EXPECT_STREQ(line.c_str(), "");
        char c;
        EXPECT_EQ(f->ReadChar(&c), PFILE_ERR_EOF);

        auto empty = kind.make(dir, "");
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->ReadLine(line), PFILE_ERR_EOF);

        // UTF-16LE lines; an odd byte at the end is no character.
        auto wide = kind.make(dir, std::string("h\0\xE9\0\n\0x\0y", 9));
        ASSERT_TRUE(wide);
        PString w;
        // Reading into a PString takes UTF-16LE units and keeps the newline, as the byte version
        // does.
        EXPECT_EQ(wide->ReadLine(w), PFILE_OK);
        EXPECT_TRUE(w == u"h\u00e9\n");
        // The last line has no newline, and the one odd byte left after it gives EOF to ReadChar.
        EXPECT_EQ(wide->ReadLineW(w), PFILE_OK);
        EXPECT_TRUE(w == u"x");
        char16_t u;
        EXPECT_EQ(wide->ReadChar(&u), PFILE_ERR_EOF);
    }
}

// A long line is read without moving its text every few bytes: the room grows by doubling. The file
// watches the line's capacity at every character it hands out.
TEST(PFile, LongLineRoomGrowsByDoubling) {
    // Read runs once for each character the line reader takes, so each run checks the line's
    // capacity at that moment and counts the changes.
    struct Watching : PFileMemoryBuffer {
        const PStringA* line8 = nullptr;
        const PString* line16 = nullptr;
        int last = -1, changes = 0;
        int Read(void* buffer, uint32_t size, uint32_t* count) override {
            int capacity = line8 ? line8->GetCapacity() : line16->GetCapacity();
            if (capacity != last) ++changes;
            last = capacity;
            return PFileMemoryBuffer::Read(buffer, size, count);
        }
    };
    const std::string text = std::string(200000, 'x') + "\n";
    Watching f;
    // The file borrows the string's bytes, so nothing is copied before reading.
    ASSERT_EQ(f.OpenOnBuffer(text.data(), static_cast<int64_t>(text.size())), PFILE_OK);
    PStringA line;
    f.line8 = &line;
    ASSERT_EQ(f.ReadLine(line), PFILE_OK);
    EXPECT_EQ(line.Length(), 200001);
    EXPECT_LT(f.changes, 40);  // growing by 16 bytes at a time would move it 12,500 times

    Watching w;
    // One byte fewer drops the newline and leaves 200000 bytes, which read as 100000 UTF-16 units.
    ASSERT_EQ(w.OpenOnBuffer(text.data(), static_cast<int64_t>(text.size()) - 1), PFILE_OK);
    PString wide;
    w.line16 = &wide;
    ASSERT_EQ(w.ReadLineW(wide), PFILE_OK);
    EXPECT_EQ(wide.Length(), 100000);
    EXPECT_LT(w.changes, 40);
}

TEST(PFile, WritesTextAsBytesAndUtf16LE) {
    PFileMemoryBuffer f;
    OpenMemory(f);
    EXPECT_EQ(f.WriteString("ab"), PFILE_OK);
    EXPECT_EQ(f.WriteString(PStringA("c")), PFILE_OK);
    // UTF-16 text is written as little-endian units, low byte first, so U+0102 below also becomes
    // 02 01.
    EXPECT_EQ(f.WriteString(u"\u20ac"), PFILE_OK);
    EXPECT_EQ(f.WriteString(PString(u"d")), PFILE_OK);
    EXPECT_EQ(f.WriteStringW(PString(u"e")), PFILE_OK);
    EXPECT_EQ(f.WriteChar('f'), PFILE_OK);
    EXPECT_EQ(f.WriteChar(u'\u0102'), PFILE_OK);
    EXPECT_EQ(f.WriteString(""), PFILE_OK);
    int64_t size = 0;
    f.GetSize(&size);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f.GetBuffer()), static_cast<size_t>(size)),
              std::string("abc\xAC\x20" "d\0e\0f\x02\x01", 12));

    // An empty text writes nothing, even where a Write of 0 bytes counts as a failure.
    TempDir dir;
    PFileStdio s;
    ASSERT_EQ(s.Open(W(dir.Path("s")), PFILE_ACCESS_WRITE, PFILE_CREATE_NEW), PFILE_OK);
    EXPECT_EQ(s.WriteString(""), PFILE_OK);
    EXPECT_EQ(s.WriteString(u""), PFILE_OK);
}

TEST(PFile, CopyToWritesInPiecesOf4096) {
    std::string data(10000, '\0');
    // Multiplying by 7 and keeping the low byte avoids long runs of one value, so a misplaced
    // piece shows in the comparison.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    for (const KindCase& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        auto f = kind.make(dir, data);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->Seek(123, PFILE_SEEK_START), PFILE_OK);  // copies from the start anyway
        RecordingFile target;
        OpenMemory(target);
        EXPECT_EQ(f->CopyTo(&target), PFILE_OK);
        // 10000 = 4096 + 4096 + 1808.
        EXPECT_EQ(target.writes, (std::vector<uint32_t>{4096, 4096, 1808}));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(target.GetBuffer()), data.size()), data);

        RecordingFile shortTarget;
        OpenMemory(shortTarget);
        // A target that takes one byte less than asked makes CopyTo stop with PFILE_ERR_WRITE.
        shortTarget.shortBy = 1;
        EXPECT_EQ(f->CopyTo(&shortTarget), PFILE_ERR_WRITE);

        // Copying to a path creates that file and fills it with the same bytes.
        ASSERT_EQ(f->CopyTo(W(dir.Path("copy.bin"))), PFILE_OK);
        EXPECT_EQ(ReadDisk(dir.Path("copy.bin")), data);
    }
    // An empty file copies at once; a target that cannot be created gives its status.
    TempDir dir;
    PFileMemoryBuffer empty;
    OpenMemory(empty);
    RecordingFile target;
    OpenMemory(target);
    EXPECT_EQ(empty.CopyTo(&target), PFILE_OK);
    // An empty source makes no Write call on the target.
    EXPECT_TRUE(target.writes.empty());
    EXPECT_EQ(empty.CopyTo(W(dir.Path("no/such/dir"))), PFILE_ERR_CREATE);
}

// ---------------------------------------------------------------------------------------------------
// Free functions

TEST(PFileFunctions, OpenFileByPathAndFileChecks) {
    TempDir dir;
    int status = -1;
    // Paths with these special prefixes are refused with NOTSUPPORTED, and the check below shows
    // nothing was created in the folder.
    EXPECT_EQ(OpenFileByPath(W("pfileandroidasset://x"), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS, &status), nullptr);
    EXPECT_EQ(status, PFILE_ERR_NOTSUPPORTED);
    EXPECT_EQ(OpenFileByPath(W("pfileandroidresource://y"), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &status), nullptr);
    EXPECT_EQ(status, PFILE_ERR_NOTSUPPORTED);
    EXPECT_TRUE(dir.Names().empty());
    EXPECT_EQ(OpenFileByPath(W(dir.Path("missing")), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &status), nullptr);
    EXPECT_EQ(status, PFILE_ERR_NOTFOUND);

    std::unique_ptr<PFile> f(OpenFileByPath(W(dir.Path("new")), PFILE_ACCESS_WRITE, PFILE_CREATE_NEW, &status));
    ASSERT_TRUE(f);
    EXPECT_EQ(status, PFILE_OK);
    // A plain path opens as a stdio file, and the reset then closes it.
    EXPECT_EQ(f->GetType(), PFILE_TYPE_STDIO);
    f.reset();

    WriteDisk(dir.Path("full"), "data");
    EXPECT_TRUE(FileExists(W(dir.Path("full"))));
    EXPECT_FALSE(FileExists(W(dir.Path("nothing"))));
    EXPECT_TRUE(CanCreateFile(W(dir.Path("full"))));
    EXPECT_EQ(ReadDisk(dir.Path("full")), "");  // the probe truncates
    // A path inside a missing folder cannot be created.
    EXPECT_FALSE(CanCreateFile(W(dir.Path("no/such/dir"))));
    // Names are UTF-8 on disk.
    EXPECT_TRUE(CanCreateFile(Utf8ToWide((dir.Path("\xC3\xA9t\xC3\xA9")).c_str())));
    EXPECT_TRUE(Exists(dir.Path("\xC3\xA9t\xC3\xA9")));
    EXPECT_TRUE(GetPathSeparator() == u"\\");
}
