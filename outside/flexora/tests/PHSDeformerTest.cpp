#include <flexora/ConstraintStorage.h>
#include <flexora/DerivativeConstraintStorage.h>
#include <flexora/PHSDeformer.h>
#include <flexora/PHSVolumeFunction.h>

#include "solver/PHSSystem.h"

#include <numerix/UsableThreads.h>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "ConstraintSets.h"
#include "ScipyReference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>


using namespace Flexora;
using P3 = Numerix::PointT<double, 3>;
using namespace FlexoraTest;

namespace {

struct PointReference {
    bool available = false;
    std::string reason;
    std::vector<P3> values;
};

// scipy's RBFInterpolator without smoothing for each "kernel:degree" entry
// of the comma-separated list, evaluated at the points: one block of values
// per entry.
PointReference scipyReference(const std::string& kernels, int blocks, const std::vector<P3>& centres,
                              const std::vector<P3>& data, const std::vector<P3>& points)
{
    const Reference rows = runScipyReference(
        "rbf_reference.py", {kernels}, points.size() * static_cast<std::size_t>(blocks), 3, [&](std::ostream& out) {
            out << centres.size() << ' ' << points.size() << " -1 3\n";
            for (const P3& c : centres) writeRow(out, c, 3);
            for (const P3& d : data) writeRow(out, d, 3);
            for (std::size_t i = 0; i < centres.size(); ++i) out << "0\n";
            for (const P3& p : points) writeRow(out, p, 3);
        });
    PointReference ref{rows.available, rows.reason, {}};
    for (const auto& row : rows.values) ref.values.emplace_back(row[0], row[1], row[2]);
    return ref;
}

// The kernels written out as functions of r, and their gradients with
// respect to the evaluation point (offset x = point - centre).
double kernelOfR(std::uint64_t order, double r)
{
    if (r == 0) return 0;
    switch (order) {
    case 2:
        return r * r * std::log(r);
    case 4:
        return std::pow(r, 3.8);
    case 7:
        return std::pow(r, 7);
    default:
        return std::pow(r, static_cast<double>(order));
    }
}

P3 kernelGradient(std::uint64_t order, const P3& x)
{
    const double r = x.length();
    if (r == 0) return P3(0, 0, 0);
    switch (order) {
    case 2:
        return (2 * std::log(r) + 1) * x;
    case 4:
        return 3.8 * std::pow(r, 1.8) * x;
    default:
        return static_cast<double>(order) * std::pow(r, static_cast<double>(order) - 2) * x;
    }
}

std::vector<double> polynomialTerms(int degree, const P3& p)
{
    std::vector<double> t;
    if (degree >= 0) t.push_back(1);
    if (degree >= 1) t.insert(t.end(), {p[0], p[1], p[2]});
    if (degree >= 2) t.insert(t.end(), {p[0] * p[1], p[0] * p[2], p[1] * p[2], p[0] * p[0], p[1] * p[1], p[2] * p[2]});
    return t;
}

// The solved coefficients as one (centres + terms) x 3 matrix.
Eigen::MatrixXd coefficients(const PHSVolumeFunction& f)
{
    const int c = static_cast<int>(f.getCentres().size());
    const int t = static_cast<int>(f.getPolynomial(0).size());
    Eigen::MatrixXd x(c + t, 3);
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < c; ++i) x(i, k) = f.getCoefficients(k)[i];
        for (int i = 0; i < t; ++i) x(c + i, k) = f.getPolynomial(k)[i];
    }
    return x;
}

std::unique_ptr<VolumeFunctionI> sentinel()
{
    const std::vector<P3> none;
    return std::make_unique<PHSVolumeFunction>(2, -1, none, nullptr, 0, 2);
}

} // namespace

