#pragma once

#include <algorithm>
#include <thread>
#include <vector>

#include <numerix/AABBT.h>
#include <numerix/UsableThreads.h>
#include <vectora/GeoCurveEvaluatorI.h>

#include "detail/OperationTrace.h"

namespace Vectora::detail {

// Span of t among the distinct knots by bisection: an interior knot belongs
// to whichever neighbouring span the bisection meets first; -1 outside.
inline int findEvaluationSpan(double t, const std::vector<double>& knots) {
    const int n = static_cast<int>(knots.size());
    if (n < 2 || t < knots.front() || t > knots.back()) return -1;
    if (t == knots.front()) return 0;
    if (t == knots.back()) return n - 2;
    int lo = 0;
    int hi = n - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (mid + 1 < n && knots[mid] <= t && t <= knots[mid + 1]) return mid;
        if (t < knots[mid])
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

inline unsigned hardwareThreads() { return Numerix::usableThreadCount(); }

using EvaluatorTrace = OperationTrace;

// Runs block(k, begin, end) over contiguous blocks of [0, n), one per
// hardware thread, the last taking the rest; the first negative status in
// thread order, else 0.
template <typename Block>
int evaluateInBlocks(std::size_t n, Block block) {
    const std::size_t threads = hardwareThreads();
    const std::size_t size = n / threads;
    std::vector<int> statuses(threads, 0);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t k = 0; k < threads; ++k) {
        const std::size_t begin = k * size;
        const std::size_t end = k + 1 == threads ? n : (k + 1) * size;
        workers.emplace_back([&statuses, &block, k, begin, end] { statuses[k] = block(k, begin, end); });
    }
    for (std::thread& worker : workers) worker.join();
    for (int status : statuses)
        if (status < 0) return status;
    return 0;
}

// Runs line(index) for every index of [0, lines): line k goes to thread k
// mod T and each thread stops at its first failure; the first negative
// status in thread order, else 0.
template <typename Line>
int evaluateInterleaved(std::size_t lines, Line line) {
    const std::size_t threads = hardwareThreads();
    std::vector<int> statuses(threads, 0);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t k = 0; k < threads; ++k)
        workers.emplace_back([&statuses, &line, k, lines, threads] {
            for (std::size_t index = k; index < lines; index += threads) {
                const int status = line(index);
                if (status < 0) {
                    statuses[k] = status;
                    return;
                }
            }
        });
    for (std::thread& worker : workers) worker.join();
    for (int status : statuses)
        if (status < 0) return status;
    return 0;
}

// A sample beyond the tolerance: the record keeps the worst one and the
// span is marked for refinement.
inline void recordFailingSample(CurveEvaluationResultS& result, std::size_t span, double squaredDistance,
                                const Numerix::PointT<double, 3>& point) {
    result.isWithinTolerance = false;
    if (squaredDistance > result.maxSquaredDistance) {
        result.maxSquaredDistance = squaredDistance;
        result.worstPoint = point;
    }
    result.spansToRefine[span] = true;
}

// The region an approximation may not leave: the sample box grown by 20
// tolerances and doubled about its centre (an empty box stays empty).
inline Numerix::AABBT<double, 3> burstLimit(const Numerix::AABBT<double, 3>& box, double tolerance) {
    Numerix::AABBT<double, 3> limit = box;
    if (limit.isEmpty()) return limit;
    limit.offset(20.0 * tolerance);
    for (int i = 0; i < 3; ++i) {
        const double c = (limit.getMin()[i] + limit.getMax()[i]) * 0.5;
        const double e = limit.getMax()[i] - limit.getMin()[i];
        limit.getMin()[i] = c - e;
        limit.getMax()[i] = c + e;
    }
    return limit;
}

} // namespace Vectora::detail
