#pragma once
// PFile is the one file interface of the system: every reader and writer of our own formats works on a
// PFile, never on a path or a platform handle. Operations return a status, 0 for success (see below).
// Implementations here: PFileStdio (a file on disk), PFileTemporary (an anonymous file that vanishes
// when closed) and PFileMemoryBuffer (a growable memory block, a borrowed read-only block or a queue).
#include <cstdint>
#include <cstdio>

#include "base/pstring.h"

// ---- Access bits (combined with "or") ----
constexpr int PFILE_ACCESS_READ = 1;
constexpr int PFILE_ACCESS_WRITE = 2;
constexpr int PFILE_ACCESS_APPEND = 4;
constexpr int PFILE_ACCESS_TEXT = 8;

// ---- Open types (one value) ----
constexpr int PFILE_CREATE_NEW = 1;          // fails when the file exists
constexpr int PFILE_CREATE_ALWAYS = 2;       // creates or truncates
constexpr int PFILE_OPEN_EXISTING = 4;
constexpr int PFILE_OPEN_ALWAYS = 8;         // opens, or creates when missing
constexpr int PFILE_TRUNCATE_EXISTING = 16;

// ---- Seek origins ----
constexpr int PFILE_SEEK_START = 0;
constexpr int PFILE_SEEK_CURRENT = 1;
constexpr int PFILE_SEEK_END = 2;

// ---- Status codes ----
constexpr int PFILE_OK = 0;
constexpr int PFILE_ERR_CREATE = 1;           // the file cannot be created
constexpr int PFILE_ERR_NOMEM = 2;            // out of memory
constexpr int PFILE_ERR_NOTSUPPORTED = 3;     // not supported by this kind of file or mode
constexpr int PFILE_ERR_OPEN = 4;             // opening failed
constexpr int PFILE_ERR_WAIT = 5;             // not used by files (a failed lock wait)
constexpr int PFILE_ERR_READ = 6;
constexpr int PFILE_ERR_WRITE = 7;
constexpr int PFILE_ERR_SEEK = 8;             // seek failed, or the position was clamped
constexpr int PFILE_ERR_TELL = 9;
constexpr int PFILE_ERR_NOTOPEN = 10;
constexpr int PFILE_ERR_ALREADYOPEN = 11;
constexpr int PFILE_ERR_ACCESS = 12;          // bad access bits, or writing where it is not allowed
constexpr int PFILE_ERR_OPENTYPE = 13;
constexpr int PFILE_ERR_NOTFOUND = 14;        // the file does not exist
constexpr int PFILE_ERR_EXISTS = 15;          // the file already exists
constexpr int PFILE_ERR_FLUSH = 16;
constexpr int PFILE_ERR_ARGUMENT = 17;
constexpr int PFILE_ERR_EOF = 18;
constexpr int PFILE_ERR_SIZE = 19;            // size query failed
constexpr int PFILE_ERR_TOOBIG = 20;          // size of 2^31 bytes or more (also: archive size caps)
constexpr int PFILE_ERR_NEGATIVESIZE = 21;
constexpr int PFILE_ERR_SETSIZE = 22;
constexpr int PFILE_ERR_NOSTREAM = 23;
constexpr int PFILE_ERR_CRYPTO_FIRST = 50;    // 50-55: the container file
constexpr int PFILE_ERR_CRYPTO_LAST = 55;
constexpr int PFILE_ERR_ZIP = 80;             // failure inside the zip library
constexpr int PFILE_ERR_HTTP = 100;           // failed HTTP transfer

// ---- Kind ids (GetType) ----
constexpr int PFILE_TYPE_FILE = 0;
constexpr int PFILE_TYPE_STDIO = 1;
constexpr int PFILE_TYPE_CRYPTO = 2;
constexpr int PFILE_TYPE_MEMORY = 3;
constexpr int PFILE_TYPE_TEMPORARY = 4;
constexpr int PFILE_TYPE_ZIPENTRY = 5;
constexpr int PFILE_TYPE_HTTP = 6;

// Positions and sizes are signed 64-bit, transfer counts unsigned 32-bit. Every out pointer may be null.
class PFile {
public:
    PFile();
    virtual ~PFile();
    PFile(const PFile&) = delete;
    PFile& operator=(const PFile&) = delete;

    virtual int GetType();
    virtual int Open(const PString& path, int access, int openType) = 0;
    virtual int Close() = 0;
    virtual int Read(void* buffer, uint32_t size, uint32_t* count) = 0;
    virtual int Write(const void* buffer, uint32_t size, uint32_t* count) = 0;
    virtual int Seek(int64_t offset, int origin) = 0;
    virtual int Tell(int64_t* position) = 0;
    // Tell, Seek to the end, Tell into size, Seek back.
    virtual int GetSize(int64_t* size);
    virtual int SetSize(int64_t size) = 0;
    virtual bool IsEof() = 0;
    virtual bool IsOpen() = 0;
    virtual int Flush() = 0;

    // Lines end after a line feed, which stays in the text (a carriage return is an ordinary character);
    // 0 when anything was read, otherwise 18 at the end of the file, else 6.
    virtual int ReadLine(PString& line);      // UTF-16LE units, as ReadLineW
    virtual int ReadLine(PStringA& line);     // bytes
    virtual int ReadLineW(PString& line);
    virtual int ReadChar(char16_t* ch);       // as ReadCharW
    virtual int ReadChar(char* ch);
    virtual int ReadCharW(char16_t* ch);      // one UTF-16LE unit

