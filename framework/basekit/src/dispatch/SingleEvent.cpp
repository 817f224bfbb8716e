#include <basekit/SingleEvent.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

struct SingleEvent::Cell {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};

SingleEvent::SingleEvent() : cell_(std::make_unique<Cell>()) {}

SingleEvent::~SingleEvent() = default;

int SingleEvent::post()
{
    if (!cell_)
        return 0;
    try {
        std::lock_guard<std::mutex> lock(cell_->mutex);
        cell_->signalled = true;
    } catch (const std::system_error&) {
        return 0;
    }
    cell_->changed.notify_all();
    return 1;
}

int SingleEvent::wait(std::uint32_t milliseconds)
{
    if (!cell_)
        return kFailed;
    try {
        std::unique_lock<std::mutex> lock(cell_->mutex);
        cell_->signalled = false;
        const auto isSet = [this] { return cell_->signalled; };
        if (milliseconds == 0) {
            cell_->changed.wait(lock, isSet);
            return kSignalled;
        }
        return cell_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet) ? kSignalled : kTimeout;
    } catch (const std::system_error&) {
        return kFailed;
    }
}
