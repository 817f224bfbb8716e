// Face divider: projection axes, vertex insertion, crossing predicates,
// point-in-triangle on the mesh and the work-mesh queries and relaxation.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "PolyHedronTestSupport.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/PolyFaceDivider.h>
#include <facetta/PolyHedronI.h>
#include <numerix/MathematicalOperator.h>

using Facetta::PolyEdgeS;
using Facetta::PolyFaceDivider;
using Facetta::PolyHedronI;
using FacettaMeshTest::makeMesh;
using FacettaMeshTest::Point3;

namespace {

// Opens the divider's state to the tests.
class OpenDivider : public PolyFaceDivider {
public:
    using PolyFaceDivider::PolyFaceDivider;
    int axis0() const { return m_axis0; }
    int axis1() const { return m_axis1; }
    // Takes over a work mesh, as a triangulation in progress would hold it.
    void adoptWorkMesh(PolyHedronI* work) {
        delete m_workMesh;
        m_workMesh = work;
    }
    PolyHedronI* workMesh() const { return m_workMesh; }
};

PolyHedronI* workMeshOf(const std::vector<Point3>& points, const std::vector<std::vector<std::int32_t>>& faces) {
    return makeMesh(points, faces).release();
}

} // namespace

TEST(FaceDividerAxes, DominantComponentOfTheNormalIsDropped) {
    struct Case {
        Point3 normal;
        int axis0, axis1;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0, 1}, {{1, 0, 0}, 1, 2}, {{0, 1, 0}, 0, 2}, {{0, 0, 0}, 0, 2},
        {{1, 1, 0}, 0, 2}, {{1, 0, 1}, 0, 1}, {{1, 1, 1}, 0, 2}, {{-3, 1, 2}, 1, 2},
    };
    for (const Case& c : cases) {
        OpenDivider d(nullptr, 1.0, c.normal);
        EXPECT_EQ(d.axis0(), c.axis0) << c.normal[0] << " " << c.normal[1] << " " << c.normal[2];
        EXPECT_EQ(d.axis1(), c.axis1) << c.normal[0] << " " << c.normal[1] << " " << c.normal[2];
    }
    OpenDivider d;
    EXPECT_EQ(d.axis0(), -1);
    d.setProjectionAxes(Point3(0, 0, 2));
    EXPECT_EQ(d.axis0(), 0);
    EXPECT_EQ(d.axis1(), 1);
}

TEST(FaceDividerAddVertices, ReusesTheNearestVertexWithinTheRadiusAndCreatesTheRest) {
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.002, 0, 0}}, {{0, 1, 2}});
    std::unique_ptr<Facetta::BVHPointI> tree(Facetta::BVHFactory::createBVHPoint(mesh->getPointCloudI()));
    ASSERT_TRUE(tree);
    ASSERT_GE(tree->create(10, INT_MAX, 1), 0);

    std::vector<std::int32_t> ids{7, 7};
    EXPECT_EQ(PolyFaceDivider::addVertices(mesh.get(), {}, 0.01, tree.get(), ids), 0);
    EXPECT_TRUE(ids.empty());

    const std::vector<Point3> points{{0.0005, 0, 0},  // near 0 and 3: 0 is nearer
                                     {0.0016, 0, 0},  // near 0 and 3: 3 is nearer
                                     {1.0, 0.004, 0}, // near 1 only
                                     {0.5, 0.5, 0},   // far from all: new vertex
                                     {0.5, 0.5, 0}};  // not in the tree either: another new vertex
    ASSERT_EQ(PolyFaceDivider::addVertices(mesh.get(), points, 0.01, tree.get(), ids), 0);
    ASSERT_EQ(ids.size(), points.size());
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(ids[2], 1);
    EXPECT_EQ(ids[3], 4);
    EXPECT_EQ(ids[4], 5);
    for (int k : {3, 4}) {
        const double* p = mesh->getPointerOfPoint(ids[static_cast<std::size_t>(k)]);
        EXPECT_EQ(Point3(p), points[static_cast<std::size_t>(k)]);
    }
}

