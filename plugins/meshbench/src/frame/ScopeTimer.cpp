#include "frame/ScopeTimer.h"

#include <platform/MonotonicClock.h>

#include <iomanip>
#include <iostream>

ScopeTimer::ScopeTimer(std::string name)
    : name_(std::move(name)), processClock_(std::clock()), startTick_(Platform::monotonicMilliseconds())
{
}

ScopeTimer::~ScopeTimer()
{
    const double seconds = static_cast<double>(Platform::monotonicMilliseconds() - startTick_) / 1000.0;
    std::cout << std::fixed << std::setprecision(6) << name_ << ":" << seconds << "( - )" << " sec" << std::endl;
}
