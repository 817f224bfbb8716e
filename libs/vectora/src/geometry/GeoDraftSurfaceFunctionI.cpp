#include <vectora/GeoDraftSurfaceFunctionI.h>

namespace Vectora {

GeoDraftSurfaceFunctionI::~GeoDraftSurfaceFunctionI() = default;

} // namespace Vectora
