// Creation functions of the curve functions and the deformed surface function.
#include <vectora/GeometricFactory.h>

#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>

#include "geometry/GeoDeformedCurveFunction.h"
#include "geometry/GeoDeformedSurfaceFunction.h"
#include "geometry/GeoOffsetCurveOnSurface.h"
#include "geometry/GeoProjectedCurveFunction.h"

namespace Vectora {

std::unique_ptr<GeoDeformedCurveFunctionI> GeometricFactory::createDeformedCurveFunction()
{
    try {
        return std::make_unique<GeoDeformedCurveFunction>();
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<GeoProjectedCurveFunctionI> GeometricFactory::createProjectedCurveFunction()
{
    try {
        return std::make_unique<GeoProjectedCurveFunction>();
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<GeoOffsetCurveOnSurfaceI> GeometricFactory::createOffsetCurveOnSurface(GeoSurfaceFunctionI& surface,
                                                                                       GeoCurveFunctionI& uvCurve,
                                                                                       double offset)
{
    try {
        if (uvCurve.getDimension() != 2) return nullptr;
        return std::make_unique<GeoOffsetCurveOnSurface>(surface, uvCurve, offset);
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<GeoDeformedSurfaceFunctionI> GeometricFactory::createDeformedSurfaceFunction()
{
    try {
        return std::make_unique<GeoDeformedSurfaceFunction>();
    } catch (...) {
        return nullptr;
    }
}

} // namespace Vectora
