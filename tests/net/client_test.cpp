#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net/net_peers.h"
#include "net/phttpclient.h"

namespace {

using qvnet::Narrow;
using qvnet::Outcome;
using qvnet::Wide;

TEST(HttpClient, ParseUrlParts) {
    struct Case {
        const char16_t* url;
        bool ok;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* user;
        const char* password;
    } cases[] = {
        {u"www.site.test/up.php", true, "http", "www.site.test", 80, "/up.php", "", ""},
        {u"http://h", true, "http", "h", 80, "/", "", ""},
        {u"HTTPS://h/x", true, "HTTPS", "h", 443, "/x", "", ""},
        {u"http://me:secret@h.test:8080/p/q.php?a=1&b=2", true, "http", "h.test", 8080, "/p/q.php?a=1&b=2", "me", "secret"},
        {u"http://me@h/", true, "http", "h", 80, "/", "me", ""},
        {u"http://h:/x", true, "http", "h", 0, "/x", "", ""},
        {u"ftp://h:21", true, "ftp", "h", 21, "/", "", ""},
        {u"abcdefghij://x/y", true, "http", "abcdefghij", 0, "//x/y", "", ""},   // "://" too far in
        {u"http:///path", false, nullptr, nullptr, 0, nullptr, nullptr, nullptr},
        {u"", false, nullptr, nullptr, 0, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        PString scheme, host, path, user, password;
        int port = -5;
        ASSERT_EQ(ParseUrl(c.url, scheme, host, port, path, user, password), c.ok) << Narrow(c.url);
        if (!c.ok) continue;
        EXPECT_EQ(Narrow(scheme), c.scheme) << Narrow(c.url);
        EXPECT_EQ(Narrow(host), c.host) << Narrow(c.url);
        EXPECT_EQ(port, c.port) << Narrow(c.url);
        EXPECT_EQ(Narrow(path), c.path) << Narrow(c.url);
        EXPECT_EQ(Narrow(user), c.user) << Narrow(c.url);
        EXPECT_EQ(Narrow(password), c.password) << Narrow(c.url);
    }
}

TEST(HttpClient, StatusAndErrorTexts) {
    struct Case {
        unsigned code;
        const char* text;
    } cases[] = {{100, "Continue"}, {200, "OK"}, {204, "No Content"}, {306, "Unknown"}, {307, "Temporary Redirect"},
                 {413, "Request Entity Too Large"}, {505, "HTTP Version Not Supported"}, {600, "Unknown"}, {0, "Unknown"}};
    for (const Case& c : cases) EXPECT_EQ(Narrow(GetHttpStatusText(c.code)), c.text) << c.code;
    EXPECT_EQ(Narrow(GetHttpErrorText(PHTTP_ERR_TIMEOUT)), "Timed Out");
    EXPECT_EQ(Narrow(GetHttpErrorText(PHTTP_ERR_HEADER_TOO_LARGE)), "Response Header Too Large");
    EXPECT_EQ(Narrow(GetHttpErrorText(PHTTP_ERR_BODY_TOO_LARGE)), "Response Body Too Large");
    EXPECT_EQ(Narrow(GetHttpErrorText(PHTTP_ERR_FRAMING)), "Malformed Response Framing");
}

TEST(HttpClient, StartRefusesUrlsAndIdleStepsChangeNothing) {
    PHttpClient client;
    EXPECT_EQ(Narrow(client.GetStateText()), "Not Connected");
    EXPECT_EQ(client.Process(), PHTTP_OK);
    struct Case {
        const char16_t* url;
        int error;
    } cases[] = {{u"https://127.0.0.1/", PHTTP_ERR_SCHEME}, {u"http:///x", PHTTP_ERR_URL}};
    for (const Case& c : cases) {
        PHttpRequest r;
        r.SetUrl(c.url);
        PHttpFile* file = nullptr;
        client.Start(r, &file);
        EXPECT_EQ(file, nullptr);
        EXPECT_EQ(client.GetState(), PHTTP_STATE_NOT_CONNECTED);
        EXPECT_EQ(client.GetError(), c.error);
        EXPECT_FALSE(client.IsBusy());
        EXPECT_EQ(client.Process(), c.error);
        EXPECT_EQ(client.GetState(), PHTTP_STATE_NOT_CONNECTED);
    }

    // A port beyond 16 bits is never cut down to another one (65616 would be 80): the connect fails.
    for (const char16_t* url : {u"http://127.0.0.1:65616/", u"http://127.0.0.1:-1/"}) {
        PHttpRequest r;
        r.SetUrl(url);
        PHttpFile* file = nullptr;
        client.Start(r, &file);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(client.GetState(), PHTTP_STATE_NOT_CONNECTED) << Narrow(url);
        EXPECT_EQ(client.GetError(), PHTTP_ERR_SOCKET) << Narrow(url);
        uint32_t got = 0;
        char buf[4];
        EXPECT_EQ(file->Read(buf, sizeof buf, &got), PFILE_ERR_HTTP);
        delete file;
    }
}

// A listener that accepts (through the kernel) but never reads: uploads to it fill the buffers.
struct DeafListener {
    int fd = -1;
    int port = 0;
    DeafListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, (sockaddr*)&a, sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, (sockaddr*)&a, &len);
        port = ntohs(a.sin_port);
        ::listen(fd, 4);
    }
    ~DeafListener() { ::close(fd); }
};

