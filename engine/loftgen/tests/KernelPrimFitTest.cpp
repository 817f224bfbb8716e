// Plane, cylinder, circle and sphere fits of point sets, checked against
// Eigen (plane normal by SVD, Pratt's eigenproblem solved independently) and
// against exact synthetic shapes.
#include "kernel/PrimFit.h"
#include "kernel/PrimFitCommon.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

Eigen::Vector3d at3(const double* p) {
    return {p[0], p[1], p[2]};
}

struct Cloud {
    std::vector<double> pnts;
    std::vector<double> nrms;
    int n() const { return static_cast<int>(pnts.size() / 3); }
    void add(const Eigen::Vector3d& p, const Eigen::Vector3d& nv) {
        pnts.insert(pnts.end(), {p.x(), p.y(), p.z()});
        const Eigen::Vector3d u = nv.normalized();
        nrms.insert(nrms.end(), {u.x(), u.y(), u.z()});
    }
};

// Orthonormal frame whose third axis is `axis`.
void frameAbout(const Eigen::Vector3d& axis, Eigen::Vector3d& e1, Eigen::Vector3d& e2) {
    e1 = axis.unitOrthogonal();
    e2 = axis.cross(e1);
}

// Cylinder patch: axis through `base` along `axis`, angles [a0, a1] degrees.
Cloud cylinderPatch(const Eigen::Vector3d& base, const Eigen::Vector3d& axis, double r, double a0, double a1,
                    double noise = 0.0) {
    std::mt19937 rng(5);
    std::normal_distribution<double> g(0.0, 1.0);
    Eigen::Vector3d e1;
    Eigen::Vector3d e2;
    const Eigen::Vector3d a = axis.normalized();
    frameAbout(a, e1, e2);
    Cloud c;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double t = (a0 + (a1 - a0) * i / 7.0) * kPi / 180.0;
            const Eigen::Vector3d radial = std::cos(t) * e1 + std::sin(t) * e2;
            const double h = -2.0 + 4.0 * j / 5.0;
            c.add(base + h * a + (r + noise * g(rng)) * radial, radial);
        }
    }
    return c;
}

Cloud spherePatch(const Eigen::Vector3d& centre, double r, double noise) {
    std::mt19937 rng(9);
    std::normal_distribution<double> g(0.0, 1.0);
    Cloud c;
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            const double lon = (-40.0 + 80.0 * i / 6.0) * kPi / 180.0;
            const double pol = (20.0 + 60.0 * j / 6.0) * kPi / 180.0;
            const Eigen::Vector3d u(std::sin(pol) * std::cos(lon), std::sin(pol) * std::sin(lon), std::cos(pol));
            c.add(centre + (r + noise * g(rng)) * u, u);
        }
    }
    return c;
}

// Pratt fit done independently: smallest-magnitude real eigenpair of N^-1 M.
Eigen::VectorXd prattPeer(const std::vector<double>& p, int dim) {
    const int m = dim + 2;
    const int n = static_cast<int>(p.size()) / dim;
    Eigen::MatrixXd mm = Eigen::MatrixXd::Zero(m, m);
    for (int i = 0; i < n; ++i) {
        Eigen::VectorXd w(m);
        double s = 0.0;
        for (int k = 0; k < dim; ++k) {
            s += p[dim * i + k] * p[dim * i + k];
            w(k + 1) = p[dim * i + k];
        }
        w(0) = s;
        w(m - 1) = 1.0;
        mm += w * w.transpose();
    }
    Eigen::MatrixXd nn = Eigen::MatrixXd::Zero(m, m);
    nn(0, m - 1) = nn(m - 1, 0) = -2.0;
    for (int k = 1; k <= dim; ++k) {
        nn(k, k) = 1.0;
    }
    Eigen::EigenSolver<Eigen::MatrixXd> es(nn.inverse() * mm);
    int best = 0;
    for (int k = 1; k < m; ++k) {
        if (std::abs(es.eigenvalues()(k)) < std::abs(es.eigenvalues()(best))) {
            best = k;
        }
    }
    Eigen::VectorXd a = es.eigenvectors().col(best).real();
    double q = -4.0 * a(0) * a(m - 1);
    for (int k = 1; k <= dim; ++k) {
        q += a(k) * a(k);
    }
    return a / std::sqrt(q);
}

} // namespace

