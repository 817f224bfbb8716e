#pragma once
// The input of the wrapping benchmark as plain arrays, and VTK's contouring
// behind them, so that VTK stays in a translation unit of its own.

#include <array>
#include <vector>

namespace reconbench {

using Vec3 = std::array<double, 3>;
using Triangle = std::array<int, 3>;

struct Shape {
    std::vector<Vec3> points;
    std::vector<Triangle> faces;
};

// Whether VTK is compiled in.
bool haveVtk();

// Samples the signed distance to the shape on the lattice (origin, cell
// size, cells per axis) and contours it at 0 with flying edges; returns the
// process CPU seconds of sampling and contouring, and the triangle count.
double vtkWrap(const Shape& shape, const Vec3& origin, double interval, const std::array<int, 3>& cells,
               long long& triangles);

} // namespace reconbench
