#include "operators/TplPairingWorkers.h"

#include <numerix/UsableThreads.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Arbex {

namespace {

std::mutex& settingsMutex() {
    static std::mutex m;
    return m;
}
TplWorkerStarter& starterSetting() {
    static TplWorkerStarter s;
    return s;
}
unsigned& countSetting() {
    static unsigned c = 0;
    return c;
}

} // namespace

void setPairingWorkerStarter(TplWorkerStarter starter) {
    std::lock_guard<std::mutex> lock(settingsMutex());
    starterSetting() = std::move(starter);
}

void setPairingWorkerCount(unsigned count) {
    std::lock_guard<std::mutex> lock(settingsMutex());
    countSetting() = count;
}

void runPairingRanges(std::size_t count, std::size_t minParallel,
                      const std::function<void(std::size_t, std::size_t)>& work) {
    TplWorkerStarter starter;
    unsigned workers = 0;
    {
        std::lock_guard<std::mutex> lock(settingsMutex());
        starter = starterSetting();
        workers = countSetting();
    }
    if (workers == 0) workers = Numerix::usableThreadCount();
    if (count <= minParallel || workers <= 1) {
        work(0, count);
        return;
    }
    // More workers than items would only give empty ranges.
    const std::size_t ranges = std::min<std::size_t>(workers, count);
    const std::size_t chunk = count / ranges;
    std::vector<std::thread> started;
    started.reserve(ranges);
    std::size_t next = 0;
    for (std::size_t r = 0; r < ranges; ++r) {
        const std::size_t begin = r * chunk;
        const std::size_t end = r + 1 == ranges ? count : begin + chunk;
        std::function<void()> job = [&work, begin, end] { work(begin, end); };
        std::thread worker;
        try {
            worker = starter ? starter(std::move(job)) : std::thread(std::move(job));
        } catch (...) {
        }
        // No thread (system limits, memory): the rest is ours.
        if (!worker.joinable()) break;
        started.push_back(std::move(worker));
        next = end;
    }
    if (next < count) work(next, count);
    for (std::thread& t : started)
        if (t.joinable()) t.join();
}

} // namespace Arbex