TEST(FlexoraPHSDeformer, Settings)
{
    std::unique_ptr<PHSDeformerI> created(PHSDeformer::create());
    ASSERT_TRUE(created);
    PHSDeformer d;
    EXPECT_EQ(d.getBuilderSetting(), 2);
    EXPECT_EQ(d.getKernelOrder(), 2u);
    EXPECT_EQ(d.getPolynomialDegree(), -1);
    EXPECT_FALSE(d.setKernelOrder(0));
    EXPECT_EQ(d.getKernelOrder(), 2u);
    EXPECT_TRUE(d.setKernelOrder(6));
    EXPECT_EQ(d.getKernelOrder(), 6u);
    EXPECT_FALSE(d.setPolynomialDegree(3));
    EXPECT_FALSE(d.setPolynomialDegree(static_cast<std::uint64_t>(-1)));
    EXPECT_EQ(d.getPolynomialDegree(), -1);
    EXPECT_TRUE(d.setPolynomialDegree(2));
    EXPECT_EQ(d.getPolynomialDegree(), 2);
    EXPECT_TRUE(d.setBuilderSetting(9));
    EXPECT_EQ(d.getBuilderSetting(), 9);
}

// The G0 solve against scipy's interpolator of the displacements, for
// kernels and degrees scipy accepts, at the constraints and 1000 held-out
// points.
TEST(FlexoraPHSDeformer, G0MatchesScipy)
{
    struct Case {
        std::uint64_t order;
        const char* kernel;
        int degree;
    };
    const Case cases[] = {{2, "thin_plate_spline", 1}, {2, "thin_plate_spline", 2}, {3, "cubic", 1},
                          {3, "cubic", 2},             {5, "quintic", 2},           {1, "linear", 0},
                          {1, "linear", 1},            {1, "linear", 2}};
    std::mt19937 rng(2025);
    const std::vector<P3> sources = spreadPoints(rng, 60, 0.2);
    auto storage = ConstraintStorage::createUnique();
    std::vector<P3> displacements;
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const P3& s : sources) {
        const P3 t = smoothTarget(s);
        storage->addG0Constraint(s, t, nullptr);
        displacements.push_back(t - s);
        for (int k = 0; k < 3; ++k) {
            lo = std::min(lo, t[k] - s[k]);
            hi = std::max(hi, t[k] - s[k]);
        }
    }
    std::vector<P3> points = sources;
    std::uniform_real_distribution<double> u(-1.1, 1.1);
    for (int i = 0; i < 1000; ++i) points.emplace_back(u(rng), u(rng), u(rng));

    std::string kernels;
    for (const Case& c : cases)
        kernels += (kernels.empty() ? "" : ",") + std::string(c.kernel) + ":" + std::to_string(c.degree);
    const PointReference ref =
        scipyReference(kernels, static_cast<int>(std::size(cases)), sources, displacements, points);
    if (!ref.available) GTEST_SKIP() << ref.reason;

    std::size_t block = 0;
    for (const Case& c : cases) {
        const P3* expected = ref.values.data() + block++ * points.size();
        PHSDeformer deformer;
        ASSERT_TRUE(deformer.setKernelOrder(c.order));
        ASSERT_TRUE(deformer.setPolynomialDegree(static_cast<std::uint64_t>(c.degree)));
        std::unique_ptr<VolumeFunctionI> f;
        ASSERT_EQ(deformer.solve(*storage, f, nullptr, true), 0) << c.kernel << " degree " << c.degree;
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isValid());
        double worst = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            P3 out;
            ASSERT_TRUE(f->evalPoint(points[i], out));
            const P3 displacement = out - points[i];
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(displacement[k] - expected[i][k]));
        }
        EXPECT_LE(worst, 1e-8 * (hi - lo)) << c.kernel << " degree " << c.degree;
    }
}

