#pragma once

#include <basekit/BasekitExport.h>

#include <cstdint>
#include <memory>

// A manual-reset wake-up signal. wait() clears the signal before it waits, so
// a post made before the wait does not end it: waiters use bounded slices and
// look at their own state after each one.
class BASEKIT_EXPORT SingleEvent {
public:
    static constexpr int kSignalled = 0;
    static constexpr int kTimeout = 258;
    static constexpr int kFailed = -1;

    SingleEvent();
    ~SingleEvent();
    SingleEvent(const SingleEvent&) = delete;
    SingleEvent& operator=(const SingleEvent&) = delete;

    // Sets the signal; non-zero on success.
    int post();
    // Clears the signal, then waits for a post; milliseconds 0 waits without a
    // time-out. kSignalled, kTimeout, or kFailed.
    int wait(std::uint32_t milliseconds);

private:
    struct Cell;
    std::unique_ptr<Cell> cell_;
};
