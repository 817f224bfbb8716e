#include <flexora/ConstraintStorage.h>
#include <flexora/GaussianRBF.h>
#include <flexora/GeneralizedMultiQuadricRBF.h>
#include <flexora/MultiQuadricRBF.h>
#include <flexora/RBFDeformer.h>
#include <flexora/RBFVolumeFunction.h>

#include "solver/RBFSystem.h"

#include <numerix/LogCapture.h>


#include <Eigen/Dense>

#include <gtest/gtest.h>

#include "ConstraintSets.h"
#include "ScipyReference.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>


using namespace Flexora;
using P3 = Numerix::PointT<double, 3>;
using namespace FlexoraTest;

namespace {

// Rows of values interpolated by scipy's RBFInterpolator (no smoothing).
Reference scipyReference(const std::string& kernel, double epsilon, const std::vector<P3>& centres,
                         const std::vector<std::vector<double>>& data, const std::vector<P3>& points)
{
    const std::size_t components = data.front().size();
    std::ostringstream eps;
    eps.precision(17);
    eps << epsilon;
    return runScipyReference("rbf_reference.py", {kernel, eps.str()}, points.size(), components, [&](std::ostream& out) {
        out << centres.size() << ' ' << points.size() << " -1 " << components << '\n';
        for (const P3& c : centres) writeRow(out, c, 3);
        for (const auto& row : data) writeRow(out, row, components);
        for (std::size_t i = 0; i < centres.size(); ++i) out << "0\n";
        for (const P3& p : points) writeRow(out, p, 3);
    });
}

// A solve through the deformer; the function is handed over to a unique_ptr.
int solveInto(RBFDeformerI& deformer, int continuity, ConstraintStorageI& storage,
              std::unique_ptr<VolumeFunctionI>& f, bool check = false)
{
    VolumeFunctionI* out = nullptr;
    const int status = deformer.solve(continuity, &storage, &out, check);
    f.reset(out);
    return status;
}

// Tangent constraint at c with tangents u, v and target normal n.
void addTangent(ConstraintStorageI& storage, const P3& c, const P3& target, const P3& u, const P3& v, const P3& n)
{
    G1SourceInfoS s;
    s.point = c;
    s.uVector = u;
    s.vVector = v;
    G1TargetInfoS t;
    t.point = target;
    t.normal = n;
    storage.addG1Constraint(s, t, nullptr);
}

// A storage of point constraints and some tangent constraints with random
// tangents and unit normals.
std::unique_ptr<ConstraintStorageI> mixedStorage(std::mt19937& rng, int points, int tangents)
{
    auto storage = ConstraintStorage::createUnique();
    std::uniform_real_distribution<double> u(-1, 1);
    const std::vector<P3> all = spreadPoints(rng, points + tangents, 0.25);
    for (int i = 0; i < points; ++i) storage->addG0Constraint(all[i], smoothTarget(all[i]), nullptr);
    for (int j = points; j < points + tangents; ++j) {
        P3 n(u(rng), u(rng), u(rng));
        n.normalize();
        addTangent(*storage, all[j], smoothTarget(all[j]), P3(u(rng), u(rng), u(rng)), P3(u(rng), u(rng), u(rng)),
                   n);
    }
    return storage;
}

} // namespace

