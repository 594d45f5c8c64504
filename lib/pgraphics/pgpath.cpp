/*
 * Builds Cairo path geometry (ellipses, SVG-style elliptical arcs split into cubic Beziers,
 * stretched circular arcs and rounded rectangles in user or device space) and supplies the matrix
 * helpers that these functions and their callers use. PGPathArcTo converts the endpoint form into
 * a centre and angles in a frame where the ellipse is the unit circle, then hands each piece to
 * PGPathArcSegment, which maps it back. Both rounded-rectangle functions build their corners
 * through PGPathArcTo. Transforms go through SafeTransform inside save/restore pairs, so a
 * degenerate matrix skips the shape instead of breaking the context. A mutex-guarded holder count
 * decides when the static instance at the end resets Cairo's static data.
 */
#include "pgraphics/pgpath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "base/putil.h"

namespace {

const double kDegToRad = 0.017453292519943295;
const double kTwoPi = 6.283185307179586;
const double kBezierCircle = 0.5522847498;

// cairo_transform leaves the context in an error state for a matrix that is singular, or that makes
// the current matrix singular; such a transform is refused here instead.
bool SafeTransform(cairo_t* cr, const cairo_matrix_t& m) {
    // Inverting a copy leaves m untouched, and a singular m fails here before the combined matrix
    // is tried.
    cairo_matrix_t inv = m;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return false;
    cairo_matrix_t ctm, product;
    cairo_get_matrix(cr, &ctm);
    // product is m applied before the current matrix, which is the matrix cairo_transform would
    // install.
    cairo_matrix_multiply(&product, &m, &ctm);
    inv = product;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return false;
    cairo_transform(cr, &m);
    return true;
}

}  // namespace

void PGPathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // kx and ky are the control-point offsets along each axis: each quarter ends on an axis point,
    // and its two controls sit kx or ky away along the tangent there.
    const double kx = kBezierCircle * rx;
    const double ky = kBezierCircle * ry;
    // move_to starts a new subpath, so the ellipse never joins a preceding open segment.
    cairo_move_to(cr, cx + rx, cy);
    cairo_curve_to(cr, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cairo_curve_to(cr, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cairo_curve_to(cr, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    cairo_close_path(cr);
}

void PGPathArcSegment(cairo_t* cr, double xc, double yc, double th0, double th1, double rx, double ry,
                      double rotationDegrees) {
    const double phi = rotationDegrees * kDegToRad;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    // b scales by (rx, ry) and then rotates by phi, taking points of the unit-circle frame back to
    // user space; it undoes the a matrix of PGPathArcTo.
    const double b00 = cosPhi * rx, b01 = -sinPhi * ry;
    const double b10 = sinPhi * rx, b11 = cosPhi * ry;

    const double half = (th1 - th0) * 0.5;
    const double s = std::sin(half * 0.5);
    // t is the length of each control arm for the unit circle; because of the division by
    // sin(half), it is only finite when th0 and th1 differ.
    const double t = 2.6666666666666665 * s * s / std::sin(half);

    // The first control point is the start point moved t along the tangent (-sin, cos), and the
    // second is the end point moved t back along its tangent. A th1 below th0 makes t negative,
    // which turns the arms the other way.
    const double x1 = xc + std::cos(th0) - t * std::sin(th0);
    const double y1 = yc + std::sin(th0) + t * std::cos(th0);
    const double x3 = xc + std::cos(th1);
    const double y3 = yc + std::sin(th1);
    const double x2 = x3 + t * std::sin(th1);
    const double y2 = y3 - t * std::cos(th1);

    // Only curve_to is appended: the segment starts at the current point, which PGPathArcTo or the
    // previous segment has left at this segment's start.
    cairo_curve_to(cr, b00 * x1 + b01 * y1, b10 * x1 + b11 * y1, b00 * x2 + b01 * y2, b10 * x2 + b11 * y2,
                   b00 * x3 + b01 * y3, b10 * x3 + b11 * y3);
}

void PGPathArcTo(cairo_t* cr, double rx, double ry, double rotationDegrees, int largeArc, int sweep,
                 double x, double y) {
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    double x1 = 0.0, y1 = 0.0;
    // Without a current point the arc is computed from (0, 0).
    if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x1, &y1);
    if (x1 == x && y1 == y) return;
    // An ellipse without extent along one axis degenerates into the chord.
    if (!(rx > 0.0) || !(ry > 0.0)) {
        cairo_line_to(cr, x, y);
        return;
    }

    const double phi = rotationDegrees * kDegToRad;
    const double c = std::cos(phi), s = std::sin(phi);
    // (xp, yp) is half the chord from end to start, rotated by -phi into the ellipse's own axes.
    const double dx = (x1 - x) * 0.5, dy = (y1 - y) * 0.5;
    const double xp = c * dx + s * dy;
    const double yp = c * dy - s * dx;

    // A lambda above 1 means the ellipse is too small to reach both points; scaling both radii by
    // sqrt(lambda) makes the chord exactly a diameter. Example: (0, 0) to (10, 0) with rx = ry = 2
    // gives lambda = 25 / 4 = 6.25, k = 2.5 and radii 5.
    const double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    if (lambda > 1.0) {
        const double k = std::sqrt(lambda);
        rx *= k;
        ry *= k;
    }

    // a rotates by -phi and divides by the radii, so in its frame the ellipse is the unit circle,
    // and (sx, sy) and (ex, ey) are the mapped start and end.
    const double a00 = c / rx, a01 = s / rx, a10 = -s / ry, a11 = c / ry;
    const double sx = a00 * x1 + a01 * y1, sy = a10 * x1 + a11 * y1;
    const double ex = a00 * x + a01 * y, ey = a10 * x + a11 * y;

    // d is the squared chord in that frame. The centre lies sqrt(1 - d / 4) from the midpoint,
    // which is f = sqrt(1 / d - 1 / 4) chord lengths, and rounding can push f2 below zero when the
    // chord is a diameter. In the example above sx = 0, ex = 2, d = 4 and f = 0, so the centre is
    // the midpoint.
    const double d = (ex - sx) * (ex - sx) + (ey - sy) * (ey - sy);
    double f2 = 1.0 / d - 0.25;
    if (f2 < 0.0) f2 = 0.0;
    double f = std::sqrt(f2);
    // Equal largeArc and sweep flags pick the centre on the other side of the chord.
    if (largeArc == sweep) f = -f;

    // The centre is the midpoint moved f chord lengths along the chord's perpendicular (-(ey -
    // sy), ex - sx).
    const double cx = 0.5 * (sx + ex) - f * (ey - sy);
    const double cy = 0.5 * (sy + ey) + f * (ex - sx);

    const double th0 = std::atan2(sy - cy, sx - cx);
    const double th1 = std::atan2(ey - cy, ex - cx);
    // atan2 gives angles in (-pi, pi], so the raw difference may run the wrong way round; a full
    // turn is added or removed so that delta is positive for a nonzero sweep and negative for a
    // zero one.
    double delta = th1 - th0;
    if (delta < 0.0 && sweep != 0)
        delta += kTwoPi;
    else if (delta > 0.0 && sweep == 0)
        delta -= kTwoPi;

    // Radii so small or points so far apart that the arithmetic overflowed: keep the path going.
    if (!std::isfinite(delta) || !std::isfinite(rx) || !std::isfinite(ry)) {
        cairo_line_to(cr, x, y);
        return;
    }

    // n grows with |delta|, and the arc is split into n equal angular pieces starting at th0 + i *
    // delta / n; a delta of exactly zero gives n = 0 and appends nothing.
    const int n = static_cast<int>(std::ceil(std::fabs(delta * 0.6362147454811363)));
    for (int i = 0; i < n; ++i)
        PGPathArcSegment(cr, cx, cy, th0 + i * delta / n, th0 + (i + 1) * delta / n, rx, ry, rotationDegrees);
}

void PGPathEllipticalArc(cairo_t* cr, double cx, double cy, double rx, double ry, double angle1,
                         double angle2, int negative) {
    double ratio, radius;
    cairo_matrix_t m;
    // The circle gets the shorter radius and is stretched along the other axis by ratio, and the
    // translation keeps (cx, cy) fixed. Example: rx = 4 and ry = 2 give ratio 2, radius 2 and x
    // mapped to 2x - cx, so cx stays at cx.
    if (rx < ry) {
        ratio = ry / rx;
        cairo_matrix_init_translate(&m, 0.0, cy - ratio * cy);
        cairo_matrix_scale(&m, 1.0, ratio);
        radius = rx;
    } else {
        ratio = rx / ry;
        cairo_matrix_init_translate(&m, cx - ratio * cx, 0.0);
        cairo_matrix_scale(&m, ratio, 1.0);
        radius = ry;
    }
    if (!std::isfinite(ratio) || ratio == 0.0) return;  // a zero radius: no arc at all

    // save/restore limit the stretch to this arc; Cairo stores the path in device space, so the
    // path keeps its stretched shape after the matrix is restored.
    cairo_save(cr);
    if (SafeTransform(cr, m)) {
        if (negative)
            cairo_arc_negative(cr, cx, cy, radius, angle1, angle2);
        else
            cairo_arc(cr, cx, cy, radius, angle1, angle2);
    }
    cairo_restore(cr);
}

void PGPathRoundedRectangle(cairo_t* cr, double x, double y, double width, double height, double rx,
                            double ry, bool counterClockwise, unsigned corners) {
    const double w = width, h = height;
    // Each radius is clamped to half its side, so arcs on one side meet but never overlap; for
    // example, width 10 with rx 8 gives rx 5. A negative size makes the clamp negative and falls
    // into the square-corner branch.
    rx = std::min(rx, w * 0.5);
    ry = std::min(ry, h * 0.5);

    // Corners need both radii: with one of them zero (or negative, from a negative size) the
    // corner arcs would have no extent, so the corners stay square.
    if (!(rx > 0.0) || !(ry > 0.0)) {
        cairo_move_to(cr, x, y);
        if (counterClockwise) {
            cairo_line_to(cr, x, y + h);
            cairo_line_to(cr, x + w, y + h);
            cairo_line_to(cr, x + w, y);
        } else {
            cairo_line_to(cr, x + w, y);
            cairo_line_to(cr, x + w, y + h);
            cairo_line_to(cr, x, y + h);
        }
        cairo_close_path(cr);
        return;
    }

    // Corner bits beyond these four are ignored, and a clear bit leaves that corner square, with a
    // line to the exact corner point.
    const bool tl = corners & PG_CORNER_TOP_LEFT, tr = corners & PG_CORNER_TOP_RIGHT;
    const bool bl = corners & PG_CORNER_BOTTOM_LEFT, br = corners & PG_CORNER_BOTTOM_RIGHT;
    // Counter-clockwise on a y-down surface runs down the left side, along the bottom and up the
    // right side. Each corner is a small arc (largeArc 0) with sweep 0, from the end of one side's
    // line to the start of the next.
    if (counterClockwise) {
        const int sweep = 0;
        // With the top-left corner rounded the path starts below that corner, so the last arc ends
        // back on the start point.
        cairo_move_to(cr, x, tl ? y + ry : y);
        if (bl) {
            cairo_line_to(cr, x, y + h - ry);
            PGPathArcTo(cr, rx, ry, 0.0, 0, sweep, x + rx, y + h);
        } else {
            cairo_line_to(cr, x, y + h);
        }
        if (br) {
            cairo_line_to(cr, x + w - rx, y + h);
            PGPathArcTo(cr, rx, ry, 0.0, 0, sweep, x + w, y + h - ry);
        } else {
            cairo_line_to(cr, x + w, y + h);
        }
        if (tr) {
            cairo_line_to(cr, x + w, y + ry);
            PGPathArcTo(cr, rx, ry, 0.0, 0, sweep, x + w - rx, y);
        } else {
            cairo_line_to(cr, x + w, y);
        }
        if (tl) {
            cairo_line_to(cr, x + rx, y);
            PGPathArcTo(cr, rx, ry, 0.0, 0, sweep, x, y + ry);
        } else {
            cairo_line_to(cr, x, y);
        }
    } else {
        // The clockwise branch mirrors this: right along the top, down the right side, left along
        // the bottom and up the left side, with sweep 1.
        const int sweep = 1;
        cairo_move_to(cr, tl ? x + rx : x, y);
        if (tr) {
            cairo_line_to(cr, x + w - rx, y);
            PGPathArcTo(cr, rx, ry, 0.0, 0, sweep, x + w, y + ry);
        } else {
            cairo_line_to(cr, x + w, y);
        }
        if (br) {
            cairo_line_to(cr, x + w, y + h - ry);
            PGPathArcTo(cr, rx, ry, 0.0, 0, sweep, x + w - rx, y + h);
        } else {
            cairo_line_to(cr, x + w, y + h);
        }
        if (bl) {
            cairo_line_to(cr, x + rx, y + h);
            PGPathArcTo(cr, rx, ry, 0.0, 0, sweep, x, y + h - ry);
        } else {
            cairo_line_to(cr, x, y + h);
        }
        if (tl) {
            cairo_line_to(cr, x, y + ry);
            PGPathArcTo(cr, rx, ry, 0.0, 0, sweep, x + rx, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void PGPathRoundedRectangleDevice(cairo_t* cr, double x, double y, double width, double height,
                                  double radius, int counterClockwise, unsigned corners) {
    // These clamps use user sizes; r is clamped again below in device units.
    radius = std::min(radius, width * 0.5);
    radius = std::min(radius, height * 0.5);
    // A non-positive radius, or a negative size through the clamps, draws square corners directly
    // in user space.
    if (!(radius > 0.0)) {
        PGPathRoundedRectangle(cr, x, y, width, height, 0.0, 0.0, counterClockwise != 0, corners);
        return;
    }

    // The rectangle is drawn in a device-space frame whose axes run along the device images of its
    // sides, so that it keeps the current rotation and mirroring while its corners stay circles of
    // a device radius. Without rotation or mirroring the frame is a plain translation.
    double ox = x, oy = y;
    cairo_user_to_device(cr, &ox, &oy);
    // (ax, ay) and (bx, by) are the device images of the width and height sides, and dw and dh are
    // their device lengths.
    double ax = width, ay = 0.0, bx = 0.0, by = height;
    cairo_user_to_device_distance(cr, &ax, &ay);
    cairo_user_to_device_distance(cr, &bx, &by);
    const double dw = std::hypot(ax, ay), dh = std::hypot(bx, by);
    // A collapsed or overflowing side cannot give a frame, so the square user-space rectangle is
    // drawn instead.
    if (!(dw > 0.0) || !(dh > 0.0) || !std::isfinite(dw) || !std::isfinite(dh)) {
        PGPathRoundedRectangle(cr, x, y, width, height, 0.0, 0.0, counterClockwise != 0, corners);
        return;
    }
    // The mean of the axis scales, as the vector (radius, radius) gives it for an unrotated scale.
    double r = radius * (dw / width + dh / height) * 0.5;
    // Example: a uniform scale of 2 gives dw / width = dh / height = 2, so radius 3 becomes r = 6.
    // These clamps then keep r within half of each device side.
    r = std::min(r, dw * 0.5);
    r = std::min(r, dh * 0.5);

    cairo_matrix_t frame;
    // The frame's columns are unit vectors along the device sides, and its origin is the device
    // image of (x, y), so frame coordinates are device pixels measured along the rectangle's
    // sides.
    cairo_matrix_init(&frame, ax / dw, ay / dw, bx / dh, by / dh, ox, oy);
    cairo_save(cr);
    // Starting from the identity makes the frame the whole matrix, so the rectangle is built
    // directly in device units.
    cairo_identity_matrix(cr);
    if (SafeTransform(cr, frame))
        PGPathRoundedRectangle(cr, 0.0, 0.0, dw, dh, r, r, counterClockwise != 0, corners);
    // Restoring brings back the caller's matrix; the appended path stays where it was built in
    // device space.
    cairo_restore(cr);
}

void PGPathTransform(cairo_path_t* path, const cairo_matrix_t* matrix) {
    if (!path || !matrix || !path->data) return;
    // Each element is a header followed by length - 1 point slots, and i advances by the header's
    // length.
    for (int i = 0; i < path->num_data;) {
        cairo_path_data_t* d = &path->data[i];
        const int length = d->header.length;
        if (length < 1 || length > path->num_data - i) break;  // malformed: stop rather than overrun
        // Read as a plain int: a hand-made path may carry a type outside the enumeration.
        int type = 0;
        static_assert(sizeof type == sizeof d->header.type, "path element type is an int");
        std::memcpy(&type, &d->header.type, sizeof type);
        int points = 0;
        // Move and line elements carry one point and curves carry three; close-path and unknown
        // types carry none. The min with length - 1 keeps a short element from reading past its
        // own data.
        if (type == CAIRO_PATH_MOVE_TO || type == CAIRO_PATH_LINE_TO)
            points = 1;
        else if (type == CAIRO_PATH_CURVE_TO)
            points = 3;
        points = std::min(points, length - 1);
        // d[0] is the header, so the points start at d[1].
        for (int p = 1; p <= points; ++p) cairo_matrix_transform_point(matrix, &d[p].point.x, &d[p].point.y);
        i += length;
    }
}

void PGMatrixScaleFactors(const cairo_matrix_t* m, double* major, double* minor) {
    // a and b are the squared lengths of the images of the unit x and y vectors, and p is their
    // dot product; g ± c are then the squared axis scales. Example: a scale of (2, 3) gives a = 4,
    // b = 9, g = 6.5, e = -2.5, p = 0 and c = 2.5, so major is 3 and minor is 2.
    const double a = m->xx * m->xx + m->yx * m->yx;
    const double b = m->xy * m->xy + m->yy * m->yy;
    const double g = (a + b) * 0.5;
    const double e = (a - b) * 0.5;
    const double p = m->yx * m->yy + m->xx * m->xy;
    const double c = std::sqrt(e * e + p * p);
    // For a rotation or a uniform scale g and c differ only by rounding, which can leave g - c
    // just below zero.
    if (major) *major = std::sqrt(g + c);
    if (minor) *minor = std::sqrt(std::max(g - c, 0.0));
}

double PGUserToDeviceLength(cairo_t* cr, double length) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double major = 0.0, minor = 0.0;
    PGMatrixScaleFactors(&m, &major, &minor);
    // The translation plays no part, and a non-uniform scale is averaged: scale (2, 3) turns 10
    // into 25.
    return (minor * length + length * major) * 0.5;
}

double LineAngleDegrees(const PGPoint* p1, const PGPoint* p2) {
    const double x1 = p1->x, y1 = p1->y, x2 = p2->x;
    double y2 = p2->y;
    // Equal y values are nudged apart so that the division below has a nonzero divisor.
    if (y1 == y2) y2 = y1 - 0.00001;
    const double c = std::atan((x2 - x1) / (y2 - y1)) * 57.29577951308232;
    // The y2 >= y1 test picks the half-plane that atan alone cannot tell apart; the loops then
    // fold the angle into 0..360.
    double angle = (y2 >= y1) ? -(c + 90.0) : -(c - 90.0);
    while (angle < 0.0) angle += 360.0;
    while (angle > 360.0) angle -= 360.0;
    return angle;
}

void DrawAnimatedDashes(cairo_t* cr, int width, int height, const PGColor& first, const PGColor& second,
                        unsigned periodMs) {
    (void)width;
    (void)height;
    // A zero period is treated as 1 ms, so the division below stays defined.
    if (periodMs == 0) periodMs = 1;
    cairo_save(cr);
    // The user length of one device pixel along each device axis, so that the line stays one
    // pixel wide under rotation and mirroring too.
    double ux = 1.0, uy = 0.0, vx = 0.0, vy = 1.0;
    cairo_device_to_user_distance(cr, &ux, &uy);
    cairo_device_to_user_distance(cr, &vx, &vy);
    // The two user lengths are averaged and mapped back through PGUserToDeviceLength; the width
    // comes out at exactly one device pixel under a uniform scale or rotation, and near one
    // otherwise.
    const double w = PGUserToDeviceLength(cr, (std::hypot(ux, uy) + std::hypot(vx, vy)) * 0.5);

    // From here on the matrix is the identity, so width, dashes and offset are device pixels; the
    // path is already stored in device space and does not move. PGUserToDeviceLength therefore
    // returns its argument: dash is 10 and unit is 2.
    cairo_identity_matrix(cr);
    const double dash = PGUserToDeviceLength(cr, 10.0);
    const double unit = PGUserToDeviceLength(cr, 2.0);
    const uint64_t t = GetTimeMs() / periodMs;
    // The offset advances by one unit per step and wraps after a full on-off cycle of 20. Example:
    // step 7 gives offset 14, and step 10 gives 0.
    const double offset = std::fmod(static_cast<double>(t) * unit, unit * 10.0);

    const double dashes[2] = {dash, dash};
    cairo_set_dash(cr, dashes, 2, offset);
    first.SetSource(cr);
    cairo_set_line_width(cr, w);
    // stroke_preserve keeps the path for the second pass. That pass's dashes are shifted by 5
    // units, one dash length, so the second colour fills the gaps of the first.
    cairo_stroke_preserve(cr);

    cairo_set_dash(cr, dashes, 2, offset + unit * 5.0);
    second.SetSource(cr);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
    // restore brings back the caller's matrix, dash, width and source, while the path stays
    // cleared by cairo_stroke.
    cairo_restore(cr);
}

namespace {
std::mutex g_resetMutex;
// g_resetHolders counts Hold calls not yet released, and g_resetDue records a reset that the
// destructor had to put off.
int g_resetHolders = 0;
bool g_resetDue = false;
}  // namespace

// Runs when the static instance below is destroyed: it resets at once when nobody holds, and
// otherwise leaves the reset to the last Release.
PGCairoStaticReset::~PGCairoStaticReset() {
    std::lock_guard<std::mutex> lock(g_resetMutex);
    if (g_resetHolders == 0)
        cairo_debug_reset_static_data();
    else
        g_resetDue = true;
}

void PGCairoStaticReset::Hold() {
    std::lock_guard<std::mutex> lock(g_resetMutex);
    ++g_resetHolders;
}

void PGCairoStaticReset::Release() {
    std::lock_guard<std::mutex> lock(g_resetMutex);
    // A Release without a matching Hold changes nothing; only the Release that brings the count to
    // zero after the destructor has run performs the put-off reset.
    if (g_resetHolders > 0 && --g_resetHolders == 0 && g_resetDue) {
        g_resetDue = false;
        cairo_debug_reset_static_data();
    }
}

namespace {
PGCairoStaticReset g_cairoStaticReset;
}  // namespace
