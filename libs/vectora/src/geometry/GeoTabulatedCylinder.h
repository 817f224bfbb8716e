#pragma once

#include <memory>

#include <vectora/GeoTabulatedCylinderI.h>

#include "geometry/detail/SurfaceEvaluation.h"

namespace Vectora {

// A curve swept along a fixed vector: S(u, v) = C(u) + v D. The directrix is
// owned; D is used as given (its length is the unit of v).
class GeoTabulatedCylinder final : public detail::SurfaceEvaluation<GeoTabulatedCylinderI> {
public:
    // No directrix, direction (0, 0, 1).
    GeoTabulatedCylinder();
    // Takes the curve (the caller's pointer becomes empty); throws
    // std::bad_exception for an empty curve.
    GeoTabulatedCylinder(std::unique_ptr<GeoCurveI>& directrix, const Point3& direction);
    // Takes ownership of the curve; throws std::bad_exception for null.
    GeoTabulatedCylinder(GeoCurveI* directrix, const Point3& direction);
    // Clones the directrix; a failed clone throws std::bad_alloc.
    GeoTabulatedCylinder(const GeoTabulatedCylinder& other);
    GeoTabulatedCylinder& operator=(const GeoTabulatedCylinder&) = delete;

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

    void setGeneratrixDirection(const double* direction) override;
    void setGeneratrixDirection(const Point3& direction) override;
    int setDirectrix(GeoCurveI*& directrix) override;
    int setDirectrix(std::unique_ptr<GeoCurveI>&& directrix) override;
    const Point3& getGeneratrixDirection() const override;
    void getGeneratrixDirection(double* direction) const override;
    GeoCurveI* getDirectrix() const override;

protected:
    int evaluate(double u, double v, int order, Point3* rows, int uSide) const override;

private:
    std::unique_ptr<GeoCurveI> m_directrix;
    Point3 m_direction;
};

} // namespace Vectora
