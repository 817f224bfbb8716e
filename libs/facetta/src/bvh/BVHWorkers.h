#pragma once

#include <cstddef>
#include <functional>

namespace Facetta::bvh {

// Runs work(begin, end) over [0, n): with h = Numerix::usableThreadCount(), on
// h - 1 worker threads over consecutive ranges (the last takes the remainder) when n > 1000 and h - 1 > 1, else in
// one call on the calling thread. A worker that cannot be started leaves its
// range to the calling thread; every worker is joined before returning.
void forRanges(std::size_t n, const std::function<void(std::size_t, std::size_t)>& work);

} // namespace Facetta::bvh
