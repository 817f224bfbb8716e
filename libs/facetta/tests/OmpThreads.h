#pragma once

// Sets the thread count of the library's OpenMP loops from a test. The tests
// are not built with OpenMP themselves; the runtime is already loaded with the
// library, so its entry point is looked up at run time.

#include <dlfcn.h>

namespace FacettaQueryTest {

inline bool setOmpThreads(int count) {
    using SetThreads = void (*)(int);
    auto fn = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    if (!fn) return false;
    fn(count);
    return true;
}

} // namespace FacettaQueryTest
