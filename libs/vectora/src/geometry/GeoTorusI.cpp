#include <vectora/GeoTorusI.h>

namespace Vectora {

GeoTorusI::~GeoTorusI() = default;

} // namespace Vectora
