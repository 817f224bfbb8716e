#pragma once

// A progress sink for tests that asks the running operation to stop.

#include <facetta/PolyProgressManagerI.h>

namespace FacettaTestSinks {

// Asks to stop from its (after + 1)-th query on.
class StopAfter final : public Facetta::PolyProgressManagerI {
public:
    explicit StopAfter(int after) : m_after(after) {}
    void updateProgress(int) override {}
    bool checkStopRequest() override { return m_calls++ >= m_after; }
    bool checkCancel(bool) override { return false; }
    void updateModel(const Facetta::PolyHedronI*, bool) override {}
    bool isUpdateTime() override { return false; }

private:
    int m_after;
    int m_calls = 0;
};

} // namespace FacettaTestSinks
