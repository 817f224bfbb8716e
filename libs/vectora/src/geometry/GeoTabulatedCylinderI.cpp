#include <vectora/GeoTabulatedCylinderI.h>

namespace Vectora {

GeoTabulatedCylinderI::~GeoTabulatedCylinderI() = default;

} // namespace Vectora
