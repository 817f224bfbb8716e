// Mesh offset: arguments, statuses and the result holder, the movement along
// the normals, sharp edges and normal smoothing, the bad-vertex test against
// a brute-force search, and the repair steps (regions, bridges, zipping) on
// flat grids where a sound fill keeps the area and the orientation.
#include "QueryShapes.h"

#include "operator/OffsetSteps.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/ResultOffsetI.h>
#include <facetta/SubPolyS.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

namespace {

using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using FacettaQueryTest::makeGrid;
using FacettaQueryTest::makeSphere;
using Facetta::HolePolygon;
using Facetta::HoleTriangle;
using Facetta::PolyHedronOperator;
using Ids = std::vector<std::int32_t>;

struct Offset {
    int status = 0;
    int holderStatus = 0;
    double holderDistance = 0.0;
    bool hasSource = false;
    MeshPtr mesh;
};

Offset runOffset(const Facetta::PolyHedronI& mesh, double distance, const double* tolerances, bool smooth = false,
                 double angle = 30.0, bool repair = false) {
    std::unique_ptr<Facetta::ResultOffsetI> holder(Facetta::createResultOffset());
    Offset out;
    out.status = PolyHedronOperator::offset(*holder, mesh, distance, tolerances, smooth, angle, repair);
    out.holderStatus = holder->getStatus();
    out.holderDistance = holder->getOffsetValue();
    out.hasSource = holder->hasSourcePolyHedron();
    Facetta::PolyHedronI* made = nullptr;
    if (holder->getPolyHedron(made)) out.mesh.reset(made);
    return out;
}

Point3 at(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    Point3 p;
    EXPECT_EQ(mesh.getCoordinatesOfPoint(v, p), 0);
    return p;
}

// Sum of the face areas and whether every face faces +z (flat meshes).
double flatArea(const Facetta::PolyHedronI& mesh, bool& allUp) {
    double sum = 0.0;
    allUp = true;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        Ids c;
        mesh.getVerticesOfFace(f, c, true);
        const Point3 n = (at(mesh, c[1]) - at(mesh, c[0])).cross(at(mesh, c[2]) - at(mesh, c[0]));
        sum += n.length() / 2;
        allUp = allUp && n[2] > 1e-12;
    }
    return sum;
}

// Boundary loops of all effective faces.
int borderLoops(const Facetta::PolyHedronI& mesh) {
    Facetta::SubPolyS all;
    all.mMasterSP = const_cast<Facetta::PolyHedronI*>(&mesh);
    mesh.getAllIdOfFace(all.mFaceIds);
    std::vector<std::unique_ptr<Facetta::PolyLoopI>> loops;
    EXPECT_EQ(PolyHedronOperator::getOutLoops(loops, all, nullptr, nullptr, false), 0);
    return static_cast<int>(loops.size());
}

// Grid vertex id of makeGrid(n, m).
std::int32_t gridId(int n, int i, int j) { return j * (n + 1) + i; }

const double kTolerances[2] = {1e-6, 1e-6};

// --- arguments, statuses, holder

TEST(MeshOffset, BadArgumentsGiveMinusOneAndAFilledHolder) {
    MeshPtr sphere = makeSphere(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double t0, t1, distance;
        bool nullTolerances;
    };
    for (const Case& c : {Case{-1e-9, 0.0, 1.0, false}, Case{0.0, -1.0, 1.0, false}, Case{nan, 0.0, 1.0, false},
                          Case{0.0, 0.0, 1.0, true}, Case{0.0, 0.0, nan, false}, Case{0.0, 0.0, inf, false}}) {
        const double t[2] = {c.t0, c.t1};
        for (bool repair : {false, true}) {
            const Offset r = runOffset(*sphere, c.distance, c.nullTolerances ? nullptr : t, false, 30.0, repair);
            EXPECT_EQ(r.status, -1) << c.t0 << " " << c.t1 << " " << c.distance;
            EXPECT_EQ(r.holderStatus, -1);
            EXPECT_FALSE(r.mesh);
            EXPECT_TRUE(r.hasSource);
            if (std::isfinite(c.distance)) {
                EXPECT_EQ(r.holderDistance, c.distance);
            }
        }
    }
}

