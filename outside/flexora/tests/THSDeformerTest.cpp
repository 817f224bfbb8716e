#include <flexora/ConstraintStorage.h>
#include <flexora/PHSSurfaceFunction.h>
#include <flexora/SurfaceDerivativeConstraintStorage.h>
#include <flexora/THSDeformer.h>
#include <flexora/THSVolumeFunction.h>

#include "solver/THSSystem.h"


#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "ConstraintSets.h"
#include "ScipyReference.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>


using namespace Flexora;
using P3 = Numerix::PointT<double, 3>;
using P2 = Numerix::PointT<double, 2>;
using namespace FlexoraTest;

namespace {

std::vector<P3> randomPoints(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<P3> points(static_cast<std::size_t>(count));
    for (P3& p : points) p = P3(u(rng), u(rng), u(rng));
    return points;
}

double targetRange(const std::vector<std::vector<double>>& data)
{
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const auto& row : data)
        for (double v : row) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    return hi - lo;
}

// scipy's RBFInterpolator with the cubic kernel over centres of dims
// coordinates.
Reference cubicReference(const std::vector<std::vector<double>>& centres, const std::vector<std::vector<double>>& data,
                         const std::vector<double>& smoothing, int degree,
                         const std::vector<std::vector<double>>& points)
{
    const std::size_t components = data.front().size();
    return runScipyReference("cubic_reference.py", {}, points.size(), components, [&](std::ostream& out) {
        out << centres.size() << ' ' << points.size() << ' ' << degree << ' ' << components << ' '
            << centres.front().size() << '\n';
        for (const auto& row : centres) writeRow(out, row, row.size());
        for (const auto& row : data) writeRow(out, row, row.size());
        for (double s : smoothing) out << s << '\n';
        for (const auto& row : points) writeRow(out, row, row.size());
    });
}

std::vector<double> row3(const P3& p)
{
    return {p[0], p[1], p[2]};
}

std::unique_ptr<THSDeformerI> deformer(int mode, bool polynomial)
{
    auto d = THSDeformer::create();
    d->setMode(mode);
    d->setPolynomialEnabled(polynomial);
    return d;
}

// Restores the thread start limit however a test ends.
struct ThreadLimit {
    explicit ThreadLimit(int limit) { THSSystem::setThreadStartLimit(limit); }
    ~ThreadLimit() { THSSystem::setThreadStartLimit(-1); }
};

} // namespace

TEST(FlexoraTHSDeformer, CreateGivesDocumentedSettings)
{
    auto d = THSDeformer::create();
    ASSERT_TRUE(d);
    const auto& impl = static_cast<const THSDeformer&>(*d);
    EXPECT_EQ(impl.getBuilderSetting(), 2);
    EXPECT_EQ(impl.getMode(), 1);
    EXPECT_EQ(impl.getPolynomialDegree(), 2);
    EXPECT_EQ(d->setPolynomialEnabled(false), -1);
    EXPECT_EQ(d->setPolynomialEnabled(true), 2);
    std::unique_ptr<THSDeformerI> raw(THSDeformer::createRaw());
    EXPECT_TRUE(raw);
}

