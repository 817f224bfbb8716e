#include <flexora/PHSVolumeFunctionI.h>
#include <flexora/VolumeFunctionI.h>

namespace Flexora {

VolumeFunctionI::~VolumeFunctionI() = default;
PHSVolumeFunctionI::~PHSVolumeFunctionI() = default;

} // namespace Flexora
