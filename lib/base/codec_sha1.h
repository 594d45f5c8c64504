#pragma once
// SHA-1, and the variant that reads each 32-bit message word least significant byte first (used by
// scrambler codec 2). Everything else, padding and length included, is plain SHA-1.
#include <cstddef>
#include <cstdint>

namespace codec {

class Sha1 {
public:
    explicit Sha1(bool littleEndianWords = false);
    void Reset();
    void Update(const uint8_t* data, size_t length);
    // Pads, writes the 20-byte digest (words most significant byte first) and leaves the object spent;
    // call Reset before hashing again.
    void Final(uint8_t digest[20]);

    static void Hash(const uint8_t* data, size_t length, uint8_t digest[20], bool littleEndianWords = false);

private:
    void Block(const uint8_t* block);

    bool m_littleEndian;
    uint32_t m_state[5];
    uint64_t m_bytes;
    uint8_t m_buffer[64];
    size_t m_buffered;
};

}  // namespace codec
