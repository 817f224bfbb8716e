#pragma once

#include <vector>

namespace Facetta {

// One side of a planar outline, in the outline's local frame (z is the sweep
// direction): its bound, its start point and the step to the next point.
struct OutlineSegmentS {
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {0.0, 0.0, 0.0};
    double start[3] = {0.0, 0.0, 0.0};
    double delta[3] = {0.0, 0.0, 0.0};
};

// A polyline or polygon swept along the local z axis. Closed when its last
// side runs from the last point back to the first.
struct OutlineS {
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {0.0, 0.0, 0.0};
    std::vector<OutlineSegmentS> segments;
};

} // namespace Facetta
