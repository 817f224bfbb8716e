#include "uv/Stopwatch.h"

#include <gtest/gtest.h>

#include <thread>

using Facetta::Stopwatch;

TEST(Stopwatch, MissingSlotsGiveZeroAndLapsRestart) {
    Stopwatch watch;
    EXPECT_EQ(watch.getElapsedMs(0), 0);
    EXPECT_EQ(watch.getLapMs(3), 0);
    const auto slot = watch.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(watch.getElapsedMs(slot), 20);
    EXPECT_GE(watch.getLapMs(slot), 20);
}
