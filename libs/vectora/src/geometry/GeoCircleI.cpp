#include <vectora/GeoCircleI.h>

namespace Vectora {

GeoCircleI::~GeoCircleI() = default;

} // namespace Vectora
