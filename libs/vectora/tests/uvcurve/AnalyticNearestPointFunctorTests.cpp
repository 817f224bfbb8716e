// Closed-form nearest-point functors against Open CASCADE projections onto
// the same planes, cylinders, cones and spheres, and their axis and pole cases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <gp_Ax3.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

#include "../../src/approximators/uvcurve/ConeNearestPointFunctor.h"
#include "../../src/approximators/uvcurve/CylinderNearestPointFunctor.h"
#include "../../src/approximators/uvcurve/PlaneNearestPointFunctor.h"
#include "../../src/approximators/uvcurve/SphereNearestPointFunctor.h"

using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSemiAngle = 0.4;

// One oblique frame for every surface; x is perpendicular to z.
const double kOrigin[3] = {1.0, -2.0, 0.5};
const double kRef[3] = {1.0, 0.0, 0.0};
const double kOblique[3] = {0.0, 0.6, 0.8};
// Points on an upright axis are exactly on it, so the axis and pole cases
// use this one.
const double kUpright[3] = {0.0, 0.0, 1.0};

gp_Ax3 occtFrame(const double* axis) {
    return gp_Ax3(gp_Pnt(kOrigin[0], kOrigin[1], kOrigin[2]), gp_Dir(axis[0], axis[1], axis[2]),
                  gp_Dir(kRef[0], kRef[1], kRef[2]));
}

// A surface, its functor, its Open CASCADE twin and the map from the twin's
// parameters to ours.
struct Subject {
    std::unique_ptr<Vectora::GeoSurfaceI> surface;
    std::unique_ptr<Vectora::NearestPointFunctorI> functor;
    Handle(Geom_Surface) reference;
    std::function<void(double&, double&)> fromReference = [](double&, double&) {};
    bool periodicU = false;
};

struct Kind {
    std::string name;
    std::function<Subject()> make;
    // Sampling range of our parameters and of the offset along the normal.
    double u0, u1, v0, v1, h;
};

Subject plane(const double* axis = kOblique) {
    Subject s;
    auto p = GeometricFactory::createGeoPlane(kOrigin, axis, kRef);
    s.functor = std::make_unique<Vectora::PlaneNearestPointFunctor>(*p);
    s.surface = std::move(p);
    s.reference = new Geom_Plane(occtFrame(axis));
    return s;
}

Subject cylinder(const double* axis = kOblique) {
    Subject s;
    auto c = GeometricFactory::createGeoCylinder(kOrigin, axis, kRef, 2.0);
    s.functor = std::make_unique<Vectora::CylinderNearestPointFunctor>(*c);
    s.surface = std::move(c);
    s.reference = new Geom_CylindricalSurface(occtFrame(axis), 2.0);
    s.periodicU = true;
    return s;
}

Subject cone(const double* axis = kOblique) {
    Subject s;
    auto c = GeometricFactory::createGeoCone(kOrigin, axis, kRef, 2.0, kSemiAngle, Numerix::eRadian);
    s.functor = std::make_unique<Vectora::ConeNearestPointFunctor>(*c);
    s.surface = std::move(c);
    s.reference = new Geom_ConicalSurface(occtFrame(axis), kSemiAngle, 2.0);
    // The twin measures v along the ruling, we along the axis.
    s.fromReference = [](double&, double& v) { v *= std::cos(kSemiAngle); };
    s.periodicU = true;
    return s;
}

Subject sphere(const double* axis = kOblique) {
    Subject s;
    auto c = GeometricFactory::createGeoSphere(kOrigin, axis, kRef, 3.0);
    s.functor = std::make_unique<Vectora::SphereNearestPointFunctor>(*c);
    s.surface = std::move(c);
    s.reference = new Geom_SphericalSurface(occtFrame(axis), 3.0);
    s.periodicU = true;
    return s;
}

const Kind kKinds[] = {
    {"plane", [] { return plane(); }, -5, 5, -5, 5, 3.0},
    {"cylinder", [] { return cylinder(); }, 0, 2 * kPi, -4, 4, 1.5},
    // Well away from the apex (v = -2 / tan(0.4), about -4.7).
    {"cone", [] { return cone(); }, 0, 2 * kPi, -2, 4, 0.8},
    {"sphere", [] { return sphere(); }, 0, 2 * kPi, -1.3, 1.3, 2.0},
};

double angleGap(double a, double b) {
    const double d = std::remainder(a - b, 2 * kPi);
    return std::fabs(d);
}

