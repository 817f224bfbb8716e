#include "MeshPrepFixtures.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/Subdivision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace meshfix;

struct Holder {
    MeshData m;
    ~Holder() { mesh3FreMeshData(&m); }
};

bool hasVertexNear(const MeshData& m, const double* p, double tol) {
    for (int v = 0; v < m.numvx; ++v) {
        const MeshVrtx& x = m.vxlist[v];
        if (std::fabs(x.x - p[0]) < tol && std::fabs(x.y - p[1]) < tol && std::fabs(x.z - p[2]) < tol) {
            return true;
        }
    }
    return false;
}

TEST(MeshPrepSubdivision, DensityLevelsMultiplyTriangles) {
    struct Case {
        int mode;
        int factor;
    };
    for (const Case c : {Case{0, 1}, Case{4, 4}, Case{5, 16}, Case{16, 16}, Case{17, 64}}) {
        std::vector<double> tri = cube();
        Holder h;
        ASSERT_EQ(mesh3GenMultiMeshDatah(12, tri.data(), c.mode, 0.0, &h.m), 0) << c.mode;
        const Counts k = liveCounts(h.m);
        EXPECT_EQ(k.polygons, 12 * c.factor) << c.mode;
        EXPECT_EQ(k.vertices - k.edges + k.polygons, 2) << c.mode;
        EXPECT_TRUE(consistent(h.m)) << c.mode;
    }
    std::vector<double> tri = cube();
    Holder h;
    EXPECT_NE(mesh3GenMultiMeshDatah(12, tri.data(), -1, 0.0, &h.m), 0);
    EXPECT_EQ(h.m.lplist, nullptr);
}

TEST(MeshPrepSubdivision, ModeOneFollowsMeanEdgeLength) {
    // unit right triangles: sides 1, 1, sqrt 2; mean (2 + sqrt 2) / 3
    const double mean = (2 + std::sqrt(2.0)) / 3;
    struct Case {
        double tol;
        int polygons;
    };
    for (const Case c : {Case{mean, 2}, Case{mean / 2, 8}, Case{mean * 0.75, -1}}) {
        std::vector<double> tri = grid(1);
        Holder h;
        ASSERT_EQ(mesh3GenMultiMeshDatah(2, tri.data(), 1, c.tol, &h.m), 0);
        const int n = liveCounts(h.m).polygons;
        if (c.polygons > 0) {
            EXPECT_EQ(n, c.polygons) << c.tol;
        } else {
            EXPECT_GT(n, 2);  // a dense split in between
            EXPECT_LT(n, 8);
        }
    }
}

