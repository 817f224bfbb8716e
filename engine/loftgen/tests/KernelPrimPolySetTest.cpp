// Primitives from mesh regions: inner vertices, the 16-vertex threshold, and
// plane, cylinder and sphere fits of meshed shapes with their evaluations.
#include "MeshPrepFixtures.h"
#include "kernel/PrimPolySet.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/PolygonProp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Open tube of radius r about the z axis, n around and m along, outward.
std::vector<double> tube(double r, int n, int m, double h) {
    std::vector<double> t;
    auto pt = [&](int i, int j, double* o) {
        const double a = 2 * M_PI * (i % n) / n;
        o[0] = r * std::cos(a);
        o[1] = r * std::sin(a);
        o[2] = h * j;
    };
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < n; ++i) {
            double a[3], b[3], c[3], d[3];
            pt(i, j, a);
            pt(i + 1, j, b);
            pt(i + 1, j + 1, c);
            pt(i, j + 1, d);
            meshfix::pushTri(t, a, b, c);
            meshfix::pushTri(t, a, c, d);
        }
    }
    return t;
}

struct Region {
    MeshData mesh;
    std::vector<float> area, cen, norm;
    BasProp prop;
    std::vector<std::int32_t> polys;
    explicit Region(std::vector<double> tri) {
        const int ntri = static_cast<int>(tri.size() / 9);
        EXPECT_EQ(mesh3GenMeshData(ntri, tri.data(), &mesh), 0);
        area.assign(mesh.numlp, 0.0f);
        cen.assign(3 * mesh.numlp, 0.0f);
        norm.assign(3 * mesh.numlp, 0.0f);
        EXPECT_EQ(polyCalcPolyAreaNorm(mesh, area.data(), cen.data(), norm.data()), 0);
        prop.area = area.data();
        prop.norm = norm.data();
        for (std::int32_t lp = 1; lp < mesh.numlp; ++lp) {
            if (mesh.lplist[lp].flag == 1) {
                polys.push_back(lp);
            }
        }
    }
    ~Region() { mesh3FreMeshData(&mesh); }
    std::int32_t n() const { return static_cast<std::int32_t>(polys.size()); }
};

} // namespace

TEST(KernelPrimPolySet, InnerVerticesLeaveTheRimOut) {
    Region g(meshfix::grid(6));
    std::vector<std::int32_t> v(3 * g.polys.size());
    std::int32_t count = 0;
    ASSERT_EQ(polyGetPolySetInnerVrtx(g.mesh, g.n(), g.polys.data(), 3 * g.n(), &count, v.data()), 0);
    EXPECT_EQ(count, 25);  // 7 x 7 grid vertices less the boundary ring
    for (std::int32_t k = 0; k < count; ++k) {
        const MeshVrtx& p = g.mesh.vxlist[v[k]];
        EXPECT_GT(p.x, 0.5);
        EXPECT_LT(p.x, 5.5);
        EXPECT_GT(p.y, 0.5);
        EXPECT_LT(p.y, 5.5);
        if (k > 0) {
            EXPECT_GT(v[k], v[k - 1]);
        }
    }
    // A full list reports 1 and no count.
    ASSERT_EQ(polyGetPolySetInnerVrtx(g.mesh, g.n(), g.polys.data(), 10, &count, v.data()), 1);
    EXPECT_EQ(count, 0);
    // Ids outside the table are ignored.
    std::vector<std::int32_t> odd = g.polys;
    odd.push_back(-4);
    odd.push_back(1 << 20);
    ASSERT_EQ(polyGetPolySetInnerVrtx(g.mesh, static_cast<std::int32_t>(odd.size()), odd.data(), 100, &count,
                                      v.data()),
              0);
    EXPECT_EQ(count, 25);
}

TEST(KernelPrimPolySet, PlaneNeedsSixteenInnerVertices) {
    Region small(meshfix::grid(4));  // 9 inner vertices
    PrimShape untouched;
    untouched.umin = 42.0;
    std::int32_t defined = 7;
    double eval[2] = {-1, -1};
    ASSERT_EQ(polyDefPlane2(small.mesh, small.prop, small.n(), small.polys.data(), &defined, &untouched, eval), 0);
    EXPECT_EQ(defined, 0);
    EXPECT_EQ(untouched.umin, 42.0);
    EXPECT_EQ(eval[0], -1.0);

    Region g(meshfix::grid(5, 0.5));  // 16 inner vertices
    PrimShape pl;
    ASSERT_EQ(polyDefPlane2(g.mesh, g.prop, g.n(), g.polys.data(), &defined, &pl, eval), 0);
    ASSERT_EQ(defined, 1);
    EXPECT_NEAR(pl.axis2[2], 1.0, 1e-12);  // the triangles face +z
    EXPECT_NEAR(eval[0], 0.0, 1e-12);
    EXPECT_NEAR(eval[1], 0.0, 1e-4);
    EXPECT_EQ(pl.dist, eval[0]);
    EXPECT_NEAR(pl.umax - pl.umin, 1.5, 1e-9);  // inner vertices span 0.5 .. 2.0
    EXPECT_NEAR(pl.vmax - pl.vmin, 1.5, 1e-9);

    BasProp none;
    EXPECT_EQ(polyDefPlane2(g.mesh, none, g.n(), g.polys.data(), &defined, &pl, eval), 3);
}

TEST(KernelPrimPolySet, CylinderAndSphereRegions) {
    Region t(tube(2.0, 24, 6, 0.5));
    PrimShape cyl;
    std::int32_t defined = 0;
    double eval[2];
    ASSERT_EQ(polyDefCylinder2(t.mesh, t.prop, t.n(), t.polys.data(), &defined, &cyl, eval), 0);
    ASSERT_EQ(defined, 1);
    EXPECT_NEAR(std::abs(cyl.axis0[2]), 1.0, 1e-9);
    EXPECT_NEAR(cyl.radius, 2.0, 1e-9);
    EXPECT_NEAR(std::hypot(cyl.origin[0], cyl.origin[1]), 0.0, 1e-9);
    EXPECT_EQ(cyl.full, 1);
    EXPECT_NEAR(cyl.hmax - cyl.hmin, 2.0, 1e-9);  // inner rings 1 .. 5 of 0 .. 6
    EXPECT_NEAR(eval[0], 0.0, 1e-9);
    EXPECT_LT(eval[1], 5.0);

    Region s(meshfix::sphere(3.0, 24, 12));
    PrimShape sph;
    ASSERT_EQ(polyDefSpherer2(s.mesh, s.prop, s.n(), s.polys.data(), &defined, &sph, eval), 0);
    ASSERT_EQ(defined, 1);
    EXPECT_NEAR(sph.radius, 3.0, 1e-9);
    for (const double c : sph.origin) {
        EXPECT_NEAR(c, 0.0, 1e-9);
    }
    EXPECT_NEAR(eval[0], 0.0, 1e-9);
    EXPECT_EQ(sph.full, 1);
    // A closed sphere has no mean normal to speak of; whatever pole it gets,
    // the polar range covers nearly everything.
    EXPECT_GE(sph.pmin, 0.0);
    EXPECT_LE(sph.pmax, 180.0);
    EXPECT_GT(sph.pmax - sph.pmin, 170.0);

    // The sphere's region is no plane: a plane is defined but fits badly.
    PrimShape pl;
    ASSERT_EQ(polyDefPlane2(s.mesh, s.prop, s.n(), s.polys.data(), &defined, &pl, eval), 0);
    EXPECT_GT(eval[0], 1.0);
}