// Kernels scipy lacks (r^3.8, r^7) and smoothing weights: the coefficients
// equal an Eigen solve of the system assembled here, and the function meets
// the constraints (shifted by the weights' smoothing when there are any).
TEST(FlexoraPHSDeformer, G0MatchesIndependentSystem)
{
    struct Case {
        std::uint64_t order;
        int degree;
        double weight; // < 0: no weight list
    };
    const Case cases[] = {{4, -1, -1}, {4, 1, -1}, {4, 2, -1}, {7, 0, -1}, {7, 1, -1}, {3, 1, 1.0}};
    std::mt19937 rng(99);
    const int n = 30;
    const std::vector<P3> sources = spreadPoints(rng, n, 0.3);
    auto storage = ConstraintStorage::createUnique();
    for (const P3& s : sources) storage->addG0Constraint(s, smoothTarget(s), nullptr);

    for (const Case& c : cases) {
        const int terms = PHSVolumeFunction::polynomialTermCount(c.degree);
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n + terms, n + terms);
        Eigen::MatrixXd b = Eigen::MatrixXd::Zero(n + terms, 3);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) a(i, j) = kernelOfR(c.order, (sources[i] - sources[j]).length());
            if (c.weight >= 0) a(i, i) += c.weight;
            const std::vector<double> t = polynomialTerms(c.degree, sources[i]);
            for (int k = 0; k < terms; ++k) a(i, n + k) = a(n + k, i) = t[k];
            const P3 d = smoothTarget(sources[i]) - sources[i];
            for (int k = 0; k < 3; ++k) b(i, k) = d[k];
        }
        const Eigen::MatrixXd expected = a.fullPivLu().solve(b);

        PHSDeformer deformer;
        deformer.setKernelOrder(c.order);
        if (c.degree >= 0) deformer.setPolynomialDegree(static_cast<std::uint64_t>(c.degree));
        const std::vector<double> weights(n, c.weight);
        std::unique_ptr<VolumeFunctionI> f;
        ASSERT_EQ(deformer.solve(*storage, f, c.weight >= 0 ? &weights : nullptr, false), 0);
        const auto& phs = dynamic_cast<const PHSVolumeFunction&>(*f);
        EXPECT_EQ(phs.getPolynomialDegree(), c.degree);
        EXPECT_EQ(phs.getKernelOrder(), c.order);
        const Eigen::MatrixXd got = coefficients(phs);
        ASSERT_EQ(got.rows(), n + terms);
        EXPECT_LE((got - expected).cwiseAbs().maxCoeff(), 1e-10 * expected.cwiseAbs().maxCoeff())
            << "order " << c.order << " degree " << c.degree;
        for (int i = 0; i < n; ++i) {
            P3 out;
            f->evalPoint(sources[i], out);
            // With a weight w the interpolant misses by w times the coefficient.
            const P3 shift = c.weight >= 0 ? c.weight * P3(got(i, 0), got(i, 1), got(i, 2)) : P3(0, 0, 0);
            EXPECT_LE((out + shift - smoothTarget(sources[i])).length(), 1e-9)
                << "order " << c.order << " degree " << c.degree;
        }
    }
}

// Three constraints in the plane z = 5 with degree 1: the z term is pinned
// and the solve stays regular; the derivative solve drops the polynomial.
TEST(FlexoraPHSDeformer, PointsInAxisPlane)
{
    const std::vector<P3> sources = {P3(0, 0, 5), P3(1, 0, 5), P3(0, 1, 5)};
    const std::vector<P3> targets = {P3(0.1, 0, 5.2), P3(1, 0.3, 5), P3(-0.2, 1, 4.9)};
    auto storage = ConstraintStorage::createUnique();
    std::unique_ptr<DerivativeConstraintStorageI> derivatives(DerivativeConstraintStorage::create());
    for (int i = 0; i < 3; ++i) {
        storage->addG0Constraint(sources[i], targets[i], nullptr);
        derivatives->addPointConstraint(sources[i], targets[i], nullptr);
    }
    PHSDeformer deformer;
    deformer.setPolynomialDegree(1);
    std::unique_ptr<VolumeFunctionI> f;
    ASSERT_EQ(deformer.solve(*storage, f, nullptr, false), 0);
    const auto& phs = dynamic_cast<const PHSVolumeFunction&>(*f);
    ASSERT_TRUE(phs.isValid());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(phs.getPolynomial(k)[3], 0.0, 1e-12);
    for (int i = 0; i < 3; ++i) {
        P3 out;
        f->evalPoint(sources[i], out);
        EXPECT_LE((out - targets[i]).length(), 1e-12);
    }

    // r^2 ln r vanishes at the unit distances of these points: use r^3.
    deformer.setKernelOrder(3);
    ASSERT_EQ(deformer.solve(*derivatives, sources, f, false), 0);
    const auto& dphs = dynamic_cast<const PHSVolumeFunction&>(*f);
    EXPECT_EQ(dphs.getPolynomialDegree(), -1);
    EXPECT_TRUE(dphs.getPolynomial(0).empty());
    for (int i = 0; i < 3; ++i) {
        P3 out;
        f->evalPoint(sources[i], out);
        EXPECT_LE((out - targets[i]).length(), 1e-12);
    }
}

