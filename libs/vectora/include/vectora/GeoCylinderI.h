#pragma once

#include <numerix/PointT.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Circular cylinder (kind code 13): u the angle about the axis from the
// reference direction, v the height. Its own operations follow clone of
// GeoSurfaceI, in this order.
class VECTORA_EXPORT GeoCylinderI : public GeoSurfaceI {
public:
    ~GeoCylinderI() override;

    virtual void getOrigin(double* origin) const = 0;
    virtual Numerix::PointT<double, 3> getOrigin() const = 0;
    virtual void getAxis(double* axis) const = 0;
    virtual Numerix::PointT<double, 3> getAxis() const = 0;
    virtual double getRadius() const = 0;
    // False while the frame is not set.
    virtual bool getReferenceDirection(double* direction) const = 0;
    virtual bool getReferenceDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual bool getSecondDirection(double* direction) const = 0;
    virtual bool getSecondDirection(Numerix::PointT<double, 3>& direction) const = 0;
    // 1 anti-clockwise about the axis, 0 clockwise.
    virtual int getParameterMode() const = 0;
    virtual int getParameter(const Numerix::PointT<double, 3>& point, double& angle, double& height, Numerix::PointT<double, 3>* radial = nullptr) const = 0;
    virtual bool projectPoint(const Numerix::PointT<double, 3>& point, Numerix::PointT<double, 3>& projected, Numerix::PointT<double, 3>* radial = nullptr) const = 0;
    virtual bool projectPoint(Numerix::PointT<double, 3>& point, Numerix::PointT<double, 3>* radial = nullptr) const = 0;
    virtual void setOrigin(const double* origin) = 0;
    virtual void setOrigin(const Numerix::PointT<double, 3>& origin) = 0;
    virtual bool setAxis(const double* axis) = 0;
    virtual bool setAxis(const Numerix::PointT<double, 3>& axis) = 0;
    virtual bool setRadius(double radius) = 0;
    virtual bool setReferenceDirection(const double* direction, bool check) = 0;
    virtual bool setReferenceDirection(const Numerix::PointT<double, 3>& direction, bool check) = 0;
    virtual void setParameterMode(int sense) = 0;
    // 1 reverses v, any other value u.
    virtual int reverse(int direction) = 0;
};

} // namespace Vectora
