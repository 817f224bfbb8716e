// Crossings of two polylines and the nearest item to a line.

#include <gtest/gtest.h>

#include <numerix/BVHLineNearestTracer_SelfStorageT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/MathematicalOperator.h>

using namespace Numerix;
using P3 = PointT<double, 3>;

TEST(MathPolylineCrossings, CrossTouchMissAndDuplicates) {
    const std::vector<P3> zigzag{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    const std::vector<P3> flat{{-1, 0.5, 0}, {4, 0.5, 0}};
    std::vector<PolylineIntersectionStorageS> out;
    ASSERT_EQ(MathematicalOperator::getIntersectionPointsOfTwoPolyline(zigzag, flat, 1e-9, out), eMathSuccess);
    ASSERT_EQ(out.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].segment1, static_cast<std::int32_t>(i)); // in order along the first
        EXPECT_NEAR(out[i].t1, 0.5, 1e-12);
        EXPECT_NEAR(out[i].point[0], 0.5 + static_cast<double>(i), 1e-12);
        EXPECT_EQ(out[i].segment2, 0);
    }
    // Through a vertex of the first: reported once.
    const std::vector<P3> throughVertex{{1, 2, 0}, {1, -1, 0}};
    ASSERT_EQ(MathematicalOperator::getIntersectionPointsOfTwoPolyline(zigzag, throughVertex, 1e-9, out),
              eMathSuccess);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].point[1], 1.0, 1e-12);
    // Lifted off the plane: no crossing in 3D, the same crossings in 2D.
    const std::vector<P3> lifted{{-1, 0.5, 2}, {4, 0.5, 2}};
    ASSERT_EQ(MathematicalOperator::getIntersectionPointsOfTwoPolyline(zigzag, lifted, 1e-9, out), eMathSuccess);
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(MathematicalOperator::getIntersectionPointsOfTwo2DPolyline(zigzag, lifted, 1e-9, out), eMathSuccess);
    EXPECT_EQ(out.size(), 3u);
    // A gap just within and just beyond the tolerance.
    const std::vector<P3> near{{0.5, 0.509, 0}, {0.5, 2, 0}};
    ASSERT_EQ(MathematicalOperator::getIntersectionPointsOfTwoPolyline(flat, near, 0.01, out), eMathSuccess);
    EXPECT_EQ(out.size(), 1u);
    ASSERT_EQ(MathematicalOperator::getIntersectionPointsOfTwoPolyline(flat, near, 0.008, out), eMathSuccess);
    EXPECT_TRUE(out.empty());
    // Boxes apart; bad input.
    const AABBT<double, 3> boxA(P3(0, 0, 0), P3(3, 1, 0)), boxB(P3(5, 5, 5), P3(6, 6, 6));
    ASSERT_EQ(MathematicalOperator::getIntersectionPointsOfTwoPolyline(zigzag, flat, 1e-9, out, &boxA, &boxB),
              eMathSuccess);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(MathematicalOperator::getIntersectionPointsOfTwoPolyline(zigzag, {P3()}, 1e-9, out), eMathDegenerate);
    EXPECT_EQ(MathematicalOperator::getIntersectionPointsOfTwoPolyline(zigzag, flat, -1.0, out),
              eMathInvalidArgument);
}

TEST(BVHLineNearestTracer, NearestSegmentToALineWithinTheLimit) {
    // A staircase of segments; the line runs along z.
    std::vector<P3> points;
    std::vector<SegmentIndexPair> segments;
    for (int i = 0; i <= 40; ++i) points.emplace_back(0.25 * i, 0.1 * (i % 7), 0.05 * i);
    for (int i = 1; i <= 40; ++i) segments.emplace_back(i - 1, i);
    BVHSegmentTreeT<double, 3> tree(&points, &segments);
    ASSERT_EQ(tree.build(), 0);
    struct Case {
        P3 point, direction;
        double limit;
    };
    const Case cases[] = {{P3(3.1, 0.9, 0), P3(0, 0, 1), 1.0},
                          {P3(7.3, -0.4, 5), P3(0.1, 0, 1), 2.0},
                          {P3(20, 20, 0), P3(0, 0, 1), 1.0}};
    for (const Case& c : cases) {
        BVHLineNearestTracer_SelfStorageT<double> tracer(c.limit);
        tracer.setQueryLine(c.point, c.direction);
        tree.trace(tracer);
        // Brute force over every segment.
        double best = c.limit;
        int bestId = -1;
        for (std::size_t s = 0; s < segments.size(); ++s) {
            P3 onLine, onSegment;
            double d = 0;
            ASSERT_EQ(MathematicalOperator::getNearestPntOfLineAndLineSegment(
                          c.point, c.direction, points[segments[s].first], points[segments[s].second], onLine,
                          onSegment, d),
                      eMathSuccess);
            if (d < best) {
                best = d;
                bestId = static_cast<int>(s);
            }
        }
        EXPECT_EQ(tracer.isFound(), bestId >= 0);
        EXPECT_EQ(tracer.getNearestId(), bestId);
        if (bestId >= 0) {
            EXPECT_NEAR(tracer.getDistance(), best, 1e-12);
        }
    }
    EXPECT_THROW(BVHLineNearestTracer_SelfStorageT<double>(0.0), std::invalid_argument);
}
