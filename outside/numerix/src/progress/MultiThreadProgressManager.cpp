#include <numerix/MultiThreadProgressManagerI.h>

#include <mutex>
#include <new>
#include <vector>

namespace {

int clampPercent(int p) { return p < 0 ? 0 : (p > 100 ? 100 : p); }

class MultiThreadProgressManager final : public MultiThreadProgressManagerI {
public:
    explicit MultiThreadProgressManager(ProgressManagerI* parent) : m_parent(parent), m_workers(1, 0) {}

    void updateProgress(int percent) override {
        std::lock_guard lock(m_mutex);
        report(clampPercent(percent));
    }

    bool checkStopRequest() override {
        std::lock_guard lock(m_mutex);
        return m_parent->checkStopRequest();
    }

    int setNumberOfWorkers(int count) override {
        if (count < 1) return -1;
        std::lock_guard lock(m_mutex);
        m_workers.assign(static_cast<std::size_t>(count), 0);
        m_sum = 0;
        return 0;
    }

    int getNumberOfWorkers() const override {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_workers.size());
    }

    void updateWorkerProgress(int worker, int percent) override {
        std::lock_guard lock(m_mutex);
        if (worker < 0 || static_cast<std::size_t>(worker) >= m_workers.size()) return;
        int& mine = m_workers[static_cast<std::size_t>(worker)];
        const int p = clampPercent(percent);
        m_sum += p - mine;
        mine = p;
        report(static_cast<int>(m_sum / static_cast<long long>(m_workers.size())));
    }

private:
    // Called under the lock; the parent hears only changes.
    void report(int overall) {
        if (overall == m_lastReported) return;
        m_lastReported = overall;
        m_parent->updateProgress(overall);
    }

    ProgressManagerI* m_parent;
    mutable std::mutex m_mutex;
    std::vector<int> m_workers;
    long long m_sum = 0;
    int m_lastReported = -1;
};

} // namespace

MultiThreadProgressManagerI::~MultiThreadProgressManagerI() = default;

MultiThreadProgressManagerI* MultiThreadProgressManagerI::createMultiThreadProgressManager(ProgressManagerI* parent) {
    if (!parent) return nullptr;
    return new (std::nothrow) MultiThreadProgressManager(parent);
}
