/*
 * Tests how PHttpRequest turns form fields and files into request bodies. It covers
 * percent-encoding, MIME types chosen from a file suffix, boundary generation, the url-encoded and
 * multipart builders, and copying and resetting a request. The multipart test writes scratch
 * files, assembles the exact expected byte stream by hand and compares it with everything the
 * returned PFile yields, so every delimiter, header and CR LF is pinned down. ReadAll drains a
 * PFile and TempPath names scratch files per process.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "base/pfile.h"
#include "net/net_peers.h"
#include "net/phttprequest.h"

namespace {

using qvnet::Narrow;
using qvnet::Wide;

// Reads up to 1000 bytes per call and appends them before the status is checked, so bytes returned
// together with a non-OK status or on the last short read are kept. The loop stops on the first
// non-OK status or zero-byte read.
std::string ReadAll(PFile* f) {
    std::string out;
    char buf[1000];
    for (;;) {
        uint32_t got = 0;
        int status = f->Read(buf, sizeof buf, &got);
        out.append(buf, got);
        if (status != PFILE_OK || got == 0) break;
    }
    return out;
}

std::string TempPath(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    // The process id keeps parallel runs apart; e.g. pid 4242 and "part.png" give
    // "/tmp/qvnet_req_4242_part.png" when TMPDIR is unset or empty.
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/qvnet_req_" + std::to_string(getpid()) + "_" + name;
}

// Unreserved characters pass unchanged, and everything else is UTF-8 encoded, then escaped with
// uppercase hex: é becomes bytes C3 A9, which becomes "%C3%A9". Empty input gives empty output.
TEST(UrlEncoding, SafeCharactersStayEverythingElseIsEscaped) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"AZaz09-_.!~*'()", u"AZaz09-_.!~*'()"},
        {u"x y", u"x%20y"},
        {u"a/b?c&d=e%f+g", u"a%2Fb%3Fc%26d%3De%25f%2Bg"},
        {u"\u00e9\u20ac", u"%C3%A9%E2%82%AC"},
        {u"\r\n", u"%0D%0A"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(Narrow(UrlEncode(c.in)), Narrow(c.out));
    // With " " as the third argument the space survives while '/' is still escaped. A narrow byte
    // above 0x7F with an empty second argument becomes "%FF".
    EXPECT_STREQ(PercentEncode("a b/c", "abc", " ").c_str(), "a b%2Fc");
    EXPECT_STREQ(PercentEncode(PStringA("\xff"), "").c_str(), "%FF");
}

// Matching is case-sensitive (".PNG" falls back), only the last suffix counts ("a.tar.zip" is zip,
// "a.png.bak" is unknown), and a bare "png" without a dot is not a suffix. Unknown names get
// application/octet-stream.
TEST(FormBody, MimeTypeBySuffix) {
    struct Case {
        const char16_t* name;
        const char* type;
    } cases[] = {
        {u"a.txt", "text/plain"},       {u"a.html", "text/html"},        {u"a.htm", "text/html"},
        {u"a.png", "image/png"},        {u"a.PNG", "application/octet-stream"},
        {u"a.gif", "image/gif"},        {u"a.jpg", "image/jpeg"},        {u"a.jpeg", "image/jpeg"},
        {u"a.bmp", "image/bmp"},        {u"a.avi", "video/avi"},         {u"a.mpg", "video/mpeg"},
        {u"a.mpeg", "video/mpeg"},      {u"a.pdf", "application/pdf"},   {u"a.tar.zip", "application/zip"},
        {u"a.qvxs", "application/octet-stream"}, {u"png", "application/octet-stream"},
        {u"a.png.bak", "application/octet-stream"},
    };
    for (const Case& c : cases) EXPECT_STREQ(PHttpRequest::GetMimeType(c.name).c_str(), c.type) << Narrow(c.name);
}

// The same seed reproduces the same boundary, so generation is deterministic per seed. Each
// boundary has 40 characters: 26 dashes, then 14 letters or digits. A third call without reseeding
// must differ, so the generator state advances on each call.
TEST(FormBody, BoundaryIsDashesThenLettersAndDigits) {
    PHttpRequest r;
    SeedBoundaryGenerator(7);
    PStringA a = r.MakeBoundary();
    SeedBoundaryGenerator(7);
    PStringA b = r.MakeBoundary();
    EXPECT_STREQ(a.c_str(), b.c_str());
    ASSERT_EQ(a.Length(), 40);
    std::string s = a.c_str();
    EXPECT_EQ(s.substr(0, 26), std::string(26, '-'));
    for (char c : s.substr(26)) EXPECT_TRUE(std::isalnum((unsigned char)c)) << c;
    EXPECT_STRNE(r.MakeBoundary().c_str(), a.c_str());
}

TEST(FormBody, UrlEncodedBody) {
    PHttpRequest r;
    // The "stale" body and the length of 99 must both be overwritten even when there are no
    // fields.
    PStringA body("stale"), type;
    uint32_t length = 99;
    ASSERT_TRUE(r.BuildUrlEncodedBody(body, type, &length));
    EXPECT_STREQ(body.c_str(), "");
    EXPECT_EQ(length, 0u);
    EXPECT_STREQ(type.c_str(), "application/x-www-form-urlencoded");

    r.AddField(u"a", u"1");
    r.AddField(u"b", u"x y");
    r.AddField(u"n\u00e4me", u"&=");
    ASSERT_TRUE(r.BuildUrlEncodedBody(body, type, &length));
    // Fields are joined with '&' in insertion order, and both names and values are encoded: "ä"
    // becomes %C3%A4, and "&=" becomes %26%3D.
    EXPECT_STREQ(body.c_str(), "a=1&b=x%20y&n%C3%A4me=%26%3D");
    EXPECT_EQ(length, (uint32_t)body.Length());
    EXPECT_FALSE(r.HasFileParts());

    // Static storage keeps the buffer alive for the whole test, whatever the request does with the
    // pointer.
    static const char data[] = "xyz";
    r.AddFileData(u"f", u"f.txt", data, 3);
    EXPECT_TRUE(r.HasFileParts());
    // Once any file part exists, the url-encoded builder refuses, because files need a multipart
    // body.
    EXPECT_FALSE(r.BuildUrlEncodedBody(body, type, &length));
}

TEST(FormBody, MultipartBodyIsByteExact) {
    std::string path = TempPath("part.png");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::string content = qvnet::Pattern(20000);  // several 8192-byte blocks
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    // An empty file checks that a zero-length part still gets its header block and its closing CR
    // LF.
    std::string empty = TempPath("empty.txt");
    std::fclose(std::fopen(empty.c_str(), "wb"));

    PHttpRequest r;
    r.AddField(u"a", u"1");
    // A line that starts with "--" inside a value is copied verbatim; only the real 40-character
    // boundary separates parts.
    r.AddField(u"text", u"line1\r\n--boundary-like\r\nline3");
    // The expected file name is the text after the last '/', so the builder must drop the
    // directory.
    r.AddFile(u"shot", Wide(path), Wide(path));   // a whole local path as the file name
    // A backslash path is cut at its last '\' as well, giving "empty.txt".
    r.AddFile(u"none", u"C:\\skins\\empty.txt", Wide(empty));
    static const unsigned char bytes[] = {0, 1, 2, 255};
    r.AddFileData(u"mem", u"data.bin", bytes, sizeof bytes);

    PFile* file = nullptr;
    PStringA type;
    uint32_t length = 0;
    ASSERT_TRUE(r.BuildMultipartBody(&file, type, &length));
    ASSERT_NE(file, nullptr);
    std::string ct = type.c_str();
    ASSERT_EQ(ct.rfind("multipart/form-data; boundary=", 0), 0u);
    std::string b = ct.substr(strlen("multipart/form-data; boundary="));
    EXPECT_EQ(b.size(), 40u);
    // Each part is "--" + boundary + CR LF, then Content-Disposition (with filename and
    // Content-Type for file parts), a blank line, the data and CR LF. The body closes with "--" +
    // boundary + "--" + CR LF. File types follow GetMimeType on the display name.
    std::string expected = "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n" +
                           "--" + b + "\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\n" +
                           "line1\r\n--boundary-like\r\nline3\r\n" +
                           "--" + b + "\r\nContent-Disposition: form-data; name=\"shot\"; filename=\"" +
                           path.substr(path.rfind('/') + 1) + "\"\r\nContent-Type: image/png\r\n\r\n" +
                           qvnet::Pattern(20000) + "\r\n" +
                           "--" + b + "\r\nContent-Disposition: form-data; name=\"none\"; filename=\"empty.txt\"" +
                           "\r\nContent-Type: text/plain\r\n\r\n\r\n" +
                           "--" + b + "\r\nContent-Disposition: form-data; name=\"mem\"; filename=\"data.bin\"" +
                           "\r\nContent-Type: application/octet-stream\r\n\r\n" + std::string("\0\1\2\xff", 4) +
                           "\r\n--" + b + "--\r\n";
    // The reported length becomes the Content-Length, so it must equal the bytes actually
    // produced.
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(ReadAll(file), expected);
    // The caller owns the returned PFile.
    delete file;

    // One text field alone.
    PHttpRequest one;
    one.AddField(u"a", u"1");
    ASSERT_TRUE(one.BuildMultipartBody(&file, type, &length));
    b = std::string(type.c_str()).substr(strlen("multipart/form-data; boundary="));
    EXPECT_EQ(ReadAll(file), "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + b + "--\r\n");
    delete file;

    // A quote, CR or LF in a name or file name would end its parameter or header line: it is escaped.
    PHttpRequest odd;
    // Only the name and file name are escaped (%22, %0D, %0A); the value keeps its raw quote. The
    // file name also loses its "dir/" prefix.
    odd.AddField(u"q\"x\r\nX-Injected: 1", u"v\"");
    odd.AddFileData(u"f", u"dir/my \"shot\"\n.png", bytes, 1);
    ASSERT_TRUE(odd.BuildMultipartBody(&file, type, &length));
    b = std::string(type.c_str()).substr(strlen("multipart/form-data; boundary="));
    EXPECT_EQ(ReadAll(file), "--" + b + "\r\nContent-Disposition: form-data; name=\"q%22x%0D%0AX-Injected: 1\"\r\n\r\nv\"\r\n" +
                                 "--" + b + "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"my %22shot%22%0A.png\"" +
                                 "\r\nContent-Type: image/png\r\n\r\n" + std::string(1, '\0') + "\r\n--" + b + "--\r\n");
    delete file;
    std::remove(path.c_str());
    std::remove(empty.c_str());
}

TEST(FormBody, MissingOrOversizedFileFailsTheBuild) {
    PHttpRequest r;
    r.AddField(u"a", u"1");
    r.AddFile(u"f", u"gone.zip", Wide(TempPath("does-not-exist.zip")));
    // A non-null sentinel shows that a failed build resets the out pointer to nullptr instead of
    // leaving it unchanged.
    PFile* file = reinterpret_cast<PFile*>(1);
    PStringA type;
    uint32_t length = 0;
    EXPECT_FALSE(r.BuildMultipartBody(&file, type, &length));
    EXPECT_EQ(file, nullptr);

    // A body whose length would not fit the 32-bit Content-Length is refused before anything is
    // copied (a sparse file takes no room on disk).
    std::string huge = TempPath("huge.zip");
    int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // At 0xFFFFFFFF bytes the file alone reaches the 32-bit maximum, so adding the part headers
    // overflows it.
    ASSERT_EQ(::ftruncate(fd, (off_t)0xFFFFFFFFll), 0);
    ::close(fd);
    PHttpRequest big;
    big.AddFile(u"f", u"huge.zip", Wide(huge));
    file = reinterpret_cast<PFile*>(1);
    EXPECT_FALSE(big.BuildMultipartBody(&file, type, &length));
    EXPECT_EQ(file, nullptr);
    std::remove(huge.c_str());
}

// CopyFrom replaces the destination's earlier fields (so "old" is gone and the count is 2) and
// copies the URL and method. Resetting the source afterwards leaves the copy intact, and Reset
// puts the method back to GET. Text and file parts share one index in insertion order, and an
// index past the end yields nullptr. The copied file part still points at the caller's buffer.
TEST(FormBody, CopyAndResetKeepFieldsApart) {
    PHttpRequest r;
    r.SetUrl(u"http://127.0.0.1/x");
    r.SetMethod(PHTTP_METHOD_POST);
    r.AddField(u"a", u"1");
    static const char data[] = "abc";
    r.AddFileData(u"m", u"m.txt", data, 3);
    PHttpRequest copy;
    copy.AddField(u"old", u"gone");
    copy.CopyFrom(r);
    r.Reset();
    EXPECT_FALSE(r.HasFields());
    EXPECT_EQ(r.GetMethod(), PHTTP_METHOD_GET);
    EXPECT_EQ(copy.GetUrl(), u"http://127.0.0.1/x");
    EXPECT_EQ(copy.GetMethod(), PHTTP_METHOD_POST);
    ASSERT_EQ(copy.GetFieldCount(), 2);
    EXPECT_EQ(copy.GetField(0)->name, u"a");
    EXPECT_EQ(copy.GetField(1)->data, (const unsigned char*)data);
    EXPECT_EQ(copy.GetField(1)->size, 3u);
    EXPECT_EQ(copy.GetField(2), nullptr);
}

}  // namespace
