#pragma once

namespace Numerix {

// Unit of an angle argument.
enum EAngleMeasure : int {
    eDegree = 0,
    eRadian = 1
};

} // namespace Numerix
