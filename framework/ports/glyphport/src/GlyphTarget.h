#pragma once

#include <modport/ForwardCache.h>

#include <atomic>

// The display plug-in's module name; every lookup of this library passes it.
inline constexpr const char* kGlyphModule = "Glyphview";

// The display plug-in's function named `name`, typed as Function; null while
// it cannot be resolved. One cache per use.
#define GLYPH_TARGET_AS(Function, name)                                                      \
    ([]() {                                                                                  \
        static std::atomic<void*> cache{nullptr};                                            \
        return resolveForwardedAs<Function>(cache, kGlyphModule, #name);                     \
    }())

// The same, typed like this library's export of the same name.
#define GLYPH_TARGET(name) GLYPH_TARGET_AS(decltype(&::name), name)
