// Approximating RBF deformer: fits against independently assembled Eigen
// least-squares systems, the identity case, argument and resource failures,
// and thread-count independence of the threaded fill.
#include "deform/ApproxRBFDeformer.h"
#include "deform/ApproxRBFSystem.h"
#include "deform/ApproxRBFVolumeFunction.h"
#include "deform/SurfaceEnergy.h"

#include <flexora/ConstraintStorage.h>
#include <flexora/MultiQuadricRBF.h>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <system_error>

namespace {

using Flexora::ApproxRBFDeformer;
using Flexora::ApproxRBFDeformerI;
using Flexora::ApproxRBFVolumeFunction;
using Flexora::ConstraintStorageI;
using Flexora::SurfaceSampleS;
using Flexora::VolumeFunctionI;
using Point3 = Numerix::PointT<double, 3>;

struct Fixture {
    std::unique_ptr<Flexora::RBFI> kernel{Flexora::MultiQuadricRBF::create(1.3)};
    std::unique_ptr<ConstraintStorageI> storage{Flexora::ConstraintStorage::create()};
    std::vector<Point3> centres;
};

// A smooth bend of the unit cube, sampled at `count` points, with centres on
// a k x k x k grid.
Fixture makeFixture(int count, int k, unsigned seed = 7)
{
    Fixture f;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < count; ++i) {
        const Point3 p(u(rng), u(rng), u(rng));
        const Point3 q(p[0] + 0.1 * std::sin(p[1]), p[1] + 0.05 * p[0] * p[2], p[2] + 0.08 * p[0] * p[0]);
        f.storage->addG0Constraint(p, q, nullptr);
    }
    for (int a = 0; a < k; ++a)
        for (int b = 0; b < k; ++b)
            for (int c = 0; c < k; ++c) {
                const auto at = [k](int i) { return k == 1 ? 0.0 : -1.0 + 2.0 * i / (k - 1); };
                f.centres.emplace_back(at(a), at(b), at(c));
            }
    return f;
}

// Least-squares rows of the fit: one per constraint and component for the
// positions and, with weight > 0, one per derivative constraint, tangent and
// nothing else for the derivative terms. Solved directly (not through the
// normal equations the deformer builds).
Eigen::VectorXd referenceFit(const Fixture& f, int mode, double g1Weight, bool useG1)
{
    const int n = static_cast<int>(f.centres.size());
    std::vector<std::int32_t> ids, g1Ids;
    f.storage->getG0ConstraintIds(ids);
    if (useG1) f.storage->getG1ConstraintIds(g1Ids);
    const int rows = 3 * static_cast<int>(ids.size()) + 2 * static_cast<int>(g1Ids.size());
    Eigen::MatrixXd d = Eigen::MatrixXd::Zero(rows, 3 * n);
    Eigen::VectorXd y = Eigen::VectorXd::Zero(rows);
    int row = 0;
    for (std::int32_t id : ids) {
        Point3 p, q;
        EXPECT_TRUE(f.storage->getG0Constraint(id, p, q));
        for (int a = 0; a < 3; ++a, ++row) {
            for (int r = 0; r < n; ++r) d(row, a * n + r) = f.kernel->evalValue(p - f.centres[r]);
            y[row] = mode == 1 ? q[a] - p[a] : q[a];
        }
    }
    const double s = std::sqrt(g1Weight);
    for (std::int32_t id : g1Ids) {
        Flexora::G1SourceInfoS src;
        Flexora::G1TargetInfoS dst;
        EXPECT_TRUE(f.storage->getG1Constraint(id, src, dst));
        for (const Point3& t : {src.uVector, src.vVector}) {
            // m . dF/dt with dphi/dt = -D1.
            for (int a = 0; a < 3; ++a)
                for (int r = 0; r < n; ++r)
                    d(row, a * n + r) = -s * dst.normal[a] * f.kernel->evalFirstDeriv(src.point - f.centres[r], t);
            y[row] = mode == 1 ? -s * dst.normal.dot(t) : 0.0;
            ++row;
        }
    }
    return d.colPivHouseholderQr().solve(y);
}

