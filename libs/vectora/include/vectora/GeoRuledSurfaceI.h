#pragma once

#include <numerix/RangeT.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Straight rulings between two owned curves over the unit square (kind code
// 20). Its own operations follow clone of GeoSurfaceI, in this order.
class VECTORA_EXPORT GeoRuledSurfaceI : public GeoSurfaceI {
public:
    ~GeoRuledSurfaceI() override;

    // Ownership stays with the surface.
    virtual GeoCurveI* getCurve1() const = 0;
    virtual const Numerix::RangeT<double>& getRange1() const = 0;
    virtual GeoCurveI* getCurve2() const = 0;
    virtual const Numerix::RangeT<double>& getRange2() const = 0;
};

} // namespace Vectora
