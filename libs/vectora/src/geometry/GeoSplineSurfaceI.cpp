#include <vectora/GeoSplineSurfaceI.h>

namespace Vectora {

GeoSplineSurfaceI::~GeoSplineSurfaceI() = default;

} // namespace Vectora
