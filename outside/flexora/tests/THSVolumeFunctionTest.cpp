#include <flexora/ConstraintStorage.h>
#include <flexora/THSVolumeFunction.h>

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace Flexora;
using P3 = Numerix::PointT<double, 3>;

namespace {

double cube(const P3& a, const P3& b)
{
    const double r = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                               (a[2] - b[2]) * (a[2] - b[2]));
    return r * r * r;
}

P3 randomPoint(std::mt19937& rng, double lo = -1, double hi = 1)
{
    std::uniform_real_distribution<double> u(lo, hi);
    return P3(u(rng), u(rng), u(rng));
}

// A storage of three G0 and two G1 constraints with random data.
std::unique_ptr<ConstraintStorageI> mixedStorage(std::mt19937& rng)
{
    auto s = ConstraintStorage::createUnique();
    for (int i = 0; i < 3; ++i) s->addG0Constraint(randomPoint(rng), randomPoint(rng), nullptr);
    for (int i = 0; i < 2; ++i)
        s->addG1Constraint(G1SourceInfoS{randomPoint(rng), randomPoint(rng), randomPoint(rng)},
                           G1TargetInfoS{randomPoint(rng), randomPoint(rng)}, nullptr);
    return s;
}

std::vector<double> randomVector(std::mt19937& rng, std::size_t n)
{
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> v(n);
    for (auto& x : v) x = u(rng);
    return v;
}

// evalDeriv1 against central differences of evalPoint.
void expectDerivativeMatchesDifferences(const VolumeFunctionI& f, std::mt19937& rng)
{
    for (int k = 0; k < 20; ++k) {
        const P3 x = randomPoint(rng, -1.5, 1.5);
        const P3 d = randomPoint(rng);
        const double h = 1e-5;
        P3 plus, minus, analytic;
        ASSERT_TRUE(f.evalPoint(x + d * h, plus));
        ASSERT_TRUE(f.evalPoint(x - d * h, minus));
        ASSERT_TRUE(f.evalDeriv1(x, d, analytic));
        double scale = 1.0;
        for (int c = 0; c < 3; ++c) scale = std::max(scale, std::abs(analytic[c]));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(analytic[c], (plus[c] - minus[c]) / (2 * h), 1e-6 * scale) << "component " << c;
    }
}

} // namespace

// Both solve layouts, every polynomial degree and both value modes give a
// first derivative that agrees with differences of the values.
TEST(FlexoraTHSVolumeFunction, DerivativeMatchesCentralDifferences)
{
    std::mt19937 rng(11);
    auto storage = mixedStorage(rng);
    const int n = 5, nd = 2;
    for (int degree : {-1, 0, 1, 2}) {
        const int terms = THSVolumeFunction::polynomialTermCount(degree);
        for (int mode : {0, 1}) {
            const auto values = randomVector(rng, static_cast<std::size_t>(3 * (n + terms)));
            THSVolumeFunction byValues(*storage, degree, values.data(), n + terms, 3, mode, 0);
            ASSERT_FALSE(byValues.isEmpty());
            SCOPED_TRACE(testing::Message() << "degree " << degree << " mode " << mode);
            expectDerivativeMatchesDifferences(byValues, rng);

            const int rows = 3 * n + 2 * nd + 3 * terms;
            const auto stacked = randomVector(rng, static_cast<std::size_t>(rows));
            THSVolumeFunction byDerivatives(*storage, degree, stacked.data(), rows, 1, mode, 0);
            ASSERT_EQ(byDerivatives.getNumberOfDerivativeRecords(), nd);
            expectDerivativeMatchesDifferences(byDerivatives, rng);
        }
    }
}

