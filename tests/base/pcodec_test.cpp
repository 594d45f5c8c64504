/*
 * Tests the buffer codec layer by running each codec id through EncodeBuffer and
 * DecodeBufferLimited, using the Encode and Decode helpers. These helpers copy the result into a
 * vector, check that a failed call leaves the output pointer null and the length zero, and then
 * release the buffer with FreeCodecBuffer. SHA-1 and IDEA are first checked on their own against
 * fixed digests and cipher blocks. The codecs are then checked for round trips, fixed text
 * encodings, refusal of unknown ids and malformed text, the makeup of scramblers and chains, and
 * failure on broken or oversized compressed input.
 */
#include "base/pcodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/codec_constants.h"
#include "base/codec_idea.h"
#include "base/codec_sha1.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Writes lowercase hex, two digits per byte with the high nibble first, so the byte 0x3C gives
// "3c".
std::string Hex(const uint8_t* p, size_t n) {
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

Bytes FromHex(const std::string& h) {
    Bytes b;
    // Takes digits in pairs, and the i + 1 < size bound drops a trailing odd digit, so "abc" gives
    // the single byte 0xab.
    for (size_t i = 0; i + 1 < h.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return b;
}

// Data that compresses somewhat, like a document: words from a small list with a varying pattern.
Bytes SampleData(size_t n, uint32_t seed = 1) {
    static const char* words[] = {"<needle ", "angle=\"", "12.500000", "\" ", "color ", "0xFF00FF ", "\n", "text"};
    Bytes b;
    b.reserve(n);
    uint32_t x = seed;
    while (b.size() < n) {
        // A linear congruential step; bits 16 and up pick one of the eight words, so phrases
        // repeat often enough to compress but not in a fixed order.
        x = x * 1103515245u + 12345u;
        const char* w = words[(x >> 16) % 8];
        // Both the word and the extra byte stop at n, so the result is exactly n bytes long even
        // when a word is cut in the middle.
        for (; *w && b.size() < n; ++w) b.push_back(static_cast<uint8_t>(*w));
        // The top byte of the state follows every word, so the data also holds bytes from outside
        // the word list.
        if (b.size() < n) b.push_back(static_cast<uint8_t>(x >> 24));
    }
    return b;
}

struct Result {
    // Stays -1 unless the codec call sets it, so a helper that never reached the call cannot pass
    // for success or for a known error.
    int status = -1;
    Bytes data;
    bool terminated = false;  // a zero byte follows the data
};

Result Encode(const Bytes& in, int codec) {
    // The pointer and length start as nonsense values so that the checks below prove the call
    // writes both, on failure as well as on success.
    uint8_t* out = reinterpret_cast<uint8_t*>(1);
    uint32_t len = 77;
    Result r;
    r.status = EncodeBuffer(in.data(), static_cast<uint32_t>(in.size()), &out, &len, codec);
    if (r.status == 0) {
        r.data.assign(out, out + len);
        // The text codecs must put a zero byte just past len; reading out[len] depends on the
        // codec reserving that extra byte.
        if (codec == PCODEC_HEX || codec == PCODEC_BASE32 || codec == PCODEC_BASE64) r.terminated = out[len] == 0;
    } else {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(len, 0u);
    }
    // Runs on both paths, so after a failed call FreeCodecBuffer is handed the null pointer the
    // checks above demand.
    FreeCodecBuffer(out);
    return r;
}

Result Decode(const Bytes& in, int codec, uint32_t limit = PCODEC_DEFAULT_DECODE_LIMIT) {
    uint8_t* out = reinterpret_cast<uint8_t*>(1);
    uint32_t len = 77;
    Result r;
    // limit caps the decoded size; DecodingStopsAtTheLimit shows that a result of exactly limit
    // bytes passes and one byte more fails.
    r.status = DecodeBufferLimited(in.data(), static_cast<uint32_t>(in.size()), &out, &len, codec, limit);
    if (r.status == 0) {
        EXPECT_NE(out, nullptr);
        r.data.assign(out, out + len);
    } else {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(len, 0u);
    }
    FreeCodecBuffer(out);
    return r;
}

// zlib data of n zero bytes, made in pieces so that the test never holds the plain bytes.
Bytes ZlibZeros(uint64_t n) {
    // Value-initialising the stream leaves zalloc, zfree and opaque null, which makes zlib use its
    // default allocator.
    z_stream zs{};
    deflateInit(&zs, 9);
    Bytes out(1 << 20);
    Bytes zeros(1 << 20, 0);
    size_t used = 0;
    uint64_t left = n;
    int flush = Z_NO_FLUSH;
    do {
        // Feeds pieces of at most 1 MiB, so n = 3 MiB + 5 gives three full pieces followed by one
        // piece of 5 bytes.
        size_t piece = left < zeros.size() ? static_cast<size_t>(left) : zeros.size();
        left -= piece;
        // Only the last piece carries Z_FINISH; with n = 0 the first piece is empty and finishes
        // at once, which gives the stream for empty input.
        flush = left ? Z_NO_FLUSH : Z_FINISH;
        zs.next_in = zeros.data();
        zs.avail_in = static_cast<uInt>(piece);
        // The loop repeats while deflate fills all the output room, because a full output area can
        // mean more output is pending; the buffer doubles whenever it is full.
        do {
            if (used == out.size()) out.resize(out.size() * 2);
            zs.next_out = out.data() + used;
            zs.avail_out = static_cast<uInt>(out.size() - used);
            deflate(&zs, flush);
            // used is worked out again from avail_out, because deflate moves next_out forward by
            // itself.
            used = out.size() - zs.avail_out;
        } while (zs.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&zs);
    out.resize(used);
    return out;
}

// ---- SHA-1 and IDEA against published vectors ----

TEST(CodecSha1, PublishedVectors) {
    struct Case {
        std::string input;
        size_t repeat;
        const char* digest;
    } cases[] = {
        {"", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        std::string msg;
        for (size_t i = 0; i < c.repeat; ++i) msg += c.input;
        uint8_t digest[20];
        codec::Sha1::Hash(reinterpret_cast<const uint8_t*>(msg.data()), msg.size(), digest);
        EXPECT_EQ(Hex(digest, 20), c.digest) << c.input.substr(0, 10);
        // Fed in uneven pieces, across block boundaries.
        codec::Sha1 h;
        // The steps run 1, 4, 13, 40, 121, 102 and so on (step * 3 % 131 + 1), so the pieces
        // change size and cross the 64-byte block edges at varying points.
        for (size_t pos = 0, step = 1; pos < msg.size(); pos += step, step = step * 3 % 131 + 1)
            h.Update(reinterpret_cast<const uint8_t*>(msg.data()) + pos, std::min(step, msg.size() - pos));
        h.Final(digest);
        EXPECT_EQ(Hex(digest, 20), c.digest) << c.input.substr(0, 10);
    }
}

TEST(CodecSha1, LittleEndianWordVariant) {
    // Digests of 20-byte messages (the only length the scramblers hash) from a separate implementation
    // of the variant: message, padding and length words all read least significant byte first.
    struct Case {
        Bytes input;
        const char* digest;
    } cases[] = {
        {Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         "8751b6545ba4891832f6f249c776cdfafcfa4680"},
        {Bytes(20, 0), "962d390aad7d691bbee94d29f2e66a14d7366cd7"},
    };
    for (const Case& c : cases) {
        uint8_t digest[20];
        // The last argument selects the variant that reads words with the least significant byte
        // first; the scrambler test below passes the same flag for PCODEC_SCRAMBLE_SHA1LE.
        codec::Sha1::Hash(c.input.data(), c.input.size(), digest, true);
        EXPECT_EQ(Hex(digest, 20), c.digest);
    }
}

TEST(CodecIdea, PublishedVector) {
    Bytes key = FromHex("00010002000300040005000600070008");
    Bytes plain = FromHex("0000000100020003");
    codec::Idea idea(key.data());
    uint8_t out[8];
    idea.EncryptBlock(plain.data(), out);
    EXPECT_EQ(Hex(out, 8), "11fbed2b01986de5");
}

TEST(CodecIdea, CodecFiveIsCipherFeedbackWithZeroVector) {
    // Twenty bytes in one call equal 64-bit cipher feedback done block by block with a zero vector.
    Bytes plain = SampleData(20, 7);
    uint8_t key[16];
    codec::AssembleIdeaKey(key);
    codec::Idea idea(key);
    Bytes expect(20);
    // reg is the feedback register. It starts at zero and, after each block, holds the ciphertext
    // just produced, which is encrypted to give the next keystream.
    uint8_t reg[8] = {0}, ks[8];
    for (size_t pos = 0; pos < 20; pos += 8) {
        idea.EncryptBlock(reg, ks);
        // 20 = 8 + 8 + 4, so the last block uses only the first four keystream bytes and leaves
        // the rest of reg unchanged.
        for (size_t i = 0; i < 8 && pos + i < 20; ++i) expect[pos + i] = reg[i] = plain[pos + i] ^ ks[i];
    }
    Result a = Encode(plain, PCODEC_IDEA_CFB);
    Result b = Encode(plain, PCODEC_IDEA_CFB);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.data, expect);
    EXPECT_EQ(b.data, expect);  // the vector restarts at zero on every call
    EXPECT_EQ(Decode(a.data, PCODEC_IDEA_CFB).data, plain);
}

// ---- Round trips and known answers ----

TEST(Codec, EveryCodecDecodesItsEncoding) {
    // Ids 4 and 11 to 99 are left out because they are unknown ids, as
    // UnknownIdsFailBeforeAnything checks; 100 to 104 are the chains.
    const int codecs[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 100, 101, 102, 103, 104};
    // 0, 19, 20 and 21 surround the 20-byte block that the scramblers work in, while 32768 and
    // 100003 cover larger inputs.
    const size_t lengths[] = {0, 1, 19, 20, 21, 32768, 100003};
    for (int codec : codecs) {
        for (size_t n : lengths) {
            // The seed changes with both length and codec, so different cases do not share
            // identical plain data.
            Bytes plain = SampleData(n, static_cast<uint32_t>(n + codec));
            Result e = Encode(plain, codec);
            ASSERT_EQ(e.status, 0) << codec << " " << n;
            Result d = Decode(e.data, codec);
            ASSERT_EQ(d.status, 0) << codec << " " << n;
            EXPECT_EQ(d.data, plain) << codec << " " << n;
            if (codec == 8 || codec == 9 || codec == 10) {
                EXPECT_TRUE(e.terminated) << codec;
                // Text codecs must give only printable characters from 33 to 126, which rules out
                // spaces and line breaks.
                for (uint8_t c : e.data) EXPECT_TRUE(c > 32 && c < 127) << codec;
            }
        }
    }
}

TEST(Codec, UnknownIdsFailBeforeAnything) {
    Bytes in = FromString("data");
    // 256 + 6 checks that an id is not cut down to a byte, which would turn it into the known
    // codec 6.
    for (int codec : {4, 11, 50, 99, 105, 255, 256 + 6, -1}) {
        EXPECT_EQ(Encode(in, codec).status, PCODEC_ERR_UNKNOWN) << codec;
        EXPECT_EQ(Decode(in, codec).status, PCODEC_ERR_UNKNOWN) << codec;
        EXPECT_FALSE(IsKnownCodec(codec));
    }
}

TEST(Codec, TextEncodingsKnownAnswers) {
    struct Case {
        int codec;
        std::string plain;
        std::string text;
    } cases[] = {
        {8, std::string("\x0A\xFF", 2), "0AFF"},
        {8, "", ""},
        {9, "f", "MY======"},
        {9, "fo", "MZXQ===="},
        {9, "foo", "MZXW6==="},
        {9, "foob", "MZXW6YQ="},
        {9, "fooba", "MZXW6YTB"},
        {9, "foobar", "MZXW6YTBOI======"},
        {10, "", ""},
        {10, "f", "Zg=="},
        {10, "fo", "Zm8="},
        {10, "foo", "Zm9v"},
        {10, "foobar", "Zm9vYmFy"},
        {10, std::string("\xFB\xFF\xBF", 3), "+/+/"},
    };
    for (const Case& c : cases) {
        Result e = Encode(FromString(c.plain), c.codec);
        ASSERT_EQ(e.status, 0);
        EXPECT_EQ(std::string(e.data.begin(), e.data.end()), c.text) << c.codec;
        EXPECT_TRUE(e.terminated);
        Result d = Decode(FromString(c.text), c.codec);
        EXPECT_EQ(d.status, 0);
        EXPECT_EQ(d.data, FromString(c.plain)) << c.codec << " " << c.text;
    }
    // Lower case is read too.
    EXPECT_EQ(Decode(FromString("0aff"), 8).data, FromString(std::string("\x0A\xFF", 2)));
    EXPECT_EQ(Decode(FromString("mzxw6ytboi======"), 9).data, FromString("foobar"));
}

TEST(Codec, MalformedTextInput) {
    struct Case {
        int codec;
        std::string text;
        int status;
        size_t length;
    } cases[] = {
        {8, "ABC", 0, 0},          // odd length: empty output, still success
        {8, "", 0, 0},
        {8, "zz", 0, 1},           // outside the alphabet: decoded, not rejected
        {9, "MZXW6YT", 0, 0},      // not a multiple of 8: empty output
        {9, "!!!!!!!!", 0, 5},
        {10, "Zm9", 1, 0},         // shorter than a group
        {10, "Zm9vYm", 1, 0},      // length 6
        {10, "Zm9v*mFy", 1, 0},    // outside the alphabet
        {10, "Zg=vYmFy", 1, 0},    // padding inside
        {10, "Z===", 1, 0},        // three padding characters
        {10, "Zm9v\nmFy", 1, 0},   // no line breaks
    };
    // In this table hex and base32 answer odd input with status 0 and a short or empty result,
    // while base64 refuses it with status 1 and no data.
    for (const Case& c : cases) {
        Result d = Decode(FromString(c.text), c.codec);
        EXPECT_EQ(d.status, c.status) << c.codec << " " << c.text;
        EXPECT_EQ(d.data.size(), c.length) << c.codec << " " << c.text;
    }
}

TEST(Codec, EmptyInputs) {
    for (int codec : {0, 1, 2, 3, 5, 6, 7}) {
        Result e = Encode(Bytes(), codec);
        EXPECT_EQ(e.status, 0) << codec;
        EXPECT_EQ(e.data.empty(), codec != 3 && codec != 6) << codec;  // zlib and bzip2 give empty streams
    }
    // An empty buffer is no valid compressed stream, so these decodes fail with status 1, while
    // the copy codec decodes it to nothing.
    EXPECT_EQ(Decode(Bytes(), PCODEC_ZLIB).status, 1);
    EXPECT_EQ(Decode(Bytes(), PCODEC_BZIP2).status, 1);
    EXPECT_EQ(Decode(Bytes(), PCODEC_ZLIB_SHA1_IDEA).status, 1);
    EXPECT_EQ(Decode(Bytes(), PCODEC_COPY).status, 0);
}

TEST(Codec, ScramblersUseSeedThenHashOfPlainBlock) {
    const uint8_t* seed = codec::kScramblerSeed;
    for (int codec : {PCODEC_SCRAMBLE_SHA1LE, PCODEC_SCRAMBLE_SHA1}) {
        bool le = codec == PCODEC_SCRAMBLE_SHA1LE;
        // 19 bytes: only XORed with the seed.
        Bytes p19 = SampleData(19, 3);
        Result e = Encode(p19, codec);
        // Fewer than 20 bytes make no full block, so every byte is XORed with the fixed seed only.
        for (size_t i = 0; i < 19; ++i) EXPECT_EQ(e.data[i], p19[i] ^ seed[i]);
        // 45 bytes: block 2 with the hash of plain block 1, the tail with the hash of plain block 2.
        Bytes p = SampleData(45, 4);
        e = Encode(p, codec);
        ASSERT_EQ(e.data.size(), 45u);
        uint8_t h1[20], h2[20];
        // The hashes use the same byte order as the codec under test, given by le.
        codec::Sha1::Hash(p.data(), 20, h1, le);
        codec::Sha1::Hash(p.data() + 20, 20, h2, le);
        for (size_t i = 0; i < 20; ++i) EXPECT_EQ(e.data[i], p[i] ^ seed[i]);
        for (size_t i = 0; i < 20; ++i) EXPECT_EQ(e.data[20 + i], p[20 + i] ^ h1[i]);
        // 45 = 20 + 20 + 5, so the 5-byte tail uses only the first five bytes of h2.
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(e.data[40 + i], p[40 + i] ^ h2[i]);
    }
    // Both scramblers agree while only the seed is used and part from the 21st byte on.
    Bytes p = SampleData(21, 5);
    Result a = Encode(p, PCODEC_SCRAMBLE_SHA1LE), b = Encode(p, PCODEC_SCRAMBLE_SHA1);
    EXPECT_TRUE(std::equal(a.data.begin(), a.data.begin() + 20, b.data.begin()));
    // Byte 20 is the first one XORed with a hash, and the two hash variants give different digests
    // there.
    EXPECT_NE(a.data[20], b.data[20]);
}

TEST(Codec, ChainsAreTheirStagesInOrder) {
    Bytes plain = SampleData(5000, 9);
    auto chain = [](Bytes data, std::initializer_list<int> stages) {
        // Each stage's output feeds the next, so a chain equals its stages applied left to right.
        for (int s : stages) data = Encode(data, s).data;
        return data;
    };
    EXPECT_EQ(Encode(plain, 100).data, chain(plain, {3, 2, 5}));
    EXPECT_EQ(Encode(plain, 101).data, chain(plain, {6, 2, 5}));
    EXPECT_EQ(Encode(plain, 102).data, chain(plain, {3, 7, 5}));
    EXPECT_EQ(Encode(plain, 103).data, chain(plain, {6, 7, 5}));
    EXPECT_EQ(Encode(plain, 104).data, chain(plain, {6, 10}));
}

// ---- Broken and hostile compressed input ----

TEST(Codec, BrokenCompressedDataFails) {
    Bytes plain = SampleData(50000, 11);
    for (int codec : {PCODEC_ZLIB, PCODEC_BZIP2, PCODEC_ZLIB_BASE64, PCODEC_ZLIB_SHA1_IDEA, PCODEC_BZIP2_SHA1LE_IDEA}) {
        Bytes enc = Encode(plain, codec).data;
        // Cutting the encoding in half leaves a stream that ends early.
        Bytes truncated(enc.begin(), enc.begin() + enc.size() / 2);
        // For base64 the cut is rounded down to whole 4-character groups, so the failure must come
        // from the compressed stream and not from the group check.
        if (codec == PCODEC_ZLIB_BASE64) truncated.resize(truncated.size() / 4 * 4);
        EXPECT_EQ(Decode(truncated, codec).status, 1) << codec;
        Bytes flipped = enc;
        // Flips one bit a third of the way into the encoded bytes.
        flipped[flipped.size() / 3] ^= 0x40;
        if (codec != PCODEC_ZLIB_BASE64) {
            EXPECT_EQ(Decode(flipped, codec).status, 1) << codec;
        }
    }
    EXPECT_EQ(Decode(FromString("not compressed at all"), PCODEC_ZLIB).status, 1);
    EXPECT_EQ(Decode(FromString("BZh91AY&SYgarbage"), PCODEC_BZIP2).status, 1);
}

TEST(Codec, DecodingStopsAtTheLimit) {
    Bytes plain(1 << 20, 'x');
    for (int codec : {PCODEC_ZLIB, PCODEC_BZIP2, PCODEC_ZLIB_BASE64, PCODEC_ZLIB_SHA1_IDEA, PCODEC_BZIP2_SHA1_IDEA,
                      PCODEC_COPY, PCODEC_HEX}) {
        Bytes enc = Encode(plain, codec).data;
        EXPECT_EQ(Decode(enc, codec, 1 << 20).status, 0) << codec;          // exactly the limit
        EXPECT_EQ(Decode(enc, codec, (1 << 20) - 1).status, 1) << codec;    // one byte over
        EXPECT_EQ(Decode(enc, codec, 0).status, 1) << codec;
    }
    // Small encoded data that would need more room than its declared size: the limit is what counts,
    // not six times the input.
    Bytes tiny = Encode(Bytes(10, 'y'), PCODEC_ZLIB).data;
    // A 10-byte limit is enough for exactly 10 decoded bytes, so this decode succeeds and gives
    // the data back.
    EXPECT_EQ(Decode(tiny, PCODEC_ZLIB, 10).data, Bytes(10, 'y'));
}

TEST(Codec, DecompressionBombFailsAtTheDefaultLimit) {
    // Zeros in about a thousandth of their size, beyond the default limit: decoding fails instead of
    // growing on.
    Bytes bomb = ZlibZeros(uint64_t(PCODEC_DEFAULT_DECODE_LIMIT) + 4096);
    EXPECT_EQ(Decode(bomb, PCODEC_ZLIB).status, 1);
    uint8_t* out = nullptr;
    uint32_t len = 0;
    // DecodeBuffer takes no limit argument yet also fails here, so it must apply the default
    // limit.
    EXPECT_EQ(DecodeBuffer(bomb.data(), static_cast<uint32_t>(bomb.size()), &out, &len, PCODEC_ZLIB), 1);
    EXPECT_EQ(out, nullptr);
}

}  // namespace
