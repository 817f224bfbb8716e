// Shared behaviour of the geometry interfaces: the point forms of curve
// evaluation, and the normal and curvature that surfaces inherit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/ResultI.h>
#include <flexora/VolumeFunctionI.h>

using Point3 = Numerix::PointT<double, 3>;

namespace {

// Planar unit circle implementing the array forms only.
class PlanarCircle final : public Vectora::GeoCurveFunctionI {
public:
    void log(LoggerI&, ELogLevel) const override {}
    int getGeometricType() const override { return 26; }
    int getDimension() const override { return 2; }
    int getMaxDerivativeOrder() const override { return 3; }
    bool getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& r, double) const override
    {
        r.clear();
        return true;
    }
    bool getPeriodicity(int* kind, Numerix::RangeT<double>*) const override
    {
        *kind = 2;
        return true;
    }
    using GeoCurveFunctionI::evalPoint;
    using GeoCurveFunctionI::evalDeriv1;
    using GeoCurveFunctionI::evalDeriv2;
    using GeoCurveFunctionI::evalDeriv3;
    int evalPoint(double t, double* p) const override { return write(t, 0, p); }
    int evalDeriv1(double t, double* p, int) const override { return write(t, 1, p); }
    int evalDeriv2(double t, double* p, int) const override { return write(t, 2, p); }
    int evalDeriv3(double t, double* p, int) const override { return write(t, 3, p); }
    int evalDerivatives(Point3* rows, double t, int order, int) const override
    {
        for (int k = 0; k <= order; ++k) write(t, k, rows[k].data());
        return 0;
    }

private:
    static int write(double t, int k, double* p)
    {
        // Derivative k of (cos t, sin t) is (cos(t + k pi/2), sin(t + k pi/2)).
        p[0] = std::cos(t + k * M_PI / 2);
        p[1] = std::sin(t + k * M_PI / 2);
        return 0;
    }
};

// Paraboloid z = a u^2 + b v^2 over the plane.
class Paraboloid final : public Vectora::GeoSurfaceFunctionI {
public:
    Paraboloid(double a, double b) : m_a(a), m_b(b) {}
    void log(LoggerI&, ELogLevel) const override {}
    int getGeometricType() const override { return 26; }
    int getDimension() const override { return 3; }
    int getMaxDerivativeOrder() const override { return 2; }
    bool getDegenerateRanges(std::vector<Vectora::DegenerateUVRangeS>& r, double) const override
    {
        r.clear();
        return true;
    }
    bool getPeriodicity(Vectora::ESurfaceParameter, int* kind, Numerix::RangeT<double>*) const override
    {
        *kind = 2;
        return true;
    }
    using GeoSurfaceFunctionI::evalPoint;
    using GeoSurfaceFunctionI::evalDeriv1;
    using GeoSurfaceFunctionI::evalDeriv2;
    using GeoSurfaceFunctionI::evalDeriv3;
    int evalPoint(double u, double v, double* p) const override
    {
        Point3 e[6];
        entries(u, v, e);
        e[0].copyTo(p);
        return 0;
    }
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int, int) const override
    {
        Point3 e[6];
        entries(u, v, e);
        e[0].copyTo(p);
        e[1].copyTo(su);
        e[2].copyTo(sv);
        return 0;
    }
    int evalDeriv2(double, double, double*, double*, double*, double*, double*, double*, int, int) const override
    {
        return Vectora::eGeoNotSupported;
    }
    int evalDeriv3(double, double, double*, double*, double*, double*, double*, double*, double*, double*, double*,
                   double*, int, int) const override
    {
        return Vectora::eGeoNotSupported;
    }
    int evalDerivatives(Point3* out, double u, double v, int order, int, int) const override
    {
        if (order < 0 || order > 2) return Vectora::eGeoNotSupported;
        Point3 e[6];
        entries(u, v, e);
        for (int i = 0; i < (order + 1) * (order + 2) / 2; ++i) out[i] = e[i];
        return 0;
    }

private:
    void entries(double u, double v, Point3* e) const
    {
        e[0] = Point3(u, v, m_a * u * u + m_b * v * v);
        e[1] = Point3(1, 0, 2 * m_a * u);
        e[2] = Point3(0, 1, 2 * m_b * v);
        e[3] = Point3(0, 0, 2 * m_a);
        e[4] = Point3(0, 0, 0);
        e[5] = Point3(0, 0, 2 * m_b);
    }
    double m_a, m_b;
};

class StatusHolder final : public ResultI {
public:
    int getStatus() const override { return m_status; }
    void setStatus(int status) override { m_status = status; }

private:
    int m_status = -12;
};

} // namespace

TEST(GeometricInterfaces, PointFormsOfPlanarCurveKeepThirdCoordinate)
{
    PlanarCircle circle;
    const Vectora::GeoCurveFunctionI& curve = circle;
    Point3 p(0, 0, 9);
    ASSERT_EQ(curve.evalPoint(0.0, p), 0);
    EXPECT_EQ(p, Point3(1, 0, 9));
    ASSERT_EQ(curve.evalDeriv2(0.0, p, -1), 0);
    EXPECT_NEAR(p[0], -1.0, 1e-15);
    EXPECT_EQ(p[2], 9.0);
}

TEST(GeometricInterfaces, InheritedNormalAndCurvature)
{
    const Paraboloid bowl(1.0, 0.25);
    double n[3];
    ASSERT_EQ(bowl.evalNormal(0.0, 0.0, n), 0);
    EXPECT_EQ(Point3(n), Point3(0, 0, 1));
    Point3 np;
    ASSERT_EQ(bowl.evalNormal(1.0, 0.0, np), 0);
    EXPECT_NEAR(np[0], -2.0 / std::sqrt(5.0), 1e-15);

    // At the apex the principal curvatures are 2a and 2b along u and v.
    double k1 = 0, k2 = 0;
    Point3 d1, d2;
    ASSERT_EQ(bowl.getCurvature(0.0, 0.0, &k1, &k2, d1, d2), 0);
    EXPECT_NEAR(k1, 2.0, 1e-14);
    EXPECT_NEAR(k2, 0.5, 1e-14);
    EXPECT_NEAR(std::fabs(d1[0]), 1.0, 1e-14);
    EXPECT_NEAR(std::fabs(d2[1]), 1.0, 1e-14);

    // A round bowl is umbilic at its apex.
    const Paraboloid round(1.0, 1.0);
    EXPECT_EQ(round.getCurvature(0.0, 0.0, &k1, &k2, nullptr, nullptr), Vectora::eGeoOnAxis);
    EXPECT_NEAR(k1, 2.0, 1e-14);
    EXPECT_NEAR(k2, 2.0, 1e-14);
}

TEST(GeometricInterfaces, ResultHolderBase)
{
    std::unique_ptr<ResultI> holder = std::make_unique<StatusHolder>();
    EXPECT_EQ(holder->getStatus(), -12);
    holder->setStatus(0);
    EXPECT_EQ(holder->getStatus(), 0);
}
