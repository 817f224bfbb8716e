#include <vectora/GeoConicSectionCurveI.h>

namespace Vectora {

GeoConicSectionCurveI::~GeoConicSectionCurveI() = default;

} // namespace Vectora
