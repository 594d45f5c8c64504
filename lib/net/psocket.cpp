/*
 * Wraps a POSIX descriptor for TCP, UDP or Linux RFCOMM sockets, with a small address type that
 * builds either sockaddr_in or an RFCOMM address from text and a port. Create must run before
 * Connect, Send or Receive; it closes any earlier descriptor and sets blocking from the options. A
 * non-blocking Connect leaves m_connecting set, and WaitWritable later turns that into success or
 * failure. With the send-all or receive-all option, Send and Receive loop through EINTR and
 * would-block, waiting briefly with poll between tries. Errno values become PSOCK status codes
 * through SocketErrorToStatus, while the raw errno is kept in m_lastSystemError.
 */
#include "net/psocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/putil.h"

namespace {

// Linux's RFCOMM address: family, the device address least significant byte first, the channel.
constexpr int kAfBluetooth = 31;
constexpr int kBtProtoRfcomm = 3;
struct RfcommAddress {
    uint16_t family;
    uint8_t device[6];
    uint8_t channel;
};
// The structure is copied byte for byte into the sockaddr buffer, so its 2+6+1 bytes plus one byte
// of padding must total 10.
static_assert(sizeof(RfcommAddress) == 10, "RFCOMM address layout");

// poll() on one descriptor, retried after EINTR with what is left of the time-out.
int PollOne(int fd, short events, uint32_t timeoutMs, short* revents) {
    uint64_t start = GetMonotonicMs();
    for (;;) {
        uint64_t spent = GetMonotonicMs() - start;
        // Each retry waits only for the time still left: with a 1000 ms timeout and 300 ms spent,
        // the next poll waits 700 ms; once the time is used up it polls with 0.
        int wait = spent >= timeoutMs ? 0 : (int)(timeoutMs - spent);
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, wait);
        if (n < 0 && errno == EINTR) continue;
        *revents = n > 0 ? p.revents : 0;
        return n;
    }
}

