// The editor's upload to a loopback emulation of the web site (tests/app/peers, started here when none
// runs):
//   SiteUploadArchive    a 50 MB skin set archive sent as the upload dialog sends it (the dialog's request
//                        and request runner), bytes_per_second;
//   CurlSiteUpload       curl posting the same multipart form to the same site in the same run;
//   UploadDispatchGap    the same upload with a preview window open (it repaints every 50 ms): max_gap_ms
//                        is the longest time between two of its paints (needs a display; skipped without);
//   ScreenShots800x600   the upload's screenshot generation of the default skin set at 800 x 600 (the main
//                        screen and the 100 x 100 preview): ms_per_image.
#if __has_include("uploadskinsetdialog.h")
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/app/skinset_fixture.h"
#include "base/parchive.h"
#include "base/putil.h"
#include "bench_files.h"
#include "bench_toolkit.h"
#include "net/phttpclient.h"
#include "net/phttprequest.h"
#include "pgraphics/pgpath.h"
#include "platform/uiprogress.h"
#include "skinrt/skindefault.h"
#include "skinrt/skinset.h"
#include "skinpreviewframe.h"
#include "skinpreviewrenderpanel.h"
#include "uploadskinsetdialog.h"

namespace {

// Size of the padding entry added to the uploaded archive: 50 * 1024 * 1024 = 52,428,800 bytes, so
// the archive size, and with it bytes_per_second, is dominated by this entry.
constexpr size_t kPadding = 50u * 1024 * 1024;

using qvbench::TempDir;

// Emulator state shared by all four benchmarks: ok is set only after every setup step succeeded,
// sites is the directory the emulator stores uploads in (its bench subdirectory is removed after
// each upload), and startedHere tells StopSite whether this process must stop the emulator.
struct Site {
    bool ok = false;
    std::string dir, sites, archive;
    int port = 0;
    bool startedHere = false;
    SkinSet skinSet;
};

// Declared ahead so that TheSite can register it with atexit.
void StopSite();

// Sets the site up on the first call and returns the same Site on every later call, even when
// setup failed, so each benchmark only checks ok. An existing peers.env in the peers directory is
// taken as a running emulator; otherwise the start script is run and the emulator is marked as
// started here.
Site& TheSite() {
    static Site s;
    static bool tried = false;
    if (tried) return s;
    tried = true;
    s.dir = TempDir() + "/qvsite-bench-peers";
    std::string env = s.dir + "/peers.env";
    if (!std::ifstream(env)) {
        if (!qvbench::RunPeersScript("QV_SITE_PEER_DIR", s.dir, "tests/app/peers/start")) return s;
        s.startedHere = true;
    }
    // Registered only once an emulator is known to run, so at exit the archive and the bench
    // uploads are removed and the emulator is stopped only if this process started it.
    std::atexit(StopSite);
    std::map<std::string, std::string> kv = qvbench::ReadPeersEnv(env);
    // A missing or non-numeric SITE_PORT gives 0 through atoi, which the check below treats as
    // failure, as it does an empty SITES_DIR.
    s.port = std::atoi(kv["SITE_PORT"].c_str());
    s.sites = kv["SITES_DIR"];
    if (!s.port || s.sites.empty()) return s;
    // A skin set of one screen with a 50 MB side entry that does not compress.
    s.archive = TempDir() + "/qvbench-upload50.qvxs";
    qvtest::FixtureSkinSet set;
    // Filled 4 bytes at a time from a fixed-seed mt19937, so every run writes the same bytes;
    // 52,428,800 is a multiple of 4, so the last memcpy ends exactly at the string's end.
    std::string padding(kPadding, '\0');
    std::mt19937 random(7);
    for (size_t i = 0; i < padding.size(); i += 4) {
        uint32_t v = random();
        std::memcpy(&padding[i], &v, 4);
    }
    set.extraEntries.push_back({"padding.bin", std::move(padding)});
    if (!qvtest::WriteSkinSetArchive(s.archive, set)) return s;
    // The written archive is opened read-only and loaded into s.skinSet, which every upload passes
    // to MakeDashboardRequest.
    PArchiveZip* zip = new PArchiveZip;
    if (zip->Open(Utf8ToWide(s.archive.c_str()), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != PFILE_OK) {
        delete zip;
        return s;
    }
    if (!s.skinSet.Load(zip, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true)) return s;
    // Points the upload code at the emulator's bench site and overwrites any existing value (last
    // argument 1); curl posts to the same site, and its bench directory is what the cleanup
    // removes.
    setenv("QUORVI_SITE_URL", ("http://127.0.0.1:" + std::to_string(s.port) + "/s/bench").c_str(), 1);
    s.ok = true;
    return s;
}

// Runs at exit: removes the archive and the bench uploads, and runs the stop script only when
// TheSite started the emulator, leaving an emulator that was already running alone.
void StopSite() {
    Site& s = TheSite();
    std::remove(s.archive.c_str());
    std::system(("rm -rf '" + s.sites + "/bench'").c_str());
    if (!s.startedHere) return;
    if (!qvbench::RunPeersScript("QV_SITE_PEER_DIR", s.dir, "tests/app/peers/stop"))
        std::fprintf(stderr, "stopping the site emulator failed\n");
}

// Archive size in bytes, read by opening at the end and taking the position; it feeds
// SetBytesProcessed in the three upload benchmarks.
int64_t ArchiveSize() {
    std::ifstream in(TheSite().archive, std::ios::binary | std::ios::ate);
    return (int64_t)in.tellg();
}

// Progress sink that displays nothing, so the dialog's upload and screenshot code can run without
// a window; Update and Pulse always return true.
class SilentProgress : public PProgress {
public:
    void SetTitle(const PString&) override {}
    bool Update(int, const PString&) override { return true; }
    bool Pulse(const PString&) override { return true; }
    void Hide() override {}
};

// One upload as the dialog does it: it builds the request for user bench with the archive and runs
// it with a fresh client. It then clears the bench directory so the next upload starts on an empty
// site. It succeeds only with no client error, HTTP 200 and a reply whose dash_id reads 17.
bool UploadOnce() {
    Site& s = TheSite();
    PHttpRequest request;
    UploadSkinSetDialog::MakeDashboardRequest(request, s.skinSet, u"bench", u"secret", Utf8ToWide(s.archive.c_str()));
    SilentProgress progress;
    PHttpClient client;
    PString reply = UploadSkinSetDialog::ReadResponseText(UploadSkinSetDialog::ExecuteRequest(progress, client, request));
    std::system(("rm -rf '" + s.sites + "/bench'").c_str());
    return client.GetError() == PHTTP_OK && client.GetStatusCode() == 200 &&
           UploadSkinSetDialog::ReadResponseInt(reply, u"dash_id") == 17;
}

// Stops at the first failed upload. bytes_per_second is the archive size times the iteration count
// over real time, e.g. 3 uploads of about 52.4 MB in 1.5 s give about 105 MB/s.
void SiteUploadArchive(benchmark::State& state) {
    if (!TheSite().ok) return state.SkipWithError("the site emulator is not available");
    for (auto _ : state) {
        if (!UploadOnce()) return state.SkipWithError("upload failed");
    }
    state.SetBytesProcessed(ArchiveSize() * state.iterations());
}

// Posts the same archive with curl to the same emulator, giving a figure to compare with the
// editor's own client.
void CurlSiteUpload(benchmark::State& state) {
    Site& s = TheSite();
    if (!s.ok) return state.SkipWithError("the site emulator is not available");
    const std::string url = "http://127.0.0.1:" + std::to_string(s.port) + "/s/bench/upload.php";
    // No "Expect: 100-continue": the editor's client does not wait for an interim answer either.
    std::vector<std::string> args = {"-s", "-S", "-f", "-o", "/dev/null", "-H", "Expect:", "-F", "user=bench", "-F", "pass=secret",
                                     "-F", "skinset_name=qv.test.gauges", "-F", "dash_version=1.0",
                                     "-F", "title=Test Gauges", "-F", "tags=test", "-F", "short_description=Short text.",
                                     "-F", "long_description=Long text.", "-F", "paypal=", "-F",
                                     "client_build_number=2770", "-F", "function=uploaddashboard", "-F",
                                     "dashboard=@" + s.archive + ";type=application/octet-stream", url};
    for (auto _ : state) {
        // Each iteration forks and execs curl; if execvp fails, the child exits with 127, which
        // the parent sees as a non-zero exit status.
        pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv{const_cast<char*>("curl")};
            // argv points into the child's copy of args, which stays alive until exec replaces the
            // process image.
            for (std::string& a : args) argv.push_back(&a[0]);
            argv.push_back(nullptr);
            execvp("curl", argv.data());
            _exit(127);
        }
        int status = 0;
        // Fails the benchmark if fork or waitpid failed, curl ended by a signal, or curl exited
        // non-zero; with -f, HTTP error statuses also give a non-zero exit.
        if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return state.SkipWithError("curl failed");
        }
        // Same cleanup as in UploadOnce, so each post starts on an empty site.
        std::system(("rm -rf '" + s.sites + "/bench'").c_str());
    }
    state.SetBytesProcessed(ArchiveSize() * state.iterations());
}

