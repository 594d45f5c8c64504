/*
 * Turns byte buffers into other byte buffers through a set of codecs: plain copy, two SHA-1
 * feedback scramblers, a block cipher in cipher feedback mode, zlib, bzip2, hex, Base32 and
 * Base64, plus fixed chains of three or two of them. EncodeBuffer runs a codec's stages in the
 * order Stages lists, and DecodeBufferLimited runs them in reverse. Each stage reads the previous
 * stage's block and returns a new malloc'd block, which is freed as soon as the next stage has
 * read it. A result is always a block of at least one byte whose length fits 32 bits, and the
 * caller frees it with FreeCodecBuffer. On failure the outputs are left null and zero, and
 * decompression is cut off once the output would pass the caller's limit.
 */
#include "base/pcodec.h"

#include <bzlib.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "base/codec_constants.h"
#include "base/codec_idea.h"
#include "base/codec_sha1.h"

namespace {

// Spare zero bytes after the output of a text encoding.
constexpr size_t kTextSpare = 10;
// The least growth step of the decompressors.
constexpr uint64_t kMinGrowth = 262144;

// A new block of size bytes (at least one, so that an empty result is still a block).
uint8_t* NewBlock(uint64_t size) {
    // Sizes that malloc cannot be asked for give null, which Deliver and the callers turn into a
    // failure.
    if (size > SIZE_MAX - 1) return nullptr;
    return static_cast<uint8_t*>(std::malloc(size ? static_cast<size_t>(size) : 1));
}

// Hands a block to the caller.
int Deliver(uint8_t* block, uint64_t length, uint8_t** output, uint32_t* outputLength) {
    // A null block here means an earlier allocation failed; the length check frees a block too
    // long for the 32-bit output length.
    if (!block) return PCODEC_ERR_FAILED;
    if (length > UINT32_MAX) {
        std::free(block);
        return PCODEC_ERR_FAILED;
    }
    *output = block;
    *outputLength = static_cast<uint32_t>(length);
    return PCODEC_OK;
}

// ---- Copy ----

int Copy(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength) {
    uint8_t* block = NewBlock(length);
    if (!block) return PCODEC_ERR_FAILED;
    if (length) std::memcpy(block, in, length);
    return Deliver(block, length, out, outLength);
}

// ---- Feedback scramblers ----

// Each complete 20-byte block is XORed with the state; the state then becomes the hash of the plain
// block. A final partial block is XORed with the start of the state.
int Scramble(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength, bool littleEndianHash,
             bool encode) {
    uint8_t* block = NewBlock(length);
    if (!block) return PCODEC_ERR_FAILED;
    if (length) std::memcpy(block, in, length);
    uint8_t state[20];
    // Every call starts from the same fixed seed, so encoding and decoding stay in step.
    std::memcpy(state, codec::kScramblerSeed, sizeof state);
    uint32_t pos = 0;
    // For example, a length of 45 gives two full blocks (pos 0 and 20); the last 5 bytes are then
    // XORed with state[0..4].
    for (; length - pos >= 20; pos += 20) {
        uint8_t* p = block + pos;
        uint8_t hash[20];
        // Encoding hashes the plain block before XORing and decoding hashes it after XORing, so
        // both sides feed the hash of the same plain bytes into the state.
        if (encode) codec::Sha1::Hash(p, 20, hash, littleEndianHash);
        for (int i = 0; i < 20; ++i) p[i] ^= state[i];
        if (!encode) codec::Sha1::Hash(p, 20, hash, littleEndianHash);
        std::memcpy(state, hash, sizeof state);
    }
    for (uint32_t i = 0; pos + i < length; ++i) block[pos + i] ^= state[i];
    return Deliver(block, length, out, outLength);
}

// ---- Block cipher in cipher feedback ----

int Cipher(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength, bool encrypt) {
    uint8_t* block = NewBlock(length);
    if (!block) return PCODEC_ERR_FAILED;
    if (length) std::memcpy(block, in, length);
    uint8_t key[16];
    codec::AssembleIdeaKey(key);
    codec::IdeaCfb64(key, block, length, encrypt);
    // The key is cleared through a volatile pointer so that the stores are not dropped as dead
    // writes before return.
    volatile uint8_t* v = key;
    for (size_t i = 0; i < sizeof key; ++i) v[i] = 0;
    return Deliver(block, length, out, outLength);
}

// ---- zlib ----

int ZlibEncode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength) {
    static const uint8_t kNothing = 0;
    if (!in) in = &kNothing;
    // This is an upper bound on zlib output. For example, a length of 100000 gives 100000 + 24 + 6
    // + 0 + 13 = 100043 bytes.
    uint64_t bound = uint64_t(length) + length / 4096 + length / 16384 + length / 33554432 + 13;
    uint64_t size = bound > length ? bound : length;
    for (;;) {
        if (size > UINT32_MAX) return PCODEC_ERR_FAILED;
        uint8_t* block = NewBlock(size);
        if (!block) return PCODEC_ERR_FAILED;
        uLongf destLength = static_cast<uLongf>(size);
        int ret = compress(block, &destLength, in, length);
        if (ret == Z_OK) return Deliver(block, destLength, out, outLength);
        std::free(block);
        if (ret != Z_BUF_ERROR) return PCODEC_ERR_FAILED;
        // Only a full output buffer is retried, each time with length more bytes, until the size
        // passes 32 bits.
        size += length;
    }
}