// G0 interpolation matches scipy's RBFInterpolator without polynomial for the
// kernels both share (scipy's multiquadric is negated, which leaves the
// interpolant unchanged), in target and in displacement mode.
TEST(FlexoraRBFDeformer, G0MatchesScipy)
{
    struct Case {
        std::string scipyName;
        std::function<RBFI*(double)> make;
        double epsilon;
    };
    const std::vector<Case> cases{
        {"multiquadric", [](double e) { return MultiQuadricRBF::create(e); }, 2.0},
        {"gaussian", [](double e) { return GaussianRBF::create(e); }, 3.0},
        {"inverse_multiquadric", [](double e) { return GeneralizedMultiQuadricRBF::create(-0.5, e); }, 2.0},
        {"inverse_quadratic", [](double e) { return GeneralizedMultiQuadricRBF::create(-1.0, e); }, 2.0},
    };
    std::mt19937 rng(2025);
    const std::vector<P3> sources = spreadPoints(rng, 60, 0.2);
    auto storage = ConstraintStorage::createUnique();
    // Targets and displacements in one reference run.
    std::vector<std::vector<double>> data;
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const P3& s : sources) {
        const P3 t = smoothTarget(s);
        storage->addG0Constraint(s, t, nullptr);
        data.push_back({t[0], t[1], t[2], t[0] - s[0], t[1] - s[1], t[2] - s[2]});
        for (int k = 0; k < 3; ++k) {
            lo = std::min(lo, t[k]);
            hi = std::max(hi, t[k]);
        }
    }
    std::vector<P3> points = sources;
    std::uniform_real_distribution<double> u(-1.1, 1.1);
    for (int i = 0; i < 1000; ++i) points.emplace_back(u(rng), u(rng), u(rng));
    const double tolerance = 1e-8 * (hi - lo);

    for (const Case& c : cases) {
        const Reference ref = scipyReference(c.scipyName, c.epsilon, sources, data, points);
        if (!ref.available) GTEST_SKIP() << ref.reason;
        std::unique_ptr<RBFI> kernel(c.make(c.epsilon));
        for (int mode : {0, 1}) {
            std::unique_ptr<RBFDeformerI> deformer(RBFDeformer::create(kernel.get()));
            deformer->setMode(mode);
            std::unique_ptr<VolumeFunctionI> f;
            ASSERT_EQ(solveInto(*deformer, 0, *storage, f, true), 0) << c.scipyName;
            ASSERT_TRUE(f);
            EXPECT_TRUE(f->isValid());
            double worst = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                P3 out;
                ASSERT_TRUE(f->evalPoint(points[i], out));
                for (int k = 0; k < 3; ++k) {
                    const double expected = mode == 0 ? ref.values[i][k] : points[i][k] + ref.values[i][3 + k];
                    worst = std::max(worst, std::abs(out[k] - expected));
                }
            }
            EXPECT_LE(worst, tolerance) << c.scipyName << " mode " << mode;
        }
    }
}

// The striped fill of the point system equals the fill on one thread bit
// for bit, whatever the number of workers.
TEST(FlexoraRBFDeformer, ThreadedFillEqualsSerialFill)
{
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<P3> sources, targets;
    for (int i = 0; i < 150; ++i) {
        sources.emplace_back(u(rng), u(rng), u(rng));
        targets.push_back(smoothTarget(sources.back()));
    }
    std::unique_ptr<RBFI> kernel(MultiQuadricRBF::create(1.5));
    for (int mode : {0, 1}) {
        Eigen::MatrixXd a0 = Eigen::MatrixXd::Zero(150, 150), b0 = Eigen::MatrixXd::Zero(150, 3);
        ASSERT_EQ(RBFSystem::fillPointSystem(*kernel, sources, targets, mode, a0, b0, 0, nullptr), 0);
        EXPECT_EQ(a0(3, 7), kernel->evalValue(sources[3] - sources[7]));
        EXPECT_EQ(a0(7, 3), a0(3, 7));
        EXPECT_EQ(b0(5, 1), mode == 0 ? targets[5][1] : targets[5][1] - sources[5][1]);
        for (unsigned threads : {1u, 2u, 3u, 7u, 16u}) {
            Eigen::MatrixXd a = Eigen::MatrixXd::Zero(150, 150), b = Eigen::MatrixXd::Zero(150, 3);
            ASSERT_EQ(RBFSystem::fillPointSystem(*kernel, sources, targets, mode, a, b, threads, nullptr), 0);
            EXPECT_TRUE(a == a0) << threads;
            EXPECT_TRUE(b == b0) << threads;
        }
    }
}