// Without any face there is no point to check the copy against: a failed
// step, whatever vertex 0 holds.
TEST(MeshOffset, MeshWithoutFacesFails) {
    MeshPtr points = makeMesh({Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)}, {});
    MeshPtr emptied = makeMesh({Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)}, {{0, 1, 2}});
    ASSERT_EQ(emptied->deleteFace(0, false, nullptr, true), 0);
    for (const Facetta::PolyHedronI* mesh : {points.get(), emptied.get()}) {
        EXPECT_EQ(Facetta::checkOffsetCollapse(*mesh, 10.0), -9);
        for (bool repair : {false, true}) {
            const Offset r = runOffset(*mesh, 0.5, kTolerances, false, 30.0, repair);
            EXPECT_EQ(r.status, -9);
            EXPECT_EQ(r.holderStatus, -9);
            EXPECT_FALSE(r.mesh);
            EXPECT_EQ(r.holderDistance, 0.5);
        }
    }
}

TEST(MeshOffset, CollapsedCopyIsReportedWithItsMesh) {
    MeshPtr tiny = makeMesh({Point3(0, 0, 0), Point3(1e-6, 0, 0), Point3(0, 1e-6, 0)}, {{0, 1, 2}});
    const double loose[2] = {1e-5, 0.0}, tight[2] = {1e-7, 0.0};
    EXPECT_EQ(Facetta::checkOffsetCollapse(*tiny, loose[0]), 2);
    EXPECT_EQ(Facetta::checkOffsetCollapse(*tiny, tight[0]), 0);
    const Offset collapsed = runOffset(*tiny, 0.25, loose);
    EXPECT_EQ(collapsed.status, 2);
    EXPECT_EQ(collapsed.holderStatus, 2);
    ASSERT_TRUE(collapsed.mesh);
    EXPECT_NEAR(at(*collapsed.mesh, 0)[2], 0.25, 1e-12);
    EXPECT_EQ(runOffset(*tiny, 0.25, tight).status, 0);
}

TEST(MeshOffset, FlatSquareMovesAlongItsNormal) {
    MeshPtr square = makeMesh({Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)},
                              {{0, 1, 2}, {0, 2, 3}});
    for (double a : {1.0, -1.0, 0.5}) {
        for (bool repair : {false, true}) {
            const Offset r = runOffset(*square, a, kTolerances, false, 30.0, repair);
            ASSERT_EQ(r.status, 0) << a;
            ASSERT_TRUE(r.mesh);
            EXPECT_EQ(r.holderDistance, a);
            EXPECT_EQ(r.mesh->getNumberOfFaces(), 2);
            for (std::int32_t v = 0; v < 4; ++v) {
                const Point3 d = at(*r.mesh, v) - at(*square, v);
                EXPECT_NEAR(d[0], 0.0, 1e-12);
                EXPECT_NEAR(d[1], 0.0, 1e-12);
                EXPECT_NEAR(d[2], a, 1e-12);
            }
        }
    }
}

TEST(MeshOffset, ZeroDistanceCopiesTheMesh) {
    MeshPtr sphere = makeSphere(2);
    for (bool repair : {false, true}) {
        const Offset r = runOffset(*sphere, 0.0, kTolerances, false, 30.0, repair);
        ASSERT_EQ(r.status, 0) << repair;
        ASSERT_TRUE(r.mesh);
        std::int32_t differing = -1;
        EXPECT_EQ(r.mesh->compareMesh(sphere.get(), differing), 0);
        for (std::int32_t v = -1; sphere->getPointCloudI()->getNextPoint(v) == 0;)
            EXPECT_EQ(at(*r.mesh, v), at(*sphere, v));
    }
}

// Moved inward past its centre, every vertex of the sphere lands next to the
// far side: all are bad and the moved copy comes back unrepaired.
TEST(MeshOffset, EveryVertexBadReturnsTheMovedCopy) {
    MeshPtr sphere = makeSphere(2);
    const Offset r = runOffset(*sphere, -1.5, kTolerances, false, 30.0, true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.holderStatus, 1);
    ASSERT_TRUE(r.mesh);
    EXPECT_EQ(r.mesh->getNumberOfFaces(), sphere->getNumberOfFaces());
    for (std::int32_t v = -1; sphere->getPointCloudI()->getNextPoint(v) == 0;)
        EXPECT_LT(at(*r.mesh, v).length(), 0.9);
}

