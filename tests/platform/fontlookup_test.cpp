#include "platform/fontlookup.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs the lookups against a fontconfig configuration that knows only the fonts under data/fonts
// (Bitstream Vera Sans regular and bold, DSEG7 Classic regular, DSEG7 Modern regular and bold), so the
// answers do not depend on what the machine has installed.
class FontLookupFixtureFonts : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = FcConfigGetCurrent();
        ASSERT_NE(m_previous, nullptr);
        FcConfigReference(m_previous);
        const char* tmp = std::getenv("TMPDIR");
        std::string xml = std::string("<fontconfig><dir>") + QV_SOURCE_DIR "/data/fonts</dir><cachedir>" +
                          (tmp && *tmp ? tmp : "/tmp") + "/qv-fontlookup-test-cache</cachedir></fontconfig>";
        FcConfig* config = FcConfigCreate();
        ASSERT_NE(config, nullptr);
        ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue));
        ASSERT_TRUE(FcConfigBuildFonts(config));
        ASSERT_TRUE(FcConfigSetCurrent(config));
        FcConfigDestroy(config);  // the current configuration keeps its own reference
    }
    void TearDown() override {
        FcConfigSetCurrent(m_previous);
        FcConfigDestroy(m_previous);
    }
    FcConfig* m_previous = nullptr;
};

TEST_F(FontLookupFixtureFonts, FileByFamilyAndStyle) {
    struct Case {
        const char* family;
        bool bold, italic, exact;
        const char* file;  // null: not found
    } cases[] = {
        {"Bitstream Vera Sans", false, false, true, "Vera.ttf"},
        {"Bitstream Vera Sans", true, false, true, "VeraBd.ttf"},
        {"bitstream vera sans", true, false, true, "VeraBd.ttf"},
        {"Bitstream Vera Sans", false, true, true, nullptr},
        {"Bitstream Vera Sans", true, true, true, nullptr},
        {"Bitstream Vera Sans", false, true, false, "Vera.ttf"},
        {"Bitstream Vera Sans", true, true, false, "VeraBd.ttf"},
        {"DSEG7 Classic", true, false, true, nullptr},
        {"DSEG7 Classic", true, false, false, "DSEG7Classic-Regular.ttf"},
        {"DSEG7 Modern", false, false, true, "DSEG7Modern-Regular.ttf"},
        {"DSEG7 Modern", true, false, true, "DSEG7Modern-Bold.ttf"},
        {"DSEG7", false, false, false, nullptr},
        {"No Such Family", false, false, false, nullptr},
        {"", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : "") +
                     (c.exact ? " exact" : ""));
        PFontFileMatch m;
        bool found = FontLookupFile(c.family, c.bold, c.italic, c.exact, m);
        ASSERT_EQ(found, c.file != nullptr);
        if (!found) continue;
        EXPECT_EQ(BaseName(m.path), c.file);
        EXPECT_EQ(m.index, 0);
        EXPECT_EQ(m.path.rfind(QV_SOURCE_DIR "/data/fonts/", 0), 0u) << m.path;
    }
}

TEST_F(FontLookupFixtureFonts, FamilyAndAliases) {
    EXPECT_EQ(FontLookupFamily("Bitstream Vera Sans"), "Bitstream Vera Sans");
    EXPECT_EQ(FontLookupFamily(""), "");
    EXPECT_EQ(FontLookupFamily("No Such Family"), "");
    // The alias target is not installed in this configuration: no family at all, never a stand-in.
    EXPECT_EQ(FontLookupFamily("Arial"), "");

    EXPECT_STREQ(FontLookupAlias("Arial"), "Liberation Sans");
    EXPECT_STREQ(FontLookupAlias("aRIAL"), "Liberation Sans");
    EXPECT_STREQ(FontLookupAlias("Times New Roman"), "Liberation Serif");
    EXPECT_STREQ(FontLookupAlias("Courier New"), "Liberation Mono");
    EXPECT_EQ(FontLookupAlias("Arial Black Extra"), nullptr);
    EXPECT_EQ(FontLookupAlias("Aria"), nullptr);
    EXPECT_EQ(FontLookupAlias(""), nullptr);
}

// Whether the machine's fontconfig knows a face of `family` with the given slant, asked of fontconfig
// directly so that the check does not lean on the code under test.
bool InstalledFace(const char* family, int slant) {
    FcPattern* p = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, FC_SLANT, FcTypeInteger, slant,
                                  static_cast<char*>(nullptr));
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(nullptr, p, os);
    bool found = set && set->nfont > 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    return found;
}

// The machine's own configuration: the families the set-up script installs (Liberation, DejaVu).
TEST(FontLookupSystem, AliasesAndRanking) {
    PFontFileMatch m;
    if (!FontLookupFile("Liberation Sans", false, false, true, m) || !FontLookupFile("DejaVu Sans", false, false, true, m))
        GTEST_SKIP() << "Liberation Sans or DejaVu Sans not installed";

    if (FontLookupFile("Arial", false, false, false, m)) {
        EXPECT_EQ(FontLookupFamily("Arial"), "Arial");  // a real Arial wins over the alias
    } else {
        EXPECT_EQ(FontLookupFamily("Arial"), "Liberation Sans");
        EXPECT_EQ(FontLookupFamily("ARIAL"), "Liberation Sans");
    }
    ASSERT_TRUE(FontLookupFile("DejaVu Sans", false, false, true, m));
    EXPECT_EQ(BaseName(m.path), "DejaVuSans.ttf");
    EXPECT_EQ(m.family, "DejaVu Sans");
}

// With the oblique, condensed and extra-light DejaVu Sans files (fonts-dejavu-extra) the family holds
// several widths and weights: the plain request still gets the normal-width regular file, the italic
// one the normal-width oblique.
TEST(FontLookupSystem, RankingAmongWidthsAndWeights) {
    if (!InstalledFace("DejaVu Sans", FC_SLANT_OBLIQUE) || !InstalledFace("DejaVu Sans Condensed", FC_SLANT_ROMAN))
        GTEST_SKIP() << "the oblique and condensed DejaVu Sans faces (fonts-dejavu-extra) are not installed";
    PFontFileMatch m;
    ASSERT_TRUE(FontLookupFile("DejaVu Sans", false, false, true, m));
    EXPECT_EQ(BaseName(m.path), "DejaVuSans.ttf");
    ASSERT_TRUE(FontLookupFile("DejaVu Sans", false, true, true, m));
    EXPECT_EQ(BaseName(m.path), "DejaVuSans-Oblique.ttf");
    ASSERT_TRUE(FontLookupFile("DejaVu Sans", true, true, true, m));
    EXPECT_EQ(BaseName(m.path), "DejaVuSans-BoldOblique.ttf");
    ASSERT_TRUE(FontLookupFile("DejaVu Sans Condensed", false, false, true, m));
    EXPECT_EQ(BaseName(m.path), "DejaVuSansCondensed.ttf");
}

}  // namespace
