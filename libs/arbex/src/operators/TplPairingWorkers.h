#pragma once

#include <arbex/ArbexExport.h>

#include <functional>
#include <thread>

namespace Arbex {

// How the edge pairing starts its workers. Tests swap in starters that fail
// on purpose (throwing like std::thread's constructor) and fix the worker
// count, so the fall-back onto the calling thread can be exercised anywhere.
using TplWorkerStarter = std::function<std::thread(std::function<void()>)>;

// An empty starter restores plain std::thread.
ARBEX_EXPORT void setPairingWorkerStarter(TplWorkerStarter starter);
// 0 restores Numerix::usableThreadCount().
ARBEX_EXPORT void setPairingWorkerCount(unsigned count);

// Runs work(begin, end) over [0, count) cut into one consecutive range per
// worker (the last takes the rest). A worker that cannot start leaves its
// range and the ones after it to the calling thread; every started worker
// is joined before this returns. Below minParallel items, or with one
// worker, everything runs on the calling thread.
ARBEX_EXPORT void runPairingRanges(std::size_t count, std::size_t minParallel,
                                   const std::function<void(std::size_t, std::size_t)>& work);

} // namespace Arbex
