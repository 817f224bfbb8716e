// Face division of the ear-clipping boolean: ear clipping of loops, the loop
// queries and the division of one crossed face.

#include "PolyHedronTestSupport.h"

#include "boolean/PolyBoolean.h"

#include <facetta/PolyHedronI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using Facetta::PointOnFaceS;
using Facetta::PolyBoolean;
using Facetta::PolyEdgeS;
using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using Point3 = Numerix::PointT<double, 3>;
using Points = std::vector<PointOnFaceS>;

const Point3 kUp(0, 0, 1);

PointOnFaceS at(double x, double y, double z = 0.0) {
    PointOnFaceS p;
    p.point[0] = x;
    p.point[1] = y;
    p.point[2] = z;
    return p;
}

Point3 pointOf(const PointOnFaceS& p) { return Point3(p.point[0], p.point[1], p.point[2]); }

// A closed loop in segment form through the vertices.
Points loopOf(const std::vector<Point3>& vertices) {
    Points loop;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Point3& a = vertices[i];
        const Point3& b = vertices[(i + 1) % vertices.size()];
        loop.push_back(at(a[0], a[1], a[2]));
        loop.push_back(at(b[0], b[1], b[2]));
    }
    return loop;
}

double signedArea(const Points& triangles, std::size_t first) {
    const Point3 a = pointOf(triangles[first]), b = pointOf(triangles[first + 1]), c = pointOf(triangles[first + 2]);
    return 0.5 * (b - a).cross(c - a).dot(kUp);
}

struct ClipCase {
    const char* name;
    std::vector<Point3> polygon; // counter-clockwise about +z
    double area;
};

TEST(PolyBooleanEarClipping, PolygonsClipCompletelyIntoInnerTriangles) {
    const std::vector<ClipCase> cases{
        {"convex quadrangle", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 2.0},
        {"arrow", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}}, 10.0},
        {"comb", {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {4, 3, 0}, {3.5, 1, 0}, {3, 3, 0}, {2, 3, 0}, {1.5, 1, 0}, {1, 3, 0}, {0, 3, 0}},
         13.0},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        PolyBoolean boolean;
        Points loop = loopOf(c.polygon), triangles;
        ASSERT_EQ(boolean.calculateEarClipping(loop, kUp, triangles), 0);
        EXPECT_TRUE(loop.empty());
        ASSERT_EQ(triangles.size(), 3 * (c.polygon.size() - 2));
        // An ear cut at a reflex vertex would give a clockwise triangle and
        // cover area outside the polygon.
        double total = 0.0;
        for (std::size_t k = 0; k < triangles.size(); k += 3) {
            EXPECT_GT(signedArea(triangles, k), 0.0);
            total += signedArea(triangles, k);
        }
        EXPECT_NEAR(total, c.area, 1e-12);
    }
}

TEST(PolyBooleanEarClipping, LoopWithoutEarKeepsItsVertices) {
    PolyBoolean boolean;
    Points loop = loopOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), triangles;
    EXPECT_EQ(boolean.calculateEarClipping(loop, kUp, triangles), -1);
    EXPECT_TRUE(triangles.empty());
    EXPECT_EQ(loop.size(), 8u);
}

