#include <flexora/GaussianRBF.h>
#include <flexora/GeneralizedMultiQuadric3RBF.h>
#include <flexora/GeneralizedMultiQuadricRBF.h>
#include <flexora/MonomialBasis.h>
#include <flexora/MultiQuadricRBF.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Flexora;
using P3 = Numerix::PointT<double, 3>;

namespace {

struct KernelCase {
    std::string name;
    std::function<RBFI*()> make;
    std::function<double(double)> profile; // g(s), written out independently
};

std::vector<KernelCase> kernelCases()
{
    return {
        {"multiquadric", [] { return MultiQuadricRBF::create(1.3); },
         [](double s) { return std::sqrt(1 + 1.69 * s); }},
        {"generalised -0.5", [] { return GeneralizedMultiQuadricRBF::create(-0.5, 0.8); },
         [](double s) { return 1 / std::sqrt(1 + 0.64 * s); }},
        {"generalised -1", [] { return GeneralizedMultiQuadricRBF::create(-1, 1.1); },
         [](double s) { return 1 / (1 + 1.21 * s); }},
        {"generalised 0.7", [] { return GeneralizedMultiQuadricRBF::create(0.7, 0.9); },
         [](double s) { return std::pow(1 + 0.81 * s, 0.7); }},
        {"multiquadric 3/2", [] { return GeneralizedMultiQuadric3RBF::create(0.7); },
         [](double s) { return std::pow(1 + 0.49 * s, 1.5); }},
        {"gaussian", [] { return GaussianRBF::create(1.2); }, [](double s) { return std::exp(-1.44 * s); }},
    };
}

// Each order is minus the central difference of the order below along the
// new direction: derivatives are taken with respect to the centre.
void expectNear(double analytic, double numeric, const std::string& what)
{
    EXPECT_NEAR(analytic, numeric, 1e-6 * std::max(1.0, std::abs(analytic))) << what;
}

} // namespace

TEST(FlexoraRBFKernel, DerivativesMatchCentralDifferences)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    const double h = 1e-5;
    for (const KernelCase& c : kernelCases()) {
        std::unique_ptr<RBFI> k(c.make());
        ASSERT_TRUE(k) << c.name;
        EXPECT_DOUBLE_EQ(k->evalValue(P3(0, 0, 0)), 1.0) << c.name;
        for (int trial = 0; trial < 10; ++trial) {
            const P3 x(u(rng), u(rng), u(rng)), a(u(rng), u(rng), u(rng)), b(u(rng), u(rng), u(rng)),
                w(u(rng), u(rng), u(rng)), z(u(rng), u(rng), u(rng));
            EXPECT_NEAR(k->evalValue(x), c.profile(x.squaredLength()), 1e-13) << c.name;
            expectNear(k->evalFirstDeriv(x, a), -(c.profile((x + a * h).squaredLength()) -
                                                  c.profile((x - a * h).squaredLength())) / (2 * h),
                       c.name + " first");
            expectNear(k->evalSecondDeriv(x, a, b),
                       -(k->evalFirstDeriv(x + b * h, a) - k->evalFirstDeriv(x - b * h, a)) / (2 * h),
                       c.name + " second");
            EXPECT_NEAR(k->evalSecondDeriv(x, a, b), k->evalSecondDeriv(x, b, a), 1e-13) << c.name;
            expectNear(k->evalThirdDeriv(x, a, b, w),
                       -(k->evalSecondDeriv(x + w * h, a, b) - k->evalSecondDeriv(x - w * h, a, b)) / (2 * h),
                       c.name + " third");
            expectNear(k->evalFourthDeriv(x, a, b, w, z),
                       -(k->evalThirdDeriv(x + z * h, a, b, w) - k->evalThirdDeriv(x - z * h, a, b, w)) / (2 * h),
                       c.name + " fourth");
            // The clone evaluates identically.
            std::unique_ptr<RBFI> copy(k->clone());
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->evalFourthDeriv(x, a, b, w, z), k->evalFourthDeriv(x, a, b, w, z)) << c.name;
        }
    }
}

TEST(FlexoraRBFKernel, CloneKeepsParameters)
{
    std::unique_ptr<RBFI> g(GeneralizedMultiQuadricRBF::create(-0.5, 2.5));
    std::unique_ptr<RBFI> copy(g->clone());
    const auto* c = dynamic_cast<const GeneralizedMultiQuadricRBF*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getBeta(), -0.5);
    EXPECT_EQ(c->getEpsilon(), 2.5);
    std::unique_ptr<RBFI> gauss(GaussianRBF::create(0.25));
    std::unique_ptr<RBFI> gaussCopy(gauss->clone());
    EXPECT_EQ(dynamic_cast<const GaussianRBF&>(*gaussCopy).getEpsilon(), 0.25);
    // Gaussian first derivative from its own profile: 2 eps^2 g (x . u).
    const P3 x(0.3, -0.2, 0.5), u(1, 2, -1);
    EXPECT_NEAR(gauss->evalFirstDeriv(x, u), 2 * 0.0625 * std::exp(-0.0625 * x.squaredLength()) * x.dot(u), 1e-15);
}

TEST(FlexoraMonomialBasis, OrderAndDerivatives)
{
    const std::vector<std::array<int, 3>> expected{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 1, 1},
                                                   {0, 2, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {2, 0, 0}};
    const MonomialBasis basis(3);
    ASSERT_EQ(basis.getMonomialCount(), 10);
    for (int t = 0; t < 10; ++t) EXPECT_EQ(basis.getExponents(t), expected[t]) << t;
    EXPECT_EQ(MonomialBasis(0).getMonomialCount(), 0);
    EXPECT_EQ(MonomialBasis(1).getMonomialCount(), 1);
    const MonomialBasis two(2);
    ASSERT_EQ(two.getMonomialCount(), 4);
    EXPECT_EQ(two.getExponents(1), (std::array<int, 3>{0, 0, 1})); // 1, z, y, x
    EXPECT_EQ(two.getExponents(3), (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(basis.evalValue(0, P3(0, 0, 0)), 1.0); // 0^0 = 1

    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    const double h = 1e-5;
    for (int t = 0; t < 10; ++t)
        for (int trial = 0; trial < 5; ++trial) {
            const P3 x(u(rng), u(rng), u(rng)), a(u(rng), u(rng), u(rng)), b(u(rng), u(rng), u(rng));
            expectNear(basis.evalFirstDeriv(t, x, a),
                       (basis.evalValue(t, x + a * h) - basis.evalValue(t, x - a * h)) / (2 * h), "first");
            expectNear(basis.evalSecondDeriv(t, x, a, b),
                       (basis.evalFirstDeriv(t, x + b * h, a) - basis.evalFirstDeriv(t, x - b * h, a)) / (2 * h),
                       "second");
        }
}