// Room for the next pass of a decompressor: at most limit + 1 bytes in all, so that a stream that
// goes on past the limit is caught without inflating it.
bool Grow(uint8_t*& block, uint64_t& capacity, uint64_t length, uint64_t limit) {
    // The total is capped at limit + 1, so producing one byte more than the limit proves the
    // stream too long.
    uint64_t cap = limit + 1;
    if (capacity >= cap) return false;
    uint64_t step = capacity > length ? capacity : length;
    // Growth at least doubles the capacity and is never below 256 KiB. For example, capacity 6000
    // with limit 1000000 grows to 268144, and later steps are clipped to 1000001.
    if (step < kMinGrowth) step = kMinGrowth;
    uint64_t next = capacity + step;
    if (next > cap) next = cap;
    if (next > SIZE_MAX) return false;
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(block, static_cast<size_t>(next)));
    if (!grown) return false;
    block = grown;
    capacity = next;
    return true;
}

uint64_t FirstCapacity(uint32_t length, uint64_t limit) {
    // The first guess is six times the input, clipped to limit + 1 and at least 1 byte.
    uint64_t size = uint64_t(length) * 6;
    if (size > limit + 1) size = limit + 1;
    return size ? size : 1;
}

// A pass of the decompressors hands them at most this much room at a time (their counters are 32-bit).
inline unsigned PassRoom(uint64_t room) { return room > (1u << 30) ? (1u << 30) : static_cast<unsigned>(room); }

int Finish(uint8_t* block, uint64_t produced, uint64_t limit, uint8_t** out, uint32_t* outLength) {
    // produced can only exceed the limit by reaching limit + 1, which happens when the stream
    // ended right at the capped capacity.
    if (produced > limit) {
        std::free(block);
        return PCODEC_ERR_FAILED;
    }
    return Deliver(block, produced, out, outLength);
}

int ZlibDecode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength, uint64_t limit) {
    // An empty input cannot be a zlib stream, so it fails instead of giving empty output.
    if (length == 0) return PCODEC_ERR_FAILED;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK) return PCODEC_ERR_FAILED;
    uint64_t capacity = FirstCapacity(length, limit);
    uint8_t* block = NewBlock(capacity);
    uint64_t produced = 0;
    int result = PCODEC_ERR_FAILED;
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = length;
    while (block) {
        // When the block is full and Grow refuses, the capacity has reached limit + 1 (or memory
        // ran out), and the decode fails without inflating further.
        if (produced == capacity && !Grow(block, capacity, length, limit)) break;
        unsigned room = PassRoom(capacity - produced);
        zs.next_out = block + produced;
        zs.avail_out = room;
        int ret = inflate(&zs, Z_NO_FLUSH);
        // Counts only the bytes this pass actually wrote.
        produced += room - zs.avail_out;
        if (ret == Z_STREAM_END) {
            result = PCODEC_OK;
            break;
        }
        if (ret != Z_OK && ret != Z_BUF_ERROR) break;  // data error, dictionary wanted, no memory
        if (zs.avail_out != 0) break;                   // input used up before the end: truncated
    }
    inflateEnd(&zs);
    if (result != PCODEC_OK) {
        std::free(block);
        return PCODEC_ERR_FAILED;
    }
    return Finish(block, produced, limit, out, outLength);
}

