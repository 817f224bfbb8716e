// Curve fits of point rows: chord parameters, the energy-faired least squares
// (assembly checked against Eigen's spline basis), the polyline cubic and the
// fair curves with pinned ends.
#include "KernelFixtures.h"
#include "kernel/CurveFit.h"
#include "kernel/Evaluate.h"
#include "kernel/Records.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>
#include <unsupported/Eigen/Splines>

#include <cmath>
#include <vector>

namespace {

using EigenSpline = Eigen::Spline<double, 3, Eigen::Dynamic>;

// Cubic on breakpoints 0, 1, 2, 3 (single interior knots).
const std::vector<double> kKnots = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
const std::vector<double> kCp = {0, 0, 0, 1, 2, 0.5, 2, -1, 1, 3, 1, 0, 4, 0, -1, 5, 2, 0};

std::vector<double> evalAll(const Bcv& c, const std::vector<double>& t) {
    std::vector<double> p;
    for (const double v : t) {
        double q[3];
        EXPECT_EQ(cagdEvalBcv(c, v, q), 0);
        p.insert(p.end(), q, q + 3);
    }
    return p;
}

double maxSecondDerivative(const Bcv& c, double t0, double t1) {
    double worst = 0.0;
    for (int k = 0; k <= 60; ++k) {
        double d[3];
        EXPECT_EQ(cagdEvalBcvDt2(c, t0 + (t1 - t0) * k / 60.0, d), 0);
        worst = std::max(worst, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    }
    return worst;
}

struct CurveGuard {
    Bcv c;
    ~CurveGuard() { cagdFreBcv(&c); }
};

} // namespace

TEST(KernelCurveFitChord, ParametersAreCumulativeLengths) {
    struct Case {
        std::vector<double> pnts;
        std::vector<double> want;
    };
    const Case cases[] = {
        {{0, 0, 0, 3, 4, 0}, {0, 5}},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0}},
        {{0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 2, 0}, {0, 1, 1, 3}},
        {{2, 2, 2}, {0}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.pnts.size() / 3);
        std::vector<double> t(n, -1.0);
        EXPECT_EQ(cagdCalcChordPara(n, c.pnts.data(), t.data()), 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(t[i], c.want[i], 1e-15) << i;
        }
    }
}

TEST(KernelCurveFitLsq, AssemblyMatchesEigenSplineBasis) {
    const int m = 3;
    const int ncp = 6;
    EigenSpline::KnotVectorType knots(kKnots.size());
    for (std::size_t i = 0; i < kKnots.size(); ++i) {
        knots(static_cast<Eigen::Index>(i)) = kKnots[i];
    }
    std::vector<double> t;
    std::vector<double> w;
    std::vector<double> p;
    for (int i = 0; i < 17; ++i) {
        t.push_back(0.05 + 2.9 * i / 16.0 + 0.01 * std::sin(i));
        w.push_back(1.0 + 0.1 * (i % 3));
        p.insert(p.end(), {std::cos(t.back()), std::sin(2 * t.back()), t.back()});
    }
    const double lambda = 0.3;
    const double range[2] = {0.0, 3.0};
    const int nsample = 9;
    std::vector<double> mat(ncp * ncp, 0.0);
    std::vector<double> rhs(3 * ncp, 0.0);
    cagdCalcLsqMatBcv(17, w.data(), t.data(), m, ncp, 10, kKnots.data(), mat.data());
    cagdCalcFairMatBcv(lambda, nsample, range, m, ncp, 10, kKnots.data(), mat.data());
    cagdCalcLsqVecBcv(17, w.data(), p.data(), t.data(), m, ncp, kKnots.data(), rhs.data());

    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(ncp, ncp);
    Eigen::MatrixXd b = Eigen::MatrixXd::Zero(ncp, 3);
    auto add = [&](double u, int order, double scale, const double* pt) {
        const Eigen::Index span = EigenSpline::Span(u, m, knots);
        const auto d = EigenSpline::BasisFunctionDerivatives(u, order, m, knots);
        for (int i = 0; i <= m; ++i) {
            for (int j = 0; j <= m; ++j) {
                a(span - m + i, span - m + j) += scale * d(order, i) * d(order, j);
            }
            if (pt != nullptr) {
                for (int c = 0; c < 3; ++c) {
                    b(span - m + i, c) += scale * d(order, i) * pt[c];
                }
            }
        }
    };
    for (int i = 0; i < 17; ++i) {
        add(t[i], 0, w[i], &p[3 * i]);
    }
    const double h = 3.0 / nsample;
    for (int k = 0; k < nsample; ++k) {
        add((k + 0.5) * h, 2, lambda * h, nullptr);
    }
    for (int j = 0; j < ncp; ++j) {
        for (int i = 0; i < ncp; ++i) {
            EXPECT_NEAR(mat[i + ncp * j], a(i, j), 1e-12) << i << "," << j;
        }
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(rhs[c * ncp + j], b(j, c), 1e-12);
        }
    }
}