TEST(HttpClient, AbortWhileSendingLeavesIdle) {
    DeafListener deaf;
    std::string big(8 << 20, 'z');
    PHttpRequest r;
    r.SetUrl(Wide("http://127.0.0.1:" + std::to_string(deaf.port) + "/upload"));
    r.SetMethod(PHTTP_METHOD_POST);
    r.AddFileData(u"f", u"big.bin", big.data(), (uint32_t)big.size());
    PHttpClient client;
    client.SetTimeout(20);
    PHttpFile* file = nullptr;
    client.Start(r, &file);
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < 200 && client.GetState() != PHTTP_STATE_SENDING_DATA; ++i) client.Process();
    ASSERT_EQ(client.GetState(), PHTTP_STATE_SENDING_DATA);
    // One step goes on writing while the socket takes data: far more than one 4096-byte block fits
    // into the buffers of a fresh loopback connection.
    client.Process();
    EXPECT_GT(client.GetBytesSent(), 4u * 4096u);
    for (int i = 0; i < 4; ++i) client.Process();
    EXPECT_LT(client.GetBytesSent(), client.GetBytesToSend());
    EXPECT_EQ(Narrow(client.GetStateText()).rfind("Sending Data (", 0), 0u);
    client.Abort(false);
    EXPECT_EQ(client.GetState(), PHTTP_STATE_NOT_CONNECTED);
    EXPECT_EQ(client.GetError(), PHTTP_ERR_ABORTED);
    EXPECT_FALSE(client.IsBusy());
    EXPECT_FALSE(client.HasData());
    EXPECT_EQ(client.GetBytesToSend(), 0u);
    uint32_t got = 0;
    char buf[16];
    EXPECT_EQ(file->Read(buf, sizeof buf, &got), PFILE_ERR_HTTP);
    delete file;

    // A GET request cannot carry a file part.
    PHttpRequest get;
    get.SetUrl(Wide("http://127.0.0.1:" + std::to_string(deaf.port) + "/"));
    get.AddFileData(u"f", u"x.txt", "x", 1);
    client.Start(get, &file);
    for (int i = 0; i < 100 && client.IsBusy(); ++i) client.Process();
    EXPECT_EQ(client.GetState(), PHTTP_STATE_FAILED);
    EXPECT_EQ(client.GetError(), PHTTP_ERR_BUILD);
    delete file;
}

