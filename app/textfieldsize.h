#pragma once
// Sizes of the windows' number fields and title bars, measured with the toolkit's own text and
// widget queries instead of fixed pixels: a GTK text entry has padding, a border and a height of its
// own, and the window manager writes a title in a bold face beside its buttons.
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxTextCtrl;
class wxTopLevelWindow;
class wxWindow;

// The widest texts the editors' number fields show; each '0' stands for any digit.
// Dashboard coordinates with three decimals: a sign and four digits cover the pointer anywhere on
// the canvas over a dashboard letterboxed at aspect ratios up to about 1:100 or 100:1.
inline constexpr const char* kWidestCoordinateText = "-0000.000";
// A colour stop's offset (percent, 0 to 100) with six decimals.
inline constexpr const char* kWidestOffsetText = "000.000000";
// A colour component or an opacity (0 to 255).
inline constexpr const char* kWidestByteText = "000";

// The text with each '0' replaced by the digit that the window's font draws widest: in a font with
// proportional digits "0" is not the widest one.
wxString WidestDigitsText(const wxWindow* window, const wxString& shape);

// The size the text field needs to show the text whole, in its own font: the text's extent, the
// entry's padding and border, a little room for the cursor, and the entry's own height.
wxSize TextFieldSizeFor(wxTextCtrl* field, const wxString& text);

// Gives the field the size it needs for the widest text of that shape (see WidestDigitsText) as its
// initial and smallest size.
void SizeTextFieldFor(wxTextCtrl* field, const wxString& widestShape);

// The outer width that a window's title needs in full beside the title bar's icon and buttons.
int TitleBarWidth(const wxTopLevelWindow* window);