// A derivative term is the kernel's derivative with respect to its centre
// along the source tangent, carried along the target normal.
TEST(FlexoraTHSVolumeFunction, DerivativeTermIsCentreDerivative)
{
    auto s = ConstraintStorage::createUnique();
    const P3 c(0.2, -0.1, 0.3), u(0.6, 0.8, 0), v(0, 0, 1), normal(0, 1, 0);
    s->addG1Constraint(G1SourceInfoS{c, u, v}, G1TargetInfoS{P3(5, 5, 5), normal}, nullptr);
    // x, y, z kernel coefficients 0; alpha 1, beta 0; no polynomial.
    const std::vector<double> stacked{0, 0, 0, 1, 0};
    THSVolumeFunction f(*s, -1, stacked.data(), 5, 1, 0, 0);
    ASSERT_EQ(f.getNumberOfDerivativeRecords(), 1);
    const P3 x(1, 0.5, -0.4);
    P3 out;
    ASSERT_TRUE(f.evalPoint(x, out));
    const double h = 1e-5;
    const double expected = (cube(x, c + u * h) - cube(x, c - u * h)) / (2 * h);
    EXPECT_NEAR(out[1], expected, 1e-6 * std::abs(expected));
    EXPECT_EQ(out[0], 0.0);
    // No term at the record's own point.
    ASSERT_TRUE(f.evalPoint(c, out));
    EXPECT_EQ(out[1], 0.0);
}

TEST(FlexoraTHSVolumeFunction, KernelSumModesAndCentres)
{
    std::mt19937 rng(5);
    auto s = ConstraintStorage::createUnique();
    std::vector<P3> centres;
    for (int i = 0; i < 4; ++i) {
        centres.push_back(randomPoint(rng));
        s->addG0Constraint(centres.back(), P3(), nullptr);
    }
    const auto coef = randomVector(rng, 12);
    const P3 x(0.3, 0.7, -0.2);
    P3 expected;
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) expected[c] += cube(x, centres[i]) * coef[c * 4 + i];

    // Degree -1: the pure kernel sum, not even a constant.
    THSVolumeFunction plain(*s, -1, coef.data(), 4, 3, 0, 7);
    EXPECT_EQ(plain.getBuilderSetting(), 7);
    P3 out;
    ASSERT_TRUE(plain.evalPoint(x, out));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], expected[c], 1e-12);
    // Mode 2 evaluates like mode 0; only mode 1 adds the input.
    THSVolumeFunction two(*s, -1, coef.data(), 4, 3, 2, 0);
    P3 out2;
    two.evalPoint(x, out2);
    EXPECT_EQ(out2[0], out[0]);
    THSVolumeFunction one(*s, -1, coef.data(), 4, 3, 1, 0);
    one.evalPoint(x, out2);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out2[c], expected[c] + x[c], 1e-12);
    P3 d(1, 2, 3), dd;
    THSVolumeFunction zero(*s, -1, std::vector<double>(12, 0.0).data(), 4, 3, 1, 0);
    zero.evalDeriv1(x, d, dd);
    EXPECT_EQ(dd[1], 2.0);

    // At a centre that centre adds nothing.
    plain.evalPoint(centres[0], out);
    double atCentre = 0;
    for (int i = 1; i < 4; ++i) atCentre += cube(centres[0], centres[i]) * coef[i];
    EXPECT_NEAR(out[0], atCentre, 1e-12);

    // Given-centre construction agrees with the storage one; array overloads agree.
    THSVolumeFunction given(centres, -1, coef.data(), 4, 3, 0, 0);
    double xa[3] = {x[0], x[1], x[2]}, oa[3];
    ASSERT_TRUE(given.evalPoint(xa, oa));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(oa[c], expected[c], 1e-12);

    EXPECT_FALSE(plain.canEvalDeriv2());
    EXPECT_TRUE(plain.canEvalDeriv1());
    P3 untouched(9, 9, 9);
    EXPECT_FALSE(plain.evalDeriv2(x, d, d, untouched));
    EXPECT_EQ(untouched[0], 9);
}

