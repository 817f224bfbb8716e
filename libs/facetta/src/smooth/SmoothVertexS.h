#pragma once

#include <facetta/NormalTensor.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

// One vertex of a smoothing run: a target (moves) or a support vertex (keeps
// its place, lends its position and tensor to the targets).
struct SmoothVertexS {
    using Point3 = Numerix::PointT<double, 3>;

    std::int32_t vertex = -1;
    Point3 start{0, 0, 0};
    Point3 current{0, 0, 0};
    // Unit normal from the current positions; targets only.
    Point3 normal{0, 0, 0};
    // Displacement of the current iteration.
    Point3 move{0, 0, 0};
    double increment[3][3] = {};
    double stepFactor = 1.0;
    double previousNormalMove = 0.0;
    NormalTensor tensor;
    // Record indices of the 1-ring; empty for support records.
    std::vector<std::int32_t> neighbours;
};

} // namespace Facetta
