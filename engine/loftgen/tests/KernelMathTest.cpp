#include "kernel/EigenSolver.h"
#include "driver/EngineMath.h"
#include "kernel/MathLib.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(KernelMathSort, HeapSortsCarryItems) {
    std::vector<double> keys = {3, 1, 2, 2, -5, 7};
    std::vector<int> items = {30, 10, 20, 21, -50, 70};
    mathHeapSortIndex(6, keys.data(), items.data());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(items[i] / 10, static_cast<int>(keys[i]));
    }
    int ik[] = {4, -1, 9, 0};
    mathHeapSortInt(4, ik);
    EXPECT_EQ(ik[0], -1);
    EXPECT_EQ(ik[3], 9);
    double one = 5;
    int it = 1;
    mathHeapSortIndex(1, &one, &it);
    EXPECT_EQ(one, 5);
}

TEST(KernelMathSort, PriorityQueueSifts) {
    std::vector<HeapEntry> e(16);
    HeapRec h{e.data(), 0};
    const double keys[] = {5, 3, 8, 1, 9, 2, 2};
    for (double k : keys) {
        h.ent[h.num] = HeapEntry{h.num, 0, k};
        ++h.num;
        mathHeapPush(&h, h.num - 1);
    }
    std::vector<double> popped;
    while (h.num > 0) {
        popped.push_back(h.ent[0].key);
        std::swap(h.ent[0], h.ent[h.num - 1]);
        --h.num;
        mathHeapPop(&h, 0);
    }
    EXPECT_TRUE(std::is_sorted(popped.begin(), popped.end()));
    EXPECT_EQ(popped.size(), 7u);
}

TEST(KernelMathEigen, Jacobi3MatchesSelfAdjointSolver) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-2, 2);
    for (int rep = 0; rep < 20; ++rep) {
        Eigen::Matrix3d a;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j <= i; ++j) {
                a(i, j) = a(j, i) = u(rng);
            }
        }
        double m[9];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[3 * i + j] = a(i, j);
            }
        }
        double val[3], vec[9];
        ASSERT_EQ(mathEgnEq3(m, val, vec), 0);
        Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> es(a);
        std::vector<double> mine(val, val + 3);
        std::sort(mine.begin(), mine.end());
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mine[k], es.eigenvalues()[k], 1e-9);
            const Eigen::Vector3d v(vec[3 * k], vec[3 * k + 1], vec[3 * k + 2]);
            EXPECT_NEAR(v.norm(), 1.0, 1e-12);
            EXPECT_LT((a * v - val[k] * v).norm(), 1e-9);
        }
    }
}

TEST(KernelMathEigen, Jacobi3EdgeCases) {
    const double diag[9] = {3, 0, 0, 0, 1, 0, 0, 0, 2};
    double val[3], vec[9];
    mathEgnEq3(diag, val, vec);
    EXPECT_EQ(val[0], 3);
    EXPECT_EQ(val[1], 1);
    EXPECT_EQ(val[2], 2);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(vec[i], (i % 4 == 0) ? 1.0 : 0.0, 1e-15);
    }
    // equal diagonal entries with zero coupling: rotated by pi/4 and still diagonal
    const double eq[9] = {2, 0, 0, 0, 2, 0, 0, 0, 5};
    mathEgnEq3(eq, val, vec);
    EXPECT_NEAR(val[0], 2, 1e-12);
    EXPECT_NEAR(val[1], 2, 1e-12);
    // each sweep turns the (0, 1) plane by pi/4; the vectors stay in that plane
    EXPECT_NEAR(vec[0] * vec[0] + vec[1] * vec[1], 1.0, 1e-12);
    EXPECT_NEAR(vec[2], 0.0, 1e-15);
    EXPECT_NEAR(val[2], 5, 1e-12);
}

