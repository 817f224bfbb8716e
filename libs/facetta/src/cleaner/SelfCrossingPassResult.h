#pragma once

#include <facetta/EPolyReturn.h>

#include <atomic>

namespace Facetta {

// The shared result of one removal pass over the regions: 0, 1 when a region
// had to stay, or the status that ends the run (a failure or a stop). A
// status that ends the run is never overwritten, whatever other threads
// write after it: the first one written wins.
class SelfCrossingPassResult {
public:
    static bool endsRun(int status) { return status < 0 || status == ePolyStopped; }

    int get() const { return m_value.load(); }
    void notRemovable() {
        int expected = 0;
        m_value.compare_exchange_strong(expected, 1);
    }
    void fail(int status) {
        int current = m_value.load();
        while (!endsRun(current) && !m_value.compare_exchange_weak(current, status)) {
        }
    }

private:
    std::atomic<int> m_value{0};
};

} // namespace Facetta
