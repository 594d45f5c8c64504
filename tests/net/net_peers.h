#pragma once
// Shared helpers of the network tests: the loopback peers of tests/net/peers (started on first use when
// none run), a driver that runs one request to its end the way the upload does, and small byte helpers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/pstring.h"
#include "base/putil.h"
#include "net/phttpclient.h"

namespace qvnet {

struct NetPeers {
    int nginx = 0, site = 0, raw = 0, dnsmasq = 0, dns = 0;
    std::string logDir, wwwDir;
};

inline bool CanConnect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, (sockaddr*)&a, sizeof a) == 0;
    ::close(fd);
    return ok;
}

inline std::string PeerDir() {
    if (const char* dir = std::getenv("QV_NET_PEER_DIR")) return dir;
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/qvnet-peers";
}

// QV_NET_PEERS=off turns the tests that need the peers into skips (for a machine without nginx or
// dnsmasq); otherwise a missing peer is a failure, never a silent pass.
inline bool PeersSwitchedOff() {
    const char* v = std::getenv("QV_NET_PEERS");
    return v && std::string(v) == "off";
}

// The running peers, started here when none run (tests/net/peers/start --on-demand), or null with
// the reason in why.
inline const NetPeers* FindNetPeers(std::string* why) {
    static bool looked = false;
    static NetPeers peers;
    static bool found = false;
    static std::string reason;
    if (!looked) {
        looked = true;
        std::string cmd = "'" QV_SOURCE_DIR "/tests/net/peers/start' --on-demand";
        if (std::system(cmd.c_str()) != 0) reason = "tests/net/peers/start failed; ";
        std::ifstream in(PeerDir() + "/peers.env");
        std::map<std::string, std::string> kv;
        std::string line;
        while (std::getline(in, line)) {
            size_t eq = line.find('=');
            if (eq != std::string::npos) kv[line.substr(0, eq)] = line.substr(eq + 1);
        }
        peers.nginx = std::atoi(kv["NGINX_PORT"].c_str());
        peers.site = std::atoi(kv["SITE_PORT"].c_str());
        peers.raw = std::atoi(kv["RAW_PORT"].c_str());
        peers.dnsmasq = std::atoi(kv["DNSMASQ_PORT"].c_str());
        peers.dns = std::atoi(kv["DNS_PORT"].c_str());
        peers.logDir = kv["LOG_DIR"];
        peers.wwwDir = kv["WWW_DIR"];
        found = peers.nginx && peers.site && peers.raw && peers.dnsmasq && peers.dns && CanConnect(peers.nginx) &&
                CanConnect(peers.site) && CanConnect(peers.raw);
        if (!found) reason += "no answering peers listed in " + PeerDir() + "/peers.env";
    }
    if (why) *why = reason;
    return found ? &peers : nullptr;
}

#define QV_NEED_PEERS(var)                                                                              \
    std::string var##_why;                                                                              \
    const ::qvnet::NetPeers* var = ::qvnet::FindNetPeers(&var##_why);                                   \
    if (!var && ::qvnet::PeersSwitchedOff()) GTEST_SKIP() << "network test peers switched off";         \
    if (!var) FAIL() << "network test peers are not running: " << var##_why

inline std::string Narrow(const PString& s) { return std::string(WideToUtf8(s.c_str()).c_str()); }
inline PString Wide(const std::string& s) { return Utf8ToWide(s.c_str()); }

inline std::string Base64Url(const std::string& bytes) {
    static const char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = ((uint8_t)bytes[i] << 16) | ((uint8_t)bytes[i + 1] << 8) | (uint8_t)bytes[i + 2];
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += k[v & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = (uint8_t)bytes[i] << 16;
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        uint32_t v = ((uint8_t)bytes[i] << 16) | ((uint8_t)bytes[i + 1] << 8);
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
    }
    return out;
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The bytes of the 251-periodic pattern the peers serve.
inline std::string Pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = (char)(i % 251);
    return s;
}

struct Outcome {
    int state = -1;
    int error = -1;
    unsigned status = 0;
    std::string body;
    int lastReadStatus = -1;
    std::vector<std::string> states;   // distinct state texts in order (speeds cut off)
    uint32_t maxProcessMs = 0;
    uint64_t elapsedMs = 0;
};

// Steps the client as the upload does: Process until body bytes arrive, then 4096-byte reads of the
// response file until one fails. Bounded by limitMs of wall time.
inline Outcome Run(PHttpClient& client, const PHttpRequest& request, uint32_t sliceMs = 50,
                   uint64_t limitMs = 20000) {
    Outcome out;
    client.SetTimeout(sliceMs);
    PHttpFile* file = nullptr;
    uint64_t start = GetMonotonicMs();
    auto note = [&]() {
        std::string text = Narrow(client.GetStateText());
        size_t paren = text.find(" (");
        if (paren != std::string::npos) text.resize(paren);
        if (out.states.empty() || out.states.back() != text) out.states.push_back(text);
    };
    client.Start(request, &file);
    note();
    char buffer[4096];
    while ((client.IsBusy() || client.HasData()) && GetMonotonicMs() - start < limitMs) {
        uint64_t t0 = GetMonotonicMs();
        bool stop = false;
        if (client.HasData() && file) {
            uint32_t got = 0;
            int status = file->Read(buffer, sizeof buffer, &got);
            out.body.append(buffer, got);
            if (status != PFILE_OK) {
                out.lastReadStatus = status;
                stop = true;
            }
        } else {
            client.Process();
        }
        uint64_t spent = GetMonotonicMs() - t0;
        if (spent > out.maxProcessMs) out.maxProcessMs = (uint32_t)spent;
        note();
        if (stop) break;
    }
    out.elapsedMs = GetMonotonicMs() - start;
    out.state = client.GetState();
    out.error = client.GetError();
    out.status = client.GetStatusCode();
    delete file;
    return out;
}

inline PString RawUrl(const NetPeers* p, const std::string& query) {
    return Wide("http://127.0.0.1:" + std::to_string(p->raw) + "/raw?" + query);
}

inline PString NginxUrl(const NetPeers* p, const std::string& path) {
    return Wide("http://127.0.0.1:" + std::to_string(p->nginx) + path);
}

}  // namespace qvnet