TEST(KernelPrimFitPlane, NormalMatchesSvdAndFollowsTheNormals) {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-3, 3);
    std::normal_distribution<double> g(0, 0.01);
    const Eigen::Vector3d nTrue = Eigen::Vector3d(0.3, -0.5, 0.8).normalized();
    Eigen::Vector3d e1;
    Eigen::Vector3d e2;
    frameAbout(nTrue, e1, e2);
    Cloud c;
    for (int i = 0; i < 50; ++i) {  // at most 64: the fit uses every point
        c.add(Eigen::Vector3d(1, 2, 3) + 2.0 * u(rng) * e1 + u(rng) * e2 + g(rng) * nTrue, nTrue);
    }
    Eigen::MatrixXd centred(c.n(), 3);
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (int i = 0; i < c.n(); ++i) {
        mean += at3(&c.pnts[3 * i]);
    }
    mean /= c.n();
    for (int i = 0; i < c.n(); ++i) {
        centred.row(i) = (at3(&c.pnts[3 * i]) - mean).transpose();
    }
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(centred, Eigen::ComputeThinV);
    const Eigen::Vector3d svdNormal = svd.matrixV().col(2);

    int defined = 0;
    PrimShape pl;
    ASSERT_EQ(pntsDefPlane(c.n(), c.pnts.data(), c.nrms.data(), &defined, &pl), 0);
    ASSERT_EQ(defined, 1);
    EXPECT_NEAR(std::abs(at3(pl.axis2).dot(svdNormal)), 1.0, 1e-10);
    EXPECT_GT(at3(pl.axis2).dot(nTrue), 0.0);
    EXPECT_NEAR((at3(pl.origin) - mean).norm(), 0.0, 1e-12);
    EXPECT_NEAR(at3(pl.axis0).cross(at3(pl.axis1)).dot(at3(pl.axis2)), 1.0, 1e-12);

    // Reversed normals reverse axis2 and axis1 and keep axis0.
    Cloud flipped = c;
    for (double& v : flipped.nrms) {
        v = -v;
    }
    PrimShape pf;
    ASSERT_EQ(pntsDefPlane(c.n(), flipped.pnts.data(), flipped.nrms.data(), &defined, &pf), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(pf.axis2[k], -pl.axis2[k], 1e-12);
        EXPECT_NEAR(pf.axis1[k], -pl.axis1[k], 1e-12);
        EXPECT_NEAR(pf.axis0[k], pl.axis0[k], 1e-12);
    }

    double dev[2];
    ASSERT_EQ(pntsEvalPlane2(c.n(), c.pnts.data(), c.nrms.data(), pl, dev), 0);
    double meanDist = 0.0;
    double meanAngle = 0.0;
    for (int i = 0; i < c.n(); ++i) {
        meanDist += std::abs((at3(&c.pnts[3 * i]) - mean).dot(svdNormal));
        meanAngle += std::acos(std::min(1.0, std::abs(svdNormal.dot(nTrue)))) * 180.0 / kPi;
    }
    EXPECT_NEAR(dev[0], meanDist / c.n(), 1e-10);
    EXPECT_NEAR(dev[1], meanAngle / c.n(), 1e-6);

    double ur[2];
    double vr[2];
    ASSERT_EQ(pntsMapLocalPlane(c.n(), c.pnts.data(), pl.origin, pl, ur, vr), 0);
    EXPECT_LT(ur[0], 0.0);
    EXPECT_GT(ur[1], 0.0);
    EXPECT_GT(ur[1] - ur[0], vr[1] - vr[0]);  // axis0 is the long direction
    ASSERT_EQ(pntsMapLocalPlane(0, nullptr, pl.origin, pl, ur, vr), 0);
    EXPECT_EQ(ur[0], 1e100);
    EXPECT_EQ(ur[1], -1e100);
    EXPECT_EQ(vr[0], 1e100);
    EXPECT_EQ(vr[1], -1e100);
}