TEST(FlexoraTHSVolumeFunction, ShapeParameter)
{
    auto s = ConstraintStorage::createUnique();
    s->addG0Constraint(P3(0, 0, 0), P3(), nullptr);
    const std::vector<double> coef{1, 0, 0};
    THSVolumeFunction f(*s, -1, coef.data(), 1, 3, 0, 0);
    const P3 x(2, 0, 0);
    P3 out;
    EXPECT_FALSE(f.setShapeParameter(-1));
    f.evalPoint(x, out);
    EXPECT_DOUBLE_EQ(out[0], 8.0);
    EXPECT_TRUE(f.setShapeParameter(0));
    f.evalPoint(x, out);
    EXPECT_DOUBLE_EQ(out[0], 8.0);
    EXPECT_TRUE(f.setShapeParameter(1));
    f.evalPoint(x, out);
    EXPECT_DOUBLE_EQ(out[0], 5.0 * std::sqrt(5.0));
}

TEST(FlexoraTHSVolumeFunction, ValidityAndBrokenInput)
{
    std::mt19937 rng(3);
    auto s = mixedStorage(rng);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Stacked layout with degree 0: 15 kernel, 4 derivative, 3 polynomial values.
    std::vector<double> v(22, 0.5);
    EXPECT_TRUE(THSVolumeFunction(*s, 0, v.data(), 22, 1, 0, 0).isValid());
    v[16] = nan; // alpha: not examined
    EXPECT_TRUE(THSVolumeFunction(*s, 0, v.data(), 22, 1, 0, 0).isValid());
    v[20] = std::numeric_limits<double>::infinity(); // polynomial of y
    EXPECT_FALSE(THSVolumeFunction(*s, 0, v.data(), 22, 1, 0, 0).isValid());
    // Without a polynomial the polynomial block is not read at all.
    EXPECT_TRUE(THSVolumeFunction(*s, -1, v.data(), 19, 1, 0, 0).isValid());
    v[7] = nan; // a kernel coefficient
    EXPECT_FALSE(THSVolumeFunction(*s, -1, v.data(), 19, 1, 0, 0).isValid());

    // Matrices that do not fit the storage leave the function empty.
    EXPECT_TRUE(THSVolumeFunction(*s, 2, v.data(), 22, 1, 0, 0).isEmpty());
    EXPECT_TRUE(THSVolumeFunction(*s, 0, v.data(), 5, 3, 0, 0).isEmpty());
    EXPECT_TRUE(THSVolumeFunction(*s, 0, v.data(), 22, 2, 0, 0).isEmpty());
    EXPECT_TRUE(THSVolumeFunction(*s, 0, nullptr, 22, 1, 0, 0).isEmpty());
    EXPECT_TRUE(THSVolumeFunction(std::vector<P3>(3), 1, v.data(), 6, 3, 0, 0).isEmpty());
}

TEST(FlexoraTHSVolumeFunction, TraceLines)
{
    auto s = ConstraintStorage::createUnique();
    s->addG0Constraint(P3(0, 0, 0), P3(), nullptr);
    const std::vector<double> coef{1, 0.5, 0, 2, 0, 0.25};
    {
        Numerix::LogCapture capture("", 0);
        THSVolumeFunction f(*s, 0, coef.data(), 2, 3, 0, 0);
        EXPECT_TRUE(capture.texts().empty());
    }
    Numerix::LogCapture capture("Flexora::THSVolumeFunction::THSVolumeFunction", 0);
    THSVolumeFunction f(*s, 0, coef.data(), 2, 3, 0, 0);
    const auto lines = capture.texts();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], L"--- begin Flexora::THSVolumeFunction::THSVolumeFunction ---");
    EXPECT_EQ(lines[1], L"THS factors : 1.00000000, 0.00000000, 0.00000000");
    EXPECT_EQ(lines[2], L"Polynominal factors : 0.50000000, 2.00000000, 0.25000000");
    EXPECT_EQ(lines[6], L"--- end Flexora::THSVolumeFunction::THSVolumeFunction ---");
}
