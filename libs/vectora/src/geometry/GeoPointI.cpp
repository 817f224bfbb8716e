#include <vectora/GeoPointI.h>

namespace Vectora {

GeoPointI::~GeoPointI() = default;

} // namespace Vectora
