#pragma once

#include <numerix/PointT.h>
#include <vectora/GeoCurveI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Ellipse P(t) = centre + a cos t M + b sin t m (kind code 8). Its own
// operations follow clone of GeoCurveI, in this order.
class VECTORA_EXPORT GeoEllipseI : public GeoCurveI {
public:
    ~GeoEllipseI() override;

    virtual void getCenter(Numerix::PointT<double, 3>& center) const = 0;
    virtual const Numerix::PointT<double, 3>& getCenter() const = 0;
    // 2D: (0, 0, 1) and false; 3D: M x m normalised, whether that succeeded.
    virtual bool getNormal(Numerix::PointT<double, 3>& normal) const = 0;
    virtual Numerix::PointT<double, 3> getNormal() const = 0;
    virtual double getMajorRadius() const = 0;
    virtual double getMinorRadius() const = 0;
    virtual void getMajorAxis(Numerix::PointT<double, 3>& axis) const = 0;
    virtual const Numerix::PointT<double, 3>& getMajorAxis() const = 0;
    virtual void getMinorAxis(Numerix::PointT<double, 3>& axis) const = 0;
    virtual const Numerix::PointT<double, 3>& getMinorAxis() const = 0;
    virtual void setCenter(const double* center) = 0;
    virtual void setCenter(const Numerix::PointT<double, 3>& center) = 0;
    virtual bool setMajorAxis(const double* axis) = 0;
    virtual bool setMajorAxis(const Numerix::PointT<double, 3>& axis) = 0;
    virtual bool setMinorAxis(const double* axis) = 0;
    virtual bool setMinorAxis(const Numerix::PointT<double, 3>& axis) = 0;
    // False for a negative radius.
    virtual bool setMajorRadius(double radius) = 0;
    virtual bool setMinorRadius(double radius) = 0;
};

} // namespace Vectora
