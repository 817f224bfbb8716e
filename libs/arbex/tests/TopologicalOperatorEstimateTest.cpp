// Rough estimates, loop orientation, uv areas and face outlines.

#include <gtest/gtest.h>

#include <cmath>

#include <arbex/TopologicalOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <numerix/SandBox.h>
#include <vectora/GeoCylinderI.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

using Box2 = Numerix::AABBT<double, 2>;

TplFaceI* cylinderFace(TopologicalManagerI& m, double radius, const Box2& box) {
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    return TopologicalFactory::createTplFace(m, Vectora::GeometricFactory::createGeoCylinder(origin, axis, reference,
                                                                                             radius),
                                             box, eFaceSideTop);
}

TplFaceI* holedSquare(TopologicalManagerI& m) {
    UVLoop outer = uvPolygon(m, square(0, 1));
    UVLoop inner = uvPolygon(m, reversed(square(0.25, 0.75)));
    std::vector<std::vector<TplEdgeI*>> edges{outer.edges, inner.edges};
    std::vector<std::vector<Numerix::EDirection>> dirs{outer.directions, inner.directions};
    return TopologicalFactory::createTplFace(m, xyPlane(), edges, dirs, eFaceSideTop);
}

} // namespace

TEST(TopologicalOperatorEstimate, ParameterToleranceFromLengthRatios) {
    ManagerPtr m = makeManager();
    // |Su| = radius on a cylinder, |Sv| = 1.
    struct Case {
        double radius, distance, expected;
    };
    const Case cases[] = {{2.0, 0.01, 0.005}, {0.5, 0.01, 0.01}, {1.0, 0.01, 0.01}, {4.0, 0.2, 0.05}};
    for (const Case& c : cases) {
        TplFaceI* face = cylinderFace(*m, c.radius, Box2({0, 0}, {1, 1}));
        ASSERT_NE(face, nullptr);
        double uRatio = 0, vRatio = 0, tolerance = 0;
        ASSERT_GE(TopologicalOperator::estimateRoughLengthRatio(*face, uRatio, vRatio), 0);
        EXPECT_NEAR(uRatio, c.radius, 1e-9);
        EXPECT_NEAR(vRatio, 1.0, 1e-9);
        ASSERT_EQ(TopologicalOperator::estimateParameterTolerance(*face, c.distance, tolerance), eTplSuccess);
        EXPECT_NEAR(tolerance, c.expected, 1e-12) << c.radius;
    }
    // A face without surface, and one with a box degenerate both ways.
    TplFaceI* face = TopologicalFactory::createTplFace(*m);
    TplSurfaceI* plane = xyPlaneEntity(*m);
    ASSERT_TRUE(face && plane);
    double tolerance = 0;
    ASSERT_TRUE(face->setParameterArea(Box2({0.5, 0.5}, {0.5, 0.5}), true));
    EXPECT_EQ(TopologicalOperator::estimateParameterTolerance(*face, 0.01, tolerance), eTplMissingPart);
    ASSERT_GE(face->setSurfaceReference(*plane, eFaceSideTop, false, true), 0);
    EXPECT_EQ(TopologicalOperator::estimateParameterTolerance(*face, 0.01, tolerance), eTplDegenerate);
}

