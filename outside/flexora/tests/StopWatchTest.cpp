#include <flexora/StopWatch.h>

#include <gtest/gtest.h>

using Flexora::StopWatch;

// Slots are numbered in start order; reads outside the slots give 0 and add
// none; a lap restarts its slot, so later elapsed times never exceed the lap
// plus the time since.
TEST(FlexoraStopWatch, SlotsAndReads)
{
    StopWatch watch;
    EXPECT_EQ(watch.lap(0), 0);
    EXPECT_EQ(watch.elapsed(-1), 0);
    EXPECT_EQ(watch.getNumberOfSlots(), 0);
    EXPECT_EQ(watch.start(), 0);
    EXPECT_EQ(watch.start(), 1);
    EXPECT_EQ(watch.elapsed(2), 0);
    EXPECT_EQ(watch.lap(5), 0);
    EXPECT_EQ(watch.getNumberOfSlots(), 2);

    const std::int64_t before = StopWatch::now();
    EXPECT_GE(watch.elapsed(0), 0);
    EXPECT_GE(watch.lap(1), 0);
    const std::int64_t total = watch.elapsed(1);
    const std::int64_t bound = (StopWatch::now() - before) / 10000;
    EXPECT_GE(total, 0);
    EXPECT_LE(total, bound);
}
