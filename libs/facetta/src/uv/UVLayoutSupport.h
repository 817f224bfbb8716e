#pragma once

// Small helpers shared by the UV mappers: the unit-box normalisation of UV
// points, the fold test of a layout and the split of an index range over
// worker threads.

#include <numerix/PointT.h>
#include <numerix/UsableThreads.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace Facetta::UVLayout {

struct Extent {
    double minU = 0.0, minV = 0.0, width = 0.0, height = 0.0;
};

inline Extent extentOf(const std::vector<Numerix::PointT<double, 2>>& points) {
    Extent e;
    if (points.empty()) return e;
    double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double hi[2] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    for (const auto& p : points)
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    e.minU = lo[0], e.minV = lo[1], e.width = hi[0] - lo[0], e.height = hi[1] - lo[1];
    return e;
}

// Moves the box of the points to the origin and scales its longer side to 1;
// returns the factor. A box without extent (one point, or all points equal)
// keeps the factor 1 and puts every point at the origin, never dividing by 0.
inline double normalize(std::vector<Numerix::PointT<double, 2>>& points, Extent& extent) {
    extent = extentOf(points);
    const double side = std::max(extent.width, extent.height);
    const double s = side > 0.0 ? 1.0 / side : 1.0;
    for (auto& p : points) {
        p[0] = (p[0] - extent.minU) * s;
        p[1] = (p[1] - extent.minV) * s;
    }
    return s;
}

// True when every triangle keeps a positive area in the plane: a layout with
// a face turned over (or squashed flat, or not a number) folds over itself.
inline bool isUnfolded(const std::vector<Numerix::PointT<double, 2>>& uv,
                       const std::vector<std::array<std::int32_t, 3>>& faces) {
    for (const auto& f : faces) {
        const auto& a = uv[static_cast<std::size_t>(f[0])];
        const auto& b = uv[static_cast<std::size_t>(f[1])];
        const auto& c = uv[static_cast<std::size_t>(f[2])];
        const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        if (!(area > 0.0)) return false;
    }
    return true;
}

// Workers for a data-parallel step over count items: none (serial) at 100
// items or fewer; otherwise the given thread count, at least 1.
inline unsigned workersFor(std::size_t count, unsigned threads) {
    if (count <= 100) return 0;
    return std::max(1u, threads);
}

// Workers of the projection: all usable threads but one, above 100 items and
// with at least three threads; otherwise none (serial). Never 0 - 1 wrapped.
inline unsigned projectionWorkersFor(std::size_t count, unsigned threads) {
    if (count <= 100 || threads < 3) return 0;
    return threads - 1;
}

// Runs body(worker, begin, end) over equal contiguous ranges of [0, count),
// the last worker taking the remainder; serially over the whole range when
// workers < 2. Workers are started in order and joined in order.
inline void forRanges(std::size_t count, unsigned workers,
                      const std::function<void(unsigned, std::size_t, std::size_t)>& body,
                      const std::function<void(unsigned, std::size_t, std::size_t)>& onStart = nullptr,
                      const std::function<void(unsigned)>& onJoin = nullptr) {
    if (workers < 2 || count < workers) {
        body(0, 0, count);
        return;
    }
    const std::size_t chunk = count / workers;
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned t = 0; t < workers; ++t) {
        const std::size_t begin = t * chunk, end = t + 1 == workers ? count : (t + 1) * chunk;
        if (onStart) onStart(t, begin, end);
        threads.emplace_back(body, t, begin, end);
    }
    for (unsigned t = 0; t < workers; ++t) {
        threads[t].join();
        if (onJoin) onJoin(t);
    }
}

} // namespace Facetta::UVLayout
