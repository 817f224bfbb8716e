#include <vectora/GeoSurfaceI.h>

namespace Vectora {

GeoSurfaceI::~GeoSurfaceI() = default;

} // namespace Vectora
