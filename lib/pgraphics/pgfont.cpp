#include "pgraphics/pgfont.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "base/phashtable.h"
#include "pgraphics/fontcache.h"
#include "pgraphics/pgpath.h"

namespace {

std::atomic<unsigned long> g_scaledFontsCreated{0};

const cairo_matrix_t kZeroMatrix = {0, 0, 0, 0, 0, 0};

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return AlmostEqualUlps(a.xx, b.xx, 2) && AlmostEqualUlps(a.yx, b.yx, 2) && AlmostEqualUlps(a.xy, b.xy, 2) &&
           AlmostEqualUlps(a.yy, b.yy, 2) && AlmostEqualUlps(a.x0, b.x0, 2) && AlmostEqualUlps(a.y0, b.y0, 2);
}

// Lines are cut at each line feed; a final line feed adds no empty line and an empty text has none.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t feed = text.find('\n', start);
        if (feed == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return lines;
}

// Whether scaling cr's matrix by s keeps it invertible. Cairo refuses a singular matrix by putting the
// whole context into its error state, after which nothing draws any more.
bool ScaleKeepsMatrixUsable(cairo_t* cr, double s) {
    if (!std::isfinite(s) || s == 0.0) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_matrix_scale(&m, s, s);
    double det = m.xx * m.yy - m.yx * m.xy;
    return std::isfinite(det) && det != 0.0;
}

// The largest em size in device pixels that a font is made for. FreeType refuses much larger sizes, and
// Cairo then keeps a reference to the face that nothing releases (the process aborts in the static
// reset at exit); no screen shows glyphs this large anyway.
constexpr double kMaxDeviceEm = 32768.0;

// Whether glyphs of the font matrix under the user-to-device matrix stay within that size.
bool DeviceEmFits(const cairo_matrix_t& fontMatrix, const cairo_matrix_t& ctm) {
    cairo_matrix_t combined;
    cairo_matrix_multiply(&combined, &fontMatrix, &ctm);
    double major = 0.0, minor = 0.0;
    PGMatrixScaleFactors(&combined, &major, &minor);
    return std::isfinite(major) && major <= kMaxDeviceEm;
}

// Whether Cairo can make a scaled font of the face for cr's current matrix. Text calls on a context
// whose font cannot be made put the context into its error state. The font was made for the caller's
// matrix, so only a context whose matrix differs from it (translation aside) needs the check.
bool FontUsableUnder(cairo_t* cr, cairo_font_face_t* face, const cairo_matrix_t& fontMatrix,
                     const cairo_matrix_t& madeFor, const cairo_font_options_t* options) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (ctm.xx == madeFor.xx && ctm.yx == madeFor.yx && ctm.xy == madeFor.xy && ctm.yy == madeFor.yy) return true;
    if (!DeviceEmFits(fontMatrix, ctm)) return false;
    cairo_scaled_font_t* sf = cairo_scaled_font_create(face, &fontMatrix, &ctm, options);
    bool ok = cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS;
    cairo_scaled_font_destroy(sf);
    return ok;
}

}  // namespace

PGFont::PGFont()
    : m_cacheFace(nullptr),
      m_fontMatrix(kZeroMatrix),
      m_matrixCopy(kZeroMatrix),
      m_options(nullptr),
      m_scaledFont(nullptr),
      m_realisedHeight(0.0),
      m_realisedWidth(0.0),
      m_dirty(true),
      m_faceName(u"Arial"),
      m_bold(0),
      m_italic(0),
      m_height(2.0),
      m_width(2.0),
      m_layoutMethod(PGFONT_LAYOUT_CHARACTER_SIZE) {}

PGFont::PGFont(const PGFont& other) : PGFont() { *this = other; }

PGFont& PGFont::operator=(const PGFont& other) {
    if (this == &other) return *this;
    ReleaseResources();
    m_faceName = other.m_faceName;
    m_bold = other.m_bold;
    m_italic = other.m_italic;
    m_height = other.m_height;
    m_width = other.m_width;
    m_layoutMethod = other.m_layoutMethod;
    return *this;
}

PGFont::~PGFont() { ReleaseResources(); }

