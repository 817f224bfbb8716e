#pragma once
// Shared pieces of the distance and thickness measurement tests: a forced
// worker count for the batches and progress sinks that stop a run.

#include "measure/MeasureWorkers.h"

#include <numerix/ProgressManagerI.h>

#include <atomic>

namespace measuretest {

// Forces the batch worker count for the life of the guard.
class WorkerOverride {
public:
    explicit WorkerOverride(int count) : m_previous(Facetta::measure::getBatchWorkerOverride()) {
        Facetta::measure::setBatchWorkerOverride(count);
    }
    ~WorkerOverride() { Facetta::measure::setBatchWorkerOverride(m_previous); }
    WorkerOverride(const WorkerOverride&) = delete;
    WorkerOverride& operator=(const WorkerOverride&) = delete;

private:
    int m_previous;
};

// Answers the stop query true from its (after + 1)-th call on; counts the
// progress reports. Safe to call from several workers.
class StopAfter final : public ProgressManagerI {
public:
    explicit StopAfter(int after) : m_after(after) {}
    void updateProgress(int) override { ++m_reports; }
    bool checkStopRequest() override { return m_calls.fetch_add(1) >= m_after; }
    int reports() const { return m_reports.load(); }
    int calls() const { return m_calls.load(); }

private:
    const int m_after;
    std::atomic<int> m_calls{0};
    std::atomic<int> m_reports{0};
};

} // namespace measuretest
