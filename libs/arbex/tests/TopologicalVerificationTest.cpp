// Verification of cycles, crossings, vertex chains, edges and bundled edges.

#include <gtest/gtest.h>

#include <algorithm>

#include <arbex/TopologicalVerificationOperator.h>
#include <arbex/TplBundledEdgeI.h>
#include <numerix/LogCapture.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;
using V = TopologicalVerificationOperator;

namespace {

constexpr ETplReturn kBroken = static_cast<ETplReturn>(-106);
constexpr ETplReturn kCrossing = static_cast<ETplReturn>(-110);

// A uv triangle (0,0) -> (1,0) -> (0,1) whose second edge starts `gap`
// above the first edge's end.
UVLoop gappedTriangle(TopologicalManagerI& m, double gap) {
    UVLoop loop;
    loop.edges = {uvSegment(m, UV(0, 0), UV(1, 0)), uvSegment(m, UV(1, gap), UV(0, 1)),
                  uvSegment(m, UV(0, 1), UV(0, 0))};
    loop.directions.assign(3, Numerix::eForward);
    return loop;
}

} // namespace

TEST(TopologicalVerification, GapsAgainstTheTolerance) {
    ManagerPtr m = makeManager();
    struct Case {
        double gap, tolerance;
        ETplReturn expected;
    };
    const Case cases[] = {{0.009, 0.01, eTplSuccess}, {0.009, 0.008, kBroken}, {0.01, 0.01, eTplSuccess},
                          {0.0, 1e-12, eTplSuccess}};
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Numerix::AABBT<double, 2>(UV(0, 0), UV(1, 1)),
                                                       eFaceSideTop);
    ASSERT_NE(face, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        UVLoop loop = gappedTriangle(*m, c.gap);
        EXPECT_EQ(V::verifyCycle(loop.edges, loop.directions, c.tolerance, true), c.expected);
        // On the plane z = 0 the 3D gaps are the uv gaps.
        EXPECT_EQ(V::verifyCycle(loop.edges, loop.directions, *face, c.tolerance, true), c.expected);
        // Walked backwards the cycle meets the same gap.
        std::vector<TplEdgeI*> back(loop.edges.rbegin(), loop.edges.rend());
        std::vector<Numerix::EDirection> backDirs(3, Numerix::eBackward);
        EXPECT_EQ(V::verifyCycle(back, backDirs, c.tolerance, false), c.expected);
    }
    // One closed edge meets itself.
    TplFaceI* disk = diskFace(*m, 1.0, 0.0, true);
    std::vector<TplEdgeI*> circle;
    ASSERT_GE(disk->getUVEdges(circle, nullptr, nullptr), 0);
    EXPECT_EQ(V::verifyCycle(circle, {Numerix::eForward}, 1e-9, true), eTplSuccess);
}

TEST(TopologicalVerification, ArgumentsCellTypesAndDimensions) {
    ManagerPtr m = makeManager();
    UVLoop loop = gappedTriangle(*m, 0.0);
    const std::vector<Numerix::EDirection> two(2, Numerix::eForward);
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Numerix::AABBT<double, 2>(UV(0, 0), UV(1, 1)),
                                                       eFaceSideTop);
    EXPECT_EQ(V::verifyCycle(loop.edges, two, 0.01, false), eTplOutOfRange);
    EXPECT_EQ(V::verifyCycle(loop.edges, two, *face, 0.01, false), eTplOutOfRange);
    EXPECT_EQ(V::verifyTopologyOfCycle(loop.edges, two), eTplOutOfRange);
    EXPECT_EQ(V::verifyCollision({}, 0.01, nullptr), eTplOutOfRange);

    // A 3D edge among uv edges.
    const double s[3] = {0, 1, 0}, e[3] = {0, 0, 0};
    std::vector<TplEdgeI*> mixed = loop.edges;
    mixed[2] = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, true);
    EXPECT_EQ(V::verifyCycle(mixed, loop.directions, 0.01, false), kBroken);
    EXPECT_EQ(V::verifyCollision(mixed, 0.01, nullptr), kBroken);
    {
        Numerix::LogCapture capture("Arbex::TopologicalVerificationOperator::verifyCycle", 0);
        EXPECT_EQ(V::verifyCycle(mixed, loop.directions, *face, 0.01, false), kBroken);
        const auto texts = capture.texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(),
                            L"invalid dimension edge detected. edge id:" + std::to_wstring(mixed[2]->getId())),
                  texts.end());
        EXPECT_EQ(texts.back(), L"--- end Arbex::TopologicalVerificationOperator::verifyCycle ---");
    }
    // A bundled edge is no uv edge.
    std::vector<TplEdgeI*> withBundle = loop.edges;
    withBundle[0] = TopologicalFactory::createTplBundledEdge(*m);
    EXPECT_EQ(V::verifyCycle(withBundle, loop.directions, *face, 0.01, false), kBroken);
}