// --- sharp edges and smoothing

// Two planes meeting along x = 3 with a dihedral fold of about 23 degrees.
MeshPtr roof() {
    MeshPtr grid = makeGrid(6, 4);
    for (std::int32_t v = -1; grid->getPointCloudI()->getNextPoint(v) == 0;) {
        Point3 p = at(*grid, v);
        p[2] = 0.2 * std::fabs(p[0] - 3.0);
        grid->getPointCloudI()->setCoordinatesOfPoint(v, p, true);
    }
    return grid;
}

TEST(MeshOffset, SharpVerticesAreThoseOnFoldedEdges) {
    MeshPtr mesh = roof();
    const double fold = 2 * std::atan(0.2) * 180 / std::numbers::pi;
    std::set<std::int32_t> sharp;
    Facetta::collectSharpEdgeVertices(*mesh, fold - 1.0, sharp);
    std::set<std::int32_t> crease;
    for (int j = 0; j <= 4; ++j) crease.insert(gridId(6, 3, j));
    EXPECT_EQ(sharp, crease);
    sharp.clear();
    Facetta::collectSharpEdgeVertices(*mesh, fold + 1.0, sharp);
    EXPECT_TRUE(sharp.empty());

    // Every edge of a cube folds by 90 degrees (its face diagonals by none).
    MeshPtr cube = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}},
                            {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                             {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}});
    sharp.clear();
    Facetta::collectSharpEdgeVertices(*cube, 30.0, sharp);
    EXPECT_EQ(sharp.size(), 8u);
    // So smoothing leaves every normal as it was.
    const Offset plain = runOffset(*cube, 0.3, kTolerances, false);
    const Offset smoothed = runOffset(*cube, 0.3, kTolerances, true, 30.0);
    ASSERT_TRUE(plain.mesh && smoothed.mesh);
    for (std::int32_t v = 0; v < 8; ++v) EXPECT_EQ(at(*plain.mesh, v), at(*smoothed.mesh, v));
}

// Smoothing reaches the offset: with the crease of the roof sharp, the
// crease and its ring keep their normals and nothing moves differently;
// with it not sharp, the normals next to the crease are blended.
TEST(MeshOffset, SmoothingSparesSharpCreases) {
    MeshPtr mesh = roof();
    const double fold = 2 * std::atan(0.2) * 180 / std::numbers::pi;
    const Offset plain = runOffset(*mesh, 0.5, kTolerances, false);
    const Offset sharp = runOffset(*mesh, 0.5, kTolerances, true, fold - 1.0);
    const Offset blended = runOffset(*mesh, 0.5, kTolerances, true, fold + 1.0);
    ASSERT_TRUE(plain.mesh && sharp.mesh && blended.mesh);
    for (std::int32_t v = -1; mesh->getPointCloudI()->getNextPoint(v) == 0;)
        EXPECT_LT(at(*plain.mesh, v).distance(at(*sharp.mesh, v)), 1e-12) << v;
    for (int j = 0; j <= 4; ++j) {
        const std::int32_t v = gridId(6, 2, j);
        EXPECT_GT(at(*plain.mesh, v).distance(at(*blended.mesh, v)), 1e-3) << v;
        EXPECT_NEAR(at(*blended.mesh, v).distance(at(*mesh, v)), 0.5, 1e-12);
    }
}

// With a zero tolerance a vertex lying on the source has no side to be
// pushed to and stays where it is.
TEST(MeshOffset, CorrectionLeavesVerticesOnTheSource) {
    MeshPtr grid = makeGrid(3, 3);
    MeshPtr copy(Facetta::PolyHedronFactory::createPolyHedron(*grid, true));
    const double zero[2] = {0.0, 0.0};
    ASSERT_EQ(Facetta::correctOffsetDistances(*copy, *grid, 0.5, zero), 0);
    for (std::int32_t v = -1; grid->getPointCloudI()->getNextPoint(v) == 0;) EXPECT_EQ(at(*copy, v), at(*grid, v));
}

