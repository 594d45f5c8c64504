// Files and helper processes shared by the benchmarks that compare the dashboard with rsvg-convert.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qvbench {

// $QV_BENCH_TMP, else $TMPDIR, else /tmp.
inline std::string TempDir() {
    const char* t = std::getenv("QV_BENCH_TMP");
    if (!t || !*t) t = std::getenv("TMPDIR");
    return std::string(t && *t ? t : "/tmp");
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
