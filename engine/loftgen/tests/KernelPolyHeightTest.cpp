// Height polynomials: fits against Eigen least squares, degree choice rules,
// evaluation and the fixed-size solvers' statuses.
#include "kernel/PolyHeight.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

using Height = std::function<double(double, double)>;

// Points on a jittered grid of side m over [-1, 1]^2 (m * m points), with
// analytic unit normals when a gradient is given.
struct Sample {
    std::vector<double> pnts;
    std::vector<double> nrms;
};

Sample sampleGrid(int m, const Height& f, unsigned seed = 3) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jit(-0.2, 0.2);
    Sample s;
    const double h = m > 1 ? 2.0 / (m - 1) : 0.0;
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < m; ++i) {
            const double x = -1.0 + h * (i + jit(rng));
            const double y = -1.0 + h * (j + jit(rng));
            const double z = f(x, y);
            s.pnts.insert(s.pnts.end(), {x, y, z});
            const double e = 1e-6;
            const double fx = (f(x + e, y) - f(x - e, y)) / (2 * e);
            const double fy = (f(x, y + e) - f(x, y - e)) / (2 * e);
            const double l = std::sqrt(fx * fx + fy * fy + 1.0);
            s.nrms.insert(s.nrms.end(), {-fx / l, -fy / l, 1.0 / l});
        }
    }
    return s;
}

Sample firstPoints(const Sample& s, int n) {
    Sample r;
    r.pnts.assign(s.pnts.begin(), s.pnts.begin() + 3 * n);
    r.nrms.assign(s.nrms.begin(), s.nrms.begin() + 3 * n);
    return r;
}

// Eigen least squares over the last m quartic basis terms.
Eigen::VectorXd eigenFit(const std::vector<double>& p, int m) {
    const int n = static_cast<int>(p.size() / 3);
    const int px[15] = {4, 3, 2, 1, 0, 3, 2, 1, 0, 2, 1, 0, 1, 0, 0};
    const int py[15] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 0, 1, 2, 0, 1, 0};
    Eigen::MatrixXd a(n, m);
    Eigen::VectorXd b(n);
    for (int k = 0; k < n; ++k) {
        for (int t = 0; t < m; ++t) {
            a(k, t) = std::pow(p[3 * k], px[15 - m + t]) * std::pow(p[3 * k + 1], py[15 - m + t]);
        }
        b(k) = p[3 * k + 2];
    }
    return a.colPivHouseholderQr().solve(b);
}

double noisyQuartic(double x, double y) {
    return 0.3 * x * x * x * x - 0.2 * x * y * y * y + 0.5 * x * x * y - y * y * y + 0.7 * x * y - 0.4 * y * y +
           1.5 * x - 0.5 * y + 2.0 + 0.01 * std::sin(17 * x + 5 * y);
}

} // namespace

TEST(KernelPolyHeight, PlaneThroughExactPoints) {
    const Sample s = sampleGrid(4, [](double x, double y) { return 2 * x - y + 3; });
    double c[3];
    ASSERT_EQ(pntsGenPolySrf1(16, s.pnts.data(), c), 0);
    EXPECT_NEAR(c[0], 2.0, 1e-12);
    EXPECT_NEAR(c[1], -1.0, 1e-12);
    EXPECT_NEAR(c[2], 3.0, 1e-12);

    // All x = 1: the plane system is exactly singular.
    const std::vector<double> wall = {1, 0, 2, 1, 1, 5, 1, 2, 1, 1, 3, 4};
    EXPECT_EQ(pntsGenPolySrf1(4, wall.data(), c), 1);
}