// Three mutually adjacent vertices: a pass takes every sum before any normal
// changes, so the result stays symmetric under a cyclic change of axes.
TEST(MeshOffset, SmoothingPassesUseThePreviousNormals) {
    MeshPtr triangle = makeMesh({Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)}, {{0, 1, 2}});
    std::vector<Point3> normals{Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1)};
    Facetta::smoothOffsetNormals(*triangle, {}, normals);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(normals[i].length(), 1.0, 1e-12);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(normals[i][k], normals[(i + 1) % 3][(k + 1) % 3], 1e-12);
    }
    EXPECT_GT(normals[0][1], normals[0][0]);

    std::vector<Point3> kept{Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1)};
    Facetta::smoothOffsetNormals(*triangle, {2}, kept);
    EXPECT_EQ(kept[2], Point3(0, 0, 1));
    EXPECT_NE(kept[0], Point3(1, 0, 0));

    // Neighbour normals that cancel leave the normal alone.
    std::vector<Point3> opposed{Point3(1, 0, 0), Point3(0, 0, 1), Point3(0, 0, -1)};
    Facetta::smoothOffsetNormals(*triangle, {1, 2}, opposed);
    EXPECT_EQ(opposed[0], Point3(1, 0, 0));
}

// --- bad vertices, against every source vertex

TEST(MeshOffset, BadVerticesMatchABruteForceSearch) {
    MeshPtr sphere = makeSphere(3);
    // A spike: the inward offset of its flanks crosses the source.
    sphere->getPointCloudI()->setCoordinatesOfPoint(4, Point3(0, 0, 1.6), true);
    std::size_t found = 0;
    for (double a : {-0.3, 0.3, -0.05}) {
        for (double tolerance : {1e-6, 0.02}) {
            const Offset moved = runOffset(*sphere, a, kTolerances);
            ASSERT_TRUE(moved.mesh);
            ASSERT_EQ(Facetta::correctOffsetDistances(*moved.mesh, *sphere, a, kTolerances), 0);
            std::set<std::int32_t> bad;
            ASSERT_EQ(Facetta::detectBadOffsetVertices(*moved.mesh, *sphere, a, tolerance, bad), 0);
            std::set<std::int32_t> expected;
            for (std::int32_t v = -1; moved.mesh->getPointCloudI()->getNextPoint(v) == 0;) {
                double nearest = std::numeric_limits<double>::infinity();
                for (std::int32_t w = -1; sphere->getPointCloudI()->getNextPoint(w) == 0;)
                    nearest = std::min(nearest, at(*moved.mesh, v).distance(at(*sphere, w)));
                if (nearest > 1.1 * std::fabs(a) || nearest + tolerance <= std::fabs(a)) expected.insert(v);
            }
            EXPECT_EQ(bad, expected) << a << " " << tolerance;
            found += bad.size();
        }
    }
    EXPECT_GT(found, 5u);
}

// --- repair steps

MeshPtr pointsOnly(const std::vector<Point3>& points) { return makeMesh(points, {}); }

TEST(OffsetRepair, ZipTakesTheShorterDiagonalWithinTheLimit) {
    // p0 p1 p2 p3: the diagonal p1-p3 (squared 5) is shorter than p0-p2 (10).
    MeshPtr quad = pointsOnly({Point3(0, 0, 0), Point3(2, 0, 0), Point3(3, 1, 0), Point3(0, 1, 0)});
    HolePolygon polygon{0, 1, 2, 3};
    std::vector<HoleTriangle> triangles;
    ASSERT_EQ(Facetta::zipHolePolygon(*quad, polygon, triangles, 4.0), 0);
    EXPECT_TRUE(triangles.empty());
    EXPECT_EQ(polygon.size(), 4u);
    ASSERT_EQ(Facetta::zipHolePolygon(*quad, polygon, triangles), 0);
    EXPECT_EQ(triangles, (std::vector<HoleTriangle>{{0, 1, 3}, {1, 2, 3}}));
    EXPECT_TRUE(polygon.empty());

    // The other way round the last entry is cut off: (last, first, second-to-last).
    HolePolygon mirrored{1, 2, 3, 0};
    triangles.clear();
    ASSERT_EQ(Facetta::zipHolePolygon(*quad, mirrored, triangles), 0);
    EXPECT_EQ(triangles.front(), (HoleTriangle{0, 1, 3}));

    HolePolygon three{2, 0, 1};
    triangles.clear();
    ASSERT_EQ(Facetta::fillHolePolygon(*quad, three, triangles), 0);
    EXPECT_EQ(triangles, (std::vector<HoleTriangle>{{2, 0, 1}}));
    triangles.clear();
    ASSERT_EQ(Facetta::fillHolePolygon(*quad, HolePolygon{0, 1}, triangles), 0);
    ASSERT_EQ(Facetta::fillHolePolygon(*quad, HolePolygon{0}, triangles), 0);
    EXPECT_TRUE(triangles.empty());
    EXPECT_EQ(Facetta::fillHolePolygon(*quad, HolePolygon{0, 1, 7}, triangles), -9);
}

