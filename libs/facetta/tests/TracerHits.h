#pragma once
// What the tracer tests read from a result container.

#include <facetta/VolumeResultS.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace bvhtest {

using Hits = std::vector<std::pair<std::int32_t, std::int32_t>>;  // id, crossing

inline Hits sortedHits(const std::vector<Facetta::VolumeResultS>& results) {
    Hits out;
    for (const Facetta::VolumeResultS& r : results) out.emplace_back(r.id, r.crossing);
    std::sort(out.begin(), out.end());
    return out;
}

// The ids, sorted, each expected with the given crossing flag.
inline std::vector<std::int32_t> hitIds(const std::vector<Facetta::VolumeResultS>& results, std::int32_t crossing) {
    std::vector<std::int32_t> ids;
    for (const Facetta::VolumeResultS& r : results) {
        EXPECT_EQ(r.crossing, crossing);
        ids.push_back(r.id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace bvhtest
