// The skin set runtime on a 20-screen skin set whose screens are each the gauge dashboard of
// gauge_board.h:
//   SkinSet_Load            opening the archive file and SkinSet::Load (every dashboard read);
//   SkinSet_Save            SkinSet::Save into a new archive file (every dashboard written, preview);
//   SkinSet_PythonZipfile   Python's zipfile reading every entry of the same archive (read_ms) and
//                           writing them into a new deflated archive (write_ms), in the same run;
//   SkinSet_ResaveVsPython  whole processes, 7 rounds taken in turn: `qvtool skin resave` of the
//                           archive (qvtool_ms) against `python3 -c` reading every entry with zipfile
//                           and writing them all deflated (python_ms), medians, and their ratio
//                           (needs qvtool, built with the tests);
//   SkinSet_Render/...      SkinSet::Render per frame at 800 x 480: while showing a screen, and in the
//                           middle of a CrossFade and a RoundShutter (frames at set clock times, the
//                           transition's first frame, which takes both pictures, reported as start_ms);
//   SkinSet_Thumbnails      RenderToImage of all 20 screens at 128 x 128 after each was last drawn at
//                           800 x 480 (so every layer cache is rebuilt, as for the editor's list);
//   SkinSet_Resize/...      a preview enlarged from 800 x 480 to 1598 x 975: SkinSet::Render of the first
//                           frame at the new size, with every screen's caches built at 800 x 480 before
//                           (mean_ms); then the other screens drawn ahead one PrerenderNext at a time, as
//                           the preview does when idle: the longest step (step_ms) and all of them (rest_ms).
// Each reports mean_ms (and p95_ms where frames are timed).
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/parchive.h"
#include "base/pfile.h"
#include "base/putil.h"
#include "bench_files.h"
#include "gauge_board.h"
#include "pgraphics/pgimage.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