// ---- The toolkit for the dispatch measurement ----

using qvbench::StartToolkit;

// The longest time between two paints of a preview window's drawing area while something runs.
class PaintGaps {
public:
    // The paint handler is bound in the constructor and unbound in the destructor, so a PaintGaps
    // must not outlive its panel; UploadDispatchGap scopes it in a block that ends before the
    // preview is destroyed.
    explicit PaintGaps(wxWindow* panel) : m_panel(panel) { m_panel->Bind(wxEVT_PAINT, &PaintGaps::OnPaint, this); }
    ~PaintGaps() { m_panel->Unbind(wxEVT_PAINT, &PaintGaps::OnPaint, this); }
    // Also clears the last paint time, so the gap that spans a Reset is not counted; paints is not
    // cleared and keeps counting across iterations.
    void Reset() {
        m_last = 0;
        maxGapMs = 0;
    }
    uint64_t maxGapMs = 0;
    int paints = 0;

private:
    // The first paint after a Reset only records its time; each later paint can raise maxGapMs,
    // e.g. paints at 1000, 1050 and 1400 ms give 50 and then 350.
    void OnPaint(wxPaintEvent& event) {
        uint64_t now = GetMonotonicMs();
        if (m_last) maxGapMs = std::max(maxGapMs, now - m_last);
        m_last = now;
        ++paints;
        event.Skip();  // the preview paints as always
    }
    wxWindow* m_panel;
    // Zero means no paint has been seen since construction or the last Reset.
    uint64_t m_last = 0;
};

