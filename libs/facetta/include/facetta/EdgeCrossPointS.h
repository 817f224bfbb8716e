#pragma once

#include <cstdint>

namespace Facetta {

// One crossing of a user-drawn cut line with a face edge, handed unchanged
// from the crossing finder to the subdivider.
struct EdgeCrossPointS {
    int faceId = -1;
    // The larger vertex id, then the smaller.
    int edge[2] = {-1, -1};
    double crossPoint[3] = {0.0, 0.0, 0.0};
    // 0 inside the edge, 1 at its first end, 2 at its second end.
    int positionStatus = 0;
    // The crossing point's dot product with the view vector.
    double crossDepth = 0.0;
};

} // namespace Facetta