TEST(KernelPrimFitCylinder, QuarterArcGivesAxisRadiusAndExtent) {
    const Eigen::Vector3d base(1, -2, 0.5);
    const Eigen::Vector3d axis = Eigen::Vector3d(1, 1, 2).normalized();
    const Cloud c = cylinderPatch(base, axis, 3.0, 10.0, 100.0);
    int defined = 0;
    PrimShape cyl;
    ASSERT_EQ(pntsDefCylinder(c.n(), c.pnts.data(), c.nrms.data(), &defined, &cyl), 0);
    ASSERT_EQ(defined, 1);
    EXPECT_NEAR(std::abs(at3(cyl.axis0).dot(axis)), 1.0, 1e-12);
    EXPECT_NEAR(cyl.radius, 3.0, 1e-9);
    const Eigen::Vector3d off = at3(cyl.origin) - base;
    EXPECT_NEAR((off - off.dot(axis) * axis).norm(), 0.0, 1e-9);

    ASSERT_EQ(pntsMapCylinder(c.n(), c.pnts.data(), &cyl), 0);
    EXPECT_EQ(cyl.full, 0);
    EXPECT_NEAR(cyl.amax - cyl.amin, 90.0, 1e-8);
    EXPECT_NEAR(cyl.hmax - cyl.hmin, 4.0, 1e-9);

    double dev[2];
    ASSERT_EQ(pntsEvalCylinder2(c.n(), c.pnts.data(), c.nrms.data(), cyl, dev), 0);
    EXPECT_NEAR(dev[0], 0.0, 1e-9);
    EXPECT_NEAR(dev[1], 0.0, 1e-4);

    // The local mappings are one computation under two names.
    const double frame[9] = {cyl.axis0[0], cyl.axis0[1], cyl.axis0[2], cyl.axis1[0], cyl.axis1[1],
                             cyl.axis1[2], cyl.axis2[0], cyl.axis2[1], cyl.axis2[2]};
    double h1[2], a1[2], h2[2], a2[2];
    int f1 = -1;
    int f2 = -1;
    ASSERT_EQ(pntsMapLocalCylinder(c.n(), c.pnts.data(), cyl.origin, frame, h1, &f1, a1), 0);
    ASSERT_EQ(pntsMapLocalCone(c.n(), c.pnts.data(), cyl.origin, frame, h2, &f2, a2), 0);
    EXPECT_EQ(h1[0], cyl.hmin);
    EXPECT_EQ(a1[1], cyl.amax);
    EXPECT_EQ(f1, f2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(h1[k], h2[k]);
        EXPECT_EQ(a1[k], a2[k]);
    }
    // No points: empty ranges.
    ASSERT_EQ(pntsMapLocalCylinder(0, nullptr, cyl.origin, frame, h1, &f1, a1), 0);
    EXPECT_EQ(h1[0], 1e100);
    EXPECT_EQ(h1[1], -1e100);
    EXPECT_EQ(a1[0], 1e100);
    EXPECT_EQ(a1[1], -1e100);
    EXPECT_EQ(f1, 0);
    // A point on the axis has the angle 0.
    ASSERT_EQ(pntsMapLocalCylinder(1, cyl.origin, cyl.origin, frame, h1, &f1, a1), 0);
    EXPECT_EQ(a1[0], 0.0);
    EXPECT_EQ(a1[1], 0.0);
}

