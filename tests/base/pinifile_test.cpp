/*
 * Tests an INI document model built from sections, each holding a list of key/value lines and
 * comment lines. Loading parses bytes from an in-memory file, with optional backslash unescaping
 * inside quoted values. Lookups match section and key names without regard to case. Edits keep the
 * existing lines, their order and their comments, and saving writes the document back as bytes.
 * The helpers wrap a memory file, so each test loads a literal and saves into a fresh buffer.
 */
#include "base/pinifile.h"

#include <gtest/gtest.h>

#include <string>

#include "base/pfile.h"

namespace {

// Converts to UTF-8 so that gtest can compare against narrow literals and print readable
// differences.
std::string Narrow(const PString& s) {
    PStringA a;
    WideToUtf8(s.c_str(), a);
    return std::string(a.c_str(), size_t(a.Length()));
}

// Opens a memory file over the given bytes and asserts that loading succeeds. A failed ASSERT
// inside this void helper only returns from the helper, so the calling test keeps running.
void LoadBytes(PIniFile& ini, const std::string& bytes, bool unescape) {
    PFileMemoryBuffer file;
    ASSERT_EQ(file.OpenOnBuffer(bytes.data(), int64_t(bytes.size())), 0);
    ASSERT_TRUE(ini.Load(&file, unescape));
}

// Saves into a new read-write memory file and copies out the written bytes. A size of 0 returns an
// empty string without reading GetData.
std::string SaveBytes(PIniFile& ini) {
    PFileMemoryBuffer file;
    EXPECT_EQ(file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS), 0);
    EXPECT_TRUE(ini.Save(&file));
    int64_t size = 0;
    file.GetSize(&size);
    return size ? std::string(reinterpret_cast<const char*>(file.GetData()), size_t(size)) : std::string();
}

}  // namespace

// The comment before the first header becomes a comment entry of an unnamed section, which makes
// two sections. A header's trailing comment is stored on the section. With unescape on, \t in a
// quoted value becomes a real tab and the quoted flag is kept. Loading does not mark the document
// modified. Saving puts a blank line before the header, writes "Key=" with no spaces, and writes
// the tab as a real tab inside the quotes.
TEST(PIniFile, ReadsAndWritesCommentsQuotesAndEscapes) {
    PIniFile ini;
    LoadBytes(ini, "; top\n[Main] ; first\nKey = \"a\\tb\" ; note\n", true);
    EXPECT_FALSE(ini.IsModified());
    ASSERT_EQ(ini.GetSectionCount(), 2u);
    ASSERT_EQ(ini.GetEntryCount(u""), 1u);
    EXPECT_FALSE(ini.IsKeyEntry(u"", 0));
    EXPECT_EQ(Narrow(ini.GetEntry(u"", 0)->comment), "; top");
    EXPECT_EQ(Narrow(ini.FindSection(u"Main")->comment), "; first");
    const PIniEntry* e = ini.FindEntry(u"main", u"KEY");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Narrow(e->value), "a\tb");
    EXPECT_TRUE(e->quoted);
    EXPECT_EQ(Narrow(e->comment), "; note");
    EXPECT_EQ(Narrow(ini.Get(u"KEY", u"main")), "a\tb");
    EXPECT_EQ(SaveBytes(ini), "; top\n\n[Main] ; first\nKey=\"a\tb\" ; note\n");
}

