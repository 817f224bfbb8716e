#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Numerix::MathematicalOperator;

TEST(MathNearestTriangle, NearestPointAndPlainDistance) {
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 2, 0};
    struct Case {
        double point[3];
        double nearest[3];
        double distance;
    };
    const Case cases[] = {
        {{0.5, 0.5, 3}, {0.5, 0.5, 0}, 3.0},              // above the inside
        {{-1, -1, 0}, {0, 0, 0}, std::sqrt(2.0)},         // beyond a corner
        {{2, 2, 0}, {1, 1, 0}, std::sqrt(2.0)},           // beyond the long side
        {{1, -2, 1}, {1, 0, 0}, std::sqrt(5.0)},          // beyond a short side
    };
    for (const Case& k : cases) {
        double nearest[3], distance = -1;
        ASSERT_EQ(MathematicalOperator::getNearestPointOnTriangle(k.point, a, b, c, nearest, distance), 0);
        EXPECT_NEAR(distance, k.distance, 1e-12);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(nearest[i], k.nearest[i], 1e-12);
    }
    double nearest[3], distance = 0;
    EXPECT_NE(MathematicalOperator::getNearestPointOnTriangle(nullptr, a, b, c, nearest, distance), 0);
    // A degenerate triangle answers the nearest point of its sides.
    const double p[3] = {1, 1, 0};
    ASSERT_EQ(MathematicalOperator::getNearestPointOnTriangle(p, a, b, b, nearest, distance), 0);
    EXPECT_NEAR(distance, 1.0, 1e-12);
}

TEST(MathNearestTriangle, PerpendicularSquareDistance) {
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, p[3] = {5, 3, 4};
    EXPECT_NEAR(MathematicalOperator::getPerpendicularSquareDistance(p, a, b), 25.0, 1e-12);
    EXPECT_NEAR(MathematicalOperator::getPerpendicularSquareDistance(p, a, a), 50.0, 1e-12);
}

} // namespace
