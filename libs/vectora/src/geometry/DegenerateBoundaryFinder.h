#pragma once

#include <vector>

#include <vectora/DegenerateUVRangeS.h>

namespace Vectora {

class GeoSurfaceFunctionI;

// The collapsed boundaries of a surface's parameter box, found at its four
// corners: a boundary counts as collapsed when the derivative along it
// vanishes (sum of absolute coordinates below the tolerance) at either of its
// corners. Interior iso-lines are never examined.
class DegenerateBoundaryFinder {
public:
    // Clears the list, then appends kind-2 records in the order u = umin,
    // v = vmin, u = umax, v = vmax; false (list empty) when an evaluation fails.
    static bool find(const GeoSurfaceFunctionI& surface, double umin, double vmin, double umax, double vmax,
                     double tolerance, std::vector<DegenerateUVRangeS>& ranges);
};

} // namespace Vectora
