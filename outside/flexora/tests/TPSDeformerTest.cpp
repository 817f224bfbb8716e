#include <flexora/ConstraintStorage.h>
#include <flexora/PHSScalarFieldFunctionT.h>
#include <flexora/TPSDeformer.h>
#include <flexora/TPSVolumeFunction.h>

#include <numerix/LogCapture.h>


#include <gtest/gtest.h>

#include "ConstraintSets.h"
#include "ScipyReference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>


using namespace Flexora;
using P3 = Numerix::PointT<double, 3>;
using namespace FlexoraTest;

namespace {

// Interpolation by scipy's RBFInterpolator (thin-plate kernel).
Reference thinPlateReference(const std::vector<P3>& centres, const std::vector<std::vector<double>>& data,
                             const std::vector<double>& smoothing, int degree, const std::vector<P3>& points)
{
    const std::size_t components = data.front().size();
    return runScipyReference("rbf_reference.py", {}, points.size(), components, [&](std::ostream& out) {
        out << centres.size() << ' ' << points.size() << ' ' << degree << ' ' << components << '\n';
        for (const P3& c : centres) writeRow(out, c, 3);
        for (const auto& row : data) writeRow(out, row, components);
        for (double s : smoothing) out << s << '\n';
        for (const P3& p : points) writeRow(out, p, 3);
    });
}

std::vector<double> zeros(std::size_t n)
{
    return std::vector<double>(n, 0.0);
}

} // namespace

// The volume solve with the linear polynomial matches scipy's thin-plate
// interpolation of degree 1 at the constraints and at held-out points, in
// target mode and in displacement mode alike.
TEST(FlexoraTPSDeformer, VolumeSolveMatchesScipy)
{
    std::mt19937 rng(2024);
    const std::vector<P3> sources = spreadPoints(rng, 60, 0.15);
    auto storage = ConstraintStorage::createUnique();
    std::vector<std::vector<double>> targets;
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const P3& s : sources) {
        const P3 t = smoothTarget(s);
        storage->addG0Constraint(s, t, nullptr);
        targets.push_back({t[0], t[1], t[2]});
        for (int k = 0; k < 3; ++k) {
            lo = std::min(lo, t[k]);
            hi = std::max(hi, t[k]);
        }
    }
    std::vector<P3> points = sources;
    std::uniform_real_distribution<double> u(-1.1, 1.1);
    for (int i = 0; i < 1000; ++i) points.emplace_back(u(rng), u(rng), u(rng));

    const Reference ref = thinPlateReference(sources, targets, zeros(sources.size()), 1, points);
    if (!ref.available) GTEST_SKIP() << ref.reason;

    const double tolerance = 1e-8 * (hi - lo);
    for (int mode : {0, 2}) {
        auto deformer = std::unique_ptr<TPSDeformerI>(TPSDeformer::create());
        ASSERT_TRUE(deformer);
        deformer->setMode(mode);
        std::unique_ptr<VolumeFunctionI> f;
        ASSERT_EQ(deformer->solve(*storage, zeros(sources.size()), f), 0);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isValid());
        EXPECT_TRUE(dynamic_cast<TPSVolumeFunction&>(*f).hasPolynomial());
        double worst = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            P3 out;
            ASSERT_TRUE(f->evalPoint(points[i], out));
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(out[k] - ref.values[i][k]));
        }
        EXPECT_LE(worst, tolerance) << "mode " << mode;
    }
}

// The scalar solve (no polynomial, smoothing on the diagonal) matches scipy's
// thin-plate interpolation without polynomial and the same smoothing.
TEST(FlexoraTPSDeformer, ScalarSolveMatchesScipy)
{
    std::mt19937 rng(7);
    const std::vector<P3> centres = spreadPoints(rng, 40, 0.2);
    std::vector<double> values, smoothing;
    std::vector<std::vector<double>> data;
    std::uniform_real_distribution<double> s(0.0, 1e-3);
    for (const P3& c : centres) {
        values.push_back(std::sin(c[0]) + c[1] * c[2]);
        data.push_back({values.back()});
        smoothing.push_back(s(rng));
    }
    std::vector<P3> points = centres;
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 1000; ++i) points.emplace_back(u(rng), u(rng), u(rng));

    const Reference ref = thinPlateReference(centres, data, smoothing, -1, points);
    if (!ref.available) GTEST_SKIP() << ref.reason;

    TPSDeformer deformer;
    std::unique_ptr<Numerix::RealValuedFunctionI> f;
    ASSERT_EQ(deformer.solve(centres, values, smoothing, f), 0);
    ASSERT_TRUE(f);
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    double worst = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double out = 0;
        ASSERT_EQ(f->evaluate(points[i].data(), &out), 0);
        worst = std::max(worst, std::abs(out - ref.values[i][0]));
    }
    EXPECT_LE(worst, 1e-8 * (*hi - *lo));
}

