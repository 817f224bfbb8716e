#include <modport/ForwardCache.h>
#include <modport/Modport.h>

void* resolveForwarded(std::atomic<void*>& cache, const char* module, const char* function)
{
    void* address = cache.load(std::memory_order_acquire);
    if (address != nullptr)
        return address;
    const LookupFunction lookup = getRegistFunction();
    if (lookup == nullptr)
        return nullptr;
    address = lookup(module, function);
    // Two threads may resolve at once; both store the same address.
    if (address != nullptr)
        cache.store(address, std::memory_order_release);
    return address;
}