// Each row is loaded alone under [S]. The first ':' or '=' ends the key, so "a:b=c" keeps "b=c" as
// the value. An unquoted value is trimmed and ends at ';' or '#', even with no space before it. A
// line with no separator becomes an empty entry, and its text is not kept as a comment. A quoted
// value is the text between the quotes; anything after the closing quote and before a comment is
// dropped, and an unclosed quote takes the rest of the line. Without unescape, a backslash stays
// literal and \" ends the value. With unescape, the listed escapes map to their characters, the
// unknown \z and a trailing backslash vanish, and escapes outside quotes stay literal.
TEST(PIniFile, LineParsing) {
    struct Case {
        const char* line;
        bool unescape;
        const char* key;
        const char* value;
        const char* comment;
        bool quoted;
    } cases[] = {
        {"a:b=c", false, "a", "b=c", "", false},
        {"x = x # y", false, "x", "x", "# y", false},
        {"k  =   spaced value \t", false, "k", "spaced value", "", false},
        {"k = v;c", false, "k", "v", ";c", false},
        {"junk", false, "", "", "", false},
        {"junk ; not a comment", false, "", "", "", false},
        {"=v", false, "", "v", "", false},
        {"k=", false, "k", "", "", false},
        {"k = \"v ; w\" dropped ; c", false, "k", "v ; w", "; c", true},
        {"k = \"  padded  \"", false, "k", "  padded  ", "", true},
        {"k = \"unterminated ; x", false, "k", "unterminated ; x", "", true},
        {"k = \"a\\tb\"", false, "k", "a\\tb", "", true},
        {"k = \"a\\\"b\" # c", false, "k", "a\\", "# c", true},
        {"k = \"\\\"\\#\\'\\:\\;\\?\\\\\\a\\b\\f\\n\\r\\t\\v\\zend\"", true, "k", "\"#':;?\\\a\b\f\n\r\t\vend", "", true},
        {"k = \"a\\\"b\" # c", true, "k", "a\"b", "# c", true},
        {"k = \"ab\\", true, "k", "ab", "", true},
        {"k = a\\tb", true, "k", "a\\tb", "", false},  // escapes only inside quotes
        {"k = \"\u00e9\u20ac\"", false, "k", "\u00e9\u20ac", "", true},
    };
    for (const Case& c : cases) {
        PIniFile ini;
        // A fresh document per row, so that the entry count of 1 checks this line alone.
        LoadBytes(ini, std::string("[S]\n") + c.line + "\n", c.unescape);
        ASSERT_EQ(ini.GetEntryCount(u"S"), 1u) << c.line;
        const PIniEntry* e = ini.GetEntry(u"S", 0);
        EXPECT_FALSE(e->isComment) << c.line;
        EXPECT_EQ(Narrow(e->key), c.key) << c.line;
        EXPECT_EQ(Narrow(e->value), c.value) << c.line;
        EXPECT_EQ(Narrow(e->comment), c.comment) << c.line;
        EXPECT_EQ(e->quoted, c.quoted) << c.line;
    }
}

