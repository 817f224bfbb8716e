#pragma once

#include <numerix/PointT.h>

namespace Vectora {

// A degenerate region of a surface's parameter plane. Kind 2: an iso-parameter
// line that collapses to one point, given as a uv point on it (first) and its
// uv direction (second); kind 3: a uv box, lower corner then upper corner.
struct DegenerateUVRangeS {
    int kind = 2;
    Numerix::PointT<double, 2> first;
    Numerix::PointT<double, 2> second;
};

} // namespace Vectora
