#pragma once

#include <numerix/AABBT.h>

namespace Numerix {

// Base of every tracer: the query object that a bounding-volume tree drives.
// The tree judges nodes through checkBox and orders children through
// chooseOrder; both see only node boxes, so one tracer serves every tree kind.
template <typename T, int N>
class BVHTracerIT {
public:
    virtual ~BVHTracerIT() = default;

    // 0: skip the node; 1: descend; 2: take every item below without more tests.
    virtual int checkBox(const AABBT<T, N>& box) = 0;

    // 1: visit the first child first; 0: the second first; other: visit neither.
    virtual int chooseOrder(const AABBT<T, N>& firstBox, bool firstHoldsItems,
                            const AABBT<T, N>& secondBox, bool secondHoldsItems) = 0;
};

} // namespace Numerix
