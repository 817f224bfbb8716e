#include <vectora/GeoProjectedCurveFunctionI.h>

namespace Vectora {

GeoProjectedCurveFunctionI::~GeoProjectedCurveFunctionI() = default;

} // namespace Vectora