// Polygons of ten or more entries: a fill that is a triangulation covers the
// polygon's area exactly once, in the polygon's orientation.
TEST(OffsetRepair, FillTriangulatesLargePolygons) {
    struct Case {
        const char* name;
        std::vector<Point3> points;
    };
    std::vector<Case> cases;
    // A regular 12-gon: its shortest diagonals (squared 3.7 S) need the limit
    // to grow from 2 S several times.
    Case gon{"12-gon", {}};
    for (int i = 0; i < 12; ++i)
        gon.points.emplace_back(std::cos(i * std::numbers::pi / 6), std::sin(i * std::numbers::pi / 6), 0.0);
    cases.push_back(gon);
    // A thin 12 x 1 rectangle walked round with unit steps.
    Case strip{"strip", {}};
    for (int i = 0; i <= 12; ++i) strip.points.emplace_back(i, 0.0, 0.0);
    for (int i = 12; i >= 0; --i) strip.points.emplace_back(i, 1.0, 0.0);
    cases.push_back(strip);
    // An L shape, not convex.
    Case ell{"L", {}};
    for (int i = 0; i <= 6; ++i) ell.points.emplace_back(i, 0.0, 0.0);
    for (int j = 1; j <= 2; ++j) ell.points.emplace_back(6.0, j, 0.0);
    for (int i = 5; i >= 2; --i) ell.points.emplace_back(i, 2.0, 0.0);
    for (int j = 3; j <= 6; ++j) ell.points.emplace_back(2.0, j, 0.0);
    for (int i = 1; i >= 0; --i) ell.points.emplace_back(i, 6.0, 0.0);
    for (int j = 5; j >= 1; --j) ell.points.emplace_back(0.0, j, 0.0);
    cases.push_back(ell);

    for (const Case& c : cases) {
        MeshPtr mesh = pointsOnly(c.points);
        HolePolygon polygon;
        double shoelace = 0.0;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            polygon.push_back(static_cast<std::int32_t>(i));
            const Point3& p = c.points[i];
            const Point3& q = c.points[(i + 1) % c.points.size()];
            shoelace += (p[0] * q[1] - q[0] * p[1]) / 2;
        }
        std::vector<HoleTriangle> triangles;
        ASSERT_EQ(Facetta::fillHolePolygon(*mesh, polygon, triangles), 0) << c.name;
        EXPECT_EQ(triangles.size(), c.points.size() - 2) << c.name;
        double area = 0.0;
        for (const HoleTriangle& t : triangles) {
            const Point3 n = (c.points[t[1]] - c.points[t[0]]).cross(c.points[t[2]] - c.points[t[0]]);
            EXPECT_GT(n[2], 0.0) << c.name;
            area += std::fabs(n[2]) / 2;
        }
        EXPECT_NEAR(area, shoelace, 1e-9) << c.name;
    }
}

// The seam of a straight run of 12 unit steps is 11 long: entries at the
// seam are dropped until it is at most 8 mean edges.
TEST(OffsetRepair, FillDropsEntriesAtALongSeam) {
    std::vector<Point3> points;
    for (int i = 0; i < 12; ++i) points.emplace_back(i, 0.001 * i * i, 0.0);
    MeshPtr mesh = pointsOnly(points);
    HolePolygon polygon;
    for (std::int32_t i = 0; i < 12; ++i) polygon.push_back(i);
    std::vector<HoleTriangle> triangles;
    ASSERT_EQ(Facetta::fillHolePolygon(*mesh, polygon, triangles), 0);
    std::set<std::int32_t> used;
    for (const HoleTriangle& t : triangles) used.insert(t.begin(), t.end());
    EXPECT_EQ(triangles.size(), used.size() - 2);
    ASSERT_FALSE(used.empty());
    EXPECT_LT(used.size(), 12u);
    // What is left is a run of consecutive entries no longer than 8 steps.
    EXPECT_EQ(*used.rbegin() - *used.begin() + 1, static_cast<std::int32_t>(used.size()));
    EXPECT_LE(points[*used.rbegin()].distance(points[*used.begin()]), 8.0 * 1.02);
}

