#pragma once

#include <cstdint>

namespace Facetta {

// One point of a cross section: where it lies, the face of the cut mesh it
// lies on, and the cutting triangle that made it (a wall triangle of a
// projected cutter, or a face of the other mesh).
struct PointOnFaceS {
    double point[3] = {0.0, 0.0, 0.0};
    std::int32_t faceId = -1;
    std::int32_t otherId = -1;
};

} // namespace Facetta
