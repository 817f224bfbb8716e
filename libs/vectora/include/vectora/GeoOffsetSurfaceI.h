#pragma once

#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// The surface at a constant signed distance along the unit normal of a base
// surface (kind code 21). Its own operations follow clone of GeoSurfaceI, in
// this order.
class VECTORA_EXPORT GeoOffsetSurfaceI : public GeoSurfaceI {
public:
    ~GeoOffsetSurfaceI() override;

    virtual double getOffsetValue() const = 0;
    virtual bool setOffsetValue(double distance) = 0;
    // Ownership stays with the offset surface.
    virtual GeoSurfaceI* getSurface() const = 0;
};

} // namespace Vectora