TEST(KernelCurveFitLsq, ReproducesItsOwnSplineAndFlattensWithFairing) {
    CurveGuard ref;
    kernelfix::makeBcv(3, kKnots, kCp, &ref.c);
    std::vector<double> t;
    for (int i = 0; i < 40; ++i) {
        t.push_back(3.0 * i / 39.0);
    }
    const std::vector<double> p = evalAll(ref.c, t);
    const std::vector<double> w(40, 1.0);
    const double brk[4] = {0, 1, 2, 3};
    std::vector<double> dist(40, -1.0);
    std::vector<double> para(40);

    CurveGuard fit;
    ASSERT_EQ(cagdLsqBcv(40, w.data(), p.data(), t.data(), 3, 2, 4, brk, 0.0, &fit.c, dist.data(), para.data()), 0);
    ASSERT_EQ(fit.c.ncp, 6);
    EXPECT_EQ(fit.c.nwgt, 0);
    for (int i = 0; i < 18; ++i) {
        EXPECT_NEAR(fit.c.cp[i], kCp[i], 1e-10) << i;
    }
    for (int i = 0; i < 40; ++i) {
        EXPECT_NEAR(dist[i], 0.0, 1e-9);
        EXPECT_NEAR(para[i], t[i], 1e-8);
    }
    const double bent = maxSecondDerivative(fit.c, 0.0, 3.0);

    // A heavy fairing weight drives the second derivative towards zero.
    CurveGuard stiff;
    ASSERT_EQ(cagdLsqBcv(40, w.data(), p.data(), t.data(), 3, 2, 4, brk, 1e6, &stiff.c, dist.data(), para.data()),
              0);
    EXPECT_LT(maxSecondDerivative(stiff.c, 0.0, 3.0), 1e-3 * bent);
    // Distances belong to the returned curve at the returned parameters.
    for (int i = 0; i < 40; i += 7) {
        double q[3];
        ASSERT_EQ(cagdEvalBcv(stiff.c, para[i], q), 0);
        EXPECT_NEAR(std::sqrt((q[0] - p[3 * i]) * (q[0] - p[3 * i]) + (q[1] - p[3 * i + 1]) * (q[1] - p[3 * i + 1]) +
                              (q[2] - p[3 * i + 2]) * (q[2] - p[3 * i + 2])),
                    dist[i], 1e-9);
    }
}

TEST(KernelCurveFitLsq, FailuresReturnTheFailingStep) {
    const double p[9] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
    const double t[3] = {0, 1, 2};
    const double w[3] = {1, 1, 1};
    const double brk[4] = {0, 1, 1.5, 2};
    double dist[3];
    double para[3];
    // Three points for six control points and no fairing: singular.
    CurveGuard c;
    EXPECT_NE(cagdLsqBcv(3, w, p, t, 3, 2, 4, brk, 0.0, &c.c, dist, para), 0);
    // One breakpoint: no knot vector.
    EXPECT_EQ(cagdLsqBcv(3, w, p, t, 3, 2, 1, brk, 0.0, &c.c, dist, para), 1);
    EXPECT_EQ(cagdLsqBcv(-1, w, p, t, 3, 2, 4, brk, 0.0, &c.c, dist, para), 1);
}

TEST(KernelCurveFitInterp, PolylineBecomesStraightCubicSegments) {
    const double p[9] = {0, 0, 0, 3, 4, 0, 3, 4, 2};
    CurveGuard c;
    ASSERT_EQ(cagdCreInterpBcv(3, p, &c.c), 0);
    ASSERT_EQ(c.c.ncp, 7);
    ASSERT_EQ(c.c.nsgm, 2);
    const std::vector<double> want = {0, 0, 0, 0, 5, 5, 5, 7, 7, 7, 7};
    ASSERT_EQ(c.c.nknot, 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(c.c.knot[i], want[i]);
    }
    const std::vector<double> at = evalAll(c.c, {0.0, 2.5, 5.0, 6.0, 7.0});
    const std::vector<double> expect = {0, 0, 0, 1.5, 2, 0, 3, 4, 0, 3, 4, 1, 3, 4, 2};
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_NEAR(at[i], expect[i], 1e-14) << i;
    }
    EXPECT_EQ(cagdCreInterpBcv(1, p, &c.c), 1);
}