TEST(PIniFile, DocumentShapeOnReading) {
    PIniFile ini;
    // A byte order mark, CR LF endings, blank lines, a repeated header, spaces in a name, a header
    // followed by text that is not a comment.
    LoadBytes(ini,
              "\xEF\xBB\xBF[S]\r\na=1\r\n\r\n   \r\n[Other Name] junk\r\nb=2\r\n[s] ; again\r\nc=3\r\n"
              "# hash comment\r\n[Open\r\nd=4",
              false);
    // The byte order mark is skipped, and CR LF endings, blank lines and space-only lines leave no
    // entries. Text after a header that is not a comment is dropped. The repeated header [s]
    // continues S, and its "; again" does not replace S's empty comment. An unclosed header takes
    // the rest of its line as the name, and a last line without a line feed is still read. No
    // unnamed section appears, because the first line is a header.
    ASSERT_EQ(ini.GetSectionCount(), 3u);
    EXPECT_EQ(Narrow(ini.GetSection(0)->name), "S");
    EXPECT_EQ(Narrow(ini.GetSection(0)->comment), "");
    EXPECT_EQ(ini.GetEntryCount(u"S"), 3u);  // a, c and the comment line
    EXPECT_EQ(Narrow(ini.Get(u"c", u"S")), "3");
    EXPECT_EQ(Narrow(ini.GetEntry(u"S", 2)->comment), "# hash comment");
    EXPECT_EQ(Narrow(ini.GetSection(1)->name), "Other Name");
    EXPECT_EQ(Narrow(ini.GetSection(1)->comment), "");
    EXPECT_EQ(Narrow(ini.GetSection(2)->name), "Open");  // no ']': the whole rest
    EXPECT_EQ(Narrow(ini.Get(u"d", u"open")), "4");     // last line without line feed

    // Text stored as UTF-16LE that is all ASCII reads as that text.
    const std::string ascii = "[W]\r\nkey=val\r\n";
    // Interleaving zero bytes gives UTF-16LE for ASCII text. Loading into the same object replaces
    // its content, as the section count of exactly 5000 further down shows.
    std::string utf16;
    for (char ch : ascii) {
        utf16.push_back(ch);
        utf16.push_back('\0');
    }
    LoadBytes(ini, utf16, false);
    EXPECT_EQ(Narrow(ini.Get(u"key", u"w")), "val");

    // Many lines: the line list grows by steps that keep up with it (four slots at a time would copy
    // the list over and over), and every line is there in order.
    std::string many = "[Big]\n";
    // 20000 entries in one section; afterwards the section's grow step exceeds 1000.
    for (int i = 0; i < 20000; ++i) many += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    LoadBytes(ini, many, false);
    ASSERT_EQ(ini.GetEntryCount(u"big"), 20000u);
    EXPECT_EQ(Narrow(ini.GetEntryValue(u"Big", 19999)), "19999");
    EXPECT_GT(ini.FindSection(u"Big")->entries.GetGrowStep(), 1000u);
    // Many sections, and a late header that continues an early section of another case.
    many.clear();
    // 5000 sections, then a late [s7] that adds its line to S7 instead of making section 5001.
    for (int i = 0; i < 5000; ++i) many += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    many += "[s7]\nlate=1\n";
    LoadBytes(ini, many, false);
    ASSERT_EQ(ini.GetSectionCount(), 5000u);
    EXPECT_EQ(Narrow(ini.GetSection(4999)->name), "S4999");
    EXPECT_EQ(ini.GetEntryCount(u"S7"), 2u);
    EXPECT_EQ(Narrow(ini.Get(u"late", u"S7")), "1");
}

TEST(PIniFile, GettersOnValues) {
    PIniFile ini;
    LoadBytes(ini,
              "[B]\none=1\nten=10\nt=TRUE\ny=Yes\nn=no\nz=0\nyy=y\n"
              "[N]\nd=3.25abc\nneg=-1e2\ndup=first\nDUP=second\n",
              false);
    // GetBool treats "1", "10", "TRUE" and "Yes" as true, and "no", "0", a lone "y" and a missing
    // key as false. The section name "b" finds [B].
    struct {
        const char16_t* key;
        bool want;
    } bools[] = {{u"one", true}, {u"ten", true}, {u"t", true}, {u"y", true},      {u"n", false},
                 {u"z", false},  {u"yy", false}, {u"missing", false}};
    for (auto& b : bools) EXPECT_EQ(ini.GetBool(b.key, u"b"), b.want) << Narrow(b.key);

    // "3.25abc" gives its leading number. The out-parameter form returns false and leaves v as it
    // was when the key is missing, while the value form returns 0.
    EXPECT_DOUBLE_EQ(ini.GetDouble(u"d", u"N"), 3.25);
    double v = 7;
    EXPECT_TRUE(ini.GetDouble(u"neg", &v, u"N"));
    EXPECT_DOUBLE_EQ(v, -100.0);
    EXPECT_FALSE(ini.GetDouble(u"missing", &v, u"N"));
    EXPECT_DOUBLE_EQ(v, -100.0);
    EXPECT_EQ(ini.GetDouble(u"missing", u"N"), 0.0);

    EXPECT_EQ(Narrow(ini.Get(u"Dup", u"n")), "first");  // first match wins
    // On failure, GetString and Get leave the output string unchanged; a missing section counts as
    // a failure too.
    PString out(u"keep");
    EXPECT_FALSE(ini.GetString(u"missing", out, u"N"));
    EXPECT_FALSE(ini.Get(u"d", out, u"no such section"));
    EXPECT_EQ(Narrow(out), "keep");
    EXPECT_TRUE(ini.GetString(u"d", out, u"N"));
    EXPECT_EQ(Narrow(out), "3.25abc");
    // For a missing key, GetValueText still returns a readable empty text, not null.
    EXPECT_EQ(ini.GetValueText(u"missing", u"N")[0], u'\0');
    EXPECT_TRUE(ini.HasKey(u"NEG", u"n"));
    EXPECT_FALSE(ini.HasKey(u"neg", u"B"));
}

