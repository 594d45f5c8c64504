/*
 * Tests the hot-key code, where a key number from 1 to 68 sits in the low bits and Ctrl, Alt and
 * Shift are bits 24 to 26. The tests cover case-insensitive parsing with modifiers in any order,
 * formatting that parses back, the ordered name list, and the mapping of wx key events to the same
 * numbers. A code of 0 means no hot key, and any unparsable text or unmapped key gives it.
 */
#include "skinrt/skinhotkey.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

namespace {

// These three bits must match what the parser and formatter use, and a set bit 27 makes a code
// invalid.
constexpr int kCtrl = 1 << 24;
constexpr int kAlt = 1 << 25;
constexpr int kShift = 1 << 26;

TEST(HotKey, ParsesTexts) {
    const struct {
        const char16_t* text;
        int code;
    } cases[] = {
        {u"A", 1},
        {u"z", 26},
        {u"0", 27},
        {u"9", 36},
        {u"F1", 37},
        {u"f12", 48},
        {u"Del", 49},
        {u"backsp", 50},
        {u"PGDN", 55},
        {u"Enter", 63},
        {u"+", 64},
        {u"-", 65},
        {u"*", 66},
        {u"/", 67},
        {u"\\", 68},
        {u"ctrl+shift+x", kCtrl | kShift | 24},
        {u"Shift+Ctrl+X", kCtrl | kShift | 24},
        {u"Ctrl+Alt+F5", kCtrl | kAlt | 41},
        {u"Shift+Enter", kShift | 63},
        {u"Ctrl++", kCtrl | 64},
        {u"Alt+-", kAlt | 65},
        {u"Ctrl+Ctrl+A", kCtrl | 1},  // a repeated modifier counts once
        {u"Ctrl+Alt+Shift+\\", kCtrl | kAlt | kShift | 68},
        // No hot key:
        {u"", 0},
        {u"Ctrl+", 0},
        {u"Ctrl", 0},
        {u"A+B", 0},
        {u"++", 0},
        {u"+A", 0},
        {u"Ctrl+Alt", 0},
        {u"F13", 0},
        {u"Ctrl + A", 0},
        {u"Meta+A", 0},
        {u"Delete", 0},
        {u"AA", 0},
    };
    // The text is printed on failure so the failing case can be seen.
    for (const auto& c : cases) EXPECT_EQ(ParseHotKey(c.text), c.code) << WideToUtf8(c.text).c_str();
}

TEST(HotKey, FormatsEveryCodeSoThatItParsesBack) {
    // The values 0 to 7 give every combination of the three modifiers, and shifting by 24 moves
    // them into bits 24 to 26.
    for (int mods = 0; mods < 8; ++mods) {
        const int bits = mods << 24;
        for (int key = 1; key <= SKIN_HOTKEY_KEY_COUNT; ++key) {
            const PString text = FormatHotKey(bits | key);
            ASSERT_FALSE(text.IsEmpty());
            EXPECT_EQ(ParseHotKey(text), bits | key) << WideToUtf8(text.c_str()).c_str();
        }
    }
    // Modifiers are written in the fixed order Ctrl, Alt, Shift, whatever order the bits were set
    // in.
    EXPECT_TRUE(FormatHotKey(kCtrl | kAlt | kShift | 68) == u"Ctrl+Alt+Shift+\\");
    EXPECT_TRUE(FormatHotKey(kShift | kCtrl | 64) == u"Ctrl+Shift++");
    // Each of these formats as empty: no key number, a key past 68, modifiers alone, an unknown
    // bit, or a negative value.
    for (int bad : {0, 69, kCtrl, kCtrl | kAlt, (1 << 27) | 1, -1}) EXPECT_TRUE(FormatHotKey(bad).IsEmpty()) << bad;
}

TEST(HotKey, NameListHasKeysThenEachModifierWithEveryKey) {
    PArrayString names;
    GetHotKeyNames(names);
    // 272 is 68 keys times four groups: no modifier, then Ctrl, Alt and Shift. Combinations of
    // modifiers are not listed.
    ASSERT_EQ(names.GetCount(), 272u);
    EXPECT_TRUE(names[0] == u"A");
    EXPECT_TRUE(names[67] == u"\\");
    EXPECT_TRUE(names[68] == u"Ctrl+A");
    EXPECT_TRUE(names[68 + 63] == u"Ctrl++");
    EXPECT_TRUE(names[136] == u"Alt+A");
    EXPECT_TRUE(names[271] == u"Shift+\\");
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        // For i = 140, (140 - 68) / 68 = 1 gives 1 << 25 (Alt), and 140 % 68 + 1 = 5 gives E, so
        // the name is "Alt+E".
        const int mods = i < 68 ? 0 : (1 << (24 + (i - 68) / 68));
        EXPECT_EQ(ParseHotKey(names[i]), mods | int(i % 68 + 1)) << i;
    }
}

