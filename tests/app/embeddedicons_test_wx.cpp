// The icons compiled into the program.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <string>
#include <vector>

#include "embeddedicons.h"

namespace {

wxImage ToImage(const wxBitmap& bitmap) { return bitmap.ConvertToImage(); }

TEST(EmbeddedIcons, EveryEntryLoadsAtItsSize) {
    struct Case {
        const char* name;
        int size;
    } cases[] = {
        {"images/gauge16x16.png", 16},
        {"images/gauge32x32.png", 32},
        {"images/paint_tray_16x16.png", 16},
        {"images/paint_tray_32x32.png", 32},  // the one deflated entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxBitmap bitmap = LoadEmbeddedBitmap(c.name);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetWidth(), c.size);
        EXPECT_EQ(bitmap.GetHeight(), c.size);
        wxIcon icon = LoadEmbeddedIcon(c.name);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetWidth(), c.size);
        // The pictures have transparent corners and opaque middles.
        wxImage image = ToImage(bitmap);
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetAlpha(0, 0), 0);
        EXPECT_GT(image.GetAlpha(c.size / 2, c.size / 2), 200);
    }
}

TEST(EmbeddedIcons, NamesMatchExactly) {
    for (const char* name : {"images/Gauge16x16.png", "IMAGES/paint_tray_16x16.png", "gauge16x16.png",
                             "images/gauge16x16.png ", "", "images/none.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LoadEmbeddedBitmap(name).IsOk());
        EXPECT_FALSE(LoadEmbeddedIcon(name).IsOk());
    }
}

TEST(EmbeddedIcons, SuccessiveLoadsGiveEqualImages) {
    wxImage a = ToImage(LoadEmbeddedBitmap("images/paint_tray_32x32.png"));
    wxImage b = ToImage(LoadEmbeddedBitmap("images/paint_tray_32x32.png"));
    ASSERT_TRUE(a.IsOk());
    ASSERT_TRUE(b.IsOk());
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    const size_t bytes = size_t(a.GetWidth()) * a.GetHeight();
    EXPECT_EQ(0, memcmp(a.GetData(), b.GetData(), bytes * 3));
    EXPECT_EQ(0, memcmp(a.GetAlpha(), b.GetAlpha(), bytes));
}

// FindZipEntry leaves the stream on the entry's data, past the entries before it, and finds nothing
// in data that is no zip.
TEST(EmbeddedIcons, FindZipEntryPositionsOnTheData) {
    wxMemoryOutputStream out;
    {
        wxZipOutputStream zip(out);
        zip.PutNextEntry("dir/first.txt");
        zip.Write("one", 3);
        zip.PutNextEntry("dir/second.txt");
        zip.Write("two!", 4);
        zip.Close();
    }
    std::vector<char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());

    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxZipInputStream zip(in);
    std::unique_ptr<wxZipEntry> entry(FindZipEntry("dir/second.txt", zip));
    ASSERT_TRUE(entry);
    char data[8] = {};
    zip.Read(data, sizeof data);
    EXPECT_EQ(std::string(data, zip.LastRead()), "two!");
    // Read on: the first entry is behind, so it is not found again.
    EXPECT_EQ(FindZipEntry("dir/first.txt", zip), nullptr);

    wxLogNull quiet;  // the zip stream logs the broken header
    static const char kNotZip[] = "PK\x03";
    wxMemoryInputStream bad(kNotZip, 3);
    wxZipInputStream badZip(bad);
    EXPECT_EQ(FindZipEntry("dir/first.txt", badZip), nullptr);
}

}  // namespace
