#pragma once
// The per-thread font cache: a face name and style to a FreeType face, and to a Cairo font face over it.
// A face comes from an installed font file (fontconfig), else from the fonts compiled into the program,
// else (when allowed) from the embedded "Default Internal". Styles that no file provides are reported as
// synthetic so that the caller can fake them.
//
// Lifetime: an entry is made on the first request for its key and stays until the process exits, shared
// by every font of that style on the thread. A Cairo font face may outlive its entry's table (Cairo keeps
// recently used scaled fonts and their faces), so the FreeType face behind it is closed only by the
// destroy callback Cairo runs when it really lets the face go.
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "base/parray.h"
#include "base/pstring.h"
#include "base/putil.h"

// Kinds of face the cache hands out.
enum {
    PGFONT_KIND_FREETYPE = 1,  // FT_Face
    PGFONT_KIND_CAIRO = 2,     // cairo_font_face_t* over an FT_Face
};

// Synthetic style flags: styles the face's file does not have.
enum {
    PGFONT_SYNTHETIC_BOLD = 1,
    PGFONT_SYNTHETIC_ITALIC = 2,
};

struct PGFontCacheThreadObject;

// One cached face. The first seven fields are the cache's own record; the rest say where the face came
// from and tie it to its thread's table.
struct PGFontCacheEntry {
    int kind = 0;
    PString key;
    int refCount = 0;
    int synthetic = 0;
    PMemoryBuffer fontData;  // borrows the embedded font's bytes; empty for font files
    FT_Face ftFace = nullptr;
    cairo_font_face_t* cairoFace = nullptr;

    std::string filePath;  // the font file (UTF-8, as fontconfig gave it); empty for embedded fonts
    PString embeddedName;  // the embedded face used; empty for font files
    PGFontCacheThreadObject* owner = nullptr;  // null once the entry has left its table
    FT_Library library = nullptr;              // referenced for as long as ftFace is open
};

// Keeps one font cache per thread. Its single instance lives until process exit.
class PGFontCacheThreadData : public PThreadData {
public:
    PGFontCacheThreadData() = default;
    ~PGFontCacheThreadData() override;
    void* CreateThreadObject() override;
    void DestroyThreadObject(void* object) override;
};

// A face of the given kind, with one reference added to its entry; null when no face can be had.
// An empty face name means "Default Internal". *syntheticFlags (may be null) receives the entry's flags.
void* GetFontFace(int kind, const PString& faceName, bool bold, bool italic, bool allowDefault,
                  int* syntheticFlags);
// Drops one reference of the entry whose face (of either kind) is `face`; frees the entry at zero.
// Unknown pointers and null are ignored.
void ReleaseFontFace(void* face);
// The calling thread's entry whose face is `face`, or null.
const PGFontCacheEntry* FindFontCacheEntry(const void* face);

// "FreeType: " or "FreeTypeCairo: ", the face name, then " Bold" and " Italic" as asked.
// False (out untouched) for other kinds.
bool MakeFontCacheKey(int kind, const PString& faceName, bool bold, bool italic, PString& out);
// Opens the face for a key that is not cached yet and stores the entry in the calling thread's table.
// Null when no step finds a face (or the key is cached already, or the kind is unknown).
PGFontCacheEntry* CreateFontCacheEntry(int kind, const PString& faceName, bool bold, bool italic,
                                       bool allowDefault);

// Replaces the content of out with "LCD", "LCD (Alternate)", "Bitstream Vera Sans", "Default Internal", in
// this order.
bool ListEmbeddedFonts(PArrayString& out);
// Borrows the embedded font named faceName (ASCII case ignored): the bold file when bold is asked and
// the face has one, else the regular file. Flags: 1 when bold was asked and there is no bold file,
// plus 2 when italic was asked (no embedded face has an italic file). False for other names.
// canonicalName (may be null) receives the face's own spelling.
bool LoadEmbeddedFont(const PString& faceName, bool bold, bool italic, PMemoryBuffer& out, int* syntheticFlags,
                      PString* canonicalName = nullptr);
// The installed font file for a face name and style: the bold-italic, bold or italic file when one is
// asked and installed (the styles it has are not synthetic), else the family's file closest to regular
// with every asked style synthetic. The path is UTF-8 text; faceIndex (may be null) gets the face's
// index inside the file.
bool FindSystemFontFile(const PString& faceName, bool bold, bool italic, std::string& path, int* syntheticFlags,
                        int* faceIndex = nullptr);

// Text as Cairo and FreeType take it: UTF-8 with surrogate pairs joined into one character and any
// unpaired surrogate replaced by U+FFFD, so the result is always valid UTF-8.
std::string PGTextToUtf8(const char16_t* text, int length);
inline std::string PGTextToUtf8(const PString& text) { return PGTextToUtf8(text.c_str(), text.Length()); }
