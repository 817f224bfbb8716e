#pragma once

#include <basekit/BasekitExport.h>

#include <cstdint>
#include <functional>
#include <string>

// Dispatch queues: serial queues that run their functions one at a time in
// submission order, a global concurrent queue, groups of submitted functions
// that can be waited for, and a parallel apply. Functions run on worker
// threads and must do their own locking. An exception escaping a queued
// function is reported on standard error and dropped.

struct DispatchQueueObject;
struct DispatchGroupObject;
using DispatchQueue = DispatchQueueObject*;
using DispatchGroup = DispatchGroupObject*;

// Time values for group waits: nanoseconds of the monotonic clock, with two
// special values.
using DispatchTime = std::uint64_t;
inline constexpr DispatchTime kDispatchTimeNow = 0;
inline constexpr DispatchTime kDispatchTimeForever = ~DispatchTime(0);
// The time value the given number of nanoseconds from now.
BASEKIT_EXPORT DispatchTime DispatchTimeFromNow(std::int64_t nanoseconds);

// A new serial queue.
BASEKIT_EXPORT DispatchQueue DispatchQueueCreateImpl(const std::string& label);
// The global concurrent queue (the same on every call; releasing it does nothing).
BASEKIT_EXPORT DispatchQueue DispatchQueueGetDefaultImpl();
// Drops the handle; functions already submitted still run.
BASEKIT_EXPORT void DispatchQueueReleaseImpl(DispatchQueue queue);
BASEKIT_EXPORT void DispatchGroupReleaseImpl(DispatchGroup group);

// Submits a copy of the function and returns at once.
BASEKIT_EXPORT void DispatchQueueAsyncImpl(DispatchQueue queue, const std::function<void()>& function);
// The same, as a member of the group.
BASEKIT_EXPORT void DispatchQueueGroupAsyncImpl(DispatchGroup group, DispatchQueue queue,
                                                const std::function<void()>& function);
// Runs the function once for every index 0..count-1 on the queue (in order on
// a serial queue, in parallel on the global one) and returns when all have
// run. An exception of the function reaches the caller.
BASEKIT_EXPORT void DispatchApplyImpl(std::uint64_t count, DispatchQueue queue,
                                      const std::function<void(std::uint64_t)>& function);

BASEKIT_EXPORT DispatchGroup DispatchGroupCreateImpl();
// 0 when every member has finished, non-zero when the time-out came first.
BASEKIT_EXPORT long DispatchGroupGroupWaitImpl(DispatchGroup group, DispatchTime timeout);
