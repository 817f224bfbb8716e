// Transfer and approximating RBF fields: maps, derivatives against central
// differences, validity and the two coefficient layouts.
#include "deform/ApproxRBFVolumeFunction.h"
#include "deform/TransferVolumeFunction.h"

#include <flexora/MultiQuadricRBF.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

using Flexora::ApproxRBFVolumeFunction;
using Flexora::TransferVolumeFunction;
using Flexora::VolumeFunctionI;
using Point3 = Numerix::PointT<double, 3>;

std::unique_ptr<Flexora::RBFI> kernel(double epsilon = 0.7)
{
    return std::unique_ptr<Flexora::RBFI>(Flexora::MultiQuadricRBF::create(epsilon));
}

Point3 add(const Point3& a, const Point3& b, double s)
{
    return Point3(a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]);
}

void expectNear(const Point3& got, const Point3& want, double relative)
{
    const double scale = std::max(1.0, std::sqrt(want.dot(want)));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], relative * scale) << "component " << k;
}

// First derivative along d and second derivative along (a, b) compared with
// central differences of evalPoint.
void checkDerivatives(const VolumeFunctionI& f, const Point3& x, const Point3& d, const Point3& a, const Point3& b)
{
    const double h = 1e-5;
    Point3 plus, minus, deriv;
    ASSERT_TRUE(f.evalPoint(add(x, d, h), plus));
    ASSERT_TRUE(f.evalPoint(add(x, d, -h), minus));
    ASSERT_TRUE(f.evalDeriv1(x, d, deriv));
    expectNear(deriv, Point3((plus[0] - minus[0]) / (2 * h), (plus[1] - minus[1]) / (2 * h),
                             (plus[2] - minus[2]) / (2 * h)),
               1e-6);

    // Difference the first derivative along b to get the mixed second one.
    Point3 dPlus, dMinus, second;
    ASSERT_TRUE(f.evalDeriv1(add(x, b, h), a, dPlus));
    ASSERT_TRUE(f.evalDeriv1(add(x, b, -h), a, dMinus));
    ASSERT_TRUE(f.evalDeriv2(x, a, b, second));
    expectNear(second, Point3((dPlus[0] - dMinus[0]) / (2 * h), (dPlus[1] - dMinus[1]) / (2 * h),
                              (dPlus[2] - dMinus[2]) / (2 * h)),
               1e-6);
}

TEST(TransferVolumeFunction, IdentityMapsEveryPointToItself)
{
    std::unique_ptr<TransferVolumeFunction> f(TransferVolumeFunction::create(Numerix::Matrix4()));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isValid());
    for (const Point3& x : {Point3(0, 0, 0), Point3(1.5, -2, 3), Point3(-1e3, 7, 0.25)}) {
        Point3 y;
        ASSERT_TRUE(f->evalPoint(x, y));
        expectNear(y, x, 0.0);
    }
}

TEST(TransferVolumeFunction, AffineMapAndDerivatives)
{
    const Numerix::Matrix4 m(0.8, -0.6, 0.1, 2.0, 0.6, 0.8, -0.3, -1.0, 0.2, 0.1, 1.1, 0.5, 0, 0, 0, 1);
    const TransferVolumeFunction f(m);
    const Point3 x(0.3, -1.2, 2.5);
    double y[3];
    ASSERT_TRUE(f.evalPoint(x.data(), y));
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(y[i], m(i, 0) * x[0] + m(i, 1) * x[1] + m(i, 2) * x[2] + m(i, 3));

    // The derivative is the linear part applied to the direction, not zero.
    const Point3 d(1, 2, -0.5);
    Point3 jd;
    ASSERT_TRUE(f.canEvalDeriv1());
    ASSERT_TRUE(f.evalDeriv1(x, d, jd));
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(jd[i], m(i, 0) * d[0] + m(i, 1) * d[1] + m(i, 2) * d[2]);
    checkDerivatives(f, x, d, Point3(0, 1, 0), Point3(1, 0, 1));

    Point3 second(9, 9, 9);
    ASSERT_TRUE(f.evalDeriv2(x, d, d, second));
    expectNear(second, Point3(0, 0, 0), 0.0);
}

TEST(TransferVolumeFunction, NonFiniteElementIsInvalid)
{
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        Numerix::Matrix4 m;
        m(2, 3) = bad;
        EXPECT_FALSE(TransferVolumeFunction(m).isValid());
    }
}

