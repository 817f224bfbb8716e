// Iso-parametric curves and uv curves lifted onto surfaces.
#include <gtest/gtest.h>

#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoCurveOnSurfaceFunction.h>
#include <vectora/GeoIsoParametricUVCurveFunction.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;

namespace {

void expectNear(const Point3& a, const Point3& b, double tolerance = 1e-13) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << i;
}

} // namespace

TEST(IsoParametricCurve, PlaneLinesAndMissingSurface) {
    const double origin[3] = {1, 2, 3};
    const double normal[3] = {0, 0, 1};
    const double a[3] = {1, 0, 0};
    auto plane = GeometricFactory::createGeoPlane(origin, normal, a);
    ASSERT_TRUE(plane);
    Vectora::GeoIsoParametricUVCurveFunction iso(*plane, 1, 0.5);
    EXPECT_EQ(iso.getGeometricType(), Vectora::eGeoCurveOnSurface);
    Point3 rows[4];
    ASSERT_GE(iso.evalDerivatives(rows, 2.0, 3, -1), 0);
    // O + c A + t B with A = x, B = y.
    expectNear(rows[0], Point3(1.5, 4, 3));
    expectNear(rows[1], Point3(0, 1, 0));
    expectNear(rows[2], Point3(0, 0, 0));
    Point3 d1;
    ASSERT_GE(iso.evalDeriv1(2.0, d1, -1), 0);
    expectNear(d1, rows[1]);
    EXPECT_EQ(iso.evalDerivatives(rows, 2.0, 4, -1), Vectora::eGeoNotSupported);

    Vectora::GeoIsoParametricUVCurveFunction empty;
    Point3 p;
    EXPECT_EQ(empty.getMaxDerivativeOrder(), 0);
    EXPECT_EQ(empty.evalPoint(0.0, p), Vectora::eGeoWrongDimension);
    EXPECT_EQ(empty.evalDeriv2(0.0, p, -1), Vectora::eGeoWrongDimension);
    int kind = 0;
    EXPECT_FALSE(empty.getPeriodicity(&kind, nullptr));
}

TEST(CurveOnSurface, StraightUVLineReproducesTheIsoCurve) {
    const double centre[3] = {0, 0, 0};
    const double axis[3] = {0, 0, 1};
    const double reference[3] = {1, 0, 0};
    auto sphere = GeometricFactory::createGeoSphere(centre, axis, reference, 2.0);
    const double uvOrigin[2] = {0, 0.3};
    const double uvDirection[2] = {1, 0};
    auto uvLine = GeometricFactory::createGeoLine(2, uvOrigin, uvDirection);
    Vectora::GeoCurveOnSurfaceFunction lifted(*uvLine, *sphere);
    Vectora::GeoIsoParametricUVCurveFunction iso(*sphere, 0, 0.3);
    EXPECT_EQ(lifted.getMaxDerivativeOrder(), 2);
    for (double t : {0.0, 0.7, 2.5}) {
        Point3 a[3];
        Point3 b[3];
        ASSERT_GE(lifted.evalDerivatives(a, t, 2, -1), 0);
        ASSERT_GE(iso.evalDerivatives(b, t, 2, -1), 0);
        for (int k = 0; k < 3; ++k) expectNear(a[k], b[k]);
        Point3 d2;
        ASSERT_GE(lifted.evalDeriv2(t, d2, -1), 0);
        expectNear(d2, b[2]);
    }
    Point3 d3;
    EXPECT_EQ(lifted.evalDeriv3(0.5, d3, -1), Vectora::eGeoNotSupported);
    Point3 rows[4];
    EXPECT_EQ(lifted.evalDerivatives(rows, 0.5, 3, -1), Vectora::eGeoNotSupported);
    // Periodicity is the uv curve's: a line is not periodic.
    int kind = 0;
    if (lifted.getPeriodicity(&kind, nullptr)) {
        EXPECT_NE(kind, 1);
    }
}
