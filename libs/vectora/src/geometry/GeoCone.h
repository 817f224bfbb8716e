#pragma once

#include <numerix/EAngleMeasure.h>
#include <vectora/GeoConeI.h>

#include "geometry/detail/RotationalFrame.h"
#include "geometry/detail/SurfaceEvaluation.h"

namespace Vectora {

// Circular cone P(u, v) = origin + (r + v tan a) e(u) + v axis with r the
// radius of the reference circle at v = 0 and a the semi-angle.
class GeoCone final : public detail::SurfaceEvaluation<GeoConeI> {
public:
    // Origin 0, axis z, semi-angle pi/4, radius 10, frame not set.
    GeoCone();
    // Full frame; throws std::bad_exception for a too short axis or reference
    // direction, one parallel to the axis, or a semi-angle whose tangent is 0
    // or infinite. The radius is not checked.
    GeoCone(const double* origin, const double* axis, const double* referenceDirection, double radius,
            double semiAngle, Numerix::EAngleMeasure unit);

    // A semi-angle (radians) for which the cone is a proper cone: neither a
    // cylinder (0) nor a plane (a right angle).
    static bool isProperSemiAngle(double radians);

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
    double getSemiAngle(Numerix::EAngleMeasure unit) const override;
    bool getReferenceDirection(double* direction) const override;
    bool getReferenceDirection(Point3& direction) const override;
    bool getSecondDirection(double* direction) const override;
    bool getSecondDirection(Point3& direction) const override;
    int getParameterMode() const override;
    void setOrigin(const double* origin) override;
    void setOrigin(const Point3& origin) override;
    bool setAxis(const double* axis) override;
    bool setAxis(const Point3& axis) override;
    bool setRadius(double radius) override;
    bool setSemiAngle(double angle, Numerix::EAngleMeasure unit) override;
    bool setReferenceDirection(const double* direction, bool check) override;
    bool setReferenceDirection(const Point3& direction, bool check) override;
    void setParameterMode(int sense) override;
    int getParameter(const Point3& point, double& angle, double& v) const override;
    int reverse(int direction) override;

protected:
    int evaluate(double u, double v, int order, Point3* rows, int uSide) const override;

private:
    void update();

    detail::RotationalFrame m_frame;
    double m_semiAngle;
    double m_radius;
    double m_tangent;
    double m_apex;
};

} // namespace Vectora
