#pragma once
// Hot keys of screen objects: the hot key code, its text form and the translation of toolkit key
// events into codes.
//
// A hot key code is a key number (1..68, the order of the key-name table) plus modifier bits; 0 means
// no hot key. The text form is zero or more modifier names, each followed by "+", then one key name:
// "Ctrl+Alt+F5", "Shift+Enter", "Ctrl++" (the plus key with Ctrl). Names match ignoring case.
#include <cstdint>

#include "base/parray.h"
#include "base/pstring.h"

enum {
    SKIN_HOTKEY_CTRL = 1 << 24,
    SKIN_HOTKEY_ALT = 1 << 25,
    SKIN_HOTKEY_SHIFT = 1 << 26,
    SKIN_HOTKEY_MODIFIERS = SKIN_HOTKEY_CTRL | SKIN_HOTKEY_ALT | SKIN_HOTKEY_SHIFT,
    SKIN_HOTKEY_KEY_MASK = 0x00FFFFFF,
    // Key numbers run from 1 to this.
    SKIN_HOTKEY_KEY_COUNT = 68,
    SKIN_HOTKEY_MODIFIER_COUNT = 3,
};

// The key name of a key number (1..68): "A".."Z", "0".."9", "F1".."F12", "Del", "BackSp", "Ins",
// "Home", "End", "PgUp", "PgDn", "Left", "Right", "Up", "Down", "Space", "Tab", "Esc", "Enter", "+",
// "-", "*", "/", "\"; null for any other number.
const char16_t* GetHotKeyKeyName(int number);

// The modifier names in the order Ctrl, Alt, Shift (index 0..2) and their bits; null / 0 otherwise.
const char16_t* GetHotKeyModifierName(int index);
int GetHotKeyModifierBit(int index);

// Every hot key text the editor offers, appended to `out`: the 68 key names in table order, then for
// each modifier (Ctrl, Alt, Shift) that modifier joined by "+" with each key name in table order:
// 272 texts.
void GetHotKeyNames(PArrayString& out);

// The code of a hot key text; 0 for the empty text, a missing key ("Ctrl+"), a part before the key
// that is no modifier ("A+B") and a name outside the tables. A repeated modifier counts once.
int ParseHotKey(const PString& text);

// The text form of a code: the modifiers in the order Ctrl, Alt, Shift, then the key name, joined by
// "+"; empty for 0 and for a code whose key number is outside the table or that has bits other than
// the three modifiers. ParseHotKey(FormatHotKey(code)) == code for every valid code.
PString FormatHotKey(int code);

// Key codes of the toolkit's key events (wxWidgets 3.2 WXK_* values, fixed by the toolkit; this
// library does not include the toolkit, so they are repeated here and checked against it in the tests).
enum {
    SKIN_WXK_BACK = 8,
    SKIN_WXK_TAB = 9,
    SKIN_WXK_RETURN = 13,
    SKIN_WXK_ESCAPE = 27,
    SKIN_WXK_SPACE = 32,
    SKIN_WXK_DELETE = 127,
    SKIN_WXK_END = 312,
    SKIN_WXK_HOME = 313,
    SKIN_WXK_LEFT = 314,
    SKIN_WXK_UP = 315,
    SKIN_WXK_RIGHT = 316,
    SKIN_WXK_DOWN = 317,
    SKIN_WXK_INSERT = 322,
    SKIN_WXK_MULTIPLY = 334,
    SKIN_WXK_ADD = 335,
    SKIN_WXK_SUBTRACT = 337,
    SKIN_WXK_DIVIDE = 339,
    SKIN_WXK_F1 = 340,
    SKIN_WXK_F12 = 351,
    SKIN_WXK_PAGEUP = 366,
    SKIN_WXK_PAGEDOWN = 367,
    SKIN_WXK_NUMPAD_ENTER = 370,
    SKIN_WXK_NUMPAD_HOME = 375,
    SKIN_WXK_NUMPAD_LEFT = 376,
    SKIN_WXK_NUMPAD_UP = 377,
    SKIN_WXK_NUMPAD_RIGHT = 378,
    SKIN_WXK_NUMPAD_DOWN = 379,
    SKIN_WXK_NUMPAD_PAGEUP = 380,
    SKIN_WXK_NUMPAD_PAGEDOWN = 381,
    SKIN_WXK_NUMPAD_END = 382,
    SKIN_WXK_NUMPAD_INSERT = 384,
    SKIN_WXK_NUMPAD_DELETE = 385,
    SKIN_WXK_NUMPAD_MULTIPLY = 387,
    SKIN_WXK_NUMPAD_ADD = 388,
    SKIN_WXK_NUMPAD_SUBTRACT = 390,
    SKIN_WXK_NUMPAD_DIVIDE = 392,
};

// The hot key code of a key event: the toolkit key code (wxKeyEvent::GetKeyCode) and the Ctrl, Alt and
// Shift states (ControlDown, AltDown, ShiftDown). Lower-case letters count as upper-case ones; keypad
// navigation keys, keypad Enter and the keypad operators count as the main keys; keypad digits, the
// keypad decimal point and every unlisted key give 0 whatever the modifiers.
int KeyEventToHotKey(int keyCode, bool ctrl, bool alt, bool shift);
