#pragma once

namespace Vectora {

// How an offset is given: by a fixed vector, or as a distance along a normal.
enum EOffsetDirectionType : int {
    eOffsetByVector = 0,
    eOffsetAlongNormal = 1
};

} // namespace Vectora
