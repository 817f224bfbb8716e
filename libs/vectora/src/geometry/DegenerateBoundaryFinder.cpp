#include "geometry/DegenerateBoundaryFinder.h"

#include <cmath>

#include <vectora/GeoSurfaceFunctionI.h>

namespace Vectora {

namespace {

double sumAbs(const double* v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }

} // namespace

bool DegenerateBoundaryFinder::find(const GeoSurfaceFunctionI& surface, double umin, double vmin, double umax,
                                    double vmax, double tolerance, std::vector<DegenerateUVRangeS>& ranges)
{
    ranges.clear();
    // Corners (umin, vmin), (umin, vmax), (umax, vmin), (umax, vmax).
    const double corners[4][2] = {{umin, vmin}, {umin, vmax}, {umax, vmin}, {umax, vmax}};
    double su[4][3];
    double sv[4][3];
    for (int c = 0; c < 4; ++c) {
        double p[3];
        if (surface.evalDeriv1(corners[c][0], corners[c][1], p, su[c], sv[c], -1, -1) < 0) return false;
    }
    using P2 = Numerix::PointT<double, 2>;
    const double uMid = (umin + umax) * 0.5;
    const double vMid = (vmin + vmax) * 0.5;
    if (tolerance > sumAbs(sv[0]) || tolerance > sumAbs(sv[1]))
        ranges.push_back(DegenerateUVRangeS{2, P2(umin, vMid), P2(0.0, 1.0)});
    if (tolerance > sumAbs(su[2]) || tolerance > sumAbs(su[0]))
        ranges.push_back(DegenerateUVRangeS{2, P2(uMid, vmin), P2(1.0, 0.0)});
    if (tolerance > sumAbs(sv[2]) || tolerance > sumAbs(sv[3]))
        ranges.push_back(DegenerateUVRangeS{2, P2(umax, vMid), P2(0.0, 1.0)});
    if (tolerance > sumAbs(su[3]) || tolerance > sumAbs(su[1]))
        ranges.push_back(DegenerateUVRangeS{2, P2(uMid, vmax), P2(1.0, 0.0)});
    return true;
}

} // namespace Vectora
