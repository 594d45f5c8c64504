// Drawing a dashboard on a toolkit device context, and the Cairo helper beneath it.
#include <gtest/gtest.h>

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "platform/dccairo_wx.h"
#include "quorvi/yboard.h"
#include "quorvi/ylayer.h"
#include "yobject_test_util.h"

namespace {
// Three colour channels of one pixel, so a test can check a single channel of what was drawn.
struct Rgb {
    int r, g, b;
};
Rgb At(const wxImage& image, int x, int y) { return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; }
}  // namespace

TEST(BoardDC, RenderToDCPaintsTheWholeDashboardAtTheDCSize) {
    Ymbraboard board;
    auto* probe = new object_test::Probe(100, 50, 0, 50, 50);  // the top right quarter, red
    board.GetChild(1)->AppendChild(probe);
    wxBitmap bitmap(80, 40, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLUE_BRUSH);
        // Clearing to blue first means any pixel the dashboard failed to cover keeps green 0,
        // which the low right check at (79, 39) would catch.
        dc.Clear();
        // The memory device context on a bitmap yields a Cairo context, so this test takes the
        // direct path rather than the offscreen picture of the third test.
        ASSERT_NE(PGetDCCairoContext(dc), nullptr);
        board.RenderToDC(dc);
        dc.SelectObject(wxNullBitmap);
    }
    EXPECT_EQ(probe->renders, 1);
    EXPECT_EQ(static_cast<YmbraLayer*>(board.GetChild(1))->GetCache()->GetWidth(), 80);
    const wxImage image = bitmap.ConvertToImage();
    // (60, 10) lies in the top right quarter of 80 x 40; (10, 30) lies in the bottom left, where
    // only the grey background shows.
    const Rgb red = At(image, 60, 10), grey = At(image, 10, 30), lowRight = At(image, 79, 39);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(grey.r, 128);
    EXPECT_EQ(grey.b, 128);
    EXPECT_EQ(lowRight.g, 128);  // the whole area is painted
}

TEST(BoardDC, PaintSurfaceBlendsByAlpha) {
    // A 10 x 10 surface whose left half, x 0 to 4, holds half-transparent red and whose right half
    // stays fully transparent.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_rectangle(cr, 0, 0, 5, 10);
    cairo_fill(cr);
    cairo_destroy(cr);

    wxBitmap bitmap(20, 20, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
        // Painted at (5, 5), the red half covers bitmap x 5 to 9 and y 5 to 14, so (7, 7) is half
        // red over blue, about (128, 0, 127); (12, 7) falls on the transparent half and stays
        // blue.
        EXPECT_TRUE(PPaintSurfaceOnDC(dc, surface, 5, 5));
        EXPECT_FALSE(PPaintSurfaceOnDC(dc, nullptr, 0, 0));
        dc.SelectObject(wxNullBitmap);
    }
    cairo_surface_destroy(surface);
    const wxImage image = bitmap.ConvertToImage();
    const Rgb blended = At(image, 7, 7), clear = At(image, 12, 7), outside = At(image, 2, 2);
    EXPECT_NEAR(blended.r, 128, 1);
    EXPECT_NEAR(blended.b, 127, 1);
    EXPECT_EQ(clear.r, 0);
    EXPECT_EQ(clear.b, 255);
    EXPECT_EQ(outside.b, 255);

    // A device context without a bitmap has nothing to draw on.
    wxMemoryDC empty;
    // The counter proves the drawing callback is never called when there is no bitmap.
    int calls = 0;
    EXPECT_FALSE(PDrawOnDC(empty, [&](cairo_t*, int, int) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

TEST(BoardDC, ADeviceContextWithoutCairoGetsAnOffscreenPicture) {
    // The vector-file device context draws without Cairo: the picture arrives as an embedded bitmap.
    const wxString path = wxFileName::CreateTempFileName("qvdc");
    {
        // This device context yields no Cairo context, yet PDrawOnDC still passes the callback its
        // size, 30 x 20, and the picture reaches the file as a bitmap.
        wxSVGFileDC dc(path, 30, 20);
        EXPECT_EQ(PGetDCCairoContext(dc), nullptr);
        int width = 0, height = 0;
        EXPECT_TRUE(PDrawOnDC(dc, [&](cairo_t* cr, int w, int h) {
            width = w;
            height = h;
            cairo_set_source_rgba(cr, 1, 0, 0, 0.5);  // half-transparent red, premultiplied in the surface
            cairo_paint(cr);
        }));
        EXPECT_EQ(width, 30);
        EXPECT_EQ(height, 20);
    }
    wxString text;
    wxFFile(path).ReadAll(&text);
    wxRemoveFile(path);
    // The bitmap is written beside the file and referenced by name.
    const wxString marker = "xlink:href=\"";
    const int start = text.Find(marker);
    ASSERT_NE(start, wxNOT_FOUND);
    // The picture's file name runs from just after the marker to the next double quote, relative
    // to the vector file's folder.
    const wxString name = text.Mid(start + marker.length()).BeforeFirst('"');
    const wxString picture = wxFileName(path).GetPathWithSep() + name;
    wxImage image(picture, wxBITMAP_TYPE_PNG);
    wxRemoveFile(picture);
    ASSERT_TRUE(image.IsOk());
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetWidth(), 30);
    // Cairo holds half-transparent red premultiplied, about 128 red at alpha 128; a red of 255
    // here shows the picture was turned back into straight colour.
    EXPECT_EQ(image.GetRed(5, 5), 255);  // straight colour again
    EXPECT_EQ(image.GetGreen(5, 5), 0);
    EXPECT_NEAR(image.GetAlpha(5, 5), 128, 1);
}
