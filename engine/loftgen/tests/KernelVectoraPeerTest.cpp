// The kernel's curve and surface points beside the project's B-spline library
// on the same knots and control points.
#ifdef LOFTGEN_TEST_HAVE_VECTORA

#include "KernelFixtures.h"
#include "kernel/Evaluate.h"

#include <numerix/PointT.h>
#include <vectora/BSplineOperator.h>
#include <vectora/KnotVectorS.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

Vectora::KnotVectorS knotsOf(int degree, const double* knot, int nknot) {
    Vectora::KnotVectorS kv;
    kv.degree = degree;
    kv.knots.assign(knot, knot + nknot);
    kv.update();
    return kv;
}

std::vector<Numerix::PointT<double, 3>> pointsOf(const double* cp, int n) {
    std::vector<Numerix::PointT<double, 3>> p(n);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            p[i][k] = cp[3 * i + k];
        }
    }
    return p;
}

TEST(KernelVectoraPeer, CurveAndSurfacePoints) {
    Bcv c;
    kernelfix::makeBcv(3, {0, 0, 0, 0, 1, 2.5, 2.5, 4, 4, 4, 4},
                       {0, 0, 0, 1, 2, 0.5, 2, 3, -1, 3, 1, 0, 4, -1, 2, 5, 0, 1, 6, 2, 0}, &c);
    const Vectora::KnotVectorS ck = knotsOf(3, c.knot, c.nknot);
    const auto cps = pointsOf(c.cp, c.ncp);
    for (int i = 0; i <= 200; ++i) {
        const double t = 4.0 * i / 200;
        double a[3], b[3];
        ASSERT_EQ(cagdEvalBcv(c, t, a), 0);
        ASSERT_EQ(Vectora::BSplineOperator::evalPoint(3, t, ck, cps, b), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(a[k], b[k], 1e-12 * 8) << t;
        }
    }
    cagdFreBcv(&c);

    Bsf s;
    kernelfix::makeWavyBsf(&s);
    const Vectora::KnotVectorS ku = knotsOf(s.mu, s.knotu, s.nknotu);
    const Vectora::KnotVectorS kv = knotsOf(s.mv, s.knotv, s.nknotv);
    const auto sps = pointsOf(s.cp, s.ncpu * s.ncpv);
    for (int j = 0; j <= 30; ++j) {
        for (int i = 0; i <= 20; ++i) {
            const double uv[2] = {2.0 * i / 20, 3.0 * j / 30};
            double a[3], b[3];
            ASSERT_EQ(cagdEvalBsf(s, uv, a), 0);
            ASSERT_EQ(Vectora::BSplineOperator::evalPoint(uv[0], uv[1], ku, kv, sps, b), 0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(a[k], b[k], 1e-12 * 4) << uv[0] << " " << uv[1];
            }
        }
    }
    cagdFreBsf(&s);
}

} // namespace

#endif