// The preview window as the editor opens it: the default skin set saved into an archive in memory.
SkinPreviewFrame* OpenPreview() {
    // The default skin set is saved through a zip writer into a memory buffer; the buffer is then
    // rewound and reopened as an archive, which the preview loads from.
    SkinSet skinSet;
    if (!CreateDefaultSkinSet(skinSet)) return nullptr;
    PFileMemoryBuffer* memory = new PFileMemoryBuffer;
    PArchiveZip* writer = new PArchiveZip;
    bool ok = memory->Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW) == PFILE_OK &&
              writer->Open(memory, PFILE_ACCESS_WRITE, false) == PFILE_OK && skinSet.Save(writer) == 0;
    delete writer;
    PArchiveZip* reader = new PArchiveZip;
    if (!ok || memory->Seek(0, PFILE_SEEK_START) != PFILE_OK || reader->Open(memory, PFILE_ACCESS_READ, true) != PFILE_OK) {
        delete reader;
        if (!ok) delete memory;
        return nullptr;
    }
    SkinPreviewFrame* frame = new SkinPreviewFrame(nullptr, 10053, wxT("Quorvi Skin Set Preview"), wxDefaultPosition,
                                                   wxSize(480, 272), wxDEFAULT_FRAME_STYLE);
    frame->LoadSkinSet(reader, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
    frame->SetClientSize(483, 272);
    frame->Show();
    return frame;
}

