/*
 * Tests a UTF-16 string class and its 8-bit counterpart. They cover the shared empty buffer, the
 * capacity growth rule, and arguments that point into the string's own buffer. They also cover
 * searching, comparison, trimming and replacing, and a printf-style formatter that ignores the C
 * locale, accepts the Windows size modifiers and caps huge widths. The rest checks number parsing
 * and conversions between UTF-16, UTF-8, Latin-1 and an 8-bit ANSI set. The helpers turn results
 * into UTF-8, hex bytes or raw code units, so that gtest failures print readably.
 */
#include "base/pstring.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Compares results against narrow UTF-8 literals.
std::string U8(const char16_t* s) { return WideToUtf8(s).c_str(); }
std::string U8(const PString& s) { return U8(s.c_str()); }

// Writes each byte as two uppercase hex digits separated by spaces. b holds a space, two digits
// and a terminator, exactly 4 chars.
std::string Hex(const PStringA& s) {
    std::string out;
    char b[4];
    for (int i = 0; i < s.Length(); ++i) {
        std::snprintf(b, sizeof b, "%s%02X", i ? " " : "", static_cast<unsigned char>(s.c_str()[i]));
        out += b;
    }
    return out;
}

// Keeps exact UTF-16 units, for cases where a UTF-8 round trip could hide the difference.
std::u16string Units(const PString& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.Length())); }

// Sends variadic arguments through a va_list to PrintfV, to test that entry point.
PString FormatV(const char16_t* format, ...) {
    va_list ap;
    va_start(ap, format);
    PString s;
    s.PrintfV(format, ap);
    va_end(ap);
    return s;
}

