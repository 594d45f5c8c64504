/*
 * Turns a hatch style index, two colours and a scale into a repeating Cairo pattern. kStyles gives
 * each style's tile size, line width and name, and the unnamed enum indexes it, so both must keep
 * the same order. CreateHatchPattern raises small scales to 1 and shrinks the result with a
 * pattern matrix. RenderHatchTile sizes and creates a tile surface similar to the caller's target,
 * and DrawTileSurface sets caps and antialiasing on a fresh context before DrawTile dispatches to
 * one drawer per style family. The caller owns the returned pattern, and each failure gives null.
 */
#include "quorvi/yhatch.h"

#include <cmath>

namespace {

// Tile width, tile height and line width in pixels at scale 1. Rows 24/25 and 48 hold 7 x 0.7 and
// 9 x 0.6 as computed in doubles, just below 4.9 and 5.4; only their truncation matters.
const YmbraHatchStyle kStyles[YMBRA_HATCH_STYLE_COUNT] = {
    {7, 7, 1, u"Horizontal"},
    {7, 7, 1, u"Vertical"},
    {8, 8, 1, u"Forward Diagonal"},
    {8, 8, 1, u"Backward Diagonal"},
    {9, 9, 1, u"Cross"},
    {7, 7, 1, u"Diagonal Cross"},
    {8, 8, 1, u"05 Percent"},
    {8, 4, 1, u"10 Percent"},
    {4, 4, 1, u"20 Percent"},
    {4, 2, 1, u"25 Percent"},
    {4, 4, 1, u"30 Percent"},
    {8, 8, 1, u"40 Percent"},
    {2, 2, 1, u"50 Percent"},
    {4, 4, 1, u"60 Percent"},
    {4, 2, 1, u"70 Percent"},
    {4, 4, 1, u"75 Percent"},
    {8, 4, 1, u"80 Percent"},
    {8, 8, 1, u"90 Percent"},
    {4, 4, 1, u"Light Downward Diagonal"},
    {4, 4, 1, u"Light Upward Diagonal"},
    {4, 4, 1, u"Dark Downward Diagonal"},
    {4, 4, 1, u"Dark Upward Diagonal"},
    {8, 8, 2, u"Wide Downward Diagonal"},
    {8, 8, 2, u"Wide Upward Diagonal"},
    {4.8999999999999995, 4.8999999999999995, 1, u"Light Vertical"},
    {4.8999999999999995, 4.8999999999999995, 1, u"Light Horizontal"},
    {2, 2, 1, u"Narrow Vertical"},
    {2, 2, 1, u"Narrow Horizontal"},
    {4.2, 4.2, 2, u"Dark Vertical"},
    {4.2, 4.2, 2, u"Dark Horizontal"},
    {4, 8, 1, u"Dashed Downward Diagonal"},
    {4, 8, 1, u"Dashed Upward Diagonal"},
    {8, 8, 1, u"Dashed Horizontal"},
    {8, 8, 1, u"Dashed Vertical"},
    {8, 8, 1, u"Small Confetti"},
    {8, 8, 1, u"Large Confetti"},
    {8, 4, 1, u"Zig Zag"},
    {9, 4.5, 1, u"Wave"},
    {7, 7, 1, u"Diagonal Brick"},
    {8, 8, 1, u"Horizontal Brick"},
    {8, 8, 1, u"Weave"},
    {8, 8, 1, u"Plaid"},
    {9, 9, 1, u"Divot"},
    {8, 8, 1, u"Dotted Grid"},
    {8, 8, 1, u"Dotted Diamond"},
    {8, 6, 1, u"Shingle"},
    {4, 4, 1, u"Trellis"},
    {9, 9, 1, u"Sphere"},
    {5.3999999999999995, 5.3999999999999995, 1, u"Small Grid"},
    {4, 4, 1, u"Small CheckerBoard"},
    {8, 8, 1, u"Large CheckerBoard"},
    {8, 8, 1, u"Outlined Diamond"},
    {8, 8, 1, u"Solid Diamond"},
    {12, 7, 1, u"Honeycomb"},
    {15, 8, 1, u"Mesh Round"},
    {4, 4, 1, u"Carbon Fiber 1"},
    {4, 4, 1, u"Carbon Fiber 2"},
    {4, 4, 1, u"Carbon Fiber 3"},
    {4, 4, 1, u"Carbon Fiber 4"},
    {6, 6, 1, u"Carbon Fiber 5"},
    {4, 4, 1, u"Carbon Fiber 6"},
};

// Decimal approximations of pi, pi/2 and pi/4, used as arc and rotation angles.
constexpr double kPi = 3.141592653;
constexpr double kHalfPi = 1.5707963265;
constexpr double kQuarterPi = 0.78539816325;

// One value per kStyles row, in the same order: kWave is 37 and names the row "Wave", and
// kSmallGrid is 48. The range tests below (70 to 90 Percent, the six carbon fibres) depend on
// these values being contiguous.
enum {
    kHorizontal = 0, kVertical, kForwardDiagonal, kBackwardDiagonal, kCross, kDiagonalCross,
    k05Percent, k10Percent, k20Percent, k25Percent, k30Percent, k40Percent, k50Percent, k60Percent,
    k70Percent, k75Percent, k80Percent, k90Percent, kLightDownwardDiagonal, kLightUpwardDiagonal,
    kDarkDownwardDiagonal, kDarkUpwardDiagonal, kWideDownwardDiagonal, kWideUpwardDiagonal,
    kLightVertical, kLightHorizontal, kNarrowVertical, kNarrowHorizontal, kDarkVertical, kDarkHorizontal,
    kDashedDownwardDiagonal, kDashedUpwardDiagonal, kDashedHorizontal, kDashedVertical, kSmallConfetti,
    kLargeConfetti, kZigZag, kWave, kDiagonalBrick, kHorizontalBrick, kWeave, kPlaid, kDivot,
    kDottedGrid, kDottedDiamond, kShingle, kTrellis, kSphere, kSmallGrid, kSmallCheckerBoard,
    kLargeCheckerBoard, kOutlinedDiamond, kSolidDiamond, kHoneycomb, kMeshRound, kCarbonFiber1,
    kCarbonFiber2, kCarbonFiber3, kCarbonFiber4, kCarbonFiber5, kCarbonFiber6,
};

// What a tile drawer works with. w and h are whole pixels, and so are their halves, quarters and
// eighths (rounded down), which keeps the one-pixel lines on pixel centres; s and l are not rounded.
struct Tile {
    cairo_t* cr;       // drawing context on the tile
    cairo_t* caller;   // the caller's context, for surfaces similar to its target
    // Drawers shared by several styles test this index to pick a variant or to swap the colours.
    int style;
    // Table tile width times the scale, truncated: Dark Horizontal at scale 1 gives int(4.2) = 4.
    int w;
    int h;
    double s;          // tile scale
    double l;          // line width
    PGColor fg;
    PGColor bg;
};

// Filling consumes the rectangle, so the current path is empty afterwards.
void FillRect(cairo_t* cr, double x, double y, double width, double height, const PGColor& color) {
    color.SetSource(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

// Adds an open subpath without drawing, so a drawer can queue several segments and stroke them all
// at once with one colour and width.
void Segment(cairo_t* cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// Strokes every queued segment with the tile's line width; a dash set earlier on the context stays
// in force.
void StrokeWith(const Tile& t, const PGColor& color) {
    color.SetSource(t.cr);
    cairo_set_line_width(t.cr, t.l);
    cairo_stroke(t.cr);
}

// ---- Line families ----

void DrawHorizontal(const Tile& t) {
    // Shared by the Horizontal, Light, Narrow and Dark Horizontal styles, which differ only in
    // their table tile size and line width.
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    Segment(t.cr, 0, w / 2, w + 0.5, (w + 1) / 2);
    StrokeWith(t, t.fg);
}

// Shared by the four vertical styles; with w = 7 the line runs at x = 4 from y 0.5 to 7.5.
void DrawVertical(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    Segment(t.cr, (w + 1) / 2, 0.5, (w + 1) / 2, w + 0.5);
    StrokeWith(t, t.fg);
}

// Two half-length segments meet their copies in neighbouring tiles to form continuous diagonals; w
// = 8 gives (0, 4) to (4, 8) and (4, 0) to (8, 4).
void DrawForwardDiagonal(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    Segment(t.cr, 0, w / 2, w / 2, w);
    Segment(t.cr, w / 2, 0, w, w / 2);
    StrokeWith(t, t.fg);
}

// The mirror image: (4, 0) to (0, 4) and (8, 4) to (4, 8) for w = 8.
void DrawBackwardDiagonal(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    Segment(t.cr, w / 2, 0, 0, w / 2);
    Segment(t.cr, w, w / 2, w / 2, w);
    StrokeWith(t, t.fg);
}

// One full horizontal and one full vertical line through (w + 1) / 2, which is 5 for w = 9; Cross,
// Small Grid and Dotted Grid all use it.
void CrossPath(const Tile& t) {
    const int w = t.w;
    Segment(t.cr, 0.5, (w + 1) / 2, w + 0.5, (w + 1) / 2);
    Segment(t.cr, (w + 1) / 2, 0.5, (w + 1) / 2, w + 0.5);
}

void DrawCross(const Tile& t) {
    FillRect(t.cr, 0, 0, t.w, t.w, t.bg);
    CrossPath(t);
    StrokeWith(t, t.fg);
}

void DrawDottedGrid(const Tile& t) {
    FillRect(t.cr, 0, 0, t.w, t.w, t.bg);
    const double dash = t.s;
    // A single dash length makes equal on and off runs of s pixels, and the butt caps set in
    // DrawTileSurface keep each dash exactly s long.
    cairo_set_dash(t.cr, &dash, 1, 0);
    CrossPath(t);
    StrokeWith(t, t.fg);
}

void DrawDiagonalCross(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    Segment(t.cr, 0, 0, w, w);
    Segment(t.cr, w, 0, 0, w);
    StrokeWith(t, t.fg);
}

// 30 Percent, 60 Percent (colours exchanged), Outlined Diamond and the base of Dotted Diamond.
void DiamondLines(const Tile& t, const PGColor& back, const PGColor& lines) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, back);
    // Both full diagonals run corner to corner, so the tiles join into a diamond lattice.
    Segment(t.cr, 0.5, 0.5, w + 0.5, w + 0.5);
    Segment(t.cr, w + 0.5, 0.5, 0.5, w + 0.5);
    StrokeWith(t, lines);
}

void DrawDiamondLines(const Tile& t) {
    if (t.style == k60Percent) {
        DiamondLines(t, t.fg, t.bg);
    } else {
        DiamondLines(t, t.bg, t.fg);
    }
}

void DrawDottedDiamond(const Tile& t) {
    DiamondLines(t, t.bg, t.fg);
    // Vertical strokes in the background colour every 2s pixels cut the diamond lines into dots; w
    // = 8 and s = 1 give strokes at x = 0, 2, 4, 6 and 8.
    for (double x = 0; x <= t.w; x += 2 * t.s) Segment(t.cr, x, 0, x, t.w);
    StrokeWith(t, t.bg);
}

void DrawLightDownwardDiagonal(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    Segment(t.cr, 0.5, (w + 1) / 2, (w + 1) / 2, w + 0.5);
    Segment(t.cr, (w + 1) / 2, 0.5, w + 0.5, (w + 1) / 2);
    StrokeWith(t, t.fg);
}

void DrawLightUpwardDiagonal(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    Segment(t.cr, (w + 1) / 2, 0.5, 0.5, (w + 1) / 2);
    Segment(t.cr, w + 0.5, (w + 1) / 2, (w + 1) / 2, w + 0.5);
    StrokeWith(t, t.fg);
}

void DrawDashedDiagonal(const Tile& t) {
    const int w = t.w;
    // At scale 1 the tile is 4 by 8. The background covers all of it, while the diagonal stays in
    // the top w by w square, leaving a gap that breaks the line into dashes.
    FillRect(t.cr, 0, 0, w, t.h, t.bg);
    if (t.style == kDashedDownwardDiagonal) {
        Segment(t.cr, 0.5, 0.5, w, w - 0.5);
    } else {
        Segment(t.cr, w + 0.5, 0.5, 0.5, w + 0.5);
    }
    StrokeWith(t, t.fg);
}

void DrawDashedHorizontal(const Tile& t) {
    const double s = t.s;
    const int w = t.w, h = t.h;
    FillRect(t.cr, 0, 0, w, h, t.bg);
    // Two dashes 4s long on different rows, offset so the repeats stagger; at s = 1 with w = h = 8
    // they run (0, 2.5) to (4, 2.5) and (4.5, 6.5) to (8, 6.5).
    Segment(t.cr, 0, (4 * s + 1) / 2, 4 * s, (4 * s + 1) / 2);
    Segment(t.cr, w - 4 * s + 0.5, h - 2 * s + 0.5, w, h - 2 * s + 0.5);
    StrokeWith(t, t.fg);
}

void DrawDashedVertical(const Tile& t) {
    const double s = t.s;
    const int w = t.w, h = t.h;
    FillRect(t.cr, 0, 0, w, h, t.bg);
    // The vertical counterpart: at s = 1, x = 2.5 from y 0 to 3.5, and x = 6.5 from y 4.5 to 8.
    Segment(t.cr, (4 * s + 1) / 2, 0, (4 * s + 1) / 2, 4 * s - 0.5);
    Segment(t.cr, w - 2 * s + 0.5, h - 4 * s + 0.5, w - 2 * s + 0.5, h);
    StrokeWith(t, t.fg);
}

void DrawZigZag(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    Segment(t.cr, 0.5, 0.5, w + 0.5, w + 0.5);
    Segment(t.cr, w - 0.5, 0.5, 0.5, w + 0.5);
    StrokeWith(t, t.fg);
}

void DrawWave(const Tile& t) {
    const int w = t.w, h = t.h;
    FillRect(t.cr, 0, 0, w, h, t.bg);
    cairo_move_to(t.cr, 1.5, 1.5);
    // Two cubic curves meet at the tile centre; Wave's 9 by 4.5 tile truncates to 9 by 4, giving a
    // start at (1.5, 1.5), a middle at (5, 2) and an end at (8.5, 3.5).
    cairo_curve_to(t.cr, 1.5, 1.5, w / 4 + 0.5, h + 0.5, (w + 1) / 2, (h + 1) / 2);
    cairo_curve_to(t.cr, (w + 1) / 2, (h + 1) / 2, 3 * w / 4 + 0.5, 0.5, w - 0.5, h - 0.5);
    StrokeWith(t, t.fg);
}

void DrawDiagonalBrick(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    // An s by s square in the corner, then a full rising diagonal and a half diagonal from the
    // centre to the bottom-right corner.
    FillRect(t.cr, 0, 0, t.s, t.s, t.fg);
    Segment(t.cr, 0.5, w + 0.5, w + 0.5, 0.5);
    Segment(t.cr, (w + 1) / 2, (w + 1) / 2, w + 0.5, w + 0.5);
    StrokeWith(t, t.fg);
}

void DrawHorizontalBrick(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    // One polyline draws the top edge, the left edge down to the middle and the middle row; the
    // vertical in the lower half offsets the bricks by half a tile.
    cairo_move_to(t.cr, w + 0.5, 0.5);
    cairo_line_to(t.cr, 0.5, 0.5);
    cairo_line_to(t.cr, 0.5, (w + 1) / 2);
    cairo_line_to(t.cr, w + 0.5, (w + 1) / 2);
    Segment(t.cr, (w + 1) / 2, (w + 1) / 2, (w + 1) / 2, w + 0.5);
    StrokeWith(t, t.fg);
}

void DrawWeave(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    // Dashes and gaps of s / 2 pixels each break up the strands.
    const double dash = t.s / 2;
    cairo_set_dash(t.cr, &dash, 1, 0);
    cairo_move_to(t.cr, 0.5, (w + 1) / 2);
    cairo_line_to(t.cr, (w + 1) / 2, 0.5);
    cairo_line_to(t.cr, w + 0.5, (w + 1) / 2);
    Segment(t.cr, 3 * w / 4 + 0.5, w / 4 + 0.5, 0.5, w + 0.5);
    Segment(t.cr, 0.5, 0.5, w / 4 + 0.5, w / 4 + 0.5);
    Segment(t.cr, w / 4 + 0.5, 3 * w / 4 + 0.5, (w + 1) / 2, w + 0.5);
    Segment(t.cr, w + 0.5, w + 0.5, (w + 1) / 2, (w + 1) / 2);
    StrokeWith(t, t.fg);
}

void DrawShingle(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    const double dash = t.s;
    cairo_set_dash(t.cr, &dash, 1, 0);
    cairo_move_to(t.cr, 0.5, 0.5);
    cairo_line_to(t.cr, w / 4 + 0.5, w / 4 + 0.5);
    cairo_curve_to(t.cr, w / 4 + 0.5, w / 4 + 0.5, (w + 1) / 2, (w + 1) / 2, 3 * w / 4 + 0.5, w / 4 + 0.5);
    cairo_line_to(t.cr, w + 0.5, 0.5);
    // cairo_arc first draws a line from the current point to the arc's start; the arc is centred
    // on the bottom-left corner with radius w and runs from -pi/4 to 0.
    cairo_arc(t.cr, 0.5, w + 0.5, w, -kQuarterPi, 0);
    StrokeWith(t, t.fg);
}

void DrawHoneycomb(const Tile& t) {
    const int w = t.w, h = t.h;
    FillRect(t.cr, 0, 0, w, h, t.bg);
    // The hexagon is two thirds of the tile wide and centred by the margin m; Honeycomb's 12 by 7
    // tile gives a = 8 and m = 2, vertices at x 2, 4, 8 and 10 and y 0, 3 and 7, and link lines
    // out to x = 0 and to x = 14 past the right edge, which the surface clips.
    const int a = 2 * w / 3;
    const int m = (w - a) / 2;
    cairo_move_to(t.cr, m + a, h / 2);
    cairo_line_to(t.cr, m + 3 * a / 4, 0);
    cairo_line_to(t.cr, m + a / 4, 0);
    cairo_line_to(t.cr, m, h / 2);
    cairo_line_to(t.cr, m + a / 4, h);
    cairo_line_to(t.cr, m + 3 * a / 4, h);
    cairo_line_to(t.cr, m + a, h / 2);
    cairo_line_to(t.cr, m + w, h / 2);
    Segment(t.cr, m, h / 2, 0, h / 2);
    StrokeWith(t, t.fg);
}

// ---- Filled families ----

// Dot screens: s x s squares at the middle of each edge; 70 to 90 Percent with the colours exchanged.
void DrawDots(const Tile& t) {
    // The range covers 70, 75, 80 and 90 Percent only while these four enum values stay
    // contiguous.
    const bool exchanged = t.style >= k70Percent && t.style <= k90Percent;
    const PGColor& back = exchanged ? t.fg : t.bg;
    const PGColor& dots = exchanged ? t.bg : t.fg;
    const int w = t.w, h = t.h;
    FillRect(t.cr, 0, 0, w, h, back);
    const double s = t.s;
    // Squares at the middle of each edge; for 10 Percent at scale 1 (8 by 4) they start at (0, 2),
    // (4, 0), (4, 4) and (8, 2).
    cairo_rectangle(t.cr, 0, h / 2, s, s);
    cairo_rectangle(t.cr, w / 2, 0, s, s);
    cairo_rectangle(t.cr, w / 2, h, s, s);
    cairo_rectangle(t.cr, w, h / 2, s, s);
    dots.SetSource(t.cr);
    cairo_fill(t.cr);
}

void DrawChecker(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    // The second rectangle runs past the tile and is clipped to the bottom-right quarter; 50
    // Percent at w = 2 gives single-pixel checks.
    cairo_rectangle(t.cr, 0, 0, w / 2, w / 2);
    cairo_rectangle(t.cr, w / 2, w / 2, w, w);
    t.fg.SetSource(t.cr);
    cairo_fill(t.cr);
}

void DrawDarkDiagonal(const Tile& t) {
    const double s = t.s;
    FillRect(t.cr, 0, 0, t.w, t.w, t.bg);
    if (t.style == kDarkDownwardDiagonal) {
        // Rectangles in steps of s form a stepped diagonal band across the 4s tile; the upward
        // variant mirrors the steps.
        cairo_rectangle(t.cr, 0, 0, 2 * s, s);
        cairo_rectangle(t.cr, s, s, 2 * s, s);
        cairo_rectangle(t.cr, 2 * s, 2 * s, 2 * s, s);
        cairo_rectangle(t.cr, 0, 3 * s, s, s);
        cairo_rectangle(t.cr, 3 * s, 3 * s, s, s);
    } else {
        cairo_rectangle(t.cr, s, 3 * s, 2 * s, s);
        cairo_rectangle(t.cr, 2 * s, 2 * s, 2 * s, s);
        cairo_rectangle(t.cr, 3 * s, s, s, s);
        cairo_rectangle(t.cr, 0, s, s, s);
        cairo_rectangle(t.cr, 0, 0, 2 * s, s);
    }
    t.fg.SetSource(t.cr);
    cairo_fill(t.cr);
}

void DrawConfetti(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    // Large Confetti uses squares of 1.5s; the spots lie on eighths of the tile, so w = 8 places
    // them at (0, 0), (1, 2), (3, 4), (2, 6), (4, 1), (6, 3), (7, 5) and (5, 7).
    const double size = t.style == kLargeConfetti ? 1.5 * t.s : t.s;
    const int spots[8][2] = {
        {0, 0},
        {w / 8, w / 4},
        {3 * w / 8, w / 2},
        {w / 4, 3 * w / 4},
        {w / 2, w / 8},
        {3 * w / 4, 3 * w / 8},
        {7 * w / 8, 5 * w / 8},
        {5 * w / 8, 7 * w / 8},
    };
    for (const auto& spot : spots) cairo_rectangle(t.cr, spot[0], spot[1], size, size);
    t.fg.SetSource(t.cr);
    cairo_fill(t.cr);
}

void DrawDivot(const Tile& t) {
    FillRect(t.cr, 0, 0, t.w, t.w, t.bg);
    // For Divot's 9-pixel tile at scale 1, o = 9 / 8 + 0.5 = 1.5; the offsets added to it are
    // whole pixels and do not grow with s.
    const double o = t.w / 8 + 0.5;
    const double s = t.s;
    const double spots[6][2] = {{o, o}, {o + 1, o + 1}, {o, o + 2}, {o + 5, o + 6}, {o + 4, o + 5}, {o + 5, o + 4}};
    for (const auto& spot : spots) cairo_rectangle(t.cr, spot[0], spot[1], s, s);
    t.fg.SetSource(t.cr);
    cairo_fill(t.cr);
}

void DrawTrellis(const Tile& t) {
    const int w = t.w;
    // The foreground fills the tile, and two background bars, a quarter high and half wide, are
    // cut into it: (0, 1, 2, 1) and (2, 3, 2, 1) for w = 4.
    FillRect(t.cr, 0, 0, w, w, t.fg);
    cairo_rectangle(t.cr, 0, w / 4, w / 2, w / 4);
    cairo_rectangle(t.cr, w / 2, 3 * w / 4, w / 2, w / 4);
    t.bg.SetSource(t.cr);
    cairo_fill(t.cr);
}

void DrawSolidDiamond(const Tile& t) {
    const int w = t.w, h = t.h;
    FillRect(t.cr, 0, 0, w, h, t.bg);
    t.fg.SetSource(t.cr);
    // Two triangles, one pointing in from the left edge and one from the right, are filled
    // separately so their paths never join.
    cairo_move_to(t.cr, -0.5, 0.5);
    cairo_line_to(t.cr, w / 2 - 0.5, (h + 1) / 2);
    cairo_line_to(t.cr, 0, h);
    cairo_close_path(t.cr);
    cairo_fill(t.cr);
    cairo_move_to(t.cr, w, 0.5);
    cairo_line_to(t.cr, (w + 1) / 2, h / 2);
    cairo_line_to(t.cr, w, h);
    cairo_close_path(t.cr);
    cairo_fill(t.cr);
}

void DrawMeshRound(const Tile& t) {
    const int w = t.w, h = t.h;
    FillRect(t.cr, 0, 0, w, h, t.bg);
    // The rectangle and five circles form one path. Under the winding rule each circle, traced the
    // other way round, cancels the rectangle, so the clip covers the tile minus the discs.
    cairo_rectangle(t.cr, 0, 0, w, h);
    const double r = 0.4 * h;
    const int centres[5][2] = {{w / 2, h / 2}, {0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const auto& c : centres) {
        cairo_new_sub_path(t.cr);
        // Arcs from pi down to -pi make full circles, and the new subpath keeps each one from
        // being joined to the last by a line.
        cairo_arc_negative(t.cr, c[0], c[1], r, kPi, -kPi);
    }
    cairo_set_fill_rule(t.cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(t.cr);
    t.fg.SetSource(t.cr);
    // Painting through the clip puts the foreground everywhere except the discs, which keep the
    // background; with h = 8 the radius is 3.2.
    cairo_paint(t.cr);
}

// Four half discs at the middle of each edge, each filled on its own (40 Percent and Sphere).
void HalfDiscs(const Tile& t, double r, const PGColor& color) {
    const int w = t.w;
    // w / 2 rounded down, so 4 for w = 9.
    const double half = w / 2;
    const double discs[4][4] = {
        {0, half, -kHalfPi, kHalfPi},
        {half, 0, 0, kPi},
        {half, double(w), -kPi, 0},
        {double(w), half, kHalfPi, -kHalfPi},
    };
    color.SetSource(t.cr);
    // Each arc is a half turn about a point on an edge, with its round side inside the tile;
    // cairo_arc raises an end angle below the start by full turns, so pi/2 to -pi/2 passes through
    // pi. Filling after each arc closes it with its chord and keeps the next arc from being joined
    // to it.
    for (const auto& d : discs) {
        cairo_arc(t.cr, d[0], d[1], r, d[2], d[3]);
        cairo_fill(t.cr);
    }
}

// A repeating 2s x 2s checker in FG and BG on a surface similar to the caller's target; null on failure.
cairo_pattern_t* CheckerPattern(const Tile& t) {
    // Twice the scale, truncated; at least 2, since s is at least 1.
    const int side = static_cast<int>(2 * t.s);
    cairo_surface_t* surface =
        cairo_surface_create_similar(cairo_get_target(t.caller), CAIRO_CONTENT_COLOR_ALPHA, side, side);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
        // Without antialiasing the checks keep hard edges.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        FillRect(cr, 0, 0, side, side, t.bg);
        cairo_rectangle(cr, 0, 0, t.s, t.s);
        // The second square starts at (s, s) and is clipped to the surface, so the foreground
        // checks sit on the diagonal.
        cairo_rectangle(cr, t.s, t.s, 2 * t.s, 2 * t.s);
        t.fg.SetSource(cr);
        cairo_fill(cr);
    }
    // The context's status covers both a failed create and a failed drawing; the context is
    // destroyed in either case.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_pattern_t* pattern = nullptr;
    if (drawn == CAIRO_STATUS_SUCCESS) {
        pattern = cairo_pattern_create_for_surface(surface);
        if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
            cairo_pattern_destroy(pattern);
            pattern = nullptr;
        } else {
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        }
    }
    // On success the pattern holds its own reference, so the surface is released here in every
    // case.
    cairo_surface_destroy(surface);
    return pattern;
}

bool Draw40Percent(const Tile& t) {
    cairo_pattern_t* checker = CheckerPattern(t);
    // A failed checker makes DrawTile, and with it RenderHatchTile, fail.
    if (!checker) return false;
    const int w = t.w;
    cairo_set_source(t.cr, checker);
    cairo_rectangle(t.cr, 0, 0, w, w);
    cairo_fill(t.cr);
    cairo_pattern_destroy(checker);
    // Each disc has a twentieth of the tile's area.
    HalfDiscs(t, std::sqrt(w * w * 10 * 0.001591549431217746), t.bg);
    return true;
}

bool DrawPlaid(const Tile& t) {
    cairo_pattern_t* checker = CheckerPattern(t);
    if (!checker) return false;
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    cairo_set_source(t.cr, checker);
    // The checker covers only the top half; the bottom half is split into a foreground quarter and
    // a background quarter.
    cairo_rectangle(t.cr, 0, 0, w, w / 2);
    cairo_fill(t.cr);
    cairo_pattern_destroy(checker);
    FillRect(t.cr, 0, w / 2, w / 2, w / 2, t.fg);
    FillRect(t.cr, w / 2, w / 2, w / 2, w / 2, t.bg);
    return true;
}

void DrawSphere(const Tile& t) {
    const int w = t.w;
    FillRect(t.cr, 0, 0, w, w, t.bg);
    // r = 9 / 4 + 0.5 = 2.5 for w = 9; the two segments stroked in the background colour lie
    // across the right and bottom half discs.
    const double r = w / 4 + 0.5;
    HalfDiscs(t, r, t.fg);
    Segment(t.cr, w - 1, w / 2 - r / 2 + 0.5, w - r / 2 + 0.5, w / 2 - r / 2 + 0.5);
    Segment(t.cr, w / 2 - r / 4, w - r / 2, w / 2 + r / 4 - 1, w - r / 2);
    StrokeWith(t, t.bg);
}

// ---- Carbon fibres ----

void GradientRect(cairo_t* cr, double x, double y, double width, double height, double x0, double y0, double x1,
                  double y1, const PGColor& from, const PGColor& to) {
    // Colour components are bytes scaled to 0..1; the source keeps its own reference, so the
    // gradient can be destroyed after the fill.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(gradient, 0, from.red / 255.0, from.green / 255.0, from.blue / 255.0,
                                      from.alpha / 255.0);
    cairo_pattern_add_color_stop_rgba(gradient, 1, to.red / 255.0, to.green / 255.0, to.blue / 255.0, to.alpha / 255.0);
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void DrawCarbonFiber(const Tile& t) {
    cairo_t* cr = t.cr;
    const int w = t.w, h = t.h;
    const PGColor& fg = t.fg;
    const PGColor& bg = t.bg;
    // Mixes bg and fg by the factor f through PGColor::Blend.
    auto blend = [&](double f) { return PGColor::Blend(f, bg, fg); };

    // Drawing goes into a group in which ADD sums overlapping colours. push_group saves the state,
    // so the pop restores the earlier operator before the group is painted onto the tile.
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    switch (t.style) {
    case kCarbonFiber1: {
        const PGColor a = blend(0.51111), b = blend(0.88888);
        const int u = w / 4, v = h / 4;
        // Anchors are in quarter-tile units, and negative ones start strips outside the tile, so
        // only part of each strip is drawn; at scale 1, w = h = 4 and u = v = 1.
        const int anchors[7][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, -1}, {-2, 2}, {-1, 3}};
        for (const auto& anchor : anchors) {
            const double x = anchor[0] * u, y = anchor[1] * v;
            GradientRect(cr, x, y, u, 2 * v, x, y, x, y + 2 * v, a, fg);
            GradientRect(cr, x + u, y, 2 * u, v, x + u, y, x + 3 * u, y + 2 * v, bg, b);
        }
        break;
    }
    case kCarbonFiber2: {
        const PGColor a = blend(0.08), b = blend(0.92);
        const int u = w / 4;
        // The second and third pairs sit half a tile up and down in the right half, so the right
        // columns are shifted by half a height against the left.
        const int pairs[3][2] = {{0, 0}, {2 * u, -(h / 2)}, {2 * u, h / 2}};
        for (const auto& p : pairs) {
            const double x = p[0], y = p[1];
            GradientRect(cr, x, y, u, h, x, y, x, y + h, b, bg);
            GradientRect(cr, x + u, y, u, h, x + u, y, x + 2 * u, y + h, fg, a);
        }
        break;
    }
    case kCarbonFiber3: {
        const PGColor a = blend(0.16443), b = blend(0.4263);
        const PGColor rows[4][2] = {{fg, bg}, {b, a}, {bg, fg}, {a, b}};
        // Four rows, each a quarter high and split into two halves, with the colour pair changing
        // from row to row.
        const int ys[4] = {0, h / 4, h / 2, 3 * h / 4};
        for (int row = 0; row < 4; row++) {
            FillRect(cr, 0, ys[row], w / 2, h / 4, rows[row][0]);
            FillRect(cr, w / 2, ys[row], w / 2, h / 4, rows[row][1]);
        }
        break;
    }
    case kCarbonFiber4: {
        const PGColor a = blend(0.44347), b = blend(0.5826);
        const int pairs[3][2] = {{0, 0}, {w / 2, -(h / 2)}, {w / 2, h / 2}};
        for (const auto& p : pairs) {
            const double x = p[0], y = p[1];
            GradientRect(cr, x, y, w / 2, h / 2, x, y + h / 2, x + w / 2, y, b, fg);
            GradientRect(cr, x, y + h / 2, w / 2, h / 2, x, y + h, x + w / 2, y + h / 2, bg, a);
        }
        break;
    }
    case kCarbonFiber5: {
        const PGColor a = blend(0.51851), b = blend(0.15);
        const int u = w / 6, v = h / 6;
        // Anchors are in sixths of the tile; for Carbon Fiber 5 at scale 1 the tile is 6 by 6 and
        // u = v = 1.
        const int anchors[9][2] = {{0, 0}, {-1, 1}, {-2, 2}, {-3, 3}, {5, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 5}};
        for (const auto& anchor : anchors) {
            const double x = anchor[0] * u, y = anchor[1] * v;
            GradientRect(cr, x, y, w / 2, v, x, y, x + w / 2, y, fg, a);
            FillRect(cr, x + w / 2, y, u, v, bg);
        }
        const int flats[7][2] = {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}, {-1, 5}, {5, 5}};
        for (const auto& flat : flats) FillRect(cr, flat[0] * u, flat[1] * v, 2 * u, v, b);
        break;
    }
    // Also takes any style DrawTile sends here that is not Carbon Fiber 1 to 5.
    default: {  // Carbon Fiber 6
        bg.SetSource(cr);
        cairo_paint(cr);
        cairo_save(cr);
        // Rotates by -pi/4 about the tile centre, so the band w / 2 wide runs diagonally; the
        // corners it misses keep the background painted before.
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, -kQuarterPi);
        cairo_translate(cr, -(w / 2), -(h / 2));
        GradientRect(cr, w / 4, 0, w / 2, h, w / 2, 0, w / 2, h, fg, bg);
        cairo_restore(cr);
        break;
    }
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Only these styles keep Cairo's antialiasing: the diagonals, the honeycomb and mesh shapes and
// the carbon-fibre gradients. All other styles draw without it.
bool UsesAntialiasing(int style) {
    return style == kForwardDiagonal || style == kBackwardDiagonal || style == kDiagonalCross ||
           style == kHoneycomb || style == kMeshRound || (style >= kCarbonFiber1 && style <= kCarbonFiber6);
}

// Returns false only when 40 Percent or Plaid cannot build its checker pattern; any index not
// listed goes to DrawCarbonFiber.
bool DrawTile(const Tile& t) {
    switch (t.style) {
    case kHorizontal:
    case kLightHorizontal:
    case kNarrowHorizontal:
    case kDarkHorizontal:
        DrawHorizontal(t);
        return true;
    case kVertical:
    case kLightVertical:
    case kNarrowVertical:
    case kDarkVertical:
        DrawVertical(t);
        return true;
    case kForwardDiagonal:
        DrawForwardDiagonal(t);
        return true;
    case kBackwardDiagonal:
        DrawBackwardDiagonal(t);
        return true;
    case kCross:
    case kSmallGrid:
        DrawCross(t);
        return true;
    case kDiagonalCross:
        DrawDiagonalCross(t);
        return true;
    case k05Percent:
    case k10Percent:
    case k20Percent:
    case k25Percent:
    case k70Percent:
    case k75Percent:
    case k80Percent:
    case k90Percent:
        DrawDots(t);
        return true;
    case k30Percent:
    case k60Percent:
    case kOutlinedDiamond:
        DrawDiamondLines(t);
        return true;
    case k40Percent:
        return Draw40Percent(t);
    case k50Percent:
    case kSmallCheckerBoard:
    case kLargeCheckerBoard:
        DrawChecker(t);
        return true;
    case kLightDownwardDiagonal:
    case kWideDownwardDiagonal:
        DrawLightDownwardDiagonal(t);
        return true;
    case kLightUpwardDiagonal:
    case kWideUpwardDiagonal:
        DrawLightUpwardDiagonal(t);
        return true;
    case kDarkDownwardDiagonal:
    case kDarkUpwardDiagonal:
        DrawDarkDiagonal(t);
        return true;
    case kDashedDownwardDiagonal:
    case kDashedUpwardDiagonal:
        DrawDashedDiagonal(t);
        return true;
    case kDashedHorizontal:
        DrawDashedHorizontal(t);
        return true;
    case kDashedVertical:
        DrawDashedVertical(t);
        return true;
    case kSmallConfetti:
    case kLargeConfetti:
        DrawConfetti(t);
        return true;
    case kZigZag:
        DrawZigZag(t);
        return true;
    case kWave:
        DrawWave(t);
        return true;
    case kDiagonalBrick:
        DrawDiagonalBrick(t);
        return true;
    case kHorizontalBrick:
        DrawHorizontalBrick(t);
        return true;
    case kWeave:
        DrawWeave(t);
        return true;
    case kPlaid:
        return DrawPlaid(t);
    case kDivot:
        DrawDivot(t);
        return true;
    case kDottedGrid:
        DrawDottedGrid(t);
        return true;
    case kDottedDiamond:
        DrawDottedDiamond(t);
        return true;
    case kShingle:
        DrawShingle(t);
        return true;
    case kTrellis:
        DrawTrellis(t);
        return true;
    case kSphere:
        DrawSphere(t);
        return true;
    case kSolidDiamond:
        DrawSolidDiamond(t);
        return true;
    case kHoneycomb:
        DrawHoneycomb(t);
        return true;
    case kMeshRound:
        DrawMeshRound(t);
        return true;
    default:
        DrawCarbonFiber(t);
        return true;
    }
}

// Draws the tile with its own context; false when the context fails or ends in an error state.
bool DrawTileSurface(cairo_surface_t* surface, cairo_t* caller, int style, int w, int h, double s,
                     const PGColor& fg, const PGColor& bg) {
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return false;
    }
    // Butt caps keep Dotted Grid's dashes s long. Square caps, used for the other styles, extend
    // each segment end by half the line width so joined segments meet without gaps.
    const bool butt = style == kDottedGrid || style == kSolidDiamond;
    cairo_set_line_cap(cr, butt ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_SQUARE);
    if (!UsesAntialiasing(style)) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // The line width scales with the tile: Wide Downward Diagonal has line width 2 and tile side
    // 8, so at s = 2 the tile is 16 pixels with 4-pixel lines.
    const Tile tile{cr, caller, style, w, h, s, kStyles[style].lineWidth * s, fg, bg};
    // A context error left by drawing fails the tile, just as a drawer returning false does.
    const bool drawn = DrawTile(tile) && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    return drawn;
}

}  // namespace

