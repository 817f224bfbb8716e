#include "model/ScopedStopwatch.h"

#include <iomanip>
#include <iostream>

#include <platform/MonotonicClock.h>

ScopedStopwatch::ScopedStopwatch(std::string name) : m_name(std::move(name)), m_start(Platform::monotonicMilliseconds())
{
}

ScopedStopwatch::~ScopedStopwatch()
{
    if (m_running)
        report();
}

void ScopedStopwatch::report()
{
    if (!m_running)
        return;
    m_running = false;
    const auto elapsed = static_cast<std::uint32_t>(Platform::monotonicMilliseconds() - m_start);
    std::cout << std::fixed << std::setprecision(6) << m_name << ":" << elapsed / 1000.0 << "( - )"
              << " sec" << std::endl;
    m_name.clear();
}