// From 1001 rows on the matrix is filled by worker threads; the result still
// interpolates the constraints.
TEST(FlexoraTPSDeformer, LargeSystemInterpolates)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(-1, 1);
    auto storage = ConstraintStorage::createUnique();
    std::vector<P3> sources;
    for (int i = 0; i < 1000; ++i) {
        sources.emplace_back(u(rng), u(rng), u(rng));
        storage->addG0Constraint(sources.back(), smoothTarget(sources.back()), nullptr);
    }
    Numerix::LogCapture capture("Flexora::TPSDeformer::solveG0", 0);
    TPSDeformer deformer;
    std::unique_ptr<VolumeFunctionI> f;
    ASSERT_EQ(deformer.solve(*storage, zeros(1000), f), 0);
    EXPECT_TRUE(capture.contains(L"calculateG0Coefficients thread 0 started."));
    double worst = 0;
    for (const P3& s : sources) {
        P3 out;
        f->evalPoint(s, out);
        worst = std::max(worst, (out - smoothTarget(s)).length());
    }
    EXPECT_LT(worst, 1e-7);
}

TEST(FlexoraTPSDeformer, PlanarPointsAndModes)
{
    auto storage = ConstraintStorage::createUnique();
    const std::vector<P3> sources{P3(0, 0, 1), P3(1, 0, 1), P3(0, 1, 1), P3(1, 1, 1.0000005), P3(0.5, 0.3, 1)};
    for (const P3& s : sources) storage->addG0Constraint(s, s + P3(0.1, -0.2, 0.3 * s[0]), nullptr);
    for (int mode : {0, 2}) {
        TPSDeformer deformer;
        deformer.setMode(mode);
        std::unique_ptr<VolumeFunctionI> f;
        ASSERT_EQ(deformer.solve(*storage, zeros(sources.size()), f), 0);
        const auto& tps = dynamic_cast<const TPSVolumeFunction&>(*f);
        EXPECT_FALSE(tps.hasPolynomial()); // z spread is below 1e-6
        EXPECT_EQ(tps.getNumberOfCentres(), 5);
        for (const P3& s : sources) {
            P3 out;
            f->evalPoint(s, out);
            EXPECT_LT((out - (s + P3(0.1, -0.2, 0.3 * s[0]))).length(), 1e-9) << "mode " << mode;
        }
    }
    // Polynomial switched off by the caller.
    TPSDeformer off;
    off.setPolynomialEnabled(0);
    auto spread = ConstraintStorage::createUnique();
    for (const P3& s : {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1)}) spread->addG0Constraint(s, s, nullptr);
    std::unique_ptr<VolumeFunctionI> f;
    ASSERT_EQ(off.solve(*spread, zeros(4), f), 0);
    EXPECT_FALSE(dynamic_cast<const TPSVolumeFunction&>(*f).hasPolynomial());
}

TEST(FlexoraTPSDeformer, DerivativeMatchesCentralDifferences)
{
    std::mt19937 rng(5);
    auto storage = ConstraintStorage::createUnique();
    for (const P3& s : spreadPoints(rng, 12, 0.2)) storage->addG0Constraint(s, smoothTarget(s), nullptr);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int mode : {0, 2}) {
        TPSDeformer deformer;
        deformer.setMode(mode);
        std::unique_ptr<VolumeFunctionI> f;
        ASSERT_EQ(deformer.solve(*storage, zeros(12), f), 0);
        for (int i = 0; i < 20; ++i) {
            const P3 x(u(rng), u(rng), u(rng)), d(u(rng), u(rng), u(rng));
            const double h = 1e-5;
            P3 plus, minus, analytic;
            f->evalPoint(x + d * h, plus);
            f->evalPoint(x - d * h, minus);
            ASSERT_TRUE(f->evalDeriv1(x, d, analytic));
            double scale = 1;
            for (int k = 0; k < 3; ++k) scale = std::max(scale, std::abs(analytic[k]));
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(analytic[k], (plus[k] - minus[k]) / (2 * h), 1e-6 * scale);
        }
        P3 untouched(4, 4, 4);
        EXPECT_FALSE(f->canEvalDeriv2());
        EXPECT_FALSE(f->evalDeriv2(P3(), P3(1, 0, 0), P3(0, 1, 0), untouched));
        EXPECT_EQ(untouched[0], 4);
    }
}