void PGFont::SetFaceName(const PString& faceName) {
    if (m_faceName == faceName) return;
    m_faceName = faceName;
    m_dirty = true;
}

void PGFont::SetBold(bool bold) {
    if (GetBold() == bold) return;
    m_bold = bold ? 1 : 0;
    m_dirty = true;
}

void PGFont::SetItalic(bool italic) {
    if (GetItalic() == italic) return;
    m_italic = italic ? 1 : 0;
    m_dirty = true;
}

void PGFont::SetFitMode(int layoutMethod) {
    if (m_layoutMethod == layoutMethod) return;
    m_layoutMethod = layoutMethod;
    m_dirty = true;
}

void PGFont::SetSizes(double height, double width) {
    if (AlmostEqualUlps(height, m_height, 2) && AlmostEqualUlps(width, m_width, 2)) return;
    m_height = height;
    m_width = width;
    m_dirty = true;
}

unsigned long PGFont::GetScaledFontsCreated() { return g_scaledFontsCreated.load(std::memory_order_relaxed); }

void PGFont::ReleaseResources() {
    if (m_scaledFont) cairo_scaled_font_destroy(m_scaledFont);
    m_scaledFont = nullptr;
    if (m_options) cairo_font_options_destroy(m_options);
    m_options = nullptr;
    if (m_cacheFace) {
        ReleaseFontFace(m_cacheFace);
        m_cacheFace = nullptr;
        // Last, as it may reset Cairo's static data now that this font's objects are gone.
        PGCairoStaticReset::Release();
    }
    m_fontMatrix = kZeroMatrix;
    m_matrixCopy = kZeroMatrix;
    m_dirty = true;
}

void PGFont::RealisedSizes(double& height, double& width) const {
    height = m_height;
    width = m_layoutMethod == PGFONT_LAYOUT_RECTANGLE_SIZE ? 0.0 : m_width;
    if (height == 0.0) height = 0.5;
    if (width == 0.0) width = 0.9 * height;
}

void PGFont::Realize(const cairo_matrix_t& matrix) {
    ReleaseResources();
    int flags = 0;
    m_cacheFace = GetFontFace(PGFONT_KIND_CAIRO, m_faceName, GetBold(), GetItalic(), true, &flags);
    if (!m_cacheFace) return;  // stays dirty: nothing is drawn or measured
    // A font may still be alive when the static objects go at exit (a font in a static object): Cairo's
    // static data must not be reset under its scaled font.
    PGCairoStaticReset::Hold();

    RealisedSizes(m_realisedHeight, m_realisedWidth);
    cairo_matrix_init_scale(&m_fontMatrix, m_realisedWidth, m_realisedHeight);
    if (flags & PGFONT_SYNTHETIC_BOLD) {
        cairo_matrix_t grow;
        cairo_matrix_init_scale(&grow, 1.2, 1.2);
        cairo_matrix_multiply(&m_fontMatrix, &m_fontMatrix, &grow);
    }
    if (flags & PGFONT_SYNTHETIC_ITALIC) {
        cairo_matrix_t shear;
        cairo_matrix_init(&shear, 1.0, 0.0, -0.266666, 1.0, 0.0, 0.0);
        cairo_matrix_multiply(&m_fontMatrix, &m_fontMatrix, &shear);
    }

    m_matrixCopy = matrix;
    // Text drawn under a singular matrix has no size on the output: draw nothing rather than let Cairo
    // make a degenerate font.
    const double det = matrix.xx * matrix.yy - matrix.yx * matrix.xy;
    if (!std::isfinite(det) || det == 0.0) return;
    if (!DeviceEmFits(m_fontMatrix, m_matrixCopy)) return;
    m_options = cairo_font_options_create();
    cairo_font_options_set_hint_style(m_options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(m_options, CAIRO_HINT_METRICS_OFF);
    m_scaledFont = cairo_scaled_font_create(static_cast<cairo_font_face_t*>(m_cacheFace), &m_fontMatrix,
                                            &m_matrixCopy, m_options);
    g_scaledFontsCreated.fetch_add(1, std::memory_order_relaxed);
    // A singular matrix (or sizes that are not numbers) gives a scaled font in error; setting that on a
    // context would put the context into its error state, so the font draws nothing instead.
    if (cairo_scaled_font_status(m_scaledFont) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(m_scaledFont);
        m_scaledFont = nullptr;
        return;
    }
    m_dirty = false;
}

void PGFont::Validate(const cairo_matrix_t& matrix) {
    double height, width;
    RealisedSizes(height, width);
    if (!m_dirty && m_cacheFace && m_options && m_scaledFont && AlmostEqualUlps(height, m_realisedHeight, 2) &&
        AlmostEqualUlps(width, m_realisedWidth, 2) && SameMatrix(matrix, m_matrixCopy))
        return;
    Realize(matrix);
}

namespace {

struct TextBlock {
    std::vector<std::string> lines;
    cairo_font_extents_t font;
    double width = 0.0;
    double height = 0.0;
};

// Sets the scaled font on cr and measures every line.
void MeasureLines(cairo_t* cr, cairo_scaled_font_t* scaledFont, const PString& text, TextBlock& block) {
    block.lines = SplitLines(PGTextToUtf8(text));
    cairo_set_scaled_font(cr, scaledFont);
    cairo_font_extents(cr, &block.font);
    for (const std::string& line : block.lines) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, line.c_str(), &te);
        block.height += block.font.height;
        block.width = std::max({block.width, te.width, te.x_advance});
    }
}

}  // namespace

