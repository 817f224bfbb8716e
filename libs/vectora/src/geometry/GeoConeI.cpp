#include <vectora/GeoConeI.h>

namespace Vectora {

GeoConeI::~GeoConeI() = default;

} // namespace Vectora
