#include "pgraphics/fontcache.h"

#include <cairo-ft.h>
#include FT_MODULE_H

#include <atomic>
#include <cstdlib>
#include <vector>

#include "base/phashtable.h"
#include "data/qv_embedded.h"
#include "platform/fontlookup.h"

QV_DECLARE_EMBEDDED(qv_font_lcd)
QV_DECLARE_EMBEDDED(qv_font_lcd_alt)
QV_DECLARE_EMBEDDED(qv_font_lcd_alt_bold)
QV_DECLARE_EMBEDDED(qv_font_vera)
QV_DECLARE_EMBEDDED(qv_font_vera_bold)

struct PGFontCacheThreadObject {
    PHashTable table;  // key -> PGFontCacheEntry*
    FT_Library library = nullptr;
    FT_Error initResult = 0;
};

namespace {

const char16_t kDefaultFace[] = u"Default Internal";

struct EmbeddedFace {
    const char16_t* name;
    const unsigned char* regular;
    const unsigned long* regularSize;
    const unsigned char* bold;  // null: bold is synthesised
    const unsigned long* boldSize;
};

// The files behind each face are listed in data/fonts/README.txt.
const EmbeddedFace kEmbeddedFaces[] = {
    {u"LCD", qv_font_lcd, &qv_font_lcd_size, nullptr, nullptr},
    {u"LCD (Alternate)", qv_font_lcd_alt, &qv_font_lcd_alt_size, qv_font_lcd_alt_bold, &qv_font_lcd_alt_bold_size},
    {u"Bitstream Vera Sans", qv_font_vera, &qv_font_vera_size, qv_font_vera_bold, &qv_font_vera_bold_size},
    {kDefaultFace, qv_font_vera, &qv_font_vera_size, qv_font_vera_bold, &qv_font_vera_bold_size},
};

// Set when the process-wide cache has been destroyed (at exit). Fonts destroyed after that, such as
// static ones, must not reach for it again.
std::atomic<bool> g_cacheGone{false};

cairo_user_data_key_t g_entryKey;

// FreeType's allocator for our libraries. A library is reference-counted (the thread's cache and every
// open face hold one reference), and the last holder may let go after the cache itself is gone, so the
// allocator record must outlive everything: a constant-initialised static never destroyed.
void* FtAlloc(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void FtFree(FT_Memory, void* block) { std::free(block); }
void* FtRealloc(FT_Memory, long, long newSize, void* block) { return std::realloc(block, static_cast<size_t>(newSize)); }
FT_MemoryRec_ g_ftMemory = {nullptr, FtAlloc, FtFree, FtRealloc};

FT_Error NewLibrary(FT_Library* library) {
    FT_Error error = FT_New_Library(&g_ftMemory, library);
    if (error != 0) return error;
    FT_Add_Default_Modules(*library);
    FT_Set_Default_Properties(*library);
    return 0;
}

PGFontCacheThreadData& CacheData() {
    static PGFontCacheThreadData data;
    return data;
}

PGFontCacheThreadObject* ThreadCache() {
    if (g_cacheGone.load(std::memory_order_acquire)) return nullptr;
    return static_cast<PGFontCacheThreadObject*>(CacheData().GetThreadObject());
}

// Closes the entry's FreeType face, lets go of the library and deletes the entry. The Cairo face must
// be gone already (or never have existed).
void DeleteEntry(PGFontCacheEntry* e) {
    if (e->ftFace) FT_Done_Face(e->ftFace);
    e->ftFace = nullptr;
    if (e->library) FT_Done_Library(e->library);  // drops the entry's reference only
    e->library = nullptr;
    delete e;
}

// Cairo's destroy callback for a face it made over one of our FreeType faces: Cairo lets the face go
// only when nothing (scaled fonts in its own caches included) uses it any more, so this is the one
// place where such an entry's FreeType face may be closed.
void OnCairoFaceDestroyed(void* data) {
    PGFontCacheEntry* e = static_cast<PGFontCacheEntry*>(data);
    e->cairoFace = nullptr;
    if (e->owner) {
        e->owner->table.Remove(e->key.c_str());
        e->owner = nullptr;
    }
    DeleteEntry(e);
}

// Takes the entry out of its table and lets it go: a FreeType entry at once, a Cairo entry by dropping
// the cache's reference to the Cairo face, after which Cairo's destroy callback frees it (now, or later
// when Cairo's own caches let go of the face).
void DetachAndRelease(PGFontCacheEntry* e) {
    if (e->owner) {
        e->owner->table.Remove(e->key.c_str());
        e->owner = nullptr;
    }
    if (e->kind == PGFONT_KIND_CAIRO && e->cairoFace) {
        cairo_font_face_destroy(e->cairoFace);  // may delete e
        return;
    }
    DeleteEntry(e);
}

PGFontCacheEntry* FindEntry(PGFontCacheThreadObject* cache, const void* face) {
    if (!cache || !face) return nullptr;
    uint32_t bucket = 0, element = 0;
    void* value = nullptr;
    for (bool ok = cache->table.GetFirst(bucket, element, &value); ok;
         ok = cache->table.GetNext(bucket, element, &value)) {
        PGFontCacheEntry* e = static_cast<PGFontCacheEntry*>(value);
        if ((e->kind == PGFONT_KIND_FREETYPE && e->ftFace == face) ||
            (e->kind == PGFONT_KIND_CAIRO && e->cairoFace == face))
            return e;
    }
    return nullptr;
}

bool OpenEmbedded(FT_Library library, const PString& name, bool bold, bool italic, PGFontCacheEntry* e,
                  int& flags) {
    if (!LoadEmbeddedFont(name, bold, italic, e->fontData, &flags, &e->embeddedName)) return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, e->fontData.GetData(), e->fontData.GetSize(), 0, &face) != 0) {
        e->fontData.Free();
        e->embeddedName.Clear();
        return false;
    }
    e->ftFace = face;
    return true;
}

}  // namespace

