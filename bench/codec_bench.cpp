// Buffer codecs on 50 MB: zlib (6), the container's default chain (103: zlib, scrambler, cipher) and the
// blob text form (104: zlib, base64), each way, beside zlib's own compress and uncompress on the same
// bytes. Throughput counts the plain bytes in both directions.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/pcodec.h"

namespace {

// 50 shifted left by 20 is 52,428,800 bytes, which still fits the uint32_t lengths the codec calls
// take below.
constexpr size_t kPlainSize = size_t(50) << 20;

// Dashboard-like bytes: element text with numbers, some repetition and some noise, so that zlib works
// about as hard as on a real document or picture.
const std::vector<uint8_t>& Plain() {
    // The static local is built on the first call and then shared by every benchmark, so
    // generating the bytes happens before any timed loop.
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> out;
        out.reserve(kPlainSize);
        static const char* const kWords[] = {"<needle>", "</needle>", "<angle>", "</angle>", "<visible>yes</visible>",
                                             "\n  ", "<color>", "</color>", "<pen><width>1.500000</width></pen>"};
        // A fixed seed gives the same bytes on every run, so ratios and times can be compared
        // between runs.
        uint32_t seed = 12345;
        char number[32];
        while (out.size() < kPlainSize) {
            // A linear congruential step in unsigned 32-bit arithmetic, which wraps modulo 2^32;
            // the word is chosen from bits 16 and up.
            seed = seed * 1103515245u + 12345u;
            const char* word = kWords[(seed >> 16) % 9];
            out.insert(out.end(), word, word + std::strlen(word));
            seed = seed * 1103515245u + 12345u;
            // Writes a number such as "123.045678": a whole part below 360 and six fraction
            // digits; n excludes the terminating NUL.
            int n = std::snprintf(number, sizeof number, "%u.%06u", (seed >> 20) % 360, (seed >> 4) % 1000000);
            out.insert(out.end(), number, number + n);
            // When the low four bits are zero (about one step in sixteen), a raw byte from the top
            // bits is added as noise.
            if ((seed & 15) == 0) out.push_back(static_cast<uint8_t>(seed >> 24));
        }
        // The last word and number can run past the target, so the buffer is trimmed to exactly
        // kPlainSize.
        out.resize(kPlainSize);
        return out;
    }();
    return data;
}

void Encode(benchmark::State& state) {
    const int codec = static_cast<int>(state.range(0));
    const std::vector<uint8_t>& plain = Plain();
    // Declared outside the loop so that the ratio after the loop uses the last iteration's encoded
    // size.
    uint32_t encodedLength = 0;
    for (auto _ : state) {
        uint8_t* out = nullptr;
        if (EncodeBuffer(plain.data(), static_cast<uint32_t>(plain.size()), &out, &encodedLength, codec) != 0)
            state.SkipWithError("encoding failed");
        FreeCodecBuffer(out);
    }
    // Throughput counts the plain bytes, whatever size the encoded form has.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plain.size()));
    // Encoded size over plain size; a value of 0.2 means the output is a fifth of the input.
    state.counters["ratio"] = static_cast<double>(encodedLength) / static_cast<double>(plain.size());
}

void Decode(benchmark::State& state) {
    const int codec = static_cast<int>(state.range(0));
    const std::vector<uint8_t>& plain = Plain();
    uint8_t* encoded = nullptr;
    uint32_t encodedLength = 0;
    // Encoding happens once, before the timed loop, so only decoding is measured.
    if (EncodeBuffer(plain.data(), static_cast<uint32_t>(plain.size()), &encoded, &encodedLength, codec) != 0) {
        state.SkipWithError("encoding failed");
        return;
    }
    bool same = true;
    for (auto _ : state) {
        uint8_t* out = nullptr;
        uint32_t length = 0;
        // The caller knows the plain size, as the container and the blob reader do.
        if (DecodeBufferLimited(encoded, encodedLength, &out, &length, codec, static_cast<uint32_t>(plain.size())) != 0)
            state.SkipWithError("decoding failed");
        // Once any iteration gives the wrong length or different bytes, same stays false for the
        // rest of the run.
        same = same && length == plain.size() && std::memcmp(out, plain.data(), length) == 0;
        FreeCodecBuffer(out);
    }
    FreeCodecBuffer(encoded);
    // Checked after the loop, so a mismatch marks the result instead of stopping partway through.
    if (!same) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plain.size()));
}

// Each Arg is the codec id read back through state.range(0); every codec gets three fixed
// iterations.
BENCHMARK(Encode)->Name("BM_Codec50MB_Encode")->Arg(6)->Arg(103)->Arg(104)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Decode)->Name("BM_Codec50MB_Decode")->Arg(6)->Arg(103)->Arg(104)->Unit(benchmark::kMillisecond)->Iterations(3);

// zlib itself, one call each way into a buffer of the right size.
void BM_Codec50MB_RawZlibCompress(benchmark::State& state) {
    const std::vector<uint8_t>& plain = Plain();
    // compressBound is zlib's worst-case output size, so compress cannot run out of room.
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(plain.size())));
    uLongf length = 0;
    for (auto _ : state) {
        // The length is in and out: compress replaces it with the compressed size, so it is reset
        // to the capacity on each pass.
        length = static_cast<uLongf>(out.size());
        if (compress(out.data(), &length, plain.data(), static_cast<uLong>(plain.size())) != Z_OK)
            state.SkipWithError("compress failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plain.size()));
    state.counters["ratio"] = static_cast<double>(length) / static_cast<double>(plain.size());
}
BENCHMARK(BM_Codec50MB_RawZlibCompress)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Codec50MB_RawZlibUncompress(benchmark::State& state) {
    const std::vector<uint8_t>& plain = Plain();
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(plain.size())));
    uLongf packedLength = static_cast<uLongf>(packed.size());
    // Compressed once before the timed loop, so only uncompress is measured.
    if (compress(packed.data(), &packedLength, plain.data(), static_cast<uLong>(plain.size())) != Z_OK) {
        state.SkipWithError("compress failed");
        return;
    }
    // Exactly the plain size; a shorter buffer would make uncompress fail instead of returning
    // Z_OK.
    std::vector<uint8_t> out(plain.size());
    for (auto _ : state) {
        uLongf length = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &length, packed.data(), packedLength) != Z_OK || length != plain.size())
            state.SkipWithError("uncompress failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plain.size()));
}
BENCHMARK(BM_Codec50MB_RawZlibUncompress)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
