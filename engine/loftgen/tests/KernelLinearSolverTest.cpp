#include "kernel/LinearSolver.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Basis values of a cubic on [0, 3] with single interior knots.
const std::vector<double> kCubicKnots = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};

TEST(KernelBasisFunc, PartitionOfUnityAndClamping) {
    const int k = 4;
    const int ncp = 6;
    std::vector<double> v(ncp);
    for (double t : {0.0, 0.3, 1.0, 1.7, 2.5, 3.0}) {
        ASSERT_EQ(cagdCalcBasisFunc(k, ncp, 0, kCubicKnots.data(), t, v.data()), 0);
        double sum = 0;
        for (double x : v) {
            EXPECT_GE(x, -1e-15);
            sum += x;
        }
        EXPECT_NEAR(sum, 1.0, 1e-14) << t;
        std::vector<double> d(ncp);
        ASSERT_EQ(cagdCalcBasisFunc(k, ncp, 1, kCubicKnots.data(), t, d.data()), 0);
        double dsum = 0;
        for (double x : d) {
            dsum += x;
        }
        EXPECT_NEAR(dsum, 0.0, 1e-12) << t;
    }
    // Outside the domain: the values at the nearest end; the last function is 1 at the end.
    std::vector<double> a(ncp), b(ncp);
    cagdCalcBasisFunc(k, ncp, 0, kCubicKnots.data(), 7.0, a.data());
    cagdCalcBasisFunc(k, ncp, 0, kCubicKnots.data(), 3.0, b.data());
    EXPECT_EQ(a, b);
    EXPECT_DOUBLE_EQ(b[ncp - 1], 1.0);
    cagdCalcBasisFunc(k, ncp, 0, kCubicKnots.data(), -2.0, a.data());
    EXPECT_DOUBLE_EQ(a[0], 1.0);
}

TEST(KernelBasisFunc, DerivativesMatchFiniteDifferences) {
    const int k = 4;
    const int ncp = 6;
    const double h = 1e-6;
    for (int nder : {1, 2}) {
        for (double t : {0.4, 1.5, 2.6}) {
            std::vector<double> lo(ncp), hi(ncp), d(ncp);
            cagdCalcBasisFunc(k, ncp, nder - 1, kCubicKnots.data(), t - h, lo.data());
            cagdCalcBasisFunc(k, ncp, nder - 1, kCubicKnots.data(), t + h, hi.data());
            cagdCalcBasisFunc(k, ncp, nder, kCubicKnots.data(), t, d.data());
            for (int i = 0; i < ncp; ++i) {
                EXPECT_NEAR(d[i], (hi[i] - lo[i]) / (2 * h), 1e-5) << nder << " " << t << " " << i;
            }
        }
    }
}

TEST(KernelBasisFunc, InteriorKnotTakesLeftSpanAndBadArgumentsFail) {
    // Linear basis on knots 0 0 1 2 2: at t = 1 the left span gives N1 = 1 only.
    const std::vector<double> knots = {0, 0, 1, 2, 2};
    std::vector<double> v(3, -1);
    ASSERT_EQ(cagdCalcBasisFunc(2, 3, 0, knots.data(), 1.0, v.data()), 0);
    EXPECT_DOUBLE_EQ(v[0], 0.0);
    EXPECT_DOUBLE_EQ(v[1], 1.0);
    EXPECT_DOUBLE_EQ(v[2], 0.0);
    // Too many functions for the scratch, and nonsense orders, give a status.
    std::vector<double> big(kBasisScratch + 8, 0.0);
    std::vector<double> out(kBasisScratch, 5.0);
    EXPECT_EQ(cagdCalcBasisFunc(4, kBasisScratch, 0, big.data(), 0.0, out.data()), 1);
    EXPECT_EQ(out[0], 5.0);
    EXPECT_EQ(cagdCalcBasisFunc(0, 3, 0, knots.data(), 0.5, v.data()), 1);
    EXPECT_EQ(cagdCalcBasisFunc(2, 3, 3, knots.data(), 0.5, v.data()), 1);
}

