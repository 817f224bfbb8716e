#pragma once

#include <memory>

#include <numerix/PointT.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// An owned directrix C(u) swept along a vector D: S(u, v) = C(u) + v D (kind
// code 12). Its own operations follow clone of GeoSurfaceI, in this order.
class VECTORA_EXPORT GeoTabulatedCylinderI : public GeoSurfaceI {
public:
    ~GeoTabulatedCylinderI() override;

    virtual void setGeneratrixDirection(const double* direction) = 0;
    virtual void setGeneratrixDirection(const Numerix::PointT<double, 3>& direction) = 0;
    // Takes ownership and sets the caller's pointer to null; -3 for null.
    virtual int setDirectrix(GeoCurveI*& directrix) = 0;
    // -3 for an empty pointer.
    virtual int setDirectrix(std::unique_ptr<GeoCurveI>&& directrix) = 0;
    virtual const Numerix::PointT<double, 3>& getGeneratrixDirection() const = 0;
    virtual void getGeneratrixDirection(double* direction) const = 0;
    // Ownership stays with the surface.
    virtual GeoCurveI* getDirectrix() const = 0;
};

} // namespace Vectora