TEST(KernelPrimFitCylinder, AngleRangeUnwrapsTheSmallestSpan) {
    struct Case {
        std::vector<double> angles;
        double shift, lo, hi;
    };
    const Case cases[] = {
        {{350.0, 10.0}, -30.0, 20.0, 40.0},
        {{10.0, 50.0, 20.0}, 0.0, 10.0, 50.0},
        {{100.0, 280.0}, 0.0, 100.0, 280.0},  // equal spans: the earliest trial stays
    };
    for (const Case& c : cases) {
        double s = 1;
        double lo = 1;
        double hi = 1;
        ASSERT_EQ(pntsCalcAngleRange(static_cast<int>(c.angles.size()), c.angles.data(), &s, &lo, &hi), 0);
        EXPECT_DOUBLE_EQ(s, c.shift);
        EXPECT_DOUBLE_EQ(lo, c.lo);
        EXPECT_DOUBLE_EQ(hi, c.hi);
    }
    // Points all round the axis: every shift spans more than 324 degrees.
    PrimShape cyl;
    cyl.axis0[2] = 1.0;
    cyl.axis1[0] = 1.0;
    cyl.axis2[1] = 1.0;
    std::vector<double> ring;
    for (int k = 0; k < 36; ++k) {
        ring.insert(ring.end(), {std::cos(k * kPi / 18), std::sin(k * kPi / 18), 0.1 * k});
    }
    ASSERT_EQ(pntsMapCylinder(36, ring.data(), &cyl), 0);
    EXPECT_EQ(cyl.full, 1);
    // 350 and 10 degrees map to -10 .. 10.
    const double two[6] = {std::cos(-10 * kPi / 180), std::sin(-10 * kPi / 180), 0.0,
                           std::cos(10 * kPi / 180), std::sin(10 * kPi / 180), 1.0};
    ASSERT_EQ(pntsMapCylinder(2, two, &cyl), 0);
    EXPECT_NEAR(cyl.amin, -10.0, 1e-9);
    EXPECT_NEAR(cyl.amax, 10.0, 1e-9);
    EXPECT_EQ(cyl.full, 0);
}

TEST(KernelPrimFitCircle, PrattCircleExactAndAgainstPeer) {
    // Radius 2 about (1, -3), 7 points on an arc.
    std::vector<double> p;
    for (int k = 0; k < 7; ++k) {
        const double t = 0.3 + 0.4 * k;
        p.insert(p.end(), {1.0 + 2.0 * std::cos(t), -3.0 + 2.0 * std::sin(t)});
    }
    int defined = 0;
    double r = 0;
    double c[2];
    double coef[4];
    ASSERT_EQ(pntsDefCircle(7, p.data(), &defined, &r, c, coef), 0);
    ASSERT_EQ(defined, 1);
    EXPECT_NEAR(r, 2.0, 1e-10);
    EXPECT_NEAR(c[0], 1.0, 1e-10);
    EXPECT_NEAR(c[1], -3.0, 1e-10);
    EXPECT_NEAR(coef[1] * coef[1] + coef[2] * coef[2] - 4 * coef[0] * coef[3], 1.0, 1e-12);

    // Noisy short arc: the same eigenproblem solved by Eigen.
    std::mt19937 rng(4);
    std::normal_distribution<double> g(0, 0.05);
    std::vector<double> q;
    for (int k = 0; k < 40; ++k) {
        const double t = 0.02 * k;
        q.insert(q.end(), {5.0 + 7.0 * std::cos(t) + g(rng), 2.0 + 7.0 * std::sin(t) + g(rng)});
    }
    ASSERT_EQ(pntsDefCircle(40, q.data(), &defined, &r, c, coef), 0);
    ASSERT_EQ(defined, 1);
    const Eigen::VectorXd a = prattPeer(q, 2);
    const double sign = a(0) * coef[0] < 0 ? -1.0 : 1.0;
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(coef[k], sign * a(k), 1e-8) << k;
    }
    EXPECT_NEAR(c[0], -a(1) / (2 * a(0)), 1e-6);
    EXPECT_NEAR(r, std::sqrt(1.0 / (4 * a(0) * a(0))), 1e-6);
}