namespace {

// One point, one curve and one surface constraint of order 1 plus a curve
// and a surface of order 0, spread in space.
std::unique_ptr<DerivativeConstraintStorageI> derivativeStorage()
{
    std::unique_ptr<DerivativeConstraintStorageI> s(DerivativeConstraintStorage::create());
    s->addPointConstraint(P3(0.1, 0.2, 0.3), P3(0.15, 0.1, 0.35), nullptr);
    s->addPointConstraint(P3(-0.8, 0.5, -0.2), P3(-0.7, 0.55, -0.2), nullptr);
    DerivativeCurveInfoS cs{P3(0.9, -0.4, 0.1), P3(0.2, 1.0, 0.1), P3()};
    DerivativeCurveInfoS ct{P3(1.0, -0.35, 0.2), P3(0.3, 0.9, 0.2), P3()};
    s->addCurveConstraint(1, cs, ct, nullptr);
    DerivativeSurfaceInfoS ss{P3(-0.3, -0.7, 0.8), P3(1, 0, 0.2), P3(0, 1, -0.1), {}};
    DerivativeSurfaceInfoS st{P3(-0.25, -0.8, 0.85), P3(1.1, 0.1, 0.2), P3(-0.1, 0.9, 0.0), {}};
    s->addSurfaceConstraint(1, ss, st, nullptr);
    DerivativeCurveInfoS c0s{P3(0.5, 0.8, -0.9), P3(1, 0, 0), P3()};
    DerivativeCurveInfoS c0t{P3(0.45, 0.85, -0.8), P3(1, 0, 0), P3()};
    s->addCurveConstraint(0, c0s, c0t, nullptr);
    DerivativeSurfaceInfoS s0s{P3(-0.6, -0.1, -0.9), P3(1, 0, 0), P3(0, 1, 0), {}};
    DerivativeSurfaceInfoS s0t{P3(-0.5, -0.15, -0.95), P3(1, 0, 0), P3(0, 1, 0), {}};
    s->addSurfaceConstraint(0, s0s, s0t, nullptr);
    return s;
}

} // namespace

// Placed centres: one per point or order-0 constraint, two along a curve
// tangent, three 120 degrees apart around a surface normal, all at the
// distance from their constraint point.
TEST(FlexoraPHSDeformer, PlacedCentres)
{
    auto storage = derivativeStorage();
    std::vector<P3> centres;
    ASSERT_TRUE(PHSDeformer::placeCentres(*storage, 0.25, centres));
    ASSERT_EQ(centres.size(), 1u + 1u + 2u + 3u + 1u + 1u);
    EXPECT_EQ(centres[0], P3(0.1, 0.2, 0.3));
    const P3 cp(0.9, -0.4, 0.1), ct(0.2, 1.0, 0.1);
    EXPECT_LE((centres[2] - (cp + 0.25 / ct.length() * ct)).length(), 1e-15);
    EXPECT_LE((centres[3] - (cp - 0.25 / ct.length() * ct)).length(), 1e-15);
    const P3 sp(-0.3, -0.7, 0.8), normal = P3(1, 0, 0.2).cross(P3(0, 1, -0.1));
    for (int i = 4; i < 7; ++i) {
        EXPECT_NEAR((centres[i] - sp).length(), 0.25, 1e-12);
        EXPECT_NEAR((centres[i] - sp).dot(normal), 0.0, 1e-12);
        const P3 next = centres[i == 6 ? 4 : i + 1];
        EXPECT_NEAR((centres[i] - sp).dot(next - sp), 0.25 * 0.25 * -0.5, 1e-12);
    }
    EXPECT_LE((centres[4] - (sp + 0.25 / std::sqrt(1.04) * P3(1, 0, 0.2))).length(), 1e-15);
    // A constraint vector replaces u as the first offset.
    ASSERT_TRUE(storage->setConstraintVector(3, P3(0, 2, 0)));
    ASSERT_TRUE(PHSDeformer::placeCentres(*storage, 0.25, centres));
    EXPECT_LE((centres[4] - (sp + P3(0, 0.25, 0))).length(), 1e-15);

    std::unique_ptr<DerivativeConstraintStorageI> empty(DerivativeConstraintStorage::create());
    EXPECT_TRUE(PHSDeformer::placeCentres(*empty, 0.25, centres));
    EXPECT_TRUE(centres.empty());
}

