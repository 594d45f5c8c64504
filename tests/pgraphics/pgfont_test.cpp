/*
 * Unit tests for the font cache and PGFont. The cache tests cover the embedded-font table, cache
 * key strings, reference counts per kind and per thread, fallbacks, and fontconfig lookup of
 * installed files. The PGFont tests cover defaults, when the scaled font is rebuilt, measuring,
 * realised sizes, synthetic styles, alignment, rectangle fitting and degenerate input. The helpers
 * draw into a Cairo image surface and read back either the bounding box of pixels with any alpha
 * or the extents of the current path, so most checks compare geometry, not exact pixels. Tests
 * that need an empty cache or change fontconfig's global state do their work on a new thread, and
 * two death tests end the process with std::exit.
 */
#include "pgraphics/pgfont.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

#include "base/parray.h"
#include "base/putil.h"
#include "pgraphics/fontcache.h"

namespace {

// An image surface with a context; the surface starts fully transparent.
struct Canvas {
    // Makes an ARGB32 surface and a context on it; the context starts with the identity matrix, so
    // Matrix() returns exactly what later cairo_translate calls add.
    explicit Canvas(int w = 400, int h = 400) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cr = cairo_create(surface);
    }
    // Destroys the context before releasing the surface it draws on.
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // The context's current user-to-device matrix, which the tests pass to DrawText and
    // MeasureText as the placement of the text.
    cairo_matrix_t Matrix() const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        return m;
    }
    // Flushes first so that pending drawing is in memory. ARGB32 pixels are native-endian 32-bit
    // words with alpha in the top byte, hence the shift by 24. Rows are found through the stride,
    // which can exceed 4 x width. There is no bounds check, so x and y must lie inside the
    // surface.
    uint8_t Alpha(int x, int y) {
        cairo_surface_flush(surface);
        const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

struct Box {
    // The default box is empty because x2 < x1; InkBox returns it unchanged when no pixel has
    // coverage.
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive; empty when x2 < x1
    bool Empty() const { return x2 < x1; }
    // Adds 1 because the bounds are inclusive: x1 = 10 and x2 = 19 cover 10 pixels, and the centre
    // is (10 + 19 + 1) / 2 = 15.0.
    double CentreX() const { return (x1 + x2 + 1) / 2.0; }
    double CentreY() const { return (y1 + y2 + 1) / 2.0; }
};

// The bounding box of the pixels with any coverage.
Box InkBox(Canvas& c) {
    cairo_surface_flush(c.surface);
    int w = cairo_image_surface_get_width(c.surface), h = cairo_image_surface_get_height(c.surface);
    Box b;
    bool any = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (c.Alpha(x, y) > 0) {
                // The first inked pixel seeds the box. Without this, min() against the default x1
                // = 0 would pin the left edge at 0 whatever was drawn.
                if (!any) b = Box{x, y, x, y};
                any = true;
                b.x1 = std::min(b.x1, x);
                b.x2 = std::max(b.x2, x);
                b.y1 = std::min(b.y1, y);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

struct Extents {
    double x1, y1, x2, y2;
};

// cairo_path_extents reports the path's bounds in the user space of the context's current matrix,
// so callers reset to the identity first when they want device coordinates.
Extents PathExtents(cairo_t* cr) {
    Extents e;
    cairo_path_extents(cr, &e.x1, &e.y1, &e.x2, &e.y2);
    return e;
}

// SetSizes takes the height first and then the width, as the RealisedSizes cases show (height 10,
// width 0 realises a width of 9).
PGFont MakeFont(const char16_t* face, double height, double width, int method = PGFONT_LAYOUT_CHARACTER_SIZE,
                bool bold = false, bool italic = false) {
    PGFont f;
    f.SetFaceName(face);
    f.SetSizes(height, width);
    f.SetFitMode(method);
    f.SetBold(bold);
    f.SetItalic(italic);
    return f;
}

// An 8 x 8 scratch canvas with the identity matrix; only the returned size is used, nothing is
// drawn.
PGSize Measure(PGFont& font, const char16_t* text) {
    Canvas c(8, 8);
    return font.MeasureText(c.cr, 8, 8, c.Matrix(), text);
}

// The path of the text anchored at the origin of a context translated to (200, 200), in device space.
Extents TextPath(PGFont& font, const char16_t* text, int horizontal, int vertical) {
    Canvas c;
    cairo_translate(c.cr, 200, 200);
    // DrawText leaves the outlines as the current path. That path is never filled, so the extents
    // come from geometry alone.
    font.DrawText(c.cr, 400, 400, c.Matrix(), text, horizontal, vertical);
    // Returning to the identity makes the extents device coordinates, so they include the (200,
    // 200) anchor.
    cairo_identity_matrix(c.cr);
    return PathExtents(c.cr);
}

std::string BaseName(const std::string& path) {
    // Returns the whole string when there is no slash; "a/b/c.ttf" gives "c.ttf".
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---- embedded fonts and the cache ----

TEST(FontCache, EmbeddedFontTable) {
    PArrayString names;
    // A stale entry; the count of 4 afterwards shows that ListEmbeddedFonts replaces the array's
    // contents instead of appending.
    names.Add(u"left over");
    ASSERT_TRUE(ListEmbeddedFonts(names));
    ASSERT_EQ(names.GetCount(), 4u);
    EXPECT_TRUE(names[0] == u"LCD");
    EXPECT_TRUE(names[1] == u"LCD (Alternate)");
    EXPECT_TRUE(names[2] == u"Bitstream Vera Sans");
    EXPECT_TRUE(names[3] == u"Default Internal");

    // A FreeType library of the test's own, used to parse each returned buffer and check its
    // family name, bold style flag and scalability.
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    struct Case {
        const char16_t* name;
        bool bold, italic;
        const char16_t* canonical;  // null: no such embedded face
        int flags;
        const char* family;
        // Whether the loaded file itself is bold. Where a real bold file exists (LCD (Alternate),
        // the Vera faces), a plain bold request expects flags 0. LCD bold gets its regular file
        // and a nonzero flag instead.
        bool boldFile;
    } cases[] = {
        {u"LCD", false, false, u"LCD", 0, "DSEG7 Classic", false},
        {u"lcd", true, false, u"LCD", 1, "DSEG7 Classic", false},
        {u"LCD", true, true, u"LCD", 3, "DSEG7 Classic", false},
        {u"LCD (Alternate)", false, true, u"LCD (Alternate)", 2, "DSEG7 Modern", false},
        {u"LCD (ALTERNATE)", true, false, u"LCD (Alternate)", 0, "DSEG7 Modern", true},
        {u"Bitstream Vera Sans", false, false, u"Bitstream Vera Sans", 0, "Bitstream Vera Sans", false},
        {u"Bitstream Vera Sans", true, true, u"Bitstream Vera Sans", 2, "Bitstream Vera Sans", true},
        {u"default internal", false, false, u"Default Internal", 0, "Bitstream Vera Sans", false},
        {u"Default Internal", true, false, u"Default Internal", 0, "Bitstream Vera Sans", true},
        {u"LCD ", false, false, nullptr, 0, nullptr, false},
        {u"Arial", false, false, nullptr, 0, nullptr, false},
        {u"", false, false, nullptr, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.name).c_str());
        PMemoryBuffer data;
        // Preset to -1 so that a loader which never writes the flags fails the EXPECT_EQ below.
        int flags = -1;
        PString canonical;
        bool found = LoadEmbeddedFont(c.name, c.bold, c.italic, data, &flags, &canonical);
        // The lookup must succeed exactly for rows with a canonical name. Names match regardless
        // of case ("lcd", "LCD (ALTERNATE)") but otherwise exactly: "LCD " with a trailing space
        // is refused.
        ASSERT_EQ(found, c.canonical != nullptr);
        if (!found) continue;
        EXPECT_TRUE(canonical == c.canonical);
        EXPECT_EQ(flags, c.flags);
        FT_Face face;
        // FreeType reads the face straight from the buffer, so data must outlive the face;
        // FT_Done_Face runs before data goes out of scope at the end of the iteration.
        ASSERT_EQ(FT_New_Memory_Face(library, data.GetData(), data.GetSize(), 0, &face), 0);
        EXPECT_STREQ(face->family_name, c.family);
        EXPECT_EQ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0, c.boldFile);
        EXPECT_TRUE(FT_IS_SCALABLE(face));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

TEST(FontCache, Keys) {
    struct Case {
        int kind;
        const char16_t* name;
        bool bold, italic;
        const char16_t* key;  // null: refused
    } cases[] = {
        {1, u"Arial", false, false, u"FreeType: Arial"},
        {2, u"Arial", true, false, u"FreeTypeCairo: Arial Bold"},
        {2, u"LCD", false, true, u"FreeTypeCairo: LCD Italic"},
        {1, u"x", true, true, u"FreeType: x Bold Italic"},
        {1, u"", false, false, u"FreeType: "},
        {0, u"Arial", false, false, nullptr},
        {3, u"Arial", false, false, nullptr},
    };
    for (const Case& c : cases) {
        // Preset so the test can show that a refused kind leaves the key untouched rather than
        // cleared.
        PString key(u"untouched");
        // The expected keys take the form "<kind prefix>: <name>" followed by " Bold" and/or "
        // Italic". Kinds 0 and 3 are refused, while an empty name still gives a key.
        EXPECT_EQ(MakeFontCacheKey(c.kind, c.name, c.bold, c.italic, key), c.key != nullptr);
        EXPECT_TRUE(key == (c.key ? c.key : u"untouched")) << WideToUtf8(key.c_str()).c_str();
    }
}

TEST(FontCache, ReferencesAndLifetime) {
    // A FreeType face: shared by every request of its style, freed with its last reference.
    int flags = -1;
    void* a = GetFontFace(PGFONT_KIND_FREETYPE, u"LCD", true, false, true, &flags);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(flags, PGFONT_SYNTHETIC_BOLD);
    // "lcd" differs from "LCD" only in case, yet it gets a separate entry and pointer. Cache keys
    // are case-sensitive even though the embedded-font lookup is not.
    void* b = GetFontFace(PGFONT_KIND_FREETYPE, u"lcd", true, false, true, nullptr);  // another key
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The same key returns the same pointer and adds a reference, which is why refCount is 2 just
    // below.
    EXPECT_EQ(GetFontFace(PGFONT_KIND_FREETYPE, u"LCD", true, false, true, nullptr), a);
    ASSERT_NE(FindFontCacheEntry(a), nullptr);
    EXPECT_EQ(FindFontCacheEntry(a)->refCount, 2);
    EXPECT_TRUE(FindFontCacheEntry(a)->embeddedName == u"LCD");
    ReleaseFontFace(a);
    EXPECT_EQ(FindFontCacheEntry(a)->refCount, 1);
    ReleaseFontFace(a);
    // The second release drops the count to zero and removes the entry, so the pointer is no
    // longer found.
    EXPECT_EQ(FindFontCacheEntry(a), nullptr);
    ReleaseFontFace(a);  // stale or unknown pointers are ignored
    ReleaseFontFace(nullptr);
    ReleaseFontFace(b);

    // A Cairo face: the entry keeps one reference for the Cairo face itself and stays cached.
    void* c = GetFontFace(PGFONT_KIND_CAIRO, u"LCD (Alternate)", false, false, true, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(cairo_font_face_status(static_cast<cairo_font_face_t*>(c)), CAIRO_STATUS_SUCCESS);
    // One reference belongs to the caller and one is kept by the entry for the Cairo face, so a
    // single request shows 2.
    EXPECT_EQ(FindFontCacheEntry(c)->refCount, 2);
    ReleaseFontFace(c);
    // After the caller's release the entry survives with the count at 1, and asking again returns
    // the same face.
    ASSERT_NE(FindFontCacheEntry(c), nullptr);
    EXPECT_EQ(FindFontCacheEntry(c)->refCount, 1);
    EXPECT_EQ(GetFontFace(PGFONT_KIND_CAIRO, u"LCD (Alternate)", false, false, true, nullptr), c);
    ReleaseFontFace(c);

    // Entries are per kind, and each thread has its own.
    void* ft = GetFontFace(PGFONT_KIND_FREETYPE, u"LCD (Alternate)", false, false, true, nullptr);
    EXPECT_NE(ft, c);
    EXPECT_EQ(FindFontCacheEntry(ft)->kind, PGFONT_KIND_FREETYPE);
    ReleaseFontFace(ft);
    void* other = nullptr;
    // A new thread sees only its own cache: it gets a fresh face for the same key and cannot find
    // the main thread's entry.
    std::thread([&] {
        other = GetFontFace(PGFONT_KIND_CAIRO, u"LCD (Alternate)", false, false, true, nullptr);
        EXPECT_NE(FindFontCacheEntry(other), nullptr);
        EXPECT_EQ(FindFontCacheEntry(c), nullptr);
        ReleaseFontFace(other);
    }).join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, c);
    // After the join, the other thread's face is unknown to this thread's cache.
    EXPECT_EQ(FindFontCacheEntry(other), nullptr);

    // Kind 0 is refused both by GetFontFace and, like kind 3, by CreateFontCacheEntry.
    EXPECT_EQ(GetFontFace(0, u"LCD", false, false, true, nullptr), nullptr);
    EXPECT_EQ(CreateFontCacheEntry(3, u"LCD", false, false, true), nullptr);
}

TEST(FontCache, FallbacksAndDefault) {
    // An unknown face falls back to "Default Internal" only when allowed.
    EXPECT_EQ(GetFontFace(PGFONT_KIND_FREETYPE, u"No Such Face Anywhere", false, false, false, nullptr), nullptr);
    int flags = -1;
    // The fifth argument allows the fallback. The italic request is still honoured on the fallback
    // face, as a synthetic style.
    void* f = GetFontFace(PGFONT_KIND_FREETYPE, u"No Such Face Anywhere", false, true, true, &flags);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(flags, PGFONT_SYNTHETIC_ITALIC);
    EXPECT_TRUE(FindFontCacheEntry(f)->embeddedName == u"Default Internal");
    // An empty filePath marks a face that came from embedded data, not from an installed file.
    EXPECT_TRUE(FindFontCacheEntry(f)->filePath.empty());
    ReleaseFontFace(f);

    // An empty name is the default face itself, whatever fontconfig would make of it.
    void* d = GetFontFace(PGFONT_KIND_CAIRO, u"Default Internal", false, false, true, nullptr);
    // Even with the fallback refused, an empty name resolves to the same entry as "Default
    // Internal". That adds a reference, so d is released twice.
    EXPECT_EQ(GetFontFace(PGFONT_KIND_CAIRO, u"", false, false, false, nullptr), d);
    ReleaseFontFace(d);
    ReleaseFontFace(d);
}

TEST(FontCache, SystemFontStyles) {
    // Bitstream Vera Serif is installed with a regular and a bold file only.
    std::string path;
    int flags = -1, index = -1;
    // The rest of the test needs this particular family installed; without it the test is skipped,
    // not failed.
    if (!FindSystemFontFile(u"Bitstream Vera Serif", false, false, path, &flags, &index))
        GTEST_SKIP() << "Bitstream Vera Serif not installed";
    struct Case {
        bool bold, italic;
        const char* file;
        int flags;
    } cases[] = {
        {false, false, "VeraSe.ttf", 0},
        {true, false, "VeraSeBd.ttf", 0},
        {false, true, "VeraSe.ttf", 2},
        {true, true, "VeraSeBd.ttf", 2},  // bold italic with only a bold file: italic is synthesised
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(FindSystemFontFile(u"Bitstream Vera Serif", c.bold, c.italic, path, &flags, &index));
        EXPECT_EQ(BaseName(path), c.file);
        EXPECT_EQ(flags, c.flags);
        // Each expected file holds a single face, so the face index is always 0 here.
        EXPECT_EQ(index, 0);
    }
    EXPECT_FALSE(FindSystemFontFile(u"No Such Face Anywhere", false, false, path, &flags, &index));
    EXPECT_FALSE(FindSystemFontFile(u"", false, false, path, &flags, &index));
    // Embedded names are expected not to resolve through fontconfig.
    EXPECT_FALSE(FindSystemFontFile(u"LCD", false, false, path, &flags, &index));
}

// With fontconfig knowing no fonts at all, every face comes from the program itself; a fresh thread has an
// empty cache, so nothing found earlier through fontconfig is reused.
TEST(FontCache, EmbeddedFacesDrawWithoutInstalledFonts) {
    // Takes an extra reference on the current config so that it survives being replaced and can be
    // restored after the thread joins.
    FcConfig* previous = FcConfigGetCurrent();
    FcConfigReference(previous);
    FcConfig* empty = FcConfigCreate();
    ASSERT_TRUE(FcConfigSetCurrent(empty));
    // Drops the test's own reference to the empty config once it has been made current.
    FcConfigDestroy(empty);
    // The work runs on a new thread so that no face found earlier through fontconfig is reused
    // from this thread's cache.
    std::thread([] {
        struct Case {
            const char16_t* face;
            const char16_t* embedded;
        } cases[] = {
            {u"LCD", u"LCD"},
            {u"LCD (Alternate)", u"LCD (Alternate)"},
            {u"Bitstream Vera Sans", u"Bitstream Vera Sans"},
            {u"Default Internal", u"Default Internal"},
            {u"Arial", u"Default Internal"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(WideToUtf8(c.face).c_str());
            void* f = GetFontFace(PGFONT_KIND_FREETYPE, c.face, false, false, true, nullptr);
            ASSERT_NE(f, nullptr);
            // With no installed fonts, "Arial" falls back to the embedded "Default Internal".
            EXPECT_TRUE(FindFontCacheEntry(f)->embeddedName == c.embedded);
            ReleaseFontFace(f);

            PGFont font = MakeFont(c.face, 40, 40);
            Canvas canvas;
            cairo_translate(canvas.cr, 200, 200);
            // Centring uses the ink width from the first glyph's bearing on: digits whose cells are full.
            font.DrawText(canvas.cr, 400, 400, canvas.Matrix(), u"8808", PGFONT_ALIGN_CENTER, PGFONT_ALIGN_CENTER);
            cairo_fill(canvas.cr);
            Box ink = InkBox(canvas);
            ASSERT_FALSE(ink.Empty());
            EXPECT_NEAR(ink.CentreX(), 200, 6);
            EXPECT_NEAR(ink.CentreY(), 200, 12);
            // For a 40-unit font, four glyphs must span more than 40 pixels across, and the ink
            // height must lie between 20 and 60.
            EXPECT_GT(ink.x2 - ink.x1, 40);
            EXPECT_GT(ink.y2 - ink.y1, 20);
            EXPECT_LT(ink.y2 - ink.y1, 60);
        }
    }).join();
    // Restores the original config and then drops the extra reference taken before the swap.
    FcConfigSetCurrent(previous);
    FcConfigDestroy(previous);
}

// ---- PGFont ----

TEST(PGFont, DefaultsAndSetters) {
    PGFont f;
    EXPECT_TRUE(f.GetFaceName() == u"Arial");
    EXPECT_FALSE(f.GetBold());
    EXPECT_FALSE(f.GetItalic());
    EXPECT_EQ(f.GetHeight(), 2.0);
    EXPECT_EQ(f.GetWidth(), 2.0);
    EXPECT_EQ(f.GetFitMode(), PGFONT_LAYOUT_CHARACTER_SIZE);
    // A new font realises "Arial" at 2 x 2: the same extent as a font set up that way explicitly.
    PGFont g = MakeFont(u"Arial", 2.0, 2.0);
    // A fresh font and one explicitly set to "Arial" at 2 x 2 must measure identically, so the
    // defaults the getters report are also the ones realised.
    PGSize a = Measure(f, u"Hg"), b = Measure(g, u"Hg");
    EXPECT_GT(a.x, 0.5);
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);

    // SetHeight and SetWidth each change only their own dimension.
    f.SetHeight(3.0);
    EXPECT_EQ(f.GetHeight(), 3.0);
    EXPECT_EQ(f.GetWidth(), 2.0);
    f.SetWidth(4.0);
    EXPECT_EQ(f.GetHeight(), 3.0);
    EXPECT_EQ(f.GetWidth(), 4.0);
    f.SetFaceName(u"LCD");
    f.SetBold(true);
    f.SetItalic(true);
    f.SetFitMode(PGFONT_LAYOUT_RECTANGLE_SIZE);
    // Both the copy constructor and assignment must carry every setting, checked on both objects
    // below.
    PGFont copy(f);
    PGFont assigned;
    assigned = f;
    for (const PGFont* p : {&copy, &assigned}) {
        EXPECT_TRUE(p->GetFaceName() == u"LCD");
        EXPECT_TRUE(p->GetBold());
        EXPECT_TRUE(p->GetItalic());
        EXPECT_EQ(p->GetHeight(), 3.0);
        EXPECT_EQ(p->GetWidth(), 4.0);
        EXPECT_EQ(p->GetFitMode(), PGFONT_LAYOUT_RECTANGLE_SIZE);
    }
}

// The scaled font is made again only when a setting or the matrix really changes.
TEST(PGFont, ScaledFontRebuiltOnlyOnChange) {
    Canvas c;
    PGFont f = MakeFont(u"Default Internal", 20, 20);
    const cairo_matrix_t m = c.Matrix();
    // Builds the scaled font once first, so that each step below starts from a cached one.
    f.MeasureText(c.cr, 400, 400, m, u"x");
    cairo_matrix_t nearly = m;
    // Changes xx by a single ulp, a change too small to count.
    nearly.xx = std::nextafter(1.0, 2.0);
    cairo_matrix_t moved = m;
    // A pure translation still counts as a change and forces a rebuild.
    moved.x0 = 5;
    struct Step {
        const char* what;
        void (*change)(PGFont&);
        const cairo_matrix_t* matrix;
        unsigned long rebuilt;
    } steps[] = {
        {"nothing", [](PGFont&) {}, &m, 0},
        {"same sizes", [](PGFont& f) { f.SetSizes(20, 20); }, &m, 0},
        {"sizes within 2 units", [](PGFont& f) { f.SetSizes(std::nextafter(20.0, 99.0), 20); }, &m, 0},
        {"same face, bold, italic, method",
         [](PGFont& f) {
             f.SetFaceName(u"Default Internal");
             f.SetBold(false);
             f.SetItalic(false);
             f.SetFitMode(PGFONT_LAYOUT_CHARACTER_SIZE);
         },
         &m, 0},
        {"matrix within 2 units", [](PGFont&) {}, &nearly, 0},
        {"matrix moved", [](PGFont&) {}, &moved, 1},
        {"height", [](PGFont& f) { f.SetHeight(21); }, &moved, 1},
        {"face name case", [](PGFont& f) { f.SetFaceName(u"default internal"); }, &moved, 1},
        {"bold", [](PGFont& f) { f.SetBold(true); }, &moved, 1},
        {"method", [](PGFont& f) { f.SetFitMode(PGFONT_LAYOUT_RECTANGLE_SIZE); }, &moved, 1},
    };
    // The steps are cumulative: f keeps each change, and the later steps reuse the moved matrix so
    // that only the font change is counted. Each step measures twice, so a delta of exactly 1 also
    // shows that the second call reused the new scaled font.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(f);
        // GetScaledFontsCreated is a counter on the class, so only the delta around this step's
        // two measurements matters.
        unsigned long before = PGFont::GetScaledFontsCreated();
        f.MeasureText(c.cr, 400, 400, *s.matrix, u"x");
        f.MeasureText(c.cr, 400, 400, *s.matrix, u"x");
        EXPECT_EQ(PGFont::GetScaledFontsCreated() - before, s.rebuilt);
    }
}

TEST(PGFont, MeasureLines) {
    PGFont f = MakeFont(u"Default Internal", 20, 20);
    PGSize one = Measure(f, u"Hello");
    ASSERT_GT(one.x, 20);
    ASSERT_GT(one.y, 20);
    struct Case {
        const char16_t* text;
        double lines;
        bool sameWidth;
    } cases[] = {
        {u"Hello\nHello", 2, true},
        {u"Hello\n", 1, true},   // a final line feed adds no line
        {u"Hello\n\n", 2, true}, // but an empty line before it does
        {u"\nHello", 2, true},
        {u"Hi\nHello\nHi", 3, true},  // the widest line sets the width
        {u"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.text).c_str());
        PGSize s = Measure(f, c.text);
        // Heights scale with the line count. "Hello\n" counts 1 line and "Hello\n\n" counts 2, and
        // empty text measures 0 by 0.
        EXPECT_NEAR(s.y, one.y * c.lines, 1e-9);
        EXPECT_NEAR(s.x, c.sameWidth ? one.x : 0.0, 1e-9);
    }
}

TEST(PGFont, RealisedSizes) {
    struct Case {
        const char* what;
        PGFont font, same;
    } cases[] = {
        {"height 0 is 0.5", MakeFont(u"Default Internal", 0, 0.7), MakeFont(u"Default Internal", 0.5, 0.7)},
        {"width 0 is 0.9 x height", MakeFont(u"Default Internal", 10, 0), MakeFont(u"Default Internal", 10, 9)},
        {"both 0", MakeFont(u"Default Internal", 0, 0), MakeFont(u"Default Internal", 0.5, 0.45)},
        {"rectangle layout: glyph width 0.9 x height",
         MakeFont(u"Default Internal", 10, 55, PGFONT_LAYOUT_RECTANGLE_SIZE), MakeFont(u"Default Internal", 10, 9)},
        // Synthetic bold is the regular file at 1.2 times the size.
        {"synthetic bold", MakeFont(u"LCD", 10, 10, PGFONT_LAYOUT_CHARACTER_SIZE, true), MakeFont(u"LCD", 12, 12)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        PGSize a = Measure(c.font, u"Hello 42"), b = Measure(c.same, u"Hello 42");
        EXPECT_GT(a.x, 0);
        EXPECT_NEAR(a.x, b.x, 1e-9 * b.x);
        EXPECT_NEAR(a.y, b.y, 1e-9 * b.y);
    }
}

TEST(PGFont, SyntheticItalicShearsOutlines) {
    PGFont upright = MakeFont(u"LCD", 40, 40);
    PGFont italic = MakeFont(u"LCD", 40, 40, PGFONT_LAYOUT_CHARACTER_SIZE, false, true);
    // Codes 1 and 1 lay the text out from the left and top; the upright and italic paths are then
    // compared in device space.
    Extents u = TextPath(upright, u"8", 1, 1), i = TextPath(italic, u"8", 1, 1);
    // The same rows; the top leans right by 0.266666 x its height above the baseline, the bottom stays.
    EXPECT_NEAR(i.y1, u.y1, 1e-6);
    EXPECT_NEAR(i.y2, u.y2, 1e-6);
    PGSize size = Measure(upright, u"8");
    ASSERT_GT(size.y, 0);
    // The sheared width must exceed the upright width by between 0.2 and 0.3 of the glyph's
    // height.
    EXPECT_GT(i.x2 - i.x1, (u.x2 - u.x1) + 0.2 * (u.y2 - u.y1));
    EXPECT_LT(i.x2 - i.x1, (u.x2 - u.x1) + 0.3 * (u.y2 - u.y1));
}

TEST(PGFont, Alignment) {
    PGFont f = MakeFont(u"Default Internal", 30, 30);
    const PGSize size = Measure(f, u"Hello");
    const Extents left = TextPath(f, u"Hello", 1, 1);
    // The path's ink width, not the advance; the horizontal shifts below use it, while the
    // vertical shifts use the measured line height.
    const double w = left.x2 - left.x1;
    ASSERT_GT(w, 30);
    // First baseline one ascent below the anchor: "H" sits on it, so its ink starts below the anchor.
    EXPECT_GT(left.y1, 200);
    EXPECT_LT(left.y2, 200 + size.y);
    struct Case {
        int horizontal, vertical;
        double dx, dy;  // shift of the outlines from the left/top layout
    } cases[] = {
        {2, 1, -w, 0},
        {5, 1, -w / 2, 0},
        {3, 3, 0, 0},  // other codes are left and top
        {1, 4, 0, -size.y},
        {1, 5, 0, -size.y / 2},
        {5, 5, -w / 2, -size.y / 2},
        {2, 4, -w, -size.y},
    };
    // Path coordinates are kept in 1/256 units.
    const double tolerance = 0.02;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << "/" << c.vertical);
        Extents e = TextPath(f, u"Hello", c.horizontal, c.vertical);
        EXPECT_NEAR(e.x1, left.x1 + c.dx, tolerance);
        EXPECT_NEAR(e.x2, left.x2 + c.dx, tolerance);
        EXPECT_NEAR(e.y1, left.y1 + c.dy, tolerance);
        EXPECT_NEAR(e.y2, left.y2 + c.dy, tolerance);
    }
    // Right-aligned lines of different widths end at the same place.
    const Extents lines = TextPath(f, u"Hello\nH", 2, 1);
    const Extents firstLine = TextPath(f, u"Hello", 2, 1);
    EXPECT_NEAR(lines.x2, firstLine.x2, 1.0);
    EXPECT_NEAR(lines.x1, firstLine.x1, tolerance);
}

TEST(PGFont, RectangleLayoutFitsTheBox) {
    PGFont f = MakeFont(u"Default Internal", 50, 300, PGFONT_LAYOUT_RECTANGLE_SIZE);
    // Wide box: the height limits; tall box: the width does.
    Canvas c;
    cairo_translate(c.cr, 200, 200);
    // Codes 5 and 5 centre the block. The extents are taken without resetting the matrix, but only
    // their differences are checked, so the translation does not matter.
    f.DrawText(c.cr, 400, 400, c.Matrix(), u"Hi\nHello", 5, 5);
    Extents e = PathExtents(c.cr);
    // A box 50 high and 300 wide: the two lines fill at most the height and well over half of it,
    // while staying narrower than the box.
    EXPECT_LE(e.y2 - e.y1, 50.0);
    EXPECT_GT(e.y2 - e.y1, 25.0);
    EXPECT_LT(e.x2 - e.x1, 300.0);

    // A box 300 high and 60 wide, where the width limits instead.
    f.SetSizes(300, 60);
    // Clears the first text's outlines so the extents cover only the second one.
    cairo_new_path(c.cr);
    f.DrawText(c.cr, 400, 400, c.Matrix(), u"Hi\nHello", 5, 5);
    cairo_identity_matrix(c.cr);
    e = PathExtents(c.cr);
    EXPECT_LE(e.x2 - e.x1, 60.0);
    EXPECT_GT(e.x2 - e.x1, 45.0);
    EXPECT_NEAR((e.x1 + e.x2) / 2, 200, 4.0);  // centred by ink width, so off by the first bearing
}

// Whatever a text cannot be laid out for, it draws nothing, clears the path, and leaves the context
// usable: a square drawn afterwards shows up.
TEST(PGFont, DegenerateCasesLeaveContextUsable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const cairo_matrix_t singular = {0, 0, 0, 0, 200, 200};
    // Determinant 1 x 1 - 1 x 1 = 0, so, like the all-zero matrix, it cannot be inverted.
    const cairo_matrix_t rankOne = {1, 1, 1, 1, 200, 200};
    struct Case {
        const char* what;
        PGFont font;
        const char16_t* text;
        const cairo_matrix_t* matrix;  // null: the context's own
        bool inks;
    } cases[] = {
        {"empty text, rectangle", MakeFont(u"Default Internal", 40, 100, PGFONT_LAYOUT_RECTANGLE_SIZE), u"", nullptr, false},
        {"only a line feed, rectangle", MakeFont(u"Default Internal", 40, 100, PGFONT_LAYOUT_RECTANGLE_SIZE), u"\n",
         nullptr, false},
        {"spaces, rectangle", MakeFont(u"Default Internal", 40, 100, PGFONT_LAYOUT_RECTANGLE_SIZE), u"   ", nullptr,
         false},
        {"zero box width", MakeFont(u"Default Internal", 40, 0, PGFONT_LAYOUT_RECTANGLE_SIZE), u"Hi", nullptr, false},
        {"zero box height", MakeFont(u"Default Internal", 0, 100, PGFONT_LAYOUT_RECTANGLE_SIZE), u"Hi", nullptr, false},
        {"negligible box", MakeFont(u"Default Internal", 1e-300, 1e-300, PGFONT_LAYOUT_RECTANGLE_SIZE), u"Hi", nullptr,
         false},
        {"empty text", MakeFont(u"Default Internal", 40, 40), u"", nullptr, false},
        {"singular matrix", MakeFont(u"Default Internal", 40, 40), u"Hi", &singular, false},
        {"rank-one matrix", MakeFont(u"Default Internal", 40, 40), u"Hi", &rankOne, false},
        {"NaN size", MakeFont(u"Default Internal", nan, nan), u"Hi", nullptr, false},
        {"infinite size", MakeFont(u"Default Internal", inf, 40), u"Hi", nullptr, false},
        {"negligible size", MakeFont(u"Default Internal", 1e-300, 1e-300), u"Hi", nullptr, false},
        {"lone surrogates", MakeFont(u"Default Internal", 40, 40), u"A\xD800 B\xDC00", nullptr, true},
        {"surrogate pair", MakeFont(u"Default Internal", 40, 40), u"A\xD83D\xDE00", nullptr, true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas;
        cairo_translate(canvas.cr, 200, 200);
        cairo_rectangle(canvas.cr, -150, -150, 300, 300);  // left over from someone else: must not be filled
        cairo_matrix_t own = canvas.Matrix();
        // DrawText and then MeasureText run on the same context; both must cope with the bad input
        // without leaving the context in an error state.
        c.font.DrawText(canvas.cr, 400, 400, c.matrix ? *c.matrix : own, c.text, 5, 5);
        PGSize size = c.font.MeasureText(canvas.cr, 400, 400, c.matrix ? *c.matrix : own, c.text);
        (void)size;
        cairo_fill(canvas.cr);
        EXPECT_EQ(cairo_status(canvas.cr), CAIRO_STATUS_SUCCESS) << cairo_status_to_string(cairo_status(canvas.cr));
        // A context in an error state draws nothing, so the pixel checks would prove nothing.
        if (cairo_status(canvas.cr) != CAIRO_STATUS_SUCCESS) continue;
        Box ink = InkBox(canvas);
        // A non-inking case must also have cleared the pre-existing square, since filling it would
        // ink pixels. For inking cases, bounds strictly inside 50..350 show the square was not
        // filled, because it spans device x 50 to 349.
        EXPECT_EQ(!ink.Empty(), c.inks);
        if (!ink.Empty()) {
            EXPECT_GT(ink.x1, 50);
            EXPECT_LT(ink.x2, 350);
        }
        // A fresh 5 x 5 square in device space must come out fully opaque, which shows the context
        // still draws afterwards.
        cairo_identity_matrix(canvas.cr);
        cairo_rectangle(canvas.cr, 390, 390, 5, 5);
        cairo_fill(canvas.cr);
        EXPECT_EQ(cairo_status(canvas.cr), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(canvas.Alpha(392, 392), 255);
    }
}

TEST(PGFont, CopiesHaveTheirOwnScaledFont) {
    // The original is deleted after copying, so the copy must work without anything the original
    // held.
    PGFont* original = new PGFont(MakeFont(u"LCD (Alternate)", 30, 30, PGFONT_LAYOUT_CHARACTER_SIZE, true));
    PGSize a = Measure(*original, u"12");
    PGFont copy(*original);
    unsigned long before = PGFont::GetScaledFontsCreated();
    delete original;
    PGSize b = Measure(copy, u"12");
    // The copy builds its own scaled font exactly once, on its first measurement, and measures the
    // same as the original.
    EXPECT_EQ(PGFont::GetScaledFontsCreated() - before, 1u);
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);
    PGFont other = MakeFont(u"LCD", 10, 10);
    other = copy;
    PGFont& alias = other;
    // Self-assignment must keep the settings, since measuring afterwards still matches the
    // original width.
    other = alias;  // assigning a font to itself keeps it
    EXPECT_DOUBLE_EQ(Measure(other, u"12").x, a.x);
}

}  // namespace

namespace {

// Nothing deletes this font, so it and its scaled font are still alive when std::exit runs the
// static destructors.
PGFont* g_fontAliveAtExit = nullptr;

// Draws with a font that nobody destroys before the process ends (a font in a static object, say): its
// scaled font is still alive when the static objects go.
void ExitWithALiveFont() {
    g_fontAliveAtExit = new PGFont(MakeFont(u"LCD", 20, 20));
    Canvas c;
    g_fontAliveAtExit->DrawText(c.cr, 400, 400, c.Matrix(), u"88", 0, 0);
    cairo_fill(c.cr);
    // std::exit does not destroy automatic objects, so the Canvas is never destroyed either; only
    // static destructors and exit handlers run.
    std::exit(0);
}

TEST(PGFontDeathTest, AFontAliveAtExitLeavesTheProcessClean) {
    // Runs in a child process; the exit code must be 0, and the empty pattern accepts any stderr.
    EXPECT_EXIT(ExitWithALiveFont(), testing::ExitedWithCode(0), "");
}

// Text far larger than any output: nothing is drawn, the context stays usable, and once the font is
// gone nothing of it keeps Cairo's static data from being reset at exit.
void ExitAfterHugeText() {
    {
        // The inner scope destroys the canvas and font before std::exit, so they are gone by the
        // time static data is torn down.
        Canvas c;
        PGFont font(MakeFont(u"Default Internal", 100000, 100000));
        font.DrawText(c.cr, 400, 400, c.Matrix(), u"88", 0, 0);
        // Text this large must measure 0 wide; exit codes 2 and 3 tell apart which check failed.
        if (font.MeasureText(c.cr, 400, 400, c.Matrix(), u"88").x != 0.0) std::exit(2);
        cairo_fill(c.cr);
        if (cairo_status(c.cr) != CAIRO_STATUS_SUCCESS) std::exit(3);
    }
    std::exit(0);
}

TEST(PGFontDeathTest, HugeTextDrawsNothingAndLeavesTheProcessClean) {
    // Like the test above, this passes only if the child process exits with code 0.
    EXPECT_EXIT(ExitAfterHugeText(), testing::ExitedWithCode(0), "");
}

}  // namespace