TEST(KernelPrimFitCircle, StraightAndDegenerateSets) {
    // Collinear points: radius 1e10, centre 1e10 away perpendicular to the line.
    std::vector<double> line;
    for (int k = 0; k < 9; ++k) {
        line.insert(line.end(), {1.0 + k, 2.0 + 0.5 * k});
    }
    int defined = 0;
    double r = 0;
    double c[2];
    double coef[4];
    ASSERT_EQ(pntsDefCircle(9, line.data(), &defined, &r, c, coef), 0);
    ASSERT_EQ(defined, 1);
    EXPECT_EQ(r, 1e10);
    const double mx = 5.0;
    const double my = 4.0;
    const double dx = c[0] - mx;
    const double dy = c[1] - my;
    EXPECT_NEAR(std::hypot(dx, dy), 1e10, 1e-3);
    EXPECT_NEAR((dx * 1.0 + dy * 0.5) / 1e10, 0.0, 1e-12);

    // The corners of a square make the moment matrix exactly singular, where
    // the eigen solver may hand back its start vector (scale quantity 0).
    // Either the circle is found or none is reported; never a NaN.
    const double square[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    ASSERT_EQ(pntsDefCircle(4, square, &defined, &r, c, coef), 0);
    if (defined == 1) {
        EXPECT_NEAR(r, std::sqrt(2.0), 1e-10);
    } else {
        EXPECT_EQ(r, 0.0);
    }
    for (const double v : {r, c[0], c[1], coef[0], coef[1], coef[2], coef[3]}) {
        EXPECT_FALSE(std::isnan(v));
    }
}

TEST(KernelPrimFitCircle, ScaleQuantityMustBePositive) {
    struct Case {
        std::vector<double> a;
        bool ok;
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, false},     // zero quantity: the solver's start vector
        {{1, 0, 0, 1}, false},     // negative: an imaginary circle
        {{1, 0, 0, -1}, true},     // unit circle, quantity 4
        {{1, 0, 0, 0, 0}, false},  // the same for the sphere's five terms
        {{0, 0, 0, 0, 0}, false},
        {{2, 0, 0, 0, -8}, true},
    };
    for (const Case& c : cases) {
        const int m = static_cast<int>(c.a.size());
        std::vector<double> out(c.a.size(), 9.0);
        EXPECT_EQ(primfit::prattScale(m, c.a.data(), out.data()), c.ok);
        if (!c.ok) {
            for (const double v : out) {
                EXPECT_EQ(v, 9.0);
            }
            continue;
        }
        double q = -4.0 * out[0] * out[m - 1];
        for (int k = 1; k < m - 1; ++k) {
            q += out[k] * out[k];
        }
        EXPECT_NEAR(q, 1.0, 1e-15);
    }
}

TEST(KernelPrimFitSphere, PrattSphereExactPeerAndFlat) {
    const Eigen::Vector3d centre(1, 2, -1);
    const Cloud c = spherePatch(centre, 2.5, 0.0);
    int defined = 0;
    PrimShape s;
    ASSERT_EQ(pntsDefSphere(c.n(), c.pnts.data(), c.nrms.data(), &defined, &s), 0);
    ASSERT_EQ(defined, 1);
    EXPECT_NEAR(s.radius, 2.5, 1e-10);
    EXPECT_NEAR((at3(s.origin) - centre).norm(), 0.0, 1e-10);
    Eigen::Vector3d meanNormal = Eigen::Vector3d::Zero();
    for (int i = 0; i < c.n(); ++i) {
        meanNormal += at3(&c.nrms[3 * i]);
    }
    EXPECT_NEAR(at3(s.axis2).dot(meanNormal.normalized()), 1.0, 1e-12);
    EXPECT_NEAR(at3(s.axis0).cross(at3(s.axis1)).dot(at3(s.axis2)), 1.0, 1e-12);

    // The pole is the patch's mean normal, so longitudes go all round it.
    ASSERT_EQ(pntsMapSphere(c.n(), c.pnts.data(), &s), 0);
    EXPECT_EQ(s.full, 1);
    EXPECT_GE(s.pmin, 0.0);
    EXPECT_GT(s.pmax, s.pmin);
    EXPECT_LT(s.pmax, 90.0);
    double dev[2];
    ASSERT_EQ(pntsEvalSphere2(c.n(), c.pnts.data(), c.nrms.data(), s, dev), 0);
    EXPECT_NEAR(dev[0], 0.0, 1e-10);
    EXPECT_NEAR(dev[1], 0.0, 1e-5);

    const Cloud noisy = spherePatch(centre, 2.5, 0.02);
    ASSERT_EQ(pntsDefSphere(noisy.n(), noisy.pnts.data(), noisy.nrms.data(), &defined, &s), 0);
    const Eigen::VectorXd a = prattPeer(noisy.pnts, 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.origin[k], -a(k + 1) / (2 * a(0)), 1e-7) << k;
    }
    EXPECT_NEAR(s.radius, std::sqrt(1.0 / (4 * a(0) * a(0))), 1e-7);

    // Coplanar points: radius 1e10, centre on the plane normal through the centroid.
    Cloud flat;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            flat.add(Eigen::Vector3d(i, 0.5 * j, 2.0), Eigen::Vector3d(0, 0, 1));
        }
    }
    ASSERT_EQ(pntsDefSphere(flat.n(), flat.pnts.data(), flat.nrms.data(), &defined, &s), 0);
    ASSERT_EQ(defined, 1);
    EXPECT_EQ(s.radius, 1e10);
    EXPECT_NEAR(std::abs(s.origin[2] - 2.0), 1e10, 1e-3);
    EXPECT_NEAR(s.origin[0], 2.0, 1e-3);
    EXPECT_NEAR(s.origin[1], 0.75, 1e-3);
}

