#pragma once

namespace Numerix {

// Status of the closed-form routines: 0 success, negative failure.
enum EMathReturn : int {
    eMathSuccess = 0,
    eMathFailure = -1,           // generic failure
    eMathInvalidArgument = -2,   // null pointer, bad dimension or size
    eMathDegenerate = -3,        // zero-length direction, degenerate triangle or polygon
    eMathParallel = -4,          // lines or planes are parallel
    eMathNoIntersection = -5,    // the objects do not meet
    eMathSingular = -6,          // a matrix cannot be inverted
    eMathNotConverged = -7,      // an iteration did not reach its tolerance
    eMathOutOfMemory = -9        // allocation failed
};

} // namespace Numerix
