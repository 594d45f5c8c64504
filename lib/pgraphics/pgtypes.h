#pragma once
// Value types of the graphics layer: colours, points, sizes and rectangles.
// Plain values, copied by assignment; comparisons with a tolerance are up to the callers.
#include <cairo.h>
#include <cstdint>

// A colour as red, green, blue and alpha bytes (alpha 0 transparent, 255 opaque).
class PGColor {
public:
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;

    // Opaque black.
    PGColor() : red(0), green(0), blue(0), alpha(255) {}
    // Keeps the low eight bits of each argument.
    PGColor(int r, int g, int b, int a)
        : red(static_cast<uint8_t>(r)), green(static_cast<uint8_t>(g)),
          blue(static_cast<uint8_t>(b)), alpha(static_cast<uint8_t>(a)) {}

    // Makes the colour the context's source: an RGB source when opaque, RGBA otherwise.
    void SetSource(cairo_t* cr) const;

    // first * (1 - t) + second * t per channel, clamped to 0..255 and truncated.
    static PGColor Blend(double t, const PGColor& first, const PGColor& second);
};

struct PGPoint {
    double x;
    double y;

    PGPoint() : x(0.0), y(0.0) {}
    PGPoint(double px, double py) : x(px), y(py) {}
};

// x is the width, y the height.
struct PGSize {
    double x;
    double y;

    PGSize() : x(0.0), y(0.0) {}
    PGSize(double width, double height) : x(width), y(height) {}
};

struct PGRect {
    double x;
    double y;
    double width;
    double height;

    PGRect() : x(0.0), y(0.0), width(0.0), height(0.0) {}
    PGRect(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}
};
