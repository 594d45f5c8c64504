#pragma once
// PDnsAsync: one DNS query at a time through c-ares, driven by polling from the caller's thread.
// Poll waits at most the time-out once (poll() on c-ares's sockets) and lets c-ares process what came.
// The channel gets an explicit per-try time-out and number of tries, so a silent server ends the query
// in bounded time; QUORVI_DNS_SERVERS ("ip:port,...") replaces the system's servers.
#include <cstdint>

#include "base/parray.h"
#include "base/pstring.h"

// The DNS record type of an IPv4 address query.
constexpr int PDNS_TYPE_A = 1;

class PDnsAsync {
public:
    PDnsAsync();
    virtual ~PDnsAsync();
    PDnsAsync(const PDnsAsync&) = delete;
    PDnsAsync& operator=(const PDnsAsync&) = delete;

    // Cancels any query, then starts one; false when the resolver cannot be set up. A query that c-ares
    // ends at once is already over (not busy, no success) when this returns true.
    bool Start(const PString& host, int queryType);
    // At most one wait of up to the time-out, then c-ares processes answers, retries and expiries.
    void Poll();
    // Ends any query and the channel; afterwards idle with no addresses.
    void Cancel();

    bool IsBusy() const { return m_busy; }
    bool Succeeded() const { return m_success; }
    int GetQueryType() const { return m_queryType; }
    const PArrayString& GetAddresses() const { return m_addresses; }
    void SetTimeout(uint32_t milliseconds) { m_timeout = milliseconds; }
    uint32_t GetTimeout() const { return m_timeout; }

    // c-ares's own time-out of the first try (it doubles on each round over the servers) and the number
    // of tries; they apply to the next Start.
    void SetResolverLimits(uint32_t tryTimeoutMs, int tries);

    // Called by c-ares exactly once per query.
    void OnQueryDone(int status, const unsigned char* reply, int length);
    void SetResult(bool success, const PArrayString& addresses);

private:
    uint32_t m_timeout = 0;
    bool m_libraryInitialised = false;
    void* m_channel = nullptr;
    bool m_busy = false;
    bool m_success = false;
    int m_queryType = -1;
    PArrayString m_addresses;
    uint32_t m_tryTimeoutMs;
    int m_tries;
};