TEST(HttpClient, ConnectDeadline) {
    // A full accept queue swallows the handshake, so the connect never completes.
    DeafListener deaf;
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons((uint16_t)deaf.port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, (sockaddr*)&a, sizeof a);
        fillers.push_back(fd);
    }
    PHttpRequest r;
    r.SetUrl(Wide("http://127.0.0.1:" + std::to_string(deaf.port) + "/"));
    PHttpClient client;
    PHttpLimits limits;
    limits.connectTimeoutMs = 300;
    client.SetLimits(limits);
    Outcome o = qvnet::Run(client, r, 20, 10000);
    if (o.states.size() > 1 && o.states[1] == "Connected") {
        GTEST_SKIP() << "the kernel completed the handshake anyway";
    }
    // "the connect did not complete", reached at the deadline and not long after it.
    EXPECT_EQ(o.state, PHTTP_STATE_NOT_CONNECTED);
    EXPECT_EQ(o.error, PHTTP_ERR_CONNECT);
    EXPECT_LT(o.elapsedMs, 5000u);
    for (int fd : fillers) ::close(fd);
}

// ---------------------------------------------------------------------------------------------------
// Requests as the logging site sees them.

std::string LoggedHead(const qvnet::NetPeers* p, const std::string& token) {
    return qvnet::ReadWholeFile(p->logDir + "/" + token + ".head");
}
std::string LoggedBody(const qvnet::NetPeers* p, const std::string& token) {
    return qvnet::ReadWholeFile(p->logDir + "/" + token + ".body");
}

