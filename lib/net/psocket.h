#pragma once
// The lowest layer of our network stack: PSocketAddress (one endpoint as text plus port) and PSocket,
// one non-blocking POSIX socket with poll-based waits and integer status codes instead of errno values.
// Sends never raise SIGPIPE, interrupted calls are retried, and no descriptor ever goes into an fd_set.
#include <cstdint>

#include "base/pstring.h"

// ---- Socket status codes (their own code space; 0 is success) ----
constexpr int PSOCK_OK = 0;
constexpr int PSOCK_ERR_LOOKUP = 1;           // host look-up failed, no more specific reason
constexpr int PSOCK_ERR_STARTUP = 3;          // socket library start-up failed
constexpr int PSOCK_ERR_NOTINITIALISED = 4;
constexpr int PSOCK_ERR_KIND = 5;             // unknown socket kind
constexpr int PSOCK_ERR_CREATE = 6;           // socket() failed
constexpr int PSOCK_ERR_CLOSE = 7;
constexpr int PSOCK_ERR_BLOCKING = 8;         // the blocking mode cannot be set
constexpr int PSOCK_ERR_INPROGRESS = 9;       // not complete yet (connect in progress)
constexpr int PSOCK_ERR_NOTCONN = 10;         // not connected, poll failed, or not writable
constexpr int PSOCK_ERR_ADDRESS = 12;         // no system address can be made, or no address found
constexpr int PSOCK_ERR_CONNECT = 13;         // connect failed at once
constexpr int PSOCK_ERR_SEND = 14;
constexpr int PSOCK_ERR_RECEIVE = 15;
constexpr int PSOCK_ERR_WOULDBLOCK = 16;
constexpr int PSOCK_ERR_MSGSIZE = 17;
constexpr int PSOCK_ERR_ABORTED = 18;
constexpr int PSOCK_ERR_RESET = 19;
constexpr int PSOCK_ERR_HOSTNOTFOUND = 20;
constexpr int PSOCK_ERR_FAMILY = 21;          // the host's address family is neither IPv4 nor IPv6

// ---- Address kinds ----
constexpr int PSOCKADDR_IPV4 = 1;
constexpr int PSOCKADDR_IPV6 = 2;
constexpr int PSOCKADDR_BLUETOOTH = 3;

// ---- Socket kinds and options ----
constexpr int PSOCKET_NONE = 0;
constexpr int PSOCKET_TCP = 1;
constexpr int PSOCKET_UDP = 2;
constexpr int PSOCKET_RFCOMM = 3;

constexpr int PSOCKET_OPT_NONBLOCKING = 1;
constexpr int PSOCKET_OPT_SENDALL = 2;
constexpr int PSOCKET_OPT_RECEIVEALL = 4;

// The largest system address ToSockAddr writes.
constexpr int PSOCKADDR_MAXLEN = 128;

class PSocketAddress {
public:
    PSocketAddress() = default;
    virtual ~PSocketAddress() = default;

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    const PString& GetText() const { return m_text; }
    // Stores the text; the address becomes "any" for an empty text, "0.0.0.0" (IPv4) or
    // "00:00:00:00:00:00" (Bluetooth).
    void SetText(const PString& text);
    uint16_t GetPort() const { return m_port; }
    void SetPort(uint16_t port) { m_port = port; }
    bool IsAny() const { return m_any; }

    // The system form of the address into buffer (at least PSOCKADDR_MAXLEN bytes); false for IPv6 and
    // for a Bluetooth text that does not parse.
    bool ToSockAddr(void* buffer, int* length) const;
    bool ToSockAddrIn(void* buffer, int* length) const;
    bool ToSockAddrBth(void* buffer, int* length) const;
    // The 48-bit device address (0 for "any"); false when the text does not parse.
    bool GetBluetoothAddress(uint64_t* address) const;

private:
    bool m_any = true;
    PString m_text;
    uint16_t m_port = 0;
    int m_kind = PSOCKADDR_IPV4;
};

class PSocket {
public:
    PSocket() = default;
    virtual ~PSocket();
    PSocket(const PSocket&) = delete;
    PSocket& operator=(const PSocket&) = delete;

    int Create(int kind, int options);
    int Close();
    bool SetBlocking(bool blocking);
    bool IsBlocking() const { return (m_options & PSOCKET_OPT_NONBLOCKING) == 0; }
    void SetTimeout(uint32_t milliseconds) { m_timeout = milliseconds; }
    uint32_t GetTimeout() const { return m_timeout; }

    // Without wait, a connect that cannot finish at once leaves the socket connecting and returns 0.
    int Connect(const PSocketAddress& address, bool wait);
    // One poll for writing of up to the time-out: 0 writable (connect done), 9 still connecting,
    // 10 failed or not writable.
    int WaitWritable();
    // One poll for reading of up to the time-out: data waiting, or the peer closed or reset.
    bool WaitReadable();
    int Send(const void* data, uint32_t size, uint32_t* sent);
    int Receive(void* buffer, uint32_t size, uint32_t* received);

    int GetHandle() const { return m_handle; }
    int GetKind() const { return m_kind; }
    // The system's error number (errno) of the last call that failed: a refused or unreachable
    // connect, a reset connection. 0 after Create and when no call failed.
    int GetLastSystemError() const { return m_lastSystemError; }
    int GetOptions() const { return m_options; }
    bool IsConnecting() const { return m_connecting; }

private:
    int m_handle = -1;
    int m_kind = PSOCKET_NONE;
    int m_options = 0;
    bool m_connecting = false;
    uint32_t m_timeout = 0;
    int m_lastSystemError = 0;
};

// Maps an errno value to a socket status; every value not in the table gives defaultStatus.
int SocketErrorToStatus(int error, int defaultStatus);
// SocketErrorToStatus of the current errno.
int GetSocketStatus(int defaultStatus);
// A dotted IPv4 text is used as it is; any other name is looked up (blocking) for its first IPv4 address.
int ResolveHostName(const PString& host, PSocketAddress& address);
// The text reads as an IPv4 address other than 0.0.0.0 and 255.255.255.255.
bool IsDottedAddress(const PString& text);
// Six colon-separated hexadecimal numbers, the most significant byte first; false (and 0) otherwise.
bool ParseBluetoothAddress(const PString& text, uint64_t* address);
