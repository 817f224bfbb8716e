#include <vectora/GeoSphereI.h>

namespace Vectora {

GeoSphereI::~GeoSphereI() = default;

} // namespace Vectora
