#pragma once

#include <numerix/PointT.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Plane through an origin with a unit normal; (u, v) parameters once its axes
// are set (kind code 11). Its own operations follow clone of GeoSurfaceI, in
// this order.
class VECTORA_EXPORT GeoPlaneI : public GeoSurfaceI {
public:
    ~GeoPlaneI() override;

    virtual void getOrigin(double* origin) const = 0;
    virtual const Numerix::PointT<double, 3>& getOrigin() const = 0;
    virtual void getNormal(double* normal) const = 0;
    virtual const Numerix::PointT<double, 3>& getNormal() const = 0;
    // False while the axes are not set.
    virtual bool getAxes(double* uAxis, double* vAxis) const = 0;
    virtual bool getAxes(Numerix::PointT<double, 3>& uAxis, Numerix::PointT<double, 3>& vAxis) const = 0;
    // (u, v) where the line through the point along the direction meets the plane.
    virtual int getIntersectionParameter(const Numerix::PointT<double, 3>& point, const Numerix::PointT<double, 3>& direction, double* uv) const = 0;
    virtual int getParameter(const Numerix::PointT<double, 3>& point, double* uv) const = 0;
    virtual int getParameter(const Numerix::PointT<double, 3>& point, double& u, double& v) const = 0;
    // Orthogonal projection; always true.
    virtual bool projectPoint(const Numerix::PointT<double, 3>& point, Numerix::PointT<double, 3>& projected) const = 0;
    virtual bool projectPoint(Numerix::PointT<double, 3>& point) const = 0;
    virtual void setOrigin(const double* origin) = 0;
    virtual void setOrigin(const Numerix::PointT<double, 3>& origin) = 0;
    virtual bool setNormal(const double* normal) = 0;
    virtual bool setNormal(const Numerix::PointT<double, 3>& normal) = 0;
    virtual bool setUAxis(const double* direction, bool check) = 0;
    virtual bool setUAxis(const Numerix::PointT<double, 3>& direction, bool check) = 0;
    virtual bool setVAxis(const double* direction, bool check) = 0;
    virtual bool setVAxis(const Numerix::PointT<double, 3>& direction, bool check) = 0;
    // Negates the normal and the axis of the direction (0 u, else v).
    virtual int reverse(int direction) = 0;
    virtual int getDirectionComponents(const Numerix::PointT<double, 3>& direction, double* uv) const = 0;
};

} // namespace Vectora
