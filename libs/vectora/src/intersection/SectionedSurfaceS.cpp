// Boundary flags of a marching step and the iso-line corrector.
#include <vectora/SectionedSurfaceS.h>

#include <cmath>

#include <vectora/EGeoReturn.h>

#include "intersection/SurfaceIntersectionKernel.h"

namespace Vectora {

namespace {

int flagsOf(const Numerix::AABBT<double, 2>& box, const double* uv, const double* d, int low)
{
    constexpr double kTiny = 1e-14;
    int bits = 0;
    const double du = d[0], dv = d[1];
    if (std::fabs(du) > kTiny && !(std::fabs(dv) > 128.0 * std::fabs(du))) {
        if (uv[0] + du > box.getMax()[0]) bits |= low << 1;
        if (uv[0] + du < box.getMin()[0]) bits |= low;
    }
    if (std::fabs(dv) > kTiny && !(std::fabs(du) > 128.0 * std::fabs(dv))) {
        if (uv[1] + dv > box.getMax()[1]) bits |= low << 3;
        if (uv[1] + dv < box.getMin()[1]) bits |= low << 2;
    }
    return bits;
}

} // namespace

int SectionedSurfaceS::getBoundaryFlags(const SectionedSurfaceS& second, const double* uv1, const double* uv2,
                                        const double* d1, const double* d2) const
{
    return flagsOf(parameterBox, uv1, d1, 1) | flagsOf(second.parameterBox, uv2, d2, 16);
}

int SectionedSurfaceS::getParameterLinePoint(const SectionedSurfaceS& first, const SectionedSurfaceS& second,
                                             int flags, double tolerance, const double* uv1, const double* uv2,
                                             const double* duv1, const double* duv2, double* uv1Out, double* uv2Out)
{
    if (!first.surface || !second.surface) return eGeoNotSetUp;
    const double a[2] = {uv1[0] + duv1[0], uv1[1] + duv1[1]};
    const double b[2] = {uv2[0] + duv2[0], uv2[1] + duv2[1]};
    bool onFirst = false;
    int fixedAxis = 1;
    if (flags & 3) {
        onFirst = true;
        fixedAxis = 0;
    } else if (flags & 12) {
        onFirst = true;
        fixedAxis = 1;
    } else if (flags & 48) {
        fixedAxis = 0;
    }
    const int runAxis = 1 - fixedAxis;
    const SectionedSurfaceS& curveSurface = onFirst ? first : second;
    const SectionedSurfaceS& target = onFirst ? second : first;
    const double* c = onFirst ? a : b;
    const double* t = onFirst ? b : a;
    double solved = 0.0, targetUV[2] = {0, 0};
    const int status = SurfaceIntersectionKernel::solveOnIsoLine(curveSurface, target, runAxis, c[fixedAxis],
                                                                 c[runAxis], t, tolerance, solved, targetUV, nullptr);
    if (status < 0) return status;
    double* cOut = onFirst ? uv1Out : uv2Out;
    double* tOut = onFirst ? uv2Out : uv1Out;
    cOut[fixedAxis] = c[fixedAxis];
    cOut[runAxis] = solved;
    tOut[0] = targetUV[0];
    tOut[1] = targetUV[1];
    return status;
}

} // namespace Vectora