TEST(TopologicalVerification, CrossingsTouchesAndTheToleranceAlongSegments) {
    ManagerPtr m = makeManager();
    struct Case {
        UV a0, a1, b0, b1;
        double tolerance;
        ETplReturn expected;
        UV at;
    };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 0.01, kCrossing, {1, 1}},    // an X
        {{0, 0}, {2, 0}, {2, 0}, {2, 2}, 0.01, eTplSuccess, {}},      // touching at a common end
        {{0, 0}, {2, 0}, {1, 0}, {1, 2}, 0.01, eTplSuccess, {}},      // an end on the other's middle
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 0.6, kCrossing, {1, 1}},     // the tolerance is a length, not t
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 2.0, eTplSuccess, {}},       // within the tolerance of the ends
        {{0, 0}, {1, 0}, {5, 5}, {6, 6}, 0.01, eTplSuccess, {}},      // boxes apart
    };
    for (const Case& c : cases) {
        std::vector<TplEdgeI*> edges{uvSegment(*m, c.a0, c.a1), uvSegment(*m, c.b0, c.b1)};
        P3 crossing(-7, -7, -7);
        EXPECT_EQ(V::verifyCollision(edges, c.tolerance, &crossing), c.expected);
        if (c.expected == kCrossing) {
            EXPECT_NEAR(crossing[0], c.at[0], 1e-12);
            EXPECT_NEAR(crossing[1], c.at[1], 1e-12);
        } else {
            EXPECT_EQ(crossing, P3(-7, -7, -7));
        }
    }
    // Crossings that cannot be computed fail rather than pass.
    std::vector<TplEdgeI*> x{uvSegment(*m, UV(0, 0), UV(2, 2)), uvSegment(*m, UV(0, 2), UV(2, 0))};
    EXPECT_EQ(V::verifyCollision(x, -1.0, nullptr), eTplOtherFailure);
    // A bow tie passes the gap test and fails the crossing test.
    UVLoop bowTie = uvPolygon(*m, {{0, 0}, {1, 1}, {1, 0}, {0, 1}});
    EXPECT_EQ(V::verifyCycle(bowTie.edges, bowTie.directions, 0.01, false), eTplSuccess);
    EXPECT_EQ(V::verifyCycle(bowTie.edges, bowTie.directions, 0.01, true), kCrossing);
}

TEST(TopologicalVerification, VertexChainsEdgesAndBundledEdges) {
    ManagerPtr m = makeManager();
    TplShellI* cube = boxShell(*m);
    ASSERT_NE(cube, nullptr);
    std::vector<TplFaceI*> faces;
    ASSERT_GE(cube->getFaces(faces, nullptr), 0);
    for (TplFaceI* face : faces) {
        EXPECT_EQ(V::verifyFace(*face, 1e-9, true, true), eTplSuccess);
        std::vector<TplBoundaryI*> loops;
        ASSERT_GE(face->getBoundaries(loops), 0);
        EXPECT_EQ(V::verifyBoundary(*loops[0], *face, 1e-9, true), eTplSuccess);
        std::vector<TplEdgeI*> edges;
        std::vector<Numerix::EDirection> directions;
        ASSERT_GE(loops[0]->getEdges(edges, &directions), 0);
        EXPECT_EQ(V::verifyTopologyOfCycle(edges, directions), eTplSuccess);
        // Out of order the vertex chain breaks.
        std::swap(edges[0], edges[1]);
        std::swap(directions[0], directions[1]);
        EXPECT_EQ(V::verifyTopologyOfCycle(edges, directions), kBroken);
    }
    // Separately made uv edges share no vertices.
    UVLoop loose = uvPolygon(*m, square(0, 1));
    EXPECT_EQ(V::verifyTopologyOfCycle(loose.edges, loose.directions), kBroken);

    // An edge whose vertices sit at its curve's ends passes; swapped, it fails.
    const double s[3] = {0, 0, 0}, e[3] = {3, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, true);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(V::verifyEdge(*edge, 1e-9), eTplSuccess);
    const int start = edge->getStartVertexId(), end = edge->getEndVertexId();
    ASSERT_GE(edge->setStartVertexReference(end, false, true), 0);
    ASSERT_GE(edge->setEndVertexReference(start, false, true), 0);
    EXPECT_EQ(V::verifyEdge(*edge, 1e-9), kBroken);
    EXPECT_EQ(V::verifyEdge(*TopologicalFactory::createTplEdge(*m, eCellEdge), 1e-9), kBroken);

    // A bundled edge whose member has its flag turned no longer agrees.
    std::vector<TplEdgeI*> cubeEdges;
    ASSERT_GE(faces[0]->getEdges(cubeEdges, nullptr, nullptr), 0);
    auto* bundled = dynamic_cast<TplBundledEdgeI*>(cubeEdges[0]);
    ASSERT_NE(bundled, nullptr);
    EXPECT_EQ(V::verifyBundledEdge(*bundled, 1e-9), eTplSuccess);
    std::vector<int> faceIds, uvIds, flags;
    bundled->getAllRelations(faceIds, uvIds, &flags);
    ASSERT_EQ(faceIds.size(), 2u);
    ASSERT_GE(bundled->removeEdgesAssociatedWithFace(faceIds[1], true), 0);
    ASSERT_GE(bundled->addEdgeAssociatedWithFace(uvIds[1], faceIds[1], static_cast<Numerix::EDirection>(1 - flags[1]),
                                                 true),
              0);
    EXPECT_EQ(V::verifyBundledEdge(*bundled, 1e-9), kBroken);
    EXPECT_EQ(V::verifyFace(*faces[0], 1e-9, true, false), kBroken);
}
