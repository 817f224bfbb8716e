#include <numerix/Matrix3.h>
#include <numerix/Matrix4.h>

#include <gtest/gtest.h>

#include <cmath>

using Numerix::Matrix3;
using Numerix::Matrix4;
using Numerix::PointT;

namespace {

template <typename M, int N>
void expectNear(const M& a, const M& b, double tol) {
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << r << "," << c;
}

Matrix4 sampleTransform() {
    // rotation of 30 degrees about z, scaled x by 2, then translated by (1, 2, 3)
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    return Matrix4(2 * c, -s, 0, 1,
                   2 * s, c, 0, 2,
                   0, 0, 1, 3,
                   0, 0, 0, 1);
}

} // namespace

TEST(Matrix4, ConstructedAsIdentityWithTranslationInColumnThree) {
    Matrix4 m;
    EXPECT_EQ(m, Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    m.setTranslation(PointT<double, 3>(1, 2, 3));
    EXPECT_EQ(m(0, 3), 1.0);
    EXPECT_EQ(m(2, 3), 3.0);
    EXPECT_EQ((m * PointT<double, 3>(1, 1, 1)), (PointT<double, 3>(2, 3, 4)));
    PointT<double, 3> col;
    EXPECT_TRUE(m.getColumnVector(3, col));
    EXPECT_EQ(col, (PointT<double, 3>(1, 2, 3)));
    EXPECT_FALSE(m.getColumnVector(4, col));
    EXPECT_FALSE(m.getColumnVector(-1, col));
}

TEST(Matrix4, CompositionAppliesRightOperandFirst) {
    Matrix4 translate;
    translate.setTranslation(PointT<double, 3>(5, 0, 0));
    Matrix4 scale(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    const PointT<double, 3> p(1, 1, 1);
    EXPECT_EQ((translate * scale) * p, (PointT<double, 3>(7, 2, 2)));
    EXPECT_EQ((scale * translate) * p, (PointT<double, 3>(12, 2, 2)));
    Matrix4 m = translate;
    m *= scale; // post-multiplication
    EXPECT_EQ(m, translate * scale);
}

TEST(Matrix4, InversesAndTranspose) {
    const Matrix4 m = sampleTransform();
    Matrix4 inv, rigidInv;
    ASSERT_TRUE(m.getInverse(inv));
    ASSERT_TRUE(m.getInverseTranceformation(rigidInv));
    expectNear<Matrix4, 4>(m * inv, Matrix4(), 1e-14);
    expectNear<Matrix4, 4>(inv * m, Matrix4(), 1e-14);
    expectNear<Matrix4, 4>(rigidInv, inv, 1e-14);
    EXPECT_NEAR(m.determinant(), 2.0, 1e-14);
    const Matrix4 t = ~m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), m(c, r));
    EXPECT_EQ(~~m, m);
    // (AB)^T = B^T A^T
    const Matrix4 b(1, 2, 0, 1, 0, 1, 3, 0, 4, 0, 1, 2, 0, 0, 0, 1);
    expectNear<Matrix4, 4>(~(m * b), ~b * ~m, 1e-14);
}

TEST(Matrix4, SingularMatricesAreRefusedAndOutputKept) {
    const Matrix4 flat(1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 0, 6, 0, 0, 0, 1); // z collapsed
    Matrix4 out(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2);
    const Matrix4 before = out;
    EXPECT_FALSE(flat.getInverse(out));
    EXPECT_FALSE(flat.getInverseTranceformation(out));
    EXPECT_EQ(out, before);
    Matrix4 zero;
    zero.setZero();
    EXPECT_FALSE(zero.getInverse(out));
    // not an affine transform: the last row is not 0 0 0 1
    const Matrix4 projective(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    EXPECT_FALSE(projective.getInverseTranceformation(out));
    // a small but well-conditioned matrix is invertible
    const Matrix4 tiny(1e-8, 0, 0, 0, 0, 1e-8, 0, 0, 0, 0, 1e-8, 0, 0, 0, 0, 1e-8);
    EXPECT_TRUE(tiny.getInverse(out));
    EXPECT_NEAR(out(0, 0), 1e8, 1e-4);
}

TEST(Matrix3, HomogeneousPointAndInverse) {
    const double c = std::cos(0.3), s = std::sin(0.3);
    const Matrix3 m(c, -s, 4, s, c, -1, 0, 0, 1);
    const PointT<double, 2> p(2, 3);
    const PointT<double, 2> q = m * p;
    EXPECT_NEAR(q[0], c * 2 - s * 3 + 4, 1e-15);
    EXPECT_NEAR(q[1], s * 2 + c * 3 - 1, 1e-15);
    Matrix3 inv;
    ASSERT_TRUE(m.getInverse(inv));
    const PointT<double, 2> back = inv * q;
    EXPECT_NEAR(back[0], 2, 1e-14);
    EXPECT_NEAR(back[1], 3, 1e-14);
    EXPECT_NEAR(m.determinant(), 1.0, 1e-15);
    const Matrix3 rank1 = PointT<double, 3>(1, 2, 3) & PointT<double, 3>(4, 5, 6);
    EXPECT_FALSE(rank1.getInverse(inv));
}

TEST(Matrix3, OuterProduct) {
    const Matrix3 m = PointT<double, 3>(1, 2, 3) & PointT<double, 3>(4, 5, 6);
    EXPECT_EQ(m, Matrix3(4, 5, 6, 8, 10, 12, 12, 15, 18));
    // (a b^T) v = a (b . v)
    const PointT<double, 3> v(1, -1, 2);
    EXPECT_EQ(m * v, (PointT<double, 3>(1, 2, 3) * 11.0));
    Matrix3 a(1, 2, 0, 0, 1, 0, 3, 0, 1), b = a;
    b *= ~a;
    EXPECT_EQ(b, a * ~a);
}

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>

TEST(Matrix4, DumpsItsRows) {
    Numerix::LogCapture capture(nullptr, 0);
    Matrix4 m;
    m.setTranslation(PointT<double, 3>(1.5, -2, 0.25));
    m.log(GetLogger(), eLogLevelInfo);
    const std::vector<std::wstring> expected{
        L"--- begin snapout Matrix4 ---",
        L"\t1.0000, 0.0000, 0.0000, 1.5000",
        L"\t0.0000, 1.0000, 0.0000, -2.0000",
        L"\t0.0000, 0.0000, 1.0000, 0.2500",
        L"\t0.0000, 0.0000, 0.0000, 1.0000",
        L"--- end snapout Matrix4 ---",
    };
    EXPECT_EQ(capture.texts(), expected);
}