TEST(KernelBrkptToKnot, CountsByContinuity) {
    const double brk[5] = {0, 1, 2, 3, 4};
    struct Case {
        int continuity;
        int count;
    };
    for (const Case c : {Case{2, 11}, Case{0, 17}, Case{1, 14}}) {
        std::vector<double> knot(32);
        int nk = 0;
        ASSERT_EQ(cagdBrkptToKnot(3, c.continuity, 5, brk, &nk, knot.data()), 0);
        EXPECT_EQ(nk, c.count);
        EXPECT_EQ(knot[0], 0.0);
        EXPECT_EQ(knot[3], 0.0);
        EXPECT_EQ(knot[nk - 1], 4.0);
        EXPECT_EQ(knot[nk - 4], 4.0);
        for (int i = 1; i < nk; ++i) {
            EXPECT_LE(knot[i - 1], knot[i]);
        }
    }
    int nk = 7;
    double knot[8];
    EXPECT_EQ(cagdBrkptToKnot(3, 2, 1, brk, &nk, knot), 1);
    EXPECT_EQ(nk, 0);
}

TEST(KernelDenseSolver, MatchesEigenPartialPivLu) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n : {1, 3, 8, 25}) {
        Eigen::MatrixXd a(n, n);
        Eigen::MatrixXd b(n, 3);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                a(i, j) = u(rng) * (i == 0 ? 1e6 : 1.0);  // a badly scaled row
            }
            for (int c = 0; c < 3; ++c) {
                b(i, c) = u(rng);
            }
        }
        const Eigen::MatrixXd ref = a.partialPivLu().solve(b);
        Eigen::MatrixXd aw = a;
        Eigen::MatrixXd bw = b;
        ASSERT_EQ(mathSolveDenseEq(n, aw.data(), 3, bw.data()), 0);
        EXPECT_LT((bw - ref).norm(), 1e-9 * (1 + ref.norm())) << n;
    }
}

TEST(KernelDenseSolver, SingularStatuses) {
    // zero row -> 1; zero column -> 2; a pivot tie keeps the diagonal row
    double zeroRow[4] = {1, 0, 2, 0};  // column order: row 1 is zero
    double rhs[2] = {1, 1};
    EXPECT_EQ(mathSolveDenseEq(2, zeroRow, 1, rhs), 1);
    double zeroCol[4] = {0, 0, 1, 2};
    double rhs2[2] = {1, 1};
    EXPECT_EQ(mathSolveDenseEq(2, zeroCol, 1, rhs2), 2);
    double tie[4] = {1, 1, 1, -1};  // [[1, 1], [1, -1]]
    double rhs3[2] = {2, 0};
    ASSERT_EQ(mathSolveDenseEq(2, tie, 1, rhs3), 0);
    EXPECT_DOUBLE_EQ(rhs3[0], 1.0);
    EXPECT_DOUBLE_EQ(rhs3[1], 1.0);
}

TEST(KernelSparseMat, BuildsSortedRowsAndSumsDuplicates) {
    const int rows[] = {1, 0, 1, 1, 0};
    const int cols[] = {2, 0, 0, 2, 1};
    const double vals[] = {1.5, 4, 2, 0.5, 3};
    SparseMat m;
    ASSERT_EQ(mathGenSparseMat(5, rows, cols, vals, 3, &m), 0);
    EXPECT_EQ(m.kind, 1);
    EXPECT_EQ(m.nent[0], 2);
    EXPECT_EQ(m.nent[1], 2);
    EXPECT_EQ(m.nent[2], 0);
    EXPECT_EQ(m.start[1], 2);
    EXPECT_EQ(m.col[2], 0);
    EXPECT_EQ(m.col[3], 2);
    EXPECT_DOUBLE_EQ(m.val[3], 2.0);
    mathFreSparseMat(&m);

    struct Bad {
        int r;
        int c;
        int status;
    };
    for (const Bad b : {Bad{3, 0, 1}, Bad{-1, 0, 1}, Bad{0, 3, 2}, Bad{0, -2, 2}}) {
        SparseMat x;
        const double one = 1;
        EXPECT_EQ(mathGenSparseMat(1, &b.r, &b.c, &one, 3, &x), b.status);
        EXPECT_EQ(x.nent, nullptr);
    }
}

// 2D Laplacian plus a diagonal shift: symmetric positive definite, sparse.
void laplacian(int side, std::vector<int>& r, std::vector<int>& c, std::vector<double>& v) {
    auto id = [side](int i, int j) { return i + side * j; };
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            r.push_back(id(i, j));
            c.push_back(id(i, j));
            v.push_back(4.1);
            const int nb[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
            for (const auto& q : nb) {
                if (q[0] >= 0 && q[0] < side && q[1] >= 0 && q[1] < side) {
                    r.push_back(id(i, j));
                    c.push_back(id(q[0], q[1]));
                    v.push_back(-1);
                }
            }
        }
    }
}