TEST(PolyBooleanEarClipping, LoopQueries) {
    PolyBoolean boolean;
    const Points square = loopOf({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    EXPECT_FALSE(boolean.isPointOutsideLoop(Point3(1, 1, 0), square, kUp));
    EXPECT_TRUE(boolean.isPointOutsideLoop(Point3(3, 1, 0), square, kUp));

    int edge = -1;
    double t = 0.0;
    ASSERT_EQ(boolean.findEdgeOfLoop(square, Point3(2, 0.5, 0), edge, t), 0);
    EXPECT_EQ(edge, 2);
    EXPECT_NEAR(t, 0.25, 1e-12);
    EXPECT_EQ(boolean.findEdgeOfLoop(square, Point3(1, 1, 0), edge, t), -1);
    EXPECT_EQ(boolean.findEdgeOfLoop(Points{at(0, 0)}, Point3(0, 0, 0), edge, t), -1);
}

// One face (0, 0, 0), (4, 0, 0), (0, 4, 0) of a mesh with the crossing
// points as further vertices, divided along the given segments.
struct Division {
    MeshPtr mesh;
    MeshPtr reference;
    std::vector<std::int32_t> crossingIds;
    PolyBoolean boolean;
    std::set<PolyEdgeS> edges;
    std::vector<std::int32_t> traceList;
    Facetta::DividedFaceS record;
    std::set<std::int32_t> seeds;
    int status = 0;

    // reference holds one face per segment: the other mesh's face for it.
    Division(const std::vector<Point3>& crossings, const std::vector<std::pair<Points::value_type, Points::value_type>>&
                                                       segments,
             const std::vector<std::vector<Point3>>& referenceFaces) {
        mesh = makeMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {{0, 1, 2}});
        for (const Point3& p : crossings) {
            std::int32_t id = -1;
            mesh->createVertex(p, id, -1);
            crossingIds.push_back(id);
        }
        std::vector<Point3> points;
        std::vector<std::vector<std::int32_t>> faces;
        for (const auto& f : referenceFaces) {
            const auto base = static_cast<std::int32_t>(points.size());
            points.insert(points.end(), f.begin(), f.end());
            faces.push_back({base, base + 1, base + 2});
        }
        reference = makeMesh(points, faces);
        boolean.setCrossingVertices(crossings, crossingIds);
        status = boolean.triangulateForFace(mesh.get(), reference.get(), 0, segments, edges, traceList, record, seeds);
    }

    double area(std::int32_t face) const {
        Point3 n;
        double a = 0.0;
        mesh->getNormalOfFace(face, n, &a);
        return n.dot(kUp) > 0 ? a : -a;
    }
    bool hasEdge(std::int32_t a, std::int32_t b) const {
        std::vector<std::int32_t> faces;
        return mesh->getAdjacentFacesOfEdge(a, b, faces) == 0 && !faces.empty();
    }
};

std::pair<PointOnFaceS, PointOnFaceS> segment(const PointOnFaceS& a, const PointOnFaceS& b, std::int32_t other = 0) {
    std::pair<PointOnFaceS, PointOnFaceS> s{a, b};
    s.first.faceId = s.second.faceId = 0;
    s.first.otherId = s.second.otherId = other;
    return s;
}

// The other mesh's face seen from the corner (0, 0, 0): its normal is
// (1, 1, 0) / sqrt 2, so the corner side lies inside.
const std::vector<Point3> kDiagonalWall{{2, 0, 0}, {0, 2, 0}, {1, 1, 1}};

TEST(PolyBooleanFaceDivision, EdgeToEdgeCutGivesThreeTrianglesAndSeedsTheInnerSide) {
    struct Case {
        const char* name;
        PointOnFaceS p, q;
    };
    // The second case gives the section points with -0.0 coordinates: they
    // are the same crossing points.
    for (const Case& c : {Case{"plain", at(2, 0), at(0, 2)}, Case{"negative zero", at(2, -0.0, -0.0), at(-0.0, 2, -0.0)}}) {
        SCOPED_TRACE(c.name);
        Division d({{2, 0, 0}, {0, 2, 0}}, {segment(c.p, c.q)}, {kDiagonalWall});
        ASSERT_EQ(d.status, 0);
        ASSERT_EQ(d.record.newFaces.size(), 3u);
        EXPECT_EQ(d.record.faceId, 0);
        EXPECT_EQ(d.record.cornerIds, (std::vector<std::int32_t>{0, 1, 2}));
        double total = 0.0;
        for (std::int32_t f : d.record.newFaces) {
            EXPECT_GT(d.area(f), 0.0);
            total += d.area(f);
        }
        EXPECT_NEAR(total, 8.0, 1e-12);
        EXPECT_EQ(d.edges, (std::set<PolyEdgeS>{PolyEdgeS(d.crossingIds[0], d.crossingIds[1])}));
        EXPECT_TRUE(d.hasEdge(d.crossingIds[0], d.crossingIds[1]));
        ASSERT_EQ(d.seeds.size(), 1u);
        EXPECT_NEAR(d.area(*d.seeds.begin()), 2.0, 1e-12);
    }
}

TEST(PolyBooleanFaceDivision, StraightChainAlongAFaceEdgeIsInserted) {
    Division d({{1, 0, 0}, {3, 0, 0}}, {segment(at(1, 0), at(3, 0))}, {{{0, 0, -1}, {4, 0, -1}, {2, 0, 1}}});
    ASSERT_EQ(d.status, 0);
    ASSERT_EQ(d.record.newFaces.size(), 3u);
    double total = 0.0;
    for (std::int32_t f : d.record.newFaces) {
        EXPECT_GT(d.area(f), 1e-9);
        total += d.area(f);
    }
    EXPECT_NEAR(total, 8.0, 1e-12);
    EXPECT_TRUE(d.hasEdge(0, d.crossingIds[0]));
    EXPECT_TRUE(d.hasEdge(d.crossingIds[0], d.crossingIds[1]));
    EXPECT_TRUE(d.hasEdge(d.crossingIds[1], 1));
}

TEST(PolyBooleanFaceDivision, ClosedLoopInsideTheFaceSeedsItsInside) {
    const std::vector<Point3> loop{{1, 1, 0}, {1.5, 1, 0}, {1, 1.5, 0}};
    const PointOnFaceS a = at(1, 1), b = at(1.5, 1), c = at(1, 1.5);
    // Walls standing on the loop's sides, facing out of the loop.
    Division d(loop, {segment(a, b, 0), segment(b, c, 1), segment(c, a, 2)},
               {{{1, 1, -1}, {1.5, 1, -1}, {1.25, 1, 1}},
                {{1, 1.5, 1}, {1.5, 1, 1}, {1.25, 1.25, -1}},
                {{1, 1.5, -1}, {1, 1, -1}, {1, 1.25, 1}}});
    ASSERT_EQ(d.status, 0);
    double total = 0.0, seeded = 0.0;
    for (std::int32_t f : d.record.newFaces) {
        EXPECT_GT(d.area(f), 0.0);
        total += d.area(f);
        if (d.seeds.count(f)) seeded += d.area(f);
    }
    EXPECT_NEAR(total, 8.0, 1e-12);
    EXPECT_NEAR(seeded, 0.125, 1e-12);
    EXPECT_EQ(d.edges.size(), 3u);
}

// A crossing point that reused the face's corner (0, 0, 0), a little away
// from it, starts a section that runs almost straight across the face. The
// division must be made with the corner where the triangles get it, or the
// two sides fold over each other along the section.
TEST(PolyBooleanFaceDivision, SectionFromAReusedCornerDoesNotFold) {
    for (const double bend : {1e-6, -1e-6}) {
        SCOPED_TRACE(bend);
        MeshPtr mesh = makeMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {{0, 1, 2}});
        const std::vector<Point3> crossings{{1e-5, 0, 0}, {1, 1 + bend, 0}, {2, 2, 0}};
        std::vector<std::int32_t> ids{0};
        for (std::size_t k = 1; k < crossings.size(); ++k) {
            std::int32_t id = -1;
            mesh->createVertex(crossings[k], id, -1);
            ids.push_back(id);
        }
        MeshPtr reference = makeMesh({{1, 1, -1}, {0, 0, -1}, {0.5, 0.5, 1}, {2, 2, -1}, {1, 1, -1}, {1.5, 1.5, 1}},
                                     {{0, 1, 2}, {3, 4, 5}});
        PolyBoolean boolean;
        boolean.setCrossingVertices(crossings, ids);
        std::set<PolyEdgeS> edges;
        std::vector<std::int32_t> traceList;
        Facetta::DividedFaceS record;
        std::set<std::int32_t> seeds;
        const std::vector<std::pair<PointOnFaceS, PointOnFaceS>> segments{
            segment(at(1e-5, 0), at(1, 1 + bend), 0), segment(at(1, 1 + bend), at(2, 2), 1)};
        ASSERT_EQ(boolean.triangulateForFace(mesh.get(), reference.get(), 0, segments, edges, traceList, record, seeds), 0);
        double total = 0.0;
        for (std::int32_t f : record.newFaces) {
            Point3 n;
            double a = 0.0;
            mesh->getNormalOfFace(f, n, &a);
            EXPECT_GT(n.dot(kUp), 0.0) << "face " << f << " turned over";
            total += n.dot(kUp) > 0 ? a : -a;
        }
        EXPECT_NEAR(total, 8.0, 1e-9);
    }
}

