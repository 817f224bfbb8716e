#include <platform/MemoryStatus.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Platform {

namespace {

// A "<field>:   <n> kB" line of /proc/self/status, in bytes.
std::uint64_t statusFieldBytes(const char* field)
{
    std::FILE* file = std::fopen("/proc/self/status", "re");
    if (file == nullptr)
        return 0;
    const std::size_t length = std::strlen(field);
    char line[256];
    std::uint64_t bytes = 0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            unsigned long long kib = 0;
            if (std::sscanf(line + length + 1, "%llu", &kib) == 1)
                bytes = static_cast<std::uint64_t>(kib) * 1024u;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

} // namespace

std::uint64_t totalPhysicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t processResidentBytes() { return statusFieldBytes("VmRSS"); }

std::uint64_t processPeakResidentBytes() { return statusFieldBytes("VmHWM"); }

} // namespace Platform