// Point interpolation equals scipy's cubic interpolation of the same degree
// at the constraints and at held-out points: quadratic and no polynomial,
// target and displacement mode, with and without smoothing.
TEST(FlexoraTHSDeformer, InterpolationMatchesScipy)
{
    struct Case {
        int mode;
        bool polynomial;
        double smoothing;
    };
    const Case cases[] = {{1, true, 0.0}, {0, true, 0.0}, {1, false, 0.0}, {0, false, 0.0}, {1, true, 1e-3}};
    std::mt19937 rng(77);
    const std::vector<P3> sources = spreadPoints(rng, 60, 0.15);
    const std::vector<P3> held = randomPoints(rng, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " polynomial " + std::to_string(c.polynomial) +
                     " smoothing " + std::to_string(c.smoothing));
        auto storage = ConstraintStorage::createUnique();
        std::vector<std::vector<double>> centres, data, targets, points;
        std::vector<double> smoothing;
        for (std::size_t s = 0; s < sources.size(); ++s) {
            const P3 t = smoothTarget(sources[s]);
            storage->addG0Constraint(sources[s], t, nullptr);
            centres.push_back(row3(sources[s]));
            targets.push_back(row3(t));
            data.push_back(c.mode == 1 ? row3(t - sources[s]) : row3(t));
            smoothing.push_back(c.smoothing * static_cast<double>(s % 3));
        }
        for (const P3& p : sources) points.push_back(row3(p));
        for (const P3& p : held) points.push_back(row3(p));

        std::unique_ptr<VolumeFunctionI> f;
        ASSERT_EQ(deformer(c.mode, c.polynomial)->solve(*storage, f, c.smoothing > 0 ? &smoothing : nullptr), 0);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isValid());
        const Reference ref = cubicReference(centres, data, smoothing, c.polynomial ? 2 : -1, points);
        if (!ref.available) GTEST_SKIP() << ref.reason;
        const double tolerance = 1e-8 * targetRange(targets);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const P3 x(points[i][0], points[i][1], points[i][2]);
            P3 out;
            ASSERT_TRUE(f->evalPoint(x, out));
            for (int k = 0; k < 3; ++k) {
                const double expected = ref.values[i][k] + (c.mode == 1 ? x[k] : 0.0);
                ASSERT_NEAR(out[k], expected, tolerance) << "point " << i << " component " << k;
            }
        }
    }
}

// A smoothing list of zeros gives exactly the function of no list; a list
// that does not reach every constraint id is refused.
TEST(FlexoraTHSDeformer, SmoothingList)
{
    std::mt19937 rng(5);
    const std::vector<P3> sources = spreadPoints(rng, 20, 0.2);
    auto storage = ConstraintStorage::createUnique();
    for (const P3& s : sources) storage->addG0Constraint(s, smoothTarget(s), nullptr);
    auto d = THSDeformer::create();
    std::unique_ptr<VolumeFunctionI> plain, zero, bad;
    const std::vector<double> zeros(sources.size(), 0.0), shortList(sources.size() - 1, 0.0);
    ASSERT_EQ(d->solve(*storage, plain, nullptr), 0);
    ASSERT_EQ(d->solve(*storage, zero, &zeros), 0);
    for (const P3& x : randomPoints(rng, 50)) {
        P3 a, b;
        plain->evalPoint(x, a);
        zero->evalPoint(x, b);
        EXPECT_EQ(a, b);
    }
    EXPECT_EQ(d->solve(*storage, bad, &shortList), -3);
    EXPECT_FALSE(bad);
}

// Twelve points on a 4 x 3 grid in the plane z = 5 with the quadratic: the
// monomials holding z are pinned to zero, so the function interpolates the
// points and, in the plane, equals scipy's 2D cubic interpolation of degree 2.
TEST(FlexoraTHSDeformer, PlanarGridPinsDegenerateMonomials)
{
    auto storage = ConstraintStorage::createUnique();
    std::vector<P3> sources;
    std::vector<std::vector<double>> centres, data, points;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            const P3 s(i * 0.5, j * 0.7, 5.0);
            const P3 t = P3(s[0] + 0.1 * std::sin(3 * s[1]), s[1] + 0.05 * s[0] * s[0], 5.0 + 0.2 * s[0] * s[1]);
            storage->addG0Constraint(s, t, nullptr);
            sources.push_back(s);
            centres.push_back({s[0], s[1]});
            data.push_back(row3(t));
        }
    std::unique_ptr<VolumeFunctionI> f;
    ASSERT_EQ(deformer(0, true)->solve(*storage, f), 0);
    ASSERT_TRUE(f->isValid());
    for (std::size_t s = 0; s < sources.size(); ++s) {
        P3 out;
        f->evalPoint(sources[s], out);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], data[s][k], 1e-10);
    }
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(-0.2, 1.7);
    for (int i = 0; i < 200; ++i) points.push_back({u(rng), u(rng)});
    // With the z monomials at zero the function is mirror symmetric about
    // the plane; any z coefficient left over breaks the symmetry.
    for (const auto& p : points) {
        P3 above, below;
        f->evalPoint(P3(p[0], p[1], 5.5), above);
        f->evalPoint(P3(p[0], p[1], 4.5), below);
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(above[k], below[k], 1e-9 * targetRange(data));
    }
    const Reference ref = cubicReference(centres, data, std::vector<double>(centres.size(), 0.0), 2, points);
    if (!ref.available) GTEST_SKIP() << ref.reason;
    for (std::size_t i = 0; i < points.size(); ++i) {
        P3 out;
        f->evalPoint(P3(points[i][0], points[i][1], 5.0), out);
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(out[k], ref.values[i][k], 1e-8 * targetRange(data));
    }
}

