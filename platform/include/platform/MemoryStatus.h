#pragma once

#include <platform/PlatformExport.h>

#include <cstdint>

namespace Platform {

// Bytes; 0 when the figure cannot be read.
PLATFORM_EXPORT std::uint64_t totalPhysicalMemoryBytes();
// The process's resident set now and at its peak.
PLATFORM_EXPORT std::uint64_t processResidentBytes();
PLATFORM_EXPORT std::uint64_t processPeakResidentBytes();

} // namespace Platform