TEST(KernelMathEigen, SortedPairsFormRightHandedFrame) {
    double val[3] = {1, -3, 2};
    double vec[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    mathSortEgnVec(val, vec);
    EXPECT_EQ(val[0], -3);
    EXPECT_EQ(val[1], 2);
    EXPECT_EQ(val[2], 1);
    const Eigen::Vector3d a(vec[0], vec[1], vec[2]);
    const Eigen::Vector3d b(vec[3], vec[4], vec[5]);
    const Eigen::Vector3d c(vec[6], vec[7], vec[8]);
    EXPECT_GT(a.cross(b).dot(c), 0.0);
}

TEST(KernelMathEigen, SmallestEigenpairOfGeneralMatrix) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n : {4, 5}) {
        Eigen::MatrixXd q(n, n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                q(i, j) = u(rng);
            }
        }
        const Eigen::MatrixXd a = q * q.transpose() + 0.1 * Eigen::MatrixXd::Identity(n, n);
        int count = 0;
        double val = 0;
        std::vector<double> vec(n);
        ASSERT_EQ(mathEgnGenEq(n, a.data(), &count, &val, vec.data()), 0);
        ASSERT_EQ(count, 1);
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(a);
        EXPECT_NEAR(val, es.eigenvalues()[0], 1e-8);
        const Eigen::Map<Eigen::VectorXd> x(vec.data(), n);
        EXPECT_NEAR(x.norm(), 1.0, 1e-12);
        EXPECT_LT((a * x - val * x).norm(), 1e-7);
    }
    int count = 7;
    double val = 0;
    EXPECT_EQ(mathEgnGenEq(0, nullptr, &count, &val, nullptr), 0);
    EXPECT_EQ(count, 0);
}

TEST(KernelMathEigen, HessenbergIsSimilarAndShaped) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    const int n = 6;
    Eigen::MatrixXd a(n, n);
    for (int i = 0; i < n * n; ++i) {
        a.data()[i] = u(rng);
    }
    Eigen::MatrixXd h = a;
    ASSERT_EQ(mathMatExHessen(n, h.data()), 0);
    for (int j = 0; j < n; ++j) {
        for (int i = j + 2; i < n; ++i) {
            EXPECT_EQ(h(i, j), 0.0);
        }
    }
    EXPECT_NEAR(h.trace(), a.trace(), 1e-12);
    EXPECT_NEAR(h.norm(), a.norm(), 1e-12);  // orthogonal similarity keeps the Frobenius norm
    Eigen::Matrix2d two;
    two << 1, 2, 3, 4;
    Eigen::Matrix2d t2 = two;
    mathMatExHessen(2, t2.data());
    EXPECT_EQ(t2, two);
}

TEST(KernelMathGeometry, PrincipalAxesOfAPlaneAndALine) {
    std::vector<double> plane;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 5; ++j) {
            plane.insert(plane.end(), {i * 2.0, j * 1.0, 3.0});
        }
    }
    double c[3], f[9];
    mathPrincipalAxisAll(50, plane.data(), c, f);
    EXPECT_NEAR(c[2], 3.0, 1e-12);
    EXPECT_NEAR(std::fabs(f[0]), 1.0, 1e-9);  // axis 0 along x (largest spread)
    EXPECT_NEAR(std::fabs(f[8]), 1.0, 1e-9);  // axis 2 the plane normal
    std::vector<double> line;
    for (int i = 0; i < 129; ++i) {
        line.insert(line.end(), {1.0 * i, 2.0 * i, 0.0});
    }
    mathPrincipalAxis(129, line.data(), c, f);
    const Eigen::Vector3d a(f[0], f[1], f[2]);
    const Eigen::Vector3d b(f[3], f[4], f[5]);
    const Eigen::Vector3d n(f[6], f[7], f[8]);
    EXPECT_NEAR(std::fabs(a.dot(Eigen::Vector3d(1, 2, 0).normalized())), 1.0, 1e-9);
    EXPECT_NEAR(a.cross(b).dot(n), 1.0, 1e-9);
    EXPECT_NEAR(a.dot(b), 0.0, 1e-12);
    // step 3 over 129 points samples 0, 3, ..., 126: centroid x = 63
    EXPECT_NEAR(c[0], 63.0, 1e-9);
}

