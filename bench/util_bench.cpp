// Hash table: building a table of 10^5 keys, and 10^6 look-ups in it.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/phashtable.h"

namespace {

constexpr int kKeys = 100000;
constexpr int kGets = 1000000;

// Built once on first use and shared by both benchmarks, so formatting the keys is never timed;
// the keys run from "object_0" to "object_99999" and are all distinct.
const std::vector<PString>& Keys() {
    static const std::vector<PString> keys = [] {
        std::vector<PString> k;
        k.reserve(kKeys);
        for (int i = 0; i < kKeys; ++i) k.push_back(PString::Format(u"object_%d", i));
        return k;
    }();
    return keys;
}

void BM_HashTableInsert(benchmark::State& state) {
    const auto& keys = Keys();
    for (auto _ : state) {
        PHashTable table;
        // Each iteration starts from an empty table; the values run from 1 to 100000, stored as
        // pointers, so none is null.
        for (int i = 0; i < kKeys; ++i) table.Insert(keys[i].c_str(), reinterpret_cast<void*>(intptr_t(i + 1)));
        benchmark::DoNotOptimize(table.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_HashTableInsert)->Unit(benchmark::kMillisecond);

// The table is filled once outside the timed loop, so only Get is timed. Since 7919 and 100000
// share no factor, k visits all 100000 keys before repeating, and 10^6 look-ups hit each key
// exactly 10 times.
void BM_HashTableGet(benchmark::State& state) {
    const auto& keys = Keys();
    PHashTable table;
    for (int i = 0; i < kKeys; ++i) table.Insert(keys[i].c_str(), reinterpret_cast<void*>(intptr_t(i + 1)));
    for (auto _ : state) {
        uintptr_t sum = 0;
        // Strided so that successive look-ups land in different buckets.
        for (int i = 0, k = 0; i < kGets; ++i, k = (k + 7919) % kKeys)
            sum += reinterpret_cast<uintptr_t>(table.Get(keys[k].c_str()));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kGets);
}
BENCHMARK(BM_HashTableGet)->Unit(benchmark::kMillisecond);

}  // namespace