// A wall through the point with the given horizontal normal.
std::vector<Point3> wallFacing(const Point3& at, double nx, double ny) {
    return {at, at + Point3(-ny, nx, 0), at + Point3(0, 0, 1)};
}

// A section bent slightly at m leaves a sliver between the chord and the
// section, on the far side, with all three corners on the section. The other
// mesh's faces turn a little along the section, as on any curved surface, so
// the plane of one piece's face puts the sliver's far corner behind it; the
// sliver must not seed the removal of the far side.
TEST(PolyBooleanFaceDivision, SliverAlongABentSectionSeedsNothing) {
    const double bend = 1e-3, turn = 1e-3;
    const Point3 a(2, 0, 0), m(1 - bend, 1 - bend, 0), b(0, 2, 0);
    Division d({a, m, b}, {segment(at(2, 0), at(1 - bend, 1 - bend), 0), segment(at(1 - bend, 1 - bend), at(0, 2), 1)},
               {wallFacing((a + m) * 0.5, 1 + turn, 1 - turn), wallFacing((m + b) * 0.5, 1 - turn, 1 + turn)});
    ASSERT_EQ(d.status, 0);
    double total = 0.0, seeded = 0.0;
    bool sliver = false;
    for (std::int32_t f : d.record.newFaces) {
        std::vector<std::int32_t> corners;
        d.mesh->getVerticesOfFace(f, corners, true);
        std::set<std::int32_t> ids(corners.begin(), corners.end());
        if (ids == std::set<std::int32_t>(d.crossingIds.begin(), d.crossingIds.end())) {
            sliver = true;
            EXPECT_FALSE(d.seeds.count(f));
        }
        total += d.area(f);
        if (d.seeds.count(f)) seeded += d.area(f);
    }
    EXPECT_TRUE(sliver);
    EXPECT_NEAR(total, 8.0, 1e-12);
    // The corner side: the triangle (0, 0), a, b less the sliver.
    EXPECT_NEAR(seeded, 2.0 - 2.0 * bend, 1e-12);
}

} // namespace

