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

// CPU time of every thread of the process: for one-thread rows of peers that
// start helper threads of their own (run them under `taskset -c N`).
inline double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Clock of a row on the given number of threads: process CPU time for one,
// wall time for more.
inline double rowSeconds(int threads) { return threads == 1 ? processSeconds() : wallSeconds(); }

// CPU time of the calling thread spent in f().
template <class F>
double timed(F&& f) {
    const double t0 = threadSeconds();
    f();
    return threadSeconds() - t0;
}

inline int hardwareThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace bench
