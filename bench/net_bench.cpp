// Loopback transfers of 50 MB through PHttpClient beside curl doing the same in the same run: a multipart
// upload, and downloads with a Content-Length and chunked. Counters: bytes_per_second, peak_MB (the
// peak resident memory during the transfer: of this process for the client, of the curl process for curl)
// and max_step_ms (the longest single Process or response-file read; 0 for curl).
//
// The transfers go to nginx from tests/net/peers (started here when none is running).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/putil.h"
#include "bench_files.h"
#include "net/phttpclient.h"

namespace {

// 50 MiB, or 52,428,800 bytes. A client download counts only if it yields exactly this many bytes,
// and the curl runs report it as their byte count.
constexpr uint64_t kSize = 50ull * 1024 * 1024;

// The outcome of setting up the peers. Each benchmark checks `ok`, which is set only once the
// nginx port and WWW_DIR are known and big50.bin exists or has been written.
struct BenchPeers {
    bool ok = false;
    int nginx = 0;
    std::string www;
    std::string upload;   // the 50 MB file sent by the uploads
    std::string dir;
    bool startedHere = false;
};

using qvbench::TempDir;

// Declared ahead so that Peers can register it with atexit.
void StopPeers();

// Only the first call does any work. Every later call returns the same result, even after a
// failure, so a failed start is never retried. A non-empty QV_NET_PEER_DIR chooses the peer
// directory. When peers.env exists the peers are taken to be running already; otherwise the start
// script is run and stopping them is left to exit.
BenchPeers& Peers() {
    static BenchPeers p;
    static bool tried = false;
    if (tried) return p;
    tried = true;
    const char* own = std::getenv("QV_NET_PEER_DIR");
    p.dir = own && *own ? own : TempDir() + "/qvnet-bench-peers";
    std::string env = p.dir + "/peers.env";
    if (!std::ifstream(env)) {
        if (!qvbench::RunPeersScript("QV_NET_PEER_DIR", p.dir, "tests/net/peers/start")) return p;
        p.startedHere = true;
        std::atexit(StopPeers);
    }
    std::map<std::string, std::string> kv = qvbench::ReadPeersEnv(env);
    p.nginx = std::atoi(kv["NGINX_PORT"].c_str());
    p.www = kv["WWW_DIR"];
    // A missing or non-numeric NGINX_PORT reads as 0 through atoi, which leaves the peers
    // unusable.
    if (!p.nginx || p.www.empty()) return p;
    // A 50 MB file served with a Content-Length, which the uploads send too.
    p.upload = p.www + "/big50.bin";
    // The file is written only when it is missing, so an existing file is reused as it is.
    if (!std::ifstream(p.upload)) {
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) block[i] = (char)(i * 7 + (i >> 9));
        FILE* f = std::fopen(p.upload.c_str(), "wb");
        if (!f) return p;
        // 50 writes of the 1 MiB block, because kSize is an exact multiple of the block size.
        for (uint64_t done = 0; done < kSize; done += block.size()) std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    p.ok = true;
    return p;
}

void StopPeers() {
    // Returns the cached peers, since `tried` is already set by the time this runs at exit.
    BenchPeers& p = Peers();
    // Peers that were already running when this process looked are left alone.
    if (!p.startedHere) return;
    if (!qvbench::RunPeersScript("QV_NET_PEER_DIR", p.dir, "tests/net/peers/stop"))
        std::fprintf(stderr, "stopping the peers failed\n");
}

std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(Peers().nginx) + path; }

