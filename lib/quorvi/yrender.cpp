/*
 * Point geometry on PGPoint values: distance, interpolation, rotation, perpendicular offsets,
 * slopes and projection onto a line. The helpers taking a PGPoint& out write their result there
 * and return it.
 */
#include "quorvi/yrender.h"

#include <cmath>

#include "base/phashtable.h"

double PointDistance(const PGPoint& a, const PGPoint& b) {
    const double dy = b.y - a.y;
    const double dx = b.x - a.x;
    return std::sqrt(dy * dy + dx * dx);
}

PGPoint& PointAtPercent(PGPoint& out, const PGPoint& a, const PGPoint& b, double percent) {
    const double f = percent * 0.01;
    // Example: a (0, 0), b (10, 20), percent 50 give f 0.5 and out (5, 10); percents outside
    // 0..100 extrapolate.
    const PGPoint pa = a, pb = b;  // out may alias a or b
    out.x = pa.x + f * (pb.x - pa.x);
    out.y = pa.y + f * (pb.y - pa.y);
    return out;
}

PGPoint& RotatePoint(PGPoint& out, double angle, double x, double y, double cx, double cy) {
    // Angle in degrees. Rotating (1, 0) about (0, 0) by 90 gives about (0, 1), which with y
    // pointing down is clockwise on screen.
    const double r = angle * YMBRA_DEG_TO_RAD_SHORT;
    const double dx = x - cx;
    const double dy = y - cy;
    const double c = std::cos(r);
    const double s = std::sin(r);
    out.x = cx + c * dx - s * dy;
    out.y = cy + c * dy + s * dx;
    return out;
}

PGPoint& PerpendicularPoint(PGPoint& out, const PGPoint& a, const PGPoint& b, double distance, bool side) {
    const PGPoint pa = a, pb = b;
    const double length = PointDistance(pa, pb);
    double d = distance;
    const double dx = pb.x - pa.x;
    // Example: a (0, 0), b (10, 0), distance 5, side false keep d at 5; theta is atan(0.5) and r
    // about 11.18, so out is (10, 5), 5 off b at right angles. A zero-length segment divides by
    // 1e-8.
    if ((!side && dx < 0) || (side && dx >= 0)) d = -d;
    const double divisor = length == 0 ? 1e-8 : length;
    double theta = std::asin((pb.y - pa.y) / divisor) + std::atan(d / divisor);
    if (pa.x > pb.x) theta = YMBRA_PI_SHORT - theta;
    const double r = std::sqrt(length * length + d * d);
    out.x = pa.x + std::cos(theta) * r;
    out.y = pa.y + std::sin(theta) * r;
    return out;
}

double LineSlope(const PGPoint& a, const PGPoint& b) {
    const double dy = b.y - a.y;
    const double dx = b.x - a.x;
    // A vertical line gives dy / 1e-7, a large finite slope, in place of a division by zero.
    if (AlmostEqualUlps(dx, 0.0, 2)) return dy / 1e-7;
    return dy / dx;
}

double PointFractionAlongLine(const PGPoint& start, const PGPoint& end, const PGPoint& point) {
    const PGPoint& p = start;
    const PGPoint& q = end;
    const PGPoint& r = point;
    PGPoint n;
    // n lies 10 units from start at right angles to the line, so alpha is the angle of the
    // perpendicular and c and e are the distances of point's projection from start and from end.
    PerpendicularPoint(n, q, p, 10, false);
    const double alpha = std::atan(LineSlope(n, p));
    const double c = PointDistance(p, r) * std::sin(std::fabs(std::atan(LineSlope(r, p)) - alpha));
    const double e = PointDistance(q, r) * std::sin(std::fabs(std::atan(LineSlope(r, q)) - alpha));
    const double length = PointDistance(p, q);
    double result = c / length;
    // Example: start (0, 0), end (10, 0): point (5, 3) gives c 5 and result 0.5; point (-5, 0)
    // gives c 5 and e 15, so the result is -0.5.
    if ((c > length || e > length) && !(c > e)) result = -result;
    return result;
}
