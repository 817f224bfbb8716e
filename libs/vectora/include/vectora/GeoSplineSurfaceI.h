#pragma once

#include <vector>

#include <vectora/GeoSurfaceI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Grid of polynomial patches in the power basis (kind code 9). Directions: 0 u,
// 1 v. Its own operations follow clone of GeoSurfaceI, in this order.
class VECTORA_EXPORT GeoSplineSurfaceI : public GeoSurfaceI {
public:
    ~GeoSplineSurfaceI() override;

    virtual int getBreakPointCount(int direction) const = 0;
    virtual bool getBreakPoints(int direction, std::vector<double>& breakPoints) const = 0;
    virtual int getDegree(int direction) const = 0;
};

} // namespace Vectora
