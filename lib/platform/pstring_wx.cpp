/*
 * Converts between wxString, whose wchar_t is checked to be four bytes, and UTF-16 PString by
 * hand: code points above U+FFFF become surrogate pairs and pairs become code points again, while
 * lone surrogates and values beyond U+10FFFF become U+FFFD.
 */
#include "platform/pstring_wx.h"

#include <string>

static_assert(sizeof(wchar_t) == 4, "wxString holds UTF-32 here");

namespace {
constexpr char16_t kReplacement = 0xFFFD;
}

PString ToPString(const wxString& text) {
    std::u16string units;
    units.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        uint32_t c = static_cast<uint32_t>((*it).GetValue());
        // PString is built from a zero-terminated buffer, so nothing after a zero could reach it.
        if (c == 0) break;
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate code point is no character; copied as it is, two of them would make one pair.
            units.push_back(kReplacement);
        } else if (c < 0x10000) {
            units.push_back(static_cast<char16_t>(c));
        } else if (c <= 0x10FFFF) {
            // U+1F600 gives c = 0xF600, then 0xD83D and 0xDE00.
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(kReplacement);
        }
    }
    return PString(units.c_str());
}

wxString ToWxString(const char16_t* text) {
    wxString out;
    if (!text) return out;
    std::wstring wide;
    for (const char16_t* p = text; *p; ++p) {
        uint32_t c = *p;
        // A high surrogate followed by a low one makes one code point; p[1] is at worst the
        // terminating zero. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        wide.push_back(static_cast<wchar_t>(c));
    }
    out = wxString(wide.c_str(), wide.size());
    return out;
}

wxString ToWxString(const PString& text) { return ToWxString(text.c_str()); }
