#include <vectora/GeoOffsetCurveOnSurfaceI.h>

namespace Vectora {

GeoOffsetCurveOnSurfaceI::~GeoOffsetCurveOnSurfaceI() = default;

} // namespace Vectora
