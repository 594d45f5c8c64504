// Fuzz target for codec decoding: the first byte picks a codec id (every known one and a few unknown),
// the second a bound on the decoded length, the rest is decoded. Decoding either fails or gives at most
// the bound; what it gives encodes and decodes back to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/pcodec.h"

namespace {

const int kCodecs[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 100, 101, 102, 103, 104, 4, 11, 105};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int codec = kCodecs[data[0] % (sizeof kCodecs / sizeof kCodecs[0])];
    const uint32_t limit = uint32_t(data[1]) << 12;  // up to about 1 MiB
    const uint8_t* input = data + 2;
    const uint32_t length = static_cast<uint32_t>(size - 2);

    uint8_t* decoded = nullptr;
    uint32_t decodedLength = 0;
    const int result = DecodeBufferLimited(input, length, &decoded, &decodedLength, codec, limit);
    if (!IsKnownCodec(codec) && result != PCODEC_ERR_UNKNOWN) std::abort();
    if (result != PCODEC_OK) {
        if (decoded || decodedLength) std::abort();
        return 0;
    }
    if (!decoded || decodedLength > limit) std::abort();
    // Every byte of the output is there (ASan reports a short block).
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < decodedLength; ++i) sum += decoded[i];
    (void)sum;

    if (decodedLength <= 65536) {
        uint8_t* encoded = nullptr;
        uint32_t encodedLength = 0;
        if (EncodeBuffer(decoded, decodedLength, &encoded, &encodedLength, codec) != PCODEC_OK) std::abort();
        uint8_t* again = nullptr;
        uint32_t againLength = 0;
        if (DecodeBufferLimited(encoded, encodedLength, &again, &againLength, codec, decodedLength) != PCODEC_OK ||
            againLength != decodedLength || (decodedLength && std::memcmp(again, decoded, decodedLength) != 0))
            std::abort();
        FreeCodecBuffer(again);
        FreeCodecBuffer(encoded);
    }
    FreeCodecBuffer(decoded);
    return 0;
}
