// Vertex and polygon neighbourhoods on regular meshes and the frame of a
// polygon set.
#include "MeshPrepFixtures.h"
#include "driver/SegObj.h"
#include "kernel/PolyRing.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/PolygonProp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

struct Mesh {
    MeshData m;
    std::vector<float> area, cen, norm;
    BasProp prop;
    explicit Mesh(std::vector<double> tri) {
        EXPECT_EQ(mesh3GenMeshData(static_cast<int>(tri.size() / 9), tri.data(), &m), 0);
        area.assign(m.numlp, 0.0f);
        cen.assign(3 * m.numlp, 0.0f);
        norm.assign(3 * m.numlp, 0.0f);
        EXPECT_EQ(polyCalcPolyAreaNorm(m, area.data(), cen.data(), norm.data()), 0);
        prop.area = area.data();
        prop.norm = norm.data();
        prop.normflg = 1;
    }
    ~Mesh() { mesh3FreMeshData(&m); }
    // Polygons sharing at least one vertex with lp (lp excluded), by brute force.
    std::set<std::int32_t> sharingVertex(std::int32_t lp) const {
        auto verts = [this](std::int32_t p) {
            std::int32_t n = 0;
            std::int32_t nb[16], ed[16], vx[16];
            EXPECT_EQ(polyGetPolygonVrtx(m, p, 16, &n, nb, ed, vx), 0);
            return std::set<std::int32_t>(vx, vx + n);
        };
        const std::set<std::int32_t> mine = verts(lp);
        std::set<std::int32_t> out;
        for (std::int32_t p = 1; p < m.numlp; ++p) {
            if (p == lp || m.lplist[p].flag != 1) {
                continue;
            }
            for (const std::int32_t v : verts(p)) {
                if (mine.count(v) != 0) {
                    out.insert(p);
                    break;
                }
            }
        }
        return out;
    }
};

} // namespace

TEST(KernelPolyRing, VertexRings) {
    Mesh t(meshfix::torus(4.0, 1.0, 12, 8));  // valence 6 everywhere
    std::vector<std::int32_t> lp(kRingListCap), ed(kRingListCap), vx(kRingListCap);
    std::int32_t np = -1, ne = -1, nv = -1;
    ASSERT_EQ(polyGetPolyRing(t.m, 5, 0, &np, lp.data(), &ne, ed.data(), &nv, vx.data()), 0);
    EXPECT_EQ(np, 0);
    EXPECT_EQ(ne, 0);
    ASSERT_EQ(nv, 1);
    EXPECT_EQ(vx[0], 5);
    ASSERT_EQ(polyGetPolyRing(t.m, 5, 1, &np, lp.data(), &ne, ed.data(), &nv, vx.data()), 0);
    EXPECT_EQ(np, 6);
    EXPECT_EQ(ne, 6);
    EXPECT_EQ(nv, 7);
    ASSERT_EQ(polyGetPolyRing(t.m, 5, 2, &np, lp.data(), &ne, ed.data(), &nv, vx.data()), 0);
    EXPECT_EQ(nv, 19);  // 1 + 6 + 12 on a regular triangulation
    EXPECT_EQ(np, 24);

    // A grid corner: the outer face never enters the polygon list.
    Mesh g(meshfix::grid(3));
    ASSERT_EQ(polyGetPolyRing(g.m, 0, 3, &np, lp.data(), &ne, ed.data(), &nv, vx.data()), 0);
    EXPECT_GT(np, 0);
    for (std::int32_t i = 0; i < np; ++i) {
        EXPECT_GT(lp[i], 0);
    }
}

TEST(KernelPolyRing, PolygonNeighbourhoods) {
    Mesh t(meshfix::torus(4.0, 1.0, 12, 8));
    std::vector<std::int32_t> out(kNeighListCap);
    std::int32_t n = 0;
    for (const std::int32_t lp : {1, 17, 100}) {
        ASSERT_EQ(polyGetVrtxNeighPoly(t.m, lp, &n, out.data()), 0);
        EXPECT_EQ(n, 12);
        EXPECT_EQ(std::set<std::int32_t>(out.begin(), out.begin() + n), t.sharingVertex(lp)) << lp;
    }
    ASSERT_EQ(polyGetPolyRing2(t.m, 17, &n, out.data()), 0);
    EXPECT_EQ(out[0], 17);
    const std::set<std::int32_t> first = t.sharingVertex(17);
    EXPECT_EQ(std::set<std::int32_t>(out.begin() + 1, out.begin() + 13), first);
    EXPECT_GT(n, 13);
    std::set<std::int32_t> expected = first;
    for (const std::int32_t p : first) {
        const auto more = t.sharingVertex(p);
        expected.insert(more.begin(), more.end());
    }
    expected.insert(17);
    EXPECT_EQ(std::set<std::int32_t>(out.begin(), out.begin() + n), expected);
}

TEST(KernelPolyRing, RegionFrameFollowsTheLongDirection) {
    Mesh g(meshfix::grid(8));
    std::vector<std::int32_t> strip;
    for (std::int32_t lp = 1; lp < g.m.numlp; ++lp) {
        if (g.cen[3 * lp + 1] < 2.0f) {  // an 8 x 2 strip along x
            strip.push_back(lp);
        }
    }
    double centre[3];
    double frame[9];
    ASSERT_EQ(polyCalcRegionFrame(g.m, g.prop, static_cast<std::int32_t>(strip.size()), strip.data(), centre, frame),
              0);
    EXPECT_NEAR(centre[0], 4.0, 1e-12);
    EXPECT_NEAR(centre[1], 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(frame[0]), 1.0, 1e-9);  // X along the strip
    EXPECT_NEAR(frame[8], 1.0, 1e-12);            // Z the mean normal
    // Right-handed: X x Y = Z.
    const double* x = frame;
    const double* y = frame + 3;
    EXPECT_NEAR(x[0] * y[1] - x[1] * y[0], frame[8], 1e-12);

    double n[3];
    ASSERT_EQ(polyCalcPolySetNorm(g.prop, static_cast<std::int32_t>(strip.size()), strip.data(), n), 0);
    EXPECT_NEAR(n[2], 1.0, 1e-12);
    BasProp empty;
    EXPECT_EQ(polyCalcPolySetNorm(empty, 1, strip.data(), n), 1);
}
