#include <basekit/CommonUtility.h>

#include <platform/MemoryStatus.h>

std::uint64_t getSystemStatus(int kind)
{
    switch (kind) {
    case 10:
        return Platform::totalPhysicalMemoryBytes();
    case 11:
        // The nearest Linux figure to the committed private memory.
        return Platform::processResidentBytes();
    default:
        return 0;
    }
}

std::uint64_t* getTraceFunctionLevel()
{
    static std::uint64_t level = 0;
    return &level;
}