// Switches the process locale for one test and back.
class ScopedLocale {
public:
    // The old locale name is copied into a std::string before switching, because the pointer
    // setlocale returns can be overwritten by the next call. ok() reports whether the requested
    // locale exists on this machine.
    explicit ScopedLocale(const char* name) : m_old(std::setlocale(LC_ALL, nullptr)) {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok;
};

// Default-constructed, empty-literal and empty-assigned strings all point at one static buffer:
// capacity 0, non-null, terminated. The 8-bit class does the same, and a null pointer builds an
// empty string.
TEST(PString, EmptyStringsShareOneBufferAndFreeNothing) {
    PString a, b;
    PString c(u"");
    PString d;
    d = u"";
    for (const PString* s : {&a, &b, &c, &d}) {
        EXPECT_EQ(s->GetCapacity(), 0);
        EXPECT_EQ(s->Length(), 0);
        ASSERT_NE(s->c_str(), nullptr);
        EXPECT_EQ(s->c_str()[0], 0);
        EXPECT_EQ(s->c_str(), a.c_str());
    }
    PStringA e, f("");
    EXPECT_EQ(e.c_str(), f.c_str());
    EXPECT_EQ(f.GetCapacity(), 0);
    // A null text is taken as empty.
    PString n(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(n.IsEmpty());
}

// The numbers fit "units needed including the terminator, plus the grow step, plus 16". A 10-unit
// copy gives 11+16=27; appending up to length 27 gives 28+16=44; "abc" with step 100 gives
// 4+100+16=120. A size of 10 gives 26, a copy does not inherit the grow step, and assigning empty
// text keeps the 44-unit buffer.
TEST(PString, CapacityFollowsTheGrowthRule) {
    PString s(u"0123456789");
    PString copy(s);
    EXPECT_EQ(copy.GetCapacity(), 27);
    copy.Append(u"abcdefghijklmnop");  // length 26 still fits 27
    EXPECT_EQ(copy.GetCapacity(), 27);
    copy.Append(u'x');
    EXPECT_EQ(copy.GetCapacity(), 28 + 16);

    // Assigning an empty text keeps an owned buffer.
    copy = u"";
    EXPECT_EQ(copy.Length(), 0);
    EXPECT_EQ(copy.GetCapacity(), 44);

    PString sized(10);
    EXPECT_EQ(sized.GetCapacity(), 26);
    EXPECT_TRUE(sized.IsEmpty());

    PStringA a;
    a.SetGrowStep(100);
    a.Append("abc");
    EXPECT_EQ(a.GetCapacity(), 4 + 100 + 16);
    PStringA b(a);
    EXPECT_EQ(b.GetGrowStep(), 0);
}

// Text taken from the string's own buffer stays valid while the buffer moves.
TEST(PString, OwnTextAsArgumentIsReadBeforeTheBufferMoves) {
    // The first append fits, so no reallocation happens. Each later append reallocates while its
    // source still lies in the old buffer: 11+5=16 units, then 32, then 64.
    PString s(u"hello world");
    s.Append(s.c_str() + 6);  // fits: the buffer stays
    // Each of these moves the buffer while appending from it.
    EXPECT_EQ(U8(s), "hello worldworld");
    s.Append(s);
    s.Append(s.c_str());
    EXPECT_EQ(U8(s), "hello worldworldhello worldworldhello worldworldhello worldworld");
    EXPECT_EQ(s.Length(), 64);

    PString t(u"abcdef");
    // Assigning a suffix of itself, then self-assignment.
    t = t.c_str() + 2;
    EXPECT_EQ(U8(t), "cdef");
    t = t;
    EXPECT_EQ(U8(t), "cdef");

    PString r(u"a-b-c");
    // Both arguments point into r, giving "a-b-c" to "ab-c". In q, each "x" becomes "xyx" without
    // the new text being searched again: "xyx" + "y" + "xyx".
    r.Replace(r.c_str() + 1, r.c_str() + 2);  // from "-b-c" to "b-c"
    EXPECT_EQ(U8(r), "ab-c");
    PString q(u"xyx");
    q.Replace(q.c_str() + 2, q.c_str());  // every "x" by "xyx"
    EXPECT_EQ(U8(q), "xyxyxyx");

    PString trim(u"xAAx");
    trim.Trim(trim.c_str() + 3);
    EXPECT_EQ(U8(trim), "AA");

    PString f(u"abc");
    // The arguments are f itself and its buffer, and the result still reads "abc" from both.
    f.Printf(u"%s-%s", f, f.c_str());
    EXPECT_EQ(U8(f), "abc-abc");

    // Gives 10+5=15 chars, then 30. The pattern a.c_str()+28 is "89", and each of its two
    // occurrences becomes "!".
    PStringA a("0123456789");
    a.Append(a.c_str() + 5);
    a.Append(a);
    EXPECT_STREQ(a.c_str(), "012345678956789012345678956789");
    a.Replace(a.c_str() + 28, "!");  // "89" -> "!"
    EXPECT_STREQ(a.c_str(), "01234567!567!01234567!567!");
}

// Counts past the end are clamped, a negative Left count gives "", a negative Mid start acts as 0
// and keeps the count, and a negative Mid count gives "". When the needle is missing, BeforeFirst
// returns the whole string and AfterFirst returns "". AfterLast returns the whole string both when
// the needle is missing and when it is empty.
TEST(PString, Substrings) {
    const PString s(u"ab.cd.ef");
    struct Case {
        PString got;
        const char* want;
    } cases[] = {
        {s.Left(2), "ab"},
        {s.Left(100), "ab.cd.ef"},
        {s.Left(-1), ""},
        {PString(u"abcde").Mid(5, 3), ""},
        {PString(u"abcde").Mid(2, 100), "cde"},
        {PString(u"abcde").Mid(-2, 2), "ab"},
        {PString(u"abcde").Mid(1, -4), ""},
        {s.BeforeFirst(u'.'), "ab"},
        {s.BeforeFirst(u"cd"), "ab."},
        {s.BeforeFirst(u"zz"), "ab.cd.ef"},
        {s.AfterFirst(u'.'), "cd.ef"},
        {s.AfterFirst(u'z'), ""},
        {s.AfterFirst(u".c"), "d.ef"},
        {s.AfterFirst(u"zz"), ""},
        {s.AfterLast(u"."), "ef"},
        {s.AfterLast(u"zz"), "ab.cd.ef"},
        {s.AfterLast(u""), "ab.cd.ef"},
    };
    for (const Case& c : cases) EXPECT_EQ(U8(c.got), c.want);

    const PStringA a("key: value");
    EXPECT_STREQ(a.BeforeFirst(":").c_str(), "key");
    EXPECT_STREQ(a.BeforeFirst('#').c_str(), "key: value");
    EXPECT_STREQ(a.AfterFirst(' ').c_str(), "value");
    EXPECT_STREQ(a.Mid(5, 2).c_str(), "va");
}

TEST(PString, Searching) {
    const PString s(u"abcabc");
    // An empty needle is found at 0, and '\0' is found at the length, where the terminator sits.
    // An empty set for FindFirstOf finds nothing.
    EXPECT_EQ(s.Find(u"ca"), 2);
    EXPECT_EQ(s.Find(u"x"), -1);
    EXPECT_EQ(s.Find(u""), 0);
    EXPECT_EQ(s.Find(u'c'), 2);
    EXPECT_EQ(s.Find(u'\0'), 6);
    EXPECT_EQ(s.FindFirstOf(u"xc"), 2);
    EXPECT_EQ(s.FindFirstOf(u"xy"), -1);
    EXPECT_EQ(s.FindFirstOf(u""), -1);
    EXPECT_EQ(s.FindLast(u"bc"), 4);
    EXPECT_EQ(s.FindLast(u'a'), 3);
    EXPECT_EQ(s.FindLast(u""), -1);  // ends instead of finding the empty text for ever
    // FindLast reports the last of the non-overlapping matches found from the start: in "aaa", the
    // match at 0 resumes the scan at 2, so 0 comes back.
    EXPECT_EQ(PString(u"aaaa").FindLast(u"aa"), 2);
    EXPECT_EQ(PString(u"aaa").FindLast(u"aa"), 0);  // non-overlapping occurrences from the start
    // Count skips overlaps, treats a negative start as 0, and a start past the end gives 0.
    EXPECT_EQ(s.Count(0, u"bc"), 2);
    EXPECT_EQ(s.Count(2, u"bc"), 1);
    EXPECT_EQ(s.Count(0, u""), 0);
    EXPECT_EQ(PString(u"aaaa").Count(0, u"aa"), 2);
    EXPECT_EQ(s.Count(99, u"a"), 0);
    EXPECT_EQ(s.Count(-3, u"a"), 2);

    // Empty prefixes and suffixes never match. "aaa" does not end with "aa", which agrees with
    // FindLast's answer of 0 for that pair.
    EXPECT_TRUE(s.StartsWith(u"ab"));
    EXPECT_FALSE(s.StartsWith(u""));
    EXPECT_FALSE(s.StartsWith(u"bc"));
    EXPECT_TRUE(s.StartsWith(u'a'));
    EXPECT_TRUE(s.EndsWith(u"bc"));
    EXPECT_FALSE(s.EndsWith(u""));
    EXPECT_FALSE(PString(u"aaa").EndsWith(u"aa"));
    EXPECT_TRUE(s.EndsWith(u'c'));
    EXPECT_FALSE(s.EndsWith(u'b'));
    // An empty string ends with no character (not found is not "at length - 1").
    EXPECT_FALSE(PString().EndsWith(u'x'));
    EXPECT_FALSE(PString().StartsWith(u'x'));

    const PStringA a("a=b=c");
    EXPECT_EQ(a.Find("=c"), 3);
    EXPECT_EQ(a.Find('='), 1);
    EXPECT_EQ(a.Find('\0'), 5);
    EXPECT_EQ(a.Count(0, "="), 2);
}

// Cmp orders by UTF-16 unit value, so U+00E9 sorts after 'z'. CmpNoCase folds only ASCII letters,
// and folds them to lower case: '_' (95) then sorts before 'a' (97), where folding up to 'A' (65)
// would reverse the order. É and é stay different.
TEST(PString, ComparisonFoldsAsciiOnly) {
    EXPECT_TRUE(PString(u"abc") == u"abc");
    EXPECT_FALSE(PString(u"abc") == u"ab");
    EXPECT_TRUE(PString() == u"");
    EXPECT_LT(PString(u"ab").Cmp(u"abc"), 0);
    EXPECT_GT(PString(u"\u00e9").Cmp(u"z"), 0);  // by unit value
    EXPECT_EQ(PString(u"HeLLo").CmpNoCase(u"hello"), 0);
    EXPECT_LT(PString(u"_").CmpNoCase(u"a"), 0);  // letters fold to lower case
    EXPECT_NE(PString(u"\u00c9").CmpNoCase(u"\u00e9"), 0);
    // The Turkish dotted and dotless i fold nowhere, whatever the process locale.
    ScopedLocale tr("tr_TR.UTF-8");
    EXPECT_EQ(PString(u"TITLE").CmpNoCase(u"title"), 0);
    EXPECT_NE(PString(u"\u0131").CmpNoCase(u"I"), 0);
    EXPECT_NE(PString(u"\u0130").CmpNoCase(u"i"), 0);
}

// Remove leaves the string unchanged for a start at or past the end or for a negative count, and
// treats a negative start as 0. RemoveFirst and RemoveLast clamp to the length.
TEST(PString, RemoveAndTrim) {
    struct Case {
        int pos, count;
        const char* want;
    } removes[] = {
        {1, 2, "adef"}, {4, 100, "abcd"}, {6, 1, "abcdef"}, {7, 1, "abcdef"},
        {2, 0, "abcdef"}, {-2, 2, "cdef"}, {2, -1, "abcdef"},
    };
    for (const Case& c : removes) {
        PString s(u"abcdef");
        EXPECT_EQ(U8(s.Remove(c.pos, c.count)), c.want) << c.pos << "," << c.count;
        PStringA a("abcdef");
        EXPECT_STREQ(a.Remove(c.pos, c.count).c_str(), c.want);
    }
    EXPECT_EQ(U8(PString(u"abcdef").RemoveFirst(2)), "cdef");
    EXPECT_EQ(U8(PString(u"abcdef").RemoveLast(2)), "abcd");
    EXPECT_EQ(U8(PString(u"abcdef").RemoveLast(10)), "");
    EXPECT_STREQ(PStringA("abc").RemoveFirst(10).c_str(), "");

    // The default trim also strips U+00A0 and U+3000. With a set, any character of the set is
    // stripped.
    EXPECT_EQ(U8(PString(u" \t\r\n x y \u00a0\u3000").Trim()), "x y");
    EXPECT_EQ(U8(PString(u"  x  ").TrimLeft()), "x  ");
    EXPECT_EQ(U8(PString(u"  x  ").TrimRight()), "  x");
    EXPECT_EQ(U8(PString(u" \t ").Trim()), "");
    EXPECT_EQ(U8(PString(u"--x-y--").Trim(u"-")), "x-y");
    EXPECT_EQ(U8(PString(u"ab-x-ba").TrimLeft(u"ab")), "-x-ba");
    EXPECT_EQ(U8(PString(u"ab-x-ba").TrimRight(u"ab")), "ab-x-");
}

// A start at the length, an empty text or an empty needle changes nothing. "aaaa" with "aa" to "a"
// gives "aa", because replaced text is not searched again, and a negative start acts as 0. Length
// must stay equal to the terminated text's length.
TEST(PString, Replace) {
    struct Case {
        const char16_t* text;
        int start;
        const char16_t* from;
        const char16_t* to;
        const char* want;
    } cases[] = {
        {u"aXa", 0, u"a", u"bb", "bbXbb"},
        {u"aXa", 2, u"a", u"b", "aXb"},
        {u"aXa", 3, u"a", u"b", "aXa"},
        {u"", 0, u"a", u"b", ""},
        {u"aXa", 0, u"", u"b", "aXa"},
        {u"aaaa", 0, u"aa", u"a", "aa"},
        {u"abcabc", 0, u"bc", u"", "aa"},
        {u"abc", -5, u"c", u"C", "abC"},
    };
    for (const Case& c : cases) {
        PString s(c.text);
        s.Replace(c.start, c.from, c.to);
        EXPECT_EQ(U8(s), c.want);
        EXPECT_EQ(s.Length(), static_cast<int>(std::strlen(c.want)));
    }
    PStringA a("a&b&c");
    EXPECT_STREQ(a.Replace("&", "&amp;").c_str(), "a&amp;b&amp;c");
    EXPECT_STREQ(a.Replace("", "x").c_str(), "a&amp;b&amp;c");
}

TEST(PString, Formatting) {
    // %s takes UTF-16 text, %hs UTF-8 text and %c one UTF-16 unit, and a %s precision counts
    // units. '*' takes width or precision from the arguments, and null text prints "(null)". Exact
    // halves round to even: 2.5 at zero decimals gives 2, and 2.25 at one decimal gives 2.2.
    EXPECT_EQ(U8(PString::Format(u"Failed to load screen from section: %s", u"Main")),
              "Failed to load screen from section: Main");
    EXPECT_EQ(U8(PString::Format(u"%u:%02u:%02u PM", 3u, 7u, 9u)), "3:07:09 PM");
    EXPECT_EQ(U8(PString::Format(u"%04u|%5d|%-5d|%+d|%x|%#X|%o|%lld|%I64u", 7u, -42, 42, 5, 255u, 255u, 8u,
                                 -9000000000LL, 18446744073709551615ULL)),
              "0007|  -42|42   |+5|ff|0XFF|10|-9000000000|18446744073709551615");
    EXPECT_EQ(U8(PString::Format(u"%.2f|%8.3e|%g|%G|%-8.1f|%08.2f|%.0f", 3.14159, 1234.5, 0.0001, 1e-10, 2.25,
                                 -3.5, 2.5)),
              "3.14|1.234e+03|0.0001|1E-10|2.2     |-0003.50|2");
    EXPECT_EQ(U8(PString::Format(u"[%5s|%-5s|%.2s|%c|%hs|%hc|%%]", u"ab", u"ab", u"abcd", u'\u20ac', "caf\xc3\xa9", 'x')),
              "[   ab|ab   |ab|\u20ac|caf\u00e9|x|%]");
    EXPECT_EQ(U8(PString::Format(u"%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 0.25)), "   1|2  |0.2");
    EXPECT_EQ(U8(PString::Format(u"%s|%hs", static_cast<const char16_t*>(nullptr), nullptr)), "(null)|(null)");
    // Missing arguments read as 0 and empty text; %n and unknown conversions are copied.
    EXPECT_EQ(U8(PString::Format(u"%d|%s|%n|%y|%")), "0||%n|%y|%");
    // An empty text first, and doubles for integer conversions: truncated and held in 64 bits.
    EXPECT_EQ(U8(PString::Format(u"%s|%d|%d|%lld|%d", u"", 1e300, -1e300, 2.9, std::numeric_limits<double>::quiet_NaN())),
              "|-1|0|2|0");
    // Printf replaces the content; a text longer than the first estimate comes out whole.
    PString s(u"old");
    // 5000 units plus the two brackets gives 5002, and "old" is gone.
    std::u16string big(5000, u'q');
    s.Printf(u"<%s>", big.c_str());
    EXPECT_EQ(s.Length(), 5002);
    EXPECT_EQ(Units(s), u"<" + big + u">");
    EXPECT_EQ(U8(FormatV(u"%s=%d %.1f %hs", u"k", 12, 0.5, "n")), "k=12 0.5 n");

    // %ls and %S take UTF-16 text and %lc one UTF-16 unit, all written out as UTF-8.
    const PStringA a = PStringA::Format("%s %d %ls %lc %S %5.1f", "x", -3, u"\u00e9\u20ac", u'\u00fc', u"w", 2.25);
    EXPECT_STREQ(a.c_str(), "x -3 \xc3\xa9\xe2\x82\xac \xc3\xbc w   2.2");
    // A precision never splits a UTF-8 sequence.
    EXPECT_STREQ(PStringA::Format("%.4ls|", u"a\u20acb").c_str(), "a\xe2\x82\xac|");
}

// The size modifiers of the Windows C library: I64 takes a 64-bit argument, I32 a 32-bit one, a bare I
// one of pointer size. A following conversion shows that exactly that argument was consumed.
TEST(PString, FormattingWindowsSizeModifiers) {
    // The trailing conversions prove the argument count: if a modifier read the wrong width,
    // "next", 7 or "end" would come out wrong. %022I64d puts the zeros after the sign.
    const long long kMin = std::numeric_limits<long long>::min();
    const unsigned long long kMax = std::numeric_limits<unsigned long long>::max();
    EXPECT_EQ(U8(PString::Format(u"%I64d|%s", kMin, u"next")), "-9223372036854775808|next");
    EXPECT_EQ(U8(PString::Format(u"%I64i|%d", 9223372036854775807LL, 7)), "9223372036854775807|7");
    EXPECT_EQ(U8(PString::Format(u"%I64u|%I64x|%I64X|%I64o|%d", kMax, kMax, kMax, kMax, 7)),
              "18446744073709551615|ffffffffffffffff|FFFFFFFFFFFFFFFF|1777777777777777777777|7");
    EXPECT_EQ(U8(PString::Format(u"%#I64x|%-22I64d|%022I64d|%+I64d", 0x1234567890ULL, kMin, kMin, 1LL)),
              "0x1234567890|-9223372036854775808  |-009223372036854775808|+1");
    EXPECT_EQ(U8(PString::Format(u"%I32d|%I32u|%I32x|%Id|%Iu|%s", -1, 4294967295u, 0xdeadbeefu, static_cast<ptrdiff_t>(kMin),
                                 static_cast<size_t>(kMax), u"end")),
              "-1|4294967295|deadbeef|-9223372036854775808|18446744073709551615|end");
    EXPECT_STREQ(PStringA::Format("%I64d %I64u %I64x %s", kMin, kMax, kMax, "end").c_str(),
                 "-9223372036854775808 18446744073709551615 ffffffffffffffff end");
    // Typed arguments: I32 keeps the low 32 bits, I64 all of them.
    const PFormatArg args[] = {PFormatArg(kMin), PFormatArg(kMin), PFormatArg(kMax)};
    // kMin has all of its low 32 bits zero, so %I32d prints 0.
    PString t;
    t.PrintfArgs(u"%I64d|%I32d|%I64x", args, 3);
    EXPECT_EQ(U8(t), "-9223372036854775808|0|ffffffffffffffff");
}

TEST(PString, FormattingIsCappedAndLocaleFree) {
    // A width or precision in the tens of millions exceeds the cap and gives an empty string; the
    // old content is dropped too.
    PString s(u"kept?");
    s.Printf(u"%40000000d", 1);
    EXPECT_TRUE(s.IsEmpty());
    PStringA a("kept?");
    a.Printf("%.80000000f", 1.0);
    EXPECT_TRUE(a.IsEmpty());
    for (const char* name : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
        ScopedLocale locale(name);
        if (!locale.ok()) continue;
        EXPECT_EQ(U8(PString::Format(u"%.2f %g %e", 1234.5, 0.5, 1.5)), "1234.50 0.5 1.500000e+00") << name;
        EXPECT_STREQ(PStringA::Format("%.1f", 2.5).c_str(), "2.5");
        EXPECT_DOUBLE_EQ(PString(u"1.5").ToDouble(), 1.5);
    }
}

TEST(PString, NumberAccessors) {
    // SetUInt replaces any existing text.
    EXPECT_EQ(U8(PString().SetUInt(4294967295u)), "4294967295");
    EXPECT_EQ(U8(PString(u"junk").SetUInt(0)), "0");
    struct Case {
        const char16_t* text;
        int radix;
        int32_t asLong;
        uint32_t asULong;
    } cases[] = {
        {u"  42xyz", 10, 42, 42},
        {u"-17", 10, -17, 4294967279u},
        {u"+8", 10, 8, 8},
        {u"2147483647", 10, 2147483647, 2147483647u},
        {u"2147483648", 10, 2147483647, 2147483648u},
        {u"-2147483648", 10, INT32_MIN, 2147483648u},
        {u"-2147483649", 10, INT32_MIN, 2147483647u},
        {u"4294967296", 10, 2147483647, 4294967295u},
        {u"-99999999999", 10, INT32_MIN, 4294967295u},
        {u"ff", 16, 255, 255},
        {u"0x1A", 16, 26, 26},
        {u"0x", 16, 0, 0},
        {u"0x1A", 10, 0, 0},
        {u"0x10", 0, 16, 16},
        {u"010", 0, 8, 8},
        {u"zz", 36, 1295, 1295},
        {u"12", 1, 0, 0},
        {u"12", 37, 0, 0},
        {u"", 10, 0, 0},
        {u"\u3000 7", 10, 7, 7},
    };
    for (const Case& c : cases) {
        PString s(c.text);
        EXPECT_EQ(s.ToLong(c.radix), c.asLong) << U8(c.text) << " radix " << c.radix;
        EXPECT_EQ(s.ToULong(c.radix), c.asULong) << U8(c.text) << " radix " << c.radix;
    }
    // ToInt reads base 10 and clamps the same way.
    EXPECT_EQ(PString(u" -12abc").ToInt(), -12);
    EXPECT_EQ(PString(u"99999999999").ToInt(), 2147483647);
    EXPECT_EQ(PString(u"abc").ToInt(), 0);
    EXPECT_EQ(PStringA("1f\r\n").ToULong(16), 31u);
    EXPECT_EQ(PStringA("0x7fffffff").ToLong(16), 2147483647);
    EXPECT_EQ(PStringA(" -5").ToLong(10), -5);
    EXPECT_DOUBLE_EQ(PString(u" 2.5e3x").ToDouble(), 2500.0);
    EXPECT_DOUBLE_EQ(PString(u"abc").ToDouble(), 0.0);
}

// Each UTF-16 unit is encoded on its own, so the two halves of a pair become two three-byte
// sequences.
TEST(PString, Utf8Encoding) {
    struct Case {
        std::u16string text;
        const char* bytes;
    } cases[] = {
        {u"A\u007f", "41 7F"},
        {u"\u0080", "C2 80"},
        {u"\u07ff", "DF BF"},
        {u"\u0800", "E0 A0 80"},
        {u"\uffff", "EF BF BF"},
        {u"\U0001F600", "ED A0 BD ED B8 80"},  // each unit of the pair on its own
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(WideToUtf8(c.text.c_str())), c.bytes);
    // With a count, only that many units are converted; the stale text is replaced, and null with
    // -1 gives empty.
    PStringA out("stale");
    ConvertWideToUtf8(u"abcdef", out, 3);
    EXPECT_STREQ(out.c_str(), "abc");
    ConvertWideToUtf8(nullptr, out, -1);
    EXPECT_TRUE(out.IsEmpty());
    // Three bytes per unit exceed the pre-size; the output grows.
    std::u16string cjk(3000, u'\u4e00');
    ConvertWideToUtf8(cjk.c_str(), out, -1);
    EXPECT_EQ(out.Length(), 9000);
    EXPECT_EQ(std::memcmp(out.c_str() + 8997, "\xe4\xb8\x80", 4), 0);
}

// The decoder accepts overlong forms, skips decoded zeros, turns four-byte sequences into
// surrogate pairs and joins the encoder's separately encoded halves. A sequence cut off by the
// terminator gives nothing.
TEST(PString, Utf8Decoding) {
    struct Case {
        const char* bytes;
        std::u16string want;
    } cases[] = {
        {"A\xc3\xa9\xe2\x82\xac", u"A\u00e9\u20ac"},
        {"\xe0\x81\x81", u"A"},                      // overlong forms give their value
        {"\xc0\x80x", u"x"},                         // a decoded zero adds nothing
        {"\xf0\x9f\x98\x80!", u"\U0001F600!"},       // a whole four-byte sequence: a surrogate pair
        {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {"\xed\xa0\xbd\xed\xb8\x80", u"\U0001F600"},  // what the encoder writes for a pair
        {"\xf0\x9f\x98" "A", u"\u07d8A"},            // a four-byte lead without its fourth byte
        {"\xf5\x80\x80", u"\u5000"},                 // not a four-byte sequence: read as three bytes
        {"\x80" "A", u"\u0001"},                      // continuation bytes taken as they come
        {"ab\xc3", u"ab"},                           // cut short by the terminator: nothing
        {"ab\xe2\x82", u"ab"},
        {"ab\xf0\x9f\x98", u"ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(Units(Utf8ToWide(c.bytes)), c.want) << Hex(PStringA(c.bytes));
    // A count ending inside a sequence: nothing of it, and no byte past the count is read.
    const char text[] = "x\xe2\x82\xac";
    // The buffers carry no terminator, so only the count can stop the reading; counts 2 and 3 end
    // inside the three-byte sequence.
    for (int count = 1; count <= 4; ++count) {
        std::vector<char> exact(text, text + count);  // no terminator
        PString out;
        ConvertUtf8ToWide(exact.data(), out, count);
        EXPECT_EQ(Units(out), count == 4 ? u"x\u20ac" : u"x") << count;
    }
}

TEST(PString, Latin1AndAnsi) {
    PStringA out;
    // Latin-1 maps each byte to U+0000..U+00FF. Going back keeps the low byte of each code point,
    // so the euro sign (U+20AC) gives AC.
    ConvertLatin1ToUtf8("A\x80\xe9\xff", out, -1);
    EXPECT_EQ(Hex(out), "41 C2 80 C3 A9 C3 BF");
    ConvertUtf8ToLatin1("\xe2\x82\xac" "A\xc3\xa9", out, -1);
    EXPECT_EQ(Hex(out), "AC 41 E9");
    ConvertUtf8ToLatin1("\xc4\x80" "b", out, -1);  // U+0100: its low byte 0 would end the text
    EXPECT_EQ(Hex(out), "62");

    // Characters the ANSI set cannot hold become 3F; the four-byte sequence gives two of them.
    // Every byte 1 to 255 must survive the round trip through UTF-16.
    ConvertAnsiToUtf8("\x80\x81\x9f\xe9" "A", out, -1);
    EXPECT_EQ(Hex(out), "E2 82 AC C2 81 C5 B8 C3 A9 41");
    ConvertUtf8ToAnsi("\xe2\x82\xac\xc2\x81\xc5\xb8\xc3\xa9" "A\xe4\xb8\x80\xf0\x9f\x98\x80", out, -1);
    EXPECT_EQ(Hex(out), "80 81 9F E9 41 3F 3F 3F");
    for (int b = 1; b < 256; ++b) EXPECT_EQ(WideToAnsiByte(AnsiByteToWide(static_cast<unsigned char>(b))), b);
}

// The 8-bit conversions clear and reallocate their output: input taken from the output string itself
// is converted as it was before the call (and never read from the freed buffer).
TEST(PString, ConvertingAStringsOwnText) {
    // Skips the 3-byte mark in place, then re-encodes. Next, from offset 1 with count 3, the input
    // is "af" plus the first byte of C3 A9, and that cut byte gives nothing, leaving "61 66".
    PStringA s("\xef\xbb\xbf" "caf\xc3\xa9");
    ConvertUtf8ToLatin1(s.c_str() + 3, s, -1);  // skipping a byte order mark in place
    EXPECT_EQ(Hex(s), "63 61 66 E9");
    ConvertLatin1ToUtf8(s.c_str(), s, -1);
    EXPECT_EQ(Hex(s), "63 61 66 C3 A9");
    ConvertUtf8ToAnsi(s.c_str() + 1, s, 3);
    EXPECT_EQ(Hex(s), "61 66");
    PStringA t("x\x80\xe9");
    ConvertAnsiToUtf8(t.c_str() + 1, t, -1);
    EXPECT_EQ(Hex(t), "E2 82 AC C3 A9");
}

}  // namespace
