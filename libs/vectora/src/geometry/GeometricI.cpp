#include <vectora/GeometricI.h>

namespace Vectora {

GeometricI::~GeometricI() = default;

} // namespace Vectora