// A worker that cannot start: the started ones are joined and the fill
// reports memory exhaustion.
TEST(FlexoraRBFDeformer, WorkerThatCannotStart)
{
    std::vector<P3> sources(120, P3(0, 0, 0)), targets(120, P3(1, 1, 1));
    for (int i = 0; i < 120; ++i) sources[i] = P3(i * 0.01, 0, 0);
    std::unique_ptr<RBFI> kernel(GaussianRBF::create(1.0));
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(120, 120), b = Eigen::MatrixXd::Zero(120, 3);
    int started = 0;
    const RBFSystem::ThreadStarter failThird = [&started](std::function<void()> job) {
        if (started == 2) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        ++started;
        return std::thread(std::move(job));
    };
    EXPECT_EQ(RBFSystem::fillPointSystem(*kernel, sources, targets, 1, a, b, 4, nullptr, failThird), -99);
    EXPECT_EQ(started, 2);
}

// Above 100 constraints the solve fills on workers and still interpolates.
TEST(FlexoraRBFDeformer, G0OnWorkersInterpolates)
{
    std::mt19937 rng(17);
    auto storage = ConstraintStorage::createUnique();
    const std::vector<P3> sources = spreadPoints(rng, 101, 0.1);
    for (const P3& s : sources) storage->addG0Constraint(s, smoothTarget(s), nullptr);
    std::unique_ptr<RBFI> kernel(MultiQuadricRBF::create(2.0));
    std::unique_ptr<RBFDeformerI> deformer(RBFDeformer::create(kernel.get()));
    Numerix::LogCapture capture("Flexora::RBFDeformer::G0solve", 0);
    std::unique_ptr<VolumeFunctionI> f;
    ASSERT_EQ(solveInto(*deformer, 0, *storage, f), 0);
    EXPECT_TRUE(capture.contains(L"calculateG0Coefficients thread 0 started. assigned from 0"));
    double worst = 0;
    for (const P3& s : sources) {
        P3 out;
        f->evalPoint(s, out);
        worst = std::max(worst, (out - smoothTarget(s)).length());
    }
    EXPECT_LT(worst, 1e-8);
}