// The pending error of a socket (SO_ERROR), which also clears it.
int PendingError(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    // If the query itself fails, its own errno is returned, so callers still see a nonzero error.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// PSocketAddress

void PSocketAddress::SetText(const PString& text) {
    m_text = text;
    if (text.IsEmpty()) {
        m_any = true;
    } else if (m_kind == PSOCKADDR_IPV4 && text.CmpNoCase(u"0.0.0.0") == 0) {
        m_any = true;
    } else if (m_kind == PSOCKADDR_BLUETOOTH && text.CmpNoCase(u"00:00:00:00:00:00") == 0) {
        m_any = true;
    } else {
        m_any = false;
    }
}

bool PSocketAddress::ToSockAddr(void* buffer, int* length) const {
    if (m_kind == PSOCKADDR_IPV4) return ToSockAddrIn(buffer, length);
    if (m_kind == PSOCKADDR_BLUETOOTH) return ToSockAddrBth(buffer, length);
    return false;
}

bool PSocketAddress::ToSockAddrIn(void* buffer, int* length) const {
    sockaddr_in sin;
    std::memset(&sin, 0, sizeof sin);
    sin.sin_family = AF_INET;
    sin.sin_port = htons(m_port);
    if (m_any) {
        sin.sin_addr.s_addr = htonl(INADDR_ANY);
    } else {
        PStringA utf8 = WideToUtf8(m_text.c_str());
        // The port and address are stored in network byte order, as sockaddr_in requires.
        sin.sin_addr.s_addr = inet_addr(utf8.c_str());
    }
    std::memcpy(buffer, &sin, sizeof sin);
    *length = (int)sizeof sin;
    return true;
}

bool PSocketAddress::GetBluetoothAddress(uint64_t* address) const {
    *address = 0;
    if (m_any) return true;
    return ParseBluetoothAddress(m_text, address);
}

bool PSocketAddress::ToSockAddrBth(void* buffer, int* length) const {
    uint64_t device = 0;
    if (!GetBluetoothAddress(&device)) return false;
    RfcommAddress rc;
    std::memset(&rc, 0, sizeof rc);
    rc.family = kAfBluetooth;
    // The device goes out least significant byte first: 0x112233445566 gives device[0] = 0x66 and
    // device[5] = 0x11. The channel is the low byte of the port.
    for (int i = 0; i < 6; ++i) rc.device[i] = (uint8_t)(device >> (8 * i));
    rc.channel = (uint8_t)(m_port & 0xFF);
    std::memcpy(buffer, &rc, sizeof rc);
    *length = (int)sizeof rc;
    return true;
}

bool ParseBluetoothAddress(const PString& text, uint64_t* address) {
    *address = 0;
    PStringA utf8 = WideToUtf8(text.c_str());
    const char* p = utf8.c_str();
    uint64_t value = 0;
    for (int i = 0; i < 6; ++i) {
        char* end = nullptr;
        long part = std::strtol(p, &end, 16);
        // Six hex parts are shifted in from the left, so 11:22:33:44:55:66 gives 0x112233445566,
        // and each part is masked to one byte.
        value = (value << 8) | (uint64_t)(part & 0xFF);
        p = end;
        if (i < 5) {
            // The first five parts must each be followed by a colon; text after the sixth part is
            // ignored.
            if (*p != ':') return false;
            ++p;
        }
    }
    *address = value & 0xFFFFFFFFFFFFull;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// PSocket

PSocket::~PSocket() { Close(); }

int PSocket::Create(int kind, int options) {
    // An existing descriptor is closed first; if that close fails, the call stops and the old
    // descriptor stays in place.
    int status = Close();
    if (status != PSOCK_OK) return status;
    // The error of an earlier socket is cleared, so m_lastSystemError only describes failures on
    // this one.
    m_lastSystemError = 0;
    int fd;
    switch (kind) {
    case PSOCKET_TCP: fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP); break;
    case PSOCKET_UDP: fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP); break;
    case PSOCKET_RFCOMM: fd = ::socket(kAfBluetooth, SOCK_STREAM | SOCK_CLOEXEC, kBtProtoRfcomm); break;
    default: return PSOCK_ERR_KIND;
    }
    if (fd < 0) return PSOCK_ERR_CREATE;
    m_handle = fd;
    m_kind = kind;
    m_options = options;
    // If this fails, the descriptor is still stored, and the next Close or the destructor releases
    // it.
    if (!SetBlocking((options & PSOCKET_OPT_NONBLOCKING) == 0)) return PSOCK_ERR_BLOCKING;
    return PSOCK_OK;
}

int PSocket::Close() {
    if (m_handle >= 0) {
        // close() must not be retried after EINTR on Linux: the descriptor is gone either way.
        if (::close(m_handle) != 0 && errno != EINTR) return PSOCK_ERR_CLOSE;
    }
    // The state is reset even when no descriptor was open, so Close can be called repeatedly.
    m_handle = -1;
    m_kind = PSOCKET_NONE;
    m_options = 0;
    m_connecting = false;
    m_timeout = 0;
    return PSOCK_OK;
}

bool PSocket::SetBlocking(bool blocking) {
    if (m_handle < 0) return false;
    int flags = ::fcntl(m_handle, F_GETFL, 0);
    if (flags < 0) return false;
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (::fcntl(m_handle, F_SETFL, flags) != 0) return false;
    // The option bit is kept in step with the descriptor's O_NONBLOCK flag so that later blocking
    // checks see the real mode.
    if (blocking) {
        m_options &= ~PSOCKET_OPT_NONBLOCKING;
    } else {
        m_options |= PSOCKET_OPT_NONBLOCKING;
    }
    return true;
}

