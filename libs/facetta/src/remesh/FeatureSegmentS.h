#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Facetta {

// One edge of the input's feature lines as it was before the run moved
// anything: both ends (the larger id first) and, for a parameterised input,
// the UV vertex pair of every UV face on the edge (first end first).
struct FeatureSegmentS {
    double first[3] = {0.0, 0.0, 0.0};
    double second[3] = {0.0, 0.0, 0.0};
    std::int32_t firstId = -1;
    std::int32_t secondId = -1;
    std::vector<std::pair<std::int32_t, std::int32_t>> uvPairs;
};

} // namespace Facetta
