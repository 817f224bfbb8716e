#pragma once

namespace Numerix {

// Where a point lies on a triangle: at corner k, on edge k (corner k to corner
// k + 1, the last edge back to corner 0) or inside.
enum EPosInfo : int {
    ePosCorner = 0,
    ePosEdge = 1,
    ePosInside = 2
};

} // namespace Numerix