TEST(TopologicalOperatorEstimate, LoopOrientationAreaAndLength) {
    ManagerPtr m = makeManager();
    UVLoop ccw = uvPolygon(*m, square(0, 1));
    UVLoop cw = uvPolygon(*m, reversed(square(0, 1)));
    // Walking the counter-clockwise edges backwards turns the loop round.
    std::vector<TplEdgeI*> backEdges(ccw.edges.rbegin(), ccw.edges.rend());
    std::vector<Numerix::EDirection> backDirs(backEdges.size(), Numerix::eBackward);
    // Out and back along one segment encloses nothing.
    UVLoop flat = uvPolygon(*m, {{0, 0}, {1, 0}});
    struct Case {
        const std::vector<TplEdgeI*>* edges;
        const std::vector<Numerix::EDirection>* directions;
        Numerix::ERotationType rotation;
        double area, length;
    };
    const Case cases[] = {{&ccw.edges, &ccw.directions, Numerix::eCounterClockwise, 6.0, 10.0},
                          {&cw.edges, &cw.directions, Numerix::eClockwise, -6.0, 10.0},
                          {&backEdges, &backDirs, Numerix::eClockwise, -6.0, 10.0},
                          {&flat.edges, &flat.directions, Numerix::eCounterClockwise, 0.0, 4.0}};
    for (const Case& c : cases) {
        Numerix::ERotationType rotation = Numerix::eRotationUndefined;
        double area = 0, length = 0;
        ASSERT_EQ(TopologicalOperator::getRotationType(*c.edges, *c.directions, rotation), eTplSuccess);
        EXPECT_EQ(rotation, c.rotation);
        ASSERT_EQ(TopologicalOperator::estimateSignedSquareAndLength(*c.edges, *c.directions, 2.0, 3.0, area, length),
                  eTplSuccess);
        EXPECT_NEAR(area, c.area, 1e-12);
        EXPECT_NEAR(length, c.length, 1e-12);
    }
    // No edges, too few directions, an edge without curve.
    Numerix::ERotationType rotation;
    double area = 0, length = 0;
    const std::vector<TplEdgeI*> none;
    const std::vector<Numerix::EDirection> one{Numerix::eForward};
    EXPECT_EQ(TopologicalOperator::getRotationType(none, one, rotation), eTplOutOfRange);
    EXPECT_EQ(TopologicalOperator::estimateSignedSquareAndLength(ccw.edges, one, 1, 1, area, length), eTplOutOfRange);
    const std::vector<TplEdgeI*> bare{TopologicalFactory::createTplEdge(*m, eCellEdge)};
    EXPECT_EQ(TopologicalOperator::getRotationType(bare, one, rotation), eTplOtherFailure);
}

TEST(TopologicalOperatorEstimate, RectBoxAndEdgeLength) {
    ManagerPtr m = makeManager();
    UVLoop loop = uvPolygon(*m, {{0.25, -1}, {2, 0.5}, {0.5, 3}});
    Box2 rect;
    ASSERT_EQ(TopologicalOperator::estimateRoughRect(loop.edges, 0.1, rect), eTplSuccess);
    EXPECT_NEAR(rect.getMin()[0], 0.15, 1e-12);
    EXPECT_NEAR(rect.getMin()[1], -1.1, 1e-12);
    EXPECT_NEAR(rect.getMax()[0], 2.1, 1e-12);
    EXPECT_NEAR(rect.getMax()[1], 3.1, 1e-12);
    // No edges: the inverted empty box stays.
    ASSERT_EQ(TopologicalOperator::estimateRoughRect({}, 0.1, rect), eTplSuccess);
    EXPECT_EQ(rect.getMin()[0], std::numeric_limits<double>::max());
    EXPECT_EQ(rect.getMax()[1], -std::numeric_limits<double>::max());

    double length = 0;
    ASSERT_EQ(TopologicalOperator::estimateRoughEdgeLength(*loop.edges[0], length, nullptr), eTplSuccess);
    EXPECT_NEAR(length, std::hypot(1.75, 1.5), 1e-12);
    Numerix::AABBT<double, 3> box;
    ASSERT_EQ(TopologicalOperator::estimateRoughBoundaryBox(*loop.edges[0], box), eTplSuccess);
    EXPECT_NEAR(box.getMax()[0], 2.0, 1e-12);

    // A bundled edge of the unit cube is measured through its member's uv
    // curve on the member's face.
    TplShellI* cube = boxShell(*m);
    ASSERT_NE(cube, nullptr);
    std::vector<TplFaceI*> faces;
    ASSERT_GE(cube->getFaces(faces, nullptr), 0);
    std::vector<TplEdgeI*> edges;
    ASSERT_GE(faces[0]->getEdges(edges, nullptr, nullptr), 0);
    ASSERT_EQ(edges[0]->getCellType(), eCellBundledEdge);
    ASSERT_EQ(TopologicalOperator::estimateRoughEdgeLength(*edges[0], length, nullptr), eTplSuccess);
    EXPECT_NEAR(length, 1.0, 1e-12);
    // Edges without curve, bundled edges without members.
    EXPECT_LT(TopologicalOperator::estimateRoughEdgeLength(*TopologicalFactory::createTplEdge(*m, eCellEdge), length,
                                                           nullptr),
              0);
    EXPECT_EQ(TopologicalOperator::estimateRoughEdgeLength(*TopologicalFactory::createTplBundledEdge(*m), length,
                                                           nullptr),
              eTplOutOfRange);
}

