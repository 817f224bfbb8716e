#pragma once

#include <cstdint>

// How many states the undo histories keep: seven tenths of the physical
// memory divided by what the process uses now, between 2 and 20. Prints
// "#undo buffer size = [T MiB][U MiB](raw)" and "(clamped)" on one line.
int historyCapacityFromMemory(std::uint64_t totalBytes, std::uint64_t usedBytes);

// The display, model and memento histories must hold the same number of
// states, or entry k of one stops showing entry k of another. So the
// capacity is computed once per request and shared: initDisplayHistory(2)
// measures the memory once (recomputeHistoryCapacity, which prints the line)
// and the other histories take that value (sharedHistoryCapacity, or
// getUndoCapacity by name) instead of measuring again.
int recomputeHistoryCapacity();
// The value of the last recomputation; the first call computes it.
int sharedHistoryCapacity();

// sharedHistoryCapacity for callers that reach the display by name.
extern "C" __attribute__((visibility("default"))) int getUndoCapacity(int unused);