TEST(KernelMathGeometry, SolversAndTests) {
    const double m[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
    const double b[3] = {3, 5, 5};
    double x[3];
    ASSERT_EQ(mathSolveLinEq(m, b, x), 0);
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(x[1], 1, 1e-12);
    EXPECT_NEAR(x[2], 1, 1e-12);
    const double sing[9] = {1, 2, 3, 1, 2, 3, 0, 1, 1};
    EXPECT_EQ(mathSolveLinEq(sing, b, x), 1);
    EXPECT_EQ(x[0], 0.0);

    struct Seg {
        double a[4];
        double b[4];
        int cross;
    };
    for (const Seg& s : {Seg{{0, 0, 2, 2}, {0, 2, 2, 0}, 1}, Seg{{0, 0, 1, 1}, {1, 1, 2, 0}, 0},
                         Seg{{0, 0, 2, 0}, {1, 0, 3, 0}, 0}, Seg{{0, 0, 1, 0}, {0, 1, 1, 1}, 0}}) {
        EXPECT_EQ(mathXrsSeg2d(s.a, s.b), s.cross);
    }
    const double p0[3] = {0, 0, 1};
    const double nz[3] = {0, 0, 2};
    const double l0[3] = {1, 1, 5};
    const double dz[3] = {0, 0, -3};
    const double dx[3] = {1, 0, 0};
    double out[3];
    EXPECT_EQ(mathXp2PlnLn(p0, nz, l0, dz, out), 0);
    EXPECT_NEAR(out[2], 1.0, 1e-12);
    EXPECT_EQ(mathXp2PlnLn(p0, nz, l0, dx, out), 1);
    EXPECT_EQ(out[2], 5.0);

    const double ccw[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const double cw[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    double mean[2], area = 0;
    mathMeanPnt2d(4, ccw, mean, &area);
    EXPECT_NEAR(area, 1.0, 1e-12);
    mathMeanPnt2d(4, cw, mean, &area);
    EXPECT_NEAR(area, -1.0, 1e-12);

    const double ref[2] = {0, 1};
    double d1[2], d2[2];
    mathPickSlopeDir2d(ref, 100000.0, 200000.0, d1, d2);
    EXPECT_NEAR(d1[1], 100000.0 / std::sqrt(1.0 + 1e10), 1e-15);
    EXPECT_EQ(d2[0], 0.0);
    mathPickSlopeDir2d(ref, 1.0, 1.0, d1, d2);  // a tie: d2 is the first slope's
    EXPECT_EQ(d1[0], d2[0]);

    double ta, tb, dist, pa[2], pb[2];
    const double pointSeg[4] = {1, 1, 1, 1};
    const double xAxis[4] = {0, 0, 2, 0};
    mathNearSegSeg2d(pointSeg, xAxis, &ta, &tb, &dist, pa, pb);
    EXPECT_NEAR(dist, 1.0, 1e-12);
    EXPECT_EQ(tb, 0.5);
}

TEST(KernelMathGeometry, ShortestPaths) {
    // 0 -> 1 -> 2 cheaper than 0 -> 2; node 3 unreachable
    const std::int32_t edges[] = {0, 1, 1, 2, 0, 2, 2, 0};
    const double w[] = {1, 1, 5, 1};
    std::int32_t pred[4];
    double dist[4];
    ASSERT_EQ(mathShortGraph(4, edges, w, 0, 4, pred, dist), 0);
    EXPECT_EQ(dist[2], 2.0);
    EXPECT_EQ(pred[2], 1);
    EXPECT_EQ(dist[3], 1e100);
    EXPECT_EQ(pred[3], -1);
    EXPECT_EQ(mathShortGraph(4, edges, w, 4, 4, pred, dist), 1);
}

} // namespace
