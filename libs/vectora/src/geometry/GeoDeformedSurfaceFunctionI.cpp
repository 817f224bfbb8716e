#include <vectora/GeoDeformedSurfaceFunctionI.h>

namespace Vectora {

GeoDeformedSurfaceFunctionI::~GeoDeformedSurfaceFunctionI() = default;

} // namespace Vectora
