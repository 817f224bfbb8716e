#pragma once

#include <cstdint>
#include <string>

// Times one step of the display's work on the monotonic wall clock and prints
// "name:seconds( - ) sec" (six decimals) to standard output when reported or
// when the scope ends.
class ScopedStopwatch {
public:
    explicit ScopedStopwatch(std::string name);
    ~ScopedStopwatch();
    ScopedStopwatch(const ScopedStopwatch&) = delete;
    ScopedStopwatch& operator=(const ScopedStopwatch&) = delete;

    void report();

private:
    std::string m_name;
    std::uint64_t m_start;
    bool m_running = true;
};
