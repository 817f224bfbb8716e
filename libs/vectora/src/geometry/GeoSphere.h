#pragma once

#include <vectora/GeoSphereI.h>

#include "geometry/detail/RotationalFrame.h"
#include "geometry/detail/SurfaceEvaluation.h"

namespace Vectora {

// Sphere P(u, v) = centre + R cos v e(u) + R sin v axis with longitude u and
// latitude v in [-pi/2, pi/2]. Evaluable once both the pole axis and the
// reference direction are set.
class GeoSphere final : public detail::SurfaceEvaluation<GeoSphereI> {
public:
    // Centre 0, radius 10, axis z (not marked set), x not set.
    GeoSphere();
    // Throws std::bad_exception for a radius of 1e-14 or less.
    GeoSphere(const Point3& center, double radius);
    // Throws std::bad_exception for a radius of 1e-14 or less, a too short
    // axis or reference direction, or one parallel to the axis.
    GeoSphere(const double* center, const double* axis, const double* referenceDirection, double radius);

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const override;

    bool getParameterBox(Numerix::AABBT<double, 2>& box) const override;
    bool getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const override;
    int transform(const Numerix::Matrix4& matrix) override;
    std::unique_ptr<GeoSurfaceI> clone() const override;

    void getCenter(double* center) const override;
    Point3 getCenter() const override;
    bool getAxis(double* axis) const override;
    bool getAxis(Point3& axis) const override;
    double getRadius() const override;
    bool getReferenceDirection(double* direction) const override;
    bool getReferenceDirection(Point3& direction) const override;
    bool getSecondDirection(double* direction) const override;
    bool getSecondDirection(Point3& direction) const override;
    int getParameterMode() const override;
    int getParameter(const Point3& point, double& longitude, double& latitude) const override;
    bool projectPoint(const Point3& point, Point3& projected) const override;
    bool projectPoint(Point3& point) const override;
    void setCenter(const double* center) override;
    void setCenter(const Point3& center) override;
    bool setAxis(const double* axis) override;
    bool setAxis(const Point3& axis) override;
    bool setRadius(double radius) override;
    bool setReferenceDirection(const double* direction, bool check) override;
    bool setReferenceDirection(const Point3& direction, bool check) override;
    void setParameterMode(int sense) override;
    int reverse(int direction) override;

protected:
    int evaluate(double u, double v, int order, Point3* rows, int uSide) const override;

private:
    detail::RotationalFrame m_frame;
    double m_radius;
};

} // namespace Vectora