TEST(TopologicalOperatorEstimate, UVAreasOfLoops) {
    ManagerPtr m = makeManager();
    TplFaceI* face = holedSquare(*m);
    ASSERT_NE(face, nullptr);
    SandBox pool;
    Numerix::AreaS outer;
    std::vector<Numerix::AreaS> inner{Numerix::AreaS(), Numerix::AreaS(), Numerix::AreaS()};
    ASSERT_EQ(TopologicalOperator::getUVArea(*face, 0.01, outer, inner, &pool, 30, false), eTplSuccess);
    ASSERT_EQ(inner.size(), 1u);
    // Straight edges: one point per corner, the common corners not repeated.
    EXPECT_EQ(outer.getSegments().size(), 4u);
    EXPECT_EQ(inner[0].getSegments().size(), 4u);
    EXPECT_TRUE(outer.contains(UV(0.1, 0.1)));
    EXPECT_TRUE(inner[0].contains(UV(0.5, 0.5)));
    EXPECT_FALSE(inner[0].contains(UV(0.1, 0.1)));

    // A disk's circle stopped at one pass answers 4, for the loop and the face.
    TplFaceI* disk = diskFace(*m, 2.0, 0.0, true);
    ASSERT_NE(disk, nullptr);
    std::vector<TplBoundaryI*> loops;
    ASSERT_GE(disk->getBoundaries(loops), 0);
    EXPECT_EQ(static_cast<int>(TopologicalOperator::getUVArea(*disk, *loops[0], 1e-9, outer, &pool, 1, true)), 4);
    EXPECT_EQ(static_cast<int>(TopologicalOperator::getUVArea(*disk, 1e-9, outer, inner, nullptr, 1, true)), 4);
    ASSERT_EQ(TopologicalOperator::getUVArea(*disk, 1e-3, outer, inner, nullptr, 30, false), eTplSuccess);
    EXPECT_GT(outer.getSegments().size(), 20u);
    EXPECT_TRUE(inner.empty());

    // A face without loops.
    TplFaceI* bare = TopologicalFactory::createTplFace(*m);
    EXPECT_EQ(TopologicalOperator::getUVArea(*bare, 0.01, outer, inner, nullptr, 30, true), eTplOutOfRange);
}

TEST(TopologicalOperatorEstimate, FaceOutlineWithHoleAndFailures) {
    ManagerPtr m = makeManager();
    TplFaceI* face = holedSquare(*m);
    ASSERT_NE(face, nullptr);
    std::vector<std::vector<P3>> loops, cross;
    ASSERT_EQ(TopologicalOperator::getFaceOutline(*face, 0.01, loops, cross, nullptr, 10), eTplSuccess);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].size(), 5u); // closed on its first corner
    // Each middle line is cut in two by the hole.
    ASSERT_EQ(cross.size(), 4u);
    const double expected[4][2] = {{0.0, 0.25}, {0.75, 1.0}, {0.0, 0.25}, {0.75, 1.0}};
    for (std::size_t i = 0; i < 4; ++i) {
        const int axis = i < 2 ? 1 : 0; // first the line along v
        EXPECT_NEAR(cross[i].front()[axis], expected[i][0], 1e-12);
        EXPECT_NEAR(cross[i].back()[axis], expected[i][1], 1e-12);
        EXPECT_NEAR(cross[i].front()[1 - axis], 0.5, 1e-12);
    }
    // Curved: the cylinder's loop follows the surface within the tolerance.
    TplFaceI* curved = cylinderFace(*m, 1.0, Box2({0, 0}, {3, 1}));
    ASSERT_EQ(TopologicalOperator::getFaceOutline(*curved, 1e-3, loops, cross, nullptr, 20), eTplSuccess);
    ASSERT_EQ(loops.size(), 1u);
    for (std::size_t i = 1; i < loops[0].size(); ++i) {
        const P3 mid = (loops[0][i] + loops[0][i - 1]) * 0.5;
        EXPECT_LE(1.0 - std::hypot(mid[0], mid[1]), 1e-3 + 1e-12);
    }
    EXPECT_EQ(cross.size(), 2u);
    // A face whose loop cannot be traced reports the failure, with what was
    // made before it left in place.
    TplFaceI* empty = TopologicalFactory::createTplFace(*m);
    EXPECT_LT(TopologicalOperator::getFaceOutline(*empty, 0.01, loops, cross, nullptr, 10), 0);
    EXPECT_TRUE(loops.empty());
    EXPECT_EQ(TopologicalOperator::getFaceOutline(*face, 0.0, loops, cross, nullptr, 10), eTplOutOfRange);
}
