#include <gtest/gtest.h>
#include <wx/frame.h>

#include "platform/pstring_wx.h"

// Round trips between the toolkit's strings and ours, including a character outside the BMP, inside a
// running toolkit (this binary needs a display).
TEST(WxString, RoundTripAndWindow) {
    const char16_t text[] = u"Gauge \u00e9\u20ac \U0001F600 end";
    wxString wx = ToWxString(text);
    PString back = ToPString(wx);
    EXPECT_TRUE(back == text);
    EXPECT_EQ(wx.length(), 14u);  // one code point for the emoji on a 32-bit wchar_t

    // Surrogate code points and values beyond U+10FFFF are no characters: U+FFFD, never a pair.
    wxString odd;
    for (wxUniChar c : {wxUniChar(0xD83D), wxUniChar(0xDE00), wxUniChar(0x110000), wxUniChar('x')}) odd += c;
    EXPECT_TRUE(ToPString(odd) == u"\uFFFD\uFFFD\uFFFDx");
    EXPECT_TRUE(ToWxString(u"a\xD800" u"b\xDC00") == wxString(L"a\uFFFDb\uFFFD"));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, ToWxString(u"Quorvi"));
    frame->Show();
    EXPECT_EQ(ToPString(frame->GetTitle()), PString(u"Quorvi"));
    frame->Destroy();
}
