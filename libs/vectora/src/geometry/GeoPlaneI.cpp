#include <vectora/GeoPlaneI.h>

namespace Vectora {

GeoPlaneI::~GeoPlaneI() = default;

} // namespace Vectora
