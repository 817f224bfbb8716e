#include <vectora/GeoSurfaceOfRevolutionI.h>

namespace Vectora {

GeoSurfaceOfRevolutionI::~GeoSurfaceOfRevolutionI() = default;

} // namespace Vectora