const std::vector<Point3> kCentres = {Point3(0, 0, 0), Point3(1, 0.2, -0.3), Point3(-0.5, 1, 0.4),
                                      Point3(0.3, -0.8, 1.2)};

TEST(ApproxRBFVolumeFunction, ZeroCoefficients)
{
    const auto k = kernel();
    const std::vector<double> zeros(3 * kCentres.size(), 0.0);
    const ApproxRBFVolumeFunction identity(*k, kCentres, zeros, 1);
    const ApproxRBFVolumeFunction position(*k, kCentres, zeros, 0);
    const Point3 x(0.4, -1.1, 2.0), d(0.3, 0.5, -2.0);
    Point3 y, jd, h(7, 7, 7);
    ASSERT_TRUE(identity.evalPoint(x, y));
    expectNear(y, x, 0.0);
    ASSERT_TRUE(identity.evalDeriv1(x, d, jd));
    expectNear(jd, d, 0.0);
    ASSERT_TRUE(identity.evalDeriv2(x, d, x, h));
    expectNear(h, Point3(0, 0, 0), 0.0);
    ASSERT_TRUE(position.evalPoint(x, y));
    expectNear(y, Point3(0, 0, 0), 0.0);
}

TEST(ApproxRBFVolumeFunction, LayoutsAgreeAndMatchTheSum)
{
    const auto k = kernel();
    const std::size_t n = kCentres.size();
    std::vector<double> stacked(3 * n);
    for (std::size_t i = 0; i < stacked.size(); ++i) stacked[i] = 0.1 * static_cast<double>(i) - 0.4;
    // Column-major n x 3 matrix with two spare rows per column.
    const std::int64_t rows = static_cast<std::int64_t>(n) + 2;
    std::vector<double> matrix(3 * rows, 1e300);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t c = 0; c < 3; ++c) matrix[c * rows + j] = stacked[c * n + j];

    for (int mode : {0, 1}) {
        const ApproxRBFVolumeFunction a(*k, kCentres, stacked, mode);
        const ApproxRBFVolumeFunction b(*k, kCentres, matrix.data(), rows, mode);
        const Point3 x(0.2, 0.7, -0.4);
        Point3 ya, yb;
        ASSERT_TRUE(a.evalPoint(x, ya));
        ASSERT_TRUE(b.evalPoint(x, yb));
        Point3 want = mode == 1 ? x : Point3(0, 0, 0);
        for (std::size_t j = 0; j < n; ++j) {
            const double v = k->evalValue(x - kCentres[j]);
            for (int c = 0; c < 3; ++c) want[c] += v * stacked[c * n + j];
        }
        expectNear(ya, want, 1e-14);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(ya[c], yb[c]);
        checkDerivatives(a, x, Point3(0.3, -1, 0.5), Point3(1, 0.2, 0), Point3(-0.4, 0.1, 0.9));
        checkDerivatives(a, Point3(-1.3, 2, 0.6), Point3(0, 0, 1), Point3(0, 1, 0), Point3(0, 1, 0));
    }
}

TEST(ApproxRBFVolumeFunction, ValidityAndBadLayouts)
{
    const auto k = kernel();
    std::vector<double> w(3 * kCentres.size(), 0.5);
    EXPECT_TRUE(ApproxRBFVolumeFunction(*k, kCentres, w, 1).isValid());
    w[7] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(ApproxRBFVolumeFunction(*k, kCentres, w, 1).isValid());
    w[7] = -std::numeric_limits<double>::infinity();
    EXPECT_FALSE(ApproxRBFVolumeFunction(*k, kCentres, w, 1).isValid());

    w.pop_back();
    EXPECT_THROW(ApproxRBFVolumeFunction(*k, kCentres, w, 1), std::invalid_argument);
    EXPECT_THROW(ApproxRBFVolumeFunction(*k, kCentres, w.data(), 3, 1), std::invalid_argument);
}

TEST(ApproxRBFVolumeFunction, OwnsItsKernelClone)
{
    auto k = kernel();
    const std::vector<double> w(3 * kCentres.size(), 0.25);
    const ApproxRBFVolumeFunction f(*k, kCentres, w, 0);
    const Point3 x(0.1, 0.2, 0.3);
    Point3 before, after;
    ASSERT_TRUE(f.evalPoint(x, before));
    k.reset();
    ASSERT_TRUE(f.evalPoint(x, after));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(before[c], after[c]);
}

} // namespace
