#pragma once

#include <cstdint>

namespace Facetta {

// One raw crossing of a mesh face with a cutting triangle: the common segment
// from start to end. flags and the two trailing fields belong to the callers
// (trimmers, the mesh boolean); the cross-section queries leave them as made.
struct Intersect {
    std::int32_t faceId = -1;
    std::int32_t otherId = -1;
    std::uint16_t flags = 0;
    double start[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
    std::int64_t tag0 = -1;
    std::int64_t tag1 = -1;
};

} // namespace Facetta
