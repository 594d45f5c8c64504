#pragma once
// Archives of named entries that open as PFile objects, and their zip implementation.
// Reading an entry extracts it whole into a PFileTemporary that the caller owns; writing an entry
// collects its bytes in memory and adds them to the archive when the entry file is closed.
#include <cstdint>
#include <string>
#include <vector>

#include "base/pfile.h"

class PString;
class PArchiveZip;
class CZipPFileWrapper;
struct zip;

// Kind ids (GetType)
constexpr int PARCHIVE_TYPE_ARCHIVE = 0;
constexpr int PARCHIVE_TYPE_ZIP = 2;

// Bounds on what reading one archive may extract (uncompressed bytes); beyond them OpenEntry gives 20.
constexpr int64_t PARCHIVE_MAX_ENTRY_SIZE = int64_t(1) << 30;   // 1 GiB per entry
constexpr int64_t PARCHIVE_MAX_TOTAL_SIZE = int64_t(1) << 31;   // 2 GiB per opened archive

// An entry as it is stored in a zip archive: its bytes before inflating, with the method, check sum,
// uncompressed size and general-purpose bits the archive's directory gives for them. Only the bits
// that tell how the bytes are to be decoded are kept (PARCHIVE_RAW_FLAG_MASK: bits 1 and 2, the
// method's options such as the end-of-stream marker of LZMA, 4 and 5); the writer sets the others
// (encryption, data descriptor, name encoding) for what it writes.
constexpr uint16_t PARCHIVE_RAW_FLAG_MASK = 0x0036;
struct PArchiveRawEntry {
    std::string data;
    int method = 0;
    uint32_t crc = 0;
    int64_t size = 0;
    uint16_t flags = 0;
};

// Status codes, access bits and open types are those of PFile; 80 (PFILE_ERR_ZIP) is a failure inside
// the zip library.
class PArchive {
public:
    PArchive();
    virtual ~PArchive();
    PArchive(const PArchive&) = delete;
    PArchive& operator=(const PArchive&) = delete;

    virtual int GetType();
    // Access is exactly read (an existing archive) or exactly write (a new, empty archive).
    virtual int Open(PFile* file, int access, bool ownsFile) = 0;
    virtual int Open(const PString& path, int access, int openType) = 0;
    virtual int Close() = 0;
    // Reading needs open type "open existing", writing "create new" or "create always". On success
    // *file is the caller's to close and delete; an entry being written is added to the archive when
    // its file is closed, which must happen before the archive is closed.
    virtual int OpenEntry(const PString& name, int access, int openType, PFile** file) = 0;
    // Entry names matching a wildcard pattern ('*' any run, '?' one character, case ignored).
    virtual bool FindFirst(PString& name, const PString& pattern) = 0;
    virtual bool FindNext(PString& name) = 0;

    // Adds an entry holding the bytes: 0, the status of OpenEntry, of the write, 7 for a short write,
    // or the status of adding the entry.
    int WriteEntry(const PString& name, const void* data, uint32_t size);
    // Adds an entry holding the whole source file, copied from its start in pieces of 4096 bytes;
    // the source is deleted afterwards (on every path) when destroySource is set.
    int AddEntryFromFile(const PString& name, PFile* source, bool destroySource);
};

// The file of an entry being written: collects the bytes in memory and adds them to its archive as a
// deflated entry when closed (or deleted); bytes that do not shrink (compressed already) go in as
// stored deflate blocks, which costs no search. It cannot be read.
class PArchiveZipFile : public PFile {
public:
    PArchiveZipFile();
    ~PArchiveZipFile() override;

    // Ties a new, empty entry file to the archive: 11 when already tied, 2 without memory.
    int Attach(PArchiveZip* archive, const PString& name);

    int GetType() override;
    int Open(const PString& path, int access, int openType) override;  // 3: made by OpenEntry only
    // Adds the entry (unless its name is empty) and detaches: 0, or the failure of adding it.
    int Close() override;
    int Read(void* buffer, uint32_t size, uint32_t* count) override;  // 12
    int Write(const void* buffer, uint32_t size, uint32_t* count) override;
    int Seek(int64_t offset, int origin) override;
    int Tell(int64_t* position) override;
    int GetSize(int64_t* size) override;
    int SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() override;
    int Flush() override;

private:
    friend class PArchiveZip;
    void Detach();

    PArchiveZip* m_archive = nullptr;
    std::string m_name;  // UTF-8
    PFileMemoryBuffer* m_buffer = nullptr;
};

class PArchiveZip : public PArchive {
public:
    PArchiveZip();
    ~PArchiveZip() override;

    int GetType() override;
    int Open(PFile* file, int access, bool ownsFile) override;
    // Opens a PFileStdio on the path with the access and open type, then the archive over it (owned).
    int Open(const PString& path, int access, int openType) override;
    // Completes an archive being written (an archive without entries is written as a valid empty zip)
    // and releases the file. 0, or the failure of completing or releasing it; an entry file still open
    // is cut loose (its later operations give 10) and its entry is missing, which also fails.
    int Close() override;
    int OpenEntry(const PString& name, int access, int openType, PFile** file) override;
    bool FindFirst(PString& name, const PString& pattern) override;
    bool FindNext(PString& name) override;

    // Uncompressed size and compression method number (0 stored, 8 deflate, 12 bzip2...) of an entry:
    // 0, 10 when not open, 14 when there is no such entry, 80 when the library fails.
    int GetEntryInfo(const PString& name, int64_t* size, int* method);

    // The stored bytes of an entry, not inflated and not checked against their check sum, so that an
    // entry that does not read back can still be kept as it is: 0, 10 when not open for reading, 14
    // when there is no such entry, 20 when more than maxStored bytes are stored, 80 when the library
    // fails, the entry is encrypted, or it is stored (method 0) with an uncompressed size that differs
    // from its stored bytes and does not fit 32 bits (it could not be written back as it is).
    int ReadEntryRaw(const PString& name, int64_t maxStored, PArchiveRawEntry* entry);
    // Adds an entry holding those stored bytes unchanged, with their method, check sum, uncompressed
    // size and flag bits, also a stored (method 0) entry, whose check sum may not match its bytes: the
    // codes of AddEntry, 80 for a stored entry whose sizes could not be written as they are.
    int AddEntryRaw(const PString& name, const PArchiveRawEntry& entry);

protected:
    friend class PArchiveZipFile;
    // Index of the entry named name (case of ASCII letters ignored, an exact match first), or -1.
    int64_t FindEntry(const std::string& name);
    // Adds a deflated entry holding size bytes of block (malloc'd, taken over in every case).
    int AddEntry(const std::string& name, uint8_t* block, int64_t size);
    // Adds an entry holding stored bytes (AddEntryRaw), the name already checked.
    int AddRaw(const std::string& name, PArchiveRawEntry&& entry);
    void ForgetEntryFile(PArchiveZipFile* file);
    int ExtractEntry(int64_t index, PFile** file);

    CZipPFileWrapper* m_wrapper = nullptr;
    zip* m_zip = nullptr;
    std::vector<uint64_t> m_search;   // entry indexes still to be returned by FindNext
    bool m_searching = false;
    int m_access = 0;
    std::vector<PArchiveZipFile*> m_entryFiles;  // entry files being written
    int64_t m_maxEntrySize = PARCHIVE_MAX_ENTRY_SIZE;
    int64_t m_maxTotalSize = PARCHIVE_MAX_TOTAL_SIZE;
    int64_t m_extracted = 0;  // uncompressed bytes extracted since Open
};
