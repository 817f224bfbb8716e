#include "model/HistoryCapacity.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>

#include <basekit/CommonUtility.h>

namespace {

std::atomic<int> lastCapacity{0}; // 0: not computed yet

} // namespace

int historyCapacityFromMemory(std::uint64_t totalBytes, std::uint64_t usedBytes)
{
    int raw = INT_MIN;
    if (usedBytes != 0) {
        const double q = static_cast<double>(totalBytes) * 0.7 / static_cast<double>(usedBytes);
        if (q < 2147483648.0)
            raw = static_cast<int>(q);
    }
    std::printf("#undo buffer size = [%d][%d](%d)", static_cast<int>(totalBytes / 1048576),
                static_cast<int>(usedBytes / 1048576), raw);
    const int capacity = std::clamp(raw, 2, 20);
    std::printf("(%d)\n", capacity);
    std::fflush(stdout);
    return capacity;
}

int recomputeHistoryCapacity()
{
    const int capacity = historyCapacityFromMemory(getSystemStatus(10), getSystemStatus(11));
    lastCapacity = capacity;
    return capacity;
}

int sharedHistoryCapacity()
{
    const int capacity = lastCapacity;
    return capacity != 0 ? capacity : recomputeHistoryCapacity();
}

int getUndoCapacity(int)
{
    return sharedHistoryCapacity();
}
