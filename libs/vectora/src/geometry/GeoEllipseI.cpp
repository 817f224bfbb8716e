#include <vectora/GeoEllipseI.h>

namespace Vectora {

GeoEllipseI::~GeoEllipseI() = default;

} // namespace Vectora
