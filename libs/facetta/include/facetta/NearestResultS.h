#pragma once

#include <cstdint>

namespace Facetta {

// Hit of the nearest-point tracer.
struct NearestResultS {
    double point[3] = {0.0, 0.0, 0.0};
    bool hasNormal = false;
    double normal[3] = {0.0, 0.0, 0.0};
    double distance = 0.0;
    std::int32_t kind = -1;  // 0 vertex/point, 1 edge or side, 2 face, 3/4 edge end, 5 unclassified
    std::int32_t id1 = -1;
    std::int32_t id2 = -1;
};

} // namespace Facetta