// ---- bzip2 ----

int Bzip2Encode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength) {
    static const uint8_t kNothing = 0;
    // The size guess covers bzip2's worst-case expansion. In the compress call, 1 is the 100k
    // block size, 0 is quiet and 30 is the work factor.
    if (!in) in = &kNothing;  // the library refuses a null source even for 0 bytes
    uint64_t size = uint64_t(length) + length / 100 + 600;
    for (;;) {
        if (size > UINT32_MAX) return PCODEC_ERR_FAILED;
        uint8_t* block = NewBlock(size);
        if (!block) return PCODEC_ERR_FAILED;
        unsigned int destLength = static_cast<unsigned int>(size);
        int ret = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(block), &destLength,
                                           const_cast<char*>(reinterpret_cast<const char*>(in)), length, 1,
                                           0, 30);
        if (ret == BZ_OK) return Deliver(block, destLength, out, outLength);
        std::free(block);
        if (ret != BZ_OUTBUFF_FULL) return PCODEC_ERR_FAILED;
        size += length;
    }
}

int Bzip2Decode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength, uint64_t limit) {
    bz_stream bs;
    std::memset(&bs, 0, sizeof bs);
    // The 1 asks the library for its small-memory decompression mode.
    if (BZ2_bzDecompressInit(&bs, 0, 1) != BZ_OK) return PCODEC_ERR_FAILED;
    uint64_t capacity = FirstCapacity(length, limit);
    uint8_t* block = NewBlock(capacity);
    uint64_t produced = 0;
    int result = PCODEC_ERR_FAILED;
    bs.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
    bs.avail_in = length;
    while (block) {
        if (produced == capacity && !Grow(block, capacity, length, limit)) break;
        unsigned room = PassRoom(capacity - produced);
        bs.next_out = reinterpret_cast<char*>(block + produced);
        bs.avail_out = room;
        int ret = BZ2_bzDecompress(&bs);
        produced += room - bs.avail_out;
        if (ret == BZ_STREAM_END) {
            result = PCODEC_OK;
            break;
        }
        if (ret != BZ_OK) break;
        // BZ_OK with output room still left means the input ran out before the stream end.
        if (bs.avail_out != 0) break;  // input used up before the end: truncated
    }
    BZ2_bzDecompressEnd(&bs);
    if (result != PCODEC_OK) {
        std::free(block);
        return PCODEC_ERR_FAILED;
    }
    return Finish(block, produced, limit, out, outLength);
}

// ---- Hex ----

int HexEncode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Two digits per byte. The zero bytes after the reported length let the result be read as a C
    // string.
    uint64_t size = uint64_t(length) * 2;
    if (size > UINT32_MAX) return PCODEC_ERR_FAILED;
    uint8_t* block = NewBlock(size + kTextSpare);
    if (!block) return PCODEC_ERR_FAILED;
    for (uint32_t i = 0; i < length; ++i) {
        block[2 * i] = static_cast<uint8_t>(kDigits[in[i] >> 4]);
        block[2 * i + 1] = static_cast<uint8_t>(kDigits[in[i] & 15]);
    }
    std::memset(block + size, 0, kTextSpare);
    return Deliver(block, size, out, outLength);
}

// Characters outside the alphabet count as 0.
inline uint8_t HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return 0;
}

int HexDecode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength) {
    // An empty or odd-length input decodes to an empty block with success, not a failure.
    uint32_t size = (length == 0 || length % 2) ? 0 : length / 2;
    uint8_t* block = NewBlock(size);
    if (!block) return PCODEC_ERR_FAILED;
    for (uint32_t i = 0; i < size; ++i)
        block[i] = static_cast<uint8_t>(HexValue(in[2 * i]) << 4 | HexValue(in[2 * i + 1]));
    return Deliver(block, size, out, outLength);
}

// ---- Base32 ----

const char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