TEST(OffsetRepair, BridgesJoinLoopsAndTouchingLoopsStayApart) {
    // Outer square 0-3 (side 10), inner square 4-7 (side 2) near corner 1,
    // and a far square 8-11.
    MeshPtr mesh = pointsOnly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                               {7, 1, 0}, {7, 3, 0}, {9, 3, 0}, {9, 1, 0},
                               {30, 0, 0}, {31, 0, 0}, {31, 1, 0}, {30, 1, 0}});
    std::vector<HolePolygon> polygons;
    ASSERT_EQ(Facetta::bridgeHoleLoops(*mesh, {{{0, 1, 2, 3}}}, polygons), 0);
    EXPECT_EQ(polygons, (std::vector<HolePolygon>{{0, 1, 2, 3}}));

    // Closest pair 1 - 7: ... 1, 7, 4, 5, 6, 7, 1, 2 ...
    polygons.clear();
    ASSERT_EQ(Facetta::bridgeHoleLoops(*mesh, {{{0, 1, 2, 3}, {4, 5, 6, 7}}}, polygons), 0);
    EXPECT_EQ(polygons, (std::vector<HolePolygon>{{0, 1, 7, 4, 5, 6, 7, 1, 2, 3}}));

    // Three loops: the inner square is bridged first (squared 2); for the far
    // square the outer record 1 - 8 (400) beats the inner one 7 - 11 (441).
    polygons.clear();
    ASSERT_EQ(Facetta::bridgeHoleLoops(*mesh, {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}}, polygons), 0);
    EXPECT_EQ(polygons, (std::vector<HolePolygon>{{0, 1, 8, 9, 10, 11, 8, 1, 7, 4, 5, 6, 7, 1, 2, 3}}));

    // Loops touching at vertex 1: the shorter is a polygon of its own, then
    // the rest; with equal lengths the second loop goes alone.
    polygons.clear();
    ASSERT_EQ(Facetta::bridgeHoleLoops(*mesh, {{{0, 1, 2, 3, 5}, {1, 7, 6}}, {{8, 9, 10}, {4, 11, 9}}}, polygons), 0);
    EXPECT_EQ(polygons, (std::vector<HolePolygon>{{1, 7, 6}, {0, 1, 2, 3, 5}, {4, 11, 9}, {8, 9, 10}}));

    // A loop left empty (all of it bad) adds nothing.
    polygons.clear();
    ASSERT_EQ(Facetta::bridgeHoleLoops(*mesh, {{{0, 1, 2, 3}, {}}, {{}}}, polygons), 0);
    EXPECT_EQ(polygons, (std::vector<HolePolygon>{{0, 1, 2, 3}}));

    EXPECT_EQ(Facetta::bridgeHoleLoops(*mesh, {{{0, 1}, {2, 99}}}, polygons), -9);
}

