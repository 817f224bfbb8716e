#include <numerix/SymmetricEigenSolver.h>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Numerix::SymmetricEigenSolver;

std::vector<double> pack(const Eigen::MatrixXd& m) {
    std::vector<double> packed;
    for (Eigen::Index i = 0; i < m.rows(); ++i)
        for (Eigen::Index j = i; j < m.cols(); ++j) packed.push_back(m(i, j));
    return packed;
}

// Against Eigen's self-adjoint solver: values descending, vectors orthonormal
// and A v = lambda v.
TEST(SymmetricEigenSolver, MatchesEigenOnRandomMatrices) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (int n : {1, 2, 3, 4, 6, 9}) {
        for (int trial = 0; trial < 20; ++trial) {
            Eigen::MatrixXd m(n, n);
            for (int i = 0; i < n; ++i)
                for (int j = i; j < n; ++j) m(i, j) = m(j, i) = value(rng);
            const std::vector<double> packed = pack(m);
            const SymmetricEigenSolver solver(n, packed.data());
            Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> reference(m);
            const Eigen::VectorXd expected = reference.eigenvalues().reverse();
            const double scale = m.norm();
            Eigen::MatrixXd vectors(n, n);
            for (int k = 0; k < n; ++k) {
                EXPECT_NEAR(solver.getEigenValue(k), expected(k), 1e-10 * scale) << "n " << n << " k " << k;
                const std::vector<double> v = solver.getEigenVector(k);
                ASSERT_EQ(static_cast<int>(v.size()), n);
                for (int i = 0; i < n; ++i) vectors(i, k) = v[static_cast<std::size_t>(i)];
                EXPECT_LT((m * vectors.col(k) - solver.getEigenValue(k) * vectors.col(k)).norm(), 1e-9 * scale);
            }
            EXPECT_LT((vectors.transpose() * vectors - Eigen::MatrixXd::Identity(n, n)).norm(), 1e-12);
        }
    }
}

TEST(SymmetricEigenSolver, DiagonalAndRepeatedValues) {
    // Diagonal: no sweep, values sorted descending (negative below positive),
    // vectors the matching axes.
    const SymmetricEigenSolver diagonal(std::vector<double>{-5.0, 0.0, 0.0, 2.0, 0.0, 1.0});
    EXPECT_EQ(diagonal.getEigenValue(0), 2.0);
    EXPECT_EQ(diagonal.getEigenValue(1), 1.0);
    EXPECT_EQ(diagonal.getEigenValue(2), -5.0);
    EXPECT_EQ(diagonal.getEigenVector(0), (std::vector<double>{0.0, 1.0, 0.0}));
    EXPECT_EQ(diagonal.getEigenVector(2), (std::vector<double>{1.0, 0.0, 0.0}));

    // Off-diagonal sum below 1e-12 counts as converged.
    const SymmetricEigenSolver tiny(std::vector<double>{1.0, 1e-13, 0.0, 3.0, 0.0, 2.0});
    EXPECT_EQ(tiny.getEigenValue(0), 3.0);
    EXPECT_EQ(tiny.getEigenValue(2), 1.0);

    // Two equal eigenvalues keep an orthonormal pair.
    const SymmetricEigenSolver pair(std::vector<double>{2.0, 1.0, 0.0, 2.0, 0.0, 3.0});
    EXPECT_NEAR(pair.getEigenValue(0), 3.0, 1e-14);
    EXPECT_NEAR(pair.getEigenValue(1), 3.0, 1e-14);
    EXPECT_NEAR(pair.getEigenValue(2), 1.0, 1e-14);
    const auto a = pair.getEigenVector(0), b = pair.getEigenVector(1);
    EXPECT_NEAR(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 0.0, 1e-14);
}

} // namespace