int Base32Encode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength) {
    // Each group of up to 5 bytes becomes 8 characters. For example, 7 bytes give 16 characters.
    uint64_t size = (uint64_t(length) + 4) / 5 * 8;
    if (size > UINT32_MAX) return PCODEC_ERR_FAILED;
    uint8_t* block = NewBlock(size + kTextSpare);
    if (!block) return PCODEC_ERR_FAILED;
    static const int kChars[6] = {0, 2, 4, 5, 7, 8};  // characters for 0..5 bytes
    uint8_t* o = block;
    for (uint32_t pos = 0; pos < length; pos += 5) {
        uint32_t n = length - pos < 5 ? length - pos : 5;
        uint64_t bits = 0;
        // The group is packed into 40 bits with missing bytes as zero; character i takes bits 39 -
        // 5i down to 35 - 5i.
        for (uint32_t i = 0; i < 5; ++i) bits = bits << 8 | (i < n ? in[pos + i] : 0);
        int chars = kChars[n];
        // For example, a final group of 1 byte gives 2 characters and 6 '='.
        for (int i = 0; i < 8; ++i) o[i] = i < chars ? static_cast<uint8_t>(kBase32[(bits >> (35 - 5 * i)) & 31]) : '=';
        o += 8;
    }
    std::memset(block + size, 0, kTextSpare);
    return Deliver(block, size, out, outLength);
}

// Letters in either case; any other character outside the alphabet counts as 0.
inline uint8_t Base32Value(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a');
    if (c >= '2' && c <= '7') return static_cast<uint8_t>(c - '2' + 26);
    return 0;
}

int Base32Decode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength) {
    // A length that is not a multiple of 8 decodes to an empty block with success.
    uint32_t groups = (length == 0 || length % 8) ? 0 : length / 8;
    uint8_t* block = NewBlock(uint64_t(groups) * 5);
    if (!block) return PCODEC_ERR_FAILED;
    // Bytes that a group of 8 characters stands for, by the number of characters before its padding.
    static const int kBytes[9] = {0, 0, 1, 1, 2, 3, 3, 4, 5};
    uint32_t size = 0;
    for (uint32_t g = 0; g < groups; ++g) {
        const uint8_t* p = in + 8 * g;
        int chars = 8;
        while (chars > 0 && p[chars - 1] == '=') --chars;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 5 | (i < chars ? Base32Value(p[i]) : 0);
        // Byte i is bits 39 - 8i down to 32 - 8i of the 40 bits rebuilt from the characters.
        for (int i = 0; i < kBytes[chars]; ++i) block[size++] = static_cast<uint8_t>(bits >> (32 - 8 * i));
    }
    return Deliver(block, size, out, outLength);
}

// ---- Base64 ----

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Encode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength) {
    // For example, 4 bytes give 8 characters: one full group plus "xx==".
    uint64_t size = (uint64_t(length) + 2) / 3 * 4;
    if (size > UINT32_MAX) return PCODEC_ERR_FAILED;
    uint8_t* block = NewBlock(size + kTextSpare);
    if (!block) return PCODEC_ERR_FAILED;
    uint8_t* o = block;
    for (uint32_t pos = 0; pos < length; pos += 3) {
        uint32_t n = length - pos < 3 ? length - pos : 3;
        // The missing bytes of a short final group count as zero.
        uint32_t bits = uint32_t(in[pos]) << 16 | (n > 1 ? uint32_t(in[pos + 1]) << 8 : 0) | (n > 2 ? in[pos + 2] : 0);
        o[0] = static_cast<uint8_t>(kBase64[bits >> 18]);
        o[1] = static_cast<uint8_t>(kBase64[(bits >> 12) & 63]);
        o[2] = n > 1 ? static_cast<uint8_t>(kBase64[(bits >> 6) & 63]) : '=';
        o[3] = n > 2 ? static_cast<uint8_t>(kBase64[bits & 63]) : '=';
        o += 4;
    }
    std::memset(block + size, 0, kTextSpare);
    return Deliver(block, size, out, outLength);
}