// The derivative solve (placed centres) against an Eigen solve of the
// system assembled here with the gradient of the kernel; the function meets
// every value and tangent condition.
TEST(FlexoraPHSDeformer, DerivativeSolveMatchesIndependentSystem)
{
    auto storage = derivativeStorage();
    std::vector<P3> centres;
    ASSERT_TRUE(PHSDeformer::placeCentres(*storage, 0.3, centres));
    const int m = static_cast<int>(centres.size());

    // The value rows, then the tangent rows (source, tangent, target tangent).
    std::vector<std::pair<P3, P3>> values;
    for (int id = 0; id < storage->getNumberOfConstraints(); ++id) {
        P3 p, q;
        ASSERT_TRUE(storage->getPointConstraint(id, &p, &q));
        values.emplace_back(p, q);
    }
    struct Tangent {
        P3 point, source, target;
    };
    const std::vector<Tangent> tangents = {{P3(0.9, -0.4, 0.1), P3(0.2, 1.0, 0.1), P3(0.3, 0.9, 0.2)},
                                           {P3(-0.3, -0.7, 0.8), P3(1, 0, 0.2), P3(1.1, 0.1, 0.2)},
                                           {P3(-0.3, -0.7, 0.8), P3(0, 1, -0.1), P3(-0.1, 0.9, 0.0)}};
    ASSERT_EQ(static_cast<int>(values.size() + tangents.size()), m);

    for (std::uint64_t order : {2u, 3u, 4u, 5u, 7u}) {
        for (int degree : {-1, 0, 1}) {
            const int terms = PHSVolumeFunction::polynomialTermCount(degree);
            Eigen::MatrixXd a = Eigen::MatrixXd::Zero(m + terms, m + terms);
            Eigen::MatrixXd b = Eigen::MatrixXd::Zero(m + terms, 3);
            int r = 0;
            for (const auto& [p, q] : values) {
                for (int j = 0; j < m; ++j) a(r, j) = kernelOfR(order, (p - centres[j]).length());
                const std::vector<double> t = polynomialTerms(degree, p);
                for (int k = 0; k < terms; ++k) a(r, m + k) = a(m + k, r) = t[k];
                for (int k = 0; k < 3; ++k) b(r, k) = q[k] - p[k];
                ++r;
            }
            for (const Tangent& t : tangents) {
                for (int j = 0; j < m; ++j) a(r, j) = kernelGradient(order, t.point - centres[j]).dot(t.source);
                if (degree == 1)
                    for (int k = 0; k < 3; ++k) a(r, m + 1 + k) = a(m + 1 + k, r) = t.source[k];
                for (int k = 0; k < 3; ++k) b(r, k) = t.target[k] - t.source[k];
                ++r;
            }
            const Eigen::MatrixXd expected = a.fullPivLu().solve(b);

            PHSDeformer deformer;
            deformer.setKernelOrder(order);
            if (degree >= 0) deformer.setPolynomialDegree(static_cast<std::uint64_t>(degree));
            std::unique_ptr<VolumeFunctionI> f;
            ASSERT_EQ(deformer.solve(*storage, 0.3, f, false), 0) << "order " << order << " degree " << degree;
            const auto& phs = dynamic_cast<const PHSVolumeFunction&>(*f);
            EXPECT_EQ(phs.getPolynomialDegree(), degree);
            const Eigen::MatrixXd got = coefficients(phs);
            ASSERT_EQ(got.rows(), m + terms);
            EXPECT_LE((got - expected).cwiseAbs().maxCoeff(), 1e-10 * expected.cwiseAbs().maxCoeff())
                << "order " << order << " degree " << degree;
            for (const auto& [p, q] : values) {
                P3 out;
                f->evalPoint(p, out);
                EXPECT_LE((out - q).length(), 1e-9) << "order " << order << " degree " << degree;
            }
            for (const Tangent& t : tangents) {
                P3 out;
                f->evalDeriv1(t.point, t.source, out);
                EXPECT_LE((out - t.target).length(), 1e-9) << "order " << order << " degree " << degree;
            }
            // The caller's centres give the same function.
            std::unique_ptr<VolumeFunctionI> g;
            ASSERT_EQ(deformer.solve(*storage, centres, g, false), 0);
            EXPECT_EQ(coefficients(dynamic_cast<const PHSVolumeFunction&>(*g)), got);
        }
    }
}