namespace {

using namespace qvbench::gauge;
using qvbench::TempDir;

constexpr int kScreens = 20;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

PString Wide(const std::string& s) { return Utf8ToWide(s.c_str()); }

// Writes the 20-screen archive once; its path, or empty on failure.
const std::string& ArchivePath() {
    static const std::string path = [] {
        const std::string p = TempDir() + "/qvbench-skinset.qvxs";
        PFileMemoryBuffer board;
        board.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
        std::unique_ptr<Ymbraboard> gauge = MakeGauge();
        if (!DashSave(gauge.get(), &board)) return std::string();
        int64_t size = 0;
        board.GetSize(&size);
        std::string master = "[Brantovelis]\nSkinSetName=Bench\nVersion=1\nTitle=Bench\nBrightness=100%\n";
        for (int i = 0; i < kScreens; ++i) master += "Screen=Gauge" + std::to_string(i) + "\n";
        for (int i = 0; i < kScreens; ++i) {
            const std::string id = "Gauge" + std::to_string(i);
            master += "\n[" + id + "]\nIniFile=" + id + ".ini\nDashboardFile=" + id + ".qvx\n";
        }
        PArchiveZip archive;
        if (archive.Open(Wide(p), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) != PFILE_OK) return std::string();
        bool ok = archive.WriteEntry(u"brantovelis.ini", master.data(), static_cast<uint32_t>(master.size())) == 0;
        for (int i = 0; i < kScreens && ok; ++i) {
            const std::string id = "Gauge" + std::to_string(i);
            const std::string ini = "[Screen]\nScreenId=" + id + "\n";
            ok = archive.WriteEntry(Wide(id + ".ini"), ini.data(), static_cast<uint32_t>(ini.size())) == 0 &&
                 archive.WriteEntry(Wide(id + ".qvx"), board.GetData(), static_cast<uint32_t>(size)) == 0;
        }
        ok = archive.Close() == PFILE_OK && ok;
        return ok ? p : std::string();
    }();
    return path;
}

bool LoadSet(SkinSet& set) {
    if (ArchivePath().empty()) return false;
    auto* archive = new PArchiveZip();
    if (archive->Open(Wide(ArchivePath()), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != PFILE_OK) {
        delete archive;
        return false;
    }
    if (!set.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true) || set.HasErrors()) return false;
    set.SetValueCallback(2, reinterpret_cast<YmbraCallbackFn>(&HostNumber), nullptr);
    Numbers()[u"SPEED"] = 40;
    Numbers()[u"RPM"] = 60;
    set.RefreshValues();
    return true;
}

class Times {
public:
    void Add(double ms) { m_ms.push_back(ms); }
    void Report(benchmark::State& state, const char* mean = "mean_ms", const char* p95 = "p95_ms") {
        if (m_ms.empty()) return;
        double sum = 0;
        for (double v : m_ms) sum += v;
        std::vector<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        state.counters[mean] = sum / sorted.size();
        if (p95) state.counters[p95] = sorted[std::min(sorted.size() - 1, size_t(std::ceil(0.95 * sorted.size())) - 1)];
    }

private:
    std::vector<double> m_ms;
};

void Load(benchmark::State& state) {
    if (ArchivePath().empty()) return state.SkipWithError("cannot write the archive");
    Times times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SkinSet set;
        if (!LoadSet(set)) return state.SkipWithError("the skin set does not load");
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        times.Add(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    times.Report(state);
}

void Save(benchmark::State& state) {
    SkinSet set;
    if (!LoadSet(set)) return state.SkipWithError("the skin set does not load");
    const std::string out = TempDir() + "/qvbench-skinset-out.qvxs";
    Times times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PArchiveZip archive;
        if (archive.Open(Wide(out), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS) != PFILE_OK || set.Save(&archive) != 0 ||
            archive.Close() != PFILE_OK)
            return state.SkipWithError("save failed");
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        times.Add(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    times.Report(state);
}

void PythonZipfile(benchmark::State& state) {
    if (ArchivePath().empty()) return state.SkipWithError("cannot write the archive");
    const std::string script = TempDir() + "/qvbench-skinset-zipfile.py";
    qvbench::WriteWholeFile(script,
                            "import sys, time, zipfile\n"
                            "src, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])\n"
                            "r = w = 0.0\n"
                            "for _ in range(n):\n"
                            "    t = time.perf_counter()\n"
                            "    with zipfile.ZipFile(src) as z:\n"
                            "        data = [(name, z.read(name)) for name in z.namelist()]\n"
                            "    r += time.perf_counter() - t\n"
                            "    t = time.perf_counter()\n"
                            "    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                            "        for name, d in data:\n"
                            "            z.writestr(name, d)\n"
                            "    w += time.perf_counter() - t\n"
                            "print(r * 1000 / n, w * 1000 / n)\n");
    double read = 0, write = 0;
    for (auto _ : state) {
        const std::string command = "python3 " + script + " " + ArchivePath() + " " + TempDir() +
                                    "/qvbench-skinset-py.qvxs 20";
        FILE* p = popen(command.c_str(), "r");
        if (!p || std::fscanf(p, "%lf %lf", &read, &write) != 2) {
            if (p) pclose(p);
            return state.SkipWithError("python3 zipfile failed");
        }
        pclose(p);
        state.SetIterationTime((read + write) / 1000.0);
    }
    state.counters["read_ms"] = read;
    state.counters["write_ms"] = write;
}

// Runs the program with the arguments (its output to /dev/null); the wall time in ms from its start
// to its end, or -1 when it cannot be started or does not exit with status 0.
double TimedRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    const double ms = Ms(std::chrono::steady_clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void ResaveVsPython(benchmark::State& state) {
#ifndef QV_BENCH_QVTOOL
    return state.SkipWithError("qvtool is not built (configure with QV_TESTS=ON)");
#else
    if (ArchivePath().empty()) return state.SkipWithError("cannot write the archive");
    const std::string toolOut = TempDir() + "/qvbench-skinset-resave.qvxs";
    const std::string pyOut = TempDir() + "/qvbench-skinset-rewrite.qvxs";
    const std::vector<std::string> tool = {QV_BENCH_QVTOOL, "skin", "resave", ArchivePath(), toolOut};
    const std::vector<std::string> python = {
        "python3", "-c",
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1]) as z:\n"
        "    data = [(n, z.read(n)) for n in z.namelist()]\n"
        "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for n, d in data:\n"
        "        z.writestr(n, d)\n",
        ArchivePath(), pyOut};
    double toolMs = 0, pyMs = 0;
    for (auto _ : state) {
        std::vector<double> toolTimes, pyTimes;
        for (int round = 0; round < 7; ++round) {
            toolTimes.push_back(TimedRun(tool));
            pyTimes.push_back(TimedRun(python));
            if (toolTimes.back() < 0) return state.SkipWithError("qvtool skin resave failed");
            if (pyTimes.back() < 0) return state.SkipWithError("python3 zipfile failed");
        }
        toolMs = Median(toolTimes);
        pyMs = Median(pyTimes);
        state.SetIterationTime(toolMs / 1000.0);
    }
    state.counters["qvtool_ms"] = toolMs;
    state.counters["python_ms"] = pyMs;
    state.counters["ratio"] = pyMs > 0 ? toolMs / pyMs : 0;
#endif
}

// Frames at 800 x 480: while showing (effect empty), or inside a transition of that name.
void Render(benchmark::State& state, const char16_t* effect) {
    SkinSet set;
    if (!LoadSet(set)) return state.SkipWithError("the skin set does not load");
    const int width = 800, height = 480;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    PSetTestClock(1000000);
    set.Render(cr, width, height);  // the pre-render pass builds every screen's caches
    Times starts, frames;
    uint64_t clock = 1000000;
    int frame = 0;
    for (auto _ : state) {
        if (effect && (frame % 50) == 0) {
            // A new transition every 50 frames; its first frame takes both pictures.
            clock += 1000;
            PSetTestClock(clock);
            set.SwitchToNextScreen(effect, true);
            const auto s = std::chrono::steady_clock::now();
            set.Render(cr, width, height);
            starts.Add(Ms(std::chrono::steady_clock::now() - s));
        }
        if (effect) PSetTestClock(clock + 5 + (frame % 50) * 9);  // stays inside the 500 ms
        ++frame;
        const auto start = std::chrono::steady_clock::now();
        set.Render(cr, width, height);
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        frames.Add(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (effect && set.GetPlayer().GetState() != SKIN_PLAYER_TRANSITION) state.SkipWithError("the transition ended");
    PClearTestClock();
    frames.Report(state);
    if (effect) starts.Report(state, "start_ms", nullptr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Showing(benchmark::State& state) { Render(state, nullptr); }
void CrossFade(benchmark::State& state) { Render(state, u"CrossFade"); }
void RoundShutter(benchmark::State& state) { Render(state, u"RoundShutter"); }

void Thumbnails(benchmark::State& state) {
    SkinSet set;
    if (!LoadSet(set)) return state.SkipWithError("the skin set does not load");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 480);
    cairo_t* cr = cairo_create(surface);
    Times times;
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t i = 0; i < set.GetScreenCount(); ++i) set.GetScreen(i)->Render(cr, 800, 480);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (uint32_t i = 0; i < set.GetScreenCount(); ++i) {
            PGImage image;
            set.GetScreen(i)->RenderToImage(image, 128, 128);
        }
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        times.Add(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    times.Report(state);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Every frame drawn at 800 x 480 first (all caches built for it), then the first frame at 1598 x 975.
void Resize(benchmark::State& state) {
    SkinSet set;
    if (!LoadSet(set)) return state.SkipWithError("the skin set does not load");
    const int smallW = 800, smallH = 480, largeW = 1598, largeH = 975;
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, smallW, smallH);
    cairo_surface_t* large = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, largeW, largeH);
    cairo_t* smallCr = cairo_create(small);
    cairo_t* largeCr = cairo_create(large);
    Times times, rest;
    double longestStep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        set.Render(smallCr, smallW, smallH);
        for (uint32_t i = 0; i < set.GetScreenCount(); ++i) set.GetScreen(i)->Render(smallCr, smallW, smallH);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        set.Render(largeCr, largeW, largeH);
        const double ms = Ms(std::chrono::steady_clock::now() - start);
        times.Add(ms);
        state.SetIterationTime(ms / 1000.0);
        double all = 0;
        for (;;) {
            const auto s = std::chrono::steady_clock::now();
            if (!set.PrerenderNext(largeCr)) break;
            const double step = Ms(std::chrono::steady_clock::now() - s);
            longestStep = std::max(longestStep, step);
            all += step;
        }
        rest.Add(all);
    }
    times.Report(state);
    rest.Report(state, "rest_ms", nullptr);
    state.counters["step_ms"] = longestStep;
    cairo_destroy(smallCr);
    cairo_destroy(largeCr);
    cairo_surface_destroy(small);
    cairo_surface_destroy(large);
}

}  // namespace

BENCHMARK(Load)->Name("SkinSet_Load/20screens")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Save)->Name("SkinSet_Save/20screens")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(PythonZipfile)->Name("SkinSet_PythonZipfile/20screens")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(ResaveVsPython)->Name("SkinSet_ResaveVsPython/20screens")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Showing)->Name("SkinSet_Render/Showing/800x480")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(CrossFade)->Name("SkinSet_Render/CrossFade/800x480")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(RoundShutter)->Name("SkinSet_Render/RoundShutter/800x480")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(Thumbnails)->Name("SkinSet_Thumbnails/20x128x128")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(Resize)->Name("SkinSet_Resize/800x480to1598x975")->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(5);
