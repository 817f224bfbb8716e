#pragma once

#include <numerix/PointT.h>

#include <cstdint>

namespace Numerix {

// One place where two polylines meet: the point, and on each polyline the
// index of its segment and the fraction t (0 at the segment's start, 1 at its
// end) along it.
struct PolylineIntersectionStorageS {
    PointT<double, 3> point;
    std::int32_t segment1 = -1;
    double t1 = 0.0;
    std::int32_t segment2 = -1;
    double t2 = 0.0;
};

} // namespace Numerix
