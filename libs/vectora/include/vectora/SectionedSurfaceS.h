#pragma once

#include <numerix/AABBT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoSurfaceFunctionI;

// One surface of a surface/surface intersection and the part of its
// parameter plane in which intersection points are sought.
struct VECTORA_EXPORT SectionedSurfaceS {
    Numerix::AABBT<double, 2> parameterBox;  // u min, v min, u max, v max
    const GeoSurfaceFunctionI* surface = nullptr;  // not owned

    // Bits of the boxes a step (d1 on this surface from uv1, d2 on `second`
    // from uv2) would leave: 1 u below the minimum, 2 above the maximum, 4
    // and 8 the same for v; 16, 32, 64, 128 for the second surface. A bound
    // is ignored when the step runs mainly (128 times more) along it.
    int getBoundaryFlags(const SectionedSurfaceS& second, const double* uv1, const double* uv2, const double* d1,
                         const double* d2) const;

    // Intersection point sought on one iso-parameter line chosen by the
    // flags (1 or 2: u line of A; 4 or 8: v line of A; 16 or 32: u line of
    // B; otherwise the v line of B), started from the points plus the steps.
    static int getParameterLinePoint(const SectionedSurfaceS& first, const SectionedSurfaceS& second, int flags,
                                     double tolerance, const double* uv1, const double* uv2, const double* duv1,
                                     const double* duv2, double* uv1Out, double* uv2Out);
};

} // namespace Vectora
