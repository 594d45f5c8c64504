/*
 * Converts between hot key codes, their "Mod+Key" text and toolkit key events, all through two
 * tables: the key-name table, whose index plus one is the key number, and the modifier table of
 * name and bit pairs. ParseHotKey splits the text on "+", matching each part before the last
 * against modifier names and the final part against key names, ignoring ASCII case. FormatHotKey
 * walks the same tables to build text. KeyEventToHotKey reaches the same key numbers through
 * hard-coded offsets, so the table order and those numbers must change together.
 */
#include "skinrt/skinhotkey.h"

namespace {

// Key number n is entry n-1. KeyEventToHotKey hard-codes 27 for "0", 37 for "F1" and 49..68 for
// the rest, so inserting or reordering entries shifts every code, including codes already parsed
// from stored HotKey texts.
const char16_t* const kKeyNames[SKIN_HOTKEY_KEY_COUNT] = {
    u"A",  u"B",  u"C",    u"D",      u"E",   u"F",    u"G",    u"H",    u"I",     u"J",    u"K",  u"L",
    u"M",  u"N",  u"O",    u"P",      u"Q",   u"R",    u"S",    u"T",    u"U",     u"V",    u"W",  u"X",
    u"Y",  u"Z",  u"0",    u"1",      u"2",   u"3",    u"4",    u"5",    u"6",     u"7",    u"8",  u"9",
    u"F1", u"F2", u"F3",   u"F4",     u"F5",  u"F6",   u"F7",   u"F8",   u"F9",    u"F10",  u"F11", u"F12",
    u"Del", u"BackSp", u"Ins", u"Home", u"End", u"PgUp", u"PgDn", u"Left", u"Right", u"Up", u"Down", u"Space",
    u"Tab", u"Esc", u"Enter", u"+", u"-", u"*", u"/", u"\\",
};

struct Modifier {
    const char16_t* name;
    int bit;
};
// This order fixes the order of modifiers in FormatHotKey output and in GetHotKeyNames, and what
// each index means to GetHotKeyModifierName and GetHotKeyModifierBit.
const Modifier kModifiers[SKIN_HOTKEY_MODIFIER_COUNT] = {
    {u"Ctrl", SKIN_HOTKEY_CTRL},
    {u"Alt", SKIN_HOTKEY_ALT},
    {u"Shift", SKIN_HOTKEY_SHIFT},
};

// Only ASCII A..Z are folded; every other character is compared as it stands.
char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

// Whether text[0, length) equals the zero-terminated name, ignoring ASCII case.
bool EqualsNoCase(const char16_t* text, int length, const char16_t* name) {
    int i = 0;
    for (; i < length; ++i) {
        // The name[i] == 0 test stops at the end of a shorter name: "Ctrlx" against "Ctrl" fails
        // at i = 4 without reading past the terminator.
        if (name[i] == 0 || FoldAscii(text[i]) != FoldAscii(name[i])) return false;
    }
    // All length characters matched, so the name must end here too: "Ctr" does not match "Ctrl".
    return name[i] == 0;
}

// Returns 0 when no name matches; every modifier bit is nonzero, so 0 can only mean failure.
int ModifierBit(const char16_t* text, int length) {
    for (const Modifier& m : kModifiers) {
        if (EqualsNoCase(text, length, m.name)) return m.bit;
    }
    return 0;
}

int KeyNumber(const char16_t* text, int length) {
    for (int i = 0; i < SKIN_HOTKEY_KEY_COUNT; ++i) {
        // Returns i + 1 so that 0 stays free for "no key": "A" gives 1 and "\" gives 68. Matching
        // needs the whole length, so "F1" never matches "F10".
        if (EqualsNoCase(text, length, kKeyNames[i])) return i + 1;
    }
    return 0;
}

}  // namespace

const char16_t* GetHotKeyKeyName(int number) {
    return (number >= 1 && number <= SKIN_HOTKEY_KEY_COUNT) ? kKeyNames[number - 1] : nullptr;
}

const char16_t* GetHotKeyModifierName(int index) {
    return (index >= 0 && index < SKIN_HOTKEY_MODIFIER_COUNT) ? kModifiers[index].name : nullptr;
}

int GetHotKeyModifierBit(int index) {
    return (index >= 0 && index < SKIN_HOTKEY_MODIFIER_COUNT) ? kModifiers[index].bit : 0;
}

void GetHotKeyNames(PArrayString& out) {
    for (const char16_t* key : kKeyNames) out.Add(key);
    for (const Modifier& m : kModifiers) {
        // Each modifier is combined alone with each key, never two modifiers together: 68 + 3 * 68
        // texts.
        for (const char16_t* key : kKeyNames) out.Add(PString::Format(u"%s+%s", m.name, key));
    }
}

