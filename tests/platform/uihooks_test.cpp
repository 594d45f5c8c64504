#include "platform/uihooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::u16string Bound(const std::u16string& text, bool* shortened = nullptr) {
    const PString bounded = PBoundMessageText(PString(text.c_str()), shortened);
    return std::u16string(bounded.c_str(), size_t(bounded.Length()));
}

std::u16string Repeat(const std::u16string& part, int count) {
    std::u16string out;
    for (int i = 0; i < count; ++i) out += part;
    return out;
}

std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines(1);
    for (char16_t c : text) {
        if (c == u'\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::u16string WithoutBreaks(std::u16string text) {
    text.erase(std::remove(text.begin(), text.end(), u'\u200B'), text.end());
    return text;
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Every surrogate in its pair.
bool PairsWhole(const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && !(i + 1 < text.size() && IsLow(text[i + 1]))) return false;
        if (IsLow(text[i]) && !(i > 0 && IsHigh(text[i - 1]))) return false;
    }
    return true;
}

// Columns of a unit: ASCII and the ellipsis take one, a pair and the CJK characters of these tests two.
int Columns(char16_t c) {
    if (IsLow(c)) return 0;
    return c < 0x80 || c == u'\u2026' ? 1 : 2;
}

// Columns of the longest stretch between break opportunities (spaces, U+200B).
int LongestRun(const std::u16string& text) {
    int longest = 0, run = 0;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\n' || c == u'\u200B') {
            run = 0;
            continue;
        }
        run += Columns(c);
        if (run > longest) longest = run;
    }
    return longest;
}

TEST(MessageBounds, TextWithinTheBoundsComesBackUnchanged) {
    const std::u16string cases[] = {
        u"",
        u"Invalid Password!",
        u"The following errors were encountered:\n\nError opening file a.ini.\r\nFailed to load screen.\n",
        // One line of exactly the line bound, wrapping at its spaces into three rows.
        Repeat(u"abcdefghi ", 18),
        // Exactly the rows allowed: one per line.
        Repeat(u"line\n", kMessageMaxRows - 1) + u"last",
        // An unbroken run of a row's width.
        Repeat(u"x", kMessageRowColumns),
    };
    for (const std::u16string& text : cases) {
        bool shortened = true;
        EXPECT_EQ(Bound(text, &shortened), text);
        EXPECT_FALSE(shortened);
    }
}

TEST(MessageBounds, LongLineKeepsItsStartAndEndAroundAnEllipsis) {
    const std::u16string text = u"The following errors were encountered:\n\nIniFile key (in section " +
                                Repeat(u"S", 200000) + u") not found in .ini file.\nNext error.";
    bool shortened = false;
    const std::u16string shown = Bound(text, &shortened);
    EXPECT_TRUE(shortened);
    const std::vector<std::u16string> lines = Lines(shown);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], u"The following errors were encountered:");
    EXPECT_EQ(lines[3], u"Next error.");
    const std::u16string cut = WithoutBreaks(lines[2]);
    EXPECT_EQ(cut.size(), size_t(kMessageLineColumns));
    EXPECT_EQ(cut.rfind(u"IniFile key (in section SSS", 0), 0u);
    EXPECT_NE(cut.find(u"S\u2026S"), std::u16string::npos);
    EXPECT_EQ(cut.substr(cut.size() - 27), u"SS) not found in .ini file.");
    // The run of S gets break opportunities, so the box can wrap it.
    EXPECT_LE(LongestRun(shown), kMessageRowColumns);
}

TEST(MessageBounds, ManyLinesEndInACountOfTheOthers) {
    struct Case {
        std::u16string text;
        size_t kept;       // lines shown before the count
        std::u16string more;
    };
    const std::u16string reply = u"HTTP request failed with error: 0\nHTTP status code: 500 (Internal Server Error)\n\n"
                                 u"Response = " + Repeat(u"x\n", 1999);
    const Case cases[] = {
        // 1,999 line feeds in a reply (the last one ends the text and starts no line).
        {reply, size_t(kMessageMaxRows - 1), u"\u2026 and 1979 more lines"},
        {Repeat(u"line\n", kMessageMaxRows) + u"last", size_t(kMessageMaxRows - 1), u"\u2026 and 2 more lines"},
        // Lines that wrap take their rows: three each, so only seven fit before the count.
        {Repeat(Repeat(u"abcdefghi ", 17) + u"\n", 9) + u"end", 7, u"\u2026 and 3 more lines"},
    };
    for (const Case& c : cases) {
        bool shortened = false;
        const std::vector<std::u16string> shown = Lines(Bound(c.text, &shortened));
        const std::vector<std::u16string> original = Lines(c.text);
        EXPECT_TRUE(shortened);
        ASSERT_EQ(shown.size(), c.kept + 1);
        for (size_t i = 0; i < c.kept; ++i) EXPECT_EQ(shown[i], original[i]);
        EXPECT_EQ(shown.back(), c.more);
    }
}

TEST(MessageBounds, SurrogatePairsAndWideCharactersStayWhole) {
    const std::u16string face = u"\U0001F600";  // two units, two columns
    const std::u16string cases[] = {
        Repeat(face, 200),
        u"a" + Repeat(face, 200),  // the cuts fall the other way round
        u"ab" + Repeat(face, 150) + u"c",
        Repeat(u"\u6F22", 150),
        Repeat(face + u"\u6F22", 50),
    };
    for (const std::u16string& text : cases) {
        bool shortened = false;
        const std::u16string shown = Bound(text, &shortened);
        EXPECT_TRUE(shortened);
        EXPECT_TRUE(PairsWhole(shown));
        EXPECT_LE(LongestRun(shown), kMessageRowColumns);
        EXPECT_NE(shown.find(u'\u2026'), std::u16string::npos);
        int columns = 0;
        for (char16_t c : WithoutBreaks(shown)) columns += Columns(c);
        EXPECT_LE(columns, kMessageLineColumns);
        EXPECT_GE(columns, kMessageLineColumns - 2);
    }
}

TEST(MessageBounds, BoundedTextBoundsToItself) {
    const std::u16string cases[] = {
        u"IniFile key (in section " + Repeat(u"S", 5000) + u") not found.",
        Repeat(u"x\n", 500),
        Repeat(u"\U0001F600", 300) + u"\n" + Repeat(u"abcdefghi ", 40),
        Repeat(u"y", 100),  // only given break opportunities
    };
    for (const std::u16string& text : cases) {
        const std::u16string once = Bound(text);
        bool shortened = true;
        EXPECT_EQ(Bound(once, &shortened), once);
        EXPECT_FALSE(shortened);
    }
}

}  // namespace