TEST(HttpClientPeers, RequestsAreByteExact) {
    QV_NEED_PEERS(peers);
    std::string base = "http://127.0.0.1:" + std::to_string(peers->site) + "/log/";
    std::string unique = std::to_string(getpid());
    const std::string fixed = "Host: 127.0.0.1\r\nUser-Agent: PHttpClient\r\nConnection: close\r\n";
    struct Case {
        std::string token;
        int method;
        std::vector<std::pair<const char16_t*, const char16_t*>> fields;
        std::string head;
        std::string body;
    } cases[] = {
        {"get" + unique, PHTTP_METHOD_GET, {}, "GET /log/get" + unique + " HTTP/1.1\r\n" + fixed + "\r\n", ""},
        {"getq" + unique, PHTTP_METHOD_GET, {{u"a", u"1"}, {u"b", u"x y"}},
         "GET /log/getq" + unique + "?a=1&b=x%20y HTTP/1.1\r\n" + fixed + "\r\n", ""},
        {"post0" + unique, PHTTP_METHOD_POST, {},
         "POST /log/post0" + unique + " HTTP/1.1\r\n" + fixed +
             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n", ""},
        {"post" + unique, PHTTP_METHOD_POST, {{u"user", u"me"}, {u"pass", u"p&ss w\u00f6rd"}, {u"function", u"verifyuserpass"}},
         "POST /log/post" + unique + " HTTP/1.1\r\n" + fixed +
             "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 55\r\n\r\n",
         "user=me&pass=p%26ss%20w%C3%B6rd&function=verifyuserpass"},
    };
    for (Case& c : cases) {
        PHttpRequest r;
        r.SetUrl(Wide(base + c.token));
        r.SetMethod(c.method);
        for (auto& f : c.fields) r.AddField(f.first, f.second);
        PHttpClient client;
        Outcome o = qvnet::Run(client, r);
        ASSERT_EQ(o.state, PHTTP_STATE_DONE) << c.token << " error " << o.error;
        EXPECT_EQ(o.status, 200u);
        EXPECT_EQ(o.lastReadStatus, PFILE_ERR_EOF);
        EXPECT_NE(o.body.find("<dash_id>17</dash_id>"), std::string::npos);
        EXPECT_EQ(client.GetContentType(), u"text/xml");
        EXPECT_EQ(Narrow(client.GetReasonPhrase()), "OK");
        EXPECT_EQ(LoggedHead(peers, c.token), c.head);
        EXPECT_EQ(LoggedBody(peers, c.token), c.body);
        // "Reading Data" shows only when the body comes in a later step than the headers.
        std::vector<std::string> seen;
        for (const std::string& s : o.states) {
            if (s != "Reading Data") seen.push_back(s);
        }
        std::vector<std::string> expected = {"Connecting", "Connected", "Sending Headers", "Sending Data",
                                             "Reading Headers", "Done"};
        EXPECT_EQ(seen, expected);
    }

    // A multipart upload: the head names the boundary and the length; the body is the built file.
    std::string token = "multi" + unique;
    std::string content = qvnet::Pattern(100000);
    PHttpRequest r;
    r.SetUrl(Wide(base + token));
    r.SetMethod(PHTTP_METHOD_POST);
    r.AddField(u"skinset_name", u"demo");
    r.AddFileData(u"screenshot", u"/home/me/main preview.png", content.data(), (uint32_t)content.size());
    r.AddField(u"function", u"uploadscreenshot");
    PHttpClient client;
    Outcome o = qvnet::Run(client, r, 20);
    ASSERT_EQ(o.state, PHTTP_STATE_DONE) << o.error;
    std::string head = LoggedHead(peers, token);
    size_t at = head.find("boundary=");
    ASSERT_NE(at, std::string::npos);
    std::string b = head.substr(at + 9, 40);
    std::string body = "--" + b + "\r\nContent-Disposition: form-data; name=\"skinset_name\"\r\n\r\ndemo\r\n--" + b +
                       "\r\nContent-Disposition: form-data; name=\"screenshot\"; filename=\"main preview.png\"\r\n"
                       "Content-Type: image/png\r\n\r\n" + content + "\r\n--" + b +
                       "\r\nContent-Disposition: form-data; name=\"function\"\r\n\r\nuploadscreenshot\r\n--" + b + "--\r\n";
    EXPECT_EQ(head, "POST /log/" + token + " HTTP/1.1\r\n" + fixed + "Content-Type: multipart/form-data; boundary=" + b +
                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
    EXPECT_TRUE(LoggedBody(peers, token) == body);
    EXPECT_EQ(client.GetBytesSent(), (uint32_t)body.size());
    EXPECT_EQ(client.GetBytesToSend(), (uint32_t)body.size());
}

TEST(HttpClientPeers, NginxFramings) {
    QV_NEED_PEERS(peers);
    std::string www = peers->wwwDir;
    struct Case {
        std::string path;
        int method;
        unsigned status;
        std::string body;   // "*" when only the status matters
        int64_t length;     // Content-Length expected, -1 none
    } cases[] = {
        {"/small.txt", PHTTP_METHOD_GET, 200, qvnet::ReadWholeFile(www + "/small.txt"), 30},
        {"/pattern.bin", PHTTP_METHOD_GET, 200, qvnet::Pattern(300000), 300000},
        {"/empty.txt", PHTTP_METHOD_GET, 200, "", 0},
        {"/missing.txt", PHTTP_METHOD_GET, 404, "*", -2},
        {"/chunked/stream?size=100000&block=1000", PHTTP_METHOD_GET, 200, qvnet::Pattern(100000), -1},
        {"/chunked/stream?size=0", PHTTP_METHOD_GET, 200, "", -1},
        {"/slow/medium.bin", PHTTP_METHOD_GET, 200, qvnet::Pattern(50000), 50000},
        {"/a b", PHTTP_METHOD_GET, 400, "*", -2},
    };
    for (Case& c : cases) {
        PHttpRequest r;
        r.SetUrl(qvnet::NginxUrl(peers, c.path));
        r.SetMethod(c.method);
        PHttpClient client;
        Outcome o = qvnet::Run(client, r);
        EXPECT_EQ(o.state, PHTTP_STATE_DONE) << c.path << " error " << o.error;
        EXPECT_EQ(o.error, PHTTP_OK) << c.path;
        EXPECT_EQ(o.status, c.status) << c.path;
        if (c.body != "*") {
            EXPECT_TRUE(o.body == c.body) << c.path << " got " << o.body.size() << " bytes";
        }
        if (c.length != -2) {
            EXPECT_EQ(client.GetContentLength(), c.length) << c.path;
        }
        EXPECT_EQ(Narrow(client.GetHttpVersion()), "HTTP/1.1");
    }

    // 413 for a body above the location's limit.
    PHttpRequest post;
    post.SetUrl(qvnet::NginxUrl(peers, "/small/"));
    post.SetMethod(PHTTP_METHOD_POST);
    std::string text(4000, 'v');
    post.AddField(u"v", Wide(text));
    PHttpClient client;
    Outcome o = qvnet::Run(client, post);
    EXPECT_EQ(o.state, PHTTP_STATE_DONE) << o.error;
    EXPECT_EQ(o.status, 413u);
}

TEST(HttpClientPeers, LargeUploadToNginx) {
    QV_NEED_PEERS(peers);
    std::string big = qvnet::Pattern(4 << 20);
    PHttpRequest r;
    r.SetUrl(qvnet::NginxUrl(peers, "/sink"));
    r.SetMethod(PHTTP_METHOD_POST);
    r.AddFileData(u"archive", u"set.qvxs", big.data(), (uint32_t)big.size());
    PHttpClient client;
    client.SetTimeout(200);
    PHttpFile* file = nullptr;
    client.Start(r, &file);
    for (int i = 0; i < 20000 && client.IsBusy(); ++i) client.Process();
    EXPECT_EQ(client.GetState(), PHTTP_STATE_DONE) << client.GetError();
    EXPECT_EQ(client.GetStatusCode(), 200u);
    EXPECT_EQ(client.GetBytesSent(), client.GetBytesToSend());
    EXPECT_GT(client.GetBytesToSend(), 4u << 20);
    delete file;
}

// A server that answers before it has read the body and then closes (a refusal of a body too large):
// the client's sending fails, and the answer that came before is read and kept. Without an answer the
// send failure stands, with the state it happened in and the system's reason.
TEST(HttpClientPeers, ReplyBeforeTheBodyWasReadSurvivesTheFailedSend) {
    QV_NEED_PEERS(peers);
    const std::string big = qvnet::Pattern(24 << 20);  // far beyond what the socket buffers take
    struct Case {
        std::string query;
        int state, error;
        unsigned status;
        std::string body;
    } cases[] = {
        {"r=" + qvnet::Base64Url("HTTP/1.1 413 Request Entity Too Large\r\nContent-Length: 18\r\n"
                                 "Connection: close\r\n\r\nFile is too large."),
         PHTTP_STATE_DONE, PHTTP_OK, 413, "File is too large."},
        {"end=reset", PHTTP_STATE_FAILED, PHTTP_ERR_SOCKET, 0, ""},
    };
    for (const Case& c : cases) {
        PHttpRequest r;
        r.SetUrl(qvnet::RawUrl(peers, c.query));
        r.SetMethod(PHTTP_METHOD_POST);
        r.AddFileData(u"archive", u"set.qvxs", big.data(), (uint32_t)big.size());
        PHttpClient client;
        Outcome o = qvnet::Run(client, r, 50, 30000);
        EXPECT_EQ(o.state, c.state) << c.query;
        EXPECT_EQ(o.error, c.error) << c.query;
        EXPECT_EQ(o.status, c.status) << c.query;
        EXPECT_EQ(o.body, c.body) << c.query;
        EXPECT_EQ(client.HasStatusLine(), c.status != 0) << c.query;
        if (c.error == PHTTP_OK) {
            EXPECT_LT(client.GetBytesSent(), client.GetBytesToSend());
        } else {
            EXPECT_TRUE(client.GetFailedState() == PHTTP_STATE_SENDING_HEADERS ||
                        client.GetFailedState() == PHTTP_STATE_SENDING_DATA)
                << client.GetFailedState();
            EXPECT_TRUE(client.GetSystemError() == ECONNRESET || client.GetSystemError() == EPIPE)
                << client.GetSystemError();
            EXPECT_EQ(client.GetBytesReceived(), 0u);
        }
    }
}

// What the failure of a request leaves to tell the user what happened.
TEST(HttpClientPeers, FailuresKeepTheirCause) {
    QV_NEED_PEERS(peers);
    // Nothing listens on a port that is bound but not listening: the connect is refused.
    int bound = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(bound, (sockaddr*)&a, sizeof a), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(::getsockname(bound, (sockaddr*)&a, &len), 0);
    PHttpRequest r;
    r.SetUrl(Wide("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/"));
    PHttpClient client;
    Outcome o = qvnet::Run(client, r);
    ::close(bound);
    EXPECT_EQ(o.state, PHTTP_STATE_NOT_CONNECTED);
    EXPECT_TRUE(o.error == PHTTP_ERR_SOCKET || o.error == PHTTP_ERR_CONNECT) << o.error;
    EXPECT_LE(client.GetFailedState(), PHTTP_STATE_CONNECTING);
    EXPECT_EQ(client.GetSystemError(), ECONNREFUSED);

    // Bytes that are not HTTP: a reply is read, but it has no status line.
    struct Case {
        std::string reply;
        int error;
    } cases[] = {
        {"", PHTTP_ERR_CLOSED_IN_HEADERS},
        {"SSH-2.0-x\r\n", PHTTP_ERR_CLOSED_IN_HEADERS},
        {"hello there\r\n\r\nbody", PHTTP_OK},
        {"HTTP/1.1 2000 OK\r\n\r\n", PHTTP_OK},
    };
    for (const Case& c : cases) {
        PHttpRequest get;
        get.SetUrl(qvnet::RawUrl(peers, "r=" + qvnet::Base64Url(c.reply)));
        PHttpClient raw;
        Outcome g = qvnet::Run(raw, get);
        EXPECT_EQ(g.error, c.error) << c.reply;
        EXPECT_FALSE(raw.HasStatusLine()) << c.reply;
        EXPECT_EQ(raw.GetBytesReceived(), c.reply.size()) << c.reply;
    }
    PHttpRequest ok;
    ok.SetUrl(qvnet::RawUrl(peers, "r=" + qvnet::Base64Url("HTTP/1.0 503 Busy\r\n\r\n")));
    Outcome g = qvnet::Run(client, ok);
    EXPECT_EQ(g.error, PHTTP_OK);
    EXPECT_TRUE(client.HasStatusLine());
    EXPECT_EQ(client.GetFailedState(), PHTTP_STATE_NOT_CONNECTED);
    EXPECT_EQ(client.GetSystemError(), 0);
}

TEST(HttpClientPeers, HostNamesThroughTheResolver) {
    QV_NEED_PEERS(peers);
    std::string servers = "127.0.0.1:" + std::to_string(peers->dnsmasq);
    setenv("QUORVI_DNS_SERVERS", servers.c_str(), 1);
    PHttpRequest r;
    r.SetUrl(Wide("http://site.quorvi.test:" + std::to_string(peers->nginx) + "/small.txt"));
    PHttpClient client;
    Outcome o = qvnet::Run(client, r);
    EXPECT_EQ(o.state, PHTTP_STATE_DONE) << o.error;
    EXPECT_EQ(o.status, 200u);
    ASSERT_FALSE(o.states.empty());
    EXPECT_EQ(o.states[0], "Looking Up Host");

    r.SetUrl(Wide("http://missing.quorvi.test:" + std::to_string(peers->nginx) + "/small.txt"));
    o = qvnet::Run(client, r);
    EXPECT_EQ(o.state, PHTTP_STATE_NOT_CONNECTED);
    EXPECT_EQ(o.error, PHTTP_ERR_LOOKUP);

    // A silent server: the look-up deadline ends the request.
    servers = "127.0.0.1:" + std::to_string(peers->dns);
    setenv("QUORVI_DNS_SERVERS", servers.c_str(), 1);
    PHttpLimits limits;
    limits.lookupTimeoutMs = 300;
    client.SetLimits(limits);
    r.SetUrl(u"http://silent.quorvi.test/");
    o = qvnet::Run(client, r);
    EXPECT_EQ(o.state, PHTTP_STATE_NOT_CONNECTED);
    EXPECT_EQ(o.error, PHTTP_ERR_TIMEOUT);
    unsetenv("QUORVI_DNS_SERVERS");
}

TEST(HttpClientPeers, ResponseFileReads) {
    QV_NEED_PEERS(peers);
    PHttpClient client;
    client.SetTimeout(20);
    PHttpRequest r;

    // Size: 10 before the first body byte, 3 for a chunked body, the length otherwise.
    r.SetUrl(qvnet::NginxUrl(peers, "/chunked/stream?size=300000&block=4096&delay=5"));
    PHttpFile* file = nullptr;
    client.Start(r, &file);
    int64_t size = -7;
    EXPECT_EQ(file->GetSize(&size), PFILE_ERR_NOTOPEN);
    EXPECT_FALSE(file->IsEof());
    EXPECT_EQ(file->GetType(), PFILE_TYPE_HTTP);
    EXPECT_EQ(file->Seek(0, 0), PFILE_ERR_NOTSUPPORTED);
    EXPECT_EQ(file->Write("x", 1, nullptr), PFILE_ERR_NOTSUPPORTED);
    for (int i = 0; i < 1000 && !client.HasData() && client.IsBusy(); ++i) client.Process();
    ASSERT_TRUE(client.HasData());
    EXPECT_EQ(file->GetSize(&size), PFILE_ERR_NOTSUPPORTED);
    // Destroying the file mid-body stops the transfer; status and state stay readable, nothing is busy.
    delete file;
    EXPECT_FALSE(client.IsBusy());
    EXPECT_EQ(client.GetState(), PHTTP_STATE_FAILED);
    EXPECT_EQ(client.GetStatusCode(), 200u);
    EXPECT_EQ(client.GetError(), PHTTP_ERR_ABORTED);
    EXPECT_EQ(client.Process(), PHTTP_ERR_ABORTED);

    // An empty body: the first read is the end of the file.
    r.SetUrl(qvnet::NginxUrl(peers, "/empty.txt"));
    client.Start(r, &file);
    for (int i = 0; i < 1000 && client.IsBusy(); ++i) client.Process();
    ASSERT_EQ(client.GetState(), PHTTP_STATE_DONE) << client.GetError();
    char one[16];
    uint32_t none = 7;
    EXPECT_EQ(file->Read(one, sizeof one, &none), PFILE_ERR_EOF);
    EXPECT_EQ(none, 0u);
    EXPECT_TRUE(file->IsEof());
    delete file;

    r.SetUrl(qvnet::NginxUrl(peers, "/slow/pattern.bin"));
    client.Start(r, &file);
    for (int i = 0; i < 1000 && !client.HasData() && client.IsBusy(); ++i) client.Process();
    ASSERT_TRUE(client.HasData());
    EXPECT_EQ(file->GetSize(&size), PFILE_OK);
    EXPECT_EQ(size, 300000);
    // After Abort the old file hands out what it holds, then reports the failed transfer.
    client.Abort(false);
    char buf[4096];
    uint32_t got = 0;
    int status;
    size_t total = 0;
    for (int i = 0; i < 1000 && (status = file->Read(buf, sizeof buf, &got)) == PFILE_OK; ++i) total += got;
    EXPECT_EQ(status, PFILE_ERR_HTTP);
    EXPECT_GT(total, 0u);
    EXPECT_TRUE(file->IsEof());

    // A file of an earlier request reads 100 while the client works on a new one.
    PHttpFile* second = nullptr;
    r.SetUrl(qvnet::NginxUrl(peers, "/slow/medium.bin"));
    client.Start(r, &second);
    EXPECT_TRUE(client.IsBusy());
    EXPECT_EQ(file->Read(buf, sizeof buf, &got), PFILE_ERR_HTTP);
    EXPECT_EQ(file->GetSize(&size), PFILE_ERR_HTTP);
    delete file;
    EXPECT_TRUE(client.IsBusy());   // destroying a file that is not current changes nothing
    delete second;
    EXPECT_FALSE(client.IsBusy());
}

}  // namespace
