// Point-level operations of the surface/surface intersection: marching
// directions, point checks and single intersection points on iso curves.
#include <vectora/SurfaceToSurfaceIntersectionOperator.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoIsoParametricUVCurveFunction.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include "intersection/IntersectionMath.h"
#include "intersection/SurfaceIntersectionKernel.h"

namespace Vectora {

using namespace IntersectionMath;
using Point3 = Numerix::PointT<double, 3>;

namespace {

const double kNearTangent = std::tan(3.14159265358979323846 / 180.0);

// Su x Sv scaled so that the sum of the absolute components is 1; false for
// a zero normal.
bool scaledNormal(const Point3* rows, Point3& n)
{
    n = rows[1].cross(rows[2]);
    const double s = absSum3(n.data());
    if (!(s > 0.0)) return false;
    n /= s;
    return true;
}

double clampValue(double x, double lo, double hi)
{
    if (lo > hi) std::swap(lo, hi);
    return x < lo ? lo : (x > hi ? hi : x);
}

} // namespace

bool SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(int order, const Point3* rows1,
                                                                      const Point3* rows2, double* direction,
                                                                      bool* nearTangent)
{
    if (order < 1) return false;
    Point3 na, nb;
    if (!scaledNormal(rows1, na) || !scaledNormal(rows2, nb)) return false;
    Point3 dir = na.cross(nb);
    copy(3, dir.data(), direction);
    const double len = dir.length();
    if (nearTangent) *nearTangent = kNearTangent > len;
    if (len >= kTiny) {
        for (int i = 0; i < 3; ++i) direction[i] = dir[i] / len;
        return true;
    }
    if (order < 2) return false;
    const Point3 &au = rows1[1], &av = rows1[2], &auu = rows1[3], &auv = rows1[4], &avv = rows1[5];
    const Point3 &bu = rows2[1], &bv = rows2[2], &buu = rows2[3], &buv = rows2[4], &bvv = rows2[5];
    const double g = bu.squaredLength() * bv.squaredLength() - bu.dot(bv) * bu.dot(bv);
    if (g < 0.0) return false;
    const double dd = std::sqrt(g);
    if (!(dd > 0.0)) return false;
    const Point3 bvxn = bv.cross(na);
    const double a = au.dot(bvxn) / dd;
    const double b = av.dot(bvxn) / dd;
    const double c = bu.dot(au.cross(na)) / dd;
    const double d = bu.dot(av.cross(na)) / dd;
    const Point3 ma = na / na.length();
    const Point3 mb = nb / nb.length();
    const double lb = mb.dot(buu), mbv = mb.dot(buv), nbv = mb.dot(bvv);
    const double la = ma.dot(auu), mav = ma.dot(auv), nav = ma.dot(avv);
    const double c11 = a * a * lb + 2.0 * a * c * mbv + c * c * nbv - la;
    const double c12 = a * b * lb + (a * d + b * c) * mbv + c * d * nbv - mav;
    const double c22 = b * b * lb + 2.0 * b * d * mbv + d * d * nbv - nav;
    const double disc = c12 * c12 - c11 * c22;
    if (disc < -kTiny || disc > kTiny) return false;
    if (std::fabs(c11) < kTiny && std::fabs(c12) < kTiny && std::fabs(c22) < kTiny) return false;
    Point3 t;
    if (std::fabs(c11) > kTiny) t = au * (-c12 / c11) + av;
    else t = au + av * (-c12 / c22);
    const double tl = t.length();
    if (tl < kTiny) return false;
    for (int i = 0; i < 3; ++i) direction[i] = t[i] / tl;
    return true;
}

bool SurfaceToSurfaceIntersectionOperator::checkIntersectionPoint(int order, const Point3* rows1,
                                                                  const Point3* rows2, double tol, bool* nearTangent)
{
    if (order <= 0) return false;
    if (tol < rows1[0].squaredDistance(rows2[0])) return false;
    if (!nearTangent) return true;
    Point3 na, nb;
    if (!scaledNormal(rows1, na) || !scaledNormal(rows2, nb)) {
        *nearTangent = true;
        return true;
    }
    *nearTangent = kNearTangent > na.cross(nb).length();
    return true;
}

int SurfaceIntersectionKernel::solveOnIsoLine(const SectionedSurfaceS& curveSurface, const SectionedSurfaceS& target,
                                              int runDirection, double fixedValue, double start,
                                              const double* targetStart, double tol, double& solved,
                                              double* targetUV, double* squaredDistance)
{
    const Numerix::AABBT<double, 2>& box = curveSurface.parameterBox;
    const Numerix::AABBT<double, 2>& targetBox = target.parameterBox;
    const int axis = runDirection == 0 ? 0 : 1;
    const Numerix::RangeT<double> range(std::min(box.getMin()[axis], box.getMax()[axis]),
                                        std::max(box.getMin()[axis], box.getMax()[axis]));
    const GeoIsoParametricUVCurveFunction iso(*curveSurface.surface, runDirection, fixedValue);
    const double b0 = clampValue(start, range.getLower(), range.getUpper());
    const double uv[2] = {clampValue(targetStart[0], targetBox.getMin()[0], targetBox.getMax()[0]),
                          clampValue(targetStart[1], targetBox.getMin()[1], targetBox.getMax()[1])};
    double t = b0;
    double out[2] = {uv[0], uv[1]};
    const int status = GeometricOperator::getIntersectionPnt(iso, b0, *target.surface, uv, tol, eParameter, &t, out,
                                                             16, &range, &targetBox, squaredDistance);
    if (status < 0) return status;
    solved = t;
    targetUV[0] = out[0];
    targetUV[1] = out[1];
    return status;
}

int SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(const SectionedSurfaceS& surface1,
                                                             const SectionedSurfaceS& surface2, double tol,
                                                             EFixParameterType fixType, const double* uv1,
                                                             const double* uv2, const double* duv1,
                                                             const double* duv2, double* uv1Out, double* uv2Out,
                                                             int& flags)
{
    flags = 0;
    if (!surface1.surface || !surface2.surface) return eGeoNotSetUp;
    const int type = static_cast<int>(fixType);
    if (type < 0 || type > 3) return eGeoOutOfRange;
    const bool onFirst = type < 2;
    const SectionedSurfaceS& curveSurface = onFirst ? surface1 : surface2;
    const SectionedSurfaceS& target = onFirst ? surface2 : surface1;
    const double* cuv = onFirst ? uv1 : uv2;
    const double* cduv = onFirst ? duv1 : duv2;
    const double* tuv = onFirst ? uv2 : uv1;
    const double* tduv = onFirst ? duv2 : duv1;
    double* cOut = onFirst ? uv1Out : uv2Out;
    double* tOut = onFirst ? uv2Out : uv1Out;
    const int fixedAxis = (type == 0 || type == 2) ? 0 : 1;
    const int runAxis = 1 - fixedAxis;
    const Numerix::AABBT<double, 2>& box = curveSurface.parameterBox;
    const double fixed = clampValue(cuv[fixedAxis] + cduv[fixedAxis], box.getMin()[fixedAxis], box.getMax()[fixedAxis]);
    const double targetStart[2] = {tuv[0] + tduv[0], tuv[1] + tduv[1]};
    double solved = 0.0;
    double targetUV[2] = {0.0, 0.0};
    const int status = SurfaceIntersectionKernel::solveOnIsoLine(curveSurface, target, runAxis, fixed,
                                                                 cuv[runAxis] + cduv[runAxis], targetStart, tol,
                                                                 solved, targetUV, nullptr);
    if (status < 0) return status;
    cOut[fixedAxis] = fixed;
    cOut[runAxis] = solved;
    tOut[0] = targetUV[0];
    tOut[1] = targetUV[1];
    if (status == eGeoSuccess) return status;

    // The solve stopped short: when it rests on a box bound, look for the
    // point along the touched boundary lines.
    int bits = 0;
    auto test = [&](const double* uv, const Numerix::AABBT<double, 2>& b, int base) {
        for (int axis = 0; axis < 2; ++axis) {
            if (uv[axis] == b.getMin()[axis]) bits |= base << (2 * axis);
            else if (uv[axis] == b.getMax()[axis]) bits |= (base << 1) << (2 * axis);
        }
    };
    test(uv1Out, surface1.parameterBox, 1);
    test(uv2Out, surface2.parameterBox, 16);
    if (bits == 0) return status;
    if (getIntersectionPnt_ContactBoundary(surface1, surface2, tol, bits, uv1, uv2, duv1, duv2, uv1Out, uv2Out) ==
        eGeoSuccess) {
        flags = bits;
        return eGeoSuccess;
    }
    return eGeoFailed;
}

int SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(const SectionedSurfaceS& surface1,
                                                             const SectionedSurfaceS& surface2, double tol,
                                                             EFixParameterType fixType, const double* uv1,
                                                             const double* uv2, double* uv1Out, double* uv2Out,
                                                             int& flags)
{
    const double zero[2] = {0.0, 0.0};
    return getIntersectionPnt(surface1, surface2, tol, fixType, uv1, uv2, zero, zero, uv1Out, uv2Out, flags);
}

namespace {

int chooseFixedParameter(const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2,
                         ECalculationSide side, const double* uv1, const double* uv2, const double* duv1,
                         const double* duv2, int& type)
{
    Point3 rowsA[3], rowsB[3];
    int status = surface1.surface->evalDerivatives(rowsA, uv1[0], uv1[1], 1, -1, -1);
    if (status < 0) return status;
    status = surface2.surface->evalDerivatives(rowsB, uv2[0], uv2[1], 1, -1, -1);
    if (status < 0) return status;
    double pa[2], pb[2];
    if (duv1 && duv2) {
        pa[0] = duv1[0];
        pa[1] = duv1[1];
        pb[0] = duv2[0];
        pb[1] = duv2[1];
    } else {
        double dir[3];
        if (!SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(1, rowsA, rowsB, dir)) return eGeoFailed;
        if (Numerix::MathematicalOperator::convertObliqueCoordinate(3, rowsA[1].data(), rowsA[2].data(), dir, pa) < 0 ||
            Numerix::MathematicalOperator::convertObliqueCoordinate(3, rowsB[1].data(), rowsB[2].data(), dir, pb) < 0)
            return eGeoFailed;
    }
    const double wAu = std::fabs(rowsA[1].length() * pa[0]);
    const double wAv = std::fabs(rowsA[2].length() * pa[1]);
    const double wBu = std::fabs(rowsB[1].length() * pb[0]);
    const double wBv = std::fabs(rowsB[2].length() * pb[1]);
    type = 0;
    if (side == eCalculationFirst) {
        type = wAv > wAu ? 1 : 0;
    } else if (side == eCalculationSecond) {
        double best = 0.0;
        if (wBu > 0.0) {
            type = 2;
            best = wBu;
        }
        if (wBv > best) type = 3;
    } else if (side == eCalculationBoth) {
        type = wAv > wAu ? 1 : 0;
        double best = std::max(wAu, wAv);
        if (wBu > best) {
            type = 2;
            best = wBu;
        }
        if (wBv > best) type = 3;
    }
    return status;
}

} // namespace

int SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(const SectionedSurfaceS& surface1,
                                                             const SectionedSurfaceS& surface2, double tol,
                                                             ECalculationSide side, const double* uv1,
                                                             const double* uv2, const double* duv1,
                                                             const double* duv2, double* uv1Out, double* uv2Out,
                                                             int& flags)
{
    flags = 0;
    if (!surface1.surface || !surface2.surface) return eGeoNotSetUp;
    int type = 0;
    const int status = chooseFixedParameter(surface1, surface2, side, uv1, uv2, duv1, duv2, type);
    if (status < 0) return status;
    return getIntersectionPnt(surface1, surface2, tol, static_cast<EFixParameterType>(type), uv1, uv2, duv1, duv2,
                              uv1Out, uv2Out, flags);
}

int SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(const SectionedSurfaceS& surface1,
                                                             const SectionedSurfaceS& surface2, double tol,
                                                             ECalculationSide side, const double* uv1,
                                                             const double* uv2, double* uv1Out, double* uv2Out,
                                                             int& flags)
{
    flags = 0;
    if (!surface1.surface || !surface2.surface) return eGeoNotSetUp;
    int type = 0;
    const int status = chooseFixedParameter(surface1, surface2, side, uv1, uv2, nullptr, nullptr, type);
    if (status < 0) return status;
    const double zero[2] = {0.0, 0.0};
    return getIntersectionPnt(surface1, surface2, tol, static_cast<EFixParameterType>(type), uv1, uv2, zero, zero,
                              uv1Out, uv2Out, flags);
}

int SurfaceToSurfaceIntersectionOperator::getIntersectionPnt_ContactBoundary(
    const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2, double tol, int flags, const double* uv1,
    const double* uv2, const double* duv1, const double* duv2, double* uv1Out, double* uv2Out, double* gap)
{
    if (!surface1.surface || !surface2.surface) return eGeoNotSetUp;
    double best = std::numeric_limits<double>::max();
    bool found = false;
    double bestUV1[2] = {0, 0}, bestUV2[2] = {0, 0};
    // Lines: (surface index, fixed axis, low bit).
    const int lines[4][3] = {{0, 0, 1}, {0, 1, 4}, {1, 0, 16}, {1, 1, 64}};
    for (const auto& line : lines) {
        const int low = line[2];
        if (!(flags & (low | (low << 1)))) continue;
        const bool onFirst = line[0] == 0;
        const int fixedAxis = line[1];
        const int runAxis = 1 - fixedAxis;
        const SectionedSurfaceS& curveSurface = onFirst ? surface1 : surface2;
        const SectionedSurfaceS& target = onFirst ? surface2 : surface1;
        const double fixed = (flags & low) ? curveSurface.parameterBox.getMin()[fixedAxis]
                                           : curveSurface.parameterBox.getMax()[fixedAxis];
        const double* cuv = onFirst ? uv1 : uv2;
        const double* cduv = onFirst ? duv1 : duv2;
        const double* tuv = onFirst ? uv2 : uv1;
        const double* tduv = onFirst ? duv2 : duv1;
        const double targetStart[2] = {tuv[0] + tduv[0], tuv[1] + tduv[1]};
        double solved = 0.0, targetUV[2] = {0, 0}, d2 = 0.0;
        const int status = SurfaceIntersectionKernel::solveOnIsoLine(curveSurface, target, runAxis, fixed,
                                                                     cuv[runAxis] + cduv[runAxis], targetStart, tol,
                                                                     solved, targetUV, &d2);
        if (status < 0) continue;
        if (found && !(d2 < best)) continue;
        found = true;
        best = d2;
        double* cBest = onFirst ? bestUV1 : bestUV2;
        double* tBest = onFirst ? bestUV2 : bestUV1;
        cBest[fixedAxis] = fixed;
        cBest[runAxis] = solved;
        tBest[0] = targetUV[0];
        tBest[1] = targetUV[1];
    }
    if (!found) return eGeoFailed;
    copy(2, bestUV1, uv1Out);
    copy(2, bestUV2, uv2Out);
    if (gap) *gap = best;
    return eGeoSuccess;
}

} // namespace Vectora