TEST(KernelPrimFitSphere, MappingRangesAndPoleRounding) {
    PrimShape s;
    s.axis0[0] = 1.0;
    s.axis1[1] = 1.0;
    s.axis2[2] = 1.0;
    std::vector<double> p;
    for (const double lon : {350.0, 0.0, 10.0}) {
        for (const double pol : {30.0, 60.0}) {
            const double a = lon * kPi / 180;
            const double b = pol * kPi / 180;
            p.insert(p.end(), {std::sin(b) * std::cos(a), std::sin(b) * std::sin(a), std::cos(b)});
        }
    }
    ASSERT_EQ(pntsMapSphere(6, p.data(), &s), 0);
    EXPECT_NEAR(s.amin, -10.0, 1e-9);
    EXPECT_NEAR(s.amax, 10.0, 1e-9);
    EXPECT_EQ(s.full, 0);
    EXPECT_NEAR(s.pmin, 30.0, 1e-9);
    EXPECT_NEAR(s.pmax, 60.0, 1e-9);

    // Points on a slanted pole: the cosine may round past 1, the angle stays 0.
    PrimShape t;
    const Eigen::Vector3d z = Eigen::Vector3d(1, 1, 1).normalized();
    Eigen::Vector3d x;
    Eigen::Vector3d y;
    frameAbout(z, x, y);
    for (int k = 0; k < 3; ++k) {
        t.axis0[k] = x[k];
        t.axis1[k] = y[k];
        t.axis2[k] = z[k];
    }
    std::vector<double> pole;
    for (int k = 1; k <= 50; ++k) {
        const Eigen::Vector3d q = (0.37 * k) * z;
        pole.insert(pole.end(), {q.x(), q.y(), q.z()});
    }
    ASSERT_EQ(pntsMapSphere(50, pole.data(), &t), 0);
    EXPECT_FALSE(std::isnan(t.pmin));
    EXPECT_FALSE(std::isnan(t.pmax));
    EXPECT_NEAR(t.pmax, 0.0, 1e-5);
}