const YmbraHatchStyle* GetHatchStyle(int32_t style) {
    // The unsigned comparison also rejects negative indices, which convert to large values.
    if (static_cast<uint32_t>(style) >= static_cast<uint32_t>(YMBRA_HATCH_STYLE_COUNT)) return nullptr;
    return &kStyles[style];
}

const char16_t* GetHatchStyleName(int32_t style) {
    const YmbraHatchStyle* row = GetHatchStyle(style);
    return row ? row->name : nullptr;
}

cairo_pattern_t* RenderHatchTile(cairo_t* cr, int32_t style, const PGColor& foreground, const PGColor& background,
                                 double tileScale) {
    const YmbraHatchStyle* row = GetHatchStyle(style);
    if (!cr || !row) return nullptr;
    if (!(tileScale >= 1.0)) return nullptr;  // also NaN
    // Checked before the conversion to int, which would overflow for huge scales.
    const double width = row->tileWidth * tileScale;
    const double height = row->tileHeight * tileScale;
    // A size below the limit plus one truncates to at most YMBRA_HATCH_MAX_TILE_SIDE pixels.
    if (!(width < YMBRA_HATCH_MAX_TILE_SIDE + 1.0) || !(height < YMBRA_HATCH_MAX_TILE_SIDE + 1.0)) return nullptr;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // Rejects any size that truncates to zero.
    if (w <= 0 || h <= 0) return nullptr;

    // The tile is created similar to the caller's target, so the pattern uses the same surface
    // backend.
    cairo_surface_t* tile = cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR_ALPHA, w, h);
    if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(tile);
        return nullptr;
    }
    if (!DrawTileSurface(tile, cr, style, w, h, tileScale, foreground, background)) {
        cairo_surface_destroy(tile);
        return nullptr;
    }
    // If drawing or creating the pattern fails, the tile surface is destroyed before null is
    // returned.
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(tile);
        return nullptr;
    }
    // Repeat extend lets the single tile cover any area.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_surface_destroy(tile);  // the pattern keeps its own reference
    return pattern;
}

