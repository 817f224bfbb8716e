#include <vectora/GeoBSplineCurveI.h>

namespace Vectora {

GeoBSplineCurveI::~GeoBSplineCurveI() = default;

} // namespace Vectora
