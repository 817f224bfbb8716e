#pragma once

namespace Numerix {

// Orientation of a closed planar point sequence.
enum ERotationType : int {
    eClockwise = 0,
    eCounterClockwise = 1,
    eRotationUndefined = 2
};

} // namespace Numerix
