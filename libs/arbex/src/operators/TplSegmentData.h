#pragma once

#include <arbex/ArbexExport.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Arbex {

// Triangles whose sides a segment table tracks; owned by the caller.
struct SegmentTriangleSetS {
    std::vector<bool> active;              // one flag per triangle
    std::vector<std::int32_t> vertices;    // three vertex ids per triangle
    std::vector<std::int32_t> sideSegments; // entry 3t + j: the segment of side j (vertex j to j + 1)
};

// The sides of a triangle set, each once whatever its orientation. Segments
// are never removed: one no active triangle uses stays with its flag clear.
struct SegmentDataS {
    struct PairHash {
        std::size_t operator()(const std::pair<std::int32_t, std::int32_t>& p) const noexcept {
            return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.first)) << 32) |
                                              static_cast<std::uint32_t>(p.second));
        }
    };

    std::vector<bool> active;
    std::vector<std::pair<std::int32_t, std::int32_t>> vertices; // as the creating side ran
    std::vector<std::int32_t> flags;                              // bit 0: once used by exactly one triangle
    std::vector<std::vector<std::size_t>> triangles;              // the active triangles using it
    std::vector<std::int32_t> spare;                              // -1 for new segments, the caller's
    std::unordered_map<std::pair<std::int32_t, std::int32_t>, std::int32_t, PairHash> lookup; // (smaller, larger)
};

// Rebuilds the table from the active triangles (incremental false), or,
// after triangles were switched off, drops their uses (incremental true).
// 0; -3 when the triangle set's lists do not fit each other.
ARBEX_EXPORT int updateSegmentData(SegmentTriangleSetS& triangles, SegmentDataS& segments, bool incremental);

} // namespace Arbex