// Largest difference of the two fields at the constraint points and a few
// others, relative to the displacement scale.
double fieldGap(const Fixture& f, const VolumeFunctionI& got, const Eigen::VectorXd& w, int mode)
{
    const int n = static_cast<int>(f.centres.size());
    std::vector<Point3> probes;
    f.storage->getSourcePoints(probes);
    probes.emplace_back(0.25, -0.5, 0.75);
    probes.emplace_back(-0.9, 0.1, 0.0);
    double gap = 0.0;
    for (const Point3& x : probes) {
        Point3 y;
        EXPECT_TRUE(got.evalPoint(x, y));
        for (int a = 0; a < 3; ++a) {
            double want = mode == 1 ? x[a] : 0.0;
            for (int r = 0; r < n; ++r) want += w[a * n + r] * f.kernel->evalValue(x - f.centres[r]);
            gap = std::max(gap, std::abs(y[a] - want));
        }
    }
    return gap;
}

// Independent assembly of the position system for the fill checks.
void referenceSystem(const Fixture& f, int mode, Eigen::MatrixXd& a, Eigen::MatrixXd& b)
{
    std::vector<Point3> p, q;
    f.storage->getSourcePoints(p);
    f.storage->getTargetPoints(q);
    const int n = static_cast<int>(f.centres.size()), count = static_cast<int>(p.size());
    Eigen::MatrixXd phi(count, n), t(count, 3);
    for (int i = 0; i < count; ++i) {
        for (int r = 0; r < n; ++r) phi(i, r) = f.kernel->evalValue(p[i] - f.centres[r]);
        for (int k = 0; k < 3; ++k) t(i, k) = mode == 1 ? q[i][k] - p[i][k] : q[i][k];
    }
    a = phi.transpose() * phi;
    b = phi.transpose() * t;
}

struct Outcome {
    int status;
    std::unique_ptr<VolumeFunctionI> function;
};

Outcome run(ApproxRBFDeformerI& deformer, int continuity, const Fixture& f, bool check = false,
            const std::vector<SurfaceSampleS>& samples = {})
{
    VolumeFunctionI* out = nullptr;
    const int status = deformer.solve(continuity, f.storage.get(), samples, f.centres, &out, check);
    return {status, std::unique_ptr<VolumeFunctionI>(out)};
}

TEST(ApproxRBFDeformer, PositionFitMatchesLeastSquares)
{
    for (int mode : {0, 1}) {
        const Fixture f = makeFixture(60, 2);
        std::unique_ptr<ApproxRBFDeformerI> deformer(ApproxRBFDeformer::create(f.kernel.get()));
        deformer->setDeformMode(mode);
        for (int continuity : {0, 1}) { // no derivative constraints: both take the position path
            Outcome o = run(*deformer, continuity, f);
            ASSERT_EQ(o.status, 0) << "mode " << mode;
            ASSERT_TRUE(o.function && o.function->isValid());
            EXPECT_LT(fieldGap(f, *o.function, referenceFit(f, mode, 0.0, false), mode), 1e-10) << "mode " << mode;
        }
    }
}

TEST(ApproxRBFDeformer, DerivativeFitMatchesLeastSquares)
{
    Fixture f = makeFixture(40, 2, 11);
    // Tangent constraints asking the deformed tangent plane to tilt.
    const Point3 pts[] = {Point3(0.2, 0.1, -0.3), Point3(-0.4, 0.5, 0.2), Point3(0.6, -0.2, 0.4)};
    for (const Point3& p : pts) {
        Flexora::G1SourceInfoS src;
        src.point = p;
        src.uVector = Point3(1, 0, 0.1);
        src.vVector = Point3(0, 1, -0.2);
        Flexora::G1TargetInfoS dst;
        dst.point = Point3(p[0], p[1], p[2] + 0.05);
        dst.normal = Point3(0.1, -0.2, 1.0);
        f.storage->addG1Constraint(src, dst, nullptr);
    }
    std::unique_ptr<ApproxRBFDeformerI> deformer(ApproxRBFDeformer::create(f.kernel.get()));
    for (int mode : {0, 1})
        for (double weight : {0.0, 0.5}) {
            deformer->setDeformMode(mode);
            deformer->setG1Weight(weight);
            Outcome coupled = run(*deformer, 1, f);
            ASSERT_EQ(coupled.status, 0);
            EXPECT_LT(fieldGap(f, *coupled.function, referenceFit(f, mode, weight, true), mode), 1e-9)
                << "mode " << mode << " weight " << weight;
            // Continuity 0: the derivative constraints count as positions only.
            Outcome positions = run(*deformer, 0, f);
            ASSERT_EQ(positions.status, 0);
            EXPECT_LT(fieldGap(f, *positions.function, referenceFit(f, mode, 0.0, false), mode), 1e-9);
        }
}

