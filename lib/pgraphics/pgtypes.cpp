/*
 * Implements PGColor's operations: making it a Cairo source from its bytes, and blending two
 * colours channel by channel.
 */
#include "pgraphics/pgtypes.h"

void PGColor::SetSource(cairo_t* cr) const {
    // Bytes are scaled to Cairo's 0..1 range; for example, 255 becomes 1.0.
    const double k = 1.0 / 255.0;
    if (alpha == 255)
        cairo_set_source_rgb(cr, red * k, green * k, blue * k);
    else
        cairo_set_source_rgba(cr, red * k, green * k, blue * k, alpha * k);
}

namespace {
uint8_t BlendChannel(double t, uint8_t a, uint8_t b) {
    // Example: t = 0.5 between 0 and 255 gives 127.5, which is truncated to 127. A t outside 0..1
    // extrapolates and is then clamped.
    double v = a * (1.0 - t) + b * t;
    if (v > 255.0) return 255;
    if (!(v >= 0.0)) return 0;  // below zero, or NaN from a non-finite t
    return static_cast<uint8_t>(v);
}
}  // namespace

PGColor PGColor::Blend(double t, const PGColor& first, const PGColor& second) {
    PGColor c;
    c.red = BlendChannel(t, first.red, second.red);
    c.green = BlendChannel(t, first.green, second.green);
    c.blue = BlendChannel(t, first.blue, second.blue);
    // Alpha is blended like the colour channels, on straight (not premultiplied) values.
    c.alpha = BlendChannel(t, first.alpha, second.alpha);
    return c;
}
