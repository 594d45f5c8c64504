#pragma once
// Cairo drawing on the toolkit's device contexts. Under GTK 3 every device context draws through a
// Cairo context of its own; this is the one place that reaches it. Where a device context has none
// (another renderer), drawing goes to an off-screen image that is then painted onto it.
#include <cairo.h>

#include <functional>

class wxDC;

// The Cairo context the device context draws with, or null when it has none. Owned by the device
// context; valid while it lives.
cairo_t* PGetDCCairoContext(const wxDC& dc);

// Calls draw with a Cairo context over the device context and its size in pixels; the context's state
// is saved before and restored after. False, without calling draw, when the device context has no
// area or no way to draw on it.
bool PDrawOnDC(wxDC& dc, const std::function<void(cairo_t* context, int width, int height)>& draw);

// Paints an image surface onto the device context with its
// top-left corner at (x, y), blending by its alpha. False when the surface is null or in error.
bool PPaintSurfaceOnDC(wxDC& dc, cairo_surface_t* surface, int x, int y);