// Two small triangular loops bridged into one polygon: zipping it runs
// along the bridge and gives triangles that repeat a corner. The repair
// creates none of those faces.
TEST(OffsetRepair, TrianglesRepeatingACornerAreNotCreated) {
    // Outer loop 0-2 (the mesh border), island 3-5 (its face kept), and a
    // band of faces around bad vertices 6-8 between them.
    const std::vector<Point3> points{{3.199, -0.267, 0}, {-1.212, 2.516, 0}, {-1.562, -2.844, 0},
                                     {0.999, -0.027, 0}, {-0.937, 1.091, 0}, {-0.937, -1.145, 0}};
    std::vector<Point3> all = points;
    std::vector<std::vector<std::int32_t>> faces{{3, 4, 5}};
    const std::int32_t inner[3] = {3, 4, 5};
    for (std::int32_t i = 0; i < 3; ++i) {
        const std::int32_t o0 = i, o1 = (i + 1) % 3, i0 = inner[i], i1 = inner[(i + 1) % 3];
        all.push_back((points[o0] + points[o1] + points[i0] + points[i1]) * 0.25);
        const std::int32_t b = 6 + i;
        faces.insert(faces.end(), {{o0, o1, b}, {o1, i1, b}, {i1, i0, b}, {i0, o0, b}});
    }
    MeshPtr mesh = makeMesh(all, faces);
    bool up = false;
    flatArea(*mesh, up);
    ASSERT_TRUE(up);

    std::vector<HolePolygon> polygons;
    ASSERT_EQ(Facetta::bridgeHoleLoops(*mesh, {{{0, 1, 2}, {5, 4, 3}}}, polygons), 0);
    std::vector<HoleTriangle> triangles;
    ASSERT_EQ(Facetta::fillHolePolygon(*mesh, polygons.front(), triangles), 0);
    auto repeats = [](const auto& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; };
    EXPECT_TRUE(std::any_of(triangles.begin(), triangles.end(), repeats));

    ASSERT_EQ(Facetta::repairOffsetMesh(*mesh, {6, 7, 8}), 0);
    EXPECT_GT(mesh->getNumberOfFaces(), 1);
    for (std::int32_t f = -1; mesh->getNextFace(f) == 0;) {
        Ids c;
        mesh->getVerticesOfFace(f, c, true);
        EXPECT_FALSE(repeats(c)) << f;
        for (std::int32_t v : c) EXPECT_LT(v, 6);
    }
}

// The repair on flat grids: the holes are closed without overlap (the area
// stays), faces keep facing up, only the grid's own border stays open, and
// the bad vertices are gone.
TEST(OffsetRepair, RegionsAreCutOutAndClosed) {
    struct Case {
        const char* name;
        std::set<std::int32_t> bad;
        std::size_t loopsInFirstGroup;
        std::size_t polygons;
    };
    const int n = 8;
    std::set<std::int32_t> ring;
    for (int i = 2; i <= 6; ++i)
        for (int j = 2; j <= 6; ++j)
            if (std::max(std::abs(i - 4), std::abs(j - 4)) == 2) ring.insert(gridId(n, i, j));
    const std::vector<Case> cases{
        {"one vertex", {gridId(n, 4, 4)}, 1, 1},
        // The 1-rings of (2, 2) and (4, 4) share the vertex (3, 3): one
        // region, its border traced as one loop through that vertex twice.
        {"touching", {gridId(n, 2, 2), gridId(n, 4, 4)}, 1, 1},
        {"island", ring, 2, 1},
        {"on the border", {gridId(n, 4, 0)}, 1, 1},
    };
    for (const Case& c : cases) {
        MeshPtr grid = makeGrid(n, n);
        std::vector<Facetta::HoleLoopGroup> groups;
        ASSERT_EQ(Facetta::collectBadRegionLoops(*grid, c.bad, groups), 0) << c.name;
        ASSERT_EQ(groups.size(), 1u) << c.name;
        EXPECT_EQ(groups[0].size(), c.loopsInFirstGroup) << c.name;
        for (const auto& loop : groups[0])
            for (std::int32_t v : loop) EXPECT_EQ(c.bad.count(v), 0u) << c.name;
        std::vector<HolePolygon> polygons;
        ASSERT_EQ(Facetta::bridgeHoleLoops(*grid, groups, polygons), 0);
        EXPECT_EQ(polygons.size(), c.polygons) << c.name;

        ASSERT_EQ(Facetta::repairOffsetMesh(*grid, c.bad), 0) << c.name;
        for (std::int32_t v : c.bad) {
            EXPECT_FALSE(grid->getPointCloudI()->isEffectivePoint(v)) << c.name;
            Ids faces;
            grid->getAdjacentFacesOfVertex(v, faces);
            EXPECT_TRUE(faces.empty()) << c.name;
        }
        bool up = false;
        const double area = flatArea(*grid, up);
        EXPECT_TRUE(up) << c.name;
        EXPECT_NEAR(area, n * n, 1e-9) << c.name;
        EXPECT_EQ(borderLoops(*grid), 1) << c.name;
    }
}

} // namespace