cairo_pattern_t* CreateHatchPattern(cairo_t* cr, int32_t style, const PGColor& foreground, const PGColor& background,
                                    double lineScale) {
    // Non-finite scales and those closer to zero than YMBRA_HATCH_MIN_LINE_SCALE give null.
    if (!std::isfinite(lineScale) || std::fabs(lineScale) < YMBRA_HATCH_MIN_LINE_SCALE) return nullptr;
    // Tiles are never drawn below scale 1; a line scale of 0.5 draws the scale-1 tile.
    const double s = lineScale >= 1.0 ? lineScale : 1.0;
    cairo_pattern_t* pattern = RenderHatchTile(cr, style, foreground, background, s);
    if (pattern && lineScale < 1.0) {
        // The tile drawn at scale 1, shown reduced by the line scale.
        cairo_matrix_t matrix;
        // A pattern matrix maps user space to pattern space, so the inverse of the scale is set: a
        // line scale of 0.5 gives a matrix that scales by 2, and an 8-pixel tile repeats every 4
        // user units.
        cairo_matrix_init_scale(&matrix, lineScale, lineScale);
        if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS) {
            cairo_pattern_destroy(pattern);
            return nullptr;
        }
        cairo_pattern_set_matrix(pattern, &matrix);
        if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
            cairo_pattern_destroy(pattern);
            return nullptr;
        }
    }
    return pattern;
}
