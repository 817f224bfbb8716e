#pragma once

#include <vectora/GeoPointI.h>

namespace Vectora {

// A free point with its own coordinates (third coordinate 0 in 2D).
class GeoPoint final : public GeoPointI {
public:
    GeoPoint(int dimension, const double* coordinates);
    GeoPoint(const GeoPoint&) = default;

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    bool getCoordinates(double* coordinates) const override;
    bool getPoint(Numerix::PointT<double, 3>& point) const override;
    bool setCoordinates(const double* coordinates) override;
    bool setPoint(const Numerix::PointT<double, 3>& point) override;

private:
    int count() const { return m_dimension == 2 ? 2 : 3; }

    int m_dimension;
    Numerix::PointT<double, 3> m_coordinates;
};

} // namespace Vectora
