#pragma once
// PGFont turns text into outlines on a Cairo context. It holds a face name, bold and italic flags, a height,
// a width and a layout method; it takes its face from the per-thread font cache (fontcache.h), keeps a
// Cairo scaled font for the matrix it last drew under, measures multi-line text and appends the glyph
// outlines to the context's path for the caller to fill and stroke.
#include <cairo.h>

#include "base/pstring.h"
#include "pgraphics/pgtypes.h"

// Layout methods.
enum {
    PGFONT_LAYOUT_CHARACTER_SIZE = 0,  // height and width are the glyph size in user units
    PGFONT_LAYOUT_RECTANGLE_SIZE = 1,  // the text is scaled uniformly to fit a box of width x height
};

// Alignment codes of DrawText (the dashboard's justification codes): horizontally 2 right, 5 centre,
// anything else left; vertically 4 bottom, 5 middle, anything else top.
enum {
    PGFONT_ALIGN_RIGHT = 2,
    PGFONT_ALIGN_BOTTOM = 4,
    PGFONT_ALIGN_CENTER = 5,
};

class PGFont {
public:
    PGFont();
    // Copies the settings only; the copy finds its own face and scaled font when it first draws.
    PGFont(const PGFont& other);
    PGFont& operator=(const PGFont& other);
    virtual ~PGFont();

    const PString& GetFaceName() const { return m_faceName; }
    bool GetBold() const { return m_bold != 0; }
    bool GetItalic() const { return m_italic != 0; }
    double GetHeight() const { return m_height; }
    double GetWidth() const { return m_width; }
    int GetFitMode() const { return m_layoutMethod; }

    // Each setter marks the font for re-creation only when the value changes (the face name compared
    // case-sensitively, sizes within 2 units in the last place).
    void SetFaceName(const PString& faceName);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetFitMode(int layoutMethod);
    void SetSizes(double height, double width);
    void SetHeight(double height) { SetSizes(height, m_width); }
    void SetWidth(double width) { SetSizes(m_height, width); }

    // Starts a new path on cr and adds the outlines of the text to it, one line per line-feed-separated
    // piece, anchored at the current origin by the alignment codes. matrix is the user-to-device matrix
    // the text will be drawn under. outputWidth and outputHeight are accepted for the callers' sake.
    // Text that cannot be laid out (no face, an empty text, a box of no size) leaves an empty path, and
    // never puts cr into an error state.
    void DrawText(cairo_t* cr, int outputWidth, int outputHeight, const cairo_matrix_t& matrix, const PString& text,
                  int horizontal, int vertical);
    // The extent of the text as DrawText lays it out, before fitting to a box; (0, 0) without a face.
    // Leaves the font's scaled font set on cr.
    PGSize MeasureText(cairo_t* cr, int outputWidth, int outputHeight, const cairo_matrix_t& matrix,
                       const PString& text);

    // How many Cairo scaled fonts the fonts of this process have made so far (for benchmarks and tests).
    static unsigned long GetScaledFontsCreated();

private:
    void ReleaseResources();
    void Realize(const cairo_matrix_t& matrix);
    void Validate(const cairo_matrix_t& matrix);
    void RealisedSizes(double& height, double& width) const;
    // Whether text calls on cr can use the font without putting cr into an error state.
    bool UsableOn(cairo_t* cr) const;

    void* m_cacheFace;  // cairo_font_face_t* from the font cache, one reference of its entry
    cairo_matrix_t m_fontMatrix;
    cairo_matrix_t m_matrixCopy;
    cairo_font_options_t* m_options;
    cairo_scaled_font_t* m_scaledFont;
    double m_realisedHeight;
    double m_realisedWidth;
    bool m_dirty;
    PString m_faceName;
    unsigned char m_bold;
    unsigned char m_italic;
    double m_height;
    double m_width;
    int m_layoutMethod;
};