namespace {

double cubeOf(const P3& e)
{
    const double r = e.length();
    return r * r * r;
}

// Derivative of |x - p|^3 at x along d.
double kernelDerivative(const P3& x, const P3& p, const P3& d)
{
    const P3 e = x - p;
    return 3.0 * e.length() * e.dot(d);
}

// Second derivative of |x - c|^3 along a (at x) and b (at c).
double kernelMixed(const P3& e, const P3& a, const P3& b)
{
    const double r = e.length();
    return (r < 1e-14 ? 0.0 : 3.0 * a.dot(e) * b.dot(e) / r) + 3.0 * r * a.dot(b);
}

struct TangentCase {
    std::vector<P3> sources, targets;
    std::vector<G1SourceInfoS> derivSources;
    std::vector<G1TargetInfoS> derivTargets;
};

// Points with a few tangent-plane constraints: sources on a bumpy sheet,
// targets a smooth deformation, normals of the deformed sheet tilted a bit.
TangentCase tangentCase(std::mt19937& rng, int count, int derivatives)
{
    TangentCase c;
    c.sources = spreadPoints(rng, count, 0.2);
    for (const P3& s : c.sources) c.targets.push_back(smoothTarget(s));
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    for (int j = 0; j < derivatives; ++j) {
        G1SourceInfoS src;
        src.point = c.sources[static_cast<std::size_t>(j)];
        src.uVector = P3(1.0, u(rng), u(rng));
        src.vVector = P3(u(rng), 1.0, u(rng));
        G1TargetInfoS tgt;
        tgt.point = c.targets[static_cast<std::size_t>(j)];
        P3 n(u(rng), u(rng), 1.0);
        tgt.normal = n / n.length();
        c.derivSources.push_back(src);
        c.derivTargets.push_back(tgt);
    }
    return c;
}

} // namespace

