#include <vectora/GeoSplineCurveI.h>

namespace Vectora {

GeoSplineCurveI::~GeoSplineCurveI() = default;

} // namespace Vectora