// Set on an existing key rewrites the key in the spelling passed ("KEY"), and keeps its quotes and
// its old comment when the new comment is empty. A non-empty comment is written as " ;new", with
// no space after the marker. New keys go after a section's existing lines, and a new section goes
// at the end after a blank line. SetDouble writes six decimals and SetBool writes Yes or No.
// Saving clears the modified flag.
TEST(PIniFile, SetKeepsLinesAndComments) {
    PIniFile ini;
    LoadBytes(ini, "[Main]\nKey=\"v\" ; note\nOther=1\n", false);
    EXPECT_TRUE(ini.Set(u"KEY", u"w", u"main", u""));  // empty comment keeps the old one
    EXPECT_TRUE(ini.IsModified());
    EXPECT_TRUE(ini.SetString(u"other", u"2", u"Main", u"new"));
    EXPECT_TRUE(ini.Set(u"Fresh", u"x", u"New Section", u""));
    EXPECT_TRUE(ini.SetDouble(u"Num", 12.5, u"Main"));
    EXPECT_TRUE(ini.SetBool(u"Flag", true, u"Main"));
    EXPECT_TRUE(ini.SetBool(u"Off", false, u"Main"));
    EXPECT_EQ(SaveBytes(ini),
              "[Main]\nKEY=\"w\" ; note\nother=2 ;new\nNum=12.500000\nFlag=Yes\nOff=No\n"
              "\n[New Section]\nFresh=x\n");
    EXPECT_FALSE(ini.IsModified());
}

TEST(PIniFile, SectionOperations) {
    PIniFile src;
    // [a] continues [A], and AddSection refuses "b" because [B] exists in another case.
    LoadBytes(src, "[A] ; head\n; c\nk=1\n[B]\nk=2\n[a]\nk=3\n", false);
    EXPECT_EQ(src.GetSectionCount(), 2u);  // [a] continued [A]
    EXPECT_FALSE(src.AddSection(u"b", u""));

    PIniFile ini;
    // An empty new name keeps the source name, so the copy is called "A" whichever case was asked
    // for. The same section can be copied twice, giving sections A, A and C, and a missing source
    // returns false.
    EXPECT_TRUE(ini.CopySection(src, u"a", u""));
    EXPECT_TRUE(ini.CopySection(src, u"A", u""));  // no check for an existing name
    EXPECT_TRUE(ini.CopySection(src, u"B", u"C"));
    EXPECT_FALSE(ini.CopySection(src, u"missing", u"D"));
    ASSERT_EQ(ini.GetSectionCount(), 3u);
    EXPECT_EQ(Narrow(ini.GetSection(1)->name), "A");
    EXPECT_EQ(Narrow(ini.GetSection(2)->name), "C");
    EXPECT_EQ(ini.GetSection(3), nullptr);
    // Changing the source after copying leaves the copy's third line (k=3) at its old value.
    src.SetEntryValue(2, u"changed", u"A");  // deep copy: the copies keep their own lines
    EXPECT_EQ(Narrow(ini.GetSection(1)->Entry(2)->value), "3");

    // RenameSection finds "c" in any case; once it is renamed, a second call with "c" fails.
    // RemoveSection removes every section with a matching name, so both A copies go and a second
    // call fails.
    EXPECT_TRUE(ini.RenameSection(u"c", u"Renamed"));
    EXPECT_FALSE(ini.RenameSection(u"c", u"x"));
    EXPECT_TRUE(ini.RemoveSection(ini.GetSection(0)->name.c_str()));  // both copies, by the first one's own name
    EXPECT_FALSE(ini.RemoveSection(u"a"));
    ASSERT_EQ(ini.GetSectionCount(), 1u);
    EXPECT_EQ(SaveBytes(ini), "[Renamed]\nk=2\n");

    // A second section without a name keeps an empty header so that it reads back on its own lines.
    PIniFile unnamed;
    // AddEntry into "" creates the unnamed section, and CopySection appends a second unnamed one.
    // SetEntryValue with "" changes only the first of them. On saving, the first is written with
    // no header and the second under "[]".
    unnamed.AddEntry(u"a", u"1", u"", u"", false);
    unnamed.CopySection(unnamed, u"", u"");
    unnamed.AddEntry(u"b", u"2", u"X", u"", false);
    unnamed.SetEntryValue(0, u"copy", u"");
    EXPECT_EQ(SaveBytes(unnamed), "a=copy\n\n[]\na=1\n\n[X]\nb=2\n");
}

