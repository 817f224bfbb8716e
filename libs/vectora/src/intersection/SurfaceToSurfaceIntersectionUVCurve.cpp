// Cubic uv B-spline curves through traced intersection points, refined until
// their midpoints lie on the intersection within the tolerance.
#include <vectora/SurfaceToSurfaceIntersectionOperator.h>

#include <algorithm>
#include <cmath>
#include <new>


#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoIsoParametricUVCurveFunction.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>
#include <vectora/KnotVectorS.h>

#include "bspline/BSplineBasisList.h"

namespace Vectora {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

constexpr int kMaxSpans = 1000;

void runningSums(const std::vector<double>& chords, std::vector<double>& parameters)
{
    parameters.assign(1, 0.0);
    for (double c : chords) parameters.push_back(parameters.back() + c);
}

int interpolate(bool closed, const std::vector<int>& ids, const std::vector<double>& parameters,
                const std::vector<Point2>& uv, std::unique_ptr<GeoBSplineCurveI>& curve)
{
    KnotVectorS knotVector;
    std::vector<Point3> controlPoints;
    int status;
    if (closed) {
        double range[2];
        status = GeometricOperator::interpolateIntersectionUVCurve(ids, parameters, uv, range, knotVector,
                                                                  controlPoints);
    } else {
        double range[2];
        CubicInterpolationWorkS work;
        status = GeometricOperator::interpolateIntersectionCurve(ids, parameters, uv, work, range, knotVector,
                                                                controlPoints);
    }
    if (status < 0) return status;
    auto made = GeometricFactory::createGeoBSplineCurve(2, knotVector, controlPoints);
    if (!made) return eGeoNoScratch;
    curve = std::move(made);
    return status;
}

// Span marks of the next pass: the new spans of every insertion and as
// many neighbours on each side as `reach`.
std::vector<bool> nextMarks(const std::vector<int>& insertedSpans, std::size_t spanCount, int reach)
{
    std::vector<bool> marks(spanCount, false);
    int shift = 0;
    for (int i : insertedSpans) {
        const int j = i + shift;  // first new span of the insertion
        for (int k = j - reach; k <= j + 1 + reach; ++k)
            if (k >= 0 && static_cast<std::size_t>(k) < spanCount) marks[static_cast<std::size_t>(k)] = true;
        ++shift;
    }
    return marks;
}

struct PassResult {
    int status = eGeoSuccess;
    std::vector<int> insertedSpans;
};

// One refinement pass of the curve on surface `onSide` (0 first, 1 second).
PassResult refineOnSurfaces(const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2, int onSide,
                            double tol, const GeoBSplineCurveI& curve, std::vector<int>& ids,
                            std::vector<double>& chords, std::vector<double>& parameters,
                            const std::vector<bool>& marks, SurfacePointContainerS& points)
{
    PassResult result;
    const SectionedSurfaceS& a = onSide == 0 ? surface1 : surface2;
    const SectionedSurfaceS& b = onSide == 0 ? surface2 : surface1;
    const auto& uvB = onSide == 0 ? points.uv2 : points.uv1;
    std::vector<int> newIds{ids[0]};
    std::vector<double> newChords;
    auto copySpan = [&](std::size_t k) {
        newIds.push_back(ids[k + 1]);
        newChords.push_back(chords[k]);
    };
    for (std::size_t k = 0; k + 1 < ids.size(); ++k) {
        if (!marks[k]) {
            copySpan(k);
            continue;
        }
        const double t = 0.5 * (parameters[k] + parameters[k + 1]);
        double uv[3] = {0, 0, 0};
        int s = curve.evalPoint(t, uv);
        if (s < 0) {
            result.status = s;
            return result;
        }
        Point3 pa, pb;
        s = a.surface->evalPoint(uv[0], uv[1], pa);
        if (s < 0) {
            result.status = s;
            return result;
        }
        const Point2& b0 = uvB[static_cast<std::size_t>(ids[k])];
        const Point2& b1 = uvB[static_cast<std::size_t>(ids[k + 1])];
        double onB[2] = {0.5 * (b0[0] + b1[0]), 0.5 * (b0[1] + b1[1])};
        s = GeometricOperator::getNearestPnt(pa.data(), *b.surface, onB, tol, eParameter, onB, 16, &b.parameterBox);
        if (s < 0) {
            result.status = s;
            return result;
        }
        result.status = s;
        s = b.surface->evalPoint(onB[0], onB[1], pb);
        if (s < 0) {
            result.status = s;
            return result;
        }
        if (pa.squaredDistance(pb) <= tol * tol) {
            copySpan(k);
            continue;
        }
        const double* start1 = onSide == 0 ? uv : onB;
        const double* start2 = onSide == 0 ? onB : uv;
        double out1[2], out2[2];
        int flags = 0;
        if (SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(surface1, surface2, tol, eCalculationFirst, start1,
                                                                     start2, out1, out2, flags) != eGeoSuccess) {
            copySpan(k);
            continue;
        }
        const double* solvedA = onSide == 0 ? out1 : out2;
        Point3 x, q;
        s = a.surface->evalPoint(solvedA[0], solvedA[1], x);
        if (s < 0) {
            result.status = s;
            return result;
        }
        s = GeometricOperator::getNearestPnt(x.data(), curve, t, *a.surface, tol, eSpacePoint, q.data(), 16);
        if (s < 0) {
            result.status = s;
            return result;
        }
        result.status = s;
        if (x.squaredDistance(q) <= tol * tol) {
            copySpan(k);
            continue;
        }
        result.insertedSpans.push_back(static_cast<int>(k));
        const std::size_t added = points.points.size();
        points.append(q, Point2(out1[0], out1[1]), Point2(out2[0], out2[1]), false);
        newIds.push_back(static_cast<int>(added));
        newIds.push_back(ids[k + 1]);
        newChords.push_back(points.points[added].distance(points.points[static_cast<std::size_t>(ids[k])]));
        newChords.push_back(points.points[added].distance(points.points[static_cast<std::size_t>(ids[k + 1])]));
    }
    ids.swap(newIds);
    chords.swap(newChords);
    runningSums(chords, parameters);
    if (!result.insertedSpans.empty()) result.status = eGeoNotConverged;
    return result;
}

} // namespace