TEST(FaceDividerCrossing, PredicatesOnTouchingParallelAndShortSegments) {
    const double t = 0.01; // on-line distance t/128
    OpenDivider d(nullptr, t, Point3(0, 0, 1));
    struct Case {
        const char* name;
        Point3 p1, p2, q1, q2;
        bool crossing2D, proper, oneSided;
    };
    const double e = t / 128.0;
    const Case cases[] = {
        {"X", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, true, true},
        {"shared end", {0, 0, 0}, {2, 2, 0}, {2, 2, 0}, {4, 0, 0}, true, false, false},
        {"T touch", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 2, 0}, true, false, true},
        {"collinear overlap", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, false, false},
        {"apart", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, false, false, false},
        {"q end near p's line", {0, 0, 0}, {2, 0, 0}, {1, -0.5 * e, 0}, {1, 2, 0}, true, false, true},
        {"short p", {0, 0, 0}, {1e-15, 1e-15, 0}, {0, 1e-15, 0}, {1e-15, 0, 0}, true, false, false},
        {"z ignored", {0, 0, 5}, {2, 2, -5}, {0, 2, 0}, {2, 0, 0}, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.isCrossing2D(c.p1, c.p2, c.q1, c.q2), c.crossing2D) << c.name;
        EXPECT_EQ(d.isProperCrossing(c.p1, c.p2, c.q1, c.q2), c.proper) << c.name;
        EXPECT_EQ(d.isOneSidedCrossing(c.p1, c.p2, c.q1, c.q2), c.oneSided) << c.name;
    }
    // A segment of length 1e-14 or less never crosses properly, whatever its
    // orientation.
    EXPECT_FALSE(d.isProperCrossing({1, 1 - 5e-15, 0}, {1, 1 + 5e-15, 0}, {0, 1, 0}, {2, 1, 0}));
}

TEST(FaceDividerPointInTria, EdgesCornersInsideAndOutside) {
    const double t = 0.01;
    const double e = t / 128.0;
    auto mesh = makeMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {{0, 1, 2}});
    PolyFaceDivider d(mesh.get(), t, Point3(0, 0, 1));
    struct Case {
        const char* name;
        Point3 p;
        bool in;
        int edge;
        double parameter;
    };
    const Case cases[] = {
        {"inside", {1, 1, 0}, true, -1, 0},
        {"outside", {3, 3, 0}, false, -1, 0},
        {"on edge 0", {1, 0.5 * e, 0}, true, 0, 0.25},
        {"on edge 1", {2, 2, 0}, true, 1, 0.5},
        {"on edge 2", {0, 3, 0}, true, 2, 0.25},
        {"corner 0", {0, 0, 0}, true, 0, 0.0},
        {"corner 1", {4, 0, 0}, true, 0, 1.0},
        {"corner 2", {0, 4, 0}, true, 1, 1.0},
        {"just outside edge 0", {1, -0.5 * e, 0}, true, 0, 0.25},
        {"beyond tolerance outside edge 0", {1, -2 * e, 0}, false, -1, 0},
        {"nearer of two edges", {0.3 * e, 0.6 * e, 0}, true, 2, 1.0},
    };
    for (const Case& c : cases) {
        int edge = 7;
        double parameter = -1;
        EXPECT_EQ(d.pointInTria(c.p, 0, edge, &parameter), c.in) << c.name;
        EXPECT_EQ(edge, c.edge) << c.name;
        if (c.edge >= 0) {
            EXPECT_NEAR(parameter, c.parameter, 1e-9) << c.name;
        }
    }
    int edge = 0;
    EXPECT_FALSE(d.pointInTria(Point3(1, 1, 0), 5, edge));
    EXPECT_EQ(edge, -1);
}

TEST(FaceDividerOnLineSegment, ParameterAndDistance) {
    using Numerix::MathematicalOperator;
    const Point3 a(0, 0, 0), b(10, 0, 0);
    double t = -1, dist = -1;
    EXPECT_TRUE(MathematicalOperator::onLineSegment(Point3(2.5, 0.01, 0), a, b, 0.02, &t, &dist));
    EXPECT_DOUBLE_EQ(t, 0.25);
    EXPECT_DOUBLE_EQ(dist, 0.01);
    EXPECT_FALSE(MathematicalOperator::onLineSegment(Point3(2.5, 0.03, 0), a, b, 0.02, &t, &dist));
    // Within the tolerance of an end: exactly that end's parameter.
    EXPECT_TRUE(MathematicalOperator::onLineSegment(Point3(10.001, 0.001, 0), a, b, 0.02, &t, &dist));
    EXPECT_EQ(t, 1.0);
    EXPECT_TRUE(MathematicalOperator::onLineSegment(Point3(0.005, 0, 0), a, b, 0.02, &t, &dist));
    EXPECT_EQ(t, 0.0);
    EXPECT_FALSE(MathematicalOperator::onLineSegment(Point3(-1, 0, 0), a, b, 0.02, &t, &dist));
    EXPECT_DOUBLE_EQ(dist, 1.0);
    EXPECT_TRUE(MathematicalOperator::onLineSegment(Point3(0, 0, 0.001), a, a, 0.02, &t, &dist));
    EXPECT_EQ(t, 0.0);
}

// Two triangles over the square (0,0) (1,0) (1,1) (0,1) sharing the
// diagonal 0-2, optionally with vertex 3 moved.
struct SquareCase {
    const char* name;
    Point3 fourth;
    std::vector<PolyEdgeS> constraints;
    bool flipped;
};

