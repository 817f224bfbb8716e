#pragma once

#include <numerix/EAngleMeasure.h>
#include <numerix/PointT.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Circular cone (kind code 14) given by the radius of its reference circle
// and its semi-angle. Its own operations follow clone of GeoSurfaceI, in this
// order.
class VECTORA_EXPORT GeoConeI : public GeoSurfaceI {
public:
    ~GeoConeI() override;

    virtual void getOrigin(double* origin) const = 0;
    virtual Numerix::PointT<double, 3> getOrigin() const = 0;
    virtual void getAxis(double* axis) const = 0;
    virtual Numerix::PointT<double, 3> getAxis() const = 0;
    virtual double getRadius() const = 0;
    virtual double getSemiAngle(Numerix::EAngleMeasure unit) const = 0;
    virtual bool getReferenceDirection(double* direction) const = 0;
    virtual bool getReferenceDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual bool getSecondDirection(double* direction) const = 0;
    virtual bool getSecondDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual int getParameterMode() const = 0;
    virtual void setOrigin(const double* origin) = 0;
    virtual void setOrigin(const Numerix::PointT<double, 3>& origin) = 0;
    virtual bool setAxis(const double* axis) = 0;
    virtual bool setAxis(const Numerix::PointT<double, 3>& axis) = 0;
    virtual bool setRadius(double radius) = 0;
    virtual bool setSemiAngle(double angle, Numerix::EAngleMeasure unit) = 0;
    virtual bool setReferenceDirection(const double* direction, bool check) = 0;
    virtual bool setReferenceDirection(const Numerix::PointT<double, 3>& direction, bool check) = 0;
    virtual void setParameterMode(int sense) = 0;
    virtual int getParameter(const Numerix::PointT<double, 3>& point, double& angle, double& v) const = 0;
    virtual int reverse(int direction) = 0;
};

} // namespace Vectora
