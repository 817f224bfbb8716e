#include <flexora/StopWatch.h>

#include <chrono>

namespace Flexora {

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
constexpr std::int64_t kTicksPerMs = 10000;

} // namespace

std::int64_t StopWatch::now()
{
    // Monotonic: wall-clock adjustments must not give negative phase times.
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int StopWatch::start()
{
    m_ticks.push_back(now());
    return static_cast<int>(m_ticks.size()) - 1;
}

std::int64_t StopWatch::lap(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_ticks.size())) return 0;
    const std::int64_t t = now();
    const std::int64_t ms = (t - m_ticks[static_cast<std::size_t>(slot)]) / kTicksPerMs;
    m_ticks[static_cast<std::size_t>(slot)] = t;
    return ms;
}

std::int64_t StopWatch::elapsed(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_ticks.size())) return 0;
    return (now() - m_ticks[static_cast<std::size_t>(slot)]) / kTicksPerMs;
}

} // namespace Flexora
