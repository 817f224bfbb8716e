#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

#include <vector>

using Numerix::MathematicalOperator;

namespace {

using Point3 = Numerix::PointT<double, 3>;

TEST(MathGravityPoint, MeanOfThePoints) {
    const std::vector<Point3> points{{1, 2, 3}, {3, -2, 5}, {-1, 6, 1}, {5, 2, -1}};
    Point3 g(9, 9, 9);
    ASSERT_EQ(Numerix::eMathSuccess, MathematicalOperator::getGravityPoint(points, g));
    EXPECT_DOUBLE_EQ(2.0, g[0]);
    EXPECT_DOUBLE_EQ(2.0, g[1]);
    EXPECT_DOUBLE_EQ(2.0, g[2]);
}

TEST(MathGravityPoint, EmptySetLeavesTheOutput) {
    Point3 g(9, 9, 9);
    EXPECT_EQ(Numerix::eMathInvalidArgument, MathematicalOperator::getGravityPoint({}, g));
    EXPECT_EQ(Point3(9, 9, 9), g);
}

} // namespace