    // Texts are written without their terminator; wide text as UTF-16LE (2 bytes per unit).
    virtual int WriteString(const char16_t* text);   // as WriteStringW
    virtual int WriteString(const PString& text);
    virtual int WriteString(const char* text);
    virtual int WriteString(const PStringA& text);
    virtual int WriteStringW(const char16_t* text);
    virtual int WriteStringW(const PString& text);
    virtual int WriteChar(char16_t ch);       // as WriteCharW
    virtual int WriteChar(char ch);
    virtual int WriteCharW(char16_t ch);

    // Copies the whole file from its start (in pieces of at most 4096 bytes).
    virtual int CopyTo(const PString& path);  // into a stdio file created (or truncated) at path
    virtual int CopyTo(PFile* target);
};

// A new PFileStdio opened with the arguments, or null (the status is stored when asked for).
PFile* OpenFileByPath(const PString& path, int access, int openType, int* status = nullptr);
// False only when the path is certainly missing (stat fails with ENOENT).
bool FileExists(const PString& path);
// Creates the file, or truncates an existing one to 0 bytes; true when that worked.
bool CanCreateFile(const PString& path);
// The path separator of the archive and skin set paths: a backslash. Disk paths are used as given.
PString GetPathSeparator();

// A file on disk over a C stdio stream.
class PFileStdio : public PFile {
public:
    PFileStdio();
    ~PFileStdio() override;

    // Adopts an open stream: 11 when open, 23 for a null stream.
    int Attach(FILE* stream);

    int GetType() override;
    int Open(const PString& path, int access, int openType) override;
    int Close() override;
    int Read(void* buffer, uint32_t size, uint32_t* count) override;
    int Write(const void* buffer, uint32_t size, uint32_t* count) override;
    int Seek(int64_t offset, int origin) override;
    int Tell(int64_t* position) override;
    int SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() override;
    int Flush() override;

protected:
    enum class LastOp { None, Read, Write };
    FILE* m_stream = nullptr;
    LastOp m_lastOp = LastOp::None;
};

// A file of its own in the temporary folder, readable and writable, shared with no one; it has no name
// on disk and disappears when closed (or when the process ends in any way).
class PFileTemporary : public PFileStdio {
public:
    PFileTemporary();
    ~PFileTemporary() override;

    // Makes and opens the file: 0, 2 when no name could be made, 4 when creating it failed.
    int CreateTempFile();
    // A temporary file has no stream to adopt: 3.
    int Attach(FILE* stream);

    int GetType() override;
    int Open(const PString& path, int access, int openType) override;
    int Close() override;
    int Read(void* buffer, uint32_t size, uint32_t* count) override;
    int Write(const void* buffer, uint32_t size, uint32_t* count) override;
    int Seek(int64_t offset, int origin) override;
    int Tell(int64_t* position) override;
    int GetSize(int64_t* size) override;
    int SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() override;
    int Flush() override;

protected:
    void DropReadAhead() { m_aheadLength = 0; }

    int m_fd = -1;
    int64_t m_position = 0;
    // Bytes read ahead from m_aheadStart, so that reading a byte at a time is not a call to the system
    // per byte; any change of the file drops them.
    uint8_t* m_ahead = nullptr;
    int64_t m_aheadStart = 0;
    int64_t m_aheadLength = 0;
};

// A file in a memory block: owned and growable (in 64 KiB steps), borrowed read-only from the caller
// (OpenOnBuffer), or a byte queue (OpenQueue: writes append, reads take from the front).
class PFileMemoryBuffer : public PFile {
public:
    PFileMemoryBuffer();
    ~PFileMemoryBuffer() override;

    // Access must be read and write (append allowed, no text); the path is not used.
    int Open(const PString& path, int access, int openType) override;
    // Reads the caller's block in place; it is never written, grown or freed and must outlive the file.
    int OpenOnBuffer(const void* data, int64_t size);
    int OpenQueue();

    int GetType() override;
    int Close() override;
    int Read(void* buffer, uint32_t size, uint32_t* count) override;
    int Write(const void* buffer, uint32_t size, uint32_t* count) override;
    int Seek(int64_t offset, int origin) override;
    int Tell(int64_t* position) override;
    int GetSize(int64_t* size) override;
    int SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() override;
    int Flush() override;
    virtual int GetDataSize(int64_t* size);

    // The data (in queue mode: the queued bytes), contiguous, without terminator; null when closed.
    uint8_t* GetData();
    uint8_t* GetBuffer();
    // Size and position 0; the block is kept.
    void Reset();

protected:
    friend class PArchiveZipFile;  // hands the collected block to the archive without a copy
    int Reserve(int64_t needed);
    void CompactQueue();

    bool m_open = false;
    uint8_t* m_data = nullptr;
    int64_t m_capacity = 0;
    int64_t m_start = 0;      // queue mode: offset of the first queued byte in the block
    int64_t m_position = 0;
    int64_t m_size = 0;
    bool m_borrowed = false;
    bool m_queue = false;
};
