#pragma once
// The noisy test shape of the smoothing benchmark as plain arrays, and CGAL's
// smoothers behind them, so that CGAL stays in a translation unit of its own.

#include <array>
#include <vector>

namespace smoothbench {

using Vec3 = std::array<double, 3>;
using Triangle = std::array<int, 3>;

struct Shape {
    std::vector<Vec3> points;
    std::vector<Triangle> faces;
};

// Whether CGAL is compiled in.
bool haveCgal();

// Smooths the points in place with 10 iterations of CGAL's shape smoothing
// (mean-curvature flow, time step 1e-4) or of its angle-and-area smoothing
// (no projection); returns the process CPU seconds of the smoothing only.
double cgalSmoothShape(Shape& shape);
double cgalAngleAndArea(Shape& shape);

} // namespace smoothbench