TEST(MeshPrepSubdivision, SingleTriangleSplitsAtMidpoints) {
    std::vector<double> tri = {0, 0, 0, 2, 0, 0, 0, 2, 0};
    Holder h;
    ASSERT_EQ(mesh3GenDiv4MeshData(1, tri.data(), &h.m), 0);
    EXPECT_EQ(liveCounts(h.m).polygons, 4);
    for (const auto& p : {std::array<double, 3>{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) {
        EXPECT_TRUE(hasVertexNear(h.m, p.data(), 1e-15));
    }
}

TEST(MeshPrepSubdivision, ButterflyStencilOnRegularTorus) {
    const int n = 12;
    const int m = 8;
    const double R = 3, r = 1;
    auto P = [&](int i, int j, double* o) {
        const double u = 2 * M_PI * (((i % n) + n) % n) / n;
        const double v = 2 * M_PI * (((j % m) + m) % m) / m;
        o[0] = (R + r * std::cos(v)) * std::cos(u);
        o[1] = (R + r * std::cos(v)) * std::sin(u);
        o[2] = r * std::sin(v);
    };
    std::vector<double> tri = torus(R, r, n, m);
    Holder h;
    ASSERT_EQ(mesh3GenDiv4MeshData(static_cast<int>(tri.size() / 9), tri.data(), &h.m), 0);
    // Edge (i, j)-(i+1, j): opposite (i+1, j+1), (i, j-1); wings (i+2, j+1),
    // (i, j+1), (i+1, j-1), (i-1, j-1).
    for (int i = 0; i < n; i += 3) {
        for (int j = 0; j < m; j += 2) {
            double a[3], b[3], c[3], d[3], w[4][3];
            P(i, j, a);
            P(i + 1, j, b);
            P(i + 1, j + 1, c);
            P(i, j - 1, d);
            P(i + 2, j + 1, w[0]);
            P(i, j + 1, w[1]);
            P(i + 1, j - 1, w[2]);
            P(i - 1, j - 1, w[3]);
            double e[3];
            for (int k = 0; k < 3; ++k) {
                e[k] = (a[k] + b[k]) / 2 + (c[k] + d[k]) / 8 - (w[0][k] + w[1][k] + w[2][k] + w[3][k]) / 16;
            }
            EXPECT_TRUE(hasVertexNear(h.m, e, 1e-12)) << i << " " << j;
        }
    }
}

TEST(MeshPrepSubdivision, SourceMapsFollowTheInput) {
    // On a flat regular grid every edge point is a midpoint, so each refined
    // polygon's centre lies inside the input triangle it descends from.
    const std::vector<double> in = grid(3);
    const int nin = static_cast<int>(in.size() / 9);
    auto inside = [&](int t, double x, double y) {
        const double* q = &in[9 * t];
        double s = 0;
        bool pos = true, neg = true;
        for (int k = 0; k < 3; ++k) {
            const double* a = q + 3 * k;
            const double* b = q + 3 * ((k + 1) % 3);
            s = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
            pos = pos && s > -1e-12;
            neg = neg && s < 1e-12;
        }
        return pos || neg;
    };
    for (int mode : {0, 1, 2, 3, 4, 16, 17}) {
        std::vector<double> tri = in;
        Holder h;
        std::vector<std::int32_t> src(64 * nin, -1);
        ASSERT_EQ(mesh3GenMultiMeshDataIndex(nin, tri.data(), mode, &h.m, src.data()), 0) << mode;
        for (int p = 1; p < h.m.numlp; ++p) {
            const int t = src[p - 1];
            ASSERT_GE(t, 0);
            ASSERT_LT(t, nin);
            double c[3] = {0, 0, 0};
            std::vector<WalkStep> st(16);
            std::int32_t n = 0;
            ASSERT_EQ(meshWalkPolygon(h.m, p, 16, st.data(), &n), 0);
            for (int k = 0; k < n; ++k) {
                c[0] += h.m.vxlist[st[k].start].x / n;
                c[1] += h.m.vxlist[st[k].start].y / n;
            }
            EXPECT_TRUE(inside(t, c[0], c[1])) << mode << " polygon " << p << " source " << t;
        }
        if (mode <= 1) {
            for (int i = 0; i < nin; ++i) {
                EXPECT_EQ(src[i], i);
            }
        }
    }
    // a left-out triangle shifts the polygons: the map still names the right source
    std::vector<double> withDegenerate = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    withDegenerate.insert(withDegenerate.end(), in.begin(), in.begin() + 9);
    Holder h;
    std::vector<std::int32_t> src(2, -1);
    ASSERT_EQ(mesh3GenMultiMeshDataIndex(2, withDegenerate.data(), 0, &h.m, src.data()), 0);
    EXPECT_EQ(h.m.numlp, 2);
    EXPECT_EQ(src[0], 1);
}

TEST(MeshPrepSubdivision, DenseRatesSplitTheLongestEdges) {
    struct Case {
        double rate;
        int polygons;
    };
    // grid(2): 8 triangles, 16 edges, 4 diagonals are the longest
    for (const Case c : {Case{0.0, 8}, Case{-1.0, 8}, Case{0.25, 16}, Case{1.0, 32}, Case{3.0, 32}}) {
        std::vector<double> tri = grid(2);
        Holder h;
        ASSERT_EQ(mesh3GenDenseMeshData(8, tri.data(), c.rate, &h.m), 0);
        EXPECT_EQ(liveCounts(h.m).polygons, c.polygons) << c.rate;
        EXPECT_TRUE(consistent(h.m)) << c.rate;
        // no crack: the refined grid is still a disc
        const Counts k = liveCounts(h.m);
        EXPECT_EQ(k.vertices - k.edges + k.polygons, 1) << c.rate;
    }
}

} // namespace
