#pragma once
// The polygon-with-holes peer behind plain arrays, so that CGAL stays in a
// translation unit of its own.

#include <array>
#include <vector>

namespace polygonbench {

using Vec2 = std::array<double, 2>;

// Loop 0 the outer loop (counter-clockwise), the others holes (clockwise),
// as indices into points.
struct Region {
    std::vector<Vec2> points;
    std::vector<std::vector<int>> loops;
};

bool haveCgal();

// Constrained Delaunay triangulation of the region with CGAL, the faces
// inside kept; the process CPU seconds and the triangle count and area.
double cgalTriangulate(const Region& region, std::size_t& triangles, double& area);

} // namespace polygonbench
