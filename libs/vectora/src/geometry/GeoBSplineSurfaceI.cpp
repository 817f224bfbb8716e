#include <vectora/GeoBSplineSurfaceI.h>

namespace Vectora {

GeoBSplineSurfaceI::~GeoBSplineSurfaceI() = default;

} // namespace Vectora
