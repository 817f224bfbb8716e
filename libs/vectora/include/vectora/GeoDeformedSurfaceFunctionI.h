#pragma once

#include <memory>

#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/VectoraExport.h>

namespace Flexora {
class VolumeFunctionI;
}

namespace Vectora {

// A base surface function carried through a deformation of space,
// S(u, v) = F(B(u, v)), with derivatives by the chain rule up to order 2
// (kind code 18). Without a field S is B. Neither is owned. Its own
// operations follow evalNormal, in this order.
class VECTORA_EXPORT GeoDeformedSurfaceFunctionI : public GeoSurfaceFunctionI {
public:
    ~GeoDeformedSurfaceFunctionI() override;

    // Null allowed.
    virtual bool setVolumeFunction(const Flexora::VolumeFunctionI* volumeFunction) = 0;
    virtual bool setSurfaceFunction(const GeoSurfaceFunctionI* base) = 0;
    virtual const GeoSurfaceFunctionI* getSurfaceFunction() const = 0;
    // A new function holding the same two pointers; null when memory runs out.
    virtual std::unique_ptr<GeoDeformedSurfaceFunctionI> clone() const = 0;
};

} // namespace Vectora