PGFontCacheThreadData::~PGFontCacheThreadData() {
    g_cacheGone.store(true, std::memory_order_release);
    DestroyAllThreadObjects();
}

void* PGFontCacheThreadData::CreateThreadObject() {
    PGFontCacheThreadObject* cache = new PGFontCacheThreadObject;
    cache->initResult = NewLibrary(&cache->library);
    if (cache->initResult != 0) cache->library = nullptr;
    return cache;
}

void PGFontCacheThreadData::DestroyThreadObject(void* object) {
    PGFontCacheThreadObject* cache = static_cast<PGFontCacheThreadObject*>(object);
    if (!cache) return;
    // Take every entry out of the table first: a Cairo face released below may run its destroy callback
    // at once, and that callback must find its entry detached rather than free it a second time.
    std::vector<PGFontCacheEntry*> entries;
    uint32_t bucket = 0, element = 0;
    void* value = nullptr;
    for (bool ok = cache->table.GetFirst(bucket, element, &value); ok;
         ok = cache->table.GetNext(bucket, element, &value))
        entries.push_back(static_cast<PGFontCacheEntry*>(value));
    cache->table.RemoveAll();
    for (PGFontCacheEntry* e : entries) e->owner = nullptr;
    for (PGFontCacheEntry* e : entries) DetachAndRelease(e);
    // Faces that Cairo still holds keep their own reference to the library.
    if (cache->library) FT_Done_Library(cache->library);
    delete cache;
}

bool MakeFontCacheKey(int kind, const PString& faceName, bool bold, bool italic, PString& out) {
    if (kind == PGFONT_KIND_FREETYPE)
        out = u"FreeType: ";
    else if (kind == PGFONT_KIND_CAIRO)
        out = u"FreeTypeCairo: ";
    else
        return false;
    out += faceName;
    if (bold) out += u" Bold";
    if (italic) out += u" Italic";
    return true;
}

bool ListEmbeddedFonts(PArrayString& out) {
    out.Clear();
    for (const EmbeddedFace& f : kEmbeddedFaces) out.Add(f.name);
    return true;
}

bool LoadEmbeddedFont(const PString& faceName, bool bold, bool italic, PMemoryBuffer& out, int* syntheticFlags,
                      PString* canonicalName) {
    for (const EmbeddedFace& f : kEmbeddedFaces) {
        if (faceName.CmpNoCase(f.name) != 0) continue;
        int flags = italic ? PGFONT_SYNTHETIC_ITALIC : 0;
        if (bold && f.bold) {
            out.Attach(f.bold, static_cast<int>(*f.boldSize));
        } else {
            out.Attach(f.regular, static_cast<int>(*f.regularSize));
            if (bold) flags |= PGFONT_SYNTHETIC_BOLD;
        }
        if (syntheticFlags) *syntheticFlags = flags;
        if (canonicalName) *canonicalName = f.name;
        return true;
    }
    return false;
}

