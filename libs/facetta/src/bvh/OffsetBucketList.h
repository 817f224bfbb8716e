#pragma once

#include <facetta/FacettaExport.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Facetta {

// A fixed number of id lists addressed by an outside index: bucket k holds
// the values added under baseIndex + k, in the order added, repeats kept.
class FACETTA_EXPORT OffsetBucketList {
public:
    explicit OffsetBucketList(std::size_t bucketCount);

    // false (nothing changed) for an index outside [baseIndex, baseIndex + bucket count).
    bool add(std::int32_t index, std::int32_t value);

    std::vector<std::vector<std::int32_t>> buckets;
    std::int32_t baseIndex = 0;
};

} // namespace Facetta
