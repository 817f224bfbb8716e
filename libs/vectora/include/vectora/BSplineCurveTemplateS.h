#pragma once

#include <cstdint>
#include <vector>

namespace Vectora {

// Degree and clamped knot vector that a B-spline approximation starts from.
struct BSplineCurveTemplateS {
    std::int32_t degree = 0;
    std::vector<double> knots;
};

// The same per direction: index 0 is u, index 1 is v.
struct BSplineSurfaceTemplateS {
    std::int32_t degrees[2] = {0, 0};
    std::vector<double> knots[2];
};

} // namespace Vectora