int PSocket::Connect(const PSocketAddress& address, bool wait) {
    unsigned char storage[PSOCKADDR_MAXLEN];
    int length = 0;
    if (!address.ToSockAddr(storage, &length)) return PSOCK_ERR_ADDRESS;
    if (::connect(m_handle, (const sockaddr*)storage, (socklen_t)length) == 0) return PSOCK_OK;
    int err = errno;
    // On a non-blocking socket the connect goes on in the background (EINPROGRESS); an interrupted
    // connect goes on in the background too, on either kind of socket.
    if (err == EINTR && IsBlocking()) {
        short revents = 0;
        int n;
        do {
            // Waits in 60-second rounds until the socket is writable or poll fails, since a
            // blocking caller expects the connect to have finished on return.
            n = PollOne(m_handle, POLLOUT, 60000, &revents);
        } while (n == 0);
        if (n < 0) {
            m_lastSystemError = errno;
            return PSOCK_ERR_CONNECT;
        }
        int pending = PendingError(m_handle);
        if (pending != 0) {
            m_lastSystemError = pending;
            return PSOCK_ERR_CONNECT;
        }
        return PSOCK_OK;
    }
    // A blocking socket reports any other failure at once; a non-blocking one fails only on errors
    // other than in-progress or interrupted.
    if (IsBlocking() || (err != EINPROGRESS && err != EINTR)) {
        m_lastSystemError = err;
        return PSOCK_ERR_CONNECT;
    }
    m_connecting = true;
    if (!wait) return PSOCK_OK;
    int status;
    while ((status = WaitWritable()) == PSOCK_ERR_INPROGRESS) SleepMs(10);
    return status;
}

