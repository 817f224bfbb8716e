#pragma once

namespace Facetta {

// How a tree build divides a node. Any other value builds as WIDEST_AXIS.
enum BVHDivisionTactics : int {
    WIDEST_AXIS = 0,  // middle of the widest extent
    SAH_MEAN = 1,     // middle of the node box on the axis of least area cost
    SAH_MEDIAN = 2    // sampled median on the axis of least area cost
};

} // namespace Facetta
