#include <basekit/DispatchQueue.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

struct QueueRelease {
    void operator()(DispatchQueueObject* q) const { DispatchQueueReleaseImpl(q); }
};
struct GroupRelease {
    void operator()(DispatchGroupObject* g) const { DispatchGroupReleaseImpl(g); }
};
using Queue = std::unique_ptr<DispatchQueueObject, QueueRelease>;
using Group = std::unique_ptr<DispatchGroupObject, GroupRelease>;

TEST(DispatchQueueTest, SerialQueueRunsInOrderOneAtATime)
{
    const Queue queue(DispatchQueueCreateImpl("serial"));
    const Group group(DispatchGroupCreateImpl());
    std::vector<int> order;
    std::atomic<int> running{0}, mostAtOnce{0};
    for (int i = 0; i < 500; ++i) {
        DispatchQueueGroupAsyncImpl(group.get(), queue.get(), [&, i] {
            const int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            order.push_back(i);
            --running;
        });
    }
    ASSERT_EQ(DispatchGroupGroupWaitImpl(group.get(), kDispatchTimeForever), 0);
    std::vector<int> expected(500);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(mostAtOnce.load(), 1);
}

TEST(DispatchQueueTest, GroupOnGlobalQueueCompletes)
{
    const DispatchQueue global = DispatchQueueGetDefaultImpl();
    EXPECT_EQ(global, DispatchQueueGetDefaultImpl());
    const Group group(DispatchGroupCreateImpl());
    std::atomic<int> count{0};
    for (int i = 0; i < 200; ++i)
        DispatchQueueGroupAsyncImpl(group.get(), global, [&] { ++count; });
    EXPECT_EQ(DispatchGroupGroupWaitImpl(group.get(), kDispatchTimeForever), 0);
    EXPECT_EQ(count.load(), 200);
    // An empty group is finished at once.
    const Group empty(DispatchGroupCreateImpl());
    EXPECT_EQ(DispatchGroupGroupWaitImpl(empty.get(), kDispatchTimeNow), 0);
    DispatchQueueReleaseImpl(global); // the global queue outlives its release
    DispatchQueueAsyncImpl(DispatchQueueGetDefaultImpl(), [] {});
}

TEST(DispatchQueueTest, GroupWaitReportsTimeOutWhileAMemberRuns)
{
    for (const bool serial : {true, false}) {
        const Queue own(serial ? DispatchQueueCreateImpl("blocked") : nullptr);
        const DispatchQueue queue = serial ? own.get() : DispatchQueueGetDefaultImpl();
        const Group group(DispatchGroupCreateImpl());
        std::promise<void> go;
        std::shared_future<void> gate = go.get_future().share();
        DispatchQueueGroupAsyncImpl(group.get(), queue, [gate] { gate.wait(); });
        EXPECT_NE(DispatchGroupGroupWaitImpl(group.get(), kDispatchTimeNow), 0);
        EXPECT_NE(DispatchGroupGroupWaitImpl(group.get(), DispatchTimeFromNow(1000000)), 0);
        go.set_value();
        EXPECT_EQ(DispatchGroupGroupWaitImpl(group.get(), kDispatchTimeForever), 0);
    }
}

TEST(DispatchQueueTest, FailingFunctionStillCompletesItsGroup)
{
    const Queue queue(DispatchQueueCreateImpl("failing"));
    const Group group(DispatchGroupCreateImpl());
    std::atomic<int> after{0};
    ::testing::internal::CaptureStderr();
    DispatchQueueGroupAsyncImpl(group.get(), queue.get(), [] { throw std::runtime_error("boom"); });
    DispatchQueueGroupAsyncImpl(group.get(), queue.get(), [&] { ++after; });
    EXPECT_EQ(DispatchGroupGroupWaitImpl(group.get(), kDispatchTimeForever), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("boom"), std::string::npos);
    EXPECT_EQ(after.load(), 1);
}

TEST(DispatchQueueTest, ReleasedQueueFinishesWhatWasSubmitted)
{
    const Group group(DispatchGroupCreateImpl());
    std::atomic<int> count{0};
    DispatchQueue queue = DispatchQueueCreateImpl("released");
    for (int i = 0; i < 50; ++i)
        DispatchQueueGroupAsyncImpl(group.get(), queue, [&] { ++count; });
    DispatchQueueReleaseImpl(queue);
    EXPECT_EQ(DispatchGroupGroupWaitImpl(group.get(), kDispatchTimeForever), 0);
    EXPECT_EQ(count.load(), 50);
}

TEST(DispatchQueueTest, ApplyRunsEveryIndexOnceAndReturnsWhenDone)
{
    const Queue serial(DispatchQueueCreateImpl("apply"));
    for (const DispatchQueue queue : {serial.get(), DispatchQueueGetDefaultImpl()}) {
        std::vector<std::atomic<int>> hits(1000);
        DispatchApplyImpl(hits.size(), queue, [&](std::uint64_t i) { ++hits[i]; });
        for (const auto& h : hits)
            ASSERT_EQ(h.load(), 1);
    }
    std::vector<std::uint64_t> order;
    DispatchApplyImpl(100, serial.get(), [&](std::uint64_t i) { order.push_back(i); });
    std::vector<std::uint64_t> expected(100);
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(order, expected);
    DispatchApplyImpl(0, serial.get(), [](std::uint64_t) { FAIL(); });
    EXPECT_THROW(DispatchApplyImpl(3, serial.get(), [](std::uint64_t) { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

TEST(DispatchQueueTest, ApplyFromInsideItsOwnSerialQueue)
{
    const Queue queue(DispatchQueueCreateImpl("nested"));
    const Group group(DispatchGroupCreateImpl());
    std::atomic<std::uint64_t> sum{0};
    DispatchQueueGroupAsyncImpl(group.get(), queue.get(), [&] {
        DispatchApplyImpl(10, queue.get(), [&](std::uint64_t i) { sum += i; });
    });
    EXPECT_EQ(DispatchGroupGroupWaitImpl(group.get(), kDispatchTimeForever), 0);
    EXPECT_EQ(sum.load(), 45u);
}

TEST(DispatchQueueTest, NullHandlesAreIgnored)
{
    DispatchQueueAsyncImpl(nullptr, [] {});
    DispatchQueueGroupAsyncImpl(nullptr, nullptr, [] {});
    DispatchApplyImpl(5, nullptr, [](std::uint64_t) {});
    DispatchQueueReleaseImpl(nullptr);
    DispatchGroupReleaseImpl(nullptr);
    EXPECT_EQ(DispatchGroupGroupWaitImpl(nullptr, kDispatchTimeNow), 0);
}

} // namespace
