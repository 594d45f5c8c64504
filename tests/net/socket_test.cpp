/*
 * Tests PSocketAddress and PSocket against real loopback TCP. It covers address kinds and text,
 * conversion to system address structures, the socket life cycle, non-blocking connect, full send
 * buffers, peer close and reset, and errno mapping. Listener provides the far end as plain POSIX
 * calls on an ephemeral port, and ConnectPair connects a PSocket to it and returns the accepted
 * descriptor. The caller closes that descriptor, while the PSocket and Listener close their own.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "base/putil.h"
#include "net/psocket.h"

namespace {

// A listening TCP socket on 127.0.0.1 with an ephemeral port.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    // Binding the zeroed port lets the kernel choose one, and getsockname reads it back.
    explicit Listener(int backlog = 8) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, (sockaddr*)&a, sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, (sockaddr*)&a, &len);
        port = ntohs(a.sin_port);
        ::listen(fd, backlog);
    }
    // This blocks until a handshake is queued.
    int Accept() { return ::accept(fd, nullptr, nullptr); }
    ~Listener() {
        if (fd >= 0) ::close(fd);
    }
};

PSocketAddress Loopback(uint16_t port) {
    PSocketAddress a;
    a.SetText(u"127.0.0.1");
    a.SetPort(port);
    return a;
}

// Connects s (non-blocking) to the listener and returns the accepted peer.
int ConnectPair(PSocket& s, Listener& l, int options = PSOCKET_OPT_NONBLOCKING) {
    // The 2000 ms time-out is set before Connect so the connect wait is bounded.
    EXPECT_EQ(s.Create(PSOCKET_TCP, options), PSOCK_OK);
    s.SetTimeout(2000);
    EXPECT_EQ(s.Connect(Loopback(l.port), true), PSOCK_OK);
    return l.Accept();
}

TEST(SocketAddress, AnyFlagFollowsTextAndKind) {
    PSocketAddress fresh;
    // A fresh address is IPv4 "any" on port 0, which converts to a 16-byte sockaddr_in with
    // INADDR_ANY.
    EXPECT_EQ(fresh.GetKind(), PSOCKADDR_IPV4);
    EXPECT_TRUE(fresh.IsAny());
    EXPECT_EQ(fresh.GetPort(), 0);
    unsigned char buf[PSOCKADDR_MAXLEN];
    int len = 0;
    ASSERT_TRUE(fresh.ToSockAddr(buf, &len));
    sockaddr_in sin;
    std::memcpy(&sin, buf, sizeof sin);
    EXPECT_EQ(len, 16);
    EXPECT_EQ(sin.sin_family, AF_INET);
    EXPECT_EQ(sin.sin_addr.s_addr, htonl(INADDR_ANY));

    // "Any" depends on both kind and text: empty text is any for both kinds, each kind's own zero
    // form is any, and the other kind's zero form is not.
    struct Case {
        int kind;
        const char16_t* text;
        bool any;
    } cases[] = {
        {PSOCKADDR_IPV4, u"", true},
        {PSOCKADDR_IPV4, u"0.0.0.0", true},
        {PSOCKADDR_IPV4, u"00:00:00:00:00:00", false},
        {PSOCKADDR_IPV4, u"127.0.0.1", false},
        {PSOCKADDR_BLUETOOTH, u"00:00:00:00:00:00", true},
        {PSOCKADDR_BLUETOOTH, u"0.0.0.0", false},
        {PSOCKADDR_BLUETOOTH, u"", true},
    };
    for (const Case& c : cases) {
        PSocketAddress a;
        a.SetKind(c.kind);
        a.SetText(c.text);
        EXPECT_EQ(a.IsAny(), c.any) << (int)c.kind;
        EXPECT_EQ(a.GetKind(), c.kind);
    }

    PSocketAddress a = Loopback(8080);
    ASSERT_TRUE(a.ToSockAddr(buf, &len));
    std::memcpy(&sin, buf, sizeof sin);
    EXPECT_EQ(ntohs(sin.sin_port), 8080);
    EXPECT_EQ(sin.sin_addr.s_addr, htonl(INADDR_LOOPBACK));

    PSocketAddress v6;
    v6.SetKind(PSOCKADDR_IPV6);
    v6.SetText(u"::1");
    // IPv6 text cannot be converted, so ToSockAddr returns false.
    EXPECT_FALSE(v6.ToSockAddr(buf, &len));
}

TEST(SocketAddress, BluetoothTextParsing) {
    // Six hex numbers separated by colons, with an optional 0x prefix and text after the sixth
    // ignored. A wrong separator or too few numbers fails, and the value is then 0, since v starts
    // at 99.
    struct Case {
        const char16_t* text;
        bool ok;
        uint64_t value;
    } cases[] = {
        {u"01:23:45:67:89:AB", true, 0x0123456789ABull},
        {u"1:2:3:4:5:6 trailing", true, 0x010203040506ull},
        {u"0x1:2:3:4:5:ff", true, 0x0102030405FFull},
        {u"101:2:3:4:5:6", true, 0x010203040506ull},  // only the low byte of each number counts
        {u"01-23:45:67:89:AB", false, 0},
        {u"01:23:45:67:89", false, 0},
        {u"01:23:45:67:89;AB", false, 0},
    };
    for (const Case& c : cases) {
        uint64_t v = 99;
        EXPECT_EQ(ParseBluetoothAddress(c.text, &v), c.ok);
        EXPECT_EQ(v, c.value);
    }
    // The system form: family, the device address least significant byte first, the channel from the
    // port's low byte; "any" is the zero device.
    struct Form {
        const char16_t* text;
        uint8_t device[6];
    } forms[] = {{u"01:23:45:67:89:AB", {0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}}, {u"00:00:00:00:00:00", {0}}};
    unsigned char buf[PSOCKADDR_MAXLEN];
    int len = 0;
    for (const Form& f : forms) {
        PSocketAddress a;
        a.SetKind(PSOCKADDR_BLUETOOTH);
        a.SetText(f.text);
        // The port 0x0105 gives channel 5 at buf[8]; only the low byte is used.
        a.SetPort(0x0105);
        ASSERT_TRUE(a.ToSockAddr(buf, &len));
        ASSERT_EQ(len, 10);
        uint16_t family = 0;
        std::memcpy(&family, buf, 2);
        EXPECT_EQ(family, 31);   // AF_BLUETOOTH
        EXPECT_EQ(std::memcmp(buf + 2, f.device, 6), 0);
        EXPECT_EQ(buf[8], 5);
    }
    PSocketAddress bad;
    bad.SetKind(PSOCKADDR_BLUETOOTH);
    bad.SetText(u"01:23:45:67:89;AB");
    EXPECT_FALSE(bad.ToSockAddr(buf, &len));
    PSocket s;
    ASSERT_EQ(s.Create(PSOCKET_TCP, PSOCKET_OPT_NONBLOCKING), PSOCK_OK);
    EXPECT_EQ(s.Connect(bad, false), PSOCK_ERR_ADDRESS);
}

TEST(Socket, CreateAndCloseReturnToInitialState) {
    PSocket s;
    // Kind 4 is rejected and no handle is created.
    EXPECT_EQ(s.Create(4, 0), PSOCK_ERR_KIND);
    EXPECT_EQ(s.GetHandle(), -1);
    ASSERT_EQ(s.Create(PSOCKET_TCP, PSOCKET_OPT_NONBLOCKING | PSOCKET_OPT_SENDALL), PSOCK_OK);
    EXPECT_FALSE(s.IsBlocking());
    EXPECT_TRUE(s.SetBlocking(true));
    EXPECT_TRUE(s.IsBlocking());
    // Only SENDALL is reported here; non-blocking mode shows through IsBlocking, not through the
    // options.
    EXPECT_EQ(s.GetOptions(), PSOCKET_OPT_SENDALL);
    s.SetTimeout(100);
    // Close returns handle, kind, options and time-out to their initial values.
    EXPECT_EQ(s.Close(), PSOCK_OK);
    EXPECT_EQ(s.GetHandle(), -1);
    EXPECT_EQ(s.GetKind(), PSOCKET_NONE);
    EXPECT_EQ(s.GetOptions(), 0);
    EXPECT_EQ(s.GetTimeout(), 0u);
}

TEST(Socket, NonBlockingConnectInProgressThenDone) {
    // A listener whose accept queue is full drops the next handshake, so that connect stays pending.
    Listener l(0);
    ::fcntl(l.fd, F_SETFL, O_NONBLOCK);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(l.port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, (sockaddr*)&a, sizeof a);
        fillers.push_back(fd);
    }
    // The pause lets the fillers' handshakes reach the queue.
    SleepMs(50);
    PSocket s;
    ASSERT_EQ(s.Create(PSOCKET_TCP, PSOCKET_OPT_NONBLOCKING), PSOCK_OK);
    s.SetTimeout(20);
    ASSERT_EQ(s.Connect(Loopback(l.port), false), PSOCK_OK);
    // If the connect finished at once, the pending path is skipped.
    if (s.IsConnecting()) {
        int first = s.WaitWritable();
        EXPECT_TRUE(first == PSOCK_ERR_INPROGRESS || first == PSOCK_OK) << first;
        // Drain the queue; the retried handshake then completes.
        int status = first;
        uint64_t start = GetMonotonicMs();
        // Each round empties the accept queue and retries for up to 8 s, until the retried
        // handshake completes.
        while (status == PSOCK_ERR_INPROGRESS && GetMonotonicMs() - start < 8000) {
            int fd;
            while ((fd = ::accept4(l.fd, nullptr, nullptr, SOCK_NONBLOCK)) >= 0) fillers.push_back(fd);
            status = s.WaitWritable();
        }
        EXPECT_EQ(status, PSOCK_OK);
        EXPECT_FALSE(s.IsConnecting());
    }
    for (int fd : fillers) ::close(fd);
}

TEST(Socket, RefusedConnectFails) {
    uint16_t port;
    {
        // The listener closes at the end of its scope, so nothing accepts on its port.
        Listener gone;
        port = gone.port;
    }
    PSocket s;
    ASSERT_EQ(s.Create(PSOCKET_TCP, PSOCKET_OPT_NONBLOCKING), PSOCK_OK);
    s.SetTimeout(1000);
    int status = s.Connect(Loopback(port), false);
    // The failure may show at once as CONNECT, or later as NOTCONN from WaitWritable.
    if (status == PSOCK_OK) {
        ASSERT_TRUE(s.IsConnecting());
        status = s.WaitWritable();
        EXPECT_EQ(status, PSOCK_ERR_NOTCONN);
        EXPECT_FALSE(s.IsConnecting());
    } else {
        EXPECT_EQ(status, PSOCK_ERR_CONNECT);
    }
    PSocket blocking;
    ASSERT_EQ(blocking.Create(PSOCKET_TCP, 0), PSOCK_OK);
    EXPECT_EQ(blocking.Connect(Loopback(port), false), PSOCK_ERR_CONNECT);
}

TEST(Socket, FullBufferWouldBlockUnlessSendAll) {
    Listener l;
    PSocket s;
    int peer = ConnectPair(s, l);
    ASSERT_GE(peer, 0);
    std::vector<char> block(1 << 20, 'x');
    uint32_t sent = 0;
    int status = PSOCK_OK;
    // 1 MiB blocks, up to 256 of them, with nobody reading, until the buffers fill.
    for (int i = 0; i < 256 && status == PSOCK_OK; ++i) status = s.Send(block.data(), (uint32_t)block.size(), &sent);
    EXPECT_EQ(status, PSOCK_ERR_WOULDBLOCK);
    // The call that hits the full buffer reports 0 bytes sent.
    EXPECT_EQ(sent, 0u);
    s.SetTimeout(50);
    EXPECT_EQ(s.WaitWritable(), PSOCK_ERR_NOTCONN);  // full: not writable within the time-out
    ::close(peer);

    // With the send-all option the call waits until a slow reader has taken everything.
    PSocket all;
    int reader = ConnectPair(all, l, PSOCKET_OPT_NONBLOCKING | PSOCKET_OPT_SENDALL);
    ASSERT_GE(reader, 0);
    // The counter is atomic because the drain thread updates it while the main thread is still
    // sending.
    std::atomic<size_t> got{0};
    std::thread drain([&] {
        std::vector<char> buf(65536);
        uint64_t start = GetMonotonicMs();
        // The drain stops at 8 MiB, after 20 s, or on end of stream or an error.
        while (got < (8u << 20) && GetMonotonicMs() - start < 20000) {
            ssize_t n = ::recv(reader, buf.data(), buf.size(), 0);
            if (n <= 0) break;
            got += (size_t)n;
        }
    });
    std::vector<char> big(8u << 20, 'y');
    EXPECT_EQ(all.Send(big.data(), (uint32_t)big.size(), &sent), PSOCK_OK);
    EXPECT_EQ(sent, big.size());
    drain.join();
    EXPECT_EQ(got.load(), big.size());
    ::close(reader);
}

TEST(Socket, PeerCloseAndResetAreReportedWithoutSigpipe) {
    Listener l;
    PSocket s;
    int peer = ConnectPair(s, l);
    ASSERT_GE(peer, 0);
    ::send(peer, "abc", 3, 0);
    ::close(peer);
    char buf[16];
    uint32_t got = 0;
    s.SetTimeout(1000);
    EXPECT_TRUE(s.WaitReadable());
    EXPECT_EQ(s.Receive(buf, sizeof buf, &got), PSOCK_OK);
    EXPECT_EQ(got, 3u);
    EXPECT_TRUE(s.WaitReadable());
    // After the peer closes, reading the end of the stream returns OK with 0 bytes.
    EXPECT_EQ(s.Receive(buf, sizeof buf, &got), PSOCK_OK);  // end of stream: nothing, no error
    EXPECT_EQ(got, 0u);
    // Writing to a closed connection fails with a status; it never raises SIGPIPE.
    int status = PSOCK_OK;
    uint32_t sent = 0;
    // Up to 50 tries 2 ms apart, since the first writes after the close may succeed until the
    // peer's reset comes back.
    for (int i = 0; i < 50 && status == PSOCK_OK; ++i) {
        status = s.Send("hello", 5, &sent);
        SleepMs(2);
    }
    EXPECT_TRUE(status == PSOCK_ERR_SEND || status == PSOCK_ERR_RESET) << status;

    PSocket r;
    int resetter = ConnectPair(r, l);
    ASSERT_GE(resetter, 0);
    // A zero linger time makes close send a reset instead of a normal close.
    linger lg{1, 0};
    ::setsockopt(resetter, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    ::close(resetter);
    r.SetTimeout(1000);
    EXPECT_TRUE(r.WaitReadable());
    EXPECT_EQ(r.Receive(buf, sizeof buf, &got), PSOCK_ERR_RESET);
    EXPECT_EQ(got, 0u);

    // Receive-all ends at the end of the stream with what arrived.
    PSocket all;
    int sender = ConnectPair(all, l, PSOCKET_OPT_NONBLOCKING | PSOCKET_OPT_RECEIVEALL);
    ASSERT_GE(sender, 0);
    ::send(sender, "xy", 2, 0);
    ::close(sender);
    // There is no WaitReadable call here: the receive-all read returns OK with the 2 bytes that
    // arrived before the close.
    EXPECT_EQ(all.Receive(buf, sizeof buf, &got), PSOCK_OK);
    EXPECT_EQ(got, 2u);
}

TEST(Socket, DottedAddressesAndErrorMapping) {
    PSocketAddress a;
    EXPECT_EQ(ResolveHostName(u"127.0.0.1", a), PSOCK_OK);
    EXPECT_EQ(a.GetKind(), PSOCKADDR_IPV4);
    EXPECT_EQ(a.GetText(), u"127.0.0.1");
    EXPECT_FALSE(a.IsAny());

    struct Dotted {
        const char16_t* text;
        bool dotted;
    } dotted[] = {{u"127.0.0.1", true}, {u"10.1.2.3", true}, {u"0.0.0.0", false},
                  {u"255.255.255.255", false}, {u"site.quorvi.test", false}, {u"", false}};
    for (const Dotted& d : dotted) EXPECT_EQ(IsDottedAddress(d.text), d.dotted);

    struct Mapping {
        int error;
        int status;
    } mapping[] = {{EINPROGRESS, 9}, {EALREADY, 9}, {ENOTCONN, 10}, {EAGAIN, 16}, {EWOULDBLOCK, 16},
                   {EMSGSIZE, 17},   {ECONNABORTED, 18}, {ECONNRESET, 19}, {EPIPE, 14}, {0, 14}};
    for (const Mapping& m : mapping) EXPECT_EQ(SocketErrorToStatus(m.error, PSOCK_ERR_SEND), m.status) << m.error;
}

}  // namespace
