#include "kernel/DeformField.h"
#include "kernel/Evaluate.h"
#include "kernel/FairGrid.h"
#include "kernel/Projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const double kRange[2] = {0.0, 4.0};

double bump(double x, double y) {
    return 0.2 * std::sin(x) * std::cos(0.8 * y);
}

// Points of the bump on a 21 x 21 lattice over [0, 4]^2.
std::vector<double> bumpPoints() {
    std::vector<double> pts;
    for (int j = 0; j <= 20; ++j) {
        for (int i = 0; i <= 20; ++i) {
            const double x = 0.2 * i, y = 0.2 * j;
            pts.insert(pts.end(), {x, y, bump(x, y)});
        }
    }
    return pts;
}

double worstResidual(const Bsf& s, const std::vector<double>& pts) {
    double worst = 0;
    for (std::size_t p = 0; p < pts.size() / 3; ++p) {
        double uv[2] = {pts[3 * p], pts[3 * p + 1]}, foot[3];
        EXPECT_EQ(cagdProjPntBsf(s, &pts[3 * p], uv, foot), 0);
        worst = std::max(worst, std::fabs(pts[3 * p + 2] - foot[2]));
    }
    return worst;
}

TEST(KernelFairGridRefine, GridReadsAndRelaxation) {
    // Values of the plane 2u - v + 1 on a 3 x 4 grid over [0, 2] x [0, 3]:
    // read back exactly, also beyond the grid from the border cell.
    const double ur[2] = {0, 2}, vr[2] = {0, 3};
    std::vector<double> plane;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 3; ++i) {
            plane.push_back(2.0 * i - j + 1);
        }
    }
    const double at[][2] = {{0.3, 0.4}, {1.99, 2.5}, {2.0, 3.0}, {-1.0, 5.0}};
    for (const auto& xy : at) {
        double value = 0, second = 7;
        ASSERT_EQ(pntsPlnGridSrf(3, 4, ur, vr, plane.data(), xy, &value, &second), 0);
        EXPECT_NEAR(value, 2 * xy[0] - xy[1] + 1, 1e-12);
        EXPECT_EQ(second, 0.0);
    }
    double value = 0, second = 0;
    EXPECT_EQ(pntsPlnGridSrf(1, 4, ur, vr, plane.data(), at[0], &value, &second), 1);
    const double flat[2] = {1, 1};
    EXPECT_EQ(pntsPlnGridSrf(3, 4, flat, vr, plane.data(), at[0], &value, &second), 1);

    // Weight 1 holds a value, weight 0 follows its neighbours.
    std::vector<double> vals(9, 0.0), w(9, 1.0);
    vals[4] = 5.0;
    vals[0] = 3.0;
    w[4] = 0.0;
    int sweeps = 0;
    ASSERT_EQ(pntsSmoothWGridPointLap(3, 3, w.data(), vals.data(), &sweeps), 0);
    EXPECT_EQ(sweeps, 10);
    EXPECT_DOUBLE_EQ(vals[4], 0.0);
    EXPECT_DOUBLE_EQ(vals[0], 3.0);
    std::vector<double> row = {1, 5, 2};
    const std::vector<double> rw(3, 0.0);
    ASSERT_EQ(pntsSmoothWGridPointLap(3, 1, rw.data(), row.data(), &sweeps), 0);
    EXPECT_EQ(sweeps, 0);
    EXPECT_EQ(row[1], 5.0);
}

TEST(KernelFairGridRefine, CorrectionsFromResiduals) {
    // A constant residual seen near every node spreads to every node but the
    // fixed one, which keeps 0.
    const int nu = 5, nv = 5;
    std::vector<double> uv, res;
    for (int j = 0; j <= 8; ++j) {
        for (int i = 0; i <= 8; ++i) {
            uv.insert(uv.end(), {0.5 * i, 0.5 * j});
            res.push_back(0.25);
        }
    }
    std::vector<std::uint8_t> fixed(nu * nv, 0);
    fixed[12] = 1;
    std::vector<double> corr(nu * nv, -1.0);
    ASSERT_EQ(cagd2CalcDiffGridPointBndZ(nu, nv, kRange, kRange, static_cast<int>(res.size()), uv.data(),
                                         fixed.data(), res.data(), corr.data()),
              0);
    for (int k = 0; k < nu * nv; ++k) {
        EXPECT_NEAR(corr[k], k == 12 ? 0.0 : 0.25, 1e-12) << k;
    }
    // Without points every pass keeps the corrections at 0.
    ASSERT_EQ(cagd2CalcDiffGridPointBndZ(nu, nv, kRange, kRange, 0, uv.data(), fixed.data(), res.data(), corr.data()),
              0);
    for (const double c : corr) {
        EXPECT_EQ(c, 0.0);
    }
    EXPECT_EQ(cagd2CalcDiffGridPointBndZ(1, nv, kRange, kRange, 1, uv.data(), fixed.data(), res.data(), corr.data()), 1);
}

