#include "MeshPrepFixtures.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/PolygonProp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

namespace {

using namespace meshfix;

struct Props {
    MeshData m;
    std::vector<float> area, cen, norm;
    BasProp prop;
    explicit Props(std::vector<double> tri) {
        EXPECT_EQ(mesh3GenMeshData(static_cast<std::int32_t>(tri.size() / 9), tri.data(), &m), 0);
        area.assign(m.numlp, 0.0f);
        cen.assign(3 * m.numlp, 0.0f);
        norm.assign(3 * m.numlp, 0.0f);
        prop.area = area.data();
        prop.cen = cen.data();
        prop.norm = norm.data();
    }
    ~Props() { mesh3FreMeshData(&m); }
};

SmoothPara smoothing(int method) {
    SmoothPara s{};
    s.init_smoothing = method;
    s.numloop = 2;
    s.neigh = 2;
    s.relax = 0.5;
    return s;
}

TEST(MeshPrepPolygonProp, AreasNormalsAndUnevenness) {
    Props sq(grid(1));
    std::vector<std::uint8_t> flags(sq.m.numed, 0);
    SmoothPara sp = smoothing(0);
    ASSERT_EQ(srfit2CalcPolygonProp(sq.m, flags.data(), 0, &sp, &sq.prop), 0);
    EXPECT_FLOAT_EQ(sq.area[1], 0.5f);
    EXPECT_FLOAT_EQ(sq.area[2], 0.5f);
    EXPECT_DOUBLE_EQ(sq.prop.avearea, 0.5);
    EXPECT_EQ(sq.prop.simplflg, 0);
    EXPECT_FLOAT_EQ(sq.norm[5], 1.0f);
    EXPECT_EQ(sq.prop.normflg, 1);

    // equal triangles of area 0.5 and a few five times as large beside them
    struct Case {
        int gridSide;
        int large;
        int simplflg;
    };
    for (const Case c : {Case{7, 2, 1}, Case{10, 1, 0}}) {
        std::vector<double> tri = grid(c.gridSide);
        const double leg = std::sqrt(5.0);  // area 2.5
        for (int k = 0; k < c.large; ++k) {
            const double x0 = 20 + 10 * k;
            const double a[3] = {x0, 0, 0}, b[3] = {x0 + leg, 0, 0}, d[3] = {x0, leg, 0};
            pushTri(tri, a, b, d);
        }
        Props p(tri);
        std::vector<std::uint8_t> f(p.m.numed, 0);
        ASSERT_EQ(srfit2CalcPolygonProp(p.m, f.data(), 0, &sp, &p.prop), 0);
        EXPECT_EQ(p.prop.simplflg, c.simplflg) << c.large;
    }
}

TEST(MeshPrepPolygonProp, SmoothedNormalsKeepOrientation) {
    std::vector<double> tri = sphere(1.0, 16, 8);
    for (int method : {1, 2, 3, 4, 5}) {
        Props p(tri);
        std::vector<std::uint8_t> flags(p.m.numed, 0);
        SmoothPara sp = smoothing(method);
        BasProp raw = p.prop;
        std::vector<float> rawNorm(p.norm.size()), a2(p.area.size()), c2(p.cen.size());
        raw.norm = rawNorm.data();
        raw.area = a2.data();
        raw.cen = c2.data();
        ASSERT_EQ(polyCalcPolyAreaNorm(p.m, raw.area, raw.cen, raw.norm), 0);
        ASSERT_EQ(srfit2CalcPolygonProp(p.m, flags.data(), 1, &sp, &p.prop), 0) << method;
        for (int i = 1; i < p.m.numlp; ++i) {
            const double dot = p.norm[3 * i] * rawNorm[3 * i] + p.norm[3 * i + 1] * rawNorm[3 * i + 1] +
                               p.norm[3 * i + 2] * rawNorm[3 * i + 2];
            EXPECT_GE(dot, 0.0) << method << " " << i;
            // on a sphere the smoothed normal still points roughly outward
            EXPECT_GT(p.norm[3 * i] * p.cen[3 * i] + p.norm[3 * i + 1] * p.cen[3 * i + 1] +
                          p.norm[3 * i + 2] * p.cen[3 * i + 2],
                      0.5)
                << method << " " << i;
        }
        if (method >= 2) {
            EXPECT_NEAR(sp.frad, 2 * 0.5 * p.prop.aveedge, 1e-12);
            EXPECT_NEAR(sp.grad, 0.5 * p.prop.aveedge, 1e-12);
        }
    }
    Props flat(grid(4));
    std::vector<std::uint8_t> flags(flat.m.numed, 0);
    SmoothPara sp = smoothing(1);
    ASSERT_EQ(srfit2CalcPolygonProp(flat.m, flags.data(), 1, &sp, &flat.prop), 0);
    for (int i = 1; i < flat.m.numlp; ++i) {
        EXPECT_FLOAT_EQ(flat.norm[3 * i + 2], 1.0f);
    }
    // an unknown normal-smoothing method leaves the normals as computed
    SmoothPara none = smoothing(9);
    EXPECT_EQ(srfit2CalcPolygonProp(flat.m, flags.data(), 1, &none, &flat.prop), 0);
}

TEST(MeshPrepPolygonProp, SmoothedStlFileSize) {
    const auto dir = std::filesystem::temp_directory_path() / "loftgen-smoothed";
    std::filesystem::create_directories(dir);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    {
        Props p(torus(3, 1, 12, 8));
        std::vector<std::uint8_t> flags(p.m.numed, 0);
        SmoothPara sp = smoothing(2);
        sp.outflg = 1;
        ASSERT_EQ(srfit2CalcPolygonProp(p.m, flags.data(), 1, &sp, &p.prop), 0);
        EXPECT_EQ(std::filesystem::file_size(dir / "smoothed.stl"), 84u + 50u * 192u);
    }
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

} // namespace
