#pragma once

#include <platform/PlatformExport.h>

#include <cstdint>

namespace Platform {

// Milliseconds of a clock that never goes back, from an unspecified start;
// only differences mean something.
PLATFORM_EXPORT std::uint64_t monotonicMilliseconds();

} // namespace Platform
