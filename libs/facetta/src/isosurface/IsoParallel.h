#pragma once

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace Facetta {

// Runs body(begin, end) on one contiguous block of [0, count) per thread of
// the default team. An exception may not leave the parallel region: the first
// one is kept and thrown again after the team has joined.
template <class Body>
void isoParallelBlocks(std::int64_t count, Body body) {
    std::exception_ptr failure;
#pragma omp parallel
    {
        const std::int64_t threads = omp_get_num_threads(), me = omp_get_thread_num();
        const std::int64_t begin = count * me / threads, end = count * (me + 1) / threads;
        try {
            body(begin, end);
        } catch (...) {
#pragma omp critical
            {
                if (!failure) failure = std::current_exception();
            }
        }
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace Facetta
