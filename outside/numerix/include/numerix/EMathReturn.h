#pragma once

namespace Numerix {

// Status of the closed-form routines: 0 success, negative failure. A routine
// may also answer a positive value where it says so (a negative answer that is
// no failure, such as "the triangle holds no nearer point").
enum EMathReturn : int {
    eMathSuccess = 0,
    eMathNoSolution = -1,        // the objects do not meet, the segments do not cross
    eMathInvalidArgument = -2,   // null pointer, bad dimension, size or tolerance
    eMathDegenerate = -3,        // zero-length direction, degenerate triangle, basis or point set
    eMathParallel = -4,          // lines, or a line and a plane, are parallel
    eMathSingular = -6,          // a matrix cannot be inverted
    eMathNotConverged = -7,      // an iteration did not reach its tolerance
    eMathOutOfMemory = -9        // allocation failed
};

} // namespace Numerix
