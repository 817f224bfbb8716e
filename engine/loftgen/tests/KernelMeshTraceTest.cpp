// Splitting a polygon set along an edge chain, following a curve over mesh
// edges, shortest allowed paths and polyline corners, on a 4 x 4 grid mesh.
#include "MeshPrepFixtures.h"
#include "driver/SegObj.h"
#include "kernel/MeshTrace.h"
#include "kernel/SimpleShapes.h"
#include "meshprep/MeshBuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct GridMesh {
    MeshData m;
    std::vector<std::int32_t> polys;
    GridMesh() {
        std::vector<double> tri = meshfix::grid(4);
        EXPECT_EQ(mesh3GenMeshData(static_cast<int>(tri.size() / 9), tri.data(), &m), 0);
        for (std::int32_t lp = 1; lp < m.numlp; ++lp) {
            if (m.lplist[lp].flag == 1) {
                polys.push_back(lp);
            }
        }
    }
    ~GridMesh() { mesh3FreMeshData(&m); }
    std::int32_t vertexAt(double x, double y) const {
        for (std::int32_t v = 0; v < m.numvx; ++v) {
            if (std::fabs(m.vxlist[v].x - x) < 1e-12 && std::fabs(m.vxlist[v].y - y) < 1e-12) {
                return v;
            }
        }
        return -1;
    }
    std::int32_t edgeOf(std::int32_t a, std::int32_t b) const {
        for (std::int32_t e = 0; e < m.numed; ++e) {
            const MeshEdge& ed = m.edlist[e];
            if ((ed.vx0 == a && ed.vx1 == b) || (ed.vx0 == b && ed.vx1 == a)) {
                return e;
            }
        }
        return -1;
    }
    double centroidX(std::int32_t lp) const {
        std::int32_t n = 0;
        std::int32_t nb[16], ed[16], vx[16];
        EXPECT_EQ(polyGetPolygonVrtx(m, lp, 16, &n, nb, ed, vx), 0);
        double s = 0.0;
        for (std::int32_t k = 0; k < n; ++k) {
            s += m.vxlist[vx[k]].x;
        }
        return s / n;
    }
};

} // namespace

TEST(KernelMeshTrace, SeparateAlongAChain) {
    GridMesh g;
    const std::int32_t np = static_cast<std::int32_t>(g.polys.size());
    // Chain up the line x = 2, from y = 0 to y = ylen.
    auto chainTo = [&g](int ylen, std::vector<std::int32_t>& ed, std::vector<std::int32_t>& vx) {
        for (int j = 0; j < ylen; ++j) {
            const std::int32_t a = g.vertexAt(2, j);
            const std::int32_t b = g.vertexAt(2, j + 1);
            ed.push_back(g.edgeOf(a, b));
            vx.push_back(a);
        }
        vx.push_back(g.vertexAt(2, ylen));
    };
    std::vector<std::int32_t> ed;
    std::vector<std::int32_t> vx;
    chainTo(4, ed, vx);
    EdgeChain chain;
    chain.nedge = static_cast<std::int32_t>(ed.size());
    chain.edge = ed.data();
    chain.nvrtx = static_cast<std::int32_t>(vx.size());
    chain.vrtx = vx.data();
    std::vector<std::int32_t> labels(g.m.numlp, 99);
    std::int32_t ca = 0;
    std::int32_t cb = 0;
    ASSERT_EQ(polySeparatePolySet(g.m, np, g.polys.data(), chain, 5, 6, &ca, &cb, labels.data()), 0);
    EXPECT_EQ(ca, 16);
    EXPECT_EQ(cb, 16);
    for (const std::int32_t lp : g.polys) {
        // Walking up, the left side (x < 2) is A for counter-clockwise polygons.
        EXPECT_EQ(labels[lp], g.centroidX(lp) < 2.0 ? 5 : 6) << lp;
    }

    // A chain that stops halfway still labels everything.
    std::vector<std::int32_t> ed2;
    std::vector<std::int32_t> vx2;
    chainTo(2, ed2, vx2);
    EdgeChain half{0, static_cast<std::int32_t>(ed2.size()), ed2.data(), static_cast<std::int32_t>(vx2.size()),
                   vx2.data()};
    ASSERT_EQ(polySeparatePolySet(g.m, np, g.polys.data(), half, 5, 6, &ca, &cb, labels.data()), 0);
    EXPECT_EQ(ca + cb, np);

    // A chain vertex off its edge.
    std::vector<std::int32_t> badv = vx;
    badv[1] = g.vertexAt(0, 0);
    EdgeChain bad{0, chain.nedge, ed.data(), chain.nvrtx, badv.data()};
    EXPECT_EQ(polySeparatePolySet(g.m, np, g.polys.data(), bad, 5, 6, &ca, &cb, labels.data()), 1);
}

