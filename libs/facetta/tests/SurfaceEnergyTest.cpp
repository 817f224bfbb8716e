#include "deform/SurfaceEnergy.h"

#include <flexora/MultiQuadricRBF.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <system_error>

namespace {

using Flexora::SurfaceSampleS;
using P3 = Numerix::PointT<double, 3>;
using V3 = Eigen::Vector3d;

constexpr double kShape = 0.7;

V3 e(const P3& p) { return {p[0], p[1], p[2]}; }

// Derivatives of phi(x) = sqrt(1 + c^2 |x|^2) with respect to x, written out
// here so the builders' use of the kernel is checked against plain calculus.
struct MQ {
    double phi;
    V3 g;
    Eigen::Matrix3d H;
    V3 x;
    explicit MQ(const V3& d) : x(d) {
        const double c2 = kShape * kShape;
        phi = std::sqrt(1.0 + c2 * d.squaredNorm());
        g = c2 * d / phi;
        H = c2 / phi * Eigen::Matrix3d::Identity() - c2 * c2 / (phi * phi * phi) * d * d.transpose();
    }
    double T(const V3& a, const V3& b, const V3& w) const {
        const double c2 = kShape * kShape, p3 = phi * phi * phi, p5 = p3 * phi * phi;
        return -c2 * c2 / p3 * (a.dot(b) * x.dot(w) + a.dot(w) * x.dot(b) + b.dot(w) * x.dot(a)) +
               3.0 * c2 * c2 * c2 / p5 * x.dot(a) * x.dot(b) * x.dot(w);
    }
};

// Derivatives of u, v -> phi(S(u, v) - c) by the chain rule.
struct Composite {
    double uu, uv, vv, uuu, vvv, uuv, uvv;
    Composite(const SurfaceSampleS& s, const P3& c) {
        const MQ k(e(s.S) - e(c));
        const V3 u = e(s.Su), v = e(s.Sv);
        uu = u.dot(k.H * u) + k.g.dot(e(s.Suu));
        uv = u.dot(k.H * v) + k.g.dot(e(s.Suv));
        vv = v.dot(k.H * v) + k.g.dot(e(s.Svv));
        uuu = k.T(u, u, u) + 3.0 * u.dot(k.H * e(s.Suu)) + k.g.dot(e(s.Suuu));
        vvv = k.T(v, v, v) + 3.0 * v.dot(k.H * e(s.Svv)) + k.g.dot(e(s.Svvv));
        uuv = k.T(u, u, v) + v.dot(k.H * e(s.Suu)) + 2.0 * u.dot(k.H * e(s.Suv)) + k.g.dot(e(s.Suuv));
        uvv = k.T(u, v, v) + u.dot(k.H * e(s.Svv)) + 2.0 * v.dot(k.H * e(s.Suv)) + k.g.dot(e(s.Suvv));
    }
};

// Full symmetric n x n Gram matrix through a dense product.
Eigen::MatrixXd reference(const std::vector<SurfaceSampleS>& samples, const std::vector<P3>& centres, bool plate) {
    const Eigen::Index n = static_cast<Eigen::Index>(centres.size());
    const Eigen::Index K = static_cast<Eigen::Index>(samples.size());
    const int per = plate ? 3 : 4;
    Eigen::MatrixXd A(n, per * K);
    for (Eigen::Index r = 0; r < n; ++r)
        for (Eigen::Index k = 0; k < K; ++k) {
            const Composite d(samples[static_cast<std::size_t>(k)], centres[static_cast<std::size_t>(r)]);
            if (plate) {
                A(r, 3 * k) = d.uu;
                A(r, 3 * k + 1) = std::sqrt(2.0) * d.uv;
                A(r, 3 * k + 2) = d.vv;
            } else {
                A(r, 4 * k) = d.uuu;
                A(r, 4 * k + 1) = d.vvv;
                A(r, 4 * k + 2) = std::sqrt(3.0) * d.uuv;
                A(r, 4 * k + 3) = std::sqrt(3.0) * d.uvv;
            }
        }
    return A * A.transpose();
}

// A curved patch with all derivatives set (or only S, Su, Sv for a plane).
std::vector<SurfaceSampleS> patch(int m, bool plane) {
    std::vector<SurfaceSampleS> out;
    for (int i = 0; i <= m; ++i)
        for (int j = 0; j <= m; ++j) {
            const double u = -1.0 + 2.0 * i / m, v = -1.0 + 2.0 * j / m;
            SurfaceSampleS s{};
            if (plane) {
                s.S = P3{u + 0.3 * v, v, 0.2 * u};
                s.Su = P3{1.0, 0.0, 0.2};
                s.Sv = P3{0.3, 1.0, 0.0};
            } else {
                // S = (u, v, u^3/3 + u^2 v + u v^2 / 2 + v^3 / 4)
                s.S = P3{u, v, u * u * u / 3 + u * u * v + u * v * v / 2 + v * v * v / 4};
                s.Su = P3{1.0, 0.0, u * u + 2 * u * v + v * v / 2};
                s.Sv = P3{0.0, 1.0, u * u + u * v + 0.75 * v * v};
                s.Suu = P3{0.0, 0.0, 2 * u + 2 * v};
                s.Suv = P3{0.0, 0.0, 2 * u + v};
                s.Svv = P3{0.0, 0.0, u + 1.5 * v};
                s.Suuu = P3{0.0, 0.0, 2.0};
                s.Suuv = P3{0.0, 0.0, 2.0};
                s.Suvv = P3{0.0, 0.0, 1.0};
                s.Svvv = P3{0.0, 0.0, 1.5};
            }
            out.push_back(s);
        }
    return out;
}

std::vector<P3> centresOf(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-1.5, 1.5);
    std::vector<P3> out;
    for (int i = 0; i < n; ++i) out.push_back(P3{d(rng), d(rng), 0.5 * d(rng)});
    return out;
}

