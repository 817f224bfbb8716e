#include <flexora/ConstraintStorage.h>
#include <flexora/PHSKernel.h>
#include <flexora/PHSVolumeFunction.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Flexora;
using P3 = Numerix::PointT<double, 3>;

namespace {

const std::uint64_t kOrders[] = {1, 2, 3, 4, 5, 6, 7, 8};

P3 randomUnit(std::mt19937& rng)
{
    std::normal_distribution<double> g;
    P3 v(g(rng), g(rng), g(rng));
    return v / v.length();
}

// The kernel written out per order as a function of r.
double kernelOfR(std::uint64_t order, double r)
{
    switch (order) {
    case 2:
        return r * r * std::log(r);
    case 3:
        return r * r * r;
    case 4:
        return std::pow(r, 3.8);
    case 5:
        return std::pow(r, 5);
    case 7:
        return std::pow(r, 7);
    default:
        return r;
    }
}

double relativeError(double value, double reference)
{
    return std::abs(value - reference) / std::max(1.0, std::abs(reference));
}

double relativeError(const P3& value, const P3& reference)
{
    return (value - reference).length() / std::max(1.0, reference.length());
}

// Column-major solution matrix of rows x 3 with values from the generator.
std::vector<double> randomSolution(std::mt19937& rng, int rows)
{
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x(static_cast<std::size_t>(rows) * 3);
    for (double& v : x) v = u(rng);
    return x;
}

std::vector<P3> randomPoints(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<P3> points;
    for (int i = 0; i < count; ++i) points.emplace_back(u(rng), u(rng), u(rng));
    return points;
}

} // namespace

// The kernel value and both derivatives against the written-out kernel and
// central differences, for every order. The first derivative is taken with
// respect to the centre, i.e. moving the offset x by -h u.
TEST(FlexoraPHSKernel, ValuesAndDerivativesMatchDifferences)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> radius(0.3, 1.6);
    for (std::uint64_t k : kOrders) {
        const auto phi = [k](const P3& x) { return phsKernel(k, x.squaredLength()); };
        for (int trial = 0; trial < 20; ++trial) {
            const P3 x = randomUnit(rng) * radius(rng);
            const P3 u = randomUnit(rng) * 0.7, v = randomUnit(rng) * 1.3;
            EXPECT_LT(relativeError(phi(x), kernelOfR(k, x.length())), 1e-12) << "order " << k;

            const double h1 = 1e-6;
            const double d1 = (phi(x - h1 * u) - phi(x + h1 * u)) / (2 * h1);
            EXPECT_LT(relativeError(phsKernelDeriv1(k, x, u), d1), 1e-6) << "order " << k;

            const double h2 = 1e-4;
            const double d2 = (phi(x + h2 * u + h2 * v) - phi(x + h2 * u - h2 * v) - phi(x - h2 * u + h2 * v) +
                               phi(x - h2 * u - h2 * v)) /
                              (4 * h2 * h2);
            EXPECT_LT(relativeError(phsKernelDeriv2(k, x, u, v), d2), 1e-6) << "order " << k;
            EXPECT_LT(relativeError(phsKernelDeriv2(k, x, u, v), phsKernelDeriv2(k, x, v, u)), 1e-14);
        }
    }
}

TEST(FlexoraPHSKernel, KnownValuesAndGuards)
{
    // Order 7 at |x| = 2 along x itself: minus 7 |x|^7.
    const P3 x(2.0 / std::sqrt(3.0), -2.0 / std::sqrt(3.0), 2.0 / std::sqrt(3.0));
    EXPECT_NEAR(phsKernelDeriv1(7, x, x), -896.0, 1e-10);

    // Order 1 at |x| = 1: second derivative 1 across x, 0 along x, 0 for two
    // orthogonal directions across x.
    const P3 e(0, 0, 1), a(1, 0, 0), b(0, 1, 0);
    EXPECT_NEAR(phsKernelDeriv2(1, e, a, a), 1.0, 1e-15);
    EXPECT_NEAR(phsKernelDeriv2(1, e, e, e), 0.0, 1e-15);
    EXPECT_NEAR(phsKernelDeriv2(1, e, a, b), 0.0, 1e-15);

    // Orders without their own kernel use r.
    for (std::uint64_t k : {1u, 6u, 8u, 100u}) EXPECT_DOUBLE_EQ(phsKernel(k, 2.25), 1.5);

    // At (almost) zero offset both derivatives are 0 for every order.
    const P3 tiny(1e-8, 0, 0);
    for (std::uint64_t k : kOrders) {
        EXPECT_EQ(phsKernelDeriv1(k, tiny, a), 0.0);
        EXPECT_EQ(phsKernelDeriv2(k, tiny, a, a), 0.0);
    }
}