TEST(KernelMeshTrace, PolylineFollowsACurve) {
    GridMesh g;
    const std::int32_t ends[2] = {g.vertexAt(0, 2), g.vertexAt(4, 2)};
    std::vector<std::uint8_t> vmask(g.m.numvx, 1);
    std::vector<std::uint8_t> emask(g.m.numed, 1);
    Bcv line;
    const double p0[3] = {0, 2, 0};
    const double p1[3] = {4, 2, 0};
    ASSERT_EQ(cagdCre2PntBcv(p0, p1, &line), 0);
    std::vector<std::int32_t> out(8);
    std::int32_t n = 0;
    ASSERT_EQ(polyExtraPolylineOnCurve(g.m, ends, vmask.data(), emask.data(), line, 0.5, 8, &n, out.data()), 0);
    ASSERT_EQ(n, 4);
    for (std::int32_t k = 0; k < n; ++k) {
        const MeshEdge& e = g.m.edlist[out[k]];
        EXPECT_EQ(g.m.vxlist[e.vx0].y, 2.0);
        EXPECT_EQ(g.m.vxlist[e.vx1].y, 2.0);
    }
    ASSERT_EQ(polyExtraPolylineOnCurve(g.m, ends, vmask.data(), emask.data(), line, 0.5, 2, &n, out.data()), 0);
    EXPECT_EQ(n, 2);
    vmask[ends[1]] = 0;
    EXPECT_EQ(polyExtraPolylineOnCurve(g.m, ends, vmask.data(), emask.data(), line, 0.5, 8, &n, out.data()), 2);
    EXPECT_EQ(n, 0);
    vmask[ends[1]] = 1;
    std::fill(emask.begin(), emask.end(), 0);
    EXPECT_EQ(polyExtraPolylineOnCurve(g.m, ends, vmask.data(), emask.data(), line, 0.5, 8, &n, out.data()), 1);
    cagdFreBcv(&line);
}

TEST(KernelMeshTrace, ShortestAllowedPath) {
    GridMesh g;
    std::vector<float> w(g.m.numed);
    for (std::int32_t e = 0; e < g.m.numed; ++e) {
        const MeshVrtx& a = g.m.vxlist[g.m.edlist[e].vx0];
        const MeshVrtx& b = g.m.vxlist[g.m.edlist[e].vx1];
        w[e] = static_cast<float>(std::hypot(a.x - b.x, a.y - b.y));
    }
    std::vector<std::uint8_t> vmask(g.m.numvx, 1);
    std::vector<std::uint8_t> emask(g.m.numed, 1);
    const std::int32_t ends[2] = {g.vertexAt(0, 0), g.vertexAt(4, 0)};
    std::vector<std::int32_t> out(16);
    std::int32_t n = -1;
    ASSERT_EQ(polyExtraShortPath(g.m, w.data(), ends, vmask.data(), emask.data(), 16, &n, out.data()), 0);
    ASSERT_EQ(n, 4);
    std::int32_t at = ends[0];
    for (std::int32_t k = 0; k < n; ++k) {  // consecutive edges along y = 0, start to end
        const MeshEdge& e = g.m.edlist[out[k]];
        ASSERT_TRUE(e.vx0 == at || e.vx1 == at);
        at = e.vx0 == at ? e.vx1 : e.vx0;
        EXPECT_EQ(g.m.vxlist[at].y, 0.0);
    }
    EXPECT_EQ(at, ends[1]);

    struct Case {
        const char* what;
        int status;
        std::int32_t capacity;
        bool endAllowed;
        bool edgesAllowed;
    };
    for (const Case& c : {Case{"too small", 3, 3, true, true}, Case{"end not allowed", 1, 16, false, true},
                          Case{"no path", 2, 16, true, false}}) {
        vmask[ends[1]] = c.endAllowed ? 1 : 0;
        std::fill(emask.begin(), emask.end(), c.edgesAllowed ? 1 : 0);
        n = -7;
        EXPECT_EQ(polyExtraShortPath(g.m, w.data(), ends, vmask.data(), emask.data(), c.capacity, &n, out.data()),
                  c.status)
            << c.what;
        EXPECT_EQ(n, -7) << c.what;
    }
    vmask[ends[1]] = 1;
    const std::int32_t same[2] = {ends[0], ends[0]};
    ASSERT_EQ(polyExtraShortPath(g.m, w.data(), same, vmask.data(), emask.data(), 16, &n, out.data()), 0);
    EXPECT_EQ(n, 0);
}

TEST(KernelMeshTrace, CornersOfAPolyline) {
    MeshData none;
    auto lShape = [](int n, int corner) {
        std::vector<double> p;
        for (int i = 0; i < n; ++i) {
            p.insert(p.end(), {i <= corner ? static_cast<double>(i) : static_cast<double>(corner),
                               i <= corner ? 0.0 : static_cast<double>(i - corner), 0.0});
        }
        return p;
    };
    struct Case {
        int n, corner, count;
        double threshold;
        std::vector<std::int32_t> want;
    };
    const Case cases[] = {
        {10, 4, 1, -1e9, {0, 9}},          // c = 5 excludes every point
        {21, 10, 1, 1.0, {0, 10, 20}},     // a right angle measures 1
        {21, 10, 1, 1.01, {0, 20}},        // below the threshold
        {30, 12, 2, 0.5, {0, 12, 29}},     // one corner only reaches the threshold
    };
    for (const Case& c : cases) {
        const std::vector<double> p = lShape(c.n, c.corner);
        std::vector<std::int32_t> idx(c.count + 2, -1);
        std::int32_t ns = 0;
        ASSERT_EQ(polyFindCornerPnts(c.n, none, nullptr, p.data(), c.count, c.threshold, 0.0, &ns, idx.data()), 0);
        ASSERT_EQ(ns, static_cast<std::int32_t>(c.want.size())) << c.n;
        for (std::size_t k = 0; k < c.want.size(); ++k) {
            EXPECT_EQ(idx[k], c.want[k]) << c.n;
        }
    }
}
