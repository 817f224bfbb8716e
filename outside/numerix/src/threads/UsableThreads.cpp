#include <numerix/UsableThreads.h>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace Numerix {

namespace {

// Whole processors granted by the control group's CPU quota, 0 when none is
// set (cgroup v2 "cpu.max", else v1 "cpu.cfs_quota_us" / "cpu.cfs_period_us").
unsigned quotaThreads() {
    double quota = -1.0, period = 0.0;
    {
        std::ifstream in("/sys/fs/cgroup/cpu.max");
        std::string limit;
        if (in >> limit >> period && limit != "max") quota = std::strtod(limit.c_str(), nullptr);
    }
    if (quota < 0.0) {
        std::ifstream q("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"), p("/sys/fs/cgroup/cpu/cpu.cfs_period_us");
        if (!(q >> quota) || !(p >> period)) quota = -1.0;
    }
    if (quota <= 0.0 || period <= 0.0) return 0;
    return static_cast<unsigned>(std::max(1.0, std::ceil(quota / period)));
}

} // namespace

unsigned usableThreadCount() {
    unsigned count = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) count = static_cast<unsigned>(CPU_COUNT(&set));
    if (count == 0) count = std::max(1u, std::thread::hardware_concurrency());
    // The quota rarely changes while a process runs: read once.
    static const unsigned quota = quotaThreads();
    if (quota > 0) count = std::min(count, quota);
    return count;
}

} // namespace Numerix
