// Images: SavePng of an 800 x 480 picture (the size of a dashboard screen) into memory, and the layout
// conversions, reported per megapixel: straight to premultiplied and back (1 <-> 4, what drawing and
// saving do to a picture read from a dashboard file) and the byte-order swap alone (1 <-> 3).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/pfile.h"
#include "pgraphics/pgimage.h"

namespace {

// A drawn-looking picture in layout 1: gradients, a translucent band and some transparent pixels.
void FillPicture(PGImage& image, int width, int height) {
    image.Create(width, height, PGIMAGE_LAYOUT_ARGB);
    uint8_t* p = image.GetData();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(y < height / 8 ? 0 : (y > height / 2 && y < height / 2 + 40) ? 160 : 255);
            p[1] = static_cast<uint8_t>(x * 255 / width);
            p[2] = static_cast<uint8_t>(y * 255 / height);
            p[3] = static_cast<uint8_t>((x ^ y) & 0x3F);
        }
    }
}

void BM_ImageSavePng800x480(benchmark::State& state) {
    PGImage image;
    FillPicture(image, 800, 480);
    image.ConvertLayout(PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED);  // as a rendered screen is
    int64_t bytes = 0;
    for (auto _ : state) {
        PFileMemoryBuffer file;
        file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS);
        if (!image.SavePng(&file, PGIMAGE_FORMAT_PNG)) state.SkipWithError("SavePng failed");
        file.GetSize(&bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ImageSavePng800x480)->Unit(benchmark::kMillisecond);

// Each iteration converts there and back: two conversions of every pixel.
void LayoutRoundTrip(benchmark::State& state, uint32_t there) {
    const int side = 1024;  // one megapixel (2^20 pixels)
    PGImage image;
    FillPicture(image, side, side);
    for (auto _ : state) {
        image.ConvertLayout(there);
        image.ConvertLayout(PGIMAGE_LAYOUT_ARGB);
        benchmark::DoNotOptimize(image.GetData());
    }
    const double megapixels = double(side) * side / 1e6;
    // The time of one conversion of one megapixel.
    state.counters["per_MP"] = benchmark::Counter(megapixels * 2 * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ImageLayout1MP_Premultiply(benchmark::State& state) { LayoutRoundTrip(state, PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED); }
void BM_ImageLayout1MP_Swap(benchmark::State& state) { LayoutRoundTrip(state, PGIMAGE_LAYOUT_BGRA); }
BENCHMARK(BM_ImageLayout1MP_Premultiply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageLayout1MP_Swap)->Unit(benchmark::kMillisecond);

}  // namespace