// The continuity-1 solve equals an Eigen solve of the system assembled here
// from the kernel and the basis in full (not from one triangle), and the
// field meets its constraints: targets at the points, deformed tangents
// perpendicular to the target normals.
TEST(FlexoraRBFDeformer, G1MatchesIndependentSystem)
{
    std::mt19937 rng(41);
    auto storage = mixedStorage(rng, 14, 5);
    const int n = 19, m = 5;
    std::vector<std::int32_t> ids, g1;
    storage->getG0ConstraintIds(ids);
    storage->getG1ConstraintIds(g1);
    ASSERT_EQ(static_cast<int>(ids.size()), n);
    ASSERT_EQ(static_cast<int>(g1.size()), m);

    const std::vector<std::function<RBFI*()>> kernels{[] { return MultiQuadricRBF::create(1.5); },
                                                      [] { return GaussianRBF::create(2.0); }};
    for (const auto& make : kernels) {
        std::unique_ptr<RBFI> kernel(make());
        for (int order = 0; order <= 3; ++order)
            for (int mode : {0, 1}) {
                const MonomialBasis basis(order);
                const int f = basis.getMonomialCount(), size = 3 * n + 2 * m + 3 * f;
                Eigen::MatrixXd a = Eigen::MatrixXd::Zero(size, size);
                Eigen::VectorXd b = Eigen::VectorXd::Zero(size);
                // Rows: the field's value at p_i per coordinate, n_j . (derivative
                // along u_j and v_j at c_j), the polynomial side conditions.
                auto pointOf = [&](int i) { return *storage->referG0Source(ids[i], false); };
                auto recordOf = [&](int j) { return *storage->referG1Source(g1[j], false); };
                auto normalOf = [&](int j) { return storage->referG1Target(g1[j], false)->normal; };
                for (int i = 0; i < n; ++i) {
                    const P3 p = pointOf(i), q = *storage->referG0Target(ids[i], false);
                    for (int k = 0; k < 3; ++k) {
                        const int row = k * n + i;
                        for (int l = 0; l < n; ++l) a(row, k * n + l) = kernel->evalValue(p - pointOf(l));
                        for (int j = 0; j < m; ++j) {
                            const G1SourceInfoS r = recordOf(j);
                            a(row, 3 * n + j) = kernel->evalFirstDeriv(p - r.point, r.uVector) * normalOf(j)[k];
                            a(row, 3 * n + m + j) = kernel->evalFirstDeriv(p - r.point, r.vVector) * normalOf(j)[k];
                        }
                        for (int t = 0; t < f; ++t) {
                            a(row, 3 * n + 2 * m + k * f + t) = basis.evalValue(t, p);
                            a(3 * n + 2 * m + k * f + t, row) = basis.evalValue(t, p);
                        }
                        b[row] = mode == 0 ? q[k] : q[k] - p[k];
                    }
                }
                for (int i = 0; i < m; ++i) {
                    const G1SourceInfoS ri = recordOf(i);
                    const P3 ni = normalOf(i);
                    for (int side = 0; side < 2; ++side) {
                        const P3 d = side == 0 ? ri.uVector : ri.vVector;
                        const int row = 3 * n + side * m + i;
                        // The derivative of the field along d at c_i, projected on n_i.
                        for (int l = 0; l < n; ++l)
                            for (int k = 0; k < 3; ++k)
                                a(row, k * n + l) = -kernel->evalFirstDeriv(ri.point - pointOf(l), d) * ni[k];
                        for (int j = 0; j < m; ++j) {
                            const G1SourceInfoS rj = recordOf(j);
                            const double nn = ni.dot(normalOf(j));
                            a(row, 3 * n + j) = -nn * kernel->evalSecondDeriv(ri.point - rj.point, rj.uVector, d);
                            a(row, 3 * n + m + j) =
                                -nn * kernel->evalSecondDeriv(ri.point - rj.point, rj.vVector, d);
                        }
                        for (int t = 0; t < f; ++t)
                            for (int k = 0; k < 3; ++k) {
                                const double v = basis.evalFirstDeriv(t, ri.point, d) * ni[k];
                                a(row, 3 * n + 2 * m + k * f + t) = v;
                                a(3 * n + 2 * m + k * f + t, row) = v;
                            }
                        b[row] = mode == 1 ? -d.dot(ni) : 0.0;
                    }
                }
                const Eigen::VectorXd expected = a.fullPivLu().solve(b);
                ASSERT_LT((a * expected - b).norm(), 1e-9 * b.norm());

                std::unique_ptr<RBFDeformerI> deformer(RBFDeformer::create(kernel.get()));
                deformer->setMode(mode);
                ASSERT_TRUE(deformer->setPolynomialOrder(static_cast<unsigned>(order)));
                std::unique_ptr<VolumeFunctionI> fn;
                ASSERT_EQ(solveInto(*deformer, 1, *storage, fn), 0);
                const auto& rbf = dynamic_cast<const RBFVolumeFunction&>(*fn);
                std::vector<double> got;
                for (int k = 0; k < 3; ++k)
                    for (double c : rbf.getCoefficients(k)) got.push_back(c);
                for (double c : rbf.getDerivativeCoefficientsU()) got.push_back(c);
                for (double c : rbf.getDerivativeCoefficientsV()) got.push_back(c);
                for (int k = 0; k < 3; ++k)
                    for (double c : rbf.getPolynomial(k)) got.push_back(c);
                ASSERT_EQ(static_cast<int>(got.size()), size);
                const double scale = expected.cwiseAbs().maxCoeff();
                for (int e = 0; e < size; ++e)
                    EXPECT_NEAR(got[e], expected[e], 1e-10 * scale) << "entry " << e << " order " << order;

                for (int i = 0; i < n; ++i) {
                    P3 out;
                    fn->evalPoint(pointOf(i), out);
                    EXPECT_LT((out - *storage->referG0Target(ids[i], false)).length(), 1e-8);
                }
                for (int j = 0; j < m; ++j) {
                    const G1SourceInfoS r = recordOf(j);
                    P3 du, dv;
                    fn->evalDeriv1(r.point, r.uVector, du);
                    fn->evalDeriv1(r.point, r.vVector, dv);
                    // Mode 1 makes the deformed tangents perpendicular; mode 0
                    // the derivative of the position field.
                    EXPECT_NEAR(du.dot(normalOf(j)), 0.0, 1e-8);
                    EXPECT_NEAR(dv.dot(normalOf(j)), 0.0, 1e-8);
                }
            }
    }
}

