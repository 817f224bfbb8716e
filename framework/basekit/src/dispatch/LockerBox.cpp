#include <basekit/LockerBox.h>

#include <atomic>

LockerBoxMap* getLockerBox()
{
    // Items left at unload keep their holders: their deleters may live in
    // plug-ins that are already gone.
    static LockerBoxMap box;
    return &box;
}

std::mutex& getLockerBoxMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::uint64_t getNewLockerBox()
{
    static std::atomic<std::uint64_t> next{1048576};
    return next.fetch_add(1);
}