TEST(PIniFile, IndexAccessorsCheckBounds) {
    PIniFile ini;
    // The comment line counts as entry 0 and has an empty key.
    LoadBytes(ini, "[S]\n; c\nk=v\n", false);
    EXPECT_EQ(ini.GetEntryCount(u"S"), 2u);
    EXPECT_EQ(ini.GetEntryCount(u"missing"), 0u);
    EXPECT_TRUE(ini.IsKeyEntry(u"S", 1));
    EXPECT_EQ(Narrow(ini.GetEntryKey(u"S", 1)), "k");
    EXPECT_EQ(Narrow(ini.GetEntryValue(u"S", 1)), "v");
    EXPECT_EQ(Narrow(ini.GetEntryKey(u"S", 0)), "");  // comment line

    // Indexes past the end, including the largest uint32_t, give null, empty or false and change
    // nothing, and so does a missing section. IsModified is still false afterwards.
    for (uint32_t index : {2u, 100u, 0xFFFFFFFFu}) {
        EXPECT_EQ(ini.GetEntry(u"S", index), nullptr);
        EXPECT_FALSE(ini.IsKeyEntry(u"S", index));
        EXPECT_TRUE(ini.GetEntryKey(u"S", index).IsEmpty());
        EXPECT_TRUE(ini.GetEntryValue(u"S", index).IsEmpty());
        EXPECT_FALSE(ini.SetEntryValue(index, u"x", u"S"));
        EXPECT_FALSE(ini.RemoveEntry(index, u"S"));
    }
    EXPECT_EQ(ini.GetEntry(u"missing", 0), nullptr);
    EXPECT_TRUE(ini.GetEntryValue(u"missing", 0).IsEmpty());
    EXPECT_FALSE(ini.SetEntryValue(0, u"x", u"missing"));
    EXPECT_FALSE(ini.RemoveEntry(0, u"missing"));
    EXPECT_FALSE(ini.IsModified());

    // Removing entry 0 moves k down to index 0. AddEntry accepts a duplicate key, and quoted=true
    // writes the value in quotes. AddComment text without a marker gets ';' in front when saved.
    EXPECT_TRUE(ini.RemoveEntry(0, u"S"));
    EXPECT_EQ(Narrow(ini.GetEntryKey(u"S", 0)), "k");
    EXPECT_TRUE(ini.AddEntry(u"k", u"again", u"S", u"", true));  // duplicates allowed
    EXPECT_TRUE(ini.AddComment(u"no marker", u"T"));
    EXPECT_EQ(SaveBytes(ini), "[S]\nk=v\nk=\"again\"\n\n[T]\n;no marker\n");
}

