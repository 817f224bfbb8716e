#pragma once

#include <vectora/GeoCurveI.h>
#include <vectora/GeoPointI.h>

namespace Vectora {

// A point defined by a curve and a parameter; its coordinates are always
// evaluated from the curve, which it refers to without owning it.
class GeoPointOnCurve final : public GeoPointI {
public:
    GeoPointOnCurve(const GeoCurveI& curve, double t);

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    bool getCoordinates(double* coordinates) const override;
    bool getPoint(Numerix::PointT<double, 3>& point) const override;
    bool setCoordinates(const double* coordinates) override;
    bool setPoint(const Numerix::PointT<double, 3>& point) override;

private:
    const GeoCurveI* m_curve;
    double m_t;
};

} // namespace Vectora
