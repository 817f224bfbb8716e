#include "MeshPrepFixtures.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/SharpEdge.h"
#include "meshprep/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

SmootherPara settings(int method, int dampflg, int numloop) {
    SmootherPara p{};
    p.method = method;
    p.relax = 0.5;
    p.numloop = numloop;
    p.neigh = 2;
    p.frad = 0.5;
    p.grad = 0.2;
    p.dampflg = dampflg;
    p.smoothtol = 10.0;
    return p;
}

// Noise along z on the interior vertices of a flat grid.
void addNoise(MeshData& m, double amp, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-amp, amp);
    for (int v = 0; v < m.numvx; ++v) {
        MeshVrtx& x = m.vxlist[v];
        if (x.x > 0 && x.x < 8 && x.y > 0 && x.y < 8) {
            x.z += u(rng);
        }
    }
}

double roughness(const MeshData& m) {
    double s = 0;
    for (int v = 0; v < m.numvx; ++v) {
        s += m.vxlist[v].z * m.vxlist[v].z;
    }
    return s;
}

TEST(MeshPrepSmoothing, EveryMethodReducesNoise) {
    for (int damp : {0, 1}) {
        for (int method : {1, 2, 3, 4}) {
            Holder h;
            build(grid(8), &h.m);
            addNoise(h.m, 0.05, 3);
            const double before = roughness(h.m);
            SmootherPara p = settings(method, damp, 5);
            p.frad = 1.0;  // unit grid: the first ring lies within 2 frad
            if (method == 2) {
                p.relax = 0.2;
            }
            ASSERT_EQ(mesh3SmoothPolygon(0, 30.0, &p, &h.m), 0);
            EXPECT_LT(roughness(h.m), before * 0.8) << method << " " << damp;
            EXPECT_TRUE(consistent(h.m));
        }
    }
}

TEST(MeshPrepSmoothing, FlatMeshIsAFixedPointOfNormalMethods) {
    for (int method : {3, 4}) {
        Holder h;
        build(grid(4), &h.m);
        Holder ref;
        ASSERT_EQ(mesh3CopyMeshData(h.m, &ref.m), 0);
        SmootherPara p = settings(method, 0, 3);
        ASSERT_EQ(mesh3SmoothPolygon(0, 30.0, &p, &h.m), 0);
        for (int v = 0; v < h.m.numvx; ++v) {
            EXPECT_EQ(h.m.vxlist[v].z, 0.0);
            EXPECT_EQ(h.m.vxlist[v].x, ref.m.vxlist[v].x);
        }
    }
}

TEST(MeshPrepSmoothing, GlobalSmoothingKeepsSharpEdges) {
    for (int method : {1, 2, 3, 4}) {
        Holder h;
        build(fineCube(4), &h.m);
        // push interior face vertices outward a little
        std::mt19937 rng(9);
        std::uniform_real_distribution<double> u(-0.01, 0.01);
        std::vector<std::uint8_t> flags(h.m.numed);
        std::int32_t n = 0;
        polyCalcSharpEdges(h.m, 30.0, &n, flags.data());
        std::vector<std::uint8_t> sharpV(h.m.numvx, 0);
        for (int e = 0; e < h.m.numed; ++e) {
            if (flags[e]) {
                sharpV[h.m.edlist[e].vx0] = sharpV[h.m.edlist[e].vx1] = 1;
            }
        }
        for (int v = 0; v < h.m.numvx; ++v) {
            if (!sharpV[v]) {
                h.m.vxlist[v].x += u(rng);
                h.m.vxlist[v].y += u(rng);
                h.m.vxlist[v].z += u(rng);
            }
        }
        Holder before;
        ASSERT_EQ(mesh3CopyMeshData(h.m, &before.m), 0);
        SmootherPara p = settings(method, 0, 4);
        p.frad = 0.3;
        Holder out;
        ASSERT_EQ(mesh3SmoothNewPolygon(h.m, 1, 30.0, &p, &out.m), 0);
        int moved = 0;
        for (int v = 0; v < h.m.numvx; ++v) {
            const MeshVrtx& a = out.m.vxlist[v];
            const MeshVrtx& b = before.m.vxlist[v];
            // the source is untouched
            EXPECT_EQ(h.m.vxlist[v].x, b.x);
            if (sharpV[v]) {
                EXPECT_EQ(a.x, b.x);
                EXPECT_EQ(a.y, b.y);
                EXPECT_EQ(a.z, b.z);
            } else {
                moved += (a.x != b.x || a.y != b.y || a.z != b.z);
            }
        }
        EXPECT_GT(moved, 0) << method;
        std::vector<std::uint8_t> after(out.m.numed);
        std::int32_t n2 = 0;
        polyCalcSharpEdges(out.m, 30.0, &n2, after.data());
        EXPECT_EQ(n2, n) << method;
    }
}

TEST(MeshPrepSmoothing, InvalidSettingsMoveNothing) {
    Holder h;
    build(grid(3), &h.m);
    h.m.vxlist[5].z = 0.1000000000000001;  // not a float value
    struct Case {
        int charflg;
        int method;
        int numloop;
        bool rounded;
    };
    for (const Case c : {Case{0, 7, 3, true}, Case{0, 1, 0, true}, Case{1, 7, 3, false}, Case{1, 1, 0, false}}) {
        Holder copy;
        ASSERT_EQ(mesh3CopyMeshData(h.m, &copy.m), 0);
        SmootherPara p = settings(c.method, 0, c.numloop);
        ASSERT_EQ(mesh3SmoothPolygon(c.charflg, 30.0, &p, &copy.m), 0);
        const double z = copy.m.vxlist[5].z;
        if (c.rounded) {
            EXPECT_EQ(z, static_cast<double>(static_cast<float>(h.m.vxlist[5].z)));
        } else {
            EXPECT_EQ(z, h.m.vxlist[5].z);
        }
    }
}

TEST(MeshPrepSmoothing, FadeRateFollowsTheEaseCurve) {
    for (double c : {0.0, 0.3, 0.9}) {
        EXPECT_DOUBLE_EQ(mathCalcFadeRate(0.0, 2.0, c), 1.0);
        EXPECT_NEAR(mathCalcFadeRate(1.0, 2.0, c), 0.5, 1e-15);
        EXPECT_NEAR(mathCalcFadeRate(2.0, 2.0, c), 0.0, 1e-15);
        EXPECT_DOUBLE_EQ(mathCalcFadeRate(-1.0, 2.0, c), 1.0);
        EXPECT_NEAR(mathCalcFadeRate(5.0, 2.0, c), 0.0, 1e-15);
        const double t = 0.3;
        EXPECT_NEAR(mathCalcFadeRate(0.6, 2.0, c), 1 - 3 * t * t + 2 * t * t * t, 1e-14);
    }
}

} // namespace