// Refused input leaves no function behind (a previous one is cleared).
TEST(FlexoraPHSDeformer, BrokenInput)
{
    PHSDeformer deformer;
    deformer.setKernelOrder(3);
    std::unique_ptr<VolumeFunctionI> f = sentinel();

    // Fewer than three point constraints.
    auto storage = ConstraintStorage::createUnique();
    EXPECT_EQ(deformer.solve(*storage, f, nullptr, false), -3);
    EXPECT_FALSE(f);
    storage->addG0Constraint(P3(0, 0, 0), P3(1, 0, 0), nullptr);
    storage->addG0Constraint(P3(1, 0, 0), P3(1, 1, 0), nullptr);
    f = sentinel();
    EXPECT_EQ(deformer.solve(*storage, f, nullptr, false), -3);
    EXPECT_FALSE(f);

    // A weight list of another length.
    storage->addG0Constraint(P3(0, 1, 0), P3(0, 1, 1), nullptr);
    const std::vector<double> weights(2, 1.0);
    f = sentinel();
    EXPECT_EQ(deformer.solve(*storage, f, &weights, false), -3);
    EXPECT_FALSE(f);
    const std::vector<double> rightWeights(3, 0.0);
    EXPECT_EQ(deformer.solve(*storage, f, &rightWeights, false), 0);
    EXPECT_TRUE(f);

    // Derivative solves: centre count differing from the rows, one row only,
    // quadratic polynomial.
    auto derivatives = derivativeStorage();
    f = sentinel();
    EXPECT_EQ(deformer.solve(*derivatives, std::vector<P3>(3, P3(0, 0, 0)), f, false), -50);
    EXPECT_FALSE(f);
    std::unique_ptr<DerivativeConstraintStorageI> single(DerivativeConstraintStorage::create());
    single->addPointConstraint(P3(0, 0, 0), P3(1, 1, 1), nullptr);
    f = sentinel();
    EXPECT_EQ(deformer.solve(*single, 0.1, f, false), -3);
    EXPECT_FALSE(f);
    deformer.setPolynomialDegree(2);
    f = sentinel();
    EXPECT_EQ(deformer.solve(*derivatives, 0.1, f, false), -3);
    EXPECT_FALSE(f);
    // A zero tangent cannot place centres along it.
    std::unique_ptr<DerivativeConstraintStorageI> flat(DerivativeConstraintStorage::create());
    flat->addPointConstraint(P3(0, 0, 0), P3(1, 1, 1), nullptr);
    DerivativeCurveInfoS zero{P3(1, 0, 0), P3(0, 0, 0), P3()};
    flat->addCurveConstraint(1, zero, zero, nullptr);
    deformer.setPolynomialDegree(1);
    f = sentinel();
    EXPECT_EQ(deformer.solve(*flat, 0.1, f, false), -50);
    EXPECT_FALSE(f);
}

