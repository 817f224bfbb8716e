#include <basekit/DisplayMutex.h>
#include <basekit/LockerBox.h>
#include <basekit/SingleEvent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// Taken while the program starts, before any test can take ids.
const std::uint64_t firstIds[2] = {getNewLockerBox(), getNewLockerBox()};

TEST(LockerBoxCounterTest, StartsAt1048576AndCountsUp)
{
    EXPECT_EQ(firstIds[0], 1048576u);
    EXPECT_EQ(firstIds[1], 1048577u);
    EXPECT_GT(getNewLockerBox(), firstIds[1]);
}

TEST(LockerBoxTest, IdsAreUniqueAcrossThreads)
{
    constexpr int kThreads = 8, kEach = 2000;
    std::vector<std::vector<std::uint64_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kEach; ++i)
                ids[t].push_back(getNewLockerBox());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::uint64_t> all;
    for (const auto& list : ids) {
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), std::size_t(kThreads) * kEach);
    EXPECT_GE(*all.begin(), 1048576u);
}

TEST(LockerBoxTest, ReceiverTakesOnlyTheExpectedType)
{
    EXPECT_EQ(getLockerBox(), getLockerBox());
    const auto paths = std::make_shared<std::vector<std::wstring>>(std::vector<std::wstring>{L"/a.stl", L"/b.stl"});
    const std::uint64_t id = depositLockerBox(paths, L"std::vector<std::wstring>");

    EXPECT_EQ(takeLockerBox<std::wstring>(id, L"std::wstring"), nullptr);
    EXPECT_EQ(takeLockerBox<std::wstring>(id, L"std::vector<std::wstring"), nullptr);
    {
        std::lock_guard<std::mutex> lock(getLockerBoxMutex());
        ASSERT_EQ(getLockerBox()->count(id), 1u);
    }
    const auto taken = takeLockerBox<std::vector<std::wstring>>(id, L"std::vector<std::wstring>");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, *paths);
    EXPECT_EQ(takeLockerBox<std::vector<std::wstring>>(id, L"std::vector<std::wstring>"), nullptr);
    EXPECT_EQ(takeLockerBox<std::wstring>(id + 1000000, L"std::wstring"), nullptr);
}

TEST(LockerBoxTest, DepositAndTakeFromDifferentThreads)
{
    constexpr int kItems = 500;
    std::vector<std::uint64_t> ids(kItems);
    std::atomic<int> deposited{0};
    std::thread depositor([&] {
        for (int i = 0; i < kItems; ++i) {
            ids[i] = depositLockerBox(std::make_shared<std::wstring>(std::to_wstring(i)), L"std::wstring");
            deposited.store(i + 1, std::memory_order_release);
        }
    });
    int received = 0;
    for (int i = 0; i < kItems; ++i) {
        while (deposited.load(std::memory_order_acquire) <= i)
            std::this_thread::yield();
        const auto text = takeLockerBox<std::wstring>(ids[i], L"std::wstring");
        ASSERT_NE(text, nullptr);
        received += *text == std::to_wstring(i);
    }
    depositor.join();
    EXPECT_EQ(received, kItems);
}

TEST(SingleEventTest, TimesOutWhenNobodyPosts)
{
    SingleEvent event;
    EXPECT_EQ(event.wait(20), SingleEvent::kTimeout);
}

TEST(SingleEventTest, WaitDiscardsAnEarlierPost)
{
    SingleEvent event;
    EXPECT_NE(event.post(), 0);
    EXPECT_EQ(event.wait(20), SingleEvent::kTimeout);
}

TEST(SingleEventTest, PostFromAnotherThreadEndsTheWait)
{
    for (const std::uint32_t slice : {0u, 60000u}) {
        SingleEvent event;
        std::atomic<bool> done{false};
        // A post made before the wait starts is discarded, so keep posting
        // until the waiter is through.
        std::thread poster([&] {
            while (!done.load()) {
                event.post();
                std::this_thread::yield();
            }
        });
        EXPECT_EQ(event.wait(slice), SingleEvent::kSignalled);
        done = true;
        poster.join();
    }
}

TEST(DisplayMutexTest, OneMutexForTheProcess)
{
    EXPECT_EQ(&getDisplayMutex(), &getDisplayMutex());
    std::lock_guard<std::mutex> lock(getDisplayMutex());
    std::thread other([] { EXPECT_FALSE(getDisplayMutex().try_lock()); });
    other.join();
}

} // namespace
