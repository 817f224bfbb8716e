#include <vectora/GeoRuledSurfaceI.h>

namespace Vectora {

GeoRuledSurfaceI::~GeoRuledSurfaceI() = default;

} // namespace Vectora
