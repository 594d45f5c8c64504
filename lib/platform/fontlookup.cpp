/*
 * Resolves a requested font face to an installed family and a font file through fontconfig.
 * FontLookupFamily tries the face itself and then a fixed table of replacement families.
 * FontLookupFile lists the family's outline fonts and picks the one whose bold and italic state,
 * width and weight come nearest the request. All fontconfig calls here run under one mutex; the
 * ranking of the listed candidates happens outside it.
 */
#include "platform/fontlookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

// fontconfig's configuration is shared by the whole process; its initialisation on first use is not
// something to race on from several threads' font caches.
std::mutex g_fontconfigMutex;

struct FontAlias {
    const char* face;
    const char* family;
};

// Common Windows faces and the free families that replace them (metric-compatible where one exists).
const FontAlias kFontAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Helvetica", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Verdana", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"Georgia", "DejaVu Serif"},
    {"Lucida Console", "DejaVu Sans Mono"},
    {"Consolas", "DejaVu Sans Mono"},
};

bool EqualNoCaseAscii(const std::string& a, const char* b) {
    size_t i = 0;
    // Only ASCII letters are folded, and both strings must end together, so "Arial" does not match
    // "Arial Narrow".
    for (; i < a.size() && b[i] != 0; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return i == a.size() && b[i] == 0;
}

struct Candidate {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
    std::string family;
};

// An integer property that fontconfig may keep as an integer, a double or (variable fonts) a range.
int GetNumber(FcPattern* p, const char* object, int fallback) {
    FcValue v;
    if (FcPatternGet(p, object, 0, &v) != FcResultMatch) return fallback;
    // Doubles are truncated toward zero; ranges and any other value type give the fallback.
    switch (v.type) {
        case FcTypeInteger:
            return v.u.i;
        case FcTypeDouble:
            return static_cast<int>(v.u.d);
        default:
            return fallback;
    }
}

// Every outline font of the family; false when fontconfig is not usable.
bool ListFamily(const std::string& family, std::vector<Candidate>& out) {
    out.clear();
    // The pattern asks for the given family and for outline fonts only.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // Only these properties are copied into each listed pattern; the null pointer ends the
    // variadic list.
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FAMILY, static_cast<char*>(nullptr));
    // A null configuration makes fontconfig use its current default configuration.
    FcFontSet* set = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    if (objects) FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set) return false;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        // Entries without a file path cannot be opened, so they are skipped.
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file || !*file) continue;
        Candidate c;
        c.path = reinterpret_cast<const char*>(file);
        c.index = GetNumber(font, FC_INDEX, 0);
        c.weight = GetNumber(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
        c.slant = GetNumber(font, FC_SLANT, FC_SLANT_ROMAN);
        c.width = GetNumber(font, FC_WIDTH, FC_WIDTH_NORMAL);
        FcChar8* name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch && name)
            c.family = reinterpret_cast<const char*>(name);
        out.push_back(std::move(c));
    }
    // The strings were copied into std::string, so destroying the set leaves the candidates
    // intact.
    FcFontSetDestroy(set);
    return true;
}

// Demibold and heavier count as bold; any slant other than roman, oblique included, counts as
// italic.
bool IsBold(const Candidate& c) { return c.weight >= FC_WEIGHT_DEMIBOLD; }
bool IsItalic(const Candidate& c) { return c.slant != FC_SLANT_ROMAN; }

bool FamilyInstalled(const std::string& family) {
    std::vector<Candidate> list;
    return ListFamily(family, list) && !list.empty();
}

}  // namespace

const char* FontLookupAlias(const std::string& faceName) {
    for (const FontAlias& a : kFontAliases)
        if (EqualNoCaseAscii(faceName, a.face)) return a.family;
    return nullptr;
}

std::string FontLookupFamily(const std::string& faceName) {
    if (faceName.empty()) return std::string();
    std::lock_guard<std::mutex> lock(g_fontconfigMutex);
    // An installed face wins over its alias, and the lock is held across both checks.
    if (FamilyInstalled(faceName)) return faceName;
    const char* alias = FontLookupAlias(faceName);
    // The alias is returned only when its own family is installed; otherwise the result is empty.
    if (alias && FamilyInstalled(alias)) return alias;
    return std::string();
}

bool FontLookupFile(const std::string& family, bool bold, bool italic, bool exactStyle, PFontFileMatch& out) {
    if (family.empty()) return false;
    std::vector<Candidate> list;
    {
        std::lock_guard<std::mutex> lock(g_fontconfigMutex);
        if (!ListFamily(family, list)) return false;
    }
    const int targetWeight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    const Candidate* best = nullptr;
    // Tuples compare lexicographically: bold and italic mismatches first, then distance from
    // normal width, then distance from the target weight, and last path and index, so ties give
    // the same pick whatever order fontconfig lists them in. Example: asked for bold upright with
    // only a regular upright and a bold italic installed, each misses one style, so weight decides
    // and the bold italic wins.
    auto rank = [&](const Candidate& c) {
        int styleMisses = (IsBold(c) != bold) + (IsItalic(c) != italic);
        return std::tuple<int, int, int, const std::string&, int>(
            styleMisses, std::abs(c.width - FC_WIDTH_NORMAL), std::abs(c.weight - targetWeight), c.path, c.index);
    };
    for (const Candidate& c : list) {
        // With exactStyle any style mismatch excludes a candidate, and if none is left the
        // function returns false.
        if (exactStyle && (IsBold(c) != bold || IsItalic(c) != italic)) continue;
        if (!best || rank(c) < rank(*best)) best = &c;
    }
    if (!best) return false;
    out.path = best->path;
    out.index = best->index;
    // The family is the name fontconfig reports for the chosen file; it stays empty when
    // fontconfig reports none.
    out.family = best->family;
    return true;
}
