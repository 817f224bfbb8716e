#pragma once

#include <numerix/PointT.h>
#include <vectora/GeoCurveI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Circle P(t) = centre + r cos t X + r sin t Y, Y = normal x X (kind code 6).
// Its own operations follow clone of GeoCurveI, in this order.
class VECTORA_EXPORT GeoCircleI : public GeoCurveI {
public:
    ~GeoCircleI() override;

    virtual void getCenter(Numerix::PointT<double, 3>& center) const = 0;
    virtual const Numerix::PointT<double, 3>& getCenter() const = 0;
    virtual void getNormal(Numerix::PointT<double, 3>& normal) const = 0;
    virtual const Numerix::PointT<double, 3>& getNormal() const = 0;
    virtual double getRadius() const = 0;
    virtual double getDiameter() const = 0;
    // False while the reference directions are not set.
    virtual bool getReferenceDirection(double* direction) const = 0;
    virtual bool getReferenceDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual bool getSecondDirection(double* direction) const = 0;
    virtual bool getSecondDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual void setCenter(const double* center) = 0;
    virtual void setCenter(const Numerix::PointT<double, 3>& center) = 0;
    virtual bool setNormal(const double* normal) = 0;
    virtual bool setNormal(const Numerix::PointT<double, 3>& normal) = 0;
    virtual bool setReferenceDirection(const double* direction, bool checkPerpendicular) = 0;
    virtual bool setReferenceDirection(const Numerix::PointT<double, 3>& direction, bool checkPerpendicular) = 0;
    // False for a radius of 0 or less.
    virtual bool setRadius(double radius) = 0;
};

} // namespace Vectora
