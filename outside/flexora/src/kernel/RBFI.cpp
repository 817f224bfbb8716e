#include <flexora/RBFI.h>

namespace Flexora {

RBFI::~RBFI() = default;

} // namespace Flexora