bool FindSystemFontFile(const PString& faceName, bool bold, bool italic, std::string& path, int* syntheticFlags,
                        int* faceIndex) {
    const int requested = (bold ? PGFONT_SYNTHETIC_BOLD : 0) | (italic ? PGFONT_SYNTHETIC_ITALIC : 0);
    std::string family = FontLookupFamily(PGTextToUtf8(faceName));
    if (family.empty()) return false;
    PFontFileMatch m;
    int flags;
    if (bold && italic && FontLookupFile(family, true, true, true, m))
        flags = 0;
    else if (bold && FontLookupFile(family, true, false, true, m))
        flags = requested & ~PGFONT_SYNTHETIC_BOLD;
    else if (italic && FontLookupFile(family, false, true, true, m))
        flags = requested & ~PGFONT_SYNTHETIC_ITALIC;
    else if (FontLookupFile(family, false, false, false, m))
        flags = requested;
    else
        return false;
    path = m.path;
    if (syntheticFlags) *syntheticFlags = flags;
    if (faceIndex) *faceIndex = m.index;
    return true;
}

PGFontCacheEntry* CreateFontCacheEntry(int kind, const PString& faceName, bool bold, bool italic,
                                       bool allowDefault) {
    if (kind != PGFONT_KIND_FREETYPE && kind != PGFONT_KIND_CAIRO) return nullptr;
    PGFontCacheThreadObject* cache = ThreadCache();
    if (!cache || !cache->library) return nullptr;
    // An empty name is no face to look for: it means the default face.
    const PString name = faceName.IsEmpty() ? PString(kDefaultFace) : faceName;
    PString key;
    MakeFontCacheKey(kind, name, bold, italic, key);
    if (cache->table.Get(key.c_str())) return nullptr;

    PGFontCacheEntry* e = new PGFontCacheEntry;
    e->kind = kind;
    e->key = key;
    int flags = 0;
    bool opened = false;
    if (!faceName.IsEmpty()) {
        std::string path;
        int index = 0;
        if (FindSystemFontFile(name, bold, italic, path, &flags, &index)) {
            FT_Face face = nullptr;
            if (FT_New_Face(cache->library, path.c_str(), index, &face) == 0) {
                e->ftFace = face;
                e->filePath = path;
                opened = true;
            }
        }
    }
    if (!opened) opened = OpenEmbedded(cache->library, name, bold, italic, e, flags);
    if (!opened && allowDefault) opened = OpenEmbedded(cache->library, kDefaultFace, bold, italic, e, flags);
    if (!opened) {
        delete e;
        return nullptr;
    }
    e->synthetic = flags;
    FT_Reference_Library(cache->library);
    e->library = cache->library;

    if (kind == PGFONT_KIND_CAIRO) {
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(e->ftFace, 0);
        if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(cf);
            DeleteEntry(e);
            return nullptr;
        }
        if (cairo_font_face_set_user_data(cf, &g_entryKey, e, OnCairoFaceDestroyed) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(cf);  // no callback attached: the FreeType face is ours to close
            DeleteEntry(e);
            return nullptr;
        }
        e->cairoFace = cf;
        e->refCount = 1;  // the Cairo face's own share, given back by its destroy callback
    }
    cache->table.Insert(e->key.c_str(), e);
    e->owner = cache;
    return e;
}

void* GetFontFace(int kind, const PString& faceName, bool bold, bool italic, bool allowDefault,
                  int* syntheticFlags) {
    if (kind != PGFONT_KIND_FREETYPE && kind != PGFONT_KIND_CAIRO) return nullptr;
    PGFontCacheThreadObject* cache = ThreadCache();
    if (!cache || !cache->library) return nullptr;
    const PString name = faceName.IsEmpty() ? PString(kDefaultFace) : faceName;
    PString key;
    MakeFontCacheKey(kind, name, bold, italic, key);
    PGFontCacheEntry* e = static_cast<PGFontCacheEntry*>(cache->table.Get(key.c_str()));
    if (!e) e = CreateFontCacheEntry(kind, faceName, bold, italic, allowDefault);
    if (!e) return nullptr;
    ++e->refCount;
    if (syntheticFlags) *syntheticFlags = e->synthetic;
    return kind == PGFONT_KIND_FREETYPE ? static_cast<void*>(e->ftFace) : static_cast<void*>(e->cairoFace);
}

void ReleaseFontFace(void* face) {
    PGFontCacheEntry* e = FindEntry(ThreadCache(), face);
    if (!e) return;
    if (--e->refCount > 0) return;
    DetachAndRelease(e);
}

const PGFontCacheEntry* FindFontCacheEntry(const void* face) { return FindEntry(ThreadCache(), face); }

std::string PGTextToUtf8(const char16_t* text, int length) {
    std::string out;
    if (!text || length <= 0) return out;
    out.reserve(static_cast<size_t>(length) * 3 / 2 + 1);
    for (int i = 0; i < length; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