TEST(KernelPolyHeight, FitsAgreeWithEigenLeastSquares) {
    const Sample s = sampleGrid(10, noisyQuartic);
    const int n = 100;
    std::vector<double> g(225);
    std::vector<double> h(15);
    ASSERT_EQ(pntsPolySrfCalc(n, s.pnts.data(), g.data(), h.data()), 0);
    EXPECT_DOUBLE_EQ(g[224], n);

    const Eigen::VectorXd e2 = eigenFit(s.pnts, 6);
    const Eigen::VectorXd e3 = eigenFit(s.pnts, 10);
    const Eigen::VectorXd e4 = eigenFit(s.pnts, 15);
    double q[6];
    double qq[6];
    double c3[10];
    ASSERT_EQ(pntsGenPolySrf2(n, s.pnts.data(), q), 0);
    ASSERT_EQ(pntsGenPolySrf2Quick(g.data(), h.data(), qq), 0);
    ASSERT_EQ(pntsGenPolySrf3Quick(g.data(), h.data(), c3), 0);
    for (int t = 0; t < 6; ++t) {
        EXPECT_NEAR(q[t], e2(t), 1e-9) << t;
        EXPECT_NEAR(qq[t], e2(t), 1e-9) << t;
    }
    for (int t = 0; t < 10; ++t) {
        EXPECT_NEAR(c3[t], e3(t), 1e-8) << t;
    }
    // The quick fits copy their block: the sums are unchanged.
    EXPECT_DOUBLE_EQ(g[224], n);

    double c4[15];
    ASSERT_EQ(mathSolveLinEq15(g.data(), h.data(), c4), 0);
    for (int t = 0; t < 15; ++t) {
        EXPECT_NEAR(c4[t], e4(t), 1e-7) << t;
    }
}

TEST(KernelPolyHeight, ResidualRuleChoosesPlaneOrQuadratic) {
    const Sample s = sampleGrid(3, [](double x, double y) { return x * x + 0.5 * y; });
    struct Case {
        int n;
        int kind;
    };
    for (const Case c : {Case{7, 1}, Case{8, 2}}) {
        int kind = -1;
        double coef[15];
        double err = -1;
        ASSERT_EQ(pntsGenPolySrfSimple(c.n, s.pnts.data(), &kind, coef, &err), 0);
        EXPECT_EQ(kind, c.kind) << c.n;
        if (kind == 2) {
            EXPECT_NEAR(coef[0], 1.0, 1e-9);
            EXPECT_NEAR(coef[4], 0.5, 1e-9);
            EXPECT_NEAR(err, 0.0, 1e-9);
        } else {
            EXPECT_GT(err, 1e-3);
        }
        for (int t = c.kind == 1 ? 3 : 6; t < 15; ++t) {
            EXPECT_EQ(coef[t], 0.0);
        }
    }
    // Two points leave the plane system exactly singular.
    const std::vector<double> two = {0, 0, 1, 1, 0, 2};
    int kind = 5;
    double coef[15];
    double err = 0;
    EXPECT_EQ(pntsGenPolySrfSimple(2, two.data(), &kind, coef, &err), 1);
    EXPECT_EQ(kind, 0);
}

