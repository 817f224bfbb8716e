// Kind codes, clones and rigid transforms of every analytic class: a moved
// object evaluates to the moved points of the original.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <numerix/MathematicalOperator.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoEllipseI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoOffsetSurfaceI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoRuledSurfaceI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoSurfaceOfRevolutionI.h>
#include <vectora/GeoTabulatedCylinderI.h>
#include <vectora/GeoTorusI.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;

namespace {

const double kOrigin[3] = {0.5, -1, 2};
const double kAxis[3] = {1, 2, 2};
const double kRef[3] = {2, -1, 0};

std::unique_ptr<Vectora::GeoCurveI> ellipse() {
    const double c[3] = {1, 2, 0.5}, major[3] = {1, 1, 0}, minor[3] = {-1, 1, 0.5};
    return GeometricFactory::createGeoEllipse(3, c, major, minor, 3.0, 1.5);
}

std::unique_ptr<Vectora::GeoCurveI> circle() {
    const double c[3] = {4, 0, 1}, n[3] = {0, 1, 0.2}, x[3] = {1, 0, 0};
    return GeometricFactory::createGeoCircle(c, n, x, 1.0);
}

Numerix::Matrix4 rigidMotion() {
    Numerix::Matrix4 m;
    const double axis[3] = {0.3, -1, 0.4};
    Numerix::MathematicalOperator::getTransformMatrixFromAxisAndAngle(axis, 1.1, Numerix::eRadian, m);
    m.setTranslation(Point3(3, -2, 5));
    return m;
}

struct SurfaceCase {
    std::string name;
    int kind;
    std::function<std::unique_ptr<Vectora::GeoSurfaceI>()> make;
    double u0, u1, v0, v1;
};

std::vector<SurfaceCase> surfaces() {
    return {
        {"plane", 11, [] { return GeometricFactory::createGeoPlane(kOrigin, kAxis, kRef); }, -3, 3, -3, 3},
        {"cylinder", 13, [] { return GeometricFactory::createGeoCylinder(kOrigin, kAxis, kRef, 2.0); }, -3, 3, -3, 3},
        {"cone", 14,
         [] { return GeometricFactory::createGeoCone(kOrigin, kAxis, kRef, 2.0, 20, Numerix::eDegree); }, -3, 3, -3,
         3},
        {"sphere", 15, [] { return GeometricFactory::createGeoSphere(kOrigin, kAxis, kRef, 3.0); }, -3, 3, -1.5, 1.5},
        {"torus", 19, [] { return GeometricFactory::createGeoTorus(kOrigin, kAxis, kRef, 4.0, 1.0); }, -3, 3, -3, 3},
        {"tabulated cylinder", 12,
         [] { return GeometricFactory::createGeoTabulatedCylinder(ellipse(), Point3(0, 1, 2)); }, -3, 3, -3, 3},
        {"surface of revolution", 16,
         [] {
             auto g = circle();
             return GeometricFactory::createGeoSurfaceOfRevolution(kOrigin, kAxis, g);
         },
         -3, 3, -3, 3},
        {"ruled surface", 20,
         [] {
             return GeometricFactory::createGeoRuledSurface(ellipse(), {0, 2}, circle(), {1, 4}, Numerix::eForward);
         },
         0, 1, 0, 1},
        {"offset surface", 21,
         [] {
             return GeometricFactory::createGeoOffsetSurface(
                 GeometricFactory::createGeoTorus(kOrigin, kAxis, kRef, 4.0, 1.0), 0.5);
         },
         -3, 3, -3, 3},
    };
}

TEST(AnalyticTransforms, SurfacesMoveRigidly) {
    const Numerix::Matrix4 m = rigidMotion();
    for (const SurfaceCase& c : surfaces()) {
        SCOPED_TRACE(c.name);
        auto original = c.make();
        ASSERT_TRUE(original);
        EXPECT_EQ(c.kind, original->getGeometricType());
        EXPECT_EQ(3, original->getDimension());
        auto moved = original->clone();
        ASSERT_TRUE(moved);
        EXPECT_EQ(c.kind, moved->getGeometricType());
        ASSERT_EQ(0, moved->transform(m));
        for (int i = 0; i <= 6; ++i) {
            const double u = c.u0 + (c.u1 - c.u0) * i / 6.0;
            const double v = c.v0 + (c.v1 - c.v0) * ((i * 5) % 7) / 6.0;
            Point3 p, q, n, nq;
            ASSERT_EQ(0, original->evalPoint(u, v, p));
            ASSERT_EQ(0, moved->evalPoint(u, v, q));
            EXPECT_LT((m * p - q).length(), 1e-12 * (1 + q.length()));
            if (original->evalNormal(u, v, n) == 0 && moved->evalNormal(u, v, nq) == 0) {
                Point3 turned;
                Numerix::MathematicalOperator::rotationVector(turned, m, n);
                EXPECT_LT((turned - nq).length(), 1e-12);
            }
        }
    }
}

TEST(AnalyticTransforms, CurvesMoveRigidlyAndReportTheirKinds) {
    const Numerix::Matrix4 m = rigidMotion();
    struct Case {
        std::string name;
        int kind;
        std::unique_ptr<Vectora::GeoCurveI> curve;
        int periodicKind;
    };
    const double o[3] = {1, 2, 3}, d[3] = {1, 1, 0};
    std::vector<Case> cases;
    cases.push_back({"line", 7, GeometricFactory::createGeoLine(3, o, d), 2});
    cases.push_back({"circle", 6, circle(), 1});
    cases.push_back({"ellipse", 8, ellipse(), 1});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, c.curve->getGeometricType());
        int kind = 0;
        EXPECT_TRUE(c.curve->getPeriodicity(&kind, nullptr));
        EXPECT_EQ(c.periodicKind, kind);
        std::vector<Vectora::DegenerateRangeS> ranges(2);
        EXPECT_TRUE(c.curve->getDegenerateRanges(ranges, 1e-6));
        EXPECT_TRUE(ranges.empty());
        auto moved = c.curve->clone();
        ASSERT_TRUE(moved);
        ASSERT_EQ(0, moved->transform(m));
        for (double t : {-2.0, 0.0, 0.7, 3.0}) {
            Point3 p, q;
            c.curve->evalPoint(t, p);
            moved->evalPoint(t, q);
            EXPECT_LT((m * p - q).length(), 1e-12 * (1 + q.length()));
        }
    }
}

} // namespace
