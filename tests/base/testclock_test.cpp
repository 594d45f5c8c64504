#include <gtest/gtest.h>

#include "base/putil.h"

namespace {

TEST(TestClock, DrivesBothClocksAndStopwatchUntilCleared) {
    ASSERT_FALSE(PHasTestClock());
    PSetTestClock(1000);
    EXPECT_TRUE(PHasTestClock());
    EXPECT_EQ(GetTimeMs(), 1000u);
    EXPECT_EQ(GetMonotonicMs(), 1000u);

    PStopwatch watch;
    watch.Start();
    PSetTestClock(1250);
    EXPECT_EQ(watch.GetElapsed(), 250u);
    EXPECT_EQ(GetTimeMs(), 1250u);

    PClearTestClock();
    EXPECT_FALSE(PHasTestClock());
    // Back on the real clocks: the wall clock is far past 1970 + 1.25 s.
    EXPECT_GT(GetTimeMs(), 1000000000000u);
}

}  // namespace