TEST(KernelSparseSolver, MatchesEigenConjugateGradient) {
    const int side = 12;
    const int n = side * side;
    std::vector<int> r, c;
    std::vector<double> v;
    laplacian(side, r, c, v);
    SparseMat m;
    ASSERT_EQ(mathGenSparseMat(static_cast<int>(r.size()), r.data(), c.data(), v.data(), n, &m), 0);

    std::vector<Eigen::Triplet<double>> trips;
    for (std::size_t q = 0; q < r.size(); ++q) {
        trips.emplace_back(r[q], c[q], v[q]);
    }
    Eigen::SparseMatrix<double> es(n, n);
    es.setFromTriplets(trips.begin(), trips.end());
    Eigen::VectorXd b(n);
    for (int i = 0; i < n; ++i) {
        b[i] = std::sin(0.3 * i);
    }
    Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper> cg;
    cg.setTolerance(1e-14);
    const Eigen::VectorXd ref = cg.compute(es).solve(b);

    std::vector<double> x(n, 0.0);
    int conv = -1, iters = -1;
    double res = -1, ratio = -1;
    ASSERT_EQ(mathSolveSparseEq(n, m, b.data(), 500, 1e-12, x.data(), &conv, &iters, &res, &ratio), 0);
    EXPECT_EQ(conv, 1);
    EXPECT_GT(iters, 0);
    EXPECT_LT(res, 1e-12);
    EXPECT_EQ(ratio, 0.0);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(x[i], ref[i], 1e-10);
    }

    // An exact start returns at once and leaves x alone.
    std::vector<double> exact(x);
    ASSERT_EQ(mathSolveSparseEq(n, m, b.data(), 500, 1e-6, exact.data(), &conv, &iters, &res, &ratio), 0);
    EXPECT_EQ(conv, 0);
    EXPECT_EQ(iters, 0);
    EXPECT_EQ(ratio, 0.0);
    EXPECT_EQ(exact, x);

    // Too few iterations: not converged, best iterate kept, ratio below 1.
    std::vector<double> x2(n, 0.0);
    ASSERT_EQ(mathSolveSparseEq(n, m, b.data(), 2, 1e-14, x2.data(), &conv, &iters, &res, &ratio), 0);
    EXPECT_EQ(conv, 0);
    EXPECT_EQ(iters, 2);
    EXPECT_GT(ratio, 0.0);
    EXPECT_LT(ratio, 1.0);

    SparseMat wrong = m;
    wrong.kind = 2;
    EXPECT_EQ(mathSolveSparseEq(n, wrong, b.data(), 5, 1e-6, x2.data(), &conv, &iters, &res, &ratio), 1);
    EXPECT_EQ(mathSolveSparseEq(n - 1, m, b.data(), 5, 1e-6, x2.data(), &conv, &iters, &res, &ratio), 2);
    mathFreSparseMat(&m);
}

TEST(KernelIcFactor, PivotFloorAndMissingDiagonal) {
    // [[1, 1], [1, 1 - 1e-16]]: the second pivot comes out tiny negative -> +1e-15
    const int r[] = {0, 0, 1, 1};
    const int c[] = {0, 1, 0, 1};
    const double v[] = {1, 1, 1, 1 - 1e-16};
    SparseMat m;
    ASSERT_EQ(mathGenSparseMat(4, r, c, v, 2, &m), 0);
    SparseMat f;
    int nlow[2];
    double dinv[2];
    ASSERT_EQ(mathCalcIcFactor(m, &f, nlow, dinv), 0);
    EXPECT_EQ(nlow[1], 1);
    EXPECT_DOUBLE_EQ(1.0 / dinv[1], 1e-15);
    EXPECT_EQ(f.nent[0], 2);  // pivot and the mirrored upper entry
    mathFreSparseMat(&f);
    mathFreSparseMat(&m);

    const int r2[] = {0, 1};
    const int c2[] = {0, 0};
    const double v2[] = {1, 1};
    ASSERT_EQ(mathGenSparseMat(2, r2, c2, v2, 2, &m), 0);
    EXPECT_EQ(mathCalcIcFactor(m, &f, nlow, dinv), 2);
    mathFreSparseMat(&f);
    mathFreSparseMat(&m);
}

TEST(KernelHeapSortIntIndex, CarriesCompanion) {
    int keys[] = {5, 1, 4, 1, 3};
    int comp[] = {50, 10, 40, 11, 30};
    mathHeapSortIntIndex(5, keys, comp);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(comp[i] / 10, keys[i]);
        if (i > 0) {
            EXPECT_LE(keys[i - 1], keys[i]);
        }
    }
}

} // namespace
