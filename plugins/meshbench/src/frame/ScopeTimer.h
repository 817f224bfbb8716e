#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A named stopwatch that writes "name:seconds( - ) sec" to standard output
// when it ends.
class ScopeTimer {
public:
    explicit ScopeTimer(std::string name);
    ~ScopeTimer();
    ScopeTimer(const ScopeTimer&) = delete;
    ScopeTimer& operator=(const ScopeTimer&) = delete;

private:
    std::string name_;
    std::clock_t processClock_;
    double factor_ = 0.001;
    std::uint64_t startTick_;
};
