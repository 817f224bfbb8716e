#pragma once
// The remeshing benchmark's shape as plain arrays, and CGAL's isotropic
// remeshing behind them, so that CGAL stays in a translation unit of its own.

#include <array>
#include <vector>

namespace remeshbench {

using Vec3 = std::array<double, 3>;
using Triangle = std::array<int, 3>;

struct Shape {
    std::vector<Vec3> points;
    std::vector<Triangle> faces;
};

// Whether CGAL is compiled in.
bool haveCgal();

// Remeshes the shape in place to the target length with 10 iterations of
// CGAL's isotropic remeshing; returns the wall seconds of the remeshing only.
double cgalRemesh(Shape& shape, double target);

} // namespace remeshbench
