#pragma once

#include <modport/ModportExport.h>

#include <atomic>

// The resolution step every forwarder of the interface libraries shares: the
// cached address when there is one, else one lookup by (module, function)
// through the registered lookup function, cached when it succeeds. Null when
// no lookup function is registered yet or the function is not found; a
// failed lookup is tried again on the next call.
MODPORT_EXPORT void* resolveForwarded(std::atomic<void*>& cache, const char* module, const char* function);

template <typename Function>
Function resolveForwardedAs(std::atomic<void*>& cache, const char* module, const char* function)
{
    return reinterpret_cast<Function>(resolveForwarded(cache, module, function));
}
