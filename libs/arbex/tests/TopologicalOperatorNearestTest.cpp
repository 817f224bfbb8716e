// Nearest points: lists of edges, point types and the statuses of missing
// parts.

#include <gtest/gtest.h>

#include <arbex/TopologicalOperator.h>
#include <numerix/ResultPointI.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

TEST(TopologicalOperatorNearest, ListsOfEdgesPickTheNearestFirstOnTies) {
    ManagerPtr m = makeManager();
    // Two segments at equal distance from the origin's point, one farther.
    const double a0[3] = {1, -1, 0}, a1[3] = {1, 1, 0}, b0[3] = {-1, -1, 0}, b1[3] = {-1, 1, 0},
                 c0[3] = {5, 0, 0}, c1[3] = {6, 0, 0};
    TplEdgeI* a = TopologicalFactory::createTplEdge(*m, 3, a0, a1, eCellEdge, true);
    TplEdgeI* b = TopologicalFactory::createTplEdge(*m, 3, b0, b1, eCellEdge, true);
    TplEdgeI* c = TopologicalFactory::createTplEdge(*m, 3, c0, c1, eCellEdge, true);
    ASSERT_TRUE(a && b && c);
    std::unique_ptr<ResultPointI> result(createResultPoint());
    std::size_t index = 99;
    const P3 origin(0, 0, 0);
    ASSERT_EQ(TopologicalOperator::getNearestPnt(origin, {nullptr, c, b, a}, 1e-9, Vectora::eSpacePoint, index,
                                                 *result),
              eTplSuccess);
    EXPECT_EQ(index, 2u);
    double distance = 0;
    P3 found;
    ASSERT_TRUE(result->readDistance(distance));
    ASSERT_TRUE(result->getPoint(found));
    EXPECT_NEAR(distance, 1.0, 1e-12);
    EXPECT_NEAR(found.distance(P3(-1, 0, 0)), 0.0, 1e-9);

    // No edge queried: -1 with holder status 1.
    EXPECT_EQ(TopologicalOperator::getNearestPnt(origin, {nullptr}, 1e-9, Vectora::eSpacePoint, index, *result),
              eTplInvalid);
    EXPECT_EQ(result->getStatus(), 1);
    EXPECT_EQ(TopologicalOperator::getNearestPnt(origin, {}, 1e-9, Vectora::eSpacePoint, index, *result), eTplInvalid);
}

TEST(TopologicalOperatorNearest, EdgeEndsPointTypesAndMissingParts) {
    ManagerPtr m = makeManager();
    const double s[3] = {0, 0, 0}, e[3] = {2, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, true);
    TplEdgeI* uv = uvSegment(*m, UV(0, 0), UV(2, 0));
    ASSERT_TRUE(edge && uv);
    // At equal distance from both ends within the tolerance the end vertex
    // wins; a tolerance below the half length puts the point inside.
    struct Case {
        double tolerance;
        int kind;
    };
    for (const Case& c : {Case{1.5, 0}, Case{0.5, 1}}) {
        std::unique_ptr<ResultPointI> result(createResultPoint());
        ASSERT_EQ(TopologicalOperator::getNearestPnt(P3(1, 1, 0), *edge, c.tolerance, Vectora::eParameter, *result),
                  eTplSuccess);
        int kind = -1, id1 = -1, id2 = -1;
        ASSERT_TRUE(result->getPositionInfo(kind, id1, id2));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(id1, c.kind == 0 ? edge->getEndVertexId() : edge->getId());
    }
    // A 2D curve gives its 2D point and parameter, not a 3D point.
    const double q[3] = {0.5, 0.7, 0};
    double out[3] = {0, 0, 0};
    ASSERT_EQ(TopologicalOperator::getNearestPnt(q, *uv, 1e-9, Vectora::ePlanePoint, out, 30), eTplSuccess);
    EXPECT_NEAR(out[0], 0.5, 1e-9);
    EXPECT_NEAR(out[1], 0.0, 1e-9);
    EXPECT_EQ(TopologicalOperator::getNearestPnt(q, *uv, 1e-9, Vectora::eSpacePoint, out, 30), eTplOtherFailure);
    // A line needs a 3D edge; an edge without curve has no geometry.
    const double direction[3] = {0, 0, 1};
    EXPECT_EQ(TopologicalOperator::getNearestPnt(q, direction, *uv, 1e-9, Vectora::eParameter, out, 30),
              eTplWrongDimension);
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    EXPECT_EQ(TopologicalOperator::getNearestPnt(q, *bare, 1e-9, Vectora::eParameter, out, 30), eTplMissingPart);
}

TEST(TopologicalOperatorNearest, FaceWithoutMeshOrSurfaceReportsMissingPart) {
    ManagerPtr m = makeManager();
    // A face with its surface is meshed to seed the projection and answers;
    // a face without surface has no mesh: the query says so instead of
    // answering from nothing.
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Numerix::AABBT<double, 2>(UV(0, 0), UV(1, 1)),
                                                       eFaceSideTop);
    TplFaceI* empty = TopologicalFactory::createTplFace(*m);
    ASSERT_TRUE(face && empty);
    std::unique_ptr<ResultPointI> result(createResultPoint());
    double squared = 0;
    ASSERT_EQ(TopologicalOperator::getNearestPnt(P3(0.5, 0.5, 1), *face, 1e-9, Vectora::eParameter, *result), 0);
    ASSERT_TRUE(result->readSquaredDistance(squared));
    EXPECT_NEAR(squared, 1.0, 1e-12);
    EXPECT_EQ(TopologicalOperator::getNearestPnt(P3(0.5, 0.5, 1), *empty, 1e-9, Vectora::eParameter, *result),
              eTplMissingPart);
    EXPECT_EQ(result->getStatus(), static_cast<int>(eTplMissingPart));
    EXPECT_FALSE(result->readSquaredDistance(squared));
}
