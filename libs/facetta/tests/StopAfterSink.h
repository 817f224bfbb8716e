#pragma once

// Progress sinks for tests: one that asks the running operation to stop, one
// that stops at once, one that records the reported percentages.

#include <facetta/PolyProgressManagerI.h>

#include <atomic>
#include <vector>

namespace FacettaTestSinks {

// Asks to stop from its (after + 1)-th query on; counts the queries. Safe to
// query from several workers.
class StopAfter final : public Facetta::PolyProgressManagerI {
public:
    explicit StopAfter(int after) : m_after(after) {}
    void updateProgress(int) override {}
    bool checkStopRequest() override { return m_calls.fetch_add(1) >= m_after; }
    bool checkCancel(bool) override { return false; }
    void updateModel(const Facetta::PolyHedronI*, bool) override {}
    bool isUpdateTime() override { return false; }
    int calls() const { return m_calls.load(); }

private:
    const int m_after;
    std::atomic<int> m_calls{0};
};

// Asks to stop on every query; answers cancel queries with `cancel`.
class StopAtOnce final : public Facetta::PolyProgressManagerI {
public:
    explicit StopAtOnce(bool cancel = false) : m_cancel(cancel) {}
    void updateProgress(int percent) override { percents.push_back(percent); }
    bool checkStopRequest() override { return true; }
    bool checkCancel(bool) override { return m_cancel; }
    void updateModel(const Facetta::PolyHedronI*, bool) override {}
    bool isUpdateTime() override { return false; }
    std::vector<int> percents;

private:
    const bool m_cancel;
};

// Records the reported percentages; never stops.
class ProgressLog final : public Facetta::PolyProgressManagerI {
public:
    void updateProgress(int percent) override { reports.push_back(percent); }
    bool checkStopRequest() override { return false; }
    bool checkCancel(bool) override { return false; }
    void updateModel(const Facetta::PolyHedronI*, bool) override {}
    bool isUpdateTime() override { return false; }
    std::vector<int> reports;
};

} // namespace FacettaTestSinks
