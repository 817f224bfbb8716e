#pragma once

#include <modport/ForwardCache.h>

#include <atomic>

// The window plug-in's module name; every lookup of this library passes it.
inline constexpr const char* kPanelModule = "Panelhost";

// The window plug-in's function named like the export `name`, with the
// export's own type; null while it cannot be resolved. One cache per use.
#define PANEL_TARGET(name)                                                                   \
    ([]() {                                                                                  \
        static std::atomic<void*> cache{nullptr};                                            \
        return resolveForwardedAs<decltype(&::name)>(cache, kPanelModule, #name);            \
    }())