// Resident peak of this process from now on (the kernel's high-water mark is reset).
void ResetPeak() {
    // On Linux, writing "5" here resets VmHWM to the current resident size. A failed open leaves
    // the peak counting from process start.
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double PeakMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The value is in kB. For example, "VmHWM:  204800 kB" parses to 204800 and gives 200 MB.
        // atof skips the spaces and stops at " kB". A missing line gives 0.
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

struct Transfer {
    bool ok = false;
    uint64_t bytes = 0;
    uint64_t maxStepMs = 0;
};

// One request stepped as the upload does (200 ms slice, 4096-byte reads of the response file).
Transfer RunClient(const PHttpRequest& request) {
    Transfer t;
    PHttpClient client;
    client.SetTimeout(200);
    PHttpFile* file = nullptr;
    client.Start(request, &file);
    char buffer[4096];
    while (client.IsBusy() || client.HasData()) {
        uint64_t t0 = GetMonotonicMs();
        bool last = false;
        if (client.HasData() && file) {
            uint32_t got = 0;
            // Any status other than PFILE_OK from Read ends the transfer after this pass,
            // including its final partial block.
            last = file->Read(buffer, sizeof buffer, &got) != PFILE_OK;
            t.bytes += got;
        } else {
            client.Process();
        }
        uint64_t spent = GetMonotonicMs() - t0;
        if (spent > t.maxStepMs) t.maxStepMs = spent;
        if (last) break;
    }
    // Success needs both the DONE state and HTTP status 200.
    t.ok = client.GetState() == PHTTP_STATE_DONE && client.GetStatusCode() == 200;
    // For an upload, the byte count is what the client sent, not what the response file held.
    if (request.GetMethod() == PHTTP_METHOD_POST) t.bytes = client.GetBytesSent();
    delete file;
    return t;
}

// Runs curl and returns its peak resident memory in MB (negative on failure).
double RunCurl(const std::vector<std::string>& args) {
    pid_t pid = fork();
    // In the child, stdout goes to /dev/null. If exec fails, the child exits with 127, which the
    // parent reports as a failure.
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("curl"));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        FILE* devnull = std::fopen("/dev/null", "w");
        if (devnull) dup2(fileno(devnull), 1);
        execvp("curl", argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    // On Linux, ru_maxrss is in kB, and here it belongs to the curl child alone.
    return usage.ru_maxrss / 1024.0;
}

void Report(benchmark::State& state, uint64_t bytes, double peakMB, uint64_t maxStepMs) {
    // The library divides this total by the measured time to give bytes_per_second.
    state.SetBytesProcessed((int64_t)bytes * state.iterations());
    state.counters["peak_MB"] = peakMB;
    state.counters["max_step_ms"] = (double)maxStepMs;
}

// One request is built and reused for every iteration. The peak and the longest step are maxima
// over the iterations, while the byte count comes from the last iteration only.
void ClientUpload(benchmark::State& state) {
    if (!Peers().ok) return state.SkipWithError("network peers are not available");
    PHttpRequest request;
    request.SetUrl(Utf8ToWide(Url("/sink").c_str()));
    request.SetMethod(PHTTP_METHOD_POST);
    request.AddField(u"function", u"uploaddashboard");
    request.AddFile(u"dashboard", u"big50.bin", Utf8ToWide(Peers().upload.c_str()));
    Transfer last;
    double peak = 0;
    uint64_t maxStep = 0;
    for (auto _ : state) {
        ResetPeak();
        last = RunClient(request);
        if (!last.ok) return state.SkipWithError("upload failed");
        peak = std::max(peak, PeakMB());
        maxStep = std::max(maxStep, last.maxStepMs);
    }
    Report(state, last.bytes, peak, maxStep);
}

void CurlUpload(benchmark::State& state) {
    if (!Peers().ok) return state.SkipWithError("network peers are not available");
    double peak = 0;
    for (auto _ : state) {
        // With -f, curl exits non-zero on an HTTP error status. The two -F fields match the fields
        // the client's form sends.
        double mb = RunCurl({"-s", "-S", "-f", "-o", "/dev/null", "-F", "function=uploaddashboard",
                             "-F", "dashboard=@" + Peers().upload, Url("/sink")});
        if (mb < 0) return state.SkipWithError("curl failed");
        peak = std::max(peak, mb);
    }
    // The byte count is the file size, without any multipart framing.
    Report(state, kSize, peak, 0);
}

void ClientDownload(benchmark::State& state, const std::string& path) {
    if (!Peers().ok) return state.SkipWithError("network peers are not available");
    PHttpRequest request;
    request.SetUrl(Utf8ToWide(Url(path).c_str()));
    Transfer last;
    double peak = 0;
    uint64_t maxStep = 0;
    for (auto _ : state) {
        ResetPeak();
        last = RunClient(request);
        // A short or long download counts as a failure even with status 200.
        if (!last.ok || last.bytes != kSize) return state.SkipWithError("download failed");
        peak = std::max(peak, PeakMB());
        maxStep = std::max(maxStep, last.maxStepMs);
    }
    Report(state, last.bytes, peak, maxStep);
}

void CurlDownload(benchmark::State& state, const std::string& path) {
    if (!Peers().ok) return state.SkipWithError("network peers are not available");
    double peak = 0;
    for (auto _ : state) {
        double mb = RunCurl({"-s", "-S", "-f", "-o", "/dev/null", Url(path)});
        if (mb < 0) return state.SkipWithError("curl failed");
        peak = std::max(peak, mb);
    }
    Report(state, kSize, peak, 0);
}

// The query asks the chunked endpoint for kSize bytes in blocks of 65536.
const std::string kChunked = "/chunked/stream?size=" + std::to_string(kSize) + "&block=65536";

// These one-line wrappers give each case its reported benchmark name.
void Net_Upload50MB_Client(benchmark::State& s) { ClientUpload(s); }
void Net_Upload50MB_Curl(benchmark::State& s) { CurlUpload(s); }
void Net_Download50MB_Length_Client(benchmark::State& s) { ClientDownload(s, "/big50.bin"); }
void Net_Download50MB_Length_Curl(benchmark::State& s) { CurlDownload(s, "/big50.bin"); }
void Net_Download50MB_Chunked_Client(benchmark::State& s) { ClientDownload(s, kChunked); }
void Net_Download50MB_Chunked_Curl(benchmark::State& s) { CurlDownload(s, kChunked); }

}  // namespace

// Real time is used because curl's work happens in a child process, which CPU time of this process
// would miss.
BENCHMARK(Net_Upload50MB_Client)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Net_Upload50MB_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Net_Download50MB_Length_Client)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Net_Download50MB_Length_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Net_Download50MB_Chunked_Client)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Net_Download50MB_Chunked_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
