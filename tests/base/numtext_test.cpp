/*
 * Tests the conversion between numbers and char16_t text: parsing decimal text into double or
 * int64 and reporting where parsing stopped, writing integers in radices 2 to 36, and writing
 * doubles with six decimals into a buffer of a given size. Each test walks a table of cases. Every
 * case checks both the text produced and the value or success flag returned, so a cut-off result
 * is told apart from a full one.
 */
#include "base/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "base/pstring.h"

namespace {

// Converts the wide text to UTF-8 so that comparisons and failure messages read as plain strings.
std::string U8(const char16_t* s) { return WideToUtf8(s).c_str(); }

// end is the number of units consumed: for "  -12.5e2x" the two blanks and "-12.5e2" are taken, so
// end is 9 and points at the x; for "1e+" an exponent with no digits is not taken, so end stops at
// 1.
TEST(NumText, StrToDouble) {
    struct Case {
        const char16_t* text;
        double value;
        int end;
    } cases[] = {
        {u"  -12.5e2x", -1250.0, 9},
        {u"1e", 1.0, 1},
        {u"1e+", 1.0, 1},
        {u"abc", 0.0, 0},
        {u"  .", 0.0, 0},
        {u" -", 0.0, 0},
        {u"0.001", 0.001, 5},
        {u"1.2.3", 1.2, 3},
        {u"1234567890123456789012345", 1.2345678901234567890e24, 25},
        {u"000000000000000000000000012.5", 12.5, 29},
        {u"0.1", 0.1, 3},
        {u"+.5", 0.5, 3},
        {u"7.", 7.0, 2},
        {u"\t\n\v\f\r 3", 3.0, 7},
        {u"1.7976931348623157e308", 1.7976931348623157e308, 22},
        {u"4.9406564584124654e-324", 4.9406564584124654e-324, 23},
        {u"2.2250738585072014e-308", 2.2250738585072014e-308, 23},
        {u"123456.789e-3", 123.456789, 13},
        {u"1e400", std::numeric_limits<double>::infinity(), 5},
        {u"1e-400", 0.0, 6},
        {u"1e99999999999999999999", std::numeric_limits<double>::infinity(), 22},
        {u"0e99999", 0.0, 7},
        // No forms beyond plain decimal numbers.
        {u"inf", 0.0, 0},
        {u"nan", 0.0, 0},
        {u"0x10", 0.0, 1},
        {u"\u00a01", 0.0, 0},
    };
    // Each case is checked three ways: the value, the end offset, and that the form without an end
    // pointer gives the same value.
    for (const Case& c : cases) {
        const char16_t* end = nullptr;
        double v = StrToDouble(c.text, &end);
        EXPECT_EQ(v, c.value) << U8(c.text);
        EXPECT_EQ(end - c.text, c.end) << U8(c.text);
        EXPECT_EQ(StrToDouble(c.text), v);
    }
    // A parsed negative zero keeps its sign bit even though it compares equal to zero.
    EXPECT_TRUE(std::signbit(StrToDouble(u"-0")));
    EXPECT_EQ(DigitValue(u'0'), 0);
    EXPECT_EQ(DigitValue(u'9'), 9);
    EXPECT_EQ(DigitValue(u'a'), -1);
    // Only ASCII digits count, so an Arabic-Indic digit gives -1 like a letter.
    EXPECT_EQ(DigitValue(u'\u0661'), -1);
}

// Blanks and one sign are taken, then digits until the first non-digit; "+-1" has two signs and
// gives 0, and 18446744073709551617 is 2^64 + 1, which wraps to 1.
TEST(NumText, StrToInt64) {
    struct Case {
        const char16_t* text;
        int64_t value;
    } cases[] = {
        {u" +42", 42},
        {u"-7x", -7},
        {u"x", 0},
        {u"\t\r\n-0012", -12},
        {u"+-1", 0},
        {u"9223372036854775807", INT64_MAX},
        {u"-9223372036854775808", INT64_MIN},
        {u"9223372036854775808", INT64_MIN},  // wraps: no overflow check
        {u"18446744073709551617", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(StrToInt64(c.text), c.value) << U8(c.text);
}

// buf holds 70 units, room for the 64 binary digits of UINT64_MAX plus the terminator.
TEST(NumText, IntegerTexts) {
    char16_t buf[70];
    // In radix 16 a negative value is written as its 64-bit two's-complement pattern; only radix
    // 10 writes a minus sign.
    EXPECT_EQ(U8(Int64ToText(-255, buf, 16)), "ffffffffffffff01");
    EXPECT_EQ(U8(Int64ToText(-255, buf, 10)), "-255");
    EXPECT_EQ(U8(Int64ToText(INT64_MIN, buf, 10)), "-9223372036854775808");
    EXPECT_EQ(U8(Int64ToText(INT64_MAX, buf, 36)), "1y2p0ij32e8e7");
    EXPECT_EQ(U8(Int64ToText(0, buf, 10)), "0");
    EXPECT_EQ(U8(UInt64ToText(UINT64_MAX, buf, 2)), std::string(64, '1'));
    EXPECT_EQ(U8(UInt64ToText(UINT64_MAX, buf, 10)), "18446744073709551615");
    EXPECT_EQ(U8(UInt32ToText(0, buf, 10)), "0");
    EXPECT_EQ(U8(UInt32ToText(4294967295u, buf, 16)), "ffffffff");
    // The function returns the buffer it was given, so calls can be nested inside an expression.
    EXPECT_EQ(Int64ToText(5, buf, 10), buf);
    // A radix outside 2 to 36 writes an empty string rather than digits.
    for (int radix : {0, 1, 37, -10}) EXPECT_EQ(U8(Int64ToText(12, buf, radix)), "") << radix;
}

// Values are written with six decimals and rounded: 2.9999996 becomes 3.000000. Infinities give
// "Inf" and NaN gives "0.000000", both with a false result. -0.0 loses its sign, but -1e-9 keeps
// it, as "-0.000000".
TEST(NumText, DoubleToStr) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
        bool result;
    } cases[] = {
        {1.5, "1.500000", true},
        {0.0, "0.000000", true},
        {-2.25, "-2.250000", true},
        {2.9999996, "3.000000", true},
        {1234567.0000004, "1234567.000000", true},
        {0.1, "0.100000", true},
        {2.0000004, "2.000000", true},
        {-0.0, "0.000000", true},
        {0.0000005, "0.000001", true},
        {-1e-9, "-0.000000", true},
        {2147483647.25, "2147483647.250000", true},
        {4294967296.5, "4294967296.500000", true},
        {1e10, "10000000000", true},  // the half-millionth added vanishes: no fraction left
        {9007199254740993.0, "9007199254740992", true},
        {1e20, "100000000000000000000", true},
        {-1e25, "-10000000000000000905969664", true},
        {inf, "Inf", false},
        {-inf, "-Inf", false},
        {std::nan(""), "0.000000", false},
        {-std::nan(""), "0.000000", false},
    };
    for (const Case& c : cases) {
        char16_t buf[200];
        EXPECT_EQ(DoubleToStr(buf, 200, c.value), c.result) << c.text;
        EXPECT_EQ(U8(buf), c.text);
    }
    // 251 integer digits do not fit in 200 units: cut to 199 digits, not a success.
    char16_t big[200];
    char exact[300];
    // snprintf with %.0f gives the exact integer digits of 1e250 to compare with; the 200-unit
    // buffer keeps 199 of them plus the terminator.
    std::snprintf(exact, sizeof exact, "%.0f", 1e250);
    EXPECT_FALSE(DoubleToStr(big, 200, 1e250));
    EXPECT_EQ(U8(big), std::string(exact, 199));
}

// Every write stays within the size given, the terminator included.
TEST(NumText, DoubleToStrStaysWithinTheBuffer) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int size;
        const char* text;
        bool result;
    } cases[] = {
        {1.5, 4, "1.5", true},
        {1.5, 3, "", false},
        {12.5, 4, "12.", true},
        {123.5, 4, "123", true},
        {1234.5, 4, "123", false},
        {-1.5, 4, "-1.", true},
        {-inf, 4, "-In", false},
        {inf, 4, "Inf", false},
        {3.25, 6, "3.250", true},
        {std::nan(""), 5, "0.00", false},
    };
    for (const Case& c : cases) {
        char16_t buf[16];
        for (char16_t& u : buf) u = u'#';
        EXPECT_EQ(DoubleToStr(buf, c.size, c.value), c.result) << c.text;
        if (c.size < 4) {
            EXPECT_EQ(buf[0], u'#');
            continue;
        }
        EXPECT_EQ(U8(buf), c.text);
        for (int i = c.size; i < 16; ++i) EXPECT_EQ(buf[i], u'#') << c.text << " at " << i;
    }
    // A null buffer returns false.
    EXPECT_FALSE(DoubleToStr(nullptr, 200, 1.0));
}

}  // namespace
