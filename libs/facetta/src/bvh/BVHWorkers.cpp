#include "bvh/BVHWorkers.h"

#include <numerix/UsableThreads.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace Facetta::bvh {

void forRanges(std::size_t n, const std::function<void(std::size_t, std::size_t)>& work) {
    const unsigned h = Numerix::usableThreadCount();
    if (n <= 1000 || h < 3) {
        work(0, n);
        return;
    }
    const std::size_t workers = h - 1;
    const std::size_t chunk = n / workers;
    std::vector<std::thread> threads;
    std::vector<std::pair<std::size_t, std::size_t>> leftOver;
    threads.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k) {
        const std::size_t begin = k * chunk;
        const std::size_t end = k + 1 == workers ? n : (k + 1) * chunk;
        try {
            threads.emplace_back(work, begin, end);
        } catch (const std::system_error&) {
            leftOver.emplace_back(begin, end);
        }
    }
    for (const auto& [begin, end] : leftOver) work(begin, end);
    for (std::thread& t : threads) t.join();
}

} // namespace Facetta::bvh