// The tangent-plane solve equals an Eigen solve of the Hermite system that
// the test assembles from the conditions themselves (values at the points,
// deformed tangents perpendicular to the target normals), and meets those
// conditions. With smoothing (indexed by constraint id) the value rows get
// it on the diagonal and the tangent rows a hundred times it.
TEST(FlexoraTHSDeformer, TangentSolveMatchesIndependentSystem)
{
    struct Case {
        int mode;
        double smoothing;
    };
    for (const Case tc : {Case{1, 0.0}, Case{0, 0.0}, Case{1, 1e-3}}) {
        const int mode = tc.mode;
        SCOPED_TRACE("mode " + std::to_string(mode) + " smoothing " + std::to_string(tc.smoothing));
        std::mt19937 rng(31 + mode);
        const int n = 30, nd = 8;
        const TangentCase c = tangentCase(rng, n, nd);
        auto storage = ConstraintStorage::createUnique();
        // Derivative constraints first, then plain points (ids in that order).
        for (int j = 0; j < nd; ++j) storage->addG1Constraint(c.derivSources[j], c.derivTargets[j], nullptr);
        for (int s = nd; s < n; ++s) storage->addG0Constraint(c.sources[s], c.targets[s], nullptr);

        std::vector<double> smoothing(static_cast<std::size_t>(n));
        for (int id = 0; id < n; ++id) smoothing[id] = tc.smoothing * (id % 2 + 1);
        std::unique_ptr<VolumeFunctionI> f;
        ASSERT_EQ(deformer(mode, true)->solve(*storage, f, tc.smoothing > 0 ? &smoothing : nullptr), 0);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isValid());
        const auto* ths = dynamic_cast<const THSVolumeFunction*>(f.get());
        ASSERT_TRUE(ths);
        EXPECT_EQ(ths->getNumberOfDerivativeRecords(), nd);

        // Unknowns: x, y, z weights of the points, then alpha, beta.
        const int size = 3 * n + 2 * nd;
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(size, size);
        Eigen::VectorXd b = Eigen::VectorXd::Zero(size);
        // The field's tangent term of constraint j at x: -3|e| (e . t) m_j, e = x - c_j.
        const auto tangentTerm = [&](const P3& x, int j, const P3& t) {
            const P3 e = x - c.derivSources[j].point;
            return -3.0 * e.length() * e.dot(t);
        };
        for (int s = 0; s < n; ++s)
            for (int k = 0; k < 3; ++k) {
                const int row = k * n + s;
                for (int i = 0; i < n; ++i) a(row, k * n + i) = cubeOf(c.sources[s] - c.sources[i]);
                for (int j = 0; j < nd; ++j) {
                    a(row, 3 * n + j) = tangentTerm(c.sources[s], j, c.derivSources[j].uVector) * c.derivTargets[j].normal[k];
                    a(row, 3 * n + nd + j) =
                        tangentTerm(c.sources[s], j, c.derivSources[j].vVector) * c.derivTargets[j].normal[k];
                }
                b(row) = mode == 1 ? c.targets[s][k] - c.sources[s][k] : c.targets[s][k];
            }
        for (int r = 0; r < nd; ++r)
            for (int half = 0; half < 2; ++half) {
                const int row = 3 * n + half * nd + r;
                const P3& ca = c.derivSources[r].point;
                const P3& t = half == 0 ? c.derivSources[r].uVector : c.derivSources[r].vVector;
                const P3& m = c.derivTargets[r].normal;
                for (int i = 0; i < n; ++i)
                    for (int k = 0; k < 3; ++k) a(row, k * n + i) = m[k] * kernelDerivative(ca, c.sources[i], t);
                for (int j = 0; j < nd; ++j) {
                    const double w = -m.dot(c.derivTargets[j].normal);
                    const P3 e = ca - c.derivSources[j].point;
                    a(row, 3 * n + j) = w * kernelMixed(e, t, c.derivSources[j].uVector);
                    a(row, 3 * n + nd + j) = w * kernelMixed(e, t, c.derivSources[j].vVector);
                }
                b(row) = mode == 1 ? -t.dot(m) : 0.0;
            }
        if (tc.smoothing > 0) {
            for (int s = 0; s < n; ++s)
                for (int k = 0; k < 3; ++k) a(k * n + s, k * n + s) += smoothing[s];
            for (int j = 0; j < nd; ++j) {
                a(3 * n + j, 3 * n + j) += 100 * smoothing[j];
                a(3 * n + nd + j, 3 * n + nd + j) += 100 * smoothing[j];
            }
        }
        const Eigen::VectorXd x = a.fullPivLu().solve(b);
        ASSERT_LT((a * x - b).norm(), 1e-9 * b.norm());

        const auto reference = [&](const P3& p) {
            P3 out = mode == 1 ? p : P3(0, 0, 0);
            for (int i = 0; i < n; ++i) {
                const double k3 = cubeOf(p - c.sources[i]);
                out += P3(x(i), x(n + i), x(2 * n + i)) * k3;
            }
            for (int j = 0; j < nd; ++j) {
                const double f = x(3 * n + j) * tangentTerm(p, j, c.derivSources[j].uVector) +
                                 x(3 * n + nd + j) * tangentTerm(p, j, c.derivSources[j].vVector);
                out += c.derivTargets[j].normal * f;
            }
            return out;
        };
        std::vector<P3> points = randomPoints(rng, 300);
        points.insert(points.end(), c.sources.begin(), c.sources.end());
        for (const P3& p : points) {
            P3 out;
            f->evalPoint(p, out);
            const P3 expected = reference(p);
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(out[k], expected[k], 1e-10 * (1.0 + std::abs(expected[k])));
        }
        if (tc.smoothing > 0) continue; // smoothing trades the conditions for smoothness
        for (int s = 0; s < n; ++s) {
            P3 out;
            f->evalPoint(c.sources[s], out);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.targets[s][k], 1e-9);
        }
        for (int j = 0; j < nd; ++j) {
            P3 du, dv;
            f->evalDeriv1(c.derivSources[j].point, c.derivSources[j].uVector, du);
            f->evalDeriv1(c.derivSources[j].point, c.derivSources[j].vVector, dv);
            EXPECT_NEAR(du.dot(c.derivTargets[j].normal), 0.0, 1e-9);
            EXPECT_NEAR(dv.dot(c.derivTargets[j].normal), 0.0, 1e-9);
        }
    }
}

