#pragma once

// Helpers shared by the nearest-point correspondence searches: the split of
// the query points over the search tools and the boundary-mark test of a hit.

#include <facetta/NearestResultS.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/RegistrationRecords.h>

#include "mesh/TraceScope.h"

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace Facetta::Registration {

// Value of a boundary mark.
constexpr std::int32_t kBoundaryMark = 8;

// Whether a mesh hit may be used when marked points are rejected: a hit at a
// marked vertex, on an edge with both ends marked, or one whose mark cannot be
// read is dropped; hits inside a face are kept. attributeIndex < 0 means the
// mark is not enabled: then nothing is dropped, or, with missingUnreadable,
// every hit at a vertex or on an edge (its mark cannot be read).
inline bool acceptMeshHit(const PointCloudI& cloud, int attributeIndex, const NearestResultS& hit,
                          bool missingUnreadable = false) {
    if (attributeIndex < 0) return !missingUnreadable || (hit.kind != 0 && hit.kind != 1);
    PointAttributeU value{};
    if (hit.kind == 0) {
        if (cloud.getAttributeByIndex(hit.id1, attributeIndex, value, true) != 0) return false;
        return value.iValue != kBoundaryMark;
    }
    if (hit.kind == 1) {
        PointAttributeU other{};
        if (cloud.getAttributeByIndex(hit.id1, attributeIndex, value, true) != 0) return false;
        if (cloud.getAttributeByIndex(hit.id2, attributeIndex, other, true) != 0) return false;
        return !(value.iValue == kBoundaryMark && other.iValue == kBoundaryMark);
    }
    return true;
}

// Runs loop(begin, end, tool) over the n query points: on the calling thread
// with tool 0 below minThreaded points or with one tool, else on one thread
// per tool over contiguous ranges of n / tools points, the last range running
// to the end. Every worker is joined before this returns, also when starting
// one fails (the failure is then rethrown).
template <class Loop>
void runSplit(std::size_t n, std::vector<BVHNearestTraceToolS>& tools, std::size_t minThreaded,
              const TraceScope& trace, const wchar_t* label, Loop loop) {
    const std::size_t t = tools.size();
    if (n < minThreaded || t < 2) {
        loop(std::size_t{0}, n, tools[0]);
        return;
    }
    const std::size_t chunk = n / t;
    std::vector<std::thread> workers;
    workers.reserve(t);
    try {
        for (std::size_t k = 0; k < t; ++k) {
            const std::size_t begin = k * chunk, end = k + 1 == t ? n : (k + 1) * chunk;
            trace.info(L"%s thread %d started. assigned from %d to %d", label, static_cast<int>(k),
                       static_cast<int>(begin), static_cast<int>(end));
            workers.emplace_back([&loop, &tools, begin, end, k] { loop(begin, end, tools[k]); });
        }
    } catch (...) {
        for (std::thread& w : workers) w.join();
        throw;
    }
    for (std::size_t k = 0; k < workers.size(); ++k) {
        workers[k].join();
        trace.info(L"%s thread %d finished.", label, static_cast<int>(k));
    }
}

} // namespace Facetta::Registration
