// The event ring of the plug-in core against a plain mutex + condition
// variable deque: four posters pushing 250,000 events each through a full
// ring, and the wake-up latency of a sleeping consumer.
#include <modhost/EventHandler.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPosters = 4;
constexpr int kPerPoster = 250000;
constexpr int kPrefill = EventHandler::kCapacity - 1;

Event makeEvent(int poster, int sequence)
{
    return Event{L"Meshbench", L"PolygonTest01", std::to_wstring(sequence), std::to_wstring(poster)};
}

// A plain unbounded queue: one mutex, one condition variable.
class MutexDeque {
public:
    void post(Event event)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(std::move(event));
        }
        ready_.notify_one();
    }
    Event pop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !events_.empty(); });
        Event event = std::move(events_.front());
        events_.pop_front();
        return event;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Event> events_;
};

struct RingQueue {
    EventHandler handler;
    void bind() { handler.bindConsumerThread(); }
    void post(Event event)
    {
        handler.postAndSignal(event.sender, event.target, event.command, event.argument);
    }
    Event pop() { return handler.popEvent(); }
};

struct DequeQueue {
    MutexDeque deque;
    void bind() {}
    void post(Event event) { deque.post(std::move(event)); }
    Event pop() { return deque.pop(); }
};

// One run: the queue is filled to the ring's limit before the posters start,
// then drained while they post. Checks that nothing is lost and that every
// poster's events arrive in its own order.
template <typename Queue>
bool runFullQueue(Queue& queue)
{
    std::atomic<bool> bound{false};
    std::atomic<bool> drain{false};
    bool ordered = true;
    std::thread consumer([&] {
        queue.bind();
        bound = true;
        while (!drain)
            std::this_thread::yield();
        std::vector<int> next(kPosters, 0);
        int fillers = 0;
        for (int n = 0; n < kPrefill + kPosters * kPerPoster; ++n) {
            const Event event = queue.pop();
            const int poster = std::stoi(event.sender);
            if (poster < 0) {
                ++fillers;
                continue;
            }
            if (std::stoi(event.argument) != next[poster]++)
                ordered = false;
        }
        for (int poster = 0; poster < kPosters; ++poster)
            ordered = ordered && next[poster] == kPerPoster;
        ordered = ordered && fillers == kPrefill;
    });
    while (!bound)
        std::this_thread::yield();
    for (int i = 0; i < kPrefill; ++i)
        queue.post(makeEvent(-1, i));
    std::vector<std::thread> posters;
    for (int poster = 0; poster < kPosters; ++poster)
        posters.emplace_back([&queue, poster] {
            for (int i = 0; i < kPerPoster; ++i)
                queue.post(makeEvent(poster, i));
        });
    drain = true;
    for (std::thread& thread : posters)
        thread.join();
    consumer.join();
    return ordered;
}

template <typename Queue>
void BM_FourPostersFullQueue(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto queue = std::make_unique<Queue>();
        state.ResumeTiming();
        if (!runFullQueue(*queue)) {
            state.SkipWithError("events lost or out of order");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * (kPrefill + kPosters * kPerPoster));
}

// Time from a post until the sleeping consumer holds the event.
template <typename Queue>
void BM_WakeUpLatency(benchmark::State& state)
{
    Queue queue;
    std::atomic<std::int64_t> received{0};
    using Clock = std::chrono::steady_clock;
    std::atomic<Clock::rep> wokeAt{0};
    std::thread consumer([&] {
        queue.bind();
        for (;;) {
            const Event event = queue.pop();
            wokeAt = Clock::now().time_since_epoch().count();
            received.fetch_add(1);
            if (event.command == L"stop")
                return;
        }
    });
    std::int64_t sent = 0;
    for (auto _ : state) {
        // Give the consumer time to fall asleep again.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto postedAt = Clock::now();
        queue.post(makeEvent(0, static_cast<int>(sent)));
        ++sent;
        while (received.load() != sent)
            std::this_thread::yield();
        const auto woke = Clock::time_point(Clock::duration(wokeAt.load()));
        state.SetIterationTime(std::chrono::duration<double>(woke - postedAt).count());
    }
    queue.post(Event{L"Meshbench", L"stop", L"", L"0"});
    consumer.join();
}

BENCHMARK_TEMPLATE(BM_FourPostersFullQueue, RingQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_TEMPLATE(BM_FourPostersFullQueue, DequeQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_TEMPLATE(BM_WakeUpLatency, RingQueue)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);
BENCHMARK_TEMPLATE(BM_WakeUpLatency, DequeQueue)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
