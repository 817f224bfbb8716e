#pragma once

#include <vector>

#include <numerix/PointT.h>

namespace Vectora {

// Reusable workspace of the open cubic interpolation kernels: the three
// diagonals and the right-hand side of the collocation system.
struct CubicInterpolationWorkS {
    std::vector<double> sub;
    std::vector<double> diagonal;
    std::vector<double> super;
    std::vector<Numerix::PointT<double, 3>> rhs;
};

} // namespace Vectora
