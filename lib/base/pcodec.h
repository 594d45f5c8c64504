#pragma once
// Buffer codecs: turn a byte buffer into another by a codec id, and back.
//
// Every output is a new C heap block owned by the caller and freed with FreeCodecBuffer; the input is
// never changed or taken over. The text encodings (hex, base32, base64) end their output with spare
// zero bytes, so it can be used as a NUL-terminated ASCII text; the returned length does not count them.
// No codec adds a header of its own beyond what the zlib and bzip2 streams contain.
//
// Decoding is bounded: zlib and bzip2 output grows geometrically in one pass, up to a maximum output
// length (the caller's, or PCODEC_DEFAULT_DECODE_LIMIT); a buffer that would decode to more fails with 1.
#include <cstdint>

// ---- Codec ids ----
constexpr int PCODEC_COPY = 0;
constexpr int PCODEC_COPY2 = 1;            // same as 0
constexpr int PCODEC_SCRAMBLE_SHA1LE = 2;  // feedback scrambler over SHA-1 with little-endian message words
constexpr int PCODEC_BZIP2 = 3;            // block size 100k, work factor 30; small-memory decompression
constexpr int PCODEC_IDEA_CFB = 5;         // IDEA, 64-bit cipher feedback, zero vector, fixed key
constexpr int PCODEC_ZLIB = 6;             // zlib stream at the default level
constexpr int PCODEC_SCRAMBLE_SHA1 = 7;    // feedback scrambler over SHA-1
constexpr int PCODEC_HEX = 8;              // two upper-case digits per byte
constexpr int PCODEC_BASE32 = 9;
constexpr int PCODEC_BASE64 = 10;
constexpr int PCODEC_BZIP2_SHA1LE_IDEA = 100;  // 3, 2, 5
constexpr int PCODEC_ZLIB_SHA1LE_IDEA = 101;   // 6, 2, 5
constexpr int PCODEC_BZIP2_SHA1_IDEA = 102;    // 3, 7, 5
constexpr int PCODEC_ZLIB_SHA1_IDEA = 103;     // 6, 7, 5 (the container file's default)
constexpr int PCODEC_ZLIB_BASE64 = 104;        // 6, 10 (XML data blobs)

// ---- Results ----
constexpr int PCODEC_OK = 0;
constexpr int PCODEC_ERR_FAILED = 1;    // no memory, a library error, bad input, or more than the limit
constexpr int PCODEC_ERR_UNKNOWN = 13;  // unknown codec id

// The maximum decoded length when the caller gives none (room for a 2048 x 2048 RGBA image).
constexpr uint32_t PCODEC_DEFAULT_DECODE_LIMIT = 16u * 1024u * 1024u;

// Sets *output to null and *outputLength to 0 first; on success stores the new block and its length.
int EncodeBuffer(const uint8_t* source, uint32_t length, uint8_t** output, uint32_t* outputLength,
                 int codec);
// The inverse of EncodeBuffer, with at most PCODEC_DEFAULT_DECODE_LIMIT bytes of output.
int DecodeBuffer(const uint8_t* source, uint32_t length, uint8_t** output, uint32_t* outputLength,
                 int codec);
// DecodeBuffer with the caller's bound on the decoded length (an XML blob's declared size, a container
// chunk's plain length): a buffer that decodes to more than maxLength bytes gives 1 without ever
// holding much more than maxLength bytes of output.
int DecodeBufferLimited(const uint8_t* source, uint32_t length, uint8_t** output,
                        uint32_t* outputLength, int codec, uint32_t maxLength);
// Frees a block returned by EncodeBuffer or DecodeBuffer (null is allowed).
void FreeCodecBuffer(uint8_t* block);

// True for the ids listed above.
bool IsKnownCodec(int codec);
