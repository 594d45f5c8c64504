/*
 * Enciphers 64-bit blocks with the IDEA key schedule and round function, and runs 64-bit cipher
 * feedback over a whole buffer in place. The constructor expands the 16-byte key once into 52
 * subkeys. EncryptBlock runs eight rounds and an output transform over those subkeys. IdeaCfb64
 * builds one Idea per call and enciphers its feedback register once per 8-byte block to get
 * keystream, so decryption needs only this forward direction. Subkeys and keystream buffers are
 * zeroed through Wipe when they go out of use.
 */
#include "base/codec_idea.h"

#include <cstring>

namespace codec {

namespace {

// Multiplication modulo 2^16 + 1, where 0 stands for 2^16.
inline uint16_t Mul(uint16_t a, uint16_t b) {
    // A zero operand stands for 65536, which is -1 modulo 65537, so the product is -b, that is
    // 65537 - b, and truncated to 16 bits that is 1 - b. For example a = 0, b = 2 gives 65535; a =
    // b = 0 gives 1.
    if (a == 0) return static_cast<uint16_t>(1 - b);
    if (b == 0) return static_cast<uint16_t>(1 - a);
    uint32_t p = uint32_t(a) * b;
    uint16_t lo = static_cast<uint16_t>(p);
    uint16_t hi = static_cast<uint16_t>(p >> 16);
    // With p = hi*65536 + lo and 65536 being -1 modulo 65537, p reduces to lo - hi. When lo < hi
    // the 16-bit wrap adds 65536, one short of 65537, so 1 is added. For example p = 0x00030001
    // has lo = 1 and hi = 3, giving 1 - 3 + 1 = 65535, which is -2 modulo 65537.
    return static_cast<uint16_t>(lo - hi + (lo < hi ? 1 : 0));
}

// Wipes memory in a way the compiler does not drop.
void Wipe(void* p, size_t n) {
    // Stores through a volatile pointer must each be performed, so the zeroing stays even though
    // nothing reads the memory afterwards.
    volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
    while (n--) *v++ = 0;
}

}  // namespace

Idea::Idea(const uint8_t key[16]) {
    // The 128-bit key as two 64-bit halves; each group of eight subkeys is the key read as 16-bit
    // words, and the key turns 25 bits to the left between groups.
    uint64_t hi = 0, lo = 0;
    // Bytes enter most significant first, so key[0] ends up in the top byte of hi and key[8] in
    // the top byte of lo.
    for (int i = 0; i < 8; ++i) hi = (hi << 8) | key[i];
    for (int i = 8; i < 16; ++i) lo = (lo << 8) | key[i];
    for (int n = 0; n < 52; ++n) {
        int word = n % 8;
        if (n > 0 && word == 0) {
            // A 25-bit left rotation of the 128-bit value hi:lo, where the bits leaving the top of
            // each half enter the bottom of the other (39 = 64 - 25).
            uint64_t nhi = (hi << 25) | (lo >> 39);
            uint64_t nlo = (lo << 25) | (hi >> 39);
            hi = nhi;
            lo = nlo;
        }
        uint64_t half = word < 4 ? hi : lo;
        // Words 0-3 are hi from its top 16 bits (shift 48) down to its bottom 16 bits (shift 0),
        // and words 4-7 are lo the same way. The 52 subkeys are six full groups of eight plus
        // four.
        m_subkeys[n] = static_cast<uint16_t>(half >> (48 - 16 * (word % 4)));
    }
}

Idea::~Idea() { Wipe(m_subkeys, sizeof m_subkeys); }

void Idea::EncryptBlock(const uint8_t in[8], uint8_t out[8]) const {
    // All input bytes are read into locals before any output byte is written, which is what lets
    // in and out be the same buffer.
    uint16_t x1 = static_cast<uint16_t>(in[0] << 8 | in[1]);
    uint16_t x2 = static_cast<uint16_t>(in[2] << 8 | in[3]);
    uint16_t x3 = static_cast<uint16_t>(in[4] << 8 | in[5]);
    uint16_t x4 = static_cast<uint16_t>(in[6] << 8 | in[7]);
    // z moves on six subkeys per round, so after the eight rounds it points at subkeys 48-51,
    // which the output transform uses.
    const uint16_t* z = m_subkeys;
    for (int round = 0; round < 8; ++round, z += 6) {
        uint16_t s1 = Mul(x1, z[0]);
        uint16_t s2 = static_cast<uint16_t>(x2 + z[1]);
        uint16_t s3 = static_cast<uint16_t>(x3 + z[2]);
        uint16_t s4 = Mul(x4, z[3]);
        uint16_t t7 = Mul(static_cast<uint16_t>(s1 ^ s3), z[4]);
        uint16_t t9 = Mul(static_cast<uint16_t>((s2 ^ s4) + t7), z[5]);
        uint16_t t10 = static_cast<uint16_t>(t7 + t9);
        x1 = static_cast<uint16_t>(s1 ^ t9);
        x4 = static_cast<uint16_t>(s4 ^ t10);
        // The inner words change places after every round but the last.
        if (round < 7) {
            x2 = static_cast<uint16_t>(s3 ^ t9);
            x3 = static_cast<uint16_t>(s2 ^ t10);
        } else {
            x2 = static_cast<uint16_t>(s2 ^ t10);
            x3 = static_cast<uint16_t>(s3 ^ t9);
        }
    }
    uint16_t y[4] = {Mul(x1, z[0]), static_cast<uint16_t>(x2 + z[1]), static_cast<uint16_t>(x3 + z[2]),
                     Mul(x4, z[3])};
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = static_cast<uint8_t>(y[i] >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(y[i]);
    }
}

void IdeaCfb64(const uint8_t key[16], uint8_t* data, size_t length, bool encrypt) {
    Idea cipher(key);
    // With a zero initial vector, the first keystream block is the encipherment of eight zero
    // bytes.
    uint8_t reg[8] = {0};
    uint8_t stream[8];
    for (size_t pos = 0; pos < length; pos += 8) {
        cipher.EncryptBlock(reg, stream);
        // A trailing partial block uses only the first n keystream bytes; for example length 13
        // gives one full block and then n = 5.
        size_t n = length - pos < 8 ? length - pos : 8;
        uint8_t* p = data + pos;
        for (size_t i = 0; i < n; ++i) {
            uint8_t in = p[i];
            p[i] = static_cast<uint8_t>(in ^ stream[i]);
            // The register must hold cipher bytes in both directions so that decryption
            // regenerates the same keystream. When decrypting, the cipher byte is the input, saved
            // in 'in' before it was overwritten.
            reg[i] = encrypt ? p[i] : in;
        }
    }
    Wipe(reg, sizeof reg);
    Wipe(stream, sizeof stream);
}

}  // namespace codec