TEST(KernelFairGridRefine, PullsAFlatSurfaceTowardsThePoints) {
    Bsf flat;
    ASSERT_EQ(cagdCreGridBsf(3, 2, 4, kRange, 3, 2, 4, kRange, &flat), 0);
    const std::vector<double> pts = bumpPoints();
    const int n = static_cast<int>(pts.size() / 3);
    const std::vector<std::uint8_t> flags(n, 0);
    const double before = worstResidual(flat, pts);
    ASSERT_GT(before, 0.15);

    struct Case {
        int npass;
        double target;
        int made;
        int nsgm; // segment count of the result
    };
    // A huge target ends after the first accepted candidate; no pass at all
    // leaves the copy; two passes refine 4 -> 6 -> 9 segments.
    const Case cases[] = {{3, 1e9, 1, 4}, {-1, 1e-9, 0, 4}, {2, 1e-9, 1, 9}};
    for (const Case& c : cases) {
        Bsf out;
        int made = -1;
        ASSERT_EQ(cagd2CalcFairGridSurface(n, flags.data(), pts.data(), flat, c.npass, 1e-3, &c.target, &made, &out), 0);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(out.nsgmu, c.nsgm);
        EXPECT_EQ(out.brku[0], kRange[0]);
        EXPECT_EQ(out.brku[out.nsgmu], kRange[1]);
        if (c.made == 1) {
            EXPECT_LT(worstResidual(out, pts), 0.5 * before);
        }
        cagdFreBsf(&out);
    }
    // The given surface is not changed.
    EXPECT_EQ(flat.nsgmu, 4);
    EXPECT_EQ(flat.cp[2], 0.0);

    Bsf out;
    int made = -1;
    const double target = 0.0;
    EXPECT_EQ(cagd2CalcFairGridSurface(0, flags.data(), pts.data(), flat, 1, 1e-3, &target, &made, &out), 10);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(out.cp, nullptr);
    cagdFreBsf(&flat);
}

// A point without a residual (here a non-finite coordinate) is left out, and
// the result matches the run without it.
TEST(KernelFairGridRefine, PointWithoutResidualIsLeftOut) {
    Bsf flat;
    ASSERT_EQ(cagdCreGridBsf(3, 2, 4, kRange, 3, 2, 4, kRange, &flat), 0);
    std::vector<double> pts = bumpPoints();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double bad[3] = {nan, 1.0, 0.5};
    const int n = static_cast<int>(pts.size() / 3);
    std::vector<double> withBad = pts;
    withBad.insert(withBad.end(), bad, bad + 3);
    const std::vector<std::uint8_t> flags(n + 1, 0);
    const double target = 1e-9;
    Bsf a, b;
    int ma = 0, mb = 0;
    ASSERT_EQ(cagd2CalcFairGridSurface(n, flags.data(), pts.data(), flat, 1, 1e-3, &target, &ma, &a), 0);
    ASSERT_EQ(cagd2CalcFairGridSurface(n + 1, flags.data(), withBad.data(), flat, 1, 1e-3, &target, &mb, &b), 0);
    EXPECT_EQ(ma, 1);
    EXPECT_EQ(mb, 1);
    ASSERT_EQ(a.ncpu * a.ncpv, b.ncpu * b.ncpv);
    for (int i = 0; i < 3 * a.ncpu * a.ncpv; ++i) {
        ASSERT_TRUE(std::isfinite(b.cp[i]));
        EXPECT_DOUBLE_EQ(a.cp[i], b.cp[i]);
    }
    // Nothing projectable at all: refused, the copy is handed back unchanged.
    Bsf c;
    int mc = 5;
    EXPECT_EQ(cagd2CalcFairGridSurface(1, flags.data(), bad, flat, 1, 1e-3, &target, &mc, &c), 11);
    EXPECT_EQ(mc, 0);
    cagdFreBsf(&a);
    cagdFreBsf(&b);
    cagdFreBsf(&c);
    cagdFreBsf(&flat);
}

} // namespace
