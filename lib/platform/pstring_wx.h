#pragma once
// Conversion between the toolkit's wxString (UTF-32 wchar_t on GTK) and PString (UTF-16).
// Characters outside the Basic Multilingual Plane become surrogate pairs and back; a lone
// surrogate or a value beyond U+10FFFF becomes U+FFFD. Text ends at the first zero character.
#include <wx/string.h>

#include "base/pstring.h"

PString ToPString(const wxString& text);
wxString ToWxString(const PString& text);
wxString ToWxString(const char16_t* text);