TEST(KernelPolyHeight, NormalRuleTriesDegreesByPointCount) {
    // Point count -> highest degree tried; the noisy quartic is best matched
    // by the highest degree allowed. The first n points of a grid of side m.
    struct Case {
        int n;
        int m;
        int kind;
    };
    for (const Case c : {Case{3, 3, 1}, Case{8, 3, 1}, Case{9, 3, 2}, Case{30, 6, 3}, Case{81, 9, 4}}) {
        const Sample s = firstPoints(sampleGrid(c.m, noisyQuartic, 7), c.n);
        int kind = 0;
        double coef[15];
        double err = -1;
        ASSERT_EQ(pntsGenPolySrfNorm(c.n, s.pnts.data(), s.nrms.data(), &kind, coef, &err), 0) << c.n;
        EXPECT_EQ(kind, c.kind) << c.n;
        EXPECT_GE(err, 0.0);
        EXPECT_LE(err, std::sqrt(2.0));  // oriented unit normals differ by at most that
    }
    // A flat patch: the plane is exact and the lowest degree wins.
    const Sample flat = sampleGrid(9, [](double, double) { return 3.0; });
    int kind = 0;
    double coef[15];
    double err = -1;
    ASSERT_EQ(pntsGenPolySrfNorm(81, flat.pnts.data(), flat.nrms.data(), &kind, coef, &err), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_NEAR(coef[2], 3.0, 1e-12);

    kind = 9;
    EXPECT_EQ(pntsGenPolySrfNorm(2, flat.pnts.data(), flat.nrms.data(), &kind, coef, &err), 1);
    EXPECT_EQ(kind, 0);
}

TEST(KernelPolyHeight, ValueAndNormals) {
    double c[15];
    for (int t = 0; t < 15; ++t) {
        c[t] = 0.1 * (t + 1) * (t % 2 ? -1 : 1);
    }
    const double xy[2] = {0.7, -1.3};
    const double x = xy[0];
    const double y = xy[1];
    auto f = [&c](double a, double b) {
        return c[0] * a * a * a * a + c[1] * a * a * a * b + c[2] * a * a * b * b + c[3] * a * b * b * b +
               c[4] * b * b * b * b + c[5] * a * a * a + c[6] * a * a * b + c[7] * a * b * b + c[8] * b * b * b +
               c[9] * a * a + c[10] * a * b + c[11] * b * b + c[12] * a + c[13] * b + c[14];
    };
    EXPECT_NEAR(pntsPolySrfValue(xy, c), f(x, y), 1e-12);
    const double e = 1e-6;
    auto expectNormal = [&](const std::function<double(double, double)>& g, const double* nrm) {
        const double fx = (g(x + e, y) - g(x - e, y)) / (2 * e);
        const double fy = (g(x, y + e) - g(x, y - e)) / (2 * e);
        const double l = std::sqrt(fx * fx + fy * fy + 1);
        EXPECT_NEAR(nrm[0], -fx / l, 1e-7);
        EXPECT_NEAR(nrm[1], -fy / l, 1e-7);
        EXPECT_NEAR(nrm[2], 1 / l, 1e-7);
    };
    double nrm[3];
    ASSERT_EQ(pntsPolySrfNorm(xy, c, nrm), 0);
    expectNormal(f, nrm);
    // A cubic array holds the last 10 terms in its first slots.
    double c3[15] = {};
    for (int t = 0; t < 10; ++t) {
        c3[t] = c[5 + t];
    }
    auto f3 = [&c](double a, double b) {
        return c[5] * a * a * a + c[6] * a * a * b + c[7] * a * b * b + c[8] * b * b * b + c[9] * a * a +
               c[10] * a * b + c[11] * b * b + c[12] * a + c[13] * b + c[14];
    };
    ASSERT_EQ(pntsPolySrfNorm3(xy, c3, nrm), 0);
    expectNormal(f3, nrm);
}

TEST(KernelPolyHeight, FixedSolversReportDegenerateSystems) {
    // Rows of a well-conditioned 6 x 6 system, then damaged copies.
    auto base = [](double* a, double* b) {
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                a[6 * i + j] = (i == j ? 4.0 : 0.0) + 1.0 / (1 + i + j);
            }
            b[i] = i + 1.0;
        }
    };
    double a[36];
    double b[6];
    double x[6];
    base(a, b);
    const Eigen::Map<const Eigen::Matrix<double, 6, 6, Eigen::RowMajor>> ref(a);
    const Eigen::Matrix<double, 6, 1> want = ref.partialPivLu().solve(Eigen::Map<Eigen::Matrix<double, 6, 1>>(b));
    ASSERT_EQ(mathSolveLinEq6(a, b, x), 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(x[i], want(i), 1e-13);
    }

    struct Case {
        const char* what;
        std::function<void(double*)> damage;
        int status;
    };
    const Case cases[] = {
        {"zero row", [](double* m) { for (int j = 0; j < 6; ++j) m[6 * 2 + j] = 0.0; }, 1},
        {"zero column", [](double* m) { for (int i = 0; i < 6; ++i) m[6 * i + 4] = 0.0; }, 2},
        {"two equal columns", [](double* m) { for (int i = 0; i < 6; ++i) m[6 * i + 1] = m[6 * i]; }, 3},
        // Only the last pivot vanishes: the last row repeats the first.
        {"last pivot", [](double* m) { for (int j = 0; j < 6; ++j) m[6 * 5 + j] = m[j]; }, 3},
    };
    for (const Case& c : cases) {
        base(a, b);
        c.damage(a);
        for (double& v : x) {
            v = 0.0;
        }
        EXPECT_EQ(mathSolveLinEq6(a, b, x), c.status) << c.what;
        for (const double v : x) {
            EXPECT_TRUE(std::isfinite(v)) << c.what;
        }
    }
}
