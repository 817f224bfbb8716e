#include "MeshPrepFixtures.h"
#include "meshprep/Curvature.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/SharpEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace meshfix;

struct CurvSetup {
    MeshData m;
    std::vector<float> area, cen, norm;
    std::vector<std::uint8_t> cflag;
    std::vector<float> curv, kval, rate, dir;
    BasProp bas;
    CurvProp cp;
    explicit CurvSetup(std::vector<double> tri) {
        EXPECT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(tri.size() / 9), tri.data(), &m), 0);
        const std::size_t n = m.numlp;
        area.assign(n, 0);
        cen.assign(3 * n, 0);
        norm.assign(3 * n, 0);
        cflag.assign(n, 0);
        curv.assign(n, 0);
        kval.assign(2 * n, 0);
        rate.assign(n, 0);
        dir.assign(3 * n, 0);
        bas.area = area.data();
        bas.cen = cen.data();
        bas.norm = norm.data();
        cp = CurvProp{cflag.data(), curv.data(), kval.data(), rate.data(), dir.data()};
    }
    ~CurvSetup() { mesh3FreMeshData(&m); }
};

TEST(MeshPrepCurvature, SphereCurvaturesAreOneOverRadius) {
    const double R = 2.0;
    CurvSetup s(sphere(R, 64, 32));
    std::vector<std::uint8_t> flags(s.m.numed, 0);
    ASSERT_EQ(poly2CalcCurvatureProp(s.m, flags.data(), &s.cp), 0);
    int checked = 0;
    for (int j = 1; j < s.m.numlp; ++j) {
        // away from the pole fans, where the tessellation is irregular
        if (std::fabs(s.m.vxlist[s.m.edlist[s.m.lplist[j].ed].vx0].z) > 0.8 * R) {
            continue;
        }
        ASSERT_EQ(s.cflag[j], 1) << j;
        // the edge-angle estimator reads this regular tessellation 2 to 4 % high
        EXPECT_NEAR(std::fabs(s.kval[2 * j + 1]), 1 / R, 0.05 / R) << j;
        EXPECT_NEAR(std::fabs(s.kval[2 * j]), 1 / R, 0.05 / R) << j;
        EXPECT_LE(s.rate[j], 1.0f);
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST(MeshPrepCurvature, FlatRegionsAndSharpEdgesCarryNoCurvature) {
    CurvSetup flat(grid(6));
    std::vector<std::uint8_t> flags(flat.m.numed, 0);
    ASSERT_EQ(poly2CalcCurvatureProp(flat.m, flags.data(), &flat.cp), 0);
    for (int j = 1; j < flat.m.numlp; ++j) {
        EXPECT_EQ(flat.cflag[j], 0);
    }
    CurvSetup cube(fineCube(4));
    std::vector<std::uint8_t> cf(cube.m.numed);
    std::int32_t n = 0;
    polyCalcSharpEdges(cube.m, 30.0, &n, cf.data());
    ASSERT_EQ(poly2CalcCurvatureProp(cube.m, cf.data(), &cube.cp), 0);
    for (int j = 1; j < cube.m.numlp; ++j) {
        EXPECT_EQ(cube.kval[2 * j + 1], 0.0f);  // faces are flat; crease vertices are left out
    }
}

TEST(MeshPrepCurvature, SmoothingVariantsKeepSphereValues) {
    const double R = 2.0;
    for (int csmooth : {0, 1, 2, 3}) {
        CurvSetup s(sphere(R, 32, 16));
        std::vector<std::uint8_t> flags(s.m.numed, 0);
        SysPara sys{};
        sys.csmooth = csmooth;
        SegPara seg{};
        seg.flatval = 0.05;
        SubPara sub{};
        sub.clevel = 2;
        sub.underrate = 0.5;
        SmoothPara sp{};
        ASSERT_EQ(superCalcGeometricProp(s.m, flags.data(), sys, seg, &sp, sub, &s.bas, &s.cp), 0);
        EXPECT_EQ(s.bas.areaflg, 1);
        double mean = 0;
        int n = 0;
        for (int j = 1; j < s.m.numlp; ++j) {
            if (s.cflag[j]) {
                mean += std::fabs(s.kval[2 * j + 1]);
                ++n;
                EXPECT_LE(s.rate[j], 1.0f);
            }
        }
        ASSERT_GT(n, 0);
        EXPECT_NEAR(mean / n, 1 / R, 0.1 / R) << csmooth;
    }
}

TEST(MeshPrepCurvature, BallHelpers) {
    CurvSetup s(grid(4));
    const double c[3] = {2, 2, 0};
    double len = -1;
    // edges wholly inside and wholly outside a ball
    for (int e = 0; e < s.m.numed; ++e) {
        const MeshEdge& ed = s.m.edlist[e];
        const MeshVrtx& a = s.m.vxlist[ed.vx0];
        const MeshVrtx& b = s.m.vxlist[ed.vx1];
        polyCalcEdgeLenInBall(s.m, e, c, 10.0, &len);
        EXPECT_NEAR(len, std::hypot(a.x - b.x, a.y - b.y), 1e-12);
        polyCalcEdgeLenInBall(s.m, e, c, 0.1, &len);
        if (std::hypot(a.x - 2, a.y - 2) > 0.1 && std::hypot(b.x - 2, b.y - 2) > 0.1) {
            EXPECT_EQ(len, 0.0);
        }
    }
    double area = -1;
    ASSERT_EQ(polyCalcPolyAreaInBall(s.m, 1, c, 100.0, &area), 0);
    EXPECT_NEAR(area, 0.5, 1e-12);
    double T[9];
    std::vector<std::uint8_t> flags(s.m.numed, 0);
    ASSERT_EQ(polyCalcVrtxCurvature(s.m, flags.data(), 12, 2.5, T), 0);
    for (double t : T) {
        EXPECT_EQ(t, 0.0);
    }
}

} // namespace
