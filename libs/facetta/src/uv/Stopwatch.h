#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Facetta {

// Step timings for trace lines: slots of start ticks (100 ns) from a steady
// clock, so that a clock adjustment cannot give negative times.
class Stopwatch {
public:
    // Appends a slot started now; returns its index.
    std::size_t start() {
        m_ticks.push_back(now());
        return m_ticks.size() - 1;
    }
    // Whole milliseconds since the slot's tick; 0 for a slot that does not exist.
    std::int64_t getElapsedMs(std::size_t slot) const {
        return slot < m_ticks.size() ? (now() - m_ticks[slot]) / 10000 : 0;
    }
    // As getElapsedMs, and restarts the slot.
    std::int64_t getLapMs(std::size_t slot) {
        if (slot >= m_ticks.size()) return 0;
        const std::int64_t t = now();
        const std::int64_t ms = (t - m_ticks[slot]) / 10000;
        m_ticks[slot] = t;
        return ms;
    }

private:
    static std::int64_t now() {
        using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
        return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    std::vector<std::int64_t> m_ticks;
};

} // namespace Facetta