// Near-coincident constraints with different displacements give huge
// coefficients: the check reports 3 and still hands out the function.
TEST(FlexoraPHSDeformer, OverfittingCheck)
{
    auto storage = ConstraintStorage::createUnique();
    storage->addG0Constraint(P3(0, 0, 0), P3(0, 0, 0), nullptr);
    storage->addG0Constraint(P3(1e-3, 0, 0), P3(1e-3, 0.5, 0), nullptr);
    storage->addG0Constraint(P3(1, 1, 1), P3(1, 1, 1), nullptr);
    PHSDeformer deformer;
    deformer.setKernelOrder(3);
    std::unique_ptr<VolumeFunctionI> f;
    EXPECT_EQ(deformer.solve(*storage, f, nullptr, false), 0);
    EXPECT_EQ(deformer.solve(*storage, f, nullptr, true), 3);
    EXPECT_TRUE(f);

    auto calm = ConstraintStorage::createUnique();
    for (const P3& p : {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1)}) calm->addG0Constraint(p, p * 1.1, nullptr);
    EXPECT_EQ(deformer.solve(*calm, f, nullptr, true), 0);
}

// Striped per-thread fills write exactly the entries of the one-thread fill.
TEST(FlexoraPHSSystem, ThreadedFillEqualsSingleThreadFill)
{
    std::mt19937 rng(17);
    const std::vector<P3> points = spreadPoints(rng, 300, 0.01);
    std::vector<double> weights(points.size());
    std::uniform_real_distribution<double> u(0, 1);
    for (double& w : weights) w = u(rng);
    for (std::uint64_t order : {2u, 4u}) {
        const int size = 300 + 10;
        Eigen::MatrixXd single = Eigen::MatrixXd::Zero(size, size);
        ASSERT_EQ(PHSSystem::fillG0Rows(single, points, &weights, 10, order, 1), 0);
        for (int threads : {2, 3, 8}) {
            Eigen::MatrixXd many = Eigen::MatrixXd::Zero(size, size);
            ASSERT_EQ(PHSSystem::fillG0Rows(many, points, &weights, 10, order, threads), 0);
            EXPECT_EQ(std::memcmp(single.data(), many.data(), sizeof(double) * size * size), 0) << threads;
        }
    }
}

namespace {

bool refuseSecondWorker(int worker)
{
    return worker < 1;
}

// Restores normal thread starts when a test ends.
struct HookGuard {
    explicit HookGuard(PHSSystem::WorkerStartHook hook) { PHSSystem::setWorkerStartHook(hook); }
    ~HookGuard() { PHSSystem::setWorkerStartHook(nullptr); }
};

} // namespace

// A worker that cannot start makes the fill fail after joining the started
// ones, and the solve hands out nothing.
TEST(FlexoraPHSSystem, WorkerThatCannotStart)
{
    HookGuard guard(refuseSecondWorker);
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<P3> points;
    for (int i = 0; i < 1100; ++i) points.emplace_back(u(rng), u(rng), u(rng));
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(40, 40);
    const std::vector<P3> few(points.begin(), points.begin() + 40);
    EXPECT_EQ(PHSSystem::fillG0Rows(a, few, nullptr, 0, 3, 4), -99);
    EXPECT_EQ(PHSSystem::fillG0Rows(a, few, nullptr, 0, 3, 1), 0);

    auto storage = ConstraintStorage::createUnique();
    for (const P3& p : points) storage->addG0Constraint(p, p * 1.01, nullptr);
    PHSDeformer deformer;
    std::unique_ptr<VolumeFunctionI> f = sentinel();
    const int status = deformer.solve(*storage, f, nullptr, false);
    if (Numerix::usableThreadCount() > 1) {
        EXPECT_EQ(status, -99);
        EXPECT_FALSE(f);
    }
}
