#pragma once

#include <numerix/PointT.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// Ruled surface leaving a directrix at a draft angle against a draft direction
// (kind code 23). Its own operations follow evalNormal of GeoSurfaceFunctionI,
// in this order; they do not change rulings already computed.
class VECTORA_EXPORT GeoDraftSurfaceFunctionI : public GeoSurfaceFunctionI {
public:
    ~GeoDraftSurfaceFunctionI() override;

    // Normalised; false (kept as passed) when shorter than 2^-52.
    virtual bool setDraftDirection(const Numerix::PointT<double, 3>& direction) = 0;
    // unit non-zero: radians, 0: degrees.
    virtual bool setDraftAngle(double angle, int unit) = 0;
    // Non-zero left (+angle), 0 right (-angle).
    virtual bool setDraftSide(int side) = 0;
    // 1 backward (tangent reversed), 0 forward.
    virtual bool setDirectrixDirection(int direction) = 0;
    // False for a value of 0 or less.
    virtual bool setTolerance(double tolerance) = 0;
};

} // namespace Vectora