TEST(ApproxRBFDeformer, UnmovedConstraintsGiveTheIdentity)
{
    Fixture f = makeFixture(0, 3);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < 30; ++i) {
        const Point3 p(u(rng), u(rng), u(rng));
        f.storage->addG0Constraint(p, p, nullptr);
    }
    std::unique_ptr<ApproxRBFDeformerI> deformer(ApproxRBFDeformer::create(f.kernel.get()));
    const auto expectIdentity = [&](const VolumeFunctionI& fn) {
        const auto& approx = dynamic_cast<const ApproxRBFVolumeFunction&>(fn);
        for (int a = 0; a < 3; ++a)
            for (double w : approx.getCoefficients(a)) EXPECT_EQ(w, 0.0);
        for (const Point3& x : {Point3(0.3, 0.2, 0.1), Point3(-2, 5, 1)}) {
            Point3 y;
            ASSERT_TRUE(fn.evalPoint(x, y));
            for (int a = 0; a < 3; ++a) EXPECT_EQ(y[a], x[a]);
        }
    };
    Outcome g0 = run(*deformer, 0, f, true);
    ASSERT_EQ(g0.status, 0);
    expectIdentity(*g0.function);

    // A tangent constraint whose normal is already perpendicular to its
    // tangents keeps the coupled solve at the identity too.
    Flexora::G1SourceInfoS src;
    src.point = Point3(0.1, 0.2, 0.3);
    src.uVector = Point3(1, 0, 0);
    src.vVector = Point3(0, 1, 0);
    Flexora::G1TargetInfoS dst;
    dst.point = src.point;
    dst.normal = Point3(0, 0, 1);
    f.storage->addG1Constraint(src, dst, nullptr);
    deformer->setG1Weight(2.0);
    Outcome g1 = run(*deformer, 1, f);
    ASSERT_EQ(g1.status, 0);
    expectIdentity(*g1.function);
}

TEST(ApproxRBFDeformer, ArgumentErrorsLeaveTheOutput)
{
    const Fixture good = makeFixture(10, 2);
    const Fixture two = makeFixture(2, 2);
    Fixture noCentres = makeFixture(10, 2);
    noCentres.centres.clear();
    struct Case {
        const char* name;
        const Fixture* fixture;
        bool nullStorage;
        int continuity;
    } cases[] = {
        {"two constraints", &two, false, 0},
        {"no centres", &noCentres, false, 0},
        {"no storage", &good, true, 0},
        {"unknown continuity", &good, false, 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ApproxRBFDeformerI> deformer(ApproxRBFDeformer::create(c.fixture->kernel.get()));
        VolumeFunctionI* sentinel = reinterpret_cast<VolumeFunctionI*>(0x10);
        VolumeFunctionI* out = sentinel;
        EXPECT_EQ(deformer->solve(c.continuity, c.nullStorage ? nullptr : c.fixture->storage.get(), {},
                                  c.fixture->centres, &out, false),
                  -3)
            << c.name;
        EXPECT_EQ(out, sentinel) << c.name;
    }
}

TEST(ApproxRBFDeformer, CheckWarnsOnOversizedCoefficients)
{
    // Positions fitted while the constraints barely move: coefficients far
    // above the displacements.
    Fixture f = makeFixture(0, 2);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < 20; ++i) {
        const Point3 p(u(rng), u(rng), u(rng));
        f.storage->addG0Constraint(p, Point3(p[0] + 1e-6, p[1], p[2]), nullptr);
    }
    std::unique_ptr<ApproxRBFDeformerI> deformer(ApproxRBFDeformer::create(f.kernel.get()));
    deformer->setDeformMode(0);
    Outcome warned = run(*deformer, 0, f, true);
    EXPECT_EQ(warned.status, 3);
    ASSERT_TRUE(warned.function && warned.function->isValid());
    EXPECT_EQ(run(*deformer, 0, f, false).status, 0);
}

