// Number texts: decimal reading and writing of doubles and 64-bit integers on UTF-16 text.
#include "base/numtext.h"

#include <cmath>
#include <cstdio>

namespace {

// Blank means a space or any character from 9 to 13 (tab, line feed, vertical tab, form feed,
// carriage return).
bool IsBlank(char16_t c) { return c == ' ' || (c >= 9 && c <= 13); }

// Writes text (at most room - 1 units of it) and a terminator; returns the units written.
int PutBounded(char16_t* p, int room, const char* text, int n) {
    // A room of zero or less writes nothing, not even a terminator.
    if (room <= 0) return 0;
    // For example room 3 with the text "Inf" writes "In" and the terminator, and returns 2.
    if (n > room - 1) n = room - 1;
    for (int i = 0; i < n; ++i) p[i] = static_cast<char16_t>(text[i]);
    p[n] = 0;
    return n;
}

}  // namespace

int DigitValue(char16_t c) { return (c >= u'0' && c <= u'9') ? c - u'0' : -1; }

double StrToDouble(const char16_t* text, const char16_t** end) {
    if (!text) {
        if (end) *end = text;
        return 0.0;
    }
    const char16_t* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    // Digits accumulate in long double up to 20 significant digits. Each fraction digit lowers the
    // exponent, and each digit past the 20th raises it again. The net effect is that extra integer
    // digits scale by 10 and extra fraction digits are dropped. For example "0.0025" gives value
    // 25 and exponent -4.
    long double value = 0;
    long long exponent = 0;
    int significant = 0;
    bool anyDigit = false, point = false;
    for (;; ++p) {
        if (*p == u'.') {
            // A second '.' ends the number, and *end points at it.
            if (point) break;
            point = true;
            continue;
        }
        int d = DigitValue(*p);
        if (d < 0) break;
        anyDigit = true;
        if (point) --exponent;
        if (d == 0 && significant == 0) continue;  // leading zeros are not significant
        if (significant < 20) {
            value = value * 10 + d;
            ++significant;
        } else {
            ++exponent;
        }
    }
    // A sign or point without any digit is no number at all: the result is 0 and *end is the text
    // itself, blanks included.
    if (!anyDigit) {
        if (end) *end = text;
        return 0.0;
    }
    if (negative) value = -value;
    if (*p == u'e' || *p == u'E') {
        const char16_t* q = p + 1;
        bool negativeExponent = false;
        if (*q == u'+' || *q == u'-') {
            negativeExponent = *q == u'-';
            ++q;
        }
        // An 'e' not followed by a digit (after an optional sign) is not part of the number, and
        // *end stays on the 'e'.
        if (DigitValue(*q) >= 0) {
            long long e = 0;
            // Digits are still consumed once e reaches 347 but no longer accumulated, so e stays
            // below 3470.
            for (; DigitValue(*q) >= 0; ++q)
                if (e < 347) e = e * 10 + DigitValue(*q);
            exponent += negativeExponent ? -e : e;
            p = q;
        }
    }
    if (value != 0 && exponent != 0) {
        // Takes the magnitude of the exponent in unsigned arithmetic so that negating the most
        // negative value cannot overflow.
        unsigned long long m = exponent < 0 ? 0ull - static_cast<unsigned long long>(exponent)
                                            : static_cast<unsigned long long>(exponent);
        long double power = 10;
        // Square-and-multiply over the bits of the magnitude. For exponent 5 (binary 101) the
        // value is multiplied by 10 and then by 10^4, squaring power from 10 to 100 to 10^4 in
        // between.
        while (m) {
            if (m & 1) {
                if (exponent < 0)
                    value /= power;
                else
                    value *= power;
            }
            m >>= 1;
            // Skips the squaring after the last bit, where it would be unused and could overflow
            // needlessly.
            if (m) power *= power;
        }
    }
    if (end) *end = p;
    return static_cast<double>(value);
}

double StrToDouble(const char16_t* text) { return StrToDouble(text, nullptr); }

int64_t StrToInt64(const char16_t* text) {
    if (!text) return 0;
    const char16_t* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    uint64_t value = 0;
    // Accumulation and negation are done in uint64_t, where overflow wraps modulo 2^64 instead of
    // being undefined.
    for (int d; (d = DigitValue(*p)) >= 0; ++p) value = value * 10 + static_cast<uint64_t>(d);
    return static_cast<int64_t>(negative ? 0 - value : value);
}