// Fills shared out over threads equal the one-thread fill bit for bit, on
// both sides of the sizes where sharing starts; a thread count of 0 fills on
// the caller's thread.
TEST(FlexoraTHSDeformer, ThreadedFillsEqualSingleFill)
{
    std::mt19937 rng(3);
    const bool none[3] = {false, false, false};
    for (const int n : {100, 101, 1000, 1001}) {
        SCOPED_TRACE("points " + std::to_string(n));
        const std::vector<P3> sources = randomPoints(rng, n);
        std::vector<double> diagonal(sources.size());
        for (double& d : diagonal) d = std::uniform_real_distribution<double>(0, 1e-3)(rng);
        Eigen::MatrixXd single = Eigen::MatrixXd::Zero(n + 10, n + 10);
        ASSERT_TRUE(THSSystem::assembleG0(single, sources, diagonal, 2, none, 1));
        for (const int threads : {0, 3, 8}) {
            Eigen::MatrixXd shared = Eigen::MatrixXd::Zero(n + 10, n + 10);
            ASSERT_TRUE(THSSystem::assembleG0(shared, sources, diagonal, 2, none, threads));
            EXPECT_TRUE(shared == single) << threads << " threads";
        }
    }
    for (const int n : {100, 101}) {
        SCOPED_TRACE("tangent constraints " + std::to_string(n));
        const TangentCase c = tangentCase(rng, n, n);
        std::vector<THSSystem::TangentRecord> tangents;
        for (int j = 0; j < n; ++j)
            tangents.push_back({c.derivSources[j].point, c.derivSources[j].uVector, c.derivSources[j].vVector,
                                c.derivTargets[j].normal});
        const std::vector<double> diagonal(static_cast<std::size_t>(n), 1e-4);
        const int size = 5 * n;
        Eigen::MatrixXd single = Eigen::MatrixXd::Zero(size, size);
        ASSERT_TRUE(THSSystem::assembleG1(single, c.sources, tangents, diagonal, diagonal, 1));
        EXPECT_TRUE(single == single.transpose());
        for (const int threads : {0, 4}) {
            Eigen::MatrixXd shared = Eigen::MatrixXd::Zero(size, size);
            ASSERT_TRUE(THSSystem::assembleG1(shared, c.sources, tangents, diagonal, diagonal, threads));
            EXPECT_TRUE(shared == single) << threads << " threads";
        }
    }
}

