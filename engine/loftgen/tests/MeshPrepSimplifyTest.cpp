#include "MeshPrepFixtures.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/MeshNeigh.h"
#include "meshprep/SharpEdge.h"
#include "meshprep/Simplify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace meshfix;

struct Holder {
    MeshData m;
    ~Holder() { mesh3FreMeshData(&m); }
};

void build(std::vector<double> tri, MeshData* m) {
    ASSERT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(tri.size() / 9), tri.data(), m), 0);
}

// Position and ring normal of every vertex slot.
std::vector<float> initForm(const MeshData& m) {
    std::vector<float> f(6 * static_cast<std::size_t>(m.numvx), 0.0f);
    std::vector<std::int32_t> a(256), b(256), c(256);
    for (int v = 0; v < m.numvx; ++v) {
        const MeshVrtx& x = m.vxlist[v];
        f[6 * v] = static_cast<float>(x.x);
        f[6 * v + 1] = static_cast<float>(x.y);
        f[6 * v + 2] = static_cast<float>(x.z);
        std::int32_t n = 0;
        double area = 0, nrm[3] = {0, 0, 0};
        if (x.flag != 0) {
            polyCalcVrtxNormVec(m, v, 256, &n, &area, nrm, a.data(), b.data(), c.data());
        }
        for (int k = 0; k < 3; ++k) {
            f[6 * v + 3 + k] = static_cast<float>(nrm[k]);
        }
    }
    return f;
}

TEST(MeshPrepCollapse, FanCheckVerdicts) {
    // square ring around the origin, counter-clockwise seen from +z
    const double ring[12] = {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0};
    struct Case {
        double p[3];
        int verdict;
    };
    for (const Case c : {Case{{0, 0, 0}, 0}, Case{{0.5, 0.2, 0}, 0}, Case{{2, 0, 0}, 2}, Case{{0.999, 0, 0}, 1}}) {
        std::int32_t v = -1;
        pntsCheckFan(c.p, 4, ring, kFanTolerance, &v);
        EXPECT_EQ(v, c.verdict) << c.p[0];
    }
    const double line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};  // no ring normal: accepted
    const double p[3] = {5, 5, 5};
    std::int32_t v = -1;
    pntsCheckFan(p, 3, line, kFanTolerance, &v);
    EXPECT_EQ(v, 0);
}

TEST(MeshPrepCollapse, InteriorEdgeCollapseKeepsMeshValid) {
    Holder h;
    build(torus(3, 1, 12, 8), &h.m);
    const Counts before = liveCounts(h.m);
    CollapseScratch s;
    std::vector<std::int32_t> changed;
    std::int32_t parents[4];
    std::int32_t collapsed = 0;
    const MeshEdge e = h.m.edlist[5];
    const double mid[3] = {(h.m.vxlist[e.vx0].x + h.m.vxlist[e.vx1].x) / 2,
                           (h.m.vxlist[e.vx0].y + h.m.vxlist[e.vx1].y) / 2,
                           (h.m.vxlist[e.vx0].z + h.m.vxlist[e.vx1].z) / 2};
    ASSERT_EQ(mesh3CollapseEdge(&h.m, 5, 100.0, kFanTolerance, mid, &collapsed, &changed, parents, &s), 0);
    ASSERT_EQ(collapsed, 1);
    const Counts after = liveCounts(h.m);
    EXPECT_EQ(after.edges, before.edges - 3);
    EXPECT_EQ(after.polygons, before.polygons - 2);
    EXPECT_EQ(after.vertices, before.vertices - 1);
    EXPECT_EQ(mesh3CheckMeshData(h.m), 0);
    EXPECT_TRUE(consistent(h.m));
    EXPECT_EQ(h.m.lplist[parents[1]].flag, 0);
    EXPECT_EQ(h.m.lplist[parents[0]].flag, 1);
    EXPECT_FALSE(changed.empty());
}

