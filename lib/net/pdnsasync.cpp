/*
 * Runs one DNS query at a time over a c-ares channel that Start builds and Cancel tears down, and
 * the caller drives it by calling Poll repeatedly. Start initialises the library, creates a
 * channel with the per-try time-out and try count, may replace the servers from
 * QUORVI_DNS_SERVERS, and issues the query with this object as the callback argument. Poll waits
 * on the channel's sockets and hands the ready ones to c-ares. When c-ares finishes, OnQueryDone
 * turns an A reply into address texts and records the outcome through SetResult. Cancel, which
 * Start and the destructor also run, destroys the channel, undoes the library init and clears the
 * result.
 */
#include "net/pdnsasync.h"

#include <ares.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>

#include "base/putil.h"

namespace {

// A silent server costs the first try's time-out, then twice that, then four times, per server.
constexpr uint32_t kDefaultTryTimeoutMs = 1500;
// With three tries and a first time-out of 1500 ms, one silent server can hold a query for about
// 1.5 + 3 + 6 = 10.5 seconds.
constexpr int kDefaultTries = 3;

// Runs inside c-ares, during ares_query, processing or ares_destroy. arg is the PDnsAsync passed
// to ares_query, so the object must outlive its channel; Cancel in the destructor takes care of
// that.
void QueryCallback(void* arg, int status, int /*timeouts*/, unsigned char* reply, int length) {
    static_cast<PDnsAsync*>(arg)->OnQueryDone(status, reply, length);
}

}  // namespace

PDnsAsync::PDnsAsync() : m_tryTimeoutMs(kDefaultTryTimeoutMs), m_tries(kDefaultTries) {}

PDnsAsync::~PDnsAsync() { Cancel(); }

void PDnsAsync::SetResolverLimits(uint32_t tryTimeoutMs, int tries) {
    // A zero time-out or a non-positive count becomes 1. For example, (0, -2) gives a 1 ms
    // time-out and one try.
    m_tryTimeoutMs = tryTimeoutMs > 0 ? tryTimeoutMs : 1;
    m_tries = tries > 0 ? tries : 1;
}

bool PDnsAsync::Start(const PString& host, int queryType) {
    // Ends any earlier query and channel first, so one object never holds two channels.
    Cancel();
    if (ares_library_init(ARES_LIB_INIT_ALL) != ARES_SUCCESS) return false;
    // Set as soon as the init succeeds, so that Cancel undoes it even when a later step below
    // returns false.
    m_libraryInitialised = true;

    ares_options options;
    std::memset(&options, 0, sizeof options);
    // Taken as milliseconds because ARES_OPT_TIMEOUTMS is among the flags passed below.
    options.timeout = (int)m_tryTimeoutMs;
    options.tries = m_tries;
    ares_channel channel = nullptr;
    if (ares_init_options(&channel, &options, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES) != ARES_SUCCESS) {
        return false;
    }
    m_channel = channel;
    const char* servers = std::getenv("QUORVI_DNS_SERVERS");
    if (servers && *servers) {
        // Never fall back to the system's servers when the configured list is unusable.
        if (ares_set_servers_ports_csv(channel, servers) != ARES_SUCCESS) return false;
    }

    PStringA name = WideToUtf8(host.c_str());
    m_queryType = queryType;
    // Set before ares_query because c-ares may call QueryCallback from inside it. The callback's
    // SetResult then clears the flag, and nothing after this line overwrites that.
    m_busy = true;
    ares_query(channel, name.c_str(), 1 /* class IN */, queryType, QueryCallback, this);
    return true;
}

