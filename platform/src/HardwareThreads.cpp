#include <platform/HardwareThreads.h>

#include <algorithm>
#include <thread>

namespace Platform {

unsigned hardwareThreadCount() { return std::max(1u, std::thread::hardware_concurrency()); }

} // namespace Platform