TEST(KernelPrimFit, EmptySetsGiveStatusNotDivision) {
    int defined = 7;
    PrimShape s;
    double out[2] = {5, 5};
    double r = 3;
    double c[2];
    double coef[4];
    double frame[9];
    EXPECT_EQ(pntsDefPlane(0, nullptr, nullptr, &defined, &s), 1);
    EXPECT_EQ(defined, 0);
    EXPECT_EQ(pntsEvalPlane2(0, nullptr, nullptr, s, out), 1);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    defined = 7;
    EXPECT_EQ(pntsDefCylinder(0, nullptr, nullptr, &defined, &s), 1);
    EXPECT_EQ(defined, 0);
    EXPECT_EQ(pntsEvalCylinder2(0, nullptr, nullptr, s, out), 1);
    defined = 7;
    EXPECT_EQ(pntsDefCircle(0, nullptr, &defined, &r, c, coef), 1);
    EXPECT_EQ(defined, 0);
    EXPECT_EQ(r, 0.0);
    defined = 7;
    EXPECT_EQ(pntsDefSphere(0, nullptr, nullptr, &defined, &s), 1);
    EXPECT_EQ(defined, 0);
    EXPECT_EQ(pntsCalcSphereProp(0, nullptr, nullptr, frame), 1);
    EXPECT_EQ(pntsEvalSphere2(0, nullptr, nullptr, s, out), 1);
    EXPECT_EQ(mathPrincipalAxis2d(0, nullptr, c, frame), 1);
    // The cube's corners: an exactly singular sphere system; a sphere of
    // radius sqrt(3) or none, never a NaN.
    std::vector<double> cube;
    std::vector<double> nrm;
    for (int k = 0; k < 8; ++k) {
        const double v[3] = {k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 4 ? 1.0 : -1.0};
        cube.insert(cube.end(), v, v + 3);
        nrm.insert(nrm.end(), {v[0] / std::sqrt(3.0), v[1] / std::sqrt(3.0), v[2] / std::sqrt(3.0)});
    }
    PrimShape cs;
    cs.radius = 4.0;
    ASSERT_EQ(pntsDefSphere(8, cube.data(), nrm.data(), &defined, &cs), 0);
    EXPECT_NEAR(cs.radius, defined == 1 ? std::sqrt(3.0) : 4.0, 1e-10);
    for (const double v : cs.origin) {
        EXPECT_FALSE(std::isnan(v));
    }
}

TEST(KernelPrimFit2d, JacobiRotationAndSampling) {
    const double diag[4] = {2.0, 0.0, 0.0, 2.0};
    double val[2];
    double vec[4];
    ASSERT_EQ(mathEgnEq2(diag, val, vec), 0);
    EXPECT_NEAR(vec[0], std::cos(kPi / 4), 1e-15);
    EXPECT_NEAR(vec[1], -std::sin(kPi / 4), 1e-15);
    EXPECT_NEAR(val[0], 2.0, 1e-15);
    EXPECT_NEAR(val[1], 2.0, 1e-15);
    double v2[2] = {val[0], val[1]};
    double q2[4] = {vec[0], vec[1], vec[2], vec[3]};
    ASSERT_EQ(mathSortEgnVec2(v2, q2), 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(q2[k], vec[k]);
    }

    // A general symmetric matrix against Eigen.
    const double m[4] = {3.0, 1.2, 1.2, -0.5};
    ASSERT_EQ(mathEgnEq2(m, val, vec), 0);
    ASSERT_EQ(mathSortEgnVec2(val, vec), 0);
    Eigen::Matrix2d em;
    em << 3.0, 1.2, 1.2, -0.5;
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> es(em);
    EXPECT_NEAR(val[0], es.eigenvalues()(1), 1e-12);
    EXPECT_NEAR(val[1], es.eigenvalues()(0), 1e-12);
    EXPECT_NEAR(std::abs(vec[0] * es.eigenvectors()(0, 1) + vec[1] * es.eigenvectors()(1, 1)), 1.0, 1e-12);
    EXPECT_GE(vec[0] * vec[3] - vec[1] * vec[2], 0.0);

    // 65 points: the sampled axes use every second point (the even ones).
    std::vector<double> p;
    for (int i = 0; i < 65; ++i) {
        p.insert(p.end(), {static_cast<double>(i), i % 2 ? 10.0 : 0.0});
    }
    double cs[2];
    double ca[2];
    double fs[4];
    double fa[4];
    ASSERT_EQ(mathPrincipalAxis2d(65, p.data(), cs, fs), 0);
    mathPrincipalAxis2dAll(65, p.data(), ca, fa);
    EXPECT_DOUBLE_EQ(cs[0], 32.0);
    EXPECT_DOUBLE_EQ(cs[1], 0.0);
    EXPECT_NEAR(ca[1], 320.0 / 65.0, 1e-12);
    EXPECT_NEAR(std::abs(fs[0]), 1.0, 1e-12);
    EXPECT_NEAR(fs[2], -fs[1], 1e-15);
    EXPECT_NEAR(fs[3], fs[0], 1e-15);
}
