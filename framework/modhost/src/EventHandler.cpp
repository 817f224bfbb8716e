#include <modhost/EventHandler.h>

#include "PostMutex.h"
#include "TextForms.h"

#include <actionhub/Actionhub.h>
#include <basekit/InstallationSettings.h>
#include <basekit/SingleEvent.h>
#include <basekit/commonConfigurator.h>

#include <chrono>
#include <cstdio>

std::mutex& postMutex()
{
    static std::mutex mutex;
    return mutex;
}

EventHandler::EventHandler()
{
    ring_.resize(kCapacity);
    std::string language;
    getLanguageConfiguration(language);
    configurator_ = getCommonConfigurator(wideText(language), L"", L"");
    signal_ = new SingleEvent();
}

EventHandler::~EventHandler()
{
    if (recordFile_ != nullptr)
        std::fclose(recordFile_);
    recordFile_ = nullptr;
    if (replayFile_ != nullptr)
        std::fclose(replayFile_);
    replayFile_ = nullptr;
    // Command objects may still post while they are released (their
    // destructors report to the window), so they go before the signal.
    releaseCommandObjects();
    // A poster whose event ended the loop (typically "quit") may still be
    // posting the signal.
    while (postersInside_.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    delete signal_;
    signal_ = nullptr;
    if (configurator_ != nullptr)
        configurator_->release();
    configurator_ = nullptr;
}

void EventHandler::releaseCommandObjects()
{
    if (current_ != nullptr)
        current_->release();
    current_ = nullptr;
    for (NamedCommand* named : namedCommands_) {
        if (named->object != nullptr)
            named->object->release();
        delete named;
    }
    namedCommands_.clear();
}

bool EventHandler::ringEmpty() const
{
    return readIndex_.load(std::memory_order_seq_cst) == writeIndex_.load(std::memory_order_acquire);
}

void EventHandler::bindConsumerThread()
{
    std::lock_guard<std::mutex> lock(postMutex());
    consumerThread_ = std::this_thread::get_id();
    consumerBound_.store(true);
}

void EventHandler::unbindConsumerThread()
{
    {
        std::lock_guard<std::mutex> lock(postMutex());
        consumerBound_.store(false);
    }
    // Posters still waiting for room give up.
    spaceFreed_.notify_all();
}

// Called under the post mutex.
bool EventHandler::posterMayWait() const
{
    return consumerBound_.load() && consumerThread_ != std::this_thread::get_id();
}

int EventHandler::postEvent(Event event)
{
    std::unique_lock<std::mutex> lock(postMutex());
    for (;;) {
        const std::int32_t write = writeIndex_.load(std::memory_order_relaxed);
        const std::int32_t next = (write + 1) % kCapacity;
        if (next != readIndex_.load(std::memory_order_seq_cst)) {
            ring_[write] = std::move(event);
            // Publishes the filled slot to the loop thread.
            writeIndex_.store(next, std::memory_order_release);
            return 0;
        }
        if (!posterMayWait()) {
            // Only the loop drains the ring: waiting here would never end.
            std::printf("EventHandler::postEvent() queue full, event dropped:%s:%s:%s\n",
                        narrowText(event.target).c_str(), narrowText(event.command).c_str(),
                        narrowText(event.argument).c_str());
            std::fflush(stdout);
            return -1;
        }
        waitingPosters_.fetch_add(1, std::memory_order_seq_cst);
        // Re-tested after announcing the wait: a pop in between either is
        // seen here or sees the waiter and wakes it.
        if (next == readIndex_.load(std::memory_order_seq_cst))
            spaceFreed_.wait(lock);
        waitingPosters_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

int EventHandler::postAndSignal(const std::wstring& sender, const std::wstring& target, const std::wstring& command,
                                const std::wstring& argument)
{
    postersInside_.fetch_add(1, std::memory_order_seq_cst);
    const int status = postEvent(Event{target, command, argument, sender});
    if (status == 0 && signal_ != nullptr)
        signal_->post();
    postersInside_.fetch_sub(1, std::memory_order_seq_cst);
    return status;
}

void EventHandler::wakePosters()
{
    if (waitingPosters_.load(std::memory_order_seq_cst) == 0)
        return;
    // Waiting posters are woken in batches, once a quarter of the ring is
    // free (or it ran empty), rather than fighting for every single slot.
    const std::int32_t waiting =
        (writeIndex_.load(std::memory_order_acquire) - readIndex_.load(std::memory_order_relaxed) + kCapacity) %
        kCapacity;
    if (waiting != 0 && kCapacity - 1 - waiting < kCapacity / 4)
        return;
    {
        // Taking the mutex orders this wake-up after the poster's wait began.
        std::lock_guard<std::mutex> lock(postMutex());
    }
    spaceFreed_.notify_all();
}

Event EventHandler::popEvent()
{
    while (ringEmpty()) {
        if (replayFile_ == nullptr || replayPaused_) {
            signal_->wait(200);
            continue;
        }
        if (replayNextLine())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::int32_t read = readIndex_.load(std::memory_order_relaxed);
    Event event = std::move(ring_[read]);
    readIndex_.store((read + 1) % kCapacity, std::memory_order_seq_cst);
    wakePosters();
    return event;
}

bool EventHandler::hasPendingEvent(const std::wstring& target, const std::wstring& command) const
{
    const std::int32_t write = writeIndex_.load(std::memory_order_acquire);
    for (std::int32_t i = readIndex_.load(std::memory_order_seq_cst); i != write; i = (i + 1) % kCapacity) {
        const Event& event = ring_[i];
        if (event.target == target && event.command == command)
            return true;
    }
    return false;
}

std::wstring EventHandler::messageText(const std::wstring& key)
{
    if (configurator_ == nullptr)
        return std::wstring();
    return configurator_->get(key, false);
}