using Builder = int (*)(std::size_t, const std::vector<SurfaceSampleS>&, const std::vector<P3>&, const Flexora::RBFI&,
                        double, Eigen::MatrixXd&, const Flexora::SurfaceEnergyOptions&);

struct EnergyCase {
    const char* name;
    Builder build;
    bool plate;
    bool plane;
    int centres;
    std::size_t g1;
};

class SurfaceEnergyBuild : public ::testing::TestWithParam<EnergyCase> {};

// Upper triangle of every diagonal block equals the reference; everything
// else keeps its prior value.
TEST_P(SurfaceEnergyBuild, MatchesChainRuleAssembly) {
    const EnergyCase& c = GetParam();
    std::unique_ptr<Flexora::RBFI> kernel(Flexora::MultiQuadricRBF::create(kShape));
    const auto samples = patch(4, c.plane);
    const auto centres = centresOf(c.centres);
    const Eigen::Index n = c.centres;
    const Eigen::Index blocks = c.g1 ? 3 : 1;
    const double weight = 0.37;
    const Eigen::MatrixXd before = Eigen::MatrixXd::Constant(blocks * n, blocks * n, 1.25);
    Eigen::MatrixXd m = before;
    ASSERT_EQ(0, c.build(c.g1, samples, centres, *kernel, weight, m, {}));
    const Eigen::MatrixXd ref = weight * reference(samples, centres, c.plate);
    const double scale = std::max(1.0, ref.cwiseAbs().maxCoeff());
    for (Eigen::Index i = 0; i < blocks * n; ++i)
        for (Eigen::Index j = 0; j < blocks * n; ++j) {
            double expect = before(i, j);
            if (i / n == j / n && j >= i) expect += ref(i % n, j % n);
            ASSERT_NEAR(expect, m(i, j), 1e-10 * scale) << i << "," << j;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurfaceEnergyBuild,
    ::testing::Values(EnergyCase{"PlateCurved", Flexora::buildMatrix_Plate, true, false, 12, 0},
                      EnergyCase{"PlatePlane", Flexora::buildMatrix_Plate, true, true, 12, 0},
                      EnergyCase{"PlateG1", Flexora::buildMatrix_Plate, true, false, 9, 4},
                      EnergyCase{"PlateThreaded", Flexora::buildMatrix_Plate, true, false, 101, 0},
                      EnergyCase{"E3Curved", Flexora::buildMatrix_E3, false, false, 12, 0},
                      EnergyCase{"E3Plane", Flexora::buildMatrix_E3, false, true, 12, 0},
                      EnergyCase{"E3G1", Flexora::buildMatrix_E3, false, false, 9, 2},
                      EnergyCase{"E3Threaded", Flexora::buildMatrix_E3, false, false, 101, 0}),
    [](const ::testing::TestParamInfo<EnergyCase>& i) { return std::string(i.param.name); });

// Thread counts (including ones that do not divide the centres) change nothing.
TEST(SurfaceEnergy, ThreadCountsGiveIdenticalBits) {
    std::unique_ptr<Flexora::RBFI> kernel(Flexora::MultiQuadricRBF::create(kShape));
    const auto samples = patch(3, false);
    for (int n : {100, 101, 137}) {
        const auto centres = centresOf(n);
        for (Builder b : {Builder(Flexora::buildMatrix_Plate), Builder(Flexora::buildMatrix_E3)}) {
            Eigen::MatrixXd one = Eigen::MatrixXd::Zero(n, n);
            ASSERT_EQ(0, b(0, samples, centres, *kernel, 1.0, one, {1, {}}));
            for (unsigned t : {2u, 3u, 7u, 0u}) {
                Eigen::MatrixXd many = Eigen::MatrixXd::Zero(n, n);
                ASSERT_EQ(0, b(0, samples, centres, *kernel, 1.0, many, {t, {}}));
                ASSERT_TRUE(one == many) << "n=" << n << " threads=" << t;
            }
        }
    }
}

// A worker that cannot start: the started ones are joined, -99, and the
// matrix is untouched. Failing in either phase is covered by failing the
// first or a later start.
TEST(SurfaceEnergy, RefusedThreadLeavesMatrixUntouched) {
    std::unique_ptr<Flexora::RBFI> kernel(Flexora::MultiQuadricRBF::create(kShape));
    const auto samples = patch(3, false);
    const auto centres = centresOf(120);
    for (Builder b : {Builder(Flexora::buildMatrix_Plate), Builder(Flexora::buildMatrix_E3)})
        for (int failAt : {0, 2, 4, 6}) {
            int starts = 0;
            Flexora::SurfaceEnergyOptions opt{3, [&](std::function<void()> f) {
                                                  if (starts++ == failAt)
                                                      throw std::system_error(std::make_error_code(
                                                          std::errc::resource_unavailable_try_again));
                                                  return std::thread(std::move(f));
                                              }};
            Eigen::MatrixXd m = Eigen::MatrixXd::Constant(120, 120, 2.0);
            const int expect = failAt < 6 ? -99 : 0; // 3 + 3 starts in all
            EXPECT_EQ(expect, b(0, samples, centres, *kernel, 1.0, m, opt)) << failAt;
            if (expect == -99) {
                EXPECT_TRUE((m.array() == 2.0).all()) << failAt;
            }
        }
}

TEST(SurfaceEnergy, MatrixTooSmallIsRefused) {
    std::unique_ptr<Flexora::RBFI> kernel(Flexora::MultiQuadricRBF::create(kShape));
    Eigen::MatrixXd m = Eigen::MatrixXd::Zero(5, 5);
    EXPECT_EQ(-3, Flexora::buildMatrix_Plate(1, patch(2, false), centresOf(3), *kernel, 1.0, m));
    EXPECT_TRUE((m.array() == 0.0).all());
}

} // namespace