// A value that would not read back the same without quotes is written in quotes.
TEST(PIniFile, ValuesReadBackAsWritten) {
    // The values cover separators, comment markers, leading and trailing whitespace, the empty
    // text and a surrogate pair. Saving uses CR LF endings here, and every value must load back
    // unchanged in the same position.
    const char16_t* values[] = {u"plain",  u"a;b", u"x # y", u" lead",  u"trail\t",
                                u"", u"=:[]", u"in ner", u"\u00e9\u20ac\U0001F600"};
    PIniFile ini;
    for (const char16_t* v : values) ini.AddEntry(u"k", v, u"S", u"", false);
    ini.SetLineEnding(u"\r\n");
    const std::string bytes = SaveBytes(ini);
    EXPECT_NE(bytes.find("k=plain\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("k=\"a;b\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("k=\" lead\"\r\n"), std::string::npos);
    PIniFile back;
    LoadBytes(back, bytes, false);
    ASSERT_EQ(back.GetEntryCount(u"S"), sizeof values / sizeof values[0]);
    for (uint32_t i = 0; i < back.GetEntryCount(u"S"); ++i)
        EXPECT_EQ(Narrow(back.GetEntryValue(u"S", i)), Narrow(values[i])) << i;

    // Without escapes a double quote inside a value cannot come back whole; quoting it would end the
    // value at that quote, so such values are written as they are and lose as little as can be.
    PIniFile quotes;
    // Tracing the reload: the first line starts with a quote, so it reads as the quoted value
    // "Hello" and " said he" is dropped. The second line is unquoted, so ';' starts a comment and
    // the value is a"b.
    quotes.AddEntry(u"k", u"\"Hello\" said he", u"S", u"", false);
    quotes.AddEntry(u"k", u"a\"b;c", u"S", u"", false);
    EXPECT_EQ(SaveBytes(quotes), "[S]\nk=\"Hello\" said he\nk=a\"b;c\n");
    LoadBytes(back, SaveBytes(quotes), false);
    EXPECT_EQ(Narrow(back.GetEntryValue(u"S", 0)), "Hello");
    EXPECT_EQ(Narrow(back.GetEntryValue(u"S", 1)), "a\"b");
}

TEST(PIniFile, TextRoundTripAndFailures) {
    PIniFile ini;
    // LoadFromText parses UTF-16 text. An empty or null text returns false and leaves the loaded
    // content as it was. SaveToText writes LF endings.
    ASSERT_TRUE(ini.LoadFromText(u"[S]\nname = Gr\u00fc\u00dfe \u20ac\n", false));
    EXPECT_EQ(Narrow(ini.Get(u"name", u"S")), "Gr\u00fc\u00dfe \u20ac");
    EXPECT_FALSE(ini.LoadFromText(u"", false));
    EXPECT_FALSE(ini.LoadFromText(nullptr, false));
    EXPECT_EQ(Narrow(ini.Get(u"name", u"S")), "Gr\u00fc\u00dfe \u20ac");  // untouched
    PString text;
    ASSERT_TRUE(ini.SaveToText(text));
    EXPECT_EQ(Narrow(text), "[S]\nname=Gr\u00fc\u00dfe \u20ac\n");

    // Writing into a read-only file fails and the document stays modified.
    ini.Set(u"name", u"x", u"S");
    // OpenOnBuffer gives a fixed, read-only buffer, so Save fails; passing a null file fails too.
    const char fixed[] = "ro";
    PFileMemoryBuffer readOnly;
    ASSERT_EQ(readOnly.OpenOnBuffer(fixed, 2), 0);
    EXPECT_FALSE(ini.Save(&readOnly));
    EXPECT_TRUE(ini.IsModified());
    EXPECT_FALSE(ini.Save(nullptr));

    // Clear removes every section and resets the modified flag, and an empty document saves as
    // empty text.
    ini.Clear();
    EXPECT_EQ(ini.GetSectionCount(), 0u);
    EXPECT_FALSE(ini.IsModified());
    ASSERT_TRUE(ini.SaveToText(text));
    EXPECT_TRUE(text.IsEmpty());
}
