#pragma once
// Number texts: every number written to or read from the system's own files goes through these.
// They never depend on the process locale.
#include <cstdint>

// Reads a decimal number: white space, optional sign, digits with at most one '.', optional
// exponent. No hexadecimal, infinity or not-a-number forms. When no digit is read the result is 0
// and *end is text itself. The value is scaled in extended precision.
double StrToDouble(const char16_t* text, const char16_t** end);
double StrToDouble(const char16_t* text);

// 0-9 for '0'-'9', otherwise -1.
int DigitValue(char16_t c);

// Leading blanks (space, 9-13), one optional sign, decimal digits accumulated in 64 bits (wrapping);
// 0 when there are no digits.
int64_t StrToInt64(const char16_t* text);

// Digit writers (0-9 then a-z). The buffer must hold 65 units for any 64-bit value in radix 2
// (66 with a sign). A radix outside 2-36 writes an empty text. Each returns buffer.
char16_t* Int64ToTextCore(uint64_t value, char16_t* buffer, int radix, bool negative);
char16_t* Int64ToText(int64_t value, char16_t* buffer, int radix);  // '-' only in radix 10
char16_t* UInt64ToText(uint64_t value, char16_t* buffer, int radix);
char16_t* UInt32ToText(uint32_t value, char16_t* buffer, int radix);

// Writes value with exactly six decimals (rounded half up at the seventh), e.g. "1.500000",
// "-2.250000". size counts units including the terminator; nothing is written beyond it.
// false for a null buffer or size below 4 (nothing written), for infinity ("Inf", "-Inf"),
// for not-a-number ("0.000000") and when the integer digits do not fit (text cut short).
bool DoubleToStr(char16_t* buffer, int size, double value);
