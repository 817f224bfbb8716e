#pragma once

#include <numerix/PointT.h>
#include <vectora/GeometricI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// A point geometry.
class VECTORA_EXPORT GeoPointI : public GeometricI {
public:
    ~GeoPointI() override;

    // Copies getDimension() coordinates out.
    virtual bool getCoordinates(double* coordinates) const = 0;
    // The point with three coordinates.
    virtual bool getPoint(Numerix::PointT<double, 3>& point) const = 0;
    // Copies getDimension() coordinates in.
    virtual bool setCoordinates(const double* coordinates) = 0;
    // Sets three coordinates.
    virtual bool setPoint(const Numerix::PointT<double, 3>& point) = 0;
};

} // namespace Vectora