TEST(HotKey, KeyEventsMapToKeyNumbers) {
    const struct {
        int keyCode;
        int number;
    } cases[] = {
        {'A', 1}, {'a', 1}, {'z', 26}, {'Z', 26}, {'0', 27}, {'9', 36},
        {WXK_F1, 37}, {WXK_F12, 48},
        {WXK_DELETE, 49}, {WXK_NUMPAD_DELETE, 49}, {WXK_BACK, 50},
        {WXK_INSERT, 51}, {WXK_NUMPAD_INSERT, 51}, {WXK_HOME, 52}, {WXK_NUMPAD_HOME, 52},
        {WXK_END, 53}, {WXK_NUMPAD_END, 53}, {WXK_PAGEUP, 54}, {WXK_NUMPAD_PAGEUP, 54},
        {WXK_PAGEDOWN, 55}, {WXK_NUMPAD_PAGEDOWN, 55}, {WXK_LEFT, 56}, {WXK_NUMPAD_LEFT, 56},
        {WXK_RIGHT, 57}, {WXK_NUMPAD_RIGHT, 57}, {WXK_UP, 58}, {WXK_NUMPAD_UP, 58},
        {WXK_DOWN, 59}, {WXK_NUMPAD_DOWN, 59}, {WXK_SPACE, 60}, {WXK_TAB, 61}, {WXK_ESCAPE, 62},
        {WXK_RETURN, 63}, {WXK_NUMPAD_ENTER, 63},
        {'+', 64}, {WXK_ADD, 64}, {WXK_NUMPAD_ADD, 64},
        {'-', 65}, {WXK_SUBTRACT, 65}, {WXK_NUMPAD_SUBTRACT, 65},
        {'*', 66}, {WXK_MULTIPLY, 66}, {WXK_NUMPAD_MULTIPLY, 66},
        {'/', 67}, {WXK_DIVIDE, 67}, {WXK_NUMPAD_DIVIDE, 67},
        {'\\', 68},
        // Keys without a hot key:
        {WXK_NUMPAD0, 0}, {WXK_NUMPAD9, 0}, {WXK_NUMPAD_DECIMAL, 0}, {WXK_DECIMAL, 0},
        {WXK_F13, 0}, {WXK_SHIFT, 0}, {WXK_CONTROL, 0}, {WXK_NUMPAD_SPACE, 0}, {WXK_NUMPAD_TAB, 0},
        {'=', 0}, {'@', 0}, {'`', 0}, {'{', 0}, {0, 0}, {-1, 0}, {0x00E9, 0},
    };
    for (const auto& c : cases) {
        // Numpad keys and their main-keyboard twins share one number.
        EXPECT_EQ(KeyEventToHotKey(c.keyCode, false, false, false), c.number) << c.keyCode;
        // A key with no number stays 0 even with all three modifiers held, so modifiers alone
        // never make a code.
        EXPECT_EQ(KeyEventToHotKey(c.keyCode, true, true, true), c.number ? c.number | kCtrl | kAlt | kShift : 0)
            << c.keyCode;
    }
    // Lower-case letters give the same code as the upper-case text.
    EXPECT_EQ(KeyEventToHotKey('a', false, false, false), ParseHotKey(u"A"));
    EXPECT_EQ(KeyEventToHotKey('x', true, false, true), ParseHotKey(u"Ctrl+Shift+X"));
    EXPECT_EQ(KeyEventToHotKey(WXK_F5, false, true, false), ParseHotKey(u"Alt+F5"));
}

}  // namespace