namespace {

// A division that would leave part of the seam open fails the face: a chain
// that lies in no single polygon, and a chain doubling back on itself, whose
// polygon without area has no ear.
TEST(PolyBooleanFaceDivision, OpenSeamFailsTheFace) {
    {
        SCOPED_TRACE("crossing chains");
        Division d({{1, 0, 0}, {1, 3, 0}, {0.5, 0, 0}, {2, 2, 0}},
                   {segment(at(1, 0), at(1, 3)), segment(at(0.5, 0), at(2, 2))}, {kDiagonalWall});
        EXPECT_EQ(d.status, -9);
    }
    {
        SCOPED_TRACE("chain doubling back");
        const std::vector<Point3> p{{1, 0, 0}, {1, 2, 0}, {1, 1, 0}, {1, 5e-5, 0}};
        std::vector<std::pair<PointOnFaceS, PointOnFaceS>> segments;
        for (std::size_t i = 0; i + 1 < p.size(); ++i)
            segments.push_back(segment(at(p[i][0], p[i][1]), at(p[i + 1][0], p[i + 1][1])));
        Division d(p, segments, {kDiagonalWall});
        EXPECT_EQ(d.status, -9);
    }
}

} // namespace

namespace {

// Two section points closer than the join distance: each chain joins at the
// point it really shares, so every piece becomes an edge.
TEST(PolyBooleanFaceDivision, CloseJointsJoinTheirOwnChains) {
    const Point3 q(1, 0, 0), p1(1, 1, 0), p0(1.00005, 1, 0), p2(3, 1, 0);
    auto on = [](const Point3& p) { return at(p[0], p[1], p[2]); };
    Division d({q, p1, p0, p2}, {segment(on(p0), on(p1)), segment(on(p0), on(p2)), segment(on(q), on(p1))},
               {kDiagonalWall});
    ASSERT_EQ(d.status, 0);
    EXPECT_TRUE(d.hasEdge(d.crossingIds[0], d.crossingIds[1]));
    EXPECT_TRUE(d.hasEdge(d.crossingIds[1], d.crossingIds[2]));
    EXPECT_TRUE(d.hasEdge(d.crossingIds[2], d.crossingIds[3]));
    double total = 0.0;
    for (std::int32_t f : d.record.newFaces) total += d.area(f);
    EXPECT_NEAR(total, 8.0, 1e-12);
}

} // namespace

