// The ring of the event handler: order, pending look-ups, full rings.
#include <modhost/EventHandler.h>
#include <modhost/ModhostApi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

Event event(const std::wstring& target, const std::wstring& command, const std::wstring& argument = L"")
{
    return Event{target, command, argument, L"test"};
}

TEST(EventRingTest, PopsInPostingOrderAndFindsPendingEventsExactly)
{
    EventHandler handler;
    EXPECT_FALSE(checkNextEvent(&handler, "Meshbench", "PolygonTest01"));
    handler.postAndSignal(L"s", L"Meshbench", L"%PolygonTest01", L"1");
    handler.postAndSignal(L"s", L"Glyphview", L"draw", L"2");
    postAndSignalEvent1(&handler, "Meshbench", "A.exec", "3");

    struct Case {
        const char* target;
        const char* command;
        bool pending;
    };
    const Case cases[] = {
        {"Meshbench", "%PolygonTest01", true}, {"Meshbench", "PolygonTest01", false},
        {"Glyphview", "draw", true},           {"glyphview", "draw", false},
        {"Meshbench", "A.exec", true},         {"Meshbench", "draw", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkNextEvent(&handler, c.target, c.command), c.pending) << c.target << " " << c.command;

    const Event first = handler.popEvent();
    EXPECT_EQ(first.command, L"%PolygonTest01");
    EXPECT_EQ(first.argument, L"1");
    EXPECT_EQ(first.sender, L"s");
    EXPECT_FALSE(handler.hasPendingEvent(L"Meshbench", L"%PolygonTest01"));
    EXPECT_EQ(handler.popEvent().command, L"draw");
    const Event third = handler.popEvent();
    EXPECT_EQ(third.sender, L"oldtype");
    EXPECT_EQ(third.argument, L"3");
    EXPECT_FALSE(handler.hasPendingEvent(L"Meshbench", L"A.exec"));
}

TEST(EventRingTest, WrapsAroundTheRingKeepingOrder)
{
    EventHandler handler;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < EventHandler::kCapacity - 1; ++i)
            ASSERT_EQ(handler.postEvent(event(L"T", std::to_wstring(i))), 0);
        for (int i = 0; i < EventHandler::kCapacity - 1; ++i)
            ASSERT_EQ(handler.popEvent().command, std::to_wstring(i));
        handler.postEvent(event(L"T", L"odd"));
        ASSERT_EQ(handler.popEvent().command, L"odd");
    }
}

TEST(EventRingTest, FullRingWithoutALoopDropsTheNewEventOnly)
{
    EventHandler handler;
    for (int i = 0; i < EventHandler::kCapacity - 1; ++i)
        ASSERT_EQ(handler.postEvent(event(L"T", std::to_wstring(i))), 0);
    EXPECT_EQ(handler.postEvent(event(L"T", L"overflow")), -1);
    for (int i = 0; i < EventHandler::kCapacity - 1; ++i)
        ASSERT_EQ(handler.popEvent().command, std::to_wstring(i));
}

TEST(EventRingTest, PostersWaitForRoomInAFullRingAndLoseNothing)
{
    EventHandler handler;
    constexpr int kPosters = 3;
    constexpr int kEach = 3000;
    std::atomic<bool> bound{false};
    std::atomic<bool> drain{false};
    std::vector<std::vector<int>> seen(kPosters);
    int fillers = 0;
    std::thread consumer([&] {
        handler.bindConsumerThread();
        bound = true;
        while (!drain) {
            std::this_thread::yield();
        }
        for (int n = 0; n < EventHandler::kCapacity - 1 + kPosters * kEach; ++n) {
            const Event e = handler.popEvent();
            if (e.target == L"filler")
                ++fillers;
            else
                seen[std::stoi(e.target)].push_back(std::stoi(e.command));
        }
    });
    while (!bound) {
        std::this_thread::yield();
    }
    // The ring is full before any poster starts, so every poster waits.
    for (int i = 0; i < EventHandler::kCapacity - 1; ++i)
        ASSERT_EQ(handler.postEvent(event(L"filler", L"")), 0);
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([&handler, p] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_EQ(handler.postAndSignal(L"s", std::to_wstring(p), std::to_wstring(i), L""), 0);
        });
    drain = true;
    for (std::thread& t : posters)
        t.join();
    consumer.join();
    EXPECT_EQ(fillers, EventHandler::kCapacity - 1);
    for (int p = 0; p < kPosters; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(kEach)) << p;
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(seen[p][i], i) << p;
    }
}

TEST(EventRingTest, LoopWakesForAnEventPostedFromAnotherThread)
{
    auto* handler = createEventHandler();
    std::thread poster([handler] {
        postAndSignalEvent1(handler, "EventHandler", "EventHandler", "quit");
    });
    EXPECT_EQ(eventMainLoop(handler), 0);
    poster.join();
}

} // namespace
