// Feeds arbitrary reply bytes to the HTTP client's response reader over a real loopback connection:
// the client sends its request, a peer in this process answers with the input (in pieces whose size the
// first byte chooses) and closes, and the body is read through the response file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "net/phttpclient.h"

namespace {

int g_listener = -1;
uint16_t g_port = 0;

bool SetUp() {
    if (g_listener >= 0) return true;
    g_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(g_listener, (sockaddr*)&a, sizeof a) != 0 || ::listen(g_listener, 16) != 0) return false;
    socklen_t len = sizeof a;
    ::getsockname(g_listener, (sockaddr*)&a, &len);
    g_port = ntohs(a.sin_port);
    return true;
}

void Drain(int fd) {
    char buf[4096];
    while (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!SetUp() || size < 1) return 0;
    // The first byte picks the piece size and a few limits, so that small caps are reached too.
    uint8_t control = data[0];
    ++data;
    --size;
    size_t piece = (control & 7) == 0 ? size : (size_t)1 << (control & 7);

    PHttpClient client;
    PHttpLimits limits;
    if (control & 0x08) {
        limits.maxHeaderLine = 64;
        limits.maxHeaderLines = 8;
        limits.maxHeaderBlock = 256;
        limits.maxChunkSizeLine = 16;
        limits.maxInterimResponses = 1;
    }
    if (control & 0x10) limits.maxBodyBytes = 100;
    client.SetLimits(limits);
    client.SetTimeout(0);

    PHttpRequest request;
    request.SetUrl(PString(u"http://127.0.0.1:").Append(PString::Format(u"%u", (unsigned)g_port)).Append(u"/r"));
    if (control & 0x20) {
        request.SetMethod(PHTTP_METHOD_POST);
        request.AddField(u"a", u"1");
    }
    PHttpFile* file = nullptr;
    client.Start(request, &file);
    int peer = ::accept(g_listener, nullptr, nullptr);
    if (peer < 0) {
        delete file;
        return 0;
    }
    int one = 1;
    ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // small pieces go out at once
    for (int i = 0; i < 1000 && client.IsBusy() && client.GetState() < PHTTP_STATE_READING_HEADERS; ++i) client.Process();
    Drain(peer);

    size_t sent = 0;
    char buffer[4096];
    for (int i = 0; i < 20000 && (client.IsBusy() || client.HasData()); ++i) {
        if (sent < size) {
            size_t n = size - sent < piece ? size - sent : piece;
            ssize_t w = ::send(peer, data + sent, n, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) sent += (size_t)w;
            if (sent >= size) ::shutdown(peer, SHUT_WR);
        } else if (size == 0 && i == 0) {
            ::shutdown(peer, SHUT_WR);
        }
        if (client.HasData() && file) {
            uint32_t got = 0;
            if (file->Read(buffer, sizeof buffer, &got) != PFILE_OK && !client.IsBusy()) break;
            int64_t length = 0;
            file->GetSize(&length);
            file->IsEof();
        } else {
            client.Process();
        }
        client.GetStateText();
        client.GetStatusCode();
    }
    delete file;
    Drain(peer);
    ::close(peer);
    return 0;
}