PGSize PGFont::MeasureText(cairo_t* cr, int outputWidth, int outputHeight, const cairo_matrix_t& matrix,
                           const PString& text) {
    Validate(matrix);
    if (!UsableOn(cr)) return PGSize(0.0, 0.0);
    TextBlock block;
    MeasureLines(cr, m_scaledFont, text, block);
    return PGSize(block.width, block.height);
}

bool PGFont::UsableOn(cairo_t* cr) const {
    return m_scaledFont && cairo_status(cr) == CAIRO_STATUS_SUCCESS &&
           FontUsableUnder(cr, static_cast<cairo_font_face_t*>(m_cacheFace), m_fontMatrix, m_matrixCopy, m_options);
}

void PGFont::DrawText(cairo_t* cr, int outputWidth, int outputHeight, const cairo_matrix_t& matrix,
                      const PString& text, int horizontal, int vertical) {
    Validate(matrix);
    if (!UsableOn(cr)) {
        cairo_new_path(cr);
        return;
    }
    TextBlock block;
    MeasureLines(cr, m_scaledFont, text, block);
    const double w = block.width;
    const double h = block.height;
    cairo_save(cr);
    cairo_new_path(cr);
    bool drawable = !block.lines.empty();
    if (drawable && m_layoutMethod == PGFONT_LAYOUT_RECTANGLE_SIZE) {
        // An empty extent or a box without width or height has no scale to fit with: nothing is drawn.
        double s = std::min(m_width / w, m_height / h);
        drawable = w > 0.0 && h > 0.0 && ScaleKeepsMatrixUsable(cr, s);
        if (drawable) {
            cairo_matrix_t fitted;
            cairo_get_matrix(cr, &fitted);
            cairo_matrix_scale(&fitted, s, s);
            drawable = DeviceEmFits(m_fontMatrix, fitted);
        }
        if (drawable) {
            cairo_scale(cr, s, s);
            drawable = UsableOn(cr);
        }
    }
    if (drawable) {
        cairo_set_scaled_font(cr, m_scaledFont);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        double d = vertical == PGFONT_ALIGN_BOTTOM ? -h : vertical == PGFONT_ALIGN_CENTER ? -h / 2.0 : 0.0;
        cairo_translate(cr, 0.0, fe.ascent + d);
        for (const std::string& line : block.lines) {
            cairo_text_extents_t te;
            cairo_text_extents(cr, line.c_str(), &te);
            double dx = horizontal == PGFONT_ALIGN_RIGHT    ? -te.width
                        : horizontal == PGFONT_ALIGN_CENTER ? -te.width / 2.0
                                                            : 0.0;
            cairo_translate(cr, dx, 0.0);
            cairo_move_to(cr, 0.0, 0.0);
            cairo_text_path(cr, line.c_str());
            cairo_translate(cr, -dx, fe.height);
        }
    }
    cairo_restore(cr);
    if (!drawable) cairo_new_path(cr);
}
