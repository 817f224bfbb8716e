#pragma once

#include <memory>

#include <numerix/PointT.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// An owned generatrix rotated about an axis (kind code 16): u the angle, v the
// generatrix parameter. Its own operations follow clone of GeoSurfaceI, in
// this order.
class VECTORA_EXPORT GeoSurfaceOfRevolutionI : public GeoSurfaceI {
public:
    ~GeoSurfaceOfRevolutionI() override;

    virtual void getAxisPoint(double* point) const = 0;
    virtual Numerix::PointT<double, 3> getAxisPoint() const = 0;
    virtual void getAxisDirection(double* direction) const = 0;
    virtual Numerix::PointT<double, 3> getAxisDirection() const = 0;
    // Ownership stays with the surface.
    virtual GeoCurveI* getGeneratrix() const = 0;
    // Non-zero anti-clockwise about the axis, 0 clockwise.
    virtual int getRotationDirection() const = 0;
    virtual void setAxisPoint(const double* point) = 0;
    virtual void setAxisPoint(const Numerix::PointT<double, 3>& point) = 0;
    // False when shorter than 1e-14; stored normalised.
    virtual bool setAxisDirection(const double* direction) = 0;
    virtual bool setAxisDirection(const Numerix::PointT<double, 3>& direction) = 0;
    virtual void setRotationDirection(int direction) = 0;
    virtual void setGeneratrix(std::unique_ptr<GeoCurveI>&& generatrix) = 0;
    // Not supported: always -100.
    virtual int reservedOperation() const = 0;
};

} // namespace Vectora
