#include <numerix/MultiStageProgressManagerI.h>
#include <numerix/MultiThreadProgressManagerI.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class RecordingSink : public ProgressManagerI {
public:
    void updateProgress(int percent) override {
        std::lock_guard lock(m_mutex);
        m_reports.push_back(percent);
    }
    bool checkStopRequest() override { return m_stop.load(); }

    std::vector<int> reports() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    int last() {
        std::lock_guard lock(m_mutex);
        return m_reports.empty() ? -1 : m_reports.back();
    }
    void requestStop() { m_stop = true; }

private:
    std::mutex m_mutex;
    std::vector<int> m_reports;
    std::atomic<bool> m_stop{false};
};

} // namespace

TEST(ProgressMultiThread, NeedsAParentAndAtLeastOneWorker) {
    EXPECT_EQ(MultiThreadProgressManagerI::createMultiThreadProgressManager(nullptr), nullptr);
    RecordingSink sink;
    std::unique_ptr<MultiThreadProgressManagerI> split(MultiThreadProgressManagerI::createMultiThreadProgressManager(&sink));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->setNumberOfWorkers(0), -1);
    EXPECT_EQ(split->getNumberOfWorkers(), 1);
    EXPECT_EQ(split->setNumberOfWorkers(4), 0);
    EXPECT_EQ(split->getNumberOfWorkers(), 4);
}

TEST(ProgressMultiThread, ParentSeesTheMeanOfTheWorkers) {
    RecordingSink sink;
    std::unique_ptr<MultiThreadProgressManagerI> split(MultiThreadProgressManagerI::createMultiThreadProgressManager(&sink));
    split->setNumberOfWorkers(2);
    struct Step {
        int worker, percent, parent;
    };
    const Step steps[] = {{0, 100, 50}, {1, 50, 75}, {1, 100, 100}, {1, 150, 100}, {0, -5, 50}};
    for (const Step& s : steps) {
        split->updateWorkerProgress(s.worker, s.percent);
        EXPECT_EQ(sink.last(), s.parent) << "worker " << s.worker << " at " << s.percent;
    }
    const auto before = sink.reports().size();
    split->updateWorkerProgress(7, 10);
    split->updateWorkerProgress(-1, 10);
    EXPECT_EQ(sink.reports().size(), before) << "unknown workers are ignored";
}

TEST(ProgressMultiThread, StopRequestsComeFromTheParent) {
    RecordingSink sink;
    std::unique_ptr<MultiThreadProgressManagerI> split(MultiThreadProgressManagerI::createMultiThreadProgressManager(&sink));
    EXPECT_FALSE(split->checkStopRequest());
    sink.requestStop();
    EXPECT_TRUE(split->checkStopRequest());
}

TEST(ProgressMultiThread, WorkersReportFromTheirThreads) {
    RecordingSink sink;
    std::unique_ptr<MultiThreadProgressManagerI> split(MultiThreadProgressManagerI::createMultiThreadProgressManager(&sink));
    constexpr int kWorkers = 4;
    split->setNumberOfWorkers(kWorkers);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w)
        threads.emplace_back([&split, w] {
            for (int p = 0; p <= 100; ++p) {
                split->updateWorkerProgress(w, p);
                (void)split->checkStopRequest();
            }
        });
    for (auto& t : threads) t.join();
    const auto reports = sink.reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 100);
    for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1], reports[i]);
}

TEST(ProgressMultiStage, StagesMapOntoTheirShareOfTheParent) {
    RecordingSink sink;
    auto stages = MultiStageProgressManagerI::create(&sink, {1.0, 1.0, 2.0});
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(stages->getNumberOfStages(), 3);
    EXPECT_EQ(stages->getCurrentStage(), 0);
    struct Step {
        int stage;  // -1: stay in the current stage
        int percent;
        int parent;
    };
    const Step steps[] = {{-1, 50, 12}, {1, -1, 25}, {-1, 100, 50}, {2, -1, 50}, {-1, 50, 75}, {-1, 100, 100}};
    for (const Step& s : steps) {
        if (s.stage >= 0) {
            EXPECT_EQ(stages->startStage(s.stage), 0);
        }
        if (s.percent >= 0) stages->updateProgress(s.percent);
        EXPECT_EQ(sink.last(), s.parent) << "stage " << stages->getCurrentStage() << " at " << s.percent;
    }
    EXPECT_EQ(sink.reports(), (std::vector<int>{12, 25, 50, 75, 100})) << "repeated values are not reported";
}

TEST(ProgressMultiStage, FractionalWeightsAndAddedStages) {
    RecordingSink sink;
    std::unique_ptr<MultiStageProgressManagerI> stages(MultiStageProgressManagerI::createMultiStageProgressManager(&sink));
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(stages->addStage(1.0), 0);
    EXPECT_EQ(stages->addStage(1.0), 1);
    EXPECT_EQ(stages->addStage(0.2), 2);
    stages->startStage(2);
    stages->updateProgress(100);
    EXPECT_EQ(sink.last(), 100);
    stages->startStage(1);
    EXPECT_EQ(sink.last(), 45);  // 1 / 2.2
}

TEST(ProgressMultiStage, WithoutStagesPercentagesPassThrough) {
    RecordingSink sink;
    auto stages = MultiStageProgressManagerI::create(&sink);
    stages->updateProgress(37);
    EXPECT_EQ(sink.last(), 37);
    EXPECT_EQ(stages->startStage(0), -1);
}

TEST(ProgressMultiStage, RefusesBadInput) {
    RecordingSink sink;
    EXPECT_EQ(MultiStageProgressManagerI::create(nullptr), nullptr);
    EXPECT_EQ(MultiStageProgressManagerI::createMultiStageProgressManager(nullptr), nullptr);
    EXPECT_EQ(MultiStageProgressManagerI::create(&sink, {1.0, -1.0}), nullptr);
    auto stages = MultiStageProgressManagerI::create(&sink, {1.0, 1.0});
    EXPECT_EQ(stages->addStage(std::nan("")), -1);
    EXPECT_EQ(stages->startStage(2), -1);
    EXPECT_EQ(stages->startStage(-1), -1);
    EXPECT_EQ(stages->getCurrentStage(), 0);
}

TEST(ProgressMultiStage, WorkersUnderAStage) {
    RecordingSink sink;
    auto stages = MultiStageProgressManagerI::create(&sink, {1.0, 3.0});
    stages->startStage(1);
    std::unique_ptr<MultiThreadProgressManagerI> split(
        MultiThreadProgressManagerI::createMultiThreadProgressManager(stages.get()));
    split->setNumberOfWorkers(2);
    split->updateWorkerProgress(0, 100);
    EXPECT_EQ(sink.last(), 62);  // 25 + 75 * 50 %
    sink.requestStop();
    EXPECT_TRUE(split->checkStopRequest());
}