int ParseHotKey(const PString& text) {
    const char16_t* s = text.c_str();
    const int length = text.Length();
    int code = 0;
    int pos = 0;
    // Modifier parts: the text before each "+" while the rest is neither "+" alone nor free of "+".
    while (pos < length) {
        const int rest = length - pos;
        if (rest == 1 && s[pos] == u'+') break;
        int plus = pos;
        while (plus < length && s[plus] != u'+') ++plus;
        // No "+" left: the remaining text is the key.
        if (plus == length) break;
        const int bit = ModifierBit(s + pos, plus - pos);
        if (bit == 0) return 0;
        // OR rather than add, so a repeated modifier sets its bit only once.
        code |= bit;
        pos = plus + 1;
    }
    const int number = KeyNumber(s + pos, length - pos);
    // Key numbers stay far below bit 24, so OR-ing them with the modifier bits never collides.
    return number == 0 ? 0 : code | number;
}

PString FormatHotKey(int code) {
    PString text;
    // Any bit outside the three modifier bits and the low 24 key bits yields empty text.
    if (code & ~(SKIN_HOTKEY_MODIFIERS | SKIN_HOTKEY_KEY_MASK)) return text;
    const char16_t* key = GetHotKeyKeyName(code & SKIN_HOTKEY_KEY_MASK);
    if (!key) return text;
    // The output follows the table order whatever order the text was parsed in, so "Shift+Ctrl+A"
    // formats as "Ctrl+Shift+A".
    for (const Modifier& m : kModifiers) {
        if (code & m.bit) {
            text += m.name;
            text += u'+';
        }
    }
    text += key;
    return text;
}

int KeyEventToHotKey(int keyCode, bool ctrl, bool alt, bool shift) {
    int modifiers = 0;
    if (ctrl) modifiers |= SKIN_HOTKEY_CTRL;
    if (alt) modifiers |= SKIN_HOTKEY_ALT;
    if (shift) modifiers |= SKIN_HOTKEY_SHIFT;
    // 'a' (97) becomes 'A' (65), so both cases give the same number.
    if (keyCode >= 'a' && keyCode <= 'z') keyCode -= 'a' - 'A';

    int number = 0;
    if (keyCode >= 'A' && keyCode <= 'Z') {
        // 'C' gives 3, the position of "C" in the table.
        number = 1 + (keyCode - 'A');
    } else if (keyCode >= '0' && keyCode <= '9') {
        // '0' gives 27, matching entry 26 of the table.
        number = 27 + (keyCode - '0');
    } else if (keyCode >= SKIN_WXK_F1 && keyCode <= SKIN_WXK_F12) {
        // Relies on F1..F12 being consecutive codes: 340 gives 37 and 351 gives 48.
        number = 37 + (keyCode - SKIN_WXK_F1);
    } else {
        switch (keyCode) {
            case SKIN_WXK_DELETE: case SKIN_WXK_NUMPAD_DELETE: number = 49; break;
            case SKIN_WXK_BACK: number = 50; break;
            case SKIN_WXK_INSERT: case SKIN_WXK_NUMPAD_INSERT: number = 51; break;
            case SKIN_WXK_HOME: case SKIN_WXK_NUMPAD_HOME: number = 52; break;
            case SKIN_WXK_END: case SKIN_WXK_NUMPAD_END: number = 53; break;
            case SKIN_WXK_PAGEUP: case SKIN_WXK_NUMPAD_PAGEUP: number = 54; break;
            case SKIN_WXK_PAGEDOWN: case SKIN_WXK_NUMPAD_PAGEDOWN: number = 55; break;
            case SKIN_WXK_LEFT: case SKIN_WXK_NUMPAD_LEFT: number = 56; break;
            case SKIN_WXK_RIGHT: case SKIN_WXK_NUMPAD_RIGHT: number = 57; break;
            case SKIN_WXK_UP: case SKIN_WXK_NUMPAD_UP: number = 58; break;
            case SKIN_WXK_DOWN: case SKIN_WXK_NUMPAD_DOWN: number = 59; break;
            case SKIN_WXK_SPACE: number = 60; break;
            case SKIN_WXK_TAB: number = 61; break;
            case SKIN_WXK_ESCAPE: number = 62; break;
            case SKIN_WXK_RETURN: case SKIN_WXK_NUMPAD_ENTER: number = 63; break;
            case '+': case SKIN_WXK_ADD: case SKIN_WXK_NUMPAD_ADD: number = 64; break;
            case '-': case SKIN_WXK_SUBTRACT: case SKIN_WXK_NUMPAD_SUBTRACT: number = 65; break;
            case '*': case SKIN_WXK_MULTIPLY: case SKIN_WXK_NUMPAD_MULTIPLY: number = 66; break;
            case '/': case SKIN_WXK_DIVIDE: case SKIN_WXK_NUMPAD_DIVIDE: number = 67; break;
            case '\\': number = 68; break;
            default: break;
        }
    }
    // Unmapped keys give 0 even when modifiers are down, so pressing Ctrl alone produces no hot
    // key.
    return number == 0 ? 0 : modifiers | number;
}
