#pragma once

#include <numerix/EAngleMeasure.h>
#include <vectora/GeoTorusI.h>

#include "geometry/detail/RotationalFrame.h"
#include "geometry/detail/SurfaceEvaluation.h"

namespace Vectora {

// Torus P(u, v) = centre + (R + r cos w) e(u) + r sin w axis with w = v plus
// the minor start angle.
class GeoTorus final : public detail::SurfaceEvaluation<GeoTorusI> {
public:
    // Centre 0, axis z, radii 10 and 5, frame not set.
    GeoTorus();
    // Centre and axis stored as given; frame not set. Throws
    // std::bad_exception when a radius is 1e-14 or less.
    GeoTorus(const Point3& center, const Point3& axis, double majorRadius, double minorRadius);
    // Full frame; throws std::bad_exception for a radius of 1e-14 or less, a
    // too short axis or reference direction, or one parallel to the axis.
    GeoTorus(const double* center, const double* axis, const double* referenceDirection, double majorRadius,
             double minorRadius);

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

    Point3 getCenter() const override;
    Point3 getAxis() const override;
    double getMajorRadius() const override;
    double getMinorRadius() const override;
    bool getReferenceDirection(Point3& direction) const override;
    bool getSecondDirection(Point3& direction) const override;
    double getMinorStartAngle(Numerix::EAngleMeasure unit) const override;
    int getParameterMode() const override;
    int getParameter(const Point3& point, double& u, double& v) const override;
    bool projectPoint(const Point3& point, Point3& projected) const override;
    bool projectPoint(Point3& point) const override;
    void setCenter(const double* center) override;
    void setCenter(const Point3& center) override;
    bool setAxis(const double* axis) override;
    bool setAxis(const Point3& axis) override;
    bool setMajorRadius(double radius) override;
    bool setMinorRadius(double radius) override;
    bool setReferenceDirection(const double* direction, bool check) override;
    bool setReferenceDirection(const Point3& direction, bool check) override;
    void setMinorStartAngle(double angle, Numerix::EAngleMeasure unit) override;
    void setParameterMode(int sense) override;
    int reverse(int direction) override;

protected:
    int evaluate(double u, double v, int order, Point3* rows, int uSide) const override;

private:
    detail::RotationalFrame m_frame;
    double m_majorRadius;
    double m_minorRadius;
    double m_startAngle;
};

} // namespace Vectora