TEST(MeshPrepCollapse, BoundaryAndValenceThreeAreRefused) {
    Holder h;
    build(grid(3), &h.m);
    CollapseScratch s;
    std::vector<std::int32_t> changed;
    std::int32_t parents[4];
    for (int e = 0; e < h.m.numed; ++e) {
        const MeshEdge& ed = h.m.edlist[e];
        const double p[3] = {h.m.vxlist[ed.vx0].x, h.m.vxlist[ed.vx0].y, 0};
        std::int32_t collapsed = 0;
        const bool boundary = [&] {
            for (int v : {ed.vx0, ed.vx1}) {
                const MeshVrtx& x = h.m.vxlist[v];
                if (x.x == 0 || x.y == 0 || x.x == 3 || x.y == 3) {
                    return true;
                }
            }
            return false;
        }();
        if (!boundary) {
            continue;
        }
        mesh3CollapseEdge(&h.m, e, 100.0, kFanTolerance, p, &collapsed, &changed, parents, &s);
        EXPECT_EQ(collapsed, 0) << e;
    }
    // a tetrahedron: every vertex has valence 3
    const double t[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<double> tet;
    pushTri(tet, t[0], t[2], t[1]);
    pushTri(tet, t[0], t[1], t[3]);
    pushTri(tet, t[1], t[2], t[3]);
    pushTri(tet, t[0], t[3], t[2]);
    Holder th;
    build(tet, &th.m);
    for (int e = 0; e < th.m.numed; ++e) {
        std::int32_t collapsed = 0;
        const double p[3] = {0.1, 0.1, 0.1};
        mesh3CollapseEdge(&th.m, e, 100.0, kFanTolerance, p, &collapsed, &changed, parents, &s);
        EXPECT_EQ(collapsed, 0);
    }
}

TEST(MeshPrepSimplify, PassesKeepAValidMeshOnTheSurface) {
    for (int flagsOn : {1, 2}) {
        Holder in;
        build(fineCube(4), &in.m);
        std::vector<std::uint8_t> flags(in.m.numed);
        std::int32_t nsharp = 0;
        polyCalcSharpEdges(in.m, 30.0, &nsharp, flags.data());
        const std::vector<float> form = initForm(in.m);
        Holder out;
        std::vector<std::int32_t> map(in.m.numlp, -1);
        ASSERT_EQ(mesh3SimpleMeshData(in.m, flags.data(), form.data(), flagsOn == 1, 0.5, flagsOn == 2, 0.5, 1e-6,
                                      &out.m, map.data()),
                  0);
        EXPECT_EQ(mesh3CheckMeshData(out.m), 0);
        const Counts k = liveCounts(out.m);
        EXPECT_LT(k.polygons, liveCounts(in.m).polygons);
        EXPECT_EQ(k.vertices - k.edges + k.polygons, 2);
        EXPECT_EQ(k.edges, out.m.numed);  // compacted: no dead slot
        // every vertex stays on the cube's surface (tangent tolerance 1e-6)
        for (int v = 0; v < out.m.numvx; ++v) {
            const MeshVrtx& x = out.m.vxlist[v];
            const double d = std::min({std::fabs(x.x), std::fabs(x.x - 1), std::fabs(x.y), std::fabs(x.y - 1),
                                       std::fabs(x.z), std::fabs(x.z - 1)});
            EXPECT_LT(d, 1e-6);
        }
        // flagged creases are never collapsed themselves, so some stay
        std::vector<std::uint8_t> outFlags(out.m.numed);
        std::int32_t outSharp = 0;
        polyCalcSharpEdges(out.m, 30.0, &outSharp, outFlags.data());
        EXPECT_GT(outSharp, 12);
        EXPECT_EQ(map[0], 0);
        for (int i = 1; i < in.m.numlp; ++i) {
            EXPECT_GT(map[i], 0);
            EXPECT_LT(map[i], out.m.numlp);
        }
    }
}

TEST(MeshPrepSimplify, RateOneAndNoFlagsCollapseNothing) {
    Holder in;
    build(torus(3, 1, 12, 8), &in.m);
    std::vector<std::uint8_t> flags(in.m.numed, 0);
    const std::vector<float> form = initForm(in.m);
    for (const auto& cfg : {std::array<double, 3>{1, 1, 1.0}, std::array<double, 3>{0, 0, 0.0}}) {
        Holder out;
        std::vector<std::int32_t> map(in.m.numlp);
        ASSERT_EQ(mesh3SimpleMeshData(in.m, flags.data(), form.data(), static_cast<int>(cfg[0]), cfg[2],
                                      static_cast<int>(cfg[1]), cfg[2], 1.0, &out.m, map.data()),
                  0);
        EXPECT_EQ(liveCounts(out.m).polygons, liveCounts(in.m).polygons);
        for (int i = 1; i < in.m.numlp; ++i) {
            EXPECT_EQ(map[i], i);
        }
    }
}

TEST(MeshPrepSimplify, QuadricPassReducesATorusWithinTolerance) {
    Holder in;
    build(torus(3, 1, 32, 16), &in.m);
    std::vector<std::uint8_t> flags(in.m.numed, 0);
    const std::vector<float> form = initForm(in.m);
    Holder out;
    std::vector<std::int32_t> map(in.m.numlp);
    ASSERT_EQ(mesh3SimpleMeshData(in.m, flags.data(), form.data(), 0, 0.0, 1, 0.4, 0.05, &out.m, map.data()), 0);
    const Counts k = liveCounts(out.m);
    EXPECT_LT(k.polygons, liveCounts(in.m).polygons * 3 / 4);
    EXPECT_EQ(k.vertices - k.edges + k.polygons, 0);
    EXPECT_TRUE(consistent(out.m));
    for (int v = 0; v < out.m.numvx; ++v) {
        const MeshVrtx& x = out.m.vxlist[v];
        const double rho = std::hypot(x.x, x.y) - 3;
        EXPECT_NEAR(std::hypot(rho, x.z), 1.0, 0.08);
    }
}

TEST(MeshPrepSimplify, CheckFindsBrokenMeshes) {
    Holder h;
    build(cube(), &h.m);
    EXPECT_EQ(mesh3CheckMeshData(h.m), 0);
    struct Case {
        const char* what;
        int status;
        void (*spoil)(MeshData&);
    };
    const Case cases[] = {
        {"dead vertex", 11, [](MeshData& m) { m.vxlist[m.edlist[0].vx0].flag = 0; }},
        {"dead polygon", 13, [](MeshData& m) { m.lplist[m.edlist[0].lp0].flag = 0; }},
        {"successor elsewhere", 5,
         [](MeshData& m) {
             for (int e = 1; e < m.numed; ++e) {
                 const MeshEdge& o = m.edlist[e];
                 const MeshEdge& z = m.edlist[0];
                 if (o.vx0 != z.vx0 && o.vx0 != z.vx1 && o.vx1 != z.vx0 && o.vx1 != z.vx1) {
                     m.edlist[0].ed0 = e;
                     return;
                 }
             }
         }},
    };
    for (const Case& c : cases) {
        Holder copy;
        ASSERT_EQ(mesh3CopyMeshData(h.m, &copy.m), 0);
        c.spoil(copy.m);
        EXPECT_NE(mesh3CheckMeshData(copy.m), 0) << c.what;
    }
}

} // namespace
