/*
 * Checks the point and line helpers from yrender against values worked out by hand. Each test
 * passes literal points and compares the result, so a change in the formulas shows up as a numeric
 * mismatch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "quorvi/yrender.h"

TEST(Geometry, PointAtPercentInterpolatesAndExtrapolates) {
    PGPoint out;
    // At 50 percent, the point from (0,0) to (10,20) is (5,10). At -50 the same step runs
    // backwards past the start, giving (-5,-10).
    PointAtPercent(out, PGPoint(0, 0), PGPoint(10, 20), 50);
    EXPECT_DOUBLE_EQ(out.x, 5);
    EXPECT_DOUBLE_EQ(out.y, 10);
    PointAtPercent(out, PGPoint(0, 0), PGPoint(10, 20), -50);
    EXPECT_DOUBLE_EQ(out.x, -5);
    EXPECT_DOUBLE_EQ(out.y, -10);
    // The output may be one of the inputs.
    PGPoint a(2, 2);
    // At 100 percent the result is the end point (4,6), even though the output object is also the
    // start argument.
    PointAtPercent(a, a, PGPoint(4, 6), 100);
    EXPECT_DOUBLE_EQ(a.x, 4);
    EXPECT_DOUBLE_EQ(a.y, 6);
}

TEST(Geometry, RotateUsesTheTruncatedFactor) {
    PGPoint out;
    RotatePoint(out, 90, 60, 50, 50, 50);
    EXPECT_NEAR(out.x, 50, 1e-6);
    EXPECT_NE(out.x, 50.0);  // cos of the converted angle is not exactly 0
    EXPECT_NEAR(out.y, 60, 1e-9);
    // The expected x is recomputed with the same conversion constant, so the result matches
    // exactly: 50 plus cos of the converted angle times 10.
    const double r = 90 * 0.017453292500000002;
    EXPECT_DOUBLE_EQ(out.x, 50 + std::cos(r) * 10);
}

TEST(Geometry, SlopeOfVerticalSegmentIsLargeButFinite) {
    // For a vertical segment the result stays finite. A rise of 3 over no run gives 3e7, while a
    // normal segment from (0,0) to (2,4) gives 2.
    EXPECT_DOUBLE_EQ(LineSlope(PGPoint(1, 1), PGPoint(1, 4)), 3e7);
    EXPECT_DOUBLE_EQ(LineSlope(PGPoint(0, 0), PGPoint(2, 4)), 2);
}

TEST(Geometry, PerpendicularPointSides) {
    PGPoint out;
    // Along the x axis from (0,0) to (10,0), the point lands at the end point, 5 away in y. It is
    // 5 above when the flag is false and 5 below when it is true.
    PerpendicularPoint(out, PGPoint(0, 0), PGPoint(10, 0), 5, false);
    EXPECT_NEAR(out.x, 10, 1e-9);
    EXPECT_NEAR(out.y, 5, 1e-9);
    PerpendicularPoint(out, PGPoint(0, 0), PGPoint(10, 0), 5, true);
    EXPECT_NEAR(out.x, 10, 1e-9);
    EXPECT_NEAR(out.y, -5, 1e-9);
    // Coinciding points: straight above or below at the distance.
    PerpendicularPoint(out, PGPoint(3, 3), PGPoint(3, 3), 5, false);
    EXPECT_NEAR(out.x, 3, 1e-6);
    EXPECT_NEAR(std::fabs(out.y - 3), 5, 1e-6);
}

TEST(Geometry, FractionAlongLine) {
    const PGPoint s(10, 10), e(30, 10);
    struct Case {
        PGPoint p;
        double expected;
    } cases[] = {
        {PGPoint(10, 10), 0}, {PGPoint(30, 10), 1}, {PGPoint(20, 10), 0.5},
        {PGPoint(-10, 10), -1}, {PGPoint(15, 17), 0.25}, {PGPoint(50, 10), 2},
    };
    for (const Case& c : cases) {
        // The point is projected onto the segment. (15,17) projects to x 15, which is a quarter of
        // the 20-long span starting at 10. Points before the start give negative values and points
        // past the end give values above 1.
        EXPECT_NEAR(PointFractionAlongLine(s, e, c.p), c.expected, 1e-6) << c.p.x << "," << c.p.y;
    }
    // A zero-length line has no direction to measure along, so the fraction comes out non-finite.
    EXPECT_FALSE(std::isfinite(PointFractionAlongLine(s, s, PGPoint(12, 10))));
}
