// The skin set editor's heavy steps, without the windows:
//   SkinSet_Open20      loading a 20-screen skin set (each screen the gauge dashboard) from its file and
//                       drawing the 22 thumbnails of the screen list at 128 x 128, as Open does;
//   SkinSet_Save20      saving it to a file (the preview image included), as Save does;
//   Preview_Frame       one frame of the preview at 800 x 480 on the gauge screen (fps counter).
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "base/parchive.h"
#include "base/pfile.h"
#include "bench_files.h"
#include "gauge_board.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"

namespace {

std::string DashboardBytes() {
    auto board = MakeGauge();
    PFileMemoryBuffer memory;
    memory.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    DashSave(board.get(), &memory);
    int64_t size = 0;
    memory.GetSize(&size);
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), size_t(size));
}

PString Wide(const std::string& text) { return Utf8ToWide(text.c_str()); }

// A skin set file of `screens` gauge screens plus a background and a foreground; its path.
std::string WriteSkinSet(int screens) {
    const std::string path = qvbench::TempDir() + "/qvbench-skinset-" + std::to_string(getpid()) + ".qvxs";
    const std::string board = DashboardBytes();
    std::string master = "[Brantovelis]\nSkinSetName=Bench\nVersion=1.0\nTitle=Bench\nMainScreen=S0\n"
                         "Background=Back\nForeground=Front\n";
    for (int i = 0; i < screens; ++i) master += "Screen=S" + std::to_string(i) + "\n";
    PArchiveZip archive;
    archive.Open(Wide(path), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
    auto screen = [&](const std::string& id) {
        master += "[" + id + "]\nIniFile=" + id + ".ini\nDashboardFile=" + id + ".qvx\n";
        const std::string ini = "[Screen]\nScreenId=" + id + "\n";
        archive.WriteEntry(Wide(id + ".ini"), ini.data(), uint32_t(ini.size()));
        archive.WriteEntry(Wide(id + ".qvx"), board.data(), uint32_t(board.size()));
    };
    screen("Back");
    screen("Front");
    for (int i = 0; i < screens; ++i) screen("S" + std::to_string(i));
    archive.WriteEntry(u"brantovelis.ini", master.data(), uint32_t(master.size()));
    archive.Close();
    return path;
}

bool Load(SkinSet& skinSet, const std::string& path) {
    PArchiveZip* archive = new PArchiveZip;
    if (archive->Open(Wide(path), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING) != 0) {
        delete archive;
        return false;
    }
    return skinSet.Load(archive, SKIN_MASTER_ENTRY, SKIN_MASTER_SECTION, true);
}

void Thumbnails(SkinSet& skinSet) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128);
    auto draw = [&](SkinScreen* screen) {
        if (!screen) return;
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        screen->Render(cr, 128, 128);
        cairo_destroy(cr);
    };
    draw(skinSet.GetBackground());
    draw(skinSet.GetForeground());
    for (uint32_t i = 0; i < skinSet.GetScreenCount(); ++i) draw(skinSet.GetScreen(i));
    cairo_surface_destroy(surface);
}

void SkinSet_Open20(benchmark::State& state) {
    const std::string path = WriteSkinSet(20);
    for (auto _ : state) {
        SkinSet skinSet;
        if (!Load(skinSet, path)) {
            state.SkipWithError("the skin set did not load");
            break;
        }
        Thumbnails(skinSet);
    }
    unlink(path.c_str());
}
BENCHMARK(SkinSet_Open20)->Unit(benchmark::kMillisecond);

void SkinSet_Save20(benchmark::State& state) {
    const std::string path = WriteSkinSet(20);
    SkinSet skinSet;
    if (!Load(skinSet, path)) {
        state.SkipWithError("the skin set did not load");
        return;
    }
    const std::string out = path + ".saved";
    for (auto _ : state) {
        PArchiveZip archive;
        archive.Open(Wide(out), PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
        const int status = skinSet.Save(&archive);
        if (archive.Close() != 0 || status != 0) {
            state.SkipWithError("the skin set was not saved");
            break;
        }
    }
    unlink(path.c_str());
    unlink(out.c_str());
}
BENCHMARK(SkinSet_Save20)->Unit(benchmark::kMillisecond);

void Preview_Frame(benchmark::State& state) {
    const std::string path = WriteSkinSet(1);
    SkinSet skinSet;
    if (!Load(skinSet, path)) {
        state.SkipWithError("the skin set did not load");
        return;
    }
    const int width = 800, height = 480;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    skinSet.Render(cr, width, height);  // the pre-render pass at this size is made outside the timing
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        cairo_save(cr);
        skinSet.Render(cr, width, height);
        cairo_restore(cr);
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    unlink(path.c_str());
}
BENCHMARK(Preview_Frame)->Unit(benchmark::kMillisecond);

}  // namespace