int SurfaceToSurfaceIntersectionOperator::createIntersectionUVCurve(
    const SectionedSurfaceS& surface1, const SectionedSurfaceS& surface2, double tol, int maxPasses,
    const IntersectionCurvePointDequeS& curve, SurfacePointContainerS& points, std::unique_ptr<GeoCurveI>& curve1,
    std::unique_ptr<GeoCurveI>& curve2, ECalculationSide side, std::vector<int>* idsOut,
    std::vector<double>* parametersOut)
{
    if (!surface1.surface || !surface2.surface) return eGeoNotSetUp;
    for (std::size_t id : curve.pointIds)
        if (id >= points.points.size()) return eGeoOutOfRange;
    std::vector<int> ids(curve.pointIds.begin(), curve.pointIds.end());
    std::vector<double> chords, parameters;
    for (std::size_t k = 0; k + 1 < ids.size(); ++k)
        chords.push_back(points.points[static_cast<std::size_t>(ids[k + 1])].distance(
            points.points[static_cast<std::size_t>(ids[k])]));
    runningSums(chords, parameters);
    const bool closed = curve.isClosed;
    const bool sides[2] = {side == eCalculationFirst || side == eCalculationBoth,
                           side == eCalculationSecond || side == eCalculationBoth};
    std::unique_ptr<GeoBSplineCurveI> made[2];
    int status = eGeoSuccess;
    bool converged = true;
    try {
        for (int s = 0; s < 2; ++s) {
            if (!sides[s]) continue;
            const auto& uv = s == 0 ? points.uv1 : points.uv2;
            std::vector<bool> marks(chords.size(), true);
            bool done = false;
            for (int pass = 0; pass < maxPasses; ++pass) {
                const int r = interpolate(closed, ids, parameters, uv, made[s]);
                if (r < 0) return r;
                const int degree = made[s]->getDegree();
                PassResult result = refineOnSurfaces(surface1, surface2, s, tol, *made[s], ids, chords, parameters,
                                                     marks, points);
                if (result.status < 0) return result.status;
                status = result.status;
                if (result.status == eGeoSuccess) {
                    done = true;
                    break;
                }
                if (made[s]->getSpanCount() > kMaxSpans || pass + 1 == maxPasses) break;
                marks = nextMarks(result.insertedSpans, chords.size(), s == 0 ? degree : degree - 1);
            }
            if (!done) converged = false;
            // Without passes the curve is still made once.
            if (!made[s]) {
                const int r = interpolate(closed, ids, parameters, uv, made[s]);
                if (r < 0) return r;
            }
        }
        if (side == eCalculationFirst || side == eCalculationSecond) {
            const int other = side == eCalculationFirst ? 1 : 0;
            const int r = interpolate(closed, ids, parameters, other == 0 ? points.uv1 : points.uv2, made[other]);
            if (r < 0) return r;
        }
    } catch (const std::bad_alloc&) {
        return eGeoNoScratch;
    }
    curve1 = std::move(made[0]);
    curve2 = std::move(made[1]);
    if (idsOut) *idsOut = ids;
    if (parametersOut) *parametersOut = parameters;
    return converged ? status : int(eGeoNotConverged);
}

