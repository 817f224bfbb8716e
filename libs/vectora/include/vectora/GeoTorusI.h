#pragma once

#include <numerix/EAngleMeasure.h>
#include <numerix/PointT.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Torus (kind code 19): u the angle about the axis, v the tube angle (plus
// the minor start angle). Its own operations follow clone of GeoSurfaceI, in
// this order.
class VECTORA_EXPORT GeoTorusI : public GeoSurfaceI {
public:
    ~GeoTorusI() override;

    virtual Numerix::PointT<double, 3> getCenter() const = 0;
    virtual Numerix::PointT<double, 3> getAxis() const = 0;
    virtual double getMajorRadius() const = 0;
    virtual double getMinorRadius() const = 0;
    virtual bool getReferenceDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual bool getSecondDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual double getMinorStartAngle(Numerix::EAngleMeasure unit) const = 0;
    virtual int getParameterMode() const = 0;
    virtual int getParameter(const Numerix::PointT<double, 3>& point, double& u, double& v) const = 0;
    virtual bool projectPoint(const Numerix::PointT<double, 3>& point, Numerix::PointT<double, 3>& projected) const = 0;
    virtual bool projectPoint(Numerix::PointT<double, 3>& point) const = 0;
    virtual void setCenter(const double* center) = 0;
    virtual void setCenter(const Numerix::PointT<double, 3>& center) = 0;
    virtual bool setAxis(const double* axis) = 0;
    virtual bool setAxis(const Numerix::PointT<double, 3>& axis) = 0;
    virtual bool setMajorRadius(double radius) = 0;
    virtual bool setMinorRadius(double radius) = 0;
    virtual bool setReferenceDirection(const double* direction, bool check) = 0;
    virtual bool setReferenceDirection(const Numerix::PointT<double, 3>& direction, bool check) = 0;
    virtual void setMinorStartAngle(double angle, Numerix::EAngleMeasure unit) = 0;
    virtual void setParameterMode(int sense) = 0;
    virtual int reverse(int direction) = 0;
};

} // namespace Vectora
