#pragma once
// The IDEA block cipher (64-bit blocks, 128-bit key; encryption direction only, which is all that
// cipher feedback needs) and 64-bit cipher feedback over a whole buffer.
#include <cstddef>
#include <cstdint>

namespace codec {

class Idea {
public:
    // The 52 subkeys of the standard key schedule from a 16-byte key (eight big-endian 16-bit words).
    explicit Idea(const uint8_t key[16]);
    ~Idea();
    // Enciphers one 8-byte block (four big-endian 16-bit words); in and out may be the same.
    void EncryptBlock(const uint8_t in[8], uint8_t out[8]) const;

private:
    uint16_t m_subkeys[52];
};

// 64-bit cipher feedback with a zero initial vector over a whole buffer, in place. The feedback
// register takes the cipher bytes: the output when encrypting, the input when decrypting.
void IdeaCfb64(const uint8_t key[16], uint8_t* data, size_t length, bool encrypt);

}  // namespace codec
