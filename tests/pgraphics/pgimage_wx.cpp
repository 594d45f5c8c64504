// PGImage and the toolkit's image (runs in the GUI test binary, which links the toolkit part).
#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstring>

#include "pgraphics/pgimage.h"

namespace {

// Three pixels in layout 4 (B, G, R, A premultiplied): opaque red, half-transparent green, transparent.
PGImage ThreePixels() {
    const uint8_t bgra[12] = {0, 0, 255, 255, 0, 64, 0, 128, 0, 0, 0, 0};
    PGImage image;
    image.SetPixels(bgra, 3, 1);
    image.ConvertLayout(PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED);
    return image;
}

TEST(PGImageWx, ToWxImageGivesStraightColoursAndAlpha) {
    PGImage image = ThreePixels();
    wxImage wx = image.ToWxImage();
    ASSERT_TRUE(wx.IsOk());
    ASSERT_TRUE(wx.HasAlpha());
    EXPECT_EQ(wx.GetWidth(), 3);
    EXPECT_EQ(wx.GetHeight(), 1);
    const uint8_t rgb[9] = {255, 0, 0, 0, 128, 0, 0, 0, 0};
    const uint8_t alpha[3] = {255, 128, 0};
    EXPECT_EQ(std::memcmp(wx.GetData(), rgb, 9), 0);
    EXPECT_EQ(std::memcmp(wx.GetAlpha(), alpha, 3), 0);
    EXPECT_EQ(image.GetLayout(), PGIMAGE_LAYOUT_ARGB);  // the image stays in the exchange layout

    PGImage back;
    back.FromWxImage(wx);
    ASSERT_EQ(back.GetLayout(), PGIMAGE_LAYOUT_ARGB);
    ASSERT_EQ(back.GetWidth(), 3);
    EXPECT_EQ(std::memcmp(back.GetData(), image.GetData(), 12), 0);
}

TEST(PGImageWx, FromWxImageWithoutAlpha) {
    wxImage wx(2, 1);
    wx.SetRGB(0, 0, 10, 20, 30);
    wx.SetRGB(1, 0, 40, 50, 60);
    PGImage opaque;
    opaque.FromWxImage(wx);
    const uint8_t argb[8] = {255, 10, 20, 30, 255, 40, 50, 60};
    ASSERT_EQ(opaque.GetWidth(), 2);
    EXPECT_EQ(std::memcmp(opaque.GetData(), argb, 8), 0);

    // With a mask: the pixels of the mask colour become transparent.
    wx.SetMaskColour(40, 50, 60);
    PGImage masked;
    masked.FromWxImage(wx);
    ASSERT_EQ(masked.GetWidth(), 2);
    EXPECT_EQ(masked.GetData()[0], 255);
    EXPECT_EQ(masked.GetData()[4], 0);
    EXPECT_EQ(masked.GetLayout(), PGIMAGE_LAYOUT_ARGB);
    EXPECT_FALSE(wx.HasAlpha());  // the caller's image is not changed
}

TEST(PGImageWx, EmptyAndInvalidImages) {
    PGImage image = ThreePixels();
    image.FromWxImage(wxImage());  // nothing happens for an invalid toolkit image
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetLayout(), PGIMAGE_LAYOUT_BGRA_PREMULTIPLIED);

    PGImage empty;
    EXPECT_FALSE(empty.ToWxImage().IsOk());
    PGImage noRows;
    noRows.Create(4, 0, PGIMAGE_LAYOUT_ARGB);
    EXPECT_FALSE(noRows.ToWxImage().IsOk());
}

}  // namespace