TEST(ApproxRBFDeformer, EnergyTermsOnlyWhenSamplesAndWeight)
{
    const Fixture f = makeFixture(20, 2);
    std::vector<SurfaceSampleS> samples(4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i].S = Point3(0.1 * static_cast<double>(i), 0, 0);
        samples[i].Su = Point3(1, 0, 0);
        samples[i].Sv = Point3(0, 1, 0);
    }
    std::unique_ptr<ApproxRBFDeformerI> deformer(ApproxRBFDeformer::create(f.kernel.get()));
    // Samples without weights, and weights without samples: plain fit.
    Outcome plain = run(*deformer, 0, f);
    ASSERT_EQ(plain.status, 0);
    Outcome sampled = run(*deformer, 0, f, false, samples);
    ASSERT_EQ(sampled.status, 0);
    deformer->setPlateEnergyWeight(0.1);
    deformer->setE3EnergyWeight(0.1);
    Outcome weighted = run(*deformer, 0, f);
    ASSERT_EQ(weighted.status, 0);
    const Point3 x(0.3, 0.3, 0.3);
    Point3 a, b, c;
    ASSERT_TRUE(plain.function->evalPoint(x, a));
    ASSERT_TRUE(sampled.function->evalPoint(x, b));
    ASSERT_TRUE(weighted.function->evalPoint(x, c));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a[k], b[k]);
        EXPECT_EQ(a[k], c[k]);
    }

}

// Samples of S(u, v) = (u, v, 0.3 u^2 + 0.2 u v) on a 5 x 5 grid.
std::vector<SurfaceSampleS> curvedSamples()
{
    std::vector<SurfaceSampleS> samples;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const double u = -1.0 + 0.5 * i, v = -1.0 + 0.5 * j;
            SurfaceSampleS s;
            s.S = Point3(u, v, 0.3 * u * u + 0.2 * u * v);
            s.Su = Point3(1, 0, 0.6 * u + 0.2 * v);
            s.Sv = Point3(0, 1, 0.2 * u);
            s.Suu = Point3(0, 0, 0.6);
            s.Suv = Point3(0, 0, 0.2);
            samples.push_back(s);
        }
    return samples;
}

TEST(ApproxRBFDeformer, EnergyTermsRegulariseTheFit)
{
    Fixture f = makeFixture(40, 2, 13);
    const std::vector<SurfaceSampleS> samples = curvedSamples();
    const int n = static_cast<int>(f.centres.size());
    const double plate = 0.05, e3 = 0.02;

    // Reference: the Gram system plus the energy terms, solved directly.
    Eigen::MatrixXd a, b;
    referenceSystem(f, 1, a, b);
    Eigen::MatrixXd energy = Eigen::MatrixXd::Zero(n, n);
    ASSERT_EQ(Flexora::buildMatrix_Plate(0, samples, f.centres, *f.kernel, plate, energy), 0);
    ASSERT_EQ(Flexora::buildMatrix_E3(0, samples, f.centres, *f.kernel, e3, energy), 0);
    for (int r = 0; r < n; ++r)
        for (int s = 0; s < r; ++s) energy(r, s) = energy(s, r);
    ASSERT_GT(energy.norm(), 0.0);
    const Eigen::MatrixXd w = (a + energy).colPivHouseholderQr().solve(b);
    const Eigen::VectorXd stacked = Eigen::Map<const Eigen::VectorXd>(w.data(), 3 * n);

    std::unique_ptr<ApproxRBFDeformerI> deformer(ApproxRBFDeformer::create(f.kernel.get()));
    deformer->setPlateEnergyWeight(plate);
    deformer->setE3EnergyWeight(e3);
    Outcome g0 = run(*deformer, 0, f, false, samples);
    ASSERT_EQ(g0.status, 0);
    EXPECT_LT(fieldGap(f, *g0.function, stacked, 1), 1e-10);

    // A tangent constraint without G1 weight only adds its point: the coupled
    // system then repeats the position system (energies included) per
    // coordinate and gives the same field.
    Flexora::G1SourceInfoS src;
    src.point = Point3(0.2, -0.1, 0.3);
    src.uVector = Point3(1, 0, 0);
    src.vVector = Point3(0, 1, 0);
    Flexora::G1TargetInfoS dst;
    dst.point = Point3(0.25, -0.1, 0.3);
    dst.normal = Point3(0, 0.3, 1);
    f.storage->addG1Constraint(src, dst, nullptr);
    Outcome positions = run(*deformer, 0, f, false, samples);
    Outcome coupled = run(*deformer, 1, f, false, samples);
    ASSERT_EQ(positions.status, 0);
    ASSERT_EQ(coupled.status, 0);
    const auto& pf = dynamic_cast<const ApproxRBFVolumeFunction&>(*positions.function);
    Eigen::VectorXd pw(3 * n);
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < n; ++r) pw[k * n + r] = pf.getCoefficients(k)[static_cast<std::size_t>(r)];
    EXPECT_LT(fieldGap(f, *coupled.function, pw, 1), 1e-9);
}

