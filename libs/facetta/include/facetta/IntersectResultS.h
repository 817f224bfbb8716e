#pragma once

#include <cstdint>

namespace Facetta {

// Hit of the intersection tracer: point = origin + parameter * direction.
struct IntersectResultS {
    double point[3] = {0.0, 0.0, 0.0};
    double parameter = 0.0;
    std::int32_t faceId = -1;
    bool hasNormal = false;
    double normal[3] = {0.0, 0.0, 0.0};
};

} // namespace Facetta
