#include <vectora/GeoDeformedCurveFunctionI.h>

namespace Vectora {

GeoDeformedCurveFunctionI::~GeoDeformedCurveFunctionI() = default;

} // namespace Vectora
