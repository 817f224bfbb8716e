#pragma once

#include <numerix/PointT.h>

#include <cstdint>
#include <limits>

namespace TrivanApi {

// One crossing of a drawn line with a face edge, per adjacent face. Handed on
// unchanged to the mesh core's subdivider, so the fields keep the order and
// widths of its crossing record.
struct CrossPoint {
    std::int32_t faceId = -1;
    // The crossed edge: larger vertex id, then smaller.
    std::int32_t vertexId1 = -1;
    std::int32_t vertexId2 = -1;
    // On the edge, or the end vertex it snapped to.
    Numerix::PointT<double, 3> point{0.0, 0.0, 0.0};
    // 0 inside the edge, 1 snapped to vertexId1, 2 snapped to vertexId2.
    std::int32_t onVertex = 0;
    // The viewing direction's dot product with the drawn line's point here.
    double depth = std::numeric_limits<double>::quiet_NaN();
};

} // namespace TrivanApi
