// Files and helper processes shared by the benchmarks: temporary files, rsvg-convert for the ones that
// compare the dashboard with it, and the loopback peers of tests/*/peers.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace qvbench {

// $QV_BENCH_TMP, else $TMPDIR, else /tmp.
inline std::string TempDir() {
    const char* t = std::getenv("QV_BENCH_TMP");
    if (!t || !*t) t = std::getenv("TMPDIR");
    return std::string(t && *t ? t : "/tmp");
}

// Runs a tests/*/peers start or stop script (QV_SOURCE_DIR/script) with dirVar naming the peers'
// directory; true when it exits with status 0.
inline bool RunPeersScript(const char* dirVar, const std::string& dir, const char* script) {
    const std::string cmd = std::string(dirVar) + "='" + dir + "' '" QV_SOURCE_DIR "/" + script + "'";
    return std::system(cmd.c_str()) == 0;
}

// The KEY=VALUE lines of the peers.env file a peers start script writes.
inline std::map<std::string, std::string> ReadPeersEnv(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, std::string> kv;
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq != std::string::npos) kv[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return kv;
}

// Writes text to path; false when the file cannot be written in full.
inline bool WriteWholeFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Renders the SVG file to the PNG file out at width x height in one rsvg-convert process; true when it
// exits with status 0.
inline bool RunRsvg(const std::string& svg, const std::string& out, int width, int height) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    pid_t pid = fork();
    if (pid == 0) {
        // With both -w and -h the picture is stretched to exactly that size, as the dashboard is
        // (--keep-aspect-ratio is a bare switch: even "=false" would keep the square).
        execlp("rsvg-convert", "rsvg-convert", "-w", w.c_str(), "-h", h.c_str(), "-o",
               out.c_str(), svg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qvbench
