#pragma once

#include <cstdint>

namespace meshbench {

// Number of full model states to keep: 0.7 of the physical memory divided by
// what the process uses now, between 2 and 20; 2 when the process figure is
// unknown (0).
int historyCapacity(std::uint64_t totalBytes, std::uint64_t usedBytes);

// historyCapacity from the machine's figures, written to standard output as
// "#undo buffer size = [total MiB][used MiB](value)(clamped)". Compute it once
// and hand the result to every history that steps in line.
int computeHistoryCapacity();

// The capacity the display measured for its own history at its last
// initDisplayHistory(2) ("getUndoCapacity" by name), so that every history
// keeps the same number of states; measured here when there is no display.
int sharedHistoryCapacity();

} // namespace meshbench
