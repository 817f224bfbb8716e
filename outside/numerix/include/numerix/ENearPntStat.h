#pragma once

namespace Numerix {

// Where the nearest point of a segment lies.
enum ENearPntStat : int {
    eNearStart = 0,
    eNearEnd = 1,
    eNearInside = 2
};

} // namespace Numerix
