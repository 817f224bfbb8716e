#pragma once

#include <memory>

#include <vectora/GeoSurfaceOfRevolutionI.h>

#include "geometry/detail/SurfaceEvaluation.h"

namespace Vectora {

// An owned generatrix C(v) rotated by the angle u about the axis through O
// along the unit A: S(u, v) = O + Rot(u; C(v) - O).
class GeoSurfaceOfRevolution final : public detail::SurfaceEvaluation<GeoSurfaceOfRevolutionI> {
public:
    // Normalises the axis direction (std::bad_exception, the generatrix left
    // with the caller, when it is shorter than 2^-52), then takes the
    // generatrix (an empty one is accepted).
    GeoSurfaceOfRevolution(const double* axisPoint, const double* axisDirection,
                           std::unique_ptr<GeoCurveI>& generatrix);
    // Clones the generatrix; a failed clone throws std::bad_alloc.
    GeoSurfaceOfRevolution(const GeoSurfaceOfRevolution& other);
    GeoSurfaceOfRevolution& operator=(const GeoSurfaceOfRevolution&) = delete;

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

    void getAxisPoint(double* point) const override;
    Point3 getAxisPoint() const override;
    void getAxisDirection(double* direction) const override;
    Point3 getAxisDirection() const override;
    GeoCurveI* getGeneratrix() const override;
    int getRotationDirection() const override;
    void setAxisPoint(const double* point) override;
    void setAxisPoint(const Point3& point) override;
    bool setAxisDirection(const double* direction) override;
    bool setAxisDirection(const Point3& direction) override;
    void setRotationDirection(int direction) override;
    void setGeneratrix(std::unique_ptr<GeoCurveI>&& generatrix) override;
    int reservedOperation() const override;

protected:
    int evaluate(double u, double v, int order, Point3* rows, int uSide) const override;

private:
    // j-th u-derivative of the rotation of x by the angle (c, s = cos, sin).
    Point3 rotated(int j, double c, double s, const Point3& x) const;

    Point3 m_axisPoint;
    Point3 m_axisDirection;
    int m_rotationDirection;
    std::unique_ptr<GeoCurveI> m_generatrix;
};

} // namespace Vectora