inline int Base64Value(uint8_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

int Base64Decode(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength) {
    // Unlike hex and Base32, a malformed length or a character outside the alphabet fails here.
    if (length == 0) return Deliver(NewBlock(0), 0, out, outLength);
    if (length < 4 || length % 4) return PCODEC_ERR_FAILED;
    uint32_t padding = 0;
    // Padding is looked for only at the end; an '=' anywhere else fails in Base64Value.
    if (in[length - 1] == '=') padding = (in[length - 2] == '=') ? 2 : 1;
    // The block is sized generously above 3 bytes per group of 4.
    uint8_t* block = NewBlock((uint64_t(length) / 4 + 4) * 3);
    if (!block) return PCODEC_ERR_FAILED;
    uint32_t size = 0;
    for (uint32_t pos = 0; pos < length; pos += 4) {
        bool last = pos + 4 == length;
        uint32_t bits = 0;
        for (uint32_t i = 0; i < 4; ++i) {
            int v = (last && i >= 4 - padding) ? 0 : Base64Value(in[pos + i]);
            if (v < 0) {
                std::free(block);
                return PCODEC_ERR_FAILED;
            }
            bits = bits << 6 | static_cast<uint32_t>(v);
        }
        // For example, a final group "TQ==" has padding 2 and yields 1 byte.
        uint32_t n = last ? 3 - padding : 3;
        for (uint32_t i = 0; i < n; ++i) block[size++] = static_cast<uint8_t>(bits >> (16 - 8 * i));
    }
    return Deliver(block, size, out, outLength);
}

// ---- Single stages ----

int EncodeStage(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength, int codec) {
    switch (codec) {
    case PCODEC_COPY:
    case PCODEC_COPY2: return Copy(in, length, out, outLength);
    case PCODEC_SCRAMBLE_SHA1LE: return Scramble(in, length, out, outLength, true, true);
    case PCODEC_SCRAMBLE_SHA1: return Scramble(in, length, out, outLength, false, true);
    case PCODEC_BZIP2: return Bzip2Encode(in, length, out, outLength);
    case PCODEC_IDEA_CFB: return Cipher(in, length, out, outLength, true);
    case PCODEC_ZLIB: return ZlibEncode(in, length, out, outLength);
    case PCODEC_HEX: return HexEncode(in, length, out, outLength);
    case PCODEC_BASE32: return Base32Encode(in, length, out, outLength);
    case PCODEC_BASE64: return Base64Encode(in, length, out, outLength);
    default: return PCODEC_ERR_UNKNOWN;
    }
}

// Stages that do not decompress never give more bytes than they take; they are held to the limit all
// the same, so that every decoding respects it.
int DecodeStage(const uint8_t* in, uint32_t length, uint8_t** out, uint32_t* outLength, int codec,
                uint64_t limit) {
    int result;
    switch (codec) {
    case PCODEC_BZIP2: return Bzip2Decode(in, length, out, outLength, limit);
    case PCODEC_ZLIB: return ZlibDecode(in, length, out, outLength, limit);
    case PCODEC_COPY:
    case PCODEC_COPY2:
    case PCODEC_SCRAMBLE_SHA1LE:
    case PCODEC_SCRAMBLE_SHA1:
    case PCODEC_IDEA_CFB:
        // These stages output exactly length bytes, so the limit is checked before any work is
        // done.
        if (length > limit) return PCODEC_ERR_FAILED;
        if (codec == PCODEC_SCRAMBLE_SHA1LE || codec == PCODEC_SCRAMBLE_SHA1)
            return Scramble(in, length, out, outLength, codec == PCODEC_SCRAMBLE_SHA1LE, false);
        if (codec == PCODEC_IDEA_CFB) return Cipher(in, length, out, outLength, false);
        return Copy(in, length, out, outLength);
    case PCODEC_HEX: result = HexDecode(in, length, out, outLength); break;
    case PCODEC_BASE32: result = Base32Decode(in, length, out, outLength); break;
    case PCODEC_BASE64: result = Base64Decode(in, length, out, outLength); break;
    default: return PCODEC_ERR_UNKNOWN;
    }
    // The text decoders' output is only checked once they are done; an over-limit result is freed.
    if (result == PCODEC_OK && *outLength > limit) {
        std::free(*out);
        *out = nullptr;
        *outLength = 0;
        return PCODEC_ERR_FAILED;
    }
    return result;
}

// The stages of a codec in encoding order; a single stage for the plain codecs, none when unknown.
int Stages(int codec, int stages[3]) {
    switch (codec) {
    // Plain codec numbers pass through as their own single stage.
    case 0: case 1: case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10:
        stages[0] = codec;
        return 1;
    // Each combined codec lists its stage numbers in encoding order; DecodeBufferLimited walks
    // them backwards.
    case PCODEC_BZIP2_SHA1LE_IDEA: stages[0] = 3; stages[1] = 2; stages[2] = 5; return 3;
    case PCODEC_ZLIB_SHA1LE_IDEA: stages[0] = 6; stages[1] = 2; stages[2] = 5; return 3;
    case PCODEC_BZIP2_SHA1_IDEA: stages[0] = 3; stages[1] = 7; stages[2] = 5; return 3;
    case PCODEC_ZLIB_SHA1_IDEA: stages[0] = 6; stages[1] = 7; stages[2] = 5; return 3;
    case PCODEC_ZLIB_BASE64: stages[0] = 6; stages[1] = 10; return 2;
    default: return 0;
    }
}

}  // namespace

