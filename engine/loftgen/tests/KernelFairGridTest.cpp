#include "kernel/Evaluate.h"
#include "kernel/FairGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Grid {
    int nu, nv;
    std::vector<double> up, vp, pts;
};

// nu x nv nodes over [0, 2] x [1, 2] with heights h(u, v).
template <class H>
Grid makeGrid(int nu, int nv, H h) {
    Grid g{nu, nv, {}, {}, {}};
    for (int i = 0; i < nu; ++i) {
        g.up.push_back(2.0 * i / (nu - 1));
    }
    for (int j = 0; j < nv; ++j) {
        g.vp.push_back(1.0 + 1.0 * j / (nv - 1));
    }
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            g.pts.insert(g.pts.end(), {g.up[i], g.vp[j], h(g.up[i], g.vp[j])});
        }
    }
    return g;
}

TEST(KernelFairGrid, GridSizeStatusesAndCorners) {
    struct Case {
        int nu, nv, status;
    };
    // mu + nsgmu = 3 + 2 = 5 columns, mv + nsgmv = 2 + 3 = 5 rows needed.
    const Case cases[] = {{5, 5, 0}, {4, 9, 1}, {9, 4, 2}, {9, 9, 0}};
    for (const Case& c : cases) {
        const Grid g = makeGrid(c.nu, c.nv, [](double u, double v) { return std::sin(u) * v; });
        Bsf s;
        EXPECT_EQ(cagdFairGridBsf(3, 2, 2, 3, g.nu, g.up.data(), g.nv, g.vp.data(), g.pts.data(), &s), c.status)
            << c.nu << " x " << c.nv;
        if (c.status != 0) {
            EXPECT_EQ(s.cp, nullptr);
            continue;
        }
        EXPECT_EQ(s.ncpu, 5);
        EXPECT_EQ(s.ncpv, 5);
        EXPECT_EQ(s.nknotu, 9);
        // Pinned ends: the grid's corners are corner control points.
        const int corner[4][2] = {{0, 0}, {c.nu - 1, 0}, {0, c.nv - 1}, {c.nu - 1, c.nv - 1}};
        for (const auto& ij : corner) {
            const double uv[2] = {g.up[ij[0]], g.vp[ij[1]]};
            double p[3];
            ASSERT_EQ(cagdEvalBsf(s, uv, p), 0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(p[k], g.pts[3 * (ij[1] * c.nu + ij[0]) + k], 1e-12);
            }
        }
        cagdFreBsf(&s);
    }
}

TEST(KernelFairGrid, PolynomialSurfaces) {
    const double ur[2] = {-1.0, 0.7}, vr[2] = {0.0, 1.3};
    double plane[15] = {0.5, -2.0, 3.0};
    double quartic[15] = {0.1, 0, 0.2, 0, 0.1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5};
    double any[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    struct Case {
        int kind;
        const double* coef;
        double tol;
    };
    const Case cases[] = {{1, plane, 1e-12}, {4, quartic, 1e-3}, {7, any, 1e-14}};
    for (const Case& c : cases) {
        Bsf s;
        ASSERT_EQ(cagd2CrePolyFairBsf(c.kind, c.coef, 3, 3, 3, 2, ur, vr, &s), 0);
        EXPECT_EQ(s.nsgmu, 3);
        EXPECT_EQ(s.nsgmv, 2);
        // The range is exactly the one asked for, also when the steps do not
        // add up exactly.
        EXPECT_EQ(s.brku[0], ur[0]);
        EXPECT_EQ(s.brku[3], ur[1]);
        EXPECT_EQ(s.brkv[2], vr[1]);
        for (int j = 0; j <= 6; ++j) {
            for (int i = 0; i <= 6; ++i) {
                const double uv[2] = {ur[0] + (ur[1] - ur[0]) * i / 6, vr[0] + (vr[1] - vr[0]) * j / 6};
                double p[3];
                ASSERT_EQ(cagdEvalBsf(s, uv, p), 0);
                const double x = uv[0], y = uv[1];
                double h = 0;
                if (c.kind == 1) {
                    h = 0.5 * x - 2.0 * y + 3.0;
                } else if (c.kind == 4) {
                    h = 0.1 * x * x * x * x + 0.2 * x * x * y * y + 0.1 * y * y * y * y + x * x + 0.5;
                }
                EXPECT_NEAR(p[0], x, 1e-12);
                EXPECT_NEAR(p[1], y, 1e-12);
                EXPECT_NEAR(p[2], h, c.tol) << "kind " << c.kind;
            }
        }
        cagdFreBsf(&s);
    }
    Bsf s;
    EXPECT_EQ(cagd2CrePolyFairBsf(1, plane, 3, 3, 0, 2, ur, vr, &s), 10);
    EXPECT_EQ(s.cp, nullptr);
}

} // namespace
