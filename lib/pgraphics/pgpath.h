#pragma once
// Free functions that build geometry on the caller's Cairo context. All of them only append to the
// current path, except DrawAnimatedDashes, which strokes it. Degenerate input (zero radii, empty
// boxes) appends a degenerate shape or nothing, but never leaves the context in an error state.
#include <cairo.h>
#include <cstdint>

#include "pgraphics/pgtypes.h"

// Corner bits of the rounded rectangles ("top" is the smaller y).
enum : unsigned {
    PG_CORNER_TOP_LEFT = 1,
    PG_CORNER_TOP_RIGHT = 2,
    PG_CORNER_BOTTOM_LEFT = 4,
    PG_CORNER_BOTTOM_RIGHT = 8,
    PG_CORNER_ALL = 15,
};

// A closed ellipse of four cubic Beziers, from the right-most point through the bottom, left and top.
void PGPathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// An elliptical arc from the current point to (x, y) with the meaning of the SVG path "A" command.
// A zero radius gives a straight line to the end point; an end point equal to the current point
// appends nothing.
void PGPathArcTo(cairo_t* cr, double rx, double ry, double rotationDegrees, int largeArc, int sweep,
                 double x, double y);

// One Bezier segment of PGPathArcTo: the unit-circle arc about (xc, yc) from angle th0 to th1
// (at most a quarter turn), mapped onto the ellipse.
void PGPathArcSegment(cairo_t* cr, double xc, double yc, double th0, double th1, double rx, double ry,
                      double rotationDegrees);

// An arc of the axis-aligned ellipse about (cx, cy), as cairo_arc (negative == 0) or
// cairo_arc_negative would draw it for a circle, stretched along the longer axis. An ellipse with a
// zero radius appends nothing.
void PGPathEllipticalArc(cairo_t* cr, double cx, double cy, double rx, double ry, double angle1,
                         double angle2, int negative);

// A closed rectangle whose corners selected by the corner bits are rounded with radii (rx, ry),
// each at most half the side. Unless both radii are positive the rectangle has square corners.
void PGPathRoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double rx,
                            double ry, bool counterClockwise, unsigned corners);

// As PGPathRoundedRectangle, but the corners are circles in device space; the rectangle follows
// the current rotation and mirroring.
void PGPathRoundedRectangleDevice(cairo_t* cr, double x, double y, double width, double height,
                                  double radius, int counterClockwise, unsigned corners);

// Transforms every point of a copied path in place.
void PGPathTransform(cairo_path_t* path, const cairo_matrix_t* matrix);

// The device length of a user-space length: the mean of the matrix's two axis scales times it.
double PGUserToDeviceLength(cairo_t* cr, double length);

// The two axis scales (singular values) of the matrix's linear part; either output may be null.
void PGMatrixScaleFactors(const cairo_matrix_t* matrix, double* major, double* minor);

// The direction from p2 to p1 in degrees, 0..360, from +x towards +y.
double LineAngleDegrees(const PGPoint* p1, const PGPoint* p2);

// Strokes the current path one device pixel wide with two-colour dashes (10 pixels each) that
// move by 2 pixels every periodMs milliseconds, then clears the path. width and height are unused.
void DrawAnimatedDashes(cairo_t* cr, int width, int height, const PGColor& first, const PGColor& second,
                        unsigned periodMs);

// Empties Cairo's static caches when the process exits (one static instance lives in this library),
// so that leak checkers see a clean heap. Cairo must not hold a live font object then: the reset
// aborts the process on one. Code whose Cairo font objects may outlive the static instance (a font
// kept in a static, a per-thread cache) registers them with Hold and lets go with Release; the reset
// waits for the last Release, or does not happen when that never comes.
class PGCairoStaticReset {
public:
    PGCairoStaticReset() {}
    ~PGCairoStaticReset();

    static void Hold();
    static void Release();
};
