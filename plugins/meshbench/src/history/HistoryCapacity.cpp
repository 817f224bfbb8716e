#include "history/HistoryCapacity.h"

#include <basekit/CommonUtility.h>
#include <modport/Modport.h>

#include <algorithm>
#include <cstdio>

namespace meshbench {

namespace {

int unclampedCapacity(std::uint64_t totalBytes, std::uint64_t usedBytes)
{
    if (usedBytes == 0)
        return 2;
    const double value = static_cast<double>(totalBytes) * 0.7 / static_cast<double>(usedBytes);
    return value >= 1.0e9 ? 1000000000 : static_cast<int>(value);
}

} // namespace

int historyCapacity(std::uint64_t totalBytes, std::uint64_t usedBytes)
{
    return std::clamp(unclampedCapacity(totalBytes, usedBytes), 2, 20);
}

int computeHistoryCapacity()
{
    const std::uint64_t total = getSystemStatus(10);
    const std::uint64_t used = getSystemStatus(11);
    const int value = unclampedCapacity(total, used);
    std::printf("#undo buffer size = [%d][%d](%d)", static_cast<int>(total >> 20), static_cast<int>(used >> 20),
                value);
    const int clamped = std::clamp(value, 2, 20);
    std::printf("(%d)\n", clamped);
    return clamped;
}

int sharedHistoryCapacity()
{
    using CapacityFunction = int (*)(int);
    const LookupFunction lookup = getRegistFunction();
    const auto display =
        lookup != nullptr ? reinterpret_cast<CapacityFunction>(lookup("Glyphview", "getUndoCapacity")) : nullptr;
    return display != nullptr ? display(0) : computeHistoryCapacity();
}

} // namespace meshbench
