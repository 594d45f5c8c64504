#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/putil.h"
#include "net/net_peers.h"
#include "net/pdnsasync.h"

namespace {

using qvnet::Narrow;

// Points the resolver at one loopback server; never at the system's.
void UseServer(int port) {
    std::string servers = "127.0.0.1:" + std::to_string(port);
    setenv("QUORVI_DNS_SERVERS", servers.c_str(), 1);
}

struct Answer {
    bool started = false;
    bool finished = false;
    bool success = false;
    std::vector<std::string> addresses;
};

Answer Resolve(PDnsAsync& dns, const char16_t* host, uint64_t limitMs = 10000) {
    Answer a;
    a.started = dns.Start(host, PDNS_TYPE_A);
    uint64_t start = GetMonotonicMs();
    while (a.started && dns.IsBusy() && GetMonotonicMs() - start < limitMs) dns.Poll();
    a.finished = !dns.IsBusy();
    a.success = dns.Succeeded();
    for (uint32_t i = 0; i < dns.GetAddresses().GetCount(); ++i) a.addresses.push_back(Narrow(dns.GetAddresses().Item(i)));
    return a;
}

TEST(DnsAsync, IdleObjectAndBadServerList) {
    PDnsAsync dns;
    dns.Poll();
    EXPECT_FALSE(dns.IsBusy());
    EXPECT_EQ(dns.GetQueryType(), -1);
    dns.Cancel();
    EXPECT_FALSE(dns.Succeeded());
    // An unusable server list fails the start instead of falling back to the system's servers.
    setenv("QUORVI_DNS_SERVERS", "not-an-address", 1);
    EXPECT_FALSE(dns.Start(u"site.quorvi.test", PDNS_TYPE_A));
    EXPECT_FALSE(dns.IsBusy());
    unsetenv("QUORVI_DNS_SERVERS");
}

TEST(DnsAsync, AnswersFromDnsmasq) {
    QV_NEED_PEERS(peers);
    UseServer(peers->dnsmasq);
    PDnsAsync dns;
    dns.SetTimeout(50);
    struct Case {
        const char16_t* host;
        bool success;
        const char* first;
    } cases[] = {
        {u"site.quorvi.test", true, "127.0.0.1"},
        {u"other.quorvi.test", true, "127.0.0.2"},
        {u"missing.quorvi.test", false, nullptr},   // NXDOMAIN
    };
    for (const Case& c : cases) {
        Answer a = Resolve(dns, c.host);
        ASSERT_TRUE(a.started);
        ASSERT_TRUE(a.finished) << Narrow(c.host);
        EXPECT_EQ(a.success, c.success) << Narrow(c.host);
        if (c.first) {
            ASSERT_EQ(a.addresses.size(), 1u);
            EXPECT_EQ(a.addresses[0], c.first);
            EXPECT_EQ(dns.GetQueryType(), PDNS_TYPE_A);
        } else {
            EXPECT_TRUE(a.addresses.empty());
        }
    }
}

TEST(DnsAsync, ScriptedReplies) {
    QV_NEED_PEERS(peers);
    UseServer(peers->dns);
    PDnsAsync dns;
    dns.SetTimeout(50);
    dns.SetResolverLimits(300, 2);
    std::vector<std::string> many;
    for (int i = 1; i <= 20; ++i) many.push_back("127.0.1." + std::to_string(i));
    struct Case {
        const char16_t* host;
        std::vector<std::string> addresses;   // empty: the look-up fails
    } cases[] = {
        {u"many.quorvi.test", many},                  // every record, in the reply's order
        {u"trunc.quorvi.test", {"127.0.0.7"}},        // truncated over UDP, answered over TCP
        {u"servfail.quorvi.test", {}},
        {u"noa.quorvi.test", {}},                     // an answer without A records
        {u"bogus.quorvi.test", {}},                   // a record running past the reply
        {u"nx.quorvi.test", {}},
        {u"silent.quorvi.test", {}},                  // ends by the resolver's time-out and tries
    };
    for (const Case& c : cases) {
        Answer a = Resolve(dns, c.host);
        ASSERT_TRUE(a.finished) << Narrow(c.host);
        EXPECT_EQ(a.success, !c.addresses.empty()) << Narrow(c.host);
        EXPECT_EQ(a.addresses, c.addresses) << Narrow(c.host);
    }
}

TEST(DnsAsync, RestartAndCancelDropTheOldQuery) {
    QV_NEED_PEERS(peers);
    UseServer(peers->dns);
    PDnsAsync dns;
    dns.SetTimeout(20);
    ASSERT_TRUE(dns.Start(u"silent.quorvi.test", PDNS_TYPE_A));
    EXPECT_TRUE(dns.IsBusy());
    dns.Poll();
    dns.Cancel();
    EXPECT_FALSE(dns.IsBusy());
    EXPECT_FALSE(dns.Succeeded());
    EXPECT_EQ(dns.GetAddresses().GetCount(), 0u);
    EXPECT_EQ(dns.GetQueryType(), -1);

    ASSERT_TRUE(dns.Start(u"silent.quorvi.test", PDNS_TYPE_A));
    dns.Poll();
    // A time-out of 0 only looks; the loop still ends with the new query's answer.
    dns.SetTimeout(0);
    Answer a = Resolve(dns, u"many.quorvi.test");
    ASSERT_TRUE(a.finished);
    ASSERT_EQ(a.addresses.size(), 20u);
    EXPECT_EQ(a.addresses[0], "127.0.1.1");
}

}  // namespace
