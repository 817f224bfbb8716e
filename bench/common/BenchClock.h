#pragma once
// Clocks and thread counts shared by the benchmark programs.

#include <algorithm>
#include <ctime>
#include <thread>

namespace bench {

// CPU time of the calling thread: steadier than wall time on a shared machine.
inline double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

inline double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// CPU time of the calling thread spent in f().
template <class F>
double timed(F&& f) {
    const double t0 = threadSeconds();
    f();
    return threadSeconds() - t0;
}

inline int hardwareThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace bench
