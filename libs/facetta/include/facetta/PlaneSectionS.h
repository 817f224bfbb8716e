#pragma once

#include <cstdint>

namespace Facetta {

// One piece of a plane's cross-section of a mesh, in the face it lies in.
// kind 0: the face touches the plane at one vertex (start);
// kind 1: a side of the face lies in the plane, from start to end; each such
//         side is given once per search, by the first face reached. A
//         quadrangle with three corners in the plane gives its two sides in
//         the plane this way, one record each;
// kind 2: the plane crosses the face from start to end;
// kind 3: the whole face lies in the plane (no points).
// Points a kind does not use are zero.
struct PlaneSectionS {
    std::int32_t faceId = -1;
    std::int32_t kind = 0;
    double start[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
};

} // namespace Facetta
