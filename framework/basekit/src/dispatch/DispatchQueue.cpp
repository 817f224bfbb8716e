#include <basekit/DispatchQueue.h>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Task = std::function<void()>;

void runReported(const Task& task)
{
    try {
        task();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dispatch queue: function failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "dispatch queue: function failed\n");
    }
}

// The functions of one serial queue and the thread that runs them. The
// thread keeps the state alive, so releasing the handle never waits.
struct SerialState {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> pending;
    bool released = false;
};

thread_local const SerialState* currentSerialQueue = nullptr;

void serialLoop(std::shared_ptr<SerialState> state)
{
    currentSerialQueue = state.get();
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->wake.wait(lock, [&] { return !state->pending.empty() || state->released; });
            if (state->pending.empty())
                return;
            task = std::move(state->pending.front());
            state->pending.pop_front();
        }
        runReported(task);
    }
}

// Counts the unfinished members of a group.
struct GroupState {
    std::mutex mutex;
    std::condition_variable finished;
    std::uint64_t outstanding = 0;
};

tbb::task_arena& globalArena()
{
    // Never destroyed: functions may still be queued when the process ends.
    static tbb::task_arena* arena = [] {
        auto* a = new tbb::task_arena();
        a->initialize();
        return a;
    }();
    return *arena;
}

} // namespace

struct DispatchQueueObject {
    std::string label;
    std::shared_ptr<SerialState> serial; // null for the global queue
    std::thread worker;
};

struct DispatchGroupObject {
    std::shared_ptr<GroupState> state = std::make_shared<GroupState>();
};

namespace {

void submit(DispatchQueue queue, Task task)
{
    if (!queue->serial) {
        globalArena().enqueue([task = std::move(task)] { runReported(task); });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(queue->serial->mutex);
        queue->serial->pending.push_back(std::move(task));
    }
    queue->serial->wake.notify_one();
}

} // namespace

DispatchTime DispatchTimeFromNow(std::int64_t nanoseconds)
{
    constexpr auto kLatest = static_cast<DispatchTime>(INT64_MAX);
    const auto now = static_cast<DispatchTime>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   std::chrono::steady_clock::now().time_since_epoch())
                                                   .count());
    if (nanoseconds <= 0)
        return now;
    const auto delta = static_cast<DispatchTime>(nanoseconds);
    return delta > kLatest - now ? kLatest : now + delta;
}

DispatchQueue DispatchQueueCreateImpl(const std::string& label)
{
    auto queue = std::make_unique<DispatchQueueObject>();
    queue->label = label;
    queue->serial = std::make_shared<SerialState>();
    queue->worker = std::thread(serialLoop, queue->serial);
    return queue.release();
}

DispatchQueue DispatchQueueGetDefaultImpl()
{
    static DispatchQueueObject global{"global", nullptr, {}};
    return &global;
}

namespace {

void releaseObject(DispatchQueue queue)
{
    if (queue == nullptr || !queue->serial)
        return;
    {
        std::lock_guard<std::mutex> lock(queue->serial->mutex);
        queue->serial->released = true;
    }
    queue->serial->wake.notify_one();
    // The thread finishes what was submitted on its own.
    queue->worker.detach();
    delete queue;
}

void releaseObject(DispatchGroup group)
{
    delete group;
}

} // namespace

void DispatchQueueReleaseImpl(DispatchQueue queue)
{
    releaseObject(queue);
}

void DispatchGroupReleaseImpl(DispatchGroup group)
{
    releaseObject(group);
}

void DispatchQueueAsyncImpl(DispatchQueue queue, const std::function<void()>& function)
{
    if (queue == nullptr || !function)
        return;
    submit(queue, function);
}

void DispatchQueueGroupAsyncImpl(DispatchGroup group, DispatchQueue queue, const std::function<void()>& function)
{
    if (group == nullptr || queue == nullptr || !function)
        return;
    std::shared_ptr<GroupState> state = group->state;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        ++state->outstanding;
    }
    submit(queue, [state, function] {
        runReported(function);
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            --state->outstanding;
        }
        state->finished.notify_all();
    });
}

void DispatchApplyImpl(std::uint64_t count, DispatchQueue queue, const std::function<void(std::uint64_t)>& function)
{
    if (count == 0 || queue == nullptr || !function)
        return;
    if (!queue->serial) {
        globalArena().execute([&] {
            tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, count), [&](const tbb::blocked_range<std::uint64_t>& r) {
                for (std::uint64_t i = r.begin(); i != r.end(); ++i)
                    function(i);
            });
        });
        return;
    }
    const auto runAll = [&] {
        for (std::uint64_t i = 0; i < count; ++i)
            function(i);
    };
    // Already on this queue's thread: waiting for it would never end.
    if (currentSerialQueue == queue->serial.get()) {
        runAll();
        return;
    }
    std::mutex mutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr failure;
    submit(queue, [&] {
        try {
            runAll();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        doneSignal.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    doneSignal.wait(lock, [&] { return done; });
    if (failure)
        std::rethrow_exception(failure);
}

DispatchGroup DispatchGroupCreateImpl()
{
    return new DispatchGroupObject;
}

long DispatchGroupGroupWaitImpl(DispatchGroup group, DispatchTime timeout)
{
    if (group == nullptr)
        return 0;
    GroupState& state = *group->state;
    std::unique_lock<std::mutex> lock(state.mutex);
    const auto allDone = [&] { return state.outstanding == 0; };
    if (timeout > static_cast<DispatchTime>(INT64_MAX)) {
        state.finished.wait(lock, allDone);
        return 0;
    }
    const auto deadline =
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(static_cast<std::int64_t>(timeout)));
    return state.finished.wait_until(lock, deadline, allDone) ? 0 : ETIMEDOUT;
}
