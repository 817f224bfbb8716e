#pragma once

#include <numerix/PointT.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Sphere (kind code 15): u the longitude, v the latitude in [-pi/2, pi/2].
// Its own operations follow clone of GeoSurfaceI, in this order.
class VECTORA_EXPORT GeoSphereI : public GeoSurfaceI {
public:
    ~GeoSphereI() override;

    virtual void getCenter(double* center) const = 0;
    virtual Numerix::PointT<double, 3> getCenter() const = 0;
    // False while the axis is not set.
    virtual bool getAxis(double* axis) const = 0;
    virtual bool getAxis(Numerix::PointT<double, 3>& axis) const = 0;
    virtual double getRadius() const = 0;
    virtual bool getReferenceDirection(double* direction) const = 0;
    virtual bool getReferenceDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual bool getSecondDirection(double* direction) const = 0;
    virtual bool getSecondDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual int getParameterMode() const = 0;
    virtual int getParameter(const Numerix::PointT<double, 3>& point, double& longitude, double& latitude) const = 0;
    virtual bool projectPoint(const Numerix::PointT<double, 3>& point, Numerix::PointT<double, 3>& projected) const = 0;
    virtual bool projectPoint(Numerix::PointT<double, 3>& point) const = 0;
    virtual void setCenter(const double* center) = 0;
    virtual void setCenter(const Numerix::PointT<double, 3>& center) = 0;
    virtual bool setAxis(const double* axis) = 0;
    virtual bool setAxis(const Numerix::PointT<double, 3>& axis) = 0;
    virtual bool setRadius(double radius) = 0;
    virtual bool setReferenceDirection(const double* direction, bool check) = 0;
    virtual bool setReferenceDirection(const Numerix::PointT<double, 3>& direction, bool check) = 0;
    virtual void setParameterMode(int sense) = 0;
    virtual int reverse(int direction) = 0;
};

} // namespace Vectora
