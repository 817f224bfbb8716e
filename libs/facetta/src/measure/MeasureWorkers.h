#pragma once
// Worker plan shared by the batch measurements: T = usable threads - 1
// workers over consecutive chunks when a batch has more than 100 items and
// T > 1, else one pass on the calling thread.

#include <facetta/FacettaExport.h>

#include <cstdint>
#include <functional>
#include <vector>

class MultiThreadProgressManagerI;

namespace Facetta::measure {

// Forces the worker count of the batch measurements (count > 0), or goes back
// to the usable thread count (count <= 0). For tests and benchmarks, which
// must reach the parallel plan on any machine; not for the application.
FACETTA_EXPORT void setBatchWorkerOverride(int count);
FACETTA_EXPORT int getBatchWorkerOverride();

// The override when set, else Numerix::usableThreadCount() - 1.
int batchWorkerCount();

inline bool runsParallel(std::int32_t n, int workers) { return n > 100 && workers > 1; }

// Runs pass(worker, begin, end) for every worker w of `workers` on a thread
// of its own over [w c, (w + 1) c) with c = n / workers, the last worker up
// to n, and joins them all. A thread that cannot be started has its range run
// on the calling thread; an exception of a pass is rethrown here once every
// thread is joined. The statuses come back in worker order.
std::vector<int> runChunks(std::int32_t n, int workers,
                           const std::function<int(int worker, std::int32_t begin, std::int32_t end)>& pass);

// Progress of one pass over [begin, end): ten reports per range, each
// followed by the stop query. Without a splitter it never stops.
class PassProgress {
public:
    PassProgress(MultiThreadProgressManagerI* splitter, int worker, std::int32_t begin, std::int32_t end);
    // Called before index i; true when the pass is to end there.
    bool stopBefore(std::int32_t i);

private:
    MultiThreadProgressManagerI* m_splitter;
    int m_worker;
    std::int64_t m_begin;
    std::int64_t m_length;
    std::int64_t m_step;
    std::int64_t m_mark;
};

} // namespace Facetta::measure