bool IsKnownCodec(int codec) {
    int stages[3];
    return Stages(codec, stages) > 0;
}

int EncodeBuffer(const uint8_t* source, uint32_t length, uint8_t** output, uint32_t* outputLength, int codec) {
    // Without somewhere to put the result nothing is done; after this check the outputs are
    // cleared, so every failure leaves them null and zero.
    if (!output || !outputLength) return PCODEC_ERR_FAILED;
    *output = nullptr;
    *outputLength = 0;
    int stages[3];
    int count = Stages(codec, stages);
    if (count == 0) return PCODEC_ERR_UNKNOWN;
    // A null source is accepted only with length 0 (the stages substitute or skip the read).
    if (!source && length) return PCODEC_ERR_FAILED;
    // Each intermediate block is freed as soon as the next stage has read it.
    const uint8_t* in = source;
    uint32_t inLength = length;
    uint8_t* held = nullptr;
    for (int i = 0; i < count; ++i) {
        uint8_t* out = nullptr;
        uint32_t outLength = 0;
        int result = EncodeStage(in, inLength, &out, &outLength, stages[i]);
        // The previous stage's block is freed whatever the result; on the first pass held is null
        // and free does nothing.
        std::free(held);
        if (result != PCODEC_OK) return PCODEC_ERR_FAILED;
        held = out;
        in = out;
        inLength = outLength;
    }
    *output = held;
    *outputLength = inLength;
    return PCODEC_OK;
}

int DecodeBufferLimited(const uint8_t* source, uint32_t length, uint8_t** output, uint32_t* outputLength,
                        int codec, uint32_t maxLength) {
    if (!output || !outputLength) return PCODEC_ERR_FAILED;
    *output = nullptr;
    *outputLength = 0;
    int stages[3];
    int count = Stages(codec, stages);
    if (count == 0) return PCODEC_ERR_UNKNOWN;
    if (!source && length) return PCODEC_ERR_FAILED;
    const uint8_t* in = source;
    uint32_t inLength = length;
    uint8_t* held = nullptr;
    // Stages run in reverse order, so the last stage applied on encoding is undone first.
    for (int i = count - 1; i >= 0; --i) {
        // The limit binds the final output; earlier stages (cipher, scrambler, base64) never grow.
        uint64_t limit = i == 0 ? maxLength : UINT32_MAX;
        uint8_t* out = nullptr;
        uint32_t outLength = 0;
        int result = DecodeStage(in, inLength, &out, &outLength, stages[i], limit);
        std::free(held);
        if (result != PCODEC_OK) return PCODEC_ERR_FAILED;
        held = out;
        in = out;
        inLength = outLength;
    }
    *output = held;
    *outputLength = inLength;
    return PCODEC_OK;
}

int DecodeBuffer(const uint8_t* source, uint32_t length, uint8_t** output, uint32_t* outputLength, int codec) {
    // Applies PCODEC_DEFAULT_DECODE_LIMIT as the most output bytes a decode may give.
    return DecodeBufferLimited(source, length, output, outputLength, codec, PCODEC_DEFAULT_DECODE_LIMIT);
}

// Blocks from EncodeBuffer and DecodeBuffer come from malloc and are released here.
void FreeCodecBuffer(uint8_t* block) { std::free(block); }
