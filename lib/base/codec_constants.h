#pragma once
// Fixed constants of the buffer codecs. Every scrambled or enciphered container and data blob depends
// on them: files written with other values here cannot be read, so these never change.
#include <cstdint>

namespace codec {

// Starting value of the feedback scramblers (codecs 2 and 7, and the chains that use them).
constexpr uint8_t kScramblerSeed[20] = {
    0xd1, 0xb5, 0xc1, 0xb1, 0x0d, 0x5c, 0x9b, 0xfe, 0x8c, 0x1e,
    0xeb, 0x5a, 0x2c, 0xc0, 0xe2, 0xdc, 0xd7, 0x92, 0x1d, 0xbb,
};

// The four 32-bit words of the block cipher key (codec 5); the 16-byte key is the words in this
// order, each written most significant byte first.
constexpr uint32_t kIdeaKeyWords[4] = {0xcf1075a1u, 0x4265c436u, 0xac913d17u, 0xf54193a5u};

// Assembles the 16-byte key from the key words.
inline void AssembleIdeaKey(uint8_t key[16]) {
    for (int i = 0; i < 4; ++i) {
        key[4 * i + 0] = static_cast<uint8_t>(kIdeaKeyWords[i] >> 24);
        key[4 * i + 1] = static_cast<uint8_t>(kIdeaKeyWords[i] >> 16);
        key[4 * i + 2] = static_cast<uint8_t>(kIdeaKeyWords[i] >> 8);
        key[4 * i + 3] = static_cast<uint8_t>(kIdeaKeyWords[i]);
    }
}

}  // namespace codec