namespace {

// Around a pole: two needles (c, x1, s, x2) stay whole because their crossing
// points merged into v, while the neighbours on either side were divided with
// v on the edges they share with the needles. Optionally only one needle has
// a divided neighbour: a crack the heal must not touch.
struct CollapsedNeedles {
    MeshPtr mesh;
    std::int32_t c = 0, x1 = 1, s = 2, x2 = 3, y1 = 4, y2 = 5, v = 6, w1 = 7, w2 = 8;

    explicit CollapsedNeedles(bool bothSides) {
        const std::vector<Point3> points{{0, 0, 0},        {1, -0.001, 0}, {1, 0, 0},
                                         {1, 0.001, 0},    {1, -0.01, 0},  {1, 0.01, 0},
                                         {0.01, 0, 0},     {0.01, -1e-4, 0}, {0.01, 1e-4, 0}};
        std::vector<std::vector<std::int32_t>> faces{{x1, s, c}, {c, s, x2},
                                                     // neighbour 1, divided: cap and two big pieces
                                                     {c, w1, v}, {v, w1, y1}, {v, y1, x1}};
        if (bothSides) {
            faces.push_back({c, v, w2});
            faces.push_back({v, x2, y2});
            faces.push_back({v, y2, w2});
        } else {
            faces.push_back({c, x2, y2});
        }
        mesh = makeMesh(points, faces);
    }
    std::size_t facesOn(std::int32_t a, std::int32_t b) const {
        std::vector<std::int32_t> f;
        return mesh->getAdjacentFacesOfEdge(a, b, f) == 0 ? f.size() : 0;
    }
};

TEST(PolyBooleanFaceDivision, NeedlesWhoseCrossingsMergedAreSplitAndTheCrackCloses) {
    CollapsedNeedles n(true);
    ASSERT_EQ(n.facesOn(n.c, n.x1), 1u); // the crack: c -> x1 -> v -> x2 -> c
    PolyBoolean boolean;
    boolean.setTolerance(1e-3);
    ASSERT_EQ(boolean.healCollapsedCrossings(n.mesh.get(), {n.v}), 0);
    EXPECT_EQ(n.mesh->getNumberOfFaces(), 8);
    for (const auto& [a, b] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {n.c, n.v}, {n.v, n.x1}, {n.v, n.x2}, {n.v, n.s}})
        EXPECT_EQ(n.facesOn(a, b), 2u) << a << "-" << b;
    EXPECT_EQ(n.facesOn(n.c, n.s), 0u);
    EXPECT_EQ(n.facesOn(n.c, n.x1), 0u);
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*n.mesh));
}

TEST(PolyBooleanFaceDivision, ALoneCrackAtACrossingVertexIsLeftToTheSeamCleanUp) {
    CollapsedNeedles n(false);
    const int before = n.mesh->getNumberOfFaces();
    PolyBoolean boolean;
    boolean.setTolerance(1e-3);
    ASSERT_EQ(boolean.healCollapsedCrossings(n.mesh.get(), {n.v, -1}), 0);
    EXPECT_EQ(n.mesh->getNumberOfFaces(), before);
    EXPECT_EQ(n.facesOn(n.c, n.x1), 1u);
}

} // namespace