// Three point constraints and one tangent constraint: 3 * 4 + 2 = 14
// unknowns, three more with the constant polynomial.
TEST(FlexoraRBFDeformer, G1SystemSizes)
{
    auto storage = ConstraintStorage::createUnique();
    storage->addG0Constraint(P3(0, 0, 0), P3(0.1, 0, 0), nullptr);
    storage->addG0Constraint(P3(1, 0, 0), P3(1, 0.1, 0), nullptr);
    storage->addG0Constraint(P3(0, 1, 0), P3(0, 1, 0.1), nullptr);
    addTangent(*storage, P3(0.3, 0.3, 0.5), P3(0.3, 0.3, 0.6), P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1));
    std::unique_ptr<RBFI> kernel(MultiQuadricRBF::create(1.0));
    RBFDeformer deformer(kernel.get());
    for (unsigned order : {0u, 1u}) {
        ASSERT_TRUE(deformer.setPolynomialOrder(order));
        std::unique_ptr<VolumeFunctionI> f;
        ASSERT_EQ(solveInto(deformer, 1, *storage, f), 0);
        const auto& rbf = dynamic_cast<const RBFVolumeFunction&>(*f);
        const std::size_t size = 3 * rbf.getCoefficients(0).size() + rbf.getDerivativeCoefficientsU().size() +
                                 rbf.getDerivativeCoefficientsV().size() + 3 * rbf.getPolynomial(0).size();
        EXPECT_EQ(size, order == 0 ? 14u : 17u);
        EXPECT_EQ(rbf.getBasis() != nullptr, order == 1);
        EXPECT_TRUE(f->isValid());
    }
}

// evalDeriv1 and evalDeriv2 of a field with every kind of term agree with
// central differences of evalPoint and evalDeriv1.
TEST(FlexoraRBFVolumeFunction, DerivativesMatchCentralDifferences)
{
    std::mt19937 rng(77);
    auto storage = mixedStorage(rng, 10, 3);
    std::uniform_real_distribution<double> u(-1, 1);
    const double h = 1e-5;
    const std::vector<std::function<RBFI*()>> kernels{[] { return MultiQuadricRBF::create(1.2); },
                                                      [] { return GeneralizedMultiQuadricRBF::create(-0.5, 1.5); },
                                                      [] { return GaussianRBF::create(1.5); }};
    for (const auto& make : kernels) {
        std::unique_ptr<RBFI> kernel(make());
        for (int mode : {0, 1}) {
            RBFDeformer deformer(kernel.get());
            deformer.setMode(mode);
            deformer.setPolynomialOrder(3);
            std::unique_ptr<VolumeFunctionI> f;
            ASSERT_EQ(solveInto(deformer, 1, *storage, f), 0);
            ASSERT_TRUE(f->canEvalDeriv1() && f->canEvalDeriv2());
            for (int trial = 0; trial < 10; ++trial) {
                const P3 x(u(rng), u(rng), u(rng)), d(u(rng), u(rng), u(rng)), e(u(rng), u(rng), u(rng));
                P3 plus, minus, d1, d2;
                f->evalPoint(x + d * h, plus);
                f->evalPoint(x - d * h, minus);
                ASSERT_TRUE(f->evalDeriv1(x, d, d1));
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(d1[k], (plus[k] - minus[k]) / (2 * h), 1e-6 * std::max(1.0, std::abs(d1[k])));
                f->evalDeriv1(x + e * h, d, plus);
                f->evalDeriv1(x - e * h, d, minus);
                ASSERT_TRUE(f->evalDeriv2(x, d, e, d2));
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(d2[k], (plus[k] - minus[k]) / (2 * h), 1e-6 * std::max(1.0, std::abs(d2[k])));
                // The array forms give the same.
                double xa[3] = {x[0], x[1], x[2]}, da[3] = {d[0], d[1], d[2]}, ea[3] = {e[0], e[1], e[2]}, o[3];
                f->evalDeriv2(xa, da, ea, o);
                EXPECT_EQ(o[2], d2[2]);
            }
        }
    }
}

