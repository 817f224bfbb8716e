#pragma once

namespace Numerix {

// Geometric continuity across a boundary.
enum EContinuity : int {
    eG0 = 0, // position
    eG1 = 1, // tangent plane
    eG2 = 2  // curvature
};

} // namespace Numerix