TEST(FaceDividerRelax, ConstraintRecoveryCircumcircleAndConstraintEdges) {
    const SquareCase cases[] = {
        // Cocircular: the opposite vertex on the circle stays.
        {"cocircular", {0, 1, 0}, {}, false},
        // Inside the circumcircle of (0, 1, 2): Delaunay flip.
        {"inside circle", {0.2, 0.8, 0}, {}, true},
        // Far outside the circle, but the other diagonal is a constraint.
        {"recover constraint", {-2, 3, 0}, {PolyEdgeS(1, 3)}, true},
        // The edge itself is a constraint: never flipped.
        {"constraint kept", {0.2, 0.8, 0}, {PolyEdgeS(0, 2), PolyEdgeS(1, 3)}, false},
        // Non-convex quadrangle: the constraint diagonal cannot be made.
        {"not convex", {3, 4, 0}, {PolyEdgeS(1, 3)}, false},
    };
    for (const SquareCase& c : cases) {
        OpenDivider d(nullptr, 1e-3, Point3(0, 0, 1));
        d.adoptWorkMesh(workMeshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, c.fourth}, {{0, 1, 2}, {0, 2, 3}}));
        std::vector<PolyEdgeS> constraints = c.constraints;
        std::sort(constraints.begin(), constraints.end());
        d.relax({PolyEdgeS(0, 2)}, constraints);
        std::vector<std::int32_t> faces;
        d.workMesh()->getAdjacentFacesOfEdge(1, 3, faces);
        EXPECT_EQ(faces.size() == 2, c.flipped) << c.name;
        d.workMesh()->getAdjacentFacesOfEdge(0, 2, faces);
        EXPECT_EQ(faces.size() == 2, !c.flipped) << c.name;
    }
}

TEST(FaceDividerRelax, NoFlipOntoAnExistingEdge) {
    // A fan around 4 where 0-2 would flip to 1-3, but 1-3 already exists as
    // the edge of a third face.
    OpenDivider d(nullptr, 1e-3, Point3(0, 0, 1));
    d.adoptWorkMesh(workMeshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.2, 0.8, 0}, {5, 5, 1}},
                               {{0, 1, 2}, {0, 2, 3}, {1, 4, 3}}));
    d.relax({PolyEdgeS(0, 2)}, {});
    std::vector<std::int32_t> faces;
    d.workMesh()->getAdjacentFacesOfEdge(0, 2, faces);
    EXPECT_EQ(faces.size(), 2u);
}

TEST(FaceDividerWorkQueries, InteriorEdgesPointLocationAndCircumcircle) {
    OpenDivider d(nullptr, 0.01, Point3(0, 0, 1));
    std::vector<PolyEdgeS> edges{PolyEdgeS(5, 6)};
    d.adoptWorkMesh(workMeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    EXPECT_TRUE(d.interiorEdges(edges).empty());

    // Square split into four triangles around its centre 4.
    d.adoptWorkMesh(workMeshOf({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}},
                               {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}));
    d.interiorEdges(edges);
    const std::vector<PolyEdgeS> expected{PolyEdgeS(4, 0), PolyEdgeS(4, 1), PolyEdgeS(4, 2), PolyEdgeS(4, 3)};
    EXPECT_EQ(edges, expected);

    const double e = 0.01 / 128.0;
    std::int32_t face = -1;
    std::vector<std::int32_t> ids;
    int position = 9;
    // Inside face 1.
    ASSERT_TRUE(d.pointInTria(Point3(1.5, 1.0, 0), face, ids, position));
    EXPECT_EQ(face, 1);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 4}));
    // Near edges 4-1 and 4-2 close to the centre: 4-2 is nearer; its first
    // face is 1 = (1, 2, 4) where 4-2 runs from position 2 to 1, so the edge
    // position is that of 2 followed by 4: 1.
    ASSERT_TRUE(d.pointInTria(Point3(1.0 + 0.3 * e, 1.0 + 0.6 * e, 0), face, ids, position));
    EXPECT_EQ(face, 1);
    EXPECT_EQ(position, 1);
    // Near a border edge only: found by the face scan.
    ASSERT_TRUE(d.pointInTria(Point3(1.0, 0.5 * e, 0), face, ids, position));
    EXPECT_EQ(face, 0);
    EXPECT_EQ(position, -1);
    EXPECT_FALSE(d.pointInTria(Point3(3, 3, 0), face, ids, position));
    EXPECT_EQ(face, -1);

    double radius = 0;
    Point3 centre;
    d.circumCircle(0, radius, centre);
    EXPECT_NEAR(radius, 1.0, 1e-12);
    EXPECT_NEAR(centre.distance(Point3(1, 0, 0)), 0.0, 1e-12);
}