// Hand-made coefficient vectors: constant terms, validity, wrong sizes.
TEST(FlexoraRBFVolumeFunction, ConstructionAndValidity)
{
    auto storage = ConstraintStorage::createUnique();
    storage->addG0Constraint(P3(0, 0, 0), P3(), nullptr);
    storage->addG0Constraint(P3(2, 0, 0), P3(), nullptr);
    addTangent(*storage, P3(0, 1, 0), P3(), P3(1, 0, 0), P3(0, 0, 1), P3(0, 1, 0));
    std::unique_ptr<RBFI> kernel(GaussianRBF::create(1.0));
    const int size = 3 * 3 + 2 * 1 + 3 * 4; // order 2: 1, z, y, x
    std::vector<double> x(size, 0.0);
    const P3 at(1, 1, 1), d(1, -2, 3);
    P3 out;
    for (int mode : {0, 1}) {
        RBFVolumeFunction zero(*kernel, new MonomialBasis(2), *storage, x.data(), size, mode);
        zero.evalPoint(at, out);
        EXPECT_EQ(out, mode == 0 ? P3(0, 0, 0) : at);
        zero.evalDeriv1(at, d, out);
        EXPECT_EQ(out, mode == 0 ? P3(0, 0, 0) : d);
        zero.evalDeriv2(at, d, d, out);
        EXPECT_EQ(out, P3(0, 0, 0));
    }
    // A kernel term is 1 at its centre; the derivative terms vanish at their point.
    x[0] = 2.0;        // x coefficient of centre 0
    x[9] = 5.0;        // u derivative coefficient
    x[11 + 4 + 2] = 3; // y polynomial: monomial y
    RBFVolumeFunction f(*kernel, new MonomialBasis(2), *storage, x.data(), size, 0);
    EXPECT_TRUE(f.isValid());
    f.evalPoint(P3(0, 0, 0), out);
    EXPECT_NEAR(out[0], 2.0, 1e-15);
    f.evalPoint(P3(0, 1, 0), out);
    EXPECT_NEAR(out[1], 3.0, 1e-15); // only the polynomial term y, no derivative term at its own point

    std::vector<double> broken = x;
    broken[9] = std::numeric_limits<double>::quiet_NaN(); // derivative coefficients are not examined
    EXPECT_TRUE(RBFVolumeFunction(*kernel, new MonomialBasis(2), *storage, broken.data(), size, 0).isValid());
    broken = x;
    broken[11 + 4 + 1] = std::numeric_limits<double>::quiet_NaN(); // polyY
    EXPECT_FALSE(RBFVolumeFunction(*kernel, new MonomialBasis(2), *storage, broken.data(), size, 0).isValid());
    broken = x;
    broken[4] = std::numeric_limits<double>::infinity(); // coefY
    EXPECT_FALSE(RBFVolumeFunction(*kernel, nullptr, *storage, broken.data(), size - 12, 0).isValid());

    // Sizes that do not fit the storage leave the function without terms.
    RBFVolumeFunction shortVector(*kernel, new MonomialBasis(2), *storage, x.data(), size - 1, 1);
    EXPECT_TRUE(shortVector.getCentres().empty());
    EXPECT_TRUE(shortVector.getPolynomial(1).empty());
    const std::vector<double> g0(6, 1.0);
    RBFVolumeFunction wrongRows(*kernel, *storage, g0.data(), 2, 1);
    EXPECT_TRUE(wrongRows.getCentres().empty());
    wrongRows.evalPoint(at, out);
    EXPECT_EQ(out, at);
    const std::vector<double> g0Fit(9, 1.0);
    RBFVolumeFunction fits(*kernel, *storage, g0Fit.data(), 3, 1);
    EXPECT_EQ(fits.getCentres().size(), 3u);
    EXPECT_TRUE(fits.getDerivativeCoefficientsU().empty());
}

