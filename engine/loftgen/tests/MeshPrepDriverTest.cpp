#include "MeshPrepFixtures.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/MeshNeigh.h"
#include "meshprep/PrepDriver.h"
#include "meshprep/Simplify.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace meshfix;

struct Holder {
    MeshData m;
    ~Holder() { mesh3FreMeshData(&m); }
};

struct Records {
    SysPara sys{};
    SegPara seg{};
    SuperPara super{};
    Records() {
        seg.pinangle = 30.0;
        super.optmztol = 0.05;
        super.smoother.method = 1;
        super.smoother.relax = 0.3;
        super.smoother.numloop = 2;
        super.smoother.smoothtol = 1.0;
    }
};

TEST(MeshPrepDriver, WorkingMeshByOptimiseAndSmoothSwitches) {
    Holder in;
    {
        std::vector<double> tri = torus(3, 1, 24, 12);
        ASSERT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(tri.size() / 9), tri.data(), &in.m), 0);
    }
    double lo = 0, hi = 0, mean = 0;
    mesh3CalcEdgeLength(in.m, &lo, &hi, &mean);
    std::vector<std::uint8_t> flags(in.m.numed, 0);
    struct Case {
        int optmz;
        int smooth;
        double maxmeanlen;
        bool fewer;   // polygons reduced
        bool moved;   // some vertex off the input
        bool identity;
    };
    const Case cases[] = {
        {0, 0, 1.0, false, false, true},
        {0, 1, 1.0, false, true, true},
        {1, 0, 2 * mean, true, false, false},
        {1, 1, 2 * mean, true, true, false},
        {1, 0, 0.5 * mean, false, false, false},  // decision off: checked and compacted only
    };
    for (const Case& c : cases) {
        Records r;
        r.super.optmzflg = c.optmz;
        r.super.smoothflg = c.smooth;
        r.super.maxmeanlen = c.maxmeanlen;
        Holder out;
        std::vector<std::int32_t> map(in.m.numlp, -1);
        ASSERT_EQ(superSimpleMeshData(in.m, flags.data(), r.sys, r.seg, r.super, &out.m, map.data()), 0)
            << c.optmz << c.smooth;
        EXPECT_EQ(mesh3CheckMeshData(out.m), 0);
        const int pin = liveCounts(in.m).polygons;
        const int pout = liveCounts(out.m).polygons;
        EXPECT_EQ(pout < pin, c.fewer) << c.optmz << c.smooth;
        EXPECT_EQ(map[0], 0);
        for (int i = 1; i < in.m.numlp; ++i) {
            EXPECT_GT(map[i], 0);
            if (c.identity) {
                EXPECT_EQ(map[i], i);
            }
        }
        if (!c.fewer) {
            bool moved = false;
            for (int v = 0; v < in.m.numvx; ++v) {
                moved = moved || out.m.vxlist[v].x != in.m.vxlist[v].x;
            }
            EXPECT_EQ(moved, c.moved) << c.optmz << c.smooth;
        }
    }
    Records bad;
    bad.super.optmzflg = -1;
    Holder out;
    std::vector<std::int32_t> map(in.m.numlp);
    EXPECT_NE(superSimpleMeshData(in.m, flags.data(), bad.sys, bad.seg, bad.super, &out.m, map.data()), 0);
}

TEST(MeshPrepDriver, InitialSimplificationAndForm) {
    Holder in;
    std::vector<double> tri = torus(3, 1, 24, 12);
    ASSERT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(tri.size() / 9), tri.data(), &in.m), 0);
    std::vector<float> form(6 * in.m.numvx);
    mesh3GenInitForm(in.m, form.data());
    for (int v = 0; v < in.m.numvx; ++v) {
        const double n2 = form[6 * v + 3] * form[6 * v + 3] + form[6 * v + 4] * form[6 * v + 4] +
                          form[6 * v + 5] * form[6 * v + 5];
        EXPECT_NEAR(n2, 1.0, 1e-5);
        EXPECT_EQ(form[6 * v], static_cast<float>(in.m.vxlist[v].x));
    }
    Records r;
    r.super.initopt1flg = 1;
    r.super.initopt1rate = 0.6;
    r.super.optmztol = 0.2;  // midpoints of this coarse torus sit ~0.08 off its tangent planes
    std::vector<std::uint8_t> flags(in.m.numed, 0);
    Holder out;
    std::vector<std::int32_t> map(in.m.numlp);
    ASSERT_EQ(superGenSimpleMesh(in.m, flags.data(), r.super, &out.m, map.data()), 0);
    EXPECT_LT(liveCounts(out.m).polygons, liveCounts(in.m).polygons);
    EXPECT_TRUE(consistent(out.m));
}

} // namespace
