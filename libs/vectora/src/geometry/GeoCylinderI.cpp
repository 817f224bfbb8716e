#include <vectora/GeoCylinderI.h>

namespace Vectora {

GeoCylinderI::~GeoCylinderI() = default;

} // namespace Vectora
