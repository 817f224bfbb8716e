#pragma once

#include <flexora/FlexoraExport.h>

namespace Flexora {

// The library's name, for diagnostics.
FLEXORA_EXPORT const char* libraryName();

} // namespace Flexora
