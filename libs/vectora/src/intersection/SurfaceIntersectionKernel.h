#pragma once

#include <vectora/SectionedSurfaceS.h>

namespace Vectora {

// Shared solve of the surface/surface point operations.
class SurfaceIntersectionKernel {
public:
    // Intersection of the iso line of `curveSurface` (running in u for
    // direction 0, in v for 1, the other parameter at fixedValue) with
    // `target`, started at `start` (clamped into the box) and at
    // targetStart (clamped into the target's box); 16 iterations.
    static int solveOnIsoLine(const SectionedSurfaceS& curveSurface, const SectionedSurfaceS& target,
                              int runDirection, double fixedValue, double start, const double* targetStart,
                              double tol, double& solved, double* targetUV, double* squaredDistance);
};

} // namespace Vectora
