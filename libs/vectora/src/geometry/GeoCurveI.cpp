#include <vectora/GeoCurveI.h>

namespace Vectora {

GeoCurveI::~GeoCurveI() = default;

} // namespace Vectora