TEST(AnalyticNearestPointFunctor, MatchesOpenCascadeProjection) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Subject s = kind.make();
        ASSERT_TRUE(s.surface && s.functor);
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> ur(kind.u0, kind.u1), vr(kind.v0, kind.v1), hr(-kind.h, kind.h);
        for (int i = 0; i < 300; ++i) {
            double n[3];
            Point3 p;
            const double u = ur(rng), v = vr(rng), h = hr(rng);
            ASSERT_EQ(0, s.surface->evalNormal(u, v, n));
            ASSERT_EQ(0, s.surface->evalPoint(u, v, p));
            const Point3 q(p[0] + h * n[0], p[1] + h * n[1], p[2] + h * n[2]);

            double uv[2] = {0, 0};
            ASSERT_EQ(Vectora::eGeoSuccess, s.functor->getNearestPointParameter(q.data(), uv)) << i;

            GeomAPI_ProjectPointOnSurf projection(gp_Pnt(q[0], q[1], q[2]), s.reference);
            ASSERT_GT(projection.NbPoints(), 0) << i;
            double ru = 0, rv = 0;
            projection.LowerDistanceParameters(ru, rv);
            s.fromReference(ru, rv);

            Point3 foot;
            ASSERT_EQ(0, s.surface->evalPoint(uv[0], uv[1], foot));
            EXPECT_NEAR(foot.distance(q), projection.LowerDistance(), 1e-9) << i;
            if (s.periodicU) {
                EXPECT_GE(uv[0], 0.0) << i;
                EXPECT_LT(uv[0], 2 * kPi) << i;
                EXPECT_LT(angleGap(uv[0], ru), 1e-9) << i;
            } else {
                EXPECT_NEAR(uv[0], ru, 1e-9) << i;
            }
            EXPECT_NEAR(uv[1], rv, 1e-9) << i;

            // The start changes nothing.
            const double start[2] = {u + 1.0, v - 1.0};
            double again[2] = {0, 0};
            ASSERT_EQ(Vectora::eGeoSuccess, s.functor->getNearestPointParameter(q.data(), start, again));
            EXPECT_EQ(uv[0], again[0]);
            EXPECT_EQ(uv[1], again[1]);
        }
    }
}

// Points where the closed form has no unique answer, or sits on its seam, on
// surfaces with an upright axis so that points on it are exactly on it.
struct SpecialCase {
    std::string name;
    Subject (*make)(const double*);
    Point3 point;
    int status;  // expected; for a failure only its sign is checked
    double u, v;
};

Point3 onAxis(double height) { return Point3(kOrigin[0], kOrigin[1], kOrigin[2] + height); }

Point3 offAxis(double height, double angle, double radius) {
    return Point3(kOrigin[0] + radius * std::cos(angle), kOrigin[1] + radius * std::sin(angle), kOrigin[2] + height);
}

TEST(AnalyticNearestPointFunctor, AxisPoleAndSeamPoints) {
    const SpecialCase cases[] = {
        {"plane origin", plane, onAxis(0.0), 0, 0.0, 0.0},
        {"one above the plane origin", plane, onAxis(1.0), 0, 0.0, 0.0},
        {"cylinder axis", cylinder, onAxis(1.5), -1, 0, 0},
        {"cylinder reference direction", cylinder, offAxis(0.7, 0.0, 2.5), 0, 0.0, 0.7},
        {"cylinder just before the seam", cylinder, offAxis(-0.3, -1e-9, 1.0), 0, 2 * kPi - 1e-9, -0.3},
        {"cone axis", cone, onAxis(0.5), Vectora::eGeoOnAxis, 0.0, 0.5},
        {"sphere north pole", sphere, onAxis(3.0), Vectora::eGeoOnAxis, 0.0, kPi / 2},
        {"sphere south pole", sphere, onAxis(-4.0), Vectora::eGeoOnAxis, 0.0, -kPi / 2},
        {"sphere seam", sphere, offAxis(0.0, -1e-9, 5.0), 0, 2 * kPi - 1e-9, 0.0},
    };
    for (const SpecialCase& c : cases) {
        SCOPED_TRACE(c.name);
        Subject s = c.make(kUpright);
        double uv[2] = {-7, -7};
        const int status = s.functor->getNearestPointParameter(c.point.data(), uv);
        if (c.status < 0) {
            EXPECT_LT(status, 0);
            continue;
        }
        ASSERT_EQ(c.status, status);
        // On the seam 2 pi - 1e-9 and 0 are equally right; u stays in [0, 2 pi).
        EXPECT_LT(angleGap(c.u, uv[0]), 1e-7);
        EXPECT_GE(uv[0], 0.0);
        EXPECT_LT(uv[0], 2 * kPi);
        EXPECT_NEAR(c.v, uv[1], 1e-12);
    }
}

} // namespace
