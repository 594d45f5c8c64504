#pragma once
// Text forms of the items that the list editor dialogs edit, their parsers, and the number texts of
// their edit fields. No window is involved: the dialogs keep every item as one such line of text.
//
//   colour stop  [12.5, (255, 0, 0), 128]         offset with six decimals, trimmed
//   path item    move_to(10, 20.5);  arc_to(5, 5, 30, 1, 0, 50, 60);  close_path();  unknown_9(1, 2);
//   point        10, 20.5
//
// Coordinates are written with three decimals, trimmed. Every number is read and written as in the
// "C" locale, whatever the process locale is. Infinity and not-a-number (read from a file) are
// written "inf", "-inf" and "nan", and read back as such.
#include <cstdint>

#include <wx/string.h>

#include "quorvi/ylists.h"

// ---- Numbers ----

// How much of a text a number reading took.
enum class ListNumberRead {
    None,        // the text does not begin with a number
    Leading,     // it begins with one, and other characters follow
    Whole,       // the number fills the text (white space before it allowed)
    OutOfRange,  // it begins with digits beyond the range of the number type
};

// A floating-point number at the start of the text (white space, sign, digits, decimal point,
// exponent; also the C library's hexadecimal form and its spellings of infinity and not-a-number,
// such as "inf", "-inf" and "nan"). Digits beyond the range of doubles ("1e400") are OutOfRange.
// value is 0 unless the outcome is Leading or Whole.
ListNumberRead ListReadDouble(const wxString& text, double& value);
// A base-10 whole number at the start of the text; a value outside the signed 32-bit range is
// OutOfRange. value is 0 unless the outcome is Leading or Whole.
ListNumberRead ListReadLong(const wxString& text, int32_t& value);

// What an edit field contributes: the number it begins with, else 0.
double ListFieldDouble(const wxString& text);
int32_t ListFieldLong(const wxString& text);
// False, with the reason in *error, when the field begins with a number beyond the range of its type:
// such a field must be refused rather than read as 0.
bool ListFieldDoubleFits(const wxString& text, wxString* error);
bool ListFieldLongFits(const wxString& text, wxString* error);

// A coordinate (three decimals) and a colour-stop offset (six decimals), trailing zeros trimmed:
// 12.5 gives "12.5", 10 gives "10", 1.23456 gives "1.235", -0.0001 gives "-0"; infinity gives "inf"
// or "-inf", not-a-number "nan".
wxString ListCoordText(double value);
wxString ListOffsetText(double value);
// A whole number ("%d").
wxString ListIntText(int value);

// ---- Colour stops ----

wxString FormatColorStop(const YmbraColorStop& stop);
// Parses a line written by FormatColorStop. Tokens are split at '[', ']', '(', ')', ',' and blanks;
// offset, red, green, blue and alpha follow in that order, each number filling its token and each
// colour keeping its low eight bits. A missing token leaves its value at the start value (offset 0,
// colour (0, 0, 0, 255)); a token that is no number ends the parse, keeping what was stored before
// (red, green and blue are stored together after the blue token). false when a token failed, with
// the reason in *error.
bool ParseColorStopText(const wxString& line, YmbraColorStop& stop, wxString* error = nullptr);

// ---- Path items ----

// The number of points that an item of the type carries (0 for close path and unknown types).
uint32_t PathItemPointCount(int32_t type);
// The point at index, or (0, 0) when the item has fewer points (items read from files may).
PGPoint PathItemPoint(const YmbraPathStruct& item, uint32_t index);
// move_to(x, y); line_to(x, y); curve_to(x1, y1, x2, y2, x3, y3); close_path();
// arc_to(rx, ry, rotation, large-arc, sweep, x, y); an item of another type (read from a file) keeps
// its type number and all its points: unknown_9(x1, y1, x2, y2, ...);
wxString FormatPathItem(const YmbraPathStruct& item);
// Parses a line written by FormatPathItem. Tokens are split at '(', ')', ',', ';' and blanks; a
// command word (any letter case) sets the type and reads its numbers, other tokens are skipped.
// An item of a known type always carries exactly the points of its type: points that the line does
// not give are (0, 0); unknown_N reads type N and every pair of numbers that follows. type 0 when
// the line holds no command word. false when a number token failed, with the reason in *error; the
// item then keeps its type.
bool ParsePathItemText(const wxString& line, YmbraPathStruct& item, wxString* error = nullptr);

// ---- Points ----

wxString FormatPoint(const PGPoint& point);
// x is the text before the first ',' (the whole line without one), y the text after the first blank
// (nothing without one); each gives the number it begins with, else 0.
PGPoint ParsePointText(const wxString& line);
