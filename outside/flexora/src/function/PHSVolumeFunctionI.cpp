#include <flexora/PHSVolumeFunctionI.h>

namespace Flexora {

PHSVolumeFunctionI::~PHSVolumeFunctionI() = default;

} // namespace Flexora
