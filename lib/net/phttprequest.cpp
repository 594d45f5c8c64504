/*
 * Holds a request's URL, method and ordered list of owned form fields, and turns those fields into
 * a request body. A request whose fields are all text can become a URL-encoded string. Any mix of
 * text, on-disk file and in-memory file parts can become a multipart body written into a temporary
 * file, which the caller gets back positioned at its start. Multipart boundaries come from the C
 * random generator, which is seeded from clock and process id on first use unless
 * SeedBoundaryGenerator already ran. Several helpers support the builders: percent-encoding, MIME
 * type by file suffix and base-name extraction.
 */
#include "net/phttprequest.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "base/pfile.h"
#include "base/putil.h"

namespace {

// Any valid plain-http address serves as the starting point; callers always set their own.
const char16_t kDefaultUrl[] = u"http://duckduckgo.com/";
// With 40 characters, MakeBoundary makes (40/3)*2 = 26 dashes followed by 14 random letters and
// digits.
constexpr int kDefaultBoundaryLength = 40;
constexpr uint32_t kCopyBlock = 8192;
// The body length goes out as a 32-bit Content-Length: a larger body is refused, never cut short.
constexpr int64_t kMaxMultipartBody = 0xFFFFFFFFll;

// Shared by every request in the process; SeedBoundaryGenerator sets it, so the clock seed in
// MakeBoundary runs at most once unless a caller reseeds.
bool g_boundarySeeded = false;

// A short write counts as failure, so callers can chain writes with && and stop at the first one
// that falls short; a zero size succeeds without touching the file.
bool WriteAll(PFile* file, const void* data, uint32_t size) {
    if (size == 0) return true;
    uint32_t written = 0;
    return file->Write(data, size, &written) == PFILE_OK && written == size;
}

bool WriteAll(PFile* file, const PStringA& text) {
    return WriteAll(file, text.c_str(), (uint32_t)text.Length());
}

// Copies the file at path into out; false when it cannot be opened or read, or when it holds more
// than room bytes (checked before the copy, and again while copying a file that grows).
bool CopyFileInto(const PString& path, PFile* out, int64_t room) {
    PFileStdio source;
    if (source.Open(path, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != PFILE_OK) return false;
    int64_t size = 0;
    // A failed size query is not fatal here, because the running total checked inside the loop
    // still enforces room.
    if (source.GetSize(&size) == PFILE_OK && size > room) return false;
    unsigned char* block = (unsigned char*)std::malloc(kCopyBlock);
    if (!block) return false;
    bool ok = true;
    int64_t copied = 0;
    for (;;) {
        uint32_t got = 0;
        int status = source.Read(block, kCopyBlock, &got);
        // Only end of file with no bytes ends the copy normally; a final partial block arrives
        // with its bytes and is written before the next read reports EOF.
        if (status == PFILE_ERR_EOF && got == 0) break;
        copied += got;
        // The growing total is checked against room before each write, so a file that grows after
        // the size check is refused rather than overflowing the body limit.
        if (status != PFILE_OK || copied > room || !WriteAll(out, block, got)) {
            ok = false;
            break;
        }
        // A successful read of zero bytes is treated as the end too, so the loop cannot spin
        // forever.
        if (got == 0) break;
    }
    std::free(block);
    return ok;
}

// A field name or file name inside a quoted Content-Disposition parameter: a quote, CR or LF would end
// the parameter or the header line early, so they go out as %22, %0D and %0A (as browsers send them).
PStringA DispositionText(const PString& text) {
    PStringA utf8 = WideToUtf8(text.c_str());
    PStringA out;
    // Works on UTF-8 bytes: bytes of multi-byte characters never equal quote, CR or LF, so they
    // pass through unchanged. For example, a"b becomes a%22b.
    for (int i = 0; i < utf8.Length(); ++i) {
        char c = utf8.c_str()[i];
        if (c == '"') {
            out += "%22";
        } else if (c == '\r') {
            out += "%0D";
        } else if (c == '\n') {
            out += "%0A";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// A fresh request is a GET to the default URL with no fields; Reset returns to this same state.
PHttpRequest::PHttpRequest() : m_url(kDefaultUrl), m_method(PHTTP_METHOD_GET), m_boundaryLength(kDefaultBoundaryLength) {}

PHttpRequest::~PHttpRequest() { DeleteFields(); }

void PHttpRequest::DeleteFields() {
    // The pointer array stores untyped items, so each one is cast back before delete to run the
    // field's destructor.
    for (uint32_t i = 0; i < m_fields.GetCount(); ++i) delete static_cast<PHttpFormField*>(m_fields.Item(i));
    m_fields.RemoveAll();
}

void PHttpRequest::Reset() {
    DeleteFields();
    m_url = kDefaultUrl;
    m_method = PHTTP_METHOD_GET;
    m_boundaryLength = kDefaultBoundaryLength;
}

void PHttpRequest::CopyFrom(const PHttpRequest& other) {
    // Without this guard, DeleteFields would free the very fields about to be copied.
    if (&other == this) return;
    DeleteFields();
    m_url = other.m_url;
    m_method = other.m_method;
    m_boundaryLength = other.m_boundaryLength;
    for (uint32_t i = 0; i < other.m_fields.GetCount(); ++i) {
        // Each field is copied into a new object owned by this request, but a memory part's data
        // pointer still refers to the same caller bytes.
        m_fields.Add(new PHttpFormField(*static_cast<const PHttpFormField*>(other.m_fields.Item(i))));
    }
}

bool PHttpRequest::AddField(const PString& name, const PString& value) {
    PHttpFormField* f = new PHttpFormField;
    f->kind = PHTTP_FIELD_TEXT;
    f->name = name;
    f->value = value;
    m_fields.Add(f);
    return true;
}

bool PHttpRequest::AddFile(const PString& name, const PString& fileName, const PString& path) {
    PHttpFormField* f = new PHttpFormField;
    f->kind = PHTTP_FIELD_FILE;
    f->name = name;
    f->fileName = fileName;
    f->path = path;
    m_fields.Add(f);
    return true;
}

bool PHttpRequest::AddFileData(const PString& name, const PString& fileName, const void* data, uint32_t size) {
    PHttpFormField* f = new PHttpFormField;
    f->kind = PHTTP_FIELD_MEMORY;
    f->name = name;
    f->fileName = fileName;
    // Only the pointer is kept: the bytes must stay valid and unchanged until the body has been
    // built.
    f->data = static_cast<const unsigned char*>(data);
    f->size = size;
    m_fields.Add(f);
    return true;
}

bool PHttpRequest::HasFileParts() const {
    for (uint32_t i = 0; i < m_fields.GetCount(); ++i) {
        // Any file or memory part counts; a request whose fields are all text can still go out as
        // URL-encoded, which BuildUrlEncodedBody refuses otherwise.
        if (static_cast<const PHttpFormField*>(m_fields.Item(i))->kind != PHTTP_FIELD_TEXT) return true;
    }
    return false;
}

const PHttpFormField* PHttpRequest::GetField(int index) const {
    // Out-of-range indexes, including negative ones, return nullptr rather than failing.
    if (index < 0 || (uint32_t)index >= m_fields.GetCount()) return nullptr;
    return static_cast<const PHttpFormField*>(m_fields.Item(index));
}

bool PHttpRequest::BuildUrlEncodedBody(PStringA& body, PStringA& contentType, uint32_t* length) const {
    body.Clear();
    for (uint32_t i = 0; i < m_fields.GetCount(); ++i) {
        const PHttpFormField* f = static_cast<const PHttpFormField*>(m_fields.Item(i));
        // A non-text field aborts with body holding only the pairs built so far, and contentType
        // and length left unchanged.
        if (f->kind != PHTTP_FIELD_TEXT) return false;
        if (!body.IsEmpty()) body += "&";
        body += WideToUtf8(UrlEncode(f->name).c_str());
        body += "=";
        // Names and values are percent-encoded separately: fields (a, "1 2") and (b, "x") give
        // a=1%202&b=x. With no fields the body is empty and the length is 0.
        body += WideToUtf8(UrlEncode(f->value).c_str());
    }
    contentType = "application/x-www-form-urlencoded";
    if (length) *length = (uint32_t)body.Length();
    return true;
}

bool PHttpRequest::BuildMultipartBody(PFile** file, PStringA& contentType, uint32_t* length) const {
    *file = nullptr;
    // A new object is created each time, and ownership passes to the caller only on success; every
    // failure path deletes it.
    PFileTemporary* temp = new PFileTemporary;
    if (temp->CreateTempFile() != PFILE_OK) {
        delete temp;
        return false;
    }
    // One boundary serves every part and the closing line, and it is also placed in contentType so
    // the receiver can split the body.
    PStringA boundary = MakeBoundary();
    bool ok = true;
    for (uint32_t i = 0; ok && i < m_fields.GetCount(); ++i) {
        const PHttpFormField* f = static_cast<const PHttpFormField*>(m_fields.Item(i));
        PStringA name = DispositionText(f->name);
        if (f->kind == PHTTP_FIELD_TEXT) {
            PStringA value = WideToUtf8(f->value.c_str());
            PStringA head;
            head.Printf("--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n", boundary, name);
            ok = WriteAll(temp, head) && WriteAll(temp, value) && WriteAll(temp, "\r\n", 2);
        } else if (f->kind == PHTTP_FIELD_FILE || f->kind == PHTTP_FIELD_MEMORY) {
            // Only the file's own name goes out, never the folders of a local path.
            PString baseName = PathBaseName(f->fileName);
            PStringA head;
            head.Printf("--%s\r\nContent-Disposition: form-data; name=\"%s\"; filename=\"%s\"\r\nContent-Type: %s\r\n\r\n",
                        boundary, name, DispositionText(baseName), GetMimeType(baseName));
            ok = WriteAll(temp, head);
            if (ok) {
                if (f->kind == PHTTP_FIELD_FILE) {
                    int64_t now = 0;
                    // The room left is the 32-bit limit minus what is already written; with 1000
                    // bytes written, a file can add at most 0xFFFFFFFF - 1000 bytes.
                    ok = temp->GetSize(&now) == PFILE_OK && CopyFileInto(f->path, temp, kMaxMultipartBody - now);
                } else {
                    // An empty memory part writes nothing, so a null data pointer is accepted only
                    // when the size is 0.
                    ok = f->size == 0 || (f->data && WriteAll(temp, f->data, f->size));
                }
            }
            ok = ok && WriteAll(temp, "\r\n", 2);
        }
    }
    // The closing delimiter has two trailing dashes, which mark the end of the last part.
    if (ok) {
        PStringA tail;
        tail.Printf("--%s--\r\n", boundary);
        ok = WriteAll(temp, tail);
    }
    int64_t size = 0;
    if (ok) {
        // The final size is checked again because text parts and headers are not counted against
        // the limit while they are written; the rewind lets the caller read from byte 0.
        ok = temp->GetSize(&size) == PFILE_OK && size <= kMaxMultipartBody &&
             temp->Seek(0, PFILE_SEEK_START) == PFILE_OK;
    }
    if (!ok) {
        delete temp;  // closing the temporary file removes it
        return false;
    }
    contentType = "multipart/form-data; boundary=";
    contentType += boundary;
    // The cast cannot truncate because the size was just checked against 0xFFFFFFFF.
    if (length) *length = (uint32_t)size;
    *file = temp;
    return true;
}

PStringA PHttpRequest::MakeBoundary() const {
    if (!g_boundarySeeded) {
        // Mixing monotonic time, wall time and process id gives processes started at the same
        // moment different seeds.
        SeedBoundaryGenerator((unsigned int)(GetMonotonicMs() ^ (GetTimeMs() << 7) ^ ((uint64_t)getpid() << 16)));
    }
    PStringA boundary;
    int dashes = (m_boundaryLength / 3) * 2;
    for (int i = 0; i < m_boundaryLength; ++i) {
        // The i < 2 test keeps at least two dashes even when the boundary is very short; for
        // lengths of 3 and more, the dash count (m_boundaryLength/3)*2 already covers it.
        if (i < 2 || i < dashes) {
            boundary += '-';
            continue;
        }
        char c;
        do {
            // Draws from 32..127 and rejects everything but ASCII letters and digits, so the
            // random tail never holds a character that would need quoting.
            c = (char)(std::rand() % 96 + 32);
        } while (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')));
        boundary += c;
    }
    return boundary;
}

PStringA PHttpRequest::GetMimeType(const PString& fileName) {
    static const struct {
        const char16_t* suffix;
        const char* type;
    } kTable[] = {
        {u".txt", "text/plain"},       {u".html", "text/html"},      {u".htm", "text/html"},
        {u".png", "image/png"},        {u".gif", "image/gif"},       {u".jpg", "image/jpeg"},
        {u".jpeg", "image/jpeg"},      {u".bmp", "image/bmp"},       {u".avi", "video/avi"},
        {u".mpg", "video/mpeg"},       {u".mpeg", "video/mpeg"},     {u".pdf", "application/pdf"},
        {u".zip", "application/zip"},
    };
    // The first suffix that matches wins, and no suffix in the table ends another one; an unknown
    // suffix gives application/octet-stream.
    for (const auto& e : kTable) {
        if (fileName.EndsWith(e.suffix)) return PStringA(e.type);
    }
    return PStringA("application/octet-stream");
}

PStringA PercentEncode(const PStringA& text, const char* safe, const char* extraSafe) {
    static const char kHex[] = "0123456789ABCDEF";
    PStringA out;
    const unsigned char* p = (const unsigned char*)text.c_str();
    for (int i = 0; i < text.Length(); ++i) {
        unsigned char c = p[i];
        // The c != 0 test matters because strchr also finds the terminating NUL of safe, so
        // without it a zero byte would be kept instead of becoming %00.
        bool keep = c != 0 && ((safe && std::strchr(safe, c)) || (extraSafe && std::strchr(extraSafe, c)));
        if (keep) {
            out += (char)c;
        } else {
            out += '%';
            // The high and low nibbles index the table: a space (0x20) becomes %20 and 0xC3
            // becomes %C3.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

PString UrlEncode(const PString& text) {
    static const char kSafe[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_.!~*'()";
    // Encoding works on UTF-8 bytes and the result is pure ASCII, so converting back to wide text
    // changes nothing: "a b" becomes a%20b.
    PStringA encoded = PercentEncode(WideToUtf8(text.c_str()), kSafe);
    return Utf8ToWide(encoded.c_str());
}

void SeedBoundaryGenerator(unsigned int seed) {
    std::srand(seed);
    g_boundarySeeded = true;
}

PString PathBaseName(const PString& path) {
    int slash = path.FindLast(u'/');
    int backslash = path.FindLast(u'\\');
    // Whichever separator comes later wins: in dir\sub/a.txt the '/' at 7 beats the '\' at 3, and
    // Mid(8, 5) gives a.txt.
    int cut = slash > backslash ? slash : backslash;
    // A path with no separator is already a base name.
    if (cut < 0) return path;
    return path.Mid(cut + 1, path.Length() - cut - 1);
}
