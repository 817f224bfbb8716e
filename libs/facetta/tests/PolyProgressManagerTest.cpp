#include <facetta/EPolyReturn.h>
#include <facetta/NullProgressManager.h>
#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyProgressManagerI.h>
#include <numerix/SandBox.h>
#include <numerix/SandBoxLease.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using Facetta::getPolyProgressManager;
using Facetta::PolyDemandedCancel;
using Facetta::PolyProgressManagerI;
using Facetta::setPolyProgressManager;

namespace {

// A sink like the application's: stops on request, throwing when asked to.
class StoppableSink final : public PolyProgressManagerI {
public:
    void updateProgress(int percent) override { lastPercent = percent; }
    bool checkStopRequest() override { return stop.load(); }
    bool checkCancel(bool doThrow) override {
        if (doThrow && stop.load()) throw PolyDemandedCancel();
        return stop.load();
    }
    void updateModel(const Facetta::PolyHedronI*, bool) override { ++models; }
    bool isUpdateTime() override { return true; }

    std::atomic<bool> stop{false};
    int lastPercent = -1;
    int models = 0;
};

// Installs a sink for one test and restores the default afterwards.
struct SinkGuard {
    explicit SinkGuard(PolyProgressManagerI* sink) { setPolyProgressManager(sink); }
    ~SinkGuard() { setPolyProgressManager(nullptr); }
};

// A long operation in the manner of the library's: it reads the sink once,
// borrows scratch memory through scope-bound owners and reports milestones.
int longOperation(SandBox* callersBox, int steps, int& stepsDone) {
    PolyProgressManagerI* sink = getPolyProgressManager();
    Numerix::SandBoxScope pool(callersBox);
    Numerix::SandBoxLease<SandBox::Point3Container> points(pool.get());
    Numerix::SandBoxLease<std::vector<double>> weights(pool.get());
    if (!points || !weights) return Facetta::ePolyAllocationFailed;
    auto owned = std::make_unique<std::vector<int>>(1000, 7);
    for (int i = 0; i < steps; ++i) {
        points->emplace_back(i, i, i);
        weights->push_back(i);
        sink->updateProgress(100 * (i + 1) / steps);
        sink->checkCancel(true);
        ++stepsDone;
    }
    return points.release() && weights.release() ? Facetta::ePolySuccess : Facetta::ePolyScratchGiveBackFailed;
}

// A loop that can stop cleanly polls instead.
int pollingOperation(int steps, int& stepsDone) {
    PolyProgressManagerI* sink = getPolyProgressManager();
    for (int i = 0; i < steps; ++i) {
        if (sink->checkStopRequest()) return Facetta::ePolyStopped;
        ++stepsDone;
    }
    return Facetta::ePolySuccess;
}

} // namespace

TEST(PolyProgressManager, DefaultSinkIgnoresEverythingAndNeverStops) {
    PolyProgressManagerI* sink = getPolyProgressManager();
    ASSERT_NE(sink, nullptr);
    EXPECT_NE(dynamic_cast<NullProgressManager*>(sink), nullptr);
    EXPECT_FALSE(sink->checkStopRequest());
    EXPECT_FALSE(sink->checkCancel(true));
    EXPECT_FALSE(sink->checkCancel(false));
    EXPECT_FALSE(sink->isUpdateTime());
    EXPECT_NO_THROW(sink->updateProgress(50));
    EXPECT_NO_THROW(sink->updateModel(nullptr, true));
    int done = 0;
    EXPECT_EQ(longOperation(nullptr, 10, done), Facetta::ePolySuccess);
    EXPECT_EQ(done, 10);
}

TEST(PolyProgressManager, NullRestoresTheDefaultSink) {
    PolyProgressManagerI* const initial = getPolyProgressManager();
    StoppableSink mine;
    setPolyProgressManager(&mine);
    EXPECT_EQ(getPolyProgressManager(), &mine);
    setPolyProgressManager(nullptr);
    EXPECT_EQ(getPolyProgressManager(), initial);
    EXPECT_NE(getPolyProgressManager(), nullptr);
}

TEST(PolyProgressManager, CancellationReachesTheCallerWithNothingLeaked) {
    StoppableSink sink;
    SinkGuard guard(&sink);
    SandBox box;
    int done = 0;
    int status = 12345;
    sink.stop = false;
    EXPECT_EQ(longOperation(&box, 3, done), Facetta::ePolySuccess);
    EXPECT_EQ(sink.lastPercent, 100);

    sink.stop = true;
    done = 0;
    try {
        status = longOperation(&box, 100, done);
        FAIL() << "the operation should have been cancelled";
    } catch (const PolyDemandedCancel& e) {
        EXPECT_STREQ(e.what(), std::exception().what()) << "default message";
    }
    EXPECT_EQ(status, 12345) << "no status is returned";
    EXPECT_EQ(done, 0);
    EXPECT_EQ(box.lentCount(), 0u) << "scratch containers went back to the caller's pool";

    // A private pool is released by unwinding too (the sanitizer build sees leaks).
    EXPECT_THROW(longOperation(nullptr, 100, done), PolyDemandedCancel);
    // Caught as a standard exception as well.
    EXPECT_THROW(longOperation(nullptr, 100, done), std::exception);
}

TEST(PolyProgressManager, PollingOperationReturnsStoppedOnRequest) {
    StoppableSink sink;
    SinkGuard guard(&sink);
    int done = 0;
    EXPECT_EQ(pollingOperation(5, done), Facetta::ePolySuccess);
    sink.stop = true;
    done = 0;
    EXPECT_EQ(pollingOperation(5, done), 256);
    EXPECT_EQ(done, 0);
}

TEST(PolyProgressManager, OperationKeepsTheSinkItStartedWith) {
    StoppableSink first;
    StoppableSink second;
    SinkGuard guard(&first);
    PolyProgressManagerI* taken = getPolyProgressManager();
    setPolyProgressManager(&second);
    taken->updateProgress(30);
    EXPECT_EQ(first.lastPercent, 30);
    EXPECT_EQ(second.lastPercent, -1);
}

TEST(PolyProgressManager, ConcurrentInstallAndReadAreRaceFree) {
    PolyProgressManagerI* const initial = getPolyProgressManager();
    StoppableSink sinks[2];
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&sinks, w] {
            for (int i = 0; i < 2000; ++i) setPolyProgressManager(i % 3 == 0 ? nullptr : &sinks[w]);
        });
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                PolyProgressManagerI* s = getPolyProgressManager();
                if (s != initial && s != &sinks[0] && s != &sinks[1]) bad = true;
                else s->checkStopRequest();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_FALSE(bad.load());
    setPolyProgressManager(nullptr);
    EXPECT_EQ(getPolyProgressManager(), initial);
}