int SurfaceToSurfaceIntersectionOperator::createIntersectionUVCurve(
    const SectionedSurfaceS& surface, const Numerix::PointT<double, 3>& planeOrigin,
    const Numerix::PointT<double, 3>& planeNormal, double tol, int maxPasses, bool closed,
    const std::vector<int>& idsIn, std::vector<Numerix::PointT<double, 2>>& uvPoints,
    std::unique_ptr<GeoCurveI>& curveOut, std::vector<int>* idsOut, std::vector<double>* parametersOut,
    ESurfaceParameter selector)
{
    if (!surface.surface) return eGeoNotSetUp;
    Point3 n = planeNormal;
    if (n.length() < 2.220446049250313e-16) return eGeoOutOfRange;
    n.normalize(0.0);
    for (int id : idsIn)
        if (id < 0 || static_cast<std::size_t>(id) >= uvPoints.size()) return eGeoOutOfRange;
    std::vector<int> ids(idsIn);
    std::vector<double> chords, parameters;
    for (std::size_t k = 0; k + 1 < ids.size(); ++k)
        chords.push_back(uvPoints[static_cast<std::size_t>(ids[k + 1])].distance(
            uvPoints[static_cast<std::size_t>(ids[k])]));
    runningSums(chords, parameters);
    const Numerix::AABBT<double, 2>& box = surface.parameterBox;
    std::unique_ptr<GeoBSplineCurveI> made;
    std::vector<bool> marks(chords.size(), true);
    int status = eGeoSuccess;
    bool converged = false;
    try {
        for (int pass = 0; pass < maxPasses; ++pass) {
            int r = interpolate(closed, ids, parameters, uvPoints, made);
            if (r < 0) return r;
            const int degree = made->getDegree();
            std::vector<int> newIds{ids.empty() ? 0 : ids[0]};
            std::vector<double> newChords;
            std::vector<int> inserted;
            for (std::size_t k = 0; k + 1 < ids.size(); ++k) {
                auto copySpan = [&]() {
                    newIds.push_back(ids[k + 1]);
                    newChords.push_back(chords[k]);
                };
                if (!marks[k]) {
                    copySpan();
                    continue;
                }
                const double t = 0.5 * (parameters[k] + parameters[k + 1]);
                double uv[3] = {0, 0, 0};
                r = made->evalPoint(t, uv);
                if (r < 0) return r;
                Point3 rows[3];
                r = surface.surface->evalDerivatives(rows, uv[0], uv[1], 1, -1, -1);
                if (r < 0) return r;
                status = r;
                const Point3 d = rows[1].cross(rows[2]).cross(n);
                if (std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) < 1e-14) {
                    copySpan();
                    continue;
                }
                double pq[2];
                if (Numerix::MathematicalOperator::convertObliqueCoordinate(3, rows[1].data(), rows[2].data(),
                                                                            d.data(), pq) < 0)
                    return eGeoFailed;
                // Running in v (direction 1) or in u (direction 0).
                int direction = selector == eParameterU ? 0 : 1;
                if (static_cast<int>(selector) == 2)
                    direction = std::fabs(pq[0]) * rows[1].length() > std::fabs(pq[1]) * rows[2].length() ? 1 : 0;
                double solvedUV[2] = {0, 0};
                bool solved = false;
                for (int attempt = 0; attempt < (static_cast<int>(selector) == 2 ? 2 : 1) && !solved; ++attempt) {
                    const int dir = attempt == 0 ? direction : 1 - direction;
                    const int runAxis = dir == 0 ? 0 : 1;
                    const double fixed = uv[1 - runAxis];
                    const GeoIsoParametricUVCurveFunction iso(*surface.surface, dir, fixed);
                    const Numerix::RangeT<double> range(std::min(box.getMin()[runAxis], box.getMax()[runAxis]),
                                                        std::max(box.getMin()[runAxis], box.getMax()[runAxis]));
                    double solvedT = uv[runAxis];
                    if (GeometricOperator::getIntersectionPnt(planeOrigin.data(), n.data(), iso, uv[runAxis], tol,
                                                              eParameter, &solvedT, 16, &range) == eGeoSuccess) {
                        solvedUV[runAxis] = solvedT;
                        solvedUV[1 - runAxis] = fixed;
                        solved = true;
                    }
                }
                if (!solved) {
                    copySpan();
                    continue;
                }
                Point3 x, q;
                r = surface.surface->evalPoint(solvedUV[0], solvedUV[1], x);
                if (r < 0) return r;
                x = x - n * (x - planeOrigin).dot(n);
                r = GeometricOperator::getNearestPnt(x.data(), *made, t, *surface.surface, tol, eSpacePoint, q.data(),
                                                     16);
                if (r < 0) return r;
                if (x.squaredDistance(q) <= tol * tol) {
                    copySpan();
                    continue;
                }
                inserted.push_back(static_cast<int>(k));
                const auto added = static_cast<int>(uvPoints.size());
                uvPoints.emplace_back(solvedUV[0], solvedUV[1]);
                newIds.push_back(added);
                newIds.push_back(ids[k + 1]);
                newChords.push_back(uvPoints.back().distance(uvPoints[static_cast<std::size_t>(ids[k])]));
                newChords.push_back(uvPoints.back().distance(uvPoints[static_cast<std::size_t>(ids[k + 1])]));
            }
            ids.swap(newIds);
            chords.swap(newChords);
            runningSums(chords, parameters);
            if (inserted.empty()) {
                converged = true;
                break;
            }
            if (made->getSpanCount() > kMaxSpans) break;
            marks = nextMarks(inserted, chords.size(), degree);
        }
        if (!made) {
            const int r = interpolate(closed, ids, parameters, uvPoints, made);
            if (r < 0) return r;
        }
    } catch (const std::bad_alloc&) {
        return eGeoNoScratch;
    }
    curveOut = std::move(made);
    if (idsOut) *idsOut = ids;
    if (parametersOut) *parametersOut = parameters;
    return converged ? status : int(eGeoNotConverged);
}

} // namespace Vectora
