#pragma once

#include <vectora/GeoCylinderI.h>

#include "geometry/detail/RotationalFrame.h"
#include "geometry/detail/SurfaceEvaluation.h"

namespace Vectora {

// Circular cylinder P(u, v) = origin + r e(u) + v axis, u the angle from the
// reference direction, v the height along the axis.
class GeoCylinder final : public detail::SurfaceEvaluation<GeoCylinderI> {
public:
    // Origin 0, axis z, radius 10, frame not set.
    GeoCylinder();
    // Origin and axis stored as given (the caller passes a unit axis); frame
    // not set. Throws std::bad_exception for a radius of 1e-14 or less.
    GeoCylinder(const Point3& origin, const Point3& axis, double radius);
    // Full frame; throws std::bad_exception for a too short axis or reference
    // direction or one parallel to the axis. The radius is not checked.
    GeoCylinder(const double* origin, const double* axis, const double* referenceDirection, double radius);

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

    void getOrigin(double* origin) const override;
    Point3 getOrigin() const override;
    void getAxis(double* axis) const override;
    Point3 getAxis() const override;
    double getRadius() const override;
    bool getReferenceDirection(double* direction) const override;
    bool getReferenceDirection(Point3& direction) const override;
    bool getSecondDirection(double* direction) const override;
    bool getSecondDirection(Point3& direction) const override;
    int getParameterMode() const override;
    int getParameter(const Point3& point, double& angle, double& height, Point3* radial) const override;
    bool projectPoint(const Point3& point, Point3& projected, Point3* radial) const override;
    bool projectPoint(Point3& point, Point3* radial) const override;
    void setOrigin(const double* origin) override;
    void setOrigin(const Point3& origin) override;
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
