#include <modport/ForwardCache.h>
#include <modport/Modport.h>

#include <atomic>

namespace {

const char* const kModule = "Modhost";

std::atomic<LookupFunction> registeredLookup{nullptr};

constexpr int kNotReached = -99;

// One cached address per forwarder.
#define MODPORT_TARGET(name)                                                                                          \
    auto target = resolveForwardedAs<decltype(&::name)>(cache_##name(), kModule, #name)
#define MODPORT_CACHE(name)                                                                                           \
    std::atomic<void*>& cache_##name()                                                                                \
    {                                                                                                                 \
        static std::atomic<void*> cache{nullptr};                                                                     \
        return cache;                                                                                                 \
    }

MODPORT_CACHE(postAndSignalEvent1)
MODPORT_CACHE(postAndSignalEvent2)
MODPORT_CACHE(checkNextEvent)
MODPORT_CACHE(DispatchQueueCreate)
MODPORT_CACHE(DispatchQueueGetDefault)
MODPORT_CACHE(DispatchQueueRelease)
MODPORT_CACHE(DispatchQueueAsync)
MODPORT_CACHE(DispatchQueueGroupAsync)
MODPORT_CACHE(DispatchApply)
MODPORT_CACHE(DispatchGroupCreate)
MODPORT_CACHE(DispatchGroupRelease)
MODPORT_CACHE(DispatchGroupGroupWait)
MODPORT_CACHE(writeRecordLine)
MODPORT_CACHE(setMainThreadRunner)

} // namespace

LookupFunction setRegistFunction(LookupFunction lookup)
{
    registeredLookup.store(lookup, std::memory_order_release);
    return lookup;
}

LookupFunction getRegistFunction()
{
    return registeredLookup.load(std::memory_order_acquire);
}

int postAndSignalEvent1(EventHandler* handler, const char* target_, const char* command, const char* argument)
{
    MODPORT_TARGET(postAndSignalEvent1);
    return target ? target(handler, target_, command, argument) : kNotReached;
}

int postAndSignalEvent2(EventHandler* handler, const wchar_t* sender, const wchar_t* target_,
                        const wchar_t* command, const wchar_t* argument)
{
    MODPORT_TARGET(postAndSignalEvent2);
    return target ? target(handler, sender, target_, command, argument) : kNotReached;
}

bool checkNextEvent(EventHandler* handler, const char* target_, const char* command)
{
    MODPORT_TARGET(checkNextEvent);
    return target ? target(handler, target_, command) : false;
}

DispatchQueue DispatchQueueCreate(const std::string& label)
{
    MODPORT_TARGET(DispatchQueueCreate);
    return target ? target(label) : nullptr;
}

DispatchQueue DispatchQueueGetDefault()
{
    MODPORT_TARGET(DispatchQueueGetDefault);
    return target ? target() : nullptr;
}

void DispatchQueueRelease(DispatchQueue queue)
{
    MODPORT_TARGET(DispatchQueueRelease);
    if (target)
        target(queue);
}

void DispatchQueueAsync(DispatchQueue queue, const std::function<void()>& function)
{
    MODPORT_TARGET(DispatchQueueAsync);
    if (target)
        target(queue, function);
}

void DispatchQueueGroupAsync(DispatchGroup group, DispatchQueue queue, const std::function<void()>& function)
{
    MODPORT_TARGET(DispatchQueueGroupAsync);
    if (target)
        target(group, queue, function);
}

void DispatchApply(std::uint64_t count, DispatchQueue queue, const std::function<void(std::uint64_t)>& function)
{
    MODPORT_TARGET(DispatchApply);
    if (target)
        target(count, queue, function);
}

DispatchGroup DispatchGroupCreate()
{
    MODPORT_TARGET(DispatchGroupCreate);
    return target ? target() : nullptr;
}

void DispatchGroupRelease(DispatchGroup group)
{
    MODPORT_TARGET(DispatchGroupRelease);
    if (target)
        target(group);
}

long DispatchGroupGroupWait(DispatchGroup group, DispatchTime timeout)
{
    MODPORT_TARGET(DispatchGroupGroupWait);
    return target ? target(group, timeout) : kNotReached;
}

int writeRecordLine(std::FILE* stream, const wchar_t* tag, const wchar_t* sender, const wchar_t* target_,
                    const wchar_t* command, const wchar_t* field4)
{
    MODPORT_TARGET(writeRecordLine);
    return target ? target(stream, tag, sender, target_, command, field4) : kNotReached;
}

int setMainThreadRunner(MainThreadRunFunction run, MainThreadStopFunction stop, void* context)
{
    MODPORT_TARGET(setMainThreadRunner);
    return target ? target(run, stop, context) : kNotReached;
}
