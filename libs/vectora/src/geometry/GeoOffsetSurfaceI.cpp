#include <vectora/GeoOffsetSurfaceI.h>

namespace Vectora {

GeoOffsetSurfaceI::~GeoOffsetSurfaceI() = default;

} // namespace Vectora
