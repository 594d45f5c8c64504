// Value smoothing follows the base library's test clock without a clock of its own being installed,
// so a rendered dashboard can be checked frame by frame.
#include <gtest/gtest.h>

#include "base/putil.h"
#include "quorvi/yobdiivalue.h"

namespace {

TEST(SmootherTestClock, GlidesFrameByFrame) {
    YmbraSetValueClocks(nullptr, nullptr);
    PSetTestClock(50000);
    YmbraValueSmoother smoother;
    smoother.AddSample(0);
    PSetTestClock(50100);
    smoother.AddSample(100);
    const struct {
        uint64_t at;
        double value;
    } frames[] = {{50100, 0.0}, {50125, 25.0}, {50150, 50.0}, {50199, 99.0}, {50200, 100.0}, {60000, 100.0}};
    for (const auto& f : frames) {
        PSetTestClock(f.at);
        EXPECT_DOUBLE_EQ(smoother.GetValue(), f.value) << f.at;
    }
    PClearTestClock();
}

}  // namespace
