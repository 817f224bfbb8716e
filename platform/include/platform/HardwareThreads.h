#pragma once

#include <platform/PlatformExport.h>

namespace Platform {

// The number of threads the hardware runs at once; at least 1.
PLATFORM_EXPORT unsigned hardwareThreadCount();

} // namespace Platform
