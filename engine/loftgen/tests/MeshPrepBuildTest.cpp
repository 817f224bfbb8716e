#include "MeshPrepFixtures.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/MeshData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace meshfix;

struct MeshGuard {
    MeshData m;
    ~MeshGuard() { mesh3FreMeshData(&m); }
};

int build(std::vector<double> tri, MeshData* out) {
    return mesh3GenMeshData(static_cast<std::int32_t>(tri.size() / 9), tri.data(), out);
}

TEST(MeshPrepBuild, CubeWeldsIntoClosedMesh) {
    MeshGuard g;
    ASSERT_EQ(build(cube(), &g.m), 0);
    EXPECT_EQ(g.m.numvx, 8);
    EXPECT_EQ(g.m.numed, 18);
    EXPECT_EQ(g.m.numlp, 13);
    const Counts c = liveCounts(g.m);
    EXPECT_EQ(c.polygons, 12);
    EXPECT_EQ(c.edges, 18);
    EXPECT_EQ(c.vertices, 8);
    EXPECT_TRUE(consistent(g.m));
    // closed: polygon 0 runs along no edge
    for (int e = 0; e < g.m.numed; ++e) {
        EXPECT_NE(g.m.edlist[e].lp0, 0);
        EXPECT_NE(g.m.edlist[e].lp1, 0);
    }
    EXPECT_EQ(g.m.bdlist, nullptr);
}

