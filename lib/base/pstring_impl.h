#pragma once
// Internal to the string sources: buffer handling shared by PString and PStringA, the UTF-8 steps
// shared by the conversions and the formatter. Not for use outside lib/base/pstring*.cpp.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "base/pstring.h"

namespace pstr {

[[noreturn]] void FatalAllocation();

extern char16_t g_emptyWide[1];
extern char g_emptyNarrow[1];

inline char16_t* EmptyBuffer(char16_t*) { return g_emptyWide; }
inline char* EmptyBuffer(char*) { return g_emptyNarrow; }

// Spare units added to every allocation.
constexpr int kSpare = 16;

template <class Ch>
inline size_t Length(const Ch* s) {
    if (!s) return 0;
    if constexpr (sizeof(Ch) == 1) {
        return std::strlen(reinterpret_cast<const char*>(s));
    } else {
        size_t n = 0;
        while (s[n]) ++n;
        return n;
    }
}

// Units before the terminator, reading at most max units.
template <class Ch>
inline size_t LengthMax(const Ch* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
}

// A text length as the 32-bit length of a string; longer texts cannot be held.
inline int CheckedLength(size_t n) {
    if (n > static_cast<size_t>(INT_MAX - 64)) FatalAllocation();
    return static_cast<int>(n);
}

// Decodes one UTF-8 sequence starting at p (p[0] is not 0, avail >= 1 bytes may be read before the
// count ends). Writes 0, 1 or 2 units. Returns the bytes used, or 0 when the sequence is cut short
// by the terminator or the count (decoding then ends). Never reads a byte past a zero byte or
// past avail.
inline size_t DecodeUtf8(const unsigned char* p, size_t avail, char16_t out[2], int& units) {
    unsigned lead = p[0];
    units = 0;
    if (lead < 0x80) {
        out[0] = static_cast<char16_t>(lead);
        units = 1;
        return 1;
    }
    if (lead < 0xE0) {
        if (avail < 2 || p[1] == 0) return 0;
        unsigned u = ((lead & 0x1F) << 6) | (p[1] & 0x3F);
        if (u) out[units++] = static_cast<char16_t>(u);
        return 2;
    }
    if (avail < 2 || p[1] == 0 || avail < 3 || p[2] == 0) return 0;
    if (lead >= 0xF0 && lead <= 0xF4 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
        // A four-byte lead with two continuation bytes: a cut sequence when the text ends here.
        if (avail < 4 || p[3] == 0) return 0;
        if ((p[3] & 0xC0) == 0x80) {
            uint32_t cp = ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                cp -= 0x10000;
                out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
                out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
                units = 2;
                return 4;
            }
        }
    }
    unsigned u = ((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    if (u) out[units++] = static_cast<char16_t>(u);
    return 3;
}

// Encodes one UTF-16 unit on its own (surrogates included) as 1 to 3 bytes; returns the count.
inline int EncodeUtf8Unit(char16_t unit, char* out) {
    unsigned u = unit;
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

inline bool IsAsciiSpace(unsigned c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace pstr

// Direct access to the fields of PString / PStringA for the string sources.
namespace pstr {
template <class S>
struct CharOf;
template <>
struct CharOf<PString> {
    using type = char16_t;
};
template <>
struct CharOf<PStringA> {
    using type = char;
};
}  // namespace pstr

template <class S>
struct PStringOps {
    using Ch = typename pstr::CharOf<S>::type;

    static bool IsShared(const S& s) { return s.m_buffer == pstr::EmptyBuffer(static_cast<Ch*>(nullptr)); }

    static void SetEmpty(S& s) {
        s.m_buffer = pstr::EmptyBuffer(static_cast<Ch*>(nullptr));
        s.m_capacity = 0;
        s.m_length = 0;
    }

    static Ch* Allocate(long long units) {
        if (units <= 0 || units > INT_MAX) pstr::FatalAllocation();
        Ch* p = static_cast<Ch*>(std::malloc(static_cast<size_t>(units) * sizeof(Ch)));
        if (!p) pstr::FatalAllocation();
        return p;
    }

    // Grows to exactly cap units (cap > capacity), keeping the text.
    static void GrowTo(S& s, long long cap) {
        if (cap > INT_MAX) pstr::FatalAllocation();
        if (IsShared(s)) {
            s.m_buffer = Allocate(cap);
            s.m_buffer[0] = 0;
            s.m_length = 0;
        } else {
            Ch* p = static_cast<Ch*>(std::realloc(s.m_buffer, static_cast<size_t>(cap) * sizeof(Ch)));
            if (!p) pstr::FatalAllocation();
            s.m_buffer = p;
        }
        s.m_capacity = static_cast<int>(cap);
    }

    static void Reserve(S& s, long long need) {
        if (s.m_capacity >= need) return;
        GrowTo(s, need + s.m_growStep + pstr::kSpare);
    }

    // Room for need units with growth by at least half the capacity (for writers that do not know
    // their final length).
    static void ReserveGeometric(S& s, long long need) {
        if (s.m_capacity >= need) return;
        long long cap = static_cast<long long>(s.m_capacity) + s.m_capacity / 2;
        if (cap < need + s.m_growStep + pstr::kSpare) cap = need + s.m_growStep + pstr::kSpare;
        if (cap > INT_MAX) cap = need <= INT_MAX ? INT_MAX : need;
        GrowTo(s, cap);
    }

    static Ch* Buffer(S& s) { return s.m_buffer; }
    static void SetLength(S& s, int n) {
        s.m_length = n;
        if (!IsShared(s)) s.m_buffer[n] = 0;
    }

    // Replaces the text by count units from source (which may lie inside the string's own buffer).
    static void Assign(S& s, const Ch* source, int count) {
        if (count == 0) {
            if (!IsShared(s)) SetLength(s, 0);
            return;
        }
        if (s.Owns(source)) {
            std::memmove(s.m_buffer, source, static_cast<size_t>(count) * sizeof(Ch));
        } else {
            Reserve(s, static_cast<long long>(count) + 1);
            std::memcpy(s.m_buffer, source, static_cast<size_t>(count) * sizeof(Ch));
        }
        SetLength(s, count);
    }

    // Appends count units from source (which may lie inside the string's own buffer).
    static void AppendRange(S& s, const Ch* source, int count) {
        if (count <= 0) return;
        long long need = static_cast<long long>(s.m_length) + count + 1;
        if (s.Owns(source)) {
            ptrdiff_t offset = source - s.m_buffer;
            Reserve(s, need);
            source = s.m_buffer + offset;
        } else {
            Reserve(s, need);
        }
        std::memmove(s.m_buffer + s.m_length, source, static_cast<size_t>(count) * sizeof(Ch));
        SetLength(s, s.m_length + count);
    }
};

#include <locale.h>

namespace pstr {
// The "C" locale, for the C library's number functions (created once, never freed).
locale_t CLocale();
}  // namespace pstr