// Only A replies are parsed. Any other type, a failed status or an empty reply ends the query with
// no addresses and no success.
void PDnsAsync::OnQueryDone(int status, const unsigned char* reply, int length) {
    PArrayString list;
    if (status == ARES_SUCCESS && m_queryType == PDNS_TYPE_A && reply && length > 0) {
        hostent* entry = nullptr;
        if (ares_parse_a_reply(reply, length, &entry, nullptr, nullptr) == ARES_SUCCESS && entry) {
            for (char** addr = entry->h_addr_list; addr && *addr; ++addr) {
                char text[100];
                std::memset(text, 0, sizeof text);
                // The zeroed buffer and the length one byte short keep a terminating NUL in place
                // whatever ares_inet_ntop writes.
                if (ares_inet_ntop(entry->h_addrtype, *addr, text, sizeof text - 1)) {
                    list.Add(Utf8ToWide(text));
                }
            }
            ares_free_hostent(entry);
        }
    }
    // Success means at least one address text was produced.
    SetResult(list.GetCount() > 0, list);
}

void PDnsAsync::SetResult(bool success, const PArrayString& addresses) {
    m_busy = false;
    m_success = success;
    m_addresses = addresses;
}

void PDnsAsync::Poll() {
    if (!m_busy || !m_channel) return;
    ares_channel channel = (ares_channel)m_channel;
    ares_socket_t socks[ARES_GETSOCK_MAXNUM];
    // ares_getsock fills up to ARES_GETSOCK_MAXNUM sockets and a bit mask saying, per index,
    // whether c-ares wants to read or write. Only the marked sockets go into the poll set.
    int bits = ares_getsock(channel, socks, ARES_GETSOCK_MAXNUM);
    pollfd fds[ARES_GETSOCK_MAXNUM];
    int count = 0;
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
        short events = 0;
        if (ARES_GETSOCK_READABLE(bits, i)) events |= POLLIN;
        if (ARES_GETSOCK_WRITABLE(bits, i)) events |= POLLOUT;
        if (events) fds[count++] = pollfd{socks[i], events, 0};
    }
    if (count < 1) {
        // No socket to wait on: let c-ares expire or resend what is due.
        ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
        return;
    }
    // One wait of at most the time-out; a time-out of 0 only looks.
    uint64_t start = GetMonotonicMs();
    int ready;
    for (;;) {
        uint64_t spent = GetMonotonicMs() - start;
        // The remaining wait is recomputed after an EINTR, so signals do not stretch the total.
        // For example, with 500 ms and an interruption at 200 ms, the retry waits 300 ms.
        int wait = spent >= m_timeout ? 0 : (int)(m_timeout - spent);
        ready = ::poll(fds, (nfds_t)count, wait);
        if (ready < 0 && errno == EINTR) continue;
        break;
    }
    bool processed = false;
    if (ready > 0) {
        // Stops as soon as the query has ended, because the callback has already delivered the
        // result.
        for (int i = 0; i < count && m_busy; ++i) {
            // Errors and hang-ups are handed over as readable, so c-ares reads the failure on that
            // socket.
            ares_socket_t r = (fds[i].revents & (POLLIN | POLLERR | POLLHUP)) ? fds[i].fd : ARES_SOCKET_BAD;
            ares_socket_t w = (fds[i].revents & POLLOUT) ? fds[i].fd : ARES_SOCKET_BAD;
            if (r != ARES_SOCKET_BAD || w != ARES_SOCKET_BAD) {
                ares_process_fd(channel, r, w);
                processed = true;
            }
        }
    }
    // On a time-out or a poll error no socket was handed over. Processing with no sockets still
    // lets c-ares expire tries and resend.
    if (!processed && m_busy) ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
}

void PDnsAsync::Cancel() {
    if (m_channel) {
        ares_channel channel = (ares_channel)m_channel;
        m_channel = nullptr;
        ares_destroy(channel);   // a pending query ends here through OnQueryDone
    }
    if (m_libraryInitialised) {
        // Pairs with the init in Start. The flag stops a Cancel without an earlier successful init
        // from cleaning up.
        ares_library_cleanup();
        m_libraryInitialised = false;
    }
    // These resets run after ares_destroy, so they override whatever the destruction callback
    // recorded through SetResult.
    m_busy = false;
    m_success = false;
    m_queryType = -1;
    m_addresses.Clear();
}
