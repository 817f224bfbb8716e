#pragma once

#include <vectora/GeoCurveFunctionI.h>
#include <vectora/VectoraExport.h>

namespace Flexora {
class VolumeFunctionI;
}

namespace Vectora {

// A curve function carried point by point through a deformation of space
// (kind code 17). Neither the curve nor the field is owned; both must outlive
// this object, which follows later changes of either. Its own operations
// follow evalDerivatives, in this order.
class VECTORA_EXPORT GeoDeformedCurveFunctionI : public GeoCurveFunctionI {
public:
    ~GeoDeformedCurveFunctionI() override;

    virtual bool setVolumeFunction(const Flexora::VolumeFunctionI* volumeFunction) = 0;
    virtual bool setCurve(const GeoCurveFunctionI* curve) = 0;
};

} // namespace Vectora