TEST(ApproxRBFSystem, ThreadedFillsMatchTheSerialFillBitForBit)
{
    const Fixture f = makeFixture(150, 5); // 125 centres
    std::vector<Point3> p, q;
    f.storage->getSourcePoints(p);
    f.storage->getTargetPoints(q);
    const int n = static_cast<int>(f.centres.size());
    Eigen::MatrixXd refA, refB;
    referenceSystem(f, 1, refA, refB);

    Eigen::MatrixXd serialA = Eigen::MatrixXd::Zero(n, n), serialB = Eigen::MatrixXd::Zero(n, 3);
    ASSERT_EQ(Flexora::ApproxRBFSystem::fillG0System(*f.kernel, p, q, 1, f.centres, serialA, serialB, 0, nullptr), 0);
    for (int r = 0; r < n; ++r) {
        for (int s = r; s < n; ++s) EXPECT_NEAR(serialA(r, s), refA(r, s), 1e-10 * std::abs(refA(r, s)) + 1e-12);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(serialB(r, k), refB(r, k), 1e-10 * refA(r, r));
    }
    for (unsigned threads : {1u, 2u, 3u, 7u, 200u}) {
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n), b = Eigen::MatrixXd::Zero(n, 3);
        ASSERT_EQ(Flexora::ApproxRBFSystem::fillG0System(*f.kernel, p, q, 1, f.centres, a, b, threads, nullptr), 0);
        EXPECT_TRUE(a == serialA) << threads << " threads";
        EXPECT_TRUE(b == serialB) << threads << " threads";
    }
}

// Starts the first `allowed` workers and refuses the next one.
Flexora::ApproxRBFSystem::ThreadStarter refusingStarter(int allowed, std::atomic<int>& started)
{
    return [allowed, &started](std::function<void()> job) {
        if (started.load() >= allowed) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        ++started;
        return std::thread(std::move(job));
    };
}

TEST(ApproxRBFSystem, RefusedWorkerFailsTheFill)
{
    const Fixture f = makeFixture(120, 5);
    std::vector<Point3> p, q;
    f.storage->getSourcePoints(p);
    f.storage->getTargetPoints(q);
    const int n = static_cast<int>(f.centres.size());
    // Refused in the kernel-value phase (1 of 4 started) and in the row phase
    // (all 4 of the first phase and 2 of the second).
    for (int allowed : {1, 6}) {
        std::atomic<int> started{0};
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n), b = Eigen::MatrixXd::Zero(n, 3);
        EXPECT_EQ(Flexora::ApproxRBFSystem::fillG0System(*f.kernel, p, q, 1, f.centres, a, b, 4, nullptr,
                                                         refusingStarter(allowed, started)),
                  -99);
        EXPECT_EQ(started.load(), allowed);
    }
}

TEST(ApproxRBFDeformer, RefusedWorkerGivesNoFunction)
{
    const Fixture f = makeFixture(120, 5); // above the serial limit
    ApproxRBFDeformer deformer(f.kernel.get());
    std::atomic<int> started{0};
    deformer.setThreadStarter(refusingStarter(0, started));
    VolumeFunctionI* sentinel = reinterpret_cast<VolumeFunctionI*>(0x10);
    VolumeFunctionI* out = sentinel;
    EXPECT_EQ(deformer.solve(0, f.storage.get(), {}, f.centres, &out, false), -99);
    EXPECT_EQ(out, sentinel);
    // Unhindered, the same solve succeeds.
    deformer.setThreadStarter({});
    Outcome o = run(deformer, 0, f);
    EXPECT_EQ(o.status, 0);
}

TEST(ApproxRBFDeformer, OversizedSystemsReportMemoryExhaustion)
{
    using Flexora::ApproxRBFSystem::elementCount;
    EXPECT_EQ(elementCount(3, 5), 15);
    EXPECT_THROW(elementCount(std::int64_t(1) << 32, std::int64_t(1) << 31), std::bad_alloc);
    EXPECT_THROW(elementCount(-1, 2), std::bad_alloc);

    // 2^22 centres: the dense system needs far more than any address space.
    Fixture f = makeFixture(5, 1);
    f.centres.assign(std::size_t(1) << 22, Point3(0, 0, 0));
    std::unique_ptr<ApproxRBFDeformerI> deformer(ApproxRBFDeformer::create(f.kernel.get()));
    VolumeFunctionI* sentinel = reinterpret_cast<VolumeFunctionI*>(0x10);
    VolumeFunctionI* out = sentinel;
    EXPECT_EQ(deformer->solve(0, f.storage.get(), {}, f.centres, &out, false), -99);
    EXPECT_EQ(out, sentinel);
}

} // namespace