char16_t* Int64ToTextCore(uint64_t value, char16_t* buffer, int radix, bool negative) {
    if (!buffer) return buffer;
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return buffer;
    }
    char16_t* p = buffer;
    if (negative) {
        *p++ = u'-';
        // Negating in unsigned arithmetic gives the magnitude even for the most negative int64
        // value, 2^63.
        value = 0 - value;
    }
    char16_t* first = p;
    // The do-while writes at least one digit, so 0 becomes "0".
    do {
        unsigned d = static_cast<unsigned>(value % static_cast<unsigned>(radix));
        *p++ = static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10);
        value /= static_cast<unsigned>(radix);
    } while (value);
    *p-- = 0;
    // Digits were produced least significant first. After the terminator p steps back to the last
    // digit, and this loop reverses the digits in place: 26 in radix 10 is produced as "62" and
    // turned into "26".
    while (first < p) {
        char16_t t = *first;
        *first++ = *p;
        *p-- = t;
    }
    return buffer;
}

char16_t* Int64ToText(int64_t value, char16_t* buffer, int radix) {
    // In other radixes a negative value is written as its 64-bit two's-complement pattern; for
    // example -1 in radix 16 gives sixteen 'f' digits.
    return Int64ToTextCore(static_cast<uint64_t>(value), buffer, radix, radix == 10 && value < 0);
}

char16_t* UInt64ToText(uint64_t value, char16_t* buffer, int radix) {
    return Int64ToTextCore(value, buffer, radix, false);
}

char16_t* UInt32ToText(uint32_t value, char16_t* buffer, int radix) {
    return Int64ToTextCore(value, buffer, radix, false);
}

bool DoubleToStr(char16_t* buffer, int size, double value) {
    if (!buffer || size < 4) return false;
    // Not-a-number is written as zero, and the result is false.
    const bool notANumber = std::isnan(value);
    if (notANumber) value = 0.0;
    char16_t* p = buffer;
    int room = size;  // units left, the terminator's included
    if (value < 0) {
        *p++ = u'-';
        --room;
        value = -value;
    }
    // For finite nonzero doubles, dividing by 4 changes the value, so this test catches infinity.
    // A '-' has already been written for negative infinity, giving "-Inf".
    if (value != 0 && value == value / 4) {  // infinity
        PutBounded(p, room, "Inf", 3);
        return false;
    }
    double integral;
    // Adding half a millionth before splitting makes the truncation of the sixth decimal round
    // half up. For example 1.4999996 gives integral part 1 and a fraction of about 0.5000001,
    // printed as 1.500000.
    double fraction = std::modf(value + 0.0000005, &integral);
    // Integer digits, exact for every magnitude (the C library prints integral values exactly).
    char digits[400];
    int n;
    // Below 2^64 the integral part converts to uint64_t exactly; larger values are printed by
    // snprintf with no decimals.
    if (integral < 18446744073709551616.0) {
        uint64_t v = static_cast<uint64_t>(integral);
        char rev[24];
        int k = 0;
        do {
            rev[k++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        for (n = 0; n < k; ++n) digits[n] = rev[k - 1 - n];
    } else {
        n = std::snprintf(digits, sizeof digits, "%.0f", integral);
        // If formatting fails or overflows the local buffer, no integer digits are written.
        if (n < 0 || n >= static_cast<int>(sizeof digits)) n = 0;
    }
    // The n digits plus the terminator must fit in what is left after a possible sign.
    if (n + 1 > room) {  // the integer digits do not fit: cut short, not a success
        PutBounded(p, room, digits, n);
        return false;
    }
    p += PutBounded(p, room, digits, n);
    room -= n;
    // No point is written when nothing of the fraction is left after the addition (as for very
    // large magnitudes) or when no unit remains beyond the terminator.
    if (fraction == 0.0 || room < 2) return !notANumber;
    *p++ = u'.';
    --room;
    // Six decimals come from truncating fraction times 10^6. The clamp keeps the result at 999999
    // if the product reaches 10^6.
    unsigned f = static_cast<unsigned>(fraction * 1000000.0);
    if (f > 999999) f = 999999;
    char decimals[6];
    // Filled from the right so that leading zeros are kept: f = 42 gives "000042".
    for (int i = 5; i >= 0; --i, f /= 10) decimals[i] = static_cast<char>('0' + f % 10);
    // PutBounded cuts the decimals to whatever room is left.
    PutBounded(p, room, decimals, 6);
    return !notANumber;
}