// A worker that cannot be started: the fill reports it after joining the
// workers that did start, and the solves give -99 without a function.
TEST(FlexoraTHSDeformer, WorkerThatCannotStart)
{
    {
        ThreadLimit limit(1);
        std::vector<std::atomic<int>> visits(40);
        EXPECT_FALSE(THSSystem::fillRows(40, 4, true, "fill", false, [&](int r) { ++visits[r]; }));
        // Only the one worker that started ran, and it finished its stripe.
        for (int r = 0; r < 40; ++r) EXPECT_EQ(visits[r].load(), r % 4 == 0 ? 1 : 0) << r;
    }
    if (THSSystem::hardwareThreads() < 2) GTEST_SKIP() << "one usable thread: solves never share out rows";
    std::mt19937 rng(8);
    auto storage = ConstraintStorage::createUnique();
    for (const P3& s : randomPoints(rng, 1001)) storage->addG0Constraint(s, smoothTarget(s), nullptr);
    ThreadLimit limit(0);
    auto d = THSDeformer::create();
    std::unique_ptr<VolumeFunctionI> f;
    EXPECT_EQ(d->solve(*storage, f), -99);
    EXPECT_FALSE(f);

    auto tangentStorage = ConstraintStorage::createUnique();
    const TangentCase c = tangentCase(rng, 101, 2);
    for (int j = 0; j < 2; ++j) tangentStorage->addG1Constraint(c.derivSources[j], c.derivTargets[j], nullptr);
    for (int s = 2; s < 101; ++s) tangentStorage->addG0Constraint(c.sources[s], c.targets[s], nullptr);
    EXPECT_EQ(d->solve(*tangentStorage, f), -99);
    EXPECT_FALSE(f);
}

// Too few constraints and inputs that do not fit give -3 from every solve
// and hand out nothing.
TEST(FlexoraTHSDeformer, BrokenInput)
{
    auto d = THSDeformer::create();
    auto two = ConstraintStorage::createUnique();
    two->addG0Constraint(P3(0, 0, 0), P3(1, 0, 0), nullptr);
    two->addG0Constraint(P3(1, 0, 0), P3(1, 1, 0), nullptr);
    std::unique_ptr<VolumeFunctionI> f;
    EXPECT_EQ(d->solve(*two, f), -3);
    EXPECT_EQ(d->solve(*two, std::vector<P3>{P3(0, 0, 0)}, f, 0.0), -3);
    EXPECT_FALSE(f);

    auto three = ConstraintStorage::createUnique();
    for (int i = 0; i < 3; ++i) three->addG0Constraint(P3(i, i * i, 0), P3(i, 0, 1), nullptr);
    const std::vector<double> shortList(2, 0.0);
    EXPECT_EQ(d->solve(*three, f, &shortList), -3);
    EXPECT_EQ(d->solve(*three, std::vector<P3>{}, f, 0.0), -3);
    EXPECT_FALSE(f);

    auto surface = SurfaceDerivativeConstraintStorage::create();
    const double dir[2] = {1, 0};
    const P3 value(0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        const double p[2] = {double(i), 0};
        surface->addConstraint(0, p, dir, &value, nullptr);
    }
    const double inactive[2] = {5, 5};
    surface->addConstraint(-1, inactive, dir, nullptr, nullptr);
    std::unique_ptr<Vectora::GeoSurfaceFunctionI> s;
    EXPECT_EQ(d->solve(*surface, s, 0.0), -3);
    EXPECT_EQ(d->solve(*surface, std::vector<P2>{P2(0, 0)}, s, 0), -3);
    const double third[2] = {0, 1};
    surface->addConstraint(0, third, dir, &value, nullptr);
    EXPECT_EQ(d->solve(*surface, std::vector<P2>{}, s, 0), -3);
    EXPECT_FALSE(s);
}

