#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

using MO = Numerix::MathematicalOperator;
using P3 = Numerix::PointT<double, 3>;

TEST(MathNearestLines, SkewCrossingAndParallelLines) {
    P3 on1, on2;
    double distance = -1.0, s = 0.0, t = 0.0;
    // The x axis and a line along y two units above x = 3.
    ASSERT_EQ(MO::getNearestPntOfLineAndLine(P3(1, 0, 0), P3(2, 0, 0), P3(3, -5, 2), P3(0, 1, 0), on1, on2,
                                             &distance, &s, &t),
              Numerix::eMathSuccess);
    EXPECT_NEAR(on1.distance(P3(3, 0, 0)), 0.0, 1e-15);
    EXPECT_NEAR(on2.distance(P3(3, 0, 2)), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(distance, 2.0);
    EXPECT_DOUBLE_EQ(s, 1.0);  // in units of the direction
    EXPECT_DOUBLE_EQ(t, 5.0);

    // Crossing lines meet in one point.
    ASSERT_EQ(MO::getNearestPntOfLineAndLine(P3(0, 0, 0), P3(1, 1, 1), P3(2, 0, 2), P3(-1, 1, -1), on1, on2,
                                             &distance),
              Numerix::eMathSuccess);
    EXPECT_NEAR(on1.distance(P3(1, 1, 1)), 0.0, 1e-14);
    EXPECT_NEAR(distance, 0.0, 1e-14);

    EXPECT_EQ(MO::getNearestPntOfLineAndLine(P3(0, 0, 0), P3(1, 2, 3), P3(1, 0, 0), P3(-2, -4, -6), on1, on2),
              Numerix::eMathParallel);
    EXPECT_EQ(MO::getNearestPntOfLineAndLine(P3(0, 0, 0), P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), on1, on2),
              Numerix::eMathDegenerate);
}
