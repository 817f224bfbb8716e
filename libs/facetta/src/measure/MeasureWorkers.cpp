#include "measure/MeasureWorkers.h"

#include <numerix/MultiThreadProgressManagerI.h>
#include <numerix/UsableThreads.h>

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace Facetta::measure {

namespace {

std::atomic<int> g_override{0};

} // namespace

void setBatchWorkerOverride(int count) { g_override.store(count > 0 ? count : 0); }

int getBatchWorkerOverride() { return g_override.load(); }

int batchWorkerCount() {
    const int forced = g_override.load();
    if (forced > 0) return forced;
    return static_cast<int>(Numerix::usableThreadCount()) - 1;
}

std::vector<int> runChunks(std::int32_t n, int workers,
                           const std::function<int(int, std::int32_t, std::int32_t)>& pass) {
    std::vector<int> statuses(static_cast<std::size_t>(workers), 0);
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(workers));
    const std::int32_t chunk = n / workers;
    auto run = [&](int w) {
        const std::int32_t begin = w * chunk;
        const std::int32_t end = w + 1 == workers ? n : begin + chunk;
        try {
            statuses[static_cast<std::size_t>(w)] = pass(w, begin, end);
        } catch (...) {
            errors[static_cast<std::size_t>(w)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<int> leftOver;
    threads.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        try {
            threads.emplace_back(run, w);
        } catch (const std::system_error&) {
            leftOver.push_back(w);
        }
    }
    for (int w : leftOver) run(w);
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    return statuses;
}

PassProgress::PassProgress(MultiThreadProgressManagerI* splitter, int worker, std::int32_t begin, std::int32_t end)
    : m_splitter(splitter), m_worker(worker), m_begin(begin), m_length(std::int64_t(end) - begin),
      m_step(m_length / 10), m_mark(m_length / 10) {}

bool PassProgress::stopBefore(std::int32_t i) {
    if (!m_splitter) return false;
    const std::int64_t k = i - m_begin;
    if (k <= m_mark) return false;
    m_splitter->updateWorkerProgress(m_worker, static_cast<int>(100 * k / m_length));
    m_mark += m_step;
    return m_splitter->checkStopRequest();
}

} // namespace Facetta::measure
