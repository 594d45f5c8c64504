// Strings and number texts: the round trip of every number stored in a file, building a long text
// from small pieces, and formatting.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/numtext.h"
#include "base/pstring.h"

namespace {

// 10^6 DoubleToStr + StrToDouble round trips.
void BM_Text_DoubleRoundTrip(benchmark::State& state) {
    uint64_t seed = 12345;
    double values[1024];
    for (double& v : values) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        v = (static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) * 2e6;
    }
    char16_t buf[200];
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 1000000; ++i) {
            DoubleToStr(buf, 200, values[i & 1023]);
            sum += StrToDouble(buf);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Text_DoubleRoundTrip)->Unit(benchmark::kMillisecond);

// 10 MB appended to one PStringA in 16-byte pieces.
void BM_Text_Append16(benchmark::State& state) {
    const char piece[17] = "0123456789abcdef";
    const int pieces = 10 * 1000 * 1000 / 16;
    for (auto _ : state) {
        PStringA s;
        for (int i = 0; i < pieces; ++i) s.Append(piece);
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetBytesProcessed(state.iterations() * pieces * 16);
}
BENCHMARK(BM_Text_Append16)->Unit(benchmark::kMillisecond);

// 10^5 Printf calls with "%s %u %.2f".
void BM_Text_Printf(benchmark::State& state) {
    PString s;
    const PString name(u"Engine speed");
    for (auto _ : state) {
        for (uint32_t i = 0; i < 100000; ++i) s.Printf(u"%s %u %.2f", name, i, i * 0.37);
        benchmark::DoNotOptimize(s.c_str());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Text_Printf)->Unit(benchmark::kMillisecond);

}  // namespace
