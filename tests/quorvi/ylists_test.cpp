/*
 * Tests the point, color-stop and path-item lists with fixed cases. Points compare with a
 * tolerance of two units in the last place, while color-stop offsets must match exactly. Path
 * items compare by type, point count and points. The tests also check that copies and assignments
 * are deep, that self-assignment keeps the list, that RemoveAt and Clear keep order, how arc flags
 * are read, and that lists of a hundred thousand elements keep every element.
 */
#include "quorvi/ylists.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ylists_test_util.h"

using list_test::Items;
using list_test::Points;

namespace {

// Gives the next representable double above v, one unit in the last place; nesting calls adds one
// unit per call, so NextUp(NextUp(1e10)) is two units above 1e10.
double NextUp(double v) { return std::nextafter(v, INFINITY); }

}  // namespace

TEST(Lists, PointListEqualityToleratesTwoUnitsInTheLastPlace) {
    // Each case below is compared against this list in both orders, so the tolerance must be
    // symmetric as well as bounded.
    const wxArrayPGPoint base = Points({{1.5, 2.5}, {-3, 1e10}});
    struct Case {
        const char* what;
        wxArrayPGPoint other;
        bool equal;
    } cases[] = {
        {"same", Points({{1.5, 2.5}, {-3, 1e10}}), true},
        {"x one ulp up", Points({{NextUp(1.5), 2.5}, {-3, 1e10}}), true},
        {"y two ulps up", Points({{1.5, 2.5}, {-3, NextUp(NextUp(1e10))}}), true},
        {"y three ulps up", Points({{1.5, 2.5}, {-3, NextUp(NextUp(NextUp(1e10)))}}), false},
        {"other value", Points({{1.5, 2.5}, {-3, 1}}), false},
        {"shorter", Points({{1.5, 2.5}}), false},
        {"empty", Points({}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, base == c.other) << c.what;
        EXPECT_EQ(c.equal, c.other == base) << c.what;
    }
    // Two empty lists are equal, even though an empty list never equals the non-empty base.
    EXPECT_TRUE(Points({}) == Points({}));
}

TEST(Lists, ColorStopEqualityIsExactOnOffsets) {
    YmbraColorStopArray a, b;
    a.Add(50.0, PGColor(255, 0, 0, 128));
    // Unlike point coordinates, a single-unit step in an offset is enough to make the stops
    // differ.
    b.Add(NextUp(50.0), PGColor(255, 0, 0, 128));
    EXPECT_FALSE(a == b);  // one bit in the offset
    b.Item(0)->offset = 50.0;
    EXPECT_TRUE(a == b);
    // Flips the lowest bit of one channel per pass, such as red 255 to 254 or green 0 to 1, so
    // each of the four channels must take part in equality.
    for (int channel = 0; channel < 4; channel++) {
        YmbraColorStopArray c(a);
        uint8_t* bytes[] = {&c.Item(0)->color.red, &c.Item(0)->color.green, &c.Item(0)->color.blue,
                            &c.Item(0)->color.alpha};
        *bytes[channel] ^= 1;
        EXPECT_FALSE(a == c) << "channel " << channel;
    }
    // With equal first stops, the extra stop alone makes the lengths differ.
    b.Add(100.0, PGColor());
    EXPECT_FALSE(a == b);
}

TEST(Lists, PathItemEqualityComparesTypesCountsAndPoints) {
    const YmbraPathStructArray base = Items({YmbraPathStruct(YMBRA_PATH_MOVE, Points({{1, 2}})),
                                             YmbraPathStruct(YMBRA_PATH_LINE, Points({{3, 4}}))});
    // The LINE item's x is one unit off, which the point tolerance absorbs, so the lists are still
    // equal.
    EXPECT_TRUE(base == Items({YmbraPathStruct(YMBRA_PATH_MOVE, Points({{1, 2}})),
                               YmbraPathStruct(YMBRA_PATH_LINE, Points({{NextUp(3), 4}}))}));
    // Same type, different number of points.
    EXPECT_FALSE(base == Items({YmbraPathStruct(YMBRA_PATH_MOVE, Points({{1, 2}})),
                                YmbraPathStruct(YMBRA_PATH_LINE, Points({{3, 4}, {5, 6}}))}));
    // Only the type of the second item differs here.
    EXPECT_FALSE(base == Items({YmbraPathStruct(YMBRA_PATH_MOVE, Points({{1, 2}})),
                                YmbraPathStruct(YMBRA_PATH_CURVE, Points({{3, 4}}))}));
    EXPECT_FALSE(base == Items({YmbraPathStruct(YMBRA_PATH_MOVE, Points({{1, 2}}))}));
}

TEST(Lists, CopiesAreDeepAndSelfAssignmentKeepsTheList) {
    YmbraPathStructArray source = Items({YmbraPathStruct(YMBRA_PATH_MOVE, Points({{1, 2}})),
                                         YmbraPathStruct(YMBRA_PATH_ARC, Points({{5, 5}, {0, 0}, {1, 0}, {0, 0}, {9, 9}}))});
    YmbraPathStructArray copy;
    copy = source;
    copy.Item(1)->points.Item(4)->x = 77;
    copy.Item(0)->type = YMBRA_PATH_LINE;
    EXPECT_EQ(9, source.Item(1)->points.Item(4)->x);
    EXPECT_EQ(YMBRA_PATH_MOVE, source.Item(0)->type);
    // Item returns pointers, so different addresses show that the copy's points are separate
    // objects.
    EXPECT_NE(source.Item(1)->points.Item(0), copy.Item(1)->points.Item(0));

    YmbraPathStructArray constructed(source);
    EXPECT_TRUE(constructed == source);
    constructed.Item(0)->points.Item(0)->y = -1;
    EXPECT_EQ(2, source.Item(0)->points.Item(0)->y);

    YmbraPathStructArray& alias = source;
    // Assigning through a reference to itself must not empty or corrupt the list before copying.
    source = alias;
    ASSERT_EQ(2u, source.GetCount());
    EXPECT_EQ(5u, source.Item(1)->points.GetCount());

    wxArrayPGPoint points = Points({{1, 1}, {2, 2}});
    wxArrayPGPoint& pointsAlias = points;
    points = pointsAlias;
    EXPECT_EQ(2u, points.GetCount());
    wxArrayPGPoint pointsCopy(points);
    pointsCopy.Item(0)->x = 10;
    EXPECT_EQ(1, points.Item(0)->x);

    YmbraColorStopArray stops;
    stops.Add(10, PGColor(1, 2, 3, 4));
    YmbraColorStopArray& stopsAlias = stops;
    stops = stopsAlias;
    ASSERT_EQ(1u, stops.GetCount());
    EXPECT_EQ(10, stops.Item(0)->offset);
}

TEST(Lists, RemoveAtClearAndOrder) {
    wxArrayPGPoint points = Points({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    points.RemoveAt(0);
    // After the first removal the list is 1,2,3,4,5, so index 2 removes 3 and leaves 1,2,4,5.
    points.RemoveAt(2);
    points.RemoveAt(99);  // past the end: nothing
    ASSERT_EQ(4u, points.GetCount());
    const double expected[] = {1, 2, 4, 5};
    for (uint32_t i = 0; i < 4; i++) EXPECT_EQ(expected[i], points.Item(i)->x);
    points.Clear();
    EXPECT_EQ(0u, points.GetCount());
    points.Clear();  // an empty list: nothing happens
    points.Add(PGPoint(7, 8));
    // The index operator yields a pointer just as Item does.
    EXPECT_EQ(7, points[0]->x);

    YmbraPathStructArray items = Items({YmbraPathStruct(YMBRA_PATH_MOVE, Points({{1, 2}})),
                                        YmbraPathStruct(YMBRA_PATH_CLOSE)});
    items.RemoveAt(0);
    ASSERT_EQ(1u, items.GetCount());
    EXPECT_EQ(YMBRA_PATH_CLOSE, items.Item(0)->type);

    YmbraColorStopArray stops;
    stops.Add(1, PGColor());
    stops.Add(2, PGColor());
    stops.RemoveAt(1);
    ASSERT_EQ(1u, stops.GetCount());
    EXPECT_EQ(1, stops.Item(0)->offset);
    stops.Clear();
    EXPECT_TRUE(stops.IsEmpty());
}

TEST(Lists, ArcFlagsAreSetFromOneUpward) {
    // The flags are points 2 and 3; the test shows that an x of 0.5 reads as clear, while 1.0 and
    // 3.0 read as set.
    YmbraPathStruct arc(YMBRA_PATH_ARC, Points({{5, 5}, {0, 0}, {0.5, 0}, {1.0, 0}, {9, 9}}));
    EXPECT_FALSE(arc.IsFlagSet(2));
    EXPECT_TRUE(arc.IsFlagSet(3));
    arc.points.Item(2)->x = 3.0;
    EXPECT_TRUE(arc.IsFlagSet(2));
    // The arc holds five points, so index 7 is beyond the list.
    EXPECT_FALSE(arc.IsFlagSet(7));  // a missing point is a clear flag
}

// Lists as long as a file may make them: every element in order through copying, assignment, removal
// in the middle and clearing (these used to renew the slot buffer every few elements).
TEST(Lists, LongListsKeepTheirElementsInOrder) {
    const uint32_t n = 100000;
    wxArrayPGPoint points;
    YmbraColorStopArray stops;
    YmbraPathStructArray items;
    for (uint32_t i = 0; i < n; i++) {
        points.Add(PGPoint(i, -static_cast<double>(i)));
        // The red channel wraps every 256 stops through i & 255, and only the offset is checked
        // later.
        stops.Add(i, PGColor(i & 255, 0, 0, 255));
        // Each item's type number is its index, which gives the ordering check something to
        // compare.
        items.Add(YmbraPathStruct(static_cast<int32_t>(i)));
    }
    wxArrayPGPoint pointCopy(points);
    YmbraColorStopArray stopCopy;
    stopCopy = stops;
    YmbraPathStructArray itemCopy(items);
    pointCopy.RemoveAt(n / 2);
    stopCopy.RemoveAt(n / 2);
    itemCopy.RemoveAt(n / 2);
    ASSERT_EQ(n - 1, pointCopy.GetCount());
    ASSERT_EQ(n - 1, stopCopy.GetCount());
    ASSERT_EQ(n - 1, itemCopy.GetCount());
    for (uint32_t i = 0; i < n - 1; i++) {
        // Index n/2 = 50000 was removed, so from 50000 on each element comes from one place later;
        // for example, i = 50000 holds element 50001.
        const uint32_t from = i < n / 2 ? i : i + 1;
        ASSERT_EQ(from, pointCopy.Item(i)->x);
        ASSERT_EQ(-static_cast<double>(from), pointCopy.Item(i)->y);
        ASSERT_EQ(from, stopCopy.Item(i)->offset);
        ASSERT_EQ(static_cast<int32_t>(from), itemCopy.Item(i)->type);
    }
    // Removing an element from the copies must leave the source lists at their full length.
    EXPECT_EQ(n, points.GetCount());  // the sources keep every element
    points.Clear();
    stops.Clear();
    EXPECT_TRUE(points.IsEmpty());
    EXPECT_TRUE(stops.IsEmpty());
    // A cleared list must still accept new elements.
    points.Add(PGPoint(3, 4));
    EXPECT_EQ(3, points.Item(0)->x);
}