// The fit over given centres equals the least-squares solution of the
// test's own collocation matrix (kernels at the centres and the quadratic).
TEST(FlexoraTHSDeformer, LeastSquaresOverCentres)
{
    std::mt19937 rng(12);
    const std::vector<P3> sources = spreadPoints(rng, 80, 0.12);
    const std::vector<P3> centres = spreadPoints(rng, 15, 0.4);
    auto storage = ConstraintStorage::createUnique();
    for (const P3& s : sources) storage->addG0Constraint(s, smoothTarget(s), nullptr);
    std::unique_ptr<VolumeFunctionI> f;
    ASSERT_EQ(deformer(1, true)->solve(*storage, centres, f, 0.0), 0);
    ASSERT_TRUE(f);

    const int n = 80, m = 15;
    const auto basis = [&](const P3& p) {
        Eigen::RowVectorXd row(m + 10);
        for (int i = 0; i < m; ++i) row(i) = cubeOf(p - centres[i]);
        const double mono[10] = {1, p[0], p[1], p[2], p[0] * p[1], p[0] * p[2], p[1] * p[2], p[0] * p[0], p[1] * p[1],
                                 p[2] * p[2]};
        for (int t = 0; t < 10; ++t) row(m + t) = mono[t];
        return row;
    };
    Eigen::MatrixXd a(n, m + 10), b(n, 3);
    for (int s = 0; s < n; ++s) {
        a.row(s) = basis(sources[s]);
        const P3 d = smoothTarget(sources[s]) - sources[s];
        b.row(s) << d[0], d[1], d[2];
    }
    const Eigen::MatrixXd x = a.jacobiSvd(Eigen::ComputeThinU | Eigen::ComputeThinV).solve(b);
    for (const P3& p : randomPoints(rng, 200)) {
        P3 out;
        f->evalPoint(p, out);
        const Eigen::RowVector3d expected = basis(p) * x;
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(out[k], p[k] + expected(k), 1e-8);
    }
}

// The smoothed parameter-plane fit equals scipy's 2D cubic interpolation of
// degree 1 with the same smoothing; without smoothing it passes through the
// points.
TEST(FlexoraTHSDeformer, SurfaceFitMatchesScipy)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> u(0, 1);
    auto storage = SurfaceDerivativeConstraintStorage::create();
    std::vector<std::vector<double>> centres, data, points;
    const double dir[2] = {1, 0};
    for (int i = 0; i < 40; ++i) {
        const double p[2] = {u(rng), u(rng)};
        const P3 value(p[0], p[1], 0.3 * std::sin(3 * p[0]) * std::cos(2 * p[1]));
        storage->addConstraint(0, p, dir, &value, nullptr);
        centres.push_back({p[0], p[1]});
        data.push_back(row3(value));
    }
    const double inactive[2] = {0.5, 0.5};
    storage->addConstraint(-1, inactive, dir, nullptr, nullptr);
    for (int i = 0; i < 300; ++i) points.push_back({u(rng), u(rng)});
    auto d = THSDeformer::create();
    for (const double smoothing : {0.0, 1e-2}) {
        SCOPED_TRACE("smoothing " + std::to_string(smoothing));
        std::unique_ptr<Vectora::GeoSurfaceFunctionI> s;
        ASSERT_EQ(d->solve(*storage, s, smoothing), 0);
        ASSERT_TRUE(s);
        if (smoothing == 0.0)
            for (std::size_t i = 0; i < centres.size(); ++i) {
                P3 out;
                s->evalPoint(centres[i][0], centres[i][1], out);
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], data[i][k], 1e-10);
            }
        const Reference ref =
            cubicReference(centres, data, std::vector<double>(centres.size(), smoothing), 1, points);
        if (!ref.available) GTEST_SKIP() << ref.reason;
        for (std::size_t i = 0; i < points.size(); ++i) {
            P3 out;
            s->evalPoint(points[i][0], points[i][1], out);
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(out[k], ref.values[i][k], 1e-8 * targetRange(data));
        }
    }
}

