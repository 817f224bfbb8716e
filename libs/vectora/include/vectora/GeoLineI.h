#pragma once

#include <numerix/PointT.h>
#include <vectora/GeoCurveI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Unbounded straight line P(t) = origin + t direction (kind code 7). Its own
// operations follow clone of GeoCurveI, in this order.
class VECTORA_EXPORT GeoLineI : public GeoCurveI {
public:
    ~GeoLineI() override;

    // Two or three components by dimension.
    virtual void getOrigin(Numerix::PointT<double, 3>& origin) const = 0;
    virtual const Numerix::PointT<double, 3>& getOrigin() const = 0;
    virtual void getDirection(Numerix::PointT<double, 3>& direction) const = 0;
    virtual const Numerix::PointT<double, 3>& getDirection() const = 0;
    virtual void setOrigin(const Numerix::PointT<double, 3>& origin) = 0;
    // Without the flag the direction is normalised (false when too short);
    // with the flag it is stored unchanged and false is returned.
    virtual bool setDirection(const Numerix::PointT<double, 3>& direction, bool unchanged) = 0;
};

} // namespace Vectora