int PSocket::WaitWritable() {
    if (m_handle < 0) {
        m_connecting = false;
        return PSOCK_ERR_NOTCONN;
    }
    short revents = 0;
    // The wait is bounded by m_timeout, and 0 means just check without waiting.
    int n = PollOne(m_handle, POLLOUT, m_timeout, &revents);
    if (m_connecting) {
        if (n < 0) {
            m_lastSystemError = errno;
            m_connecting = false;
            return PSOCK_ERR_NOTCONN;
        }
        // A timeout while connecting is not failure: the connect is still in progress.
        if (n == 0) return PSOCK_ERR_INPROGRESS;
        // The outcome of a finished connect is in SO_ERROR; POLLERR/POLLHUP alone also mean failure.
        int err = PendingError(m_handle);
        m_connecting = false;
        if (err != 0 || (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            m_lastSystemError = err;
            return PSOCK_ERR_NOTCONN;
        }
        if (revents & POLLOUT) return PSOCK_OK;
        // If neither an error nor writability was reported, the connect is treated as still
        // pending.
        m_connecting = true;
        return PSOCK_ERR_INPROGRESS;
    }
    // Outside a connect, this only reports whether a send could go ahead now.
    if (n > 0 && (revents & POLLOUT) && !(revents & (POLLERR | POLLNVAL))) return PSOCK_OK;
    return PSOCK_ERR_NOTCONN;
}

bool PSocket::WaitReadable() {
    if (m_handle < 0) return false;
    short revents = 0;
    int n = PollOne(m_handle, POLLIN, m_timeout, &revents);
    // Hang-up and error also count as readable, so a following Receive reports end of stream or
    // the error instead of waiting.
    return n > 0 && (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int PSocket::Send(const void* data, uint32_t size, uint32_t* sent) {
    uint32_t total = 0;
    if (sent) *sent = 0;
    const char* bytes = (const char*)data;
    for (;;) {
        uint32_t passSent = 0;
        if (total < size) {
            // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of SIGPIPE.
            ssize_t n = ::send(m_handle, bytes + total, size - total, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                int status = GetSocketStatus(PSOCK_ERR_SEND);
                if (status != PSOCK_ERR_WOULDBLOCK) m_lastSystemError = errno;
                // Without the send-all option, would-block returns at once with the partial count;
                // with it, only real errors stop the loop.
                if (status != PSOCK_ERR_WOULDBLOCK || (m_options & PSOCKET_OPT_SENDALL) == 0) {
                    if (sent) *sent = total;
                    return status;
                }
            } else {
                passSent = (uint32_t)n;
                total += passSent;
            }
        }
        if (sent) *sent = total;
        // Without the send-all option a single successful pass ends the call, even if it sent
        // fewer than size bytes.
        if ((m_options & PSOCKET_OPT_SENDALL) == 0 || total >= size) return PSOCK_OK;
        if (passSent == 0) {
            // Instead of spinning, wait briefly until the socket can take more.
            short revents = 0;
            PollOne(m_handle, POLLOUT, 10, &revents);
        }
    }
}

int PSocket::Receive(void* buffer, uint32_t size, uint32_t* received) {
    uint32_t total = 0;
    if (received) *received = 0;
    char* bytes = (char*)buffer;
    for (;;) {
        uint32_t passReceived = 0;
        if (total < size) {
            ssize_t n = ::recv(m_handle, bytes + total, size - total, 0);
            if (n < 0) {
                if (errno == EINTR) continue;
                int status = GetSocketStatus(PSOCK_ERR_RECEIVE);
                if (status != PSOCK_ERR_WOULDBLOCK) m_lastSystemError = errno;
                // Would-block under the receive-all option only waits and tries again; any other
                // error returns with the bytes received so far.
                if (status != PSOCK_ERR_WOULDBLOCK || (m_options & PSOCKET_OPT_RECEIVEALL) == 0) {
                    if (received) *received = total;
                    return status;
                }
            } else if (n == 0) {
                // The peer closed the connection: whatever arrived is all there will be.
                if (received) *received = total;
                return PSOCK_OK;
            } else {
                passReceived = (uint32_t)n;
                total += passReceived;
            }
        }
        if (received) *received = total;
        // With receive-all, the call returns only when size bytes have arrived, an error occurs or
        // the peer closes; otherwise one pass is enough.
        if ((m_options & PSOCKET_OPT_RECEIVEALL) == 0 || total >= size) return PSOCK_OK;
        if (passReceived == 0) {
            short revents = 0;
            // Waits up to 10 ms for more data instead of spinning on recv.
            PollOne(m_handle, POLLIN, 10, &revents);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Free functions

int SocketErrorToStatus(int error, int defaultStatus) {
    switch (error) {
    case EINPROGRESS:
    case EALREADY: return PSOCK_ERR_INPROGRESS;
    case ENOTCONN: return PSOCK_ERR_NOTCONN;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return PSOCK_ERR_WOULDBLOCK;
    case EMSGSIZE: return PSOCK_ERR_MSGSIZE;
    case ECONNABORTED: return PSOCK_ERR_ABORTED;
    case ECONNRESET: return PSOCK_ERR_RESET;
    default: return defaultStatus;
    }
}

int GetSocketStatus(int defaultStatus) { return SocketErrorToStatus(errno, defaultStatus); }

bool IsDottedAddress(const PString& text) {
    PStringA utf8 = WideToUtf8(text.c_str());
    in_addr_t a = inet_addr(utf8.c_str());
    return a != INADDR_NONE && a != 0;
}

int ResolveHostName(const PString& host, PSocketAddress& address) {
    if (IsDottedAddress(host)) {
        address.SetKind(PSOCKADDR_IPV4);
        address.SetText(host);
        return PSOCK_OK;
    }
    PStringA utf8 = WideToUtf8(host.c_str());
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int rc = ::getaddrinfo(utf8.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        if (rc == EAI_NONAME) return PSOCK_ERR_HOSTNOTFOUND;
        // For EAI_SYSTEM the real cause is in errno, so it is mapped like any socket error.
        if (rc == EAI_SYSTEM) return GetSocketStatus(PSOCK_ERR_LOOKUP);
        return PSOCK_ERR_LOOKUP;
    }
    int status = PSOCK_ERR_ADDRESS;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr) {
            char text[INET_ADDRSTRLEN] = {0};
            const sockaddr_in* sin = (const sockaddr_in*)ai->ai_addr;
            if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) {
                address.SetKind(PSOCKADDR_IPV4);
                address.SetText(Utf8ToWide(text));
                status = PSOCK_OK;
            }
            // Only the first IPv4 entry is tried; if its text conversion fails, the status stays
            // whatever earlier entries set.
            break;
        }
        // IPv6 entries are passed over silently, while other families leave the family error
        // unless a later IPv4 entry succeeds; an empty list gives the address error.
        if (ai->ai_family != AF_INET6) status = PSOCK_ERR_FAMILY;
    }
    ::freeaddrinfo(list);
    return status;
}
