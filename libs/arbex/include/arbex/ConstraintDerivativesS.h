#pragma once

#include <cstdint>

#include <numerix/PointT.h>

namespace Arbex {

// What a constraint entity touches at one point, for a deformation solver:
// kind 0 a surface (du, dv, duu, duv, dvv at a uv point), 1 a curve (first
// and second derivative; the other three are not set), 2 a bare point. Only
// the derivatives up to the achieved continuity are written; the rest keep
// what the caller put there.
struct ConstraintDerivativesS {
    std::uint8_t kind = 2;
    Numerix::PointT<double, 3> position;
    Numerix::PointT<double, 3> derivatives[5];
};

} // namespace Arbex
