/*
 * Computes SHA-1 digests incrementally, optionally reading message words least significant byte
 * first. Update gathers input into a 64-byte buffer and hands each complete block to Block, which
 * runs the 80-step compression over the five-word state. Final appends padding and the bit count
 * through Update itself, then writes the state out most significant byte first. Reset must be
 * called between messages, because Final leaves the state consumed. Hash wraps construction,
 * Update and Final for one-shot use.
 */
#include "base/codec_sha1.h"

#include <cstring>

namespace codec {

namespace {
// n is 1, 5 or 30 at every call here, so the right shift stays below 32.
inline uint32_t Rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
}  // namespace

Sha1::Sha1(bool littleEndianWords) : m_littleEndian(littleEndianWords) { Reset(); }

void Sha1::Reset() {
    m_state[0] = 0x67452301u;
    m_state[1] = 0xEFCDAB89u;
    m_state[2] = 0x98BADCFEu;
    m_state[3] = 0x10325476u;
    m_state[4] = 0xC3D2E1F0u;
    m_bytes = 0;
    m_buffered = 0;
}

void Sha1::Block(const uint8_t* p) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        const uint8_t* b = p + 4 * i;
        // This is the only place the little-endian variant differs: b[0] becomes the low byte of
        // each word instead of the high one.
        if (m_littleEndian)
            w[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        else
            w[i] = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    }
    // Expands the 16 message words to 80, each the one-bit rotation of the XOR of four earlier
    // words.
    for (int i = 16; i < 80; ++i) w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    // Each step rotates the five working variables. The round function and constant change every
    // 20 steps, and steps 20-39 and 60-79 use the same parity function.
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        uint32_t t = Rol(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rol(b, 30);
        b = a;
        a = t;
    }
    // Adds the block's result to the running state modulo 2^32, so every block depends on all
    // blocks before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void Sha1::Update(const uint8_t* data, size_t length) {
    // m_bytes counts every byte passed in, including up to 63 held back in the buffer, so Final
    // knows the message length.
    m_bytes += length;
    // A partly filled buffer is topped up first. If the input cannot complete it, everything is
    // absorbed and nothing is compressed yet.
    if (m_buffered) {
        size_t take = 64 - m_buffered;
        if (take > length) take = length;
        std::memcpy(m_buffer + m_buffered, data, take);
        m_buffered += take;
        data += take;
        length -= take;
        if (m_buffered < 64) return;
        Block(m_buffer);
        m_buffered = 0;
    }
    // Full blocks are compressed straight from the caller's data without copying.
    while (length >= 64) {
        Block(data);
        data += 64;
        length -= 64;
    }
    if (length) {
        std::memcpy(m_buffer, data, length);
        m_buffered = length;
    }
}

void Sha1::Final(uint8_t digest[20]) {
    // The bit count is always written most significant byte first; in the little-endian variant it
    // therefore enters its message words byte-reversed, like everything else.
    uint64_t bits = m_bytes * 8;
    // pad holds the 0x80 marker followed by zeros. At most 64 padding bytes plus 8 length bytes
    // are ever needed, so 72 bytes suffice.
    uint8_t pad[72] = {0x80};
    // Pads so that buffered bytes plus padLength equal 56 modulo 64, leaving room for the 8-byte
    // length. With 10 bytes buffered, 46 bytes make 56; with 60 buffered, 60 bytes make 120, which
    // is 64 + 56 and so two blocks.
    size_t padLength = (m_buffered < 56) ? 56 - m_buffered : 120 - m_buffered;
    for (int i = 0; i < 8; ++i) pad[padLength + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    // Update counts the padding in m_bytes; restoring it leaves the count at the message length.
    uint64_t keep = m_bytes;
    Update(pad, padLength + 8);
    m_bytes = keep;
    for (int i = 0; i < 5; ++i) {
        digest[4 * i + 0] = static_cast<uint8_t>(m_state[i] >> 24);
        digest[4 * i + 1] = static_cast<uint8_t>(m_state[i] >> 16);
        digest[4 * i + 2] = static_cast<uint8_t>(m_state[i] >> 8);
        digest[4 * i + 3] = static_cast<uint8_t>(m_state[i]);
    }
}

// Builds a throwaway hasher for one message with the chosen word order.
void Sha1::Hash(const uint8_t* data, size_t length, uint8_t digest[20], bool littleEndianWords) {
    Sha1 h(littleEndianWords);
    h.Update(data, length);
    h.Final(digest);
}

}  // namespace codec