TEST(FlexoraTPSVolumeFunction, ConstructionEvaluationAndValidity)
{
    auto storage = ConstraintStorage::createUnique();
    storage->addG0Constraint(P3(0, 0, 0), P3(), nullptr);
    storage->addG0Constraint(P3(2, 0, 0), P3(), nullptr);
    // Column major, 2 + 4 rows: kernel coefficients, then 1, x, y, z.
    std::vector<double> c{1, 0, 0.5, 2, 0, 0, /*y*/ 0, 0, 0, 0, 1, 0, /*z*/ 0, 0, 0, 0, 0, 0};
    TPSVolumeFunction f(*storage, true, c.data(), 6, 3, 0);
    ASSERT_FALSE(f.isEmpty());
    EXPECT_TRUE(f.isValid());
    P3 out;
    f.evalPoint(P3(0, 0, 0), out); // own centre adds nothing
    EXPECT_NEAR(out[0], 0.5, 1e-14);
    f.evalPoint(P3(1, 0, 0), out);
    EXPECT_NEAR(out[0], 0.5 + 2.0, 1e-14); // both kernels 1^2 ln 1 = 0
    f.evalPoint(P3(4, 3, 0), out);
    EXPECT_NEAR(out[0], 25 * std::log(5.0) + 0.5 + 8.0, 1e-12);
    EXPECT_NEAR(out[1], 3.0, 1e-14);
    EXPECT_FALSE(f.setShapeParameter(1.0));

    // Mode 0 with zero coefficients: zero derivative; mode 2: d itself.
    const std::vector<double> zero(18, 0.0);
    const P3 d(1, -2, 3);
    TPSVolumeFunction z0(*storage, true, zero.data(), 6, 3, 0), z2(*storage, true, zero.data(), 6, 3, 2);
    z0.evalDeriv1(P3(1, 1, 1), d, out);
    EXPECT_EQ(out[1], 0.0);
    z2.evalDeriv1(P3(1, 1, 1), d, out);
    EXPECT_EQ(out[1], -2.0);

    // A NaN makes the function invalid: a kernel coefficient always, a
    // polynomial one only while the polynomial is used.
    std::vector<double> broken = c;
    broken[5] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(TPSVolumeFunction(*storage, true, broken.data(), 6, 3, 0).isValid());
    broken = c;
    broken[13] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(TPSVolumeFunction(*storage, true, broken.data(), 6, 3, 0).isValid());
    std::vector<double> noPoly{1, 2, 0, 0, 0, 0};
    noPoly[2] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(TPSVolumeFunction(*storage, false, noPoly.data(), 2, 3, 0).isValid());

    // A matrix of the wrong height leaves the function empty.
    Numerix::LogCapture capture(nullptr, 0);
    TPSVolumeFunction empty(*storage, true, c.data(), 5, 3, 0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.getNumberOfCentres(), 0);
    EXPECT_TRUE(capture.contains(L"i_cCoefMtx.rows() = 5, niG0CnstNum = 2"));
    empty.evalPoint(P3(1, 2, 3), out);
    EXPECT_EQ(out[0], 0.0);
}

TEST(FlexoraTPSDeformer, BrokenInput)
{
    TPSDeformer deformer;
    EXPECT_EQ(deformer.getMode(), 2);
    EXPECT_EQ(deformer.getPolynomialEnabled(), 1);
    Numerix::LogCapture capture(nullptr, 0);

    // Two constraints: too few; the caller's function is left alone.
    auto storage = ConstraintStorage::createUnique();
    storage->addG0Constraint(P3(0, 0, 0), P3(1, 0, 0), nullptr);
    storage->addG0Constraint(P3(1, 0, 0), P3(1, 1, 0), nullptr);
    std::unique_ptr<VolumeFunctionI> f;
    EXPECT_EQ(deformer.solve(*storage, zeros(2), f), -3);
    EXPECT_FALSE(f);
    EXPECT_TRUE(capture.contains(L"argument error."));

    // A smoothing list that does not fit the constraints.
    storage->addG0Constraint(P3(0, 1, 0), P3(0, 1, 1), nullptr);
    storage->addG0Constraint(P3(0, 0, 1), P3(1, 1, 1), nullptr);
    EXPECT_EQ(deformer.solve(*storage, zeros(3), f), -3);
    EXPECT_EQ(deformer.solve(*storage, {}, f), -3);
    EXPECT_FALSE(f);

    // Scalar solve: too few points, mismatched lists.
    std::unique_ptr<Numerix::RealValuedFunctionI> g;
    const std::vector<P3> three{P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)};
    capture.clear();
    EXPECT_EQ(deformer.solve(std::vector<P3>(three.begin(), three.begin() + 2), {1, 2}, {0, 0}, g), -3);
    EXPECT_TRUE(capture.contains(L"too few constraints. number of constraint : 2."));
    EXPECT_EQ(deformer.solve(three, {1, 2}, {0, 0, 0}, g), -3);
    EXPECT_TRUE(capture.contains(L"unmutch number of constraints."));
    EXPECT_EQ(deformer.solve(three, {1, 2, 3}, {0, 0}, g), -3);
    EXPECT_FALSE(g);

    // A NaN target: the singular system is not detected, the function says
    // it is not valid.
    storage->addG0Constraint(P3(1, 1, 1), P3(std::numeric_limits<double>::quiet_NaN(), 0, 0), nullptr);
    ASSERT_EQ(deformer.solve(*storage, zeros(5), f), 0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->isValid());
}
