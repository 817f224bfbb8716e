#include <vectora/GeoLineI.h>

namespace Vectora {

GeoLineI::~GeoLineI() = default;

} // namespace Vectora
