#include <numerix/MultiStageProgressManagerI.h>

#include <cmath>
#include <mutex>
#include <new>

namespace {

int clampPercent(int p) { return p < 0 ? 0 : (p > 100 ? 100 : p); }

class MultiStageProgressManager final : public MultiStageProgressManagerI {
public:
    explicit MultiStageProgressManager(ProgressManagerI* parent) : m_parent(parent) {}

    void updateProgress(int percent) override {
        std::lock_guard lock(m_mutex);
        report(overall(m_current, clampPercent(percent)));
    }

    bool checkStopRequest() override {
        std::lock_guard lock(m_mutex);
        return m_parent->checkStopRequest();
    }

    int addStage(double weight) override {
        if (!std::isfinite(weight) || weight < 0.0) return -1;
        std::lock_guard lock(m_mutex);
        m_weights.push_back(weight);
        m_total += weight;
        return static_cast<int>(m_weights.size()) - 1;
    }

    int startStage(int index) override {
        std::lock_guard lock(m_mutex);
        if (index < 0 || static_cast<std::size_t>(index) >= m_weights.size()) return -1;
        m_current = index;
        report(overall(index, 0));
        return 0;
    }

    int getCurrentStage() const override {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

    int getNumberOfStages() const override {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_weights.size());
    }

private:
    // The parent's percentage for a percentage of stage `stage`.
    int overall(int stage, int percent) const {
        if (m_weights.empty() || !(m_total > 0.0)) return percent;
        double before = 0.0;
        for (int i = 0; i < stage; ++i) before += m_weights[static_cast<std::size_t>(i)];
        const double done = before + m_weights[static_cast<std::size_t>(stage)] * percent / 100.0;
        // A small allowance so that a finished last stage reads exactly 100.
        return clampPercent(static_cast<int>(std::floor(100.0 * done / m_total + 1e-9)));
    }

    void report(int value) {
        if (value == m_lastReported) return;
        m_lastReported = value;
        m_parent->updateProgress(value);
    }

    ProgressManagerI* m_parent;
    mutable std::mutex m_mutex;
    std::vector<double> m_weights;
    double m_total = 0.0;
    int m_current = 0;
    int m_lastReported = -1;
};

} // namespace

MultiStageProgressManagerI::~MultiStageProgressManagerI() = default;

std::unique_ptr<MultiStageProgressManagerI> MultiStageProgressManagerI::create(ProgressManagerI* parent,
                                                                               const std::vector<double>& weights) {
    if (!parent) return nullptr;
    std::unique_ptr<MultiStageProgressManagerI> manager(new (std::nothrow) MultiStageProgressManager(parent));
    if (!manager) return nullptr;
    for (double w : weights)
        if (manager->addStage(w) < 0) return nullptr;
    return manager;
}

MultiStageProgressManagerI* MultiStageProgressManagerI::createMultiStageProgressManager(ProgressManagerI* parent) {
    return create(parent).release();
}