// evalDeriv1 against differences of evalPoint and evalDeriv2 against
// differences of evalDeriv1, for every order and polynomial degree, with
// the point and the array forms agreeing.
TEST(FlexoraPHSVolumeFunction, DerivativesMatchDifferences)
{
    std::mt19937 rng(5);
    const std::vector<P3> centres = randomPoints(rng, 12);
    for (std::uint64_t k : kOrders) {
        for (int degree : {-1, 0, 1, 2}) {
            const int rows = 12 + PHSVolumeFunction::polynomialTermCount(degree);
            const std::vector<double> x = randomSolution(rng, rows);
            const PHSVolumeFunction f(k, degree, centres, x.data(), rows, 2);
            ASSERT_TRUE(f.isValid());
            for (const P3& p : randomPoints(rng, 10)) {
                const P3 d1 = randomUnit(rng), d2 = randomUnit(rng);
                P3 value, jd, hd;
                ASSERT_TRUE(f.evalDeriv1(p, d1, jd));
                ASSERT_TRUE(f.evalDeriv2(p, d1, d2, hd));

                const double h1 = 1e-6;
                P3 plus, minus;
                f.evalPoint(p + h1 * d1, plus);
                f.evalPoint(p - h1 * d1, minus);
                EXPECT_LT(relativeError(jd, (plus - minus) / (2 * h1)), 1e-6) << "order " << k << " degree " << degree;

                const double h2 = 1e-5;
                f.evalDeriv1(p + h2 * d2, d1, plus);
                f.evalDeriv1(p - h2 * d2, d1, minus);
                EXPECT_LT(relativeError(hd, (plus - minus) / (2 * h2)), 1e-6) << "order " << k << " degree " << degree;

                double a[3], b[3];
                ASSERT_TRUE(f.evalPoint(p, value));
                ASSERT_TRUE(f.evalPoint(p.data(), a));
                EXPECT_EQ(P3(a[0], a[1], a[2]), value);
                ASSERT_TRUE(f.evalDeriv1(p.data(), d1.data(), b));
                EXPECT_EQ(P3(b[0], b[1], b[2]), jd);
                ASSERT_TRUE(f.evalDeriv2(p.data(), d1.data(), d2.data(), b));
                EXPECT_EQ(P3(b[0], b[1], b[2]), hd);
            }
        }
    }
}

// A centre adds nothing at itself, to all three evaluations and every
// order (order 2 would otherwise take ln 0).
TEST(FlexoraPHSVolumeFunction, CentreAddsNothingAtItself)
{
    const std::vector<P3> centres = {P3(0.5, -0.25, 1.0)};
    const std::vector<double> x = {3.0, -2.0, 7.0};
    const P3 d(0.3, 0.4, 0.5);
    for (std::uint64_t k : kOrders) {
        const PHSVolumeFunction f(k, -1, centres, x.data(), 1, 2);
        P3 out;
        f.evalPoint(centres[0], out);
        EXPECT_EQ(out, centres[0]) << "order " << k;
        f.evalDeriv1(centres[0], d, out);
        EXPECT_EQ(out, d) << "order " << k;
        f.evalDeriv2(centres[0], d, d, out);
        EXPECT_EQ(out, P3(0, 0, 0)) << "order " << k;
    }
}

TEST(FlexoraPHSVolumeFunction, ZeroCoefficientsGiveIdentity)
{
    std::mt19937 rng(3);
    const std::vector<P3> centres = randomPoints(rng, 4);
    const std::vector<double> x(12, 0.0);
    const PHSVolumeFunction f(3, -1, centres, x.data(), 4, 7);
    EXPECT_EQ(f.getBuilderSetting(), 7);
    EXPECT_TRUE(f.canEvalDeriv1());
    EXPECT_TRUE(f.canEvalDeriv2());
    const P3 p(0.2, 0.9, -0.4), d(1, 2, 3);
    P3 out;
    f.evalPoint(p, out);
    EXPECT_EQ(out, p);
    f.evalDeriv1(p, d, out);
    EXPECT_EQ(out, d);
    f.evalDeriv2(p, d, d, out);
    EXPECT_EQ(out, P3(0, 0, 0));
}

// Only the kernel coefficients decide validity; the shape parameter is
// always refused.
TEST(FlexoraPHSVolumeFunction, ValidityAndShapeParameter)
{
    const std::vector<P3> centres = {P3(0, 0, 0), P3(1, 0, 0)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rows: 2 centres + 1 constant, column-major.
    std::vector<double> x = {1, 2, nan, 3, 4, 0.5, 5, 6, 0.25};
    PHSVolumeFunction polyNan(2, 0, centres, x.data(), 3, 2);
    EXPECT_TRUE(polyNan.isValid());
    EXPECT_FALSE(polyNan.setShapeParameter(1.0));
    EXPECT_FALSE(polyNan.setShapeParameter(-3.0));
    EXPECT_TRUE(polyNan.isValid());
    x[4] = nan; // coefY of the second centre
    EXPECT_FALSE(PHSVolumeFunction(2, 0, centres, x.data(), 3, 2).isValid());
    x[4] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(PHSVolumeFunction(2, 0, centres, x.data(), 3, 2).isValid());
}

// From a storage the centres are the sources in id order and the
// polynomial starts at row n; a solution of another height is refused.
TEST(FlexoraPHSVolumeFunction, FromStorage)
{
    auto storage = ConstraintStorage::createUnique();
    const std::vector<P3> sources = {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)};
    for (const P3& s : sources) storage->addG0Constraint(s, s + P3(0, 0, 1), nullptr);
    // 3 centres + constant; column-major.
    const std::vector<double> x = {1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30};
    const PHSVolumeFunction f(3, 0, *storage, x.data(), 4, 2);
    ASSERT_EQ(f.getCentres().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.getCentres()[i], sources[i]);
    EXPECT_EQ(f.getCoefficients(1), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(f.getPolynomial(0), std::vector<double>{10});
    EXPECT_EQ(f.getPolynomial(2), std::vector<double>{30});
    P3 out;
    f.evalPoint(P3(0, 0, 0), out);
    // r^3 at distance 1 from the other two centres, plus the constants.
    EXPECT_EQ(out, P3(2 + 3 + 10, 5 + 6 + 20, 8 + 9 + 30));

    EXPECT_THROW(PHSVolumeFunction(3, 1, *storage, x.data(), 4, 2), std::invalid_argument);
    EXPECT_THROW(PHSVolumeFunction(3, -1, sources, x.data(), 4, 2), std::invalid_argument);
}
