// Midpoint subdivision of edges, directly and through a face's surface.

#include <gtest/gtest.h>

#include <cmath>

#include <arbex/TopologicalOperator.h>
#include <vectora/GeometricOperator.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

TplEdgeI* arcEdge(TopologicalManagerI& m, double radius) {
    const double centre[3] = {0, 0, 1}, normal[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    return TopologicalFactory::createTplEdge(
        m, std::unique_ptr<Vectora::GeoCurveI>(Vectora::GeometricFactory::createGeoCircle(centre, normal, reference, radius)),
        Numerix::RangeT<double>(0.25, 2.5), eCellEdge, true);
}

} // namespace

TEST(TopologicalOperatorSubdivision, ArcWithinToleranceBothDirectionsAndAppend) {
    ManagerPtr m = makeManager();
    TplEdgeI* edge = arcEdge(*m, 3.0);
    ASSERT_NE(edge, nullptr);
    std::vector<P3> forward, backward;
    ASSERT_EQ(TopologicalOperator::getPointsByMidpointSubdivision(*edge, Numerix::eForward, 1e-3, Vectora::eSpacePoint,
                                                                 forward, false, nullptr, 30),
              eTplSuccess);
    ASSERT_GT(forward.size(), 10u);
    // Chord heights of an arc of radius r over a chord c: r - sqrt(r^2 - c^2/4).
    for (std::size_t i = 1; i < forward.size(); ++i) {
        const double c = forward[i].distance(forward[i - 1]);
        EXPECT_LE(3.0 - std::sqrt(9.0 - 0.25 * c * c), 1e-3 + 1e-12);
        EXPECT_NEAR(std::hypot(forward[i][0], forward[i][1]), 3.0, 1e-12);
    }
    EXPECT_NEAR(forward.front()[0], 3.0 * std::cos(0.25), 1e-12);
    EXPECT_NEAR(forward.back()[0], 3.0 * std::cos(2.5), 1e-12);
    // Against the edge's direction: the same points from the upper end.
    ASSERT_EQ(TopologicalOperator::getPointsByMidpointSubdivision(*edge, Numerix::eBackward, 1e-3,
                                                                 Vectora::eSpacePoint, backward, false, nullptr, 30),
              eTplSuccess);
    ASSERT_EQ(backward.size(), forward.size());
    for (std::size_t i = 0; i < forward.size(); ++i)
        EXPECT_LT(backward[i].distance(forward[forward.size() - 1 - i]), 1e-12);
    // A reversed edge runs the other way: its forward is the old backward.
    ASSERT_TRUE(edge->reverse(true));
    std::vector<P3> flipped = {P3(7, 7, 7)};
    ASSERT_EQ(TopologicalOperator::getPointsByMidpointSubdivision(*edge, Numerix::eForward, 1e-3, Vectora::eSpacePoint,
                                                                 flipped, true, nullptr, 30),
              eTplSuccess);
    ASSERT_EQ(flipped.size(), forward.size() + 1);
    EXPECT_EQ(flipped.front(), P3(7, 7, 7)); // appended after what was there
    EXPECT_LT(flipped[1].distance(backward[0]), 1e-12);
    // The pass limit stops early with 4; a limit of 0 is refused.
    std::vector<P3> few;
    EXPECT_EQ(TopologicalOperator::getPointsByMidpointSubdivision(*edge, Numerix::eForward, 1e-9, Vectora::eSpacePoint,
                                                                 few, false, nullptr, 2),
              static_cast<ETplReturn>(4));
    EXPECT_EQ(TopologicalOperator::getPointsByMidpointSubdivision(*edge, Numerix::eForward, 1e-3, Vectora::eSpacePoint,
                                                                 few, false, nullptr, 0),
              eTplOutOfRange);
}

TEST(TopologicalOperatorSubdivision, UVEdgeThroughTheFaceAndMissingParts) {
    ManagerPtr m = makeManager();
    TplFaceI* disk = diskFace(*m, 2.0, 0.5, true);
    ASSERT_NE(disk, nullptr);
    std::vector<TplEdgeI*> uvEdges;
    ASSERT_GE(disk->getUVEdges(uvEdges, nullptr, nullptr), 0);
    ASSERT_EQ(uvEdges.size(), 1u);
    std::vector<P3> points, uv;
    ASSERT_EQ(TopologicalOperator::getPointsByMidpointSubdivision(*uvEdges[0], Numerix::eForward, *disk, 1e-3,
                                                                 Vectora::eSpacePoint, points, false, nullptr, 30),
              eTplSuccess);
    ASSERT_GT(points.size(), 20u);
    for (const P3& p : points) {
        EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-12);
        EXPECT_NEAR(p[2], 0.5, 1e-12);
    }
    ASSERT_EQ(TopologicalOperator::getPointsByMidpointSubdivision(*uvEdges[0], Numerix::eForward, *disk, 1e-3,
                                                                 Vectora::ePlanePoint, uv, false, nullptr, 30),
              eTplSuccess);
    EXPECT_EQ(uv.size(), points.size());

    // Without curve, or a face without surface: -103.
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    TplFaceI* empty = TopologicalFactory::createTplFace(*m);
    ASSERT_TRUE(bare && empty);
    EXPECT_LT(TopologicalOperator::getPointsByMidpointSubdivision(*bare, Numerix::eForward, 1e-3,
                                                                 Vectora::eSpacePoint, points, false, nullptr, 30),
              0);
    EXPECT_EQ(TopologicalOperator::getPointsByMidpointSubdivision(*uvEdges[0], Numerix::eForward, *empty, 1e-3,
                                                                 Vectora::eSpacePoint, points, false, nullptr, 30),
              eTplMissingPart);
}