// With the preview open, records the longest gap between its panel's paints over all upload
// iterations (max_gap_ms) and the total number of paints.
void UploadDispatchGap(benchmark::State& state) {
    if (!TheSite().ok) return state.SkipWithError("the site emulator is not available");
    if (!StartToolkit()) return state.SkipWithError("no display");
    // An active loop for the whole function, so that wxTheApp->Pending and Dispatch have a loop to
    // work on and the preview can receive its paints.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    SkinPreviewFrame* preview = OpenPreview();
    if (!preview) return state.SkipWithError("no preview window");
    uint64_t worst = 0;
    int paints = 0;
    {
        // Scoped so that the paint handler is unbound while the panel still exists, before Destroy
        // below.
        PaintGaps gaps(preview->GetRenderPanel());
        // Let the window come up and paint.
        for (uint64_t until = GetMonotonicMs() + 300; GetMonotonicMs() < until;) {
            while (wxTheApp->Pending()) wxTheApp->Dispatch();
            usleep(5000);
        }
        // Nothing here dispatches events during UploadOnce, so any paints counted in an iteration
        // are delivered by dispatching done inside the upload code.
        for (auto _ : state) {
            gaps.Reset();
            if (!UploadOnce()) {
                preview->Destroy();
                return state.SkipWithError("upload failed");
            }
            worst = std::max(worst, gaps.maxGapMs);
        }
        paints = gaps.paints;
    }
    preview->Destroy();
    // Handles events left by the closed window; the cap of 100 keeps a steady event stream from
    // holding this loop.
    for (int i = 0; i < 100 && wxTheApp->Pending(); ++i) wxTheApp->Dispatch();
    state.SetBytesProcessed(ArchiveSize() * state.iterations());
    state.counters["max_gap_ms"] = (double)worst;
    state.counters["paints"] = (double)paints;
}

// Generates the upload screenshots of the default skin set at 800x600 with no parent window; the
// screens and their ticked states are listed once, outside the timing.
void ScreenShots800x600(benchmark::State& state) {
    SkinSet skinSet;
    if (!CreateDefaultSkinSet(skinSet)) return state.SkipWithError("no default skin set");
    SilentProgress progress;
    PArrayString entries;
    std::vector<bool> ticked;
    UploadSkinSetDialog::ListUploadScreens(&skinSet, entries, ticked);
    int images = 0;
    // One clock reading spans all iterations, so ms_per_image = elapsed / (images × iterations),
    // e.g. 2 images over 10 iterations in 400 ms give 20 ms per image.
    uint64_t start = GetMonotonicMs();
    for (auto _ : state) {
        PArrayPtr list;
        PArrayString names;
        if (!UploadSkinSetDialog::GenerateScreenShotsFor(nullptr, &skinSet, u"800x600", entries, ticked, progress, list,
                                                         names)) {
            return state.SkipWithError("screenshots failed");
        }
        images = (int)list.GetCount();
        // The list holds PFileMemoryBuffer pointers that this caller deletes each iteration, so
        // memory does not build up across iterations.
        for (uint32_t i = 0; i < list.GetCount(); ++i) delete static_cast<PFileMemoryBuffer*>(list.Item(i));
    }
    const double elapsed = (double)(GetMonotonicMs() - start);
    state.counters["images"] = images;
    state.counters["ms_per_image"] = images ? elapsed / ((double)images * (double)state.iterations()) : 0.0;
}

}  // namespace

// Measured in real time because much of each upload is spent waiting on the emulator process and,
// for curl, on a child process, and this process's CPU time leaves that waiting out.
BENCHMARK(SiteUploadArchive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(CurlSiteUpload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(UploadDispatchGap)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(ScreenShots800x600)->Unit(benchmark::kMillisecond);
#endif
