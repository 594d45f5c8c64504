/*
 * Looks a text up through wxGetTranslation, converting to a wx string and back.
 */
#include "quorvi/ytranslate.h"

#include <wx/intl.h>

#include "platform/pstring_wx.h"

PString YTr(const char16_t* text) {
    return ToPString(wxGetTranslation(ToWxString(text)));
}