// Collocation of points, first and second derivatives over fewer centres
// than conditions equals the least-squares solution of the test's own
// collocation matrix, in values and in first derivatives.
TEST(FlexoraTHSDeformer, CollocationIsLeastSquaresFit)
{
    std::mt19937 rng(40);
    std::uniform_real_distribution<double> u(0, 1);
    auto storage = SurfaceDerivativeConstraintStorage::create();
    struct Condition {
        int order;
        P2 p, d;
        P3 value;
    };
    std::vector<Condition> conditions; // one per row of the fit
    for (int i = 0; i < 36; ++i) {
        const int order = i % 3;
        const P2 p(u(rng), u(rng));
        const double angle = 6.0 * u(rng);
        const P2 d(std::cos(angle), std::sin(angle));
        const double x = p[0], y = p[1];
        // Surface (x, y, sin(x) e^y) and its derivatives along d.
        const P3 values[3] = {P3(x, y, std::sin(x) * std::exp(y)),
                              P3(d[0], d[1], std::exp(y) * (std::cos(x) * d[0] + std::sin(x) * d[1])),
                              P3(0, 0,
                                 std::exp(y) * (-std::sin(x) * d[0] * d[0] + 2 * std::cos(x) * d[0] * d[1] +
                                                std::sin(x) * d[1] * d[1]))};
        storage->addConstraint(order, p.data(), d.data(), values, nullptr);
        for (int k = 0; k <= order; ++k) conditions.push_back({k, p, d, values[k]});
    }
    std::vector<P2> centres;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) centres.emplace_back(0.25 * i, 0.25 * j);
    auto d = THSDeformer::create();
    std::unique_ptr<Vectora::GeoSurfaceFunctionI> s;
    ASSERT_EQ(d->solve(*storage, centres, s, 0), 0);
    ASSERT_TRUE(s);

    const int m = static_cast<int>(centres.size());
    // Basis of the fit (kernels at the centres, then 1, u, v, uv, u^2, v^2)
    // and its first and second derivatives along d.
    const auto basis = [&](int order, const P2& p, const P2& dir) {
        Eigen::RowVectorXd row = Eigen::RowVectorXd::Zero(m + 6);
        for (int i = 0; i < m; ++i) {
            const P2 e = p - centres[i];
            const double r = e.length();
            if (r < 1e-7) continue;
            const double ed = e.dot(dir);
            row(i) = order == 0 ? r * r * r : order == 1 ? 3 * r * ed : 3 * r * dir.dot(dir) + 3 * ed * ed / r;
        }
        const double uu = p[0], vv = p[1], du = dir[0], dv = dir[1];
        const double mono[3][6] = {{1, uu, vv, uu * vv, uu * uu, vv * vv},
                                   {0, du, dv, uu * dv + vv * du, 2 * uu * du, 2 * vv * dv},
                                   {0, 0, 0, 2 * du * dv, 2 * du * du, 2 * dv * dv}};
        for (int t = 0; t < 6; ++t) row(m + t) = mono[order][t];
        return row;
    };
    const int rows = static_cast<int>(conditions.size()) + 6;
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(rows, m + 6), b = Eigen::MatrixXd::Zero(rows, 3);
    for (std::size_t r = 0; r < conditions.size(); ++r) {
        const Condition& c = conditions[r];
        a.row(static_cast<Eigen::Index>(r)) = basis(c.order, c.p, c.d);
        b.row(static_cast<Eigen::Index>(r)) << c.value[0], c.value[1], c.value[2];
    }
    // Side conditions: the kernel weights are orthogonal to the monomials.
    for (int i = 0; i < m; ++i) {
        const P2& q = centres[i];
        const double mono[6] = {1, q[0], q[1], q[0] * q[1], q[0] * q[0], q[1] * q[1]};
        for (int t = 0; t < 6; ++t) a(static_cast<Eigen::Index>(conditions.size()) + t, i) = mono[t];
    }
    const Eigen::MatrixXd x = a.jacobiSvd(Eigen::ComputeThinU | Eigen::ComputeThinV).solve(b);
    for (int i = 0; i < 100; ++i) {
        const P2 p(u(rng), u(rng));
        P3 point, su, sv;
        ASSERT_EQ(s->evalDeriv1(p[0], p[1], point, su, sv, 0, 0), 0);
        const Eigen::RowVector3d value = basis(0, p, P2(1, 0)) * x;
        const Eigen::RowVector3d du = basis(1, p, P2(1, 0)) * x;
        const Eigen::RowVector3d dv = basis(1, p, P2(0, 1)) * x;
        for (int k = 0; k < 3; ++k) {
            ASSERT_NEAR(point[k], value(k), 1e-10 * (1 + std::abs(value(k))));
            ASSERT_NEAR(su[k], du(k), 1e-9 * (1 + std::abs(du(k))));
            ASSERT_NEAR(sv[k], dv(k), 1e-9 * (1 + std::abs(dv(k))));
        }
    }
}
