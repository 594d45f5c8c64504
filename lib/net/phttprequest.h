#pragma once
// PHttpRequest: the URL, method and ordered form fields of one request, and the two body builders:
// application/x-www-form-urlencoded text, and multipart/form-data streamed into a temporary file.
#include <cstdint>

#include "base/parray.h"
#include "base/pstring.h"

class PFile;

constexpr int PHTTP_METHOD_GET = 0;
constexpr int PHTTP_METHOD_POST = 1;

constexpr int PHTTP_FIELD_TEXT = 0;
constexpr int PHTTP_FIELD_FILE = 1;     // a file part read from disk when the body is built
constexpr int PHTTP_FIELD_MEMORY = 2;   // a file part taken from the caller's memory (not copied)

struct PHttpFormField {
    int kind = PHTTP_FIELD_TEXT;
    PString name;
    PString value;
    PString fileName;
    PString path;
    const unsigned char* data = nullptr;
    uint32_t size = 0;
};

class PHttpRequest {
public:
    PHttpRequest();
    virtual ~PHttpRequest();
    PHttpRequest(const PHttpRequest&) = delete;
    PHttpRequest& operator=(const PHttpRequest&) = delete;

    // Deep copy of URL, method, boundary length and fields (memory parts still point at the caller's data).
    void CopyFrom(const PHttpRequest& other);
    void Reset();

    const PString& GetUrl() const { return m_url; }
    void SetUrl(const PString& url) { m_url = url; }
    int GetMethod() const { return m_method; }
    void SetMethod(int method) { m_method = method; }
    int GetBoundaryLength() const { return m_boundaryLength; }

    bool AddField(const PString& name, const PString& value);
    bool AddFile(const PString& name, const PString& fileName, const PString& path);
    bool AddFileData(const PString& name, const PString& fileName, const void* data, uint32_t size);
    bool HasFields() const { return m_fields.GetCount() > 0; }
    bool HasFileParts() const;
    int GetFieldCount() const { return (int)m_fields.GetCount(); }
    const PHttpFormField* GetField(int index) const;

    bool BuildUrlEncodedBody(PStringA& body, PStringA& contentType, uint32_t* length) const;
    // On success *file is a temporary file (deleted when closed) at its start, owned by the caller.
    // A body of more than 0xFFFFFFFF bytes (the largest length the client sends) fails the build.
    bool BuildMultipartBody(PFile** file, PStringA& contentType, uint32_t* length) const;
    PStringA MakeBoundary() const;
    static PStringA GetMimeType(const PString& fileName);

private:
    void DeleteFields();

    PString m_url;
    int m_method;
    int m_boundaryLength;
    PArrayPtr m_fields;  // of owned PHttpFormField
};

// Percent-encodes every byte outside safe and extraSafe as %XX (upper-case hexadecimal).
PStringA PercentEncode(const PStringA& text, const char* safe, const char* extraSafe = nullptr);
// The UTF-8 bytes of text, percent-encoded except letters, digits and - _ . ! ~ * ' ( ).
PString UrlEncode(const PString& text);
// Seeds the generator behind multipart boundaries; without a call it is seeded once from the clock.
void SeedBoundaryGenerator(unsigned int seed);
// The last component of a local path (after the last '/' or '\\').
PString PathBaseName(const PString& path);
