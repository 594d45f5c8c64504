#pragma once
// Hatch patterns: a small tile drawn in device pixels for one of the 61 hatch styles, returned as a
// repeating Cairo surface pattern. The brush's hatch fill passes its hatch colour as foreground, its
// own colour as background and a line scale derived from the current transformation.
#include <cairo.h>
#include <cstdint>

#include "pgraphics/pgtypes.h"

constexpr int32_t YMBRA_HATCH_STYLE_COUNT = 61;
constexpr int32_t YMBRA_HATCH_DIAGONAL_CROSS = 5;

// A tile side may not exceed this many pixels; a larger tile gives no pattern (nothing is filled).
constexpr int32_t YMBRA_HATCH_MAX_TILE_SIDE = 4096;
// Line scales below this magnitude (and non-finite ones) give no pattern: the tile would shrink far
// below a pixel, and at 0 its scaling could not be inverted.
constexpr double YMBRA_HATCH_MIN_LINE_SCALE = 1e-3;

// One row of the style table: tile width and height and line width in pixels at scale 1, and the
// style's name as the property grid shows it (before translation).
struct YmbraHatchStyle {
    double tileWidth;
    double tileHeight;
    double lineWidth;
    const char16_t* name;
};

// The row of a style, or null outside 0..60.
const YmbraHatchStyle* GetHatchStyle(int32_t style);
// The style's name, or null outside 0..60.
const char16_t* GetHatchStyleName(int32_t style);

// A repeating pattern for the style, owned by the caller (cairo_pattern_destroy), or null. The tile
// is drawn at max(line scale, 1); a line scale below 1 is applied as the pattern's matrix. The
// context only serves to make a surface similar to its target. Null for a null context, a style
// outside 0..60, a line scale that is not finite or below YMBRA_HATCH_MIN_LINE_SCALE in magnitude,
// a tile beyond YMBRA_HATCH_MAX_TILE_SIDE or any Cairo failure; the context is never touched then.
cairo_pattern_t* CreateHatchPattern(cairo_t* cr, int32_t style, const PGColor& foreground,
                                    const PGColor& background, double lineScale);
// The tile at the given scale (at least 1) as a repeating pattern, or null as above.
cairo_pattern_t* RenderHatchTile(cairo_t* cr, int32_t style, const PGColor& foreground,
                                 const PGColor& background, double tileScale);
