#pragma once

#include <flexora/FlexoraExport.h>

#include <cstdint>
#include <vector>

namespace Flexora {

// Timing slots for the phase lines of solver traces. Each slot holds a start
// tick (100 ns units of a monotonic clock); slots are numbered in the order
// they are started.
class FLEXORA_EXPORT StopWatch {
public:
    // Appends a slot holding the current tick and returns its index.
    int start();
    // Milliseconds since the slot's tick; the slot then restarts from now.
    // 0 for an index outside the slots.
    std::int64_t lap(int slot);
    // Milliseconds since the slot's tick, leaving the slot as it is. 0 for
    // an index outside the slots.
    std::int64_t elapsed(int slot) const;

    int getNumberOfSlots() const { return static_cast<int>(m_ticks.size()); }

    // The current tick of the clock the slots use.
    static std::int64_t now();

private:
    std::vector<std::int64_t> m_ticks;
};

} // namespace Flexora