TEST(MeshPrepBuild, SingleTriangleGetsOuterFace) {
    MeshGuard g;
    ASSERT_EQ(build({0, 0, 0, 1, 0, 0, 0, 1, 0}, &g.m), 0);
    ASSERT_EQ(g.m.numed, 3);
    ASSERT_EQ(g.m.numlp, 2);
    EXPECT_TRUE(consistent(g.m));
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(g.m.edlist[e].flag, 1);
        EXPECT_EQ(g.m.edlist[e].lp0, 1);
        EXPECT_EQ(g.m.edlist[e].lp1, 0);
    }
    // first edge of polygon 1: its side from corner 2 back to corner 0
    const MeshEdge& first = g.m.edlist[g.m.lplist[1].ed];
    EXPECT_EQ(first.vx0, 2);
    EXPECT_EQ(first.vx1, 0);
    // the outer face walks the loop the other way
    std::vector<WalkStep> steps(16);
    std::int32_t n = 0;
    ASSERT_EQ(meshWalkPolygon(g.m, 0, 16, steps.data(), &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(steps[0].end, g.m.edlist[steps[0].edge].vx0);
}

TEST(MeshPrepBuild, DropsDuplicateInconsistentAndThirdTriangles) {
    const std::vector<double> base = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    struct Case {
        const char* name;
        std::vector<double> extra;  // triangles after the base one
        int keptPolygons;
        TopoDropCounts drops;
    };
    const std::vector<Case> cases = {
        {"duplicate", {0, 0, 0, 1, 0, 0, 0, 1, 0}, 1, {1, 0, 0, 0}},
        {"consistent neighbour", {1, 0, 0, 1, 1, 0, 0, 1, 0}, 2, {0, 0, 0, 0}},
        {"inconsistent neighbour", {1, 0, 0, 0, 1, 0, 1, 1, 0}, 1, {0, 1, 0, 0}},
        {"third on an edge", {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0.5, 0.5, 1}, 2, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<double> tri = base;
        tri.insert(tri.end(), c.extra.begin(), c.extra.end());
        const std::int32_t nt = static_cast<std::int32_t>(tri.size() / 9);
        std::vector<std::int32_t> map(3 * nt);
        std::vector<double> pts(9 * nt);
        std::int32_t nv = 0;
        ASSERT_EQ(mesh3MergeMeshVrtx(nt, tri.data(), 1e-6, map.data(), &nv, pts.data()), 0);
        MeshGuard g;
        TopoDropCounts drops;
        ASSERT_EQ(mesh3BuildMeshTopo(nv, pts.data(), nt, map.data(), &g.m, &drops), 0) << c.name;
        EXPECT_EQ(g.m.numlp - 1, c.keptPolygons) << c.name;
        EXPECT_EQ(drops.duplicate, c.drops.duplicate) << c.name;
        EXPECT_EQ(drops.inconsistent, c.drops.inconsistent) << c.name;
        EXPECT_EQ(drops.third, c.drops.third) << c.name;
        EXPECT_TRUE(consistent(g.m)) << c.name;
    }
}

TEST(MeshPrepBuild, DegenerateTrianglesAreCompactedAway) {
    std::vector<double> tri = {0, 0, 0, 1e-11, 0, 0, 0, 1, 0,  // short side
                               0, 0, 0, 1, 0, 0, 0, 1, 0,
                               0, 0, 0, NAN, 0, 0, 0, 1, 0};  // not a number
    std::int32_t n = 3;
    EXPECT_EQ(mesh3DelDegenPolygon(&n, tri.data()), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(tri[3], 1.0);

    MeshGuard g;
    std::vector<double> only = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    ASSERT_EQ(mesh3GenMeshData(1, only.data(), &g.m), 0);
    EXPECT_EQ(g.m.numlp, 1);  // the outer face only
    EXPECT_EQ(g.m.numed, 0);
}

TEST(MeshPrepBuild, MergeToleranceIsStrictAndFloored) {
    // direct search: a corner just inside the tolerance merges, one at it does not
    const double t = 1e-3;
    std::vector<double> tri = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.999e-3, 0, 0, 5, 0, 0, 0, 5, 0};
    std::vector<std::int32_t> map(6);
    std::vector<double> pts(18);
    std::int32_t nv = 0;
    ASSERT_EQ(mesh3MergeMeshVrtx(2, tri.data(), t, map.data(), &nv, pts.data()), 0);
    EXPECT_EQ(map[3], 0);
    EXPECT_EQ(pts[0], 0.0);  // the first corner's coordinates, not an average
    tri[9] = 2e-3;
    ASSERT_EQ(mesh3MergeMeshVrtx(2, tri.data(), 2e-3, map.data(), &nv, pts.data()), 0);
    EXPECT_NE(map[3], 0);
}

TEST(MeshPrepBuild, GridAndDirectSearchAgree) {
    // 42 triangles use the direct search, 43 the grid search; both weld a grid the same
    for (int ntri : {42, 43}) {
        std::vector<double> tri = grid(5);  // 50 triangles
        tri.resize(9 * ntri);
        std::vector<std::int32_t> map(3 * ntri);
        std::vector<double> pts(9 * ntri);
        std::int32_t nv = 0;
        ASSERT_EQ(mesh3MergeMeshVrtx(ntri, tri.data(), 1e-3, map.data(), &nv, pts.data()), 0);
        for (int i = 0; i < 3 * ntri; ++i) {
            for (int a = 0; a < 3; ++a) {
                EXPECT_EQ(pts[3 * map[i] + a], tri[3 * i + a]);
            }
        }
        std::set<std::array<double, 3>> distinct;
        for (int i = 0; i < 3 * ntri; ++i) {
            distinct.insert({tri[3 * i], tri[3 * i + 1], tri[3 * i + 2]});
        }
        EXPECT_EQ(nv, static_cast<int>(distinct.size())) << ntri;
    }
}

TEST(MeshPrepBuild, ManyCornersAtOnePointHaveNoCap) {
    // A fan of 300 triangles around one centre: 300 corners share a point.
    std::vector<double> tri;
    const int n = 300;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * M_PI * i / n;
        const double a1 = 2 * M_PI * (i + 1) / n;
        const double c[3] = {0, 0, 0};
        const double p[3] = {std::cos(a0), std::sin(a0), 0};
        const double q[3] = {std::cos(a1), std::sin(a1), 0};
        pushTri(tri, c, p, q);
    }
    MeshGuard g;
    ASSERT_EQ(build(tri, &g.m), 0);
    EXPECT_EQ(g.m.numvx, n + 1);
    EXPECT_EQ(liveCounts(g.m).polygons, n);
    EXPECT_TRUE(consistent(g.m));
}

TEST(MeshPrepBuild, SphereAndTorusAreClosedAndEulerHolds) {
    struct Case {
        std::vector<double> tri;
        int euler;
    };
    const std::vector<Case> cases = {{sphere(1.0, 16, 8), 2}, {torus(3, 1, 12, 8), 0}, {grid(6), 1}};
    for (const Case& c : cases) {
        MeshGuard g;
        ASSERT_EQ(build(c.tri, &g.m), 0);
        const Counts k = liveCounts(g.m);
        EXPECT_EQ(k.vertices - k.edges + k.polygons, c.euler);
        EXPECT_TRUE(consistent(g.m));
    }
}

TEST(MeshPrepRecord, AllocCopyScaleRelease) {
    MeshGuard a;
    ASSERT_EQ(mesh3AlcMeshData(4, 5, 6, 0, &a.m), 0);
    EXPECT_EQ(a.m.bdloop, nullptr);
    EXPECT_EQ(a.m.bdlist, nullptr);
    MeshGuard b;
    ASSERT_EQ(mesh3AlcMeshData(4, 5, 6, 3, &b.m), 0);
    ASSERT_NE(b.m.bdloop, nullptr);
    EXPECT_EQ(b.m.bdlist[2], 0);

    MeshGuard src;
    ASSERT_EQ(build(cube(), &src.m), 0);
    src.m.vxlist[3].flag = 0;  // a dead vertex keeps its place when scaled
    const MeshVrtx dead = src.m.vxlist[3];
    const MeshVrtx live = src.m.vxlist[6];
    MeshGuard copy;
    ASSERT_EQ(mesh3CopyMeshData(src.m, &copy.m), 0);
    EXPECT_EQ(copy.m.maxed, src.m.numed);
    EXPECT_EQ(copy.m.numlp, src.m.numlp);
    EXPECT_NE(copy.m.vxlist, src.m.vxlist);
    ASSERT_EQ(mesh3ScalingMeshData(2.5, &copy.m), 0);
    EXPECT_EQ(copy.m.vxlist[3].x, dead.x);
    EXPECT_EQ(copy.m.vxlist[6].x, 2.5 * live.x);
    EXPECT_EQ(src.m.vxlist[6].x, live.x);
    mesh3FreMeshData(&copy.m);
    EXPECT_EQ(copy.m.numvx, 0);
    EXPECT_EQ(mesh3FreMeshData(&copy.m), 0);  // again, on the zeroed record
}

TEST(MeshPrepRecord, WalkFailsOffItsFirstEdge) {
    MeshGuard g;
    ASSERT_EQ(build(cube(), &g.m), 0);
    // polygon 1 pointed at an edge it does not use
    std::int32_t other = 0;
    while (g.m.edlist[other].lp0 == 1 || g.m.edlist[other].lp1 == 1) {
        ++other;
    }
    g.m.lplist[1].ed = other;
    std::int32_t n = -1;
    EXPECT_EQ(meshWalkPolygon(g.m, 1, 16, nullptr, &n), 1);
    EXPECT_EQ(n, 0);
}

} // namespace
