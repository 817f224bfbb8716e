#pragma once

#include <platform/PlatformExport.h>

#include <filesystem>

namespace Platform {

// The running program file (from /proc/self/exe) and its folder; empty when
// it cannot be read.
PLATFORM_EXPORT std::filesystem::path programFile();
PLATFORM_EXPORT std::filesystem::path programFolder();

// The folder of the shared library (or program) that contains address, e.g.
// the address of one of its own functions; empty when none does.
PLATFORM_EXPORT std::filesystem::path moduleFolder(const void* address);

} // namespace Platform
