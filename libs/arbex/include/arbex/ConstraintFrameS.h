#pragma once

#include <numerix/PointT.h>

namespace Arbex {

// Position, unit tangent and unit normal at one point of a constraint; the
// trailing values are copied along but never set by the constraint edges.
// With continuity 0 only the position is written.
struct ConstraintFrameS {
    Numerix::PointT<double, 3> position;
    Numerix::PointT<double, 3> tangent;
    Numerix::PointT<double, 3> normal;
    double extra[8] = {};
};

} // namespace Arbex