TEST(KernelCurveFitFair, PinnedEndsKnotsAndStatuses) {
    // Five points: degree 3 with two segments has five control points and
    // interpolates them at their chord parameters.
    const std::vector<double> p = {0, 0, 0, 1, 1, 0, 2, 1.5, 0.5, 3, 1, 1, 4, 0, 1};
    std::vector<double> t(5);
    cagdCalcChordPara(5, p.data(), t.data());
    CurveGuard c;
    ASSERT_EQ(cagdFairBcv(5, p.data(), 3, 2, &c.c), 0);
    ASSERT_EQ(c.c.ncp, 5);
    const std::vector<double> on = evalAll(c.c, t);
    for (int i = 0; i < 15; ++i) {
        EXPECT_NEAR(on[i], p[i], 1e-10) << i;
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(c.c.cp[a], p[a]);
        EXPECT_EQ(c.c.cp[12 + a], p[12 + a]);
    }

    // One cubic segment: a Bezier curve on [0, L].
    CurveGuard bez;
    ASSERT_EQ(cagdFairBcv(5, p.data(), 3, 1, &bez.c), 0);
    ASSERT_EQ(bez.c.nknot, 8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bez.c.knot[i], 0.0);
        EXPECT_EQ(bez.c.knot[4 + i], t[4]);
    }

    // Continuity m - 1 is the plain front end; continuity 0 gives triple knots.
    CurveGuard con;
    ASSERT_EQ(cagdFairConBcv(5, p.data(), 3, 2, 2, &con.c), 0);
    ASSERT_EQ(con.c.ncp, c.c.ncp);
    for (int i = 0; i < 15; ++i) {
        EXPECT_NEAR(con.c.cp[i], c.c.cp[i], 1e-12);
    }
    std::vector<double> dense;
    for (int i = 0; i < 12; ++i) {
        dense.insert(dense.end(), {0.5 * i, std::sin(0.5 * i), 0.0});
    }
    CurveGuard c0;
    ASSERT_EQ(cagdFairConBcv(12, dense.data(), 3, 0, 2, &c0.c), 0);
    ASSERT_EQ(c0.c.ncp, 7);
    EXPECT_EQ(c0.c.mlt[1], 3);

    // Reference rows: two reference points make one segment.
    const double ref2[6] = {0, 0, 0, 4, 0, 1};
    CurveGuard r;
    ASSERT_EQ(cagdFairRefBcv(5, p.data(), 2, ref2, &r.c), 0);
    EXPECT_EQ(r.c.nsgm, 1);
    EXPECT_EQ(r.c.ncp, 4);

    struct Case {
        const char* what;
        int status;
        int n;
        std::vector<double> pts;
        int m, nsgm;
    };
    const std::vector<double> closed = {0, 0, 0, 1, 1, 0, 2, 0, 0, 1, -1, 0, 0, 0, 0};
    const Case cases[] = {
        {"too few points", 1, 5, p, 3, 3},
        {"no segments", 2, 5, p, 3, 0},
        {"closed row", 3, 5, closed, 3, 1},
        {"degree 0", 4, 5, p, 0, 2},
    };
    for (const Case& k : cases) {
        Bcv keep;
        keep.ncp = 77;
        EXPECT_EQ(cagdFairBcv(k.n, k.pts.data(), k.m, k.nsgm, &keep), k.status) << k.what;
        EXPECT_EQ(keep.ncp, 77) << k.what;  // a failed call leaves the record alone
    }
    Bcv keep;
    EXPECT_EQ(cagdFairConBcv(5, p.data(), 3, 3, 2, &keep), 4);
    EXPECT_EQ(cagdFairRefBcv(3, p.data(), 2, ref2, &keep), 1);
    EXPECT_EQ(cagdFairRefBcv(5, p.data(), 1, ref2, &keep), 2);
}

TEST(KernelCurveFitFair, PointSolverAgainstEigen) {
    const int n = 5;
    std::vector<double> a(n * n);
    std::vector<double> b(3 * n);
    Eigen::MatrixXd ea(n, n);
    Eigen::MatrixXd eb(n, 3);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            a[n * i + j] = ea(i, j) = std::cos(1.0 + i * 2.3 + j * 0.7) + (i == j ? 2.0 : 0.0);
        }
        for (int c = 0; c < 3; ++c) {
            b[3 * i + c] = eb(i, c) = i - c * 0.5;
        }
    }
    const Eigen::MatrixXd want = ea.fullPivLu().solve(eb);
    ASSERT_EQ(mathSolveLinEqPnt(n, a.data(), b.data()), 0);
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(b[3 * i + c], want(i, c), 1e-12);
        }
    }
    double zeroRow[9] = {1, 2, 3, 0, 0, 0, 4, 5, 7};
    double equalRows[9] = {1, 2, 3, 1, 2, 3, 4, 5, 7};
    double rhs[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    EXPECT_EQ(mathSolveLinEqPnt(3, zeroRow, rhs), 1);
    EXPECT_EQ(mathSolveLinEqPnt(3, equalRows, rhs), 1);
}