TEST(FlexoraRBFDeformer, SettingsAndBrokenInput)
{
    std::unique_ptr<RBFI> kernel(MultiQuadricRBF::create(1.0));
    RBFDeformer deformer(kernel.get());
    EXPECT_EQ(deformer.getMode(), 1);
    EXPECT_EQ(deformer.getPolynomialOrder(), 0);
    EXPECT_TRUE(deformer.setPolynomialOrder(2));
    EXPECT_FALSE(deformer.setPolynomialOrder(4));
    EXPECT_EQ(deformer.getPolynomialOrder(), 2);
    EXPECT_TRUE(deformer.setMode(7));
    deformer.setMode(1);

    auto storage = ConstraintStorage::createUnique();
    storage->addG0Constraint(P3(0, 0, 0), P3(1, 0, 0), nullptr);
    storage->addG0Constraint(P3(1, 0, 0), P3(1, 1, 0), nullptr);
    std::unique_ptr<RBFI> dummyKernel(GaussianRBF::create(1.0));
    VolumeFunctionI* keep = new RBFVolumeFunction(*dummyKernel, *storage, nullptr, 0, 1);
    VolumeFunctionI* out = keep;
    EXPECT_EQ(deformer.solve(0, storage.get(), &out, false), -3);
    EXPECT_EQ(out, nullptr); // G0 clears the output first
    out = keep;
    EXPECT_EQ(deformer.solve(1, storage.get(), &out, false), -3);
    EXPECT_EQ(out, keep);
    EXPECT_EQ(deformer.solve(2, storage.get(), &out, false), -1);
    EXPECT_EQ(out, keep);
    // No kernel, storage or output.
    Numerix::LogCapture capture(nullptr, 0);
    RBFDeformer noKernel(nullptr);
    EXPECT_EQ(noKernel.solve(0, storage.get(), &out, false), -3);
    EXPECT_EQ(deformer.solve(0, nullptr, &out, false), -3);
    EXPECT_EQ(deformer.solve(0, storage.get(), nullptr, false), -3);
    EXPECT_EQ(out, keep);
    delete keep;

    // A NaN target: the solve succeeds, the function reports itself invalid.
    storage->addG0Constraint(P3(0, 1, 0), P3(0, 1, 1), nullptr);
    storage->addG0Constraint(P3(0, 0, 1), P3(std::numeric_limits<double>::quiet_NaN(), 0, 0), nullptr);
    for (int continuity : {0, 1}) {
        std::unique_ptr<VolumeFunctionI> f;
        ASSERT_EQ(solveInto(deformer, continuity, *storage, f), 0);
        EXPECT_FALSE(f->isValid());
    }
}

// The overfitting check: identity targets give zero coefficients and status
// 0; a tangent constraint that asks for a turn against a zero constraint norm
// gives 3 and still a function.
TEST(FlexoraRBFDeformer, OverfittingCheck)
{
    auto storage = ConstraintStorage::createUnique();
    for (const P3& p : {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1)}) storage->addG0Constraint(p, p, nullptr);
    std::unique_ptr<RBFI> kernel(MultiQuadricRBF::create(1.0));
    RBFDeformer deformer(kernel.get());
    Numerix::LogCapture capture("Flexora::RBFDeformer::G0solve", 0);
    std::unique_ptr<VolumeFunctionI> f;
    ASSERT_EQ(solveInto(deformer, 0, *storage, f, true), 0);
    EXPECT_TRUE(capture.contains(L"constraint L1 norm:0.00000000"));
    for (int k = 0; k < 3; ++k)
        for (double c : dynamic_cast<const RBFVolumeFunction&>(*f).getCoefficients(k)) EXPECT_EQ(c, 0.0);

    addTangent(*storage, P3(0.3, 0.3, 0.3), P3(0.3, 0.3, 0.3), P3(1, 0, 0), P3(0, 1, 0),
               P3(1, 1, 1) * (1 / std::sqrt(3.0)));
    ASSERT_EQ(solveInto(deformer, 1, *storage, f, true), 3);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isValid());
    ASSERT_EQ(solveInto(deformer, 1, *storage, f, false), 0);
}
