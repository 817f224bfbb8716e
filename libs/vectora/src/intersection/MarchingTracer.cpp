// Marching along the intersection of two surfaces.
#include "intersection/MarchingTracer.h"

#include <algorithm>
#include <cmath>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/SegmentNearestTracer.h>
#include <vectora/SurfaceToSurfaceIntersectionOperator.h>

namespace Vectora {

namespace {

constexpr double kTiny = 1e-14;
constexpr double kPi = 3.14159265358979323846;

using Point2 = MarchingTracer::Point2;
using Point3 = MarchingTracer::Point3;

Numerix::AABBT<double, 2> spanned(const Point2& a, const Point2& b)
{
    Numerix::AABBT<double, 2> box = Numerix::AABBT<double, 2>::emptyBox();
    box.add(a);
    box.add(b);
    return box;
}

// uv step whose first-order image is the vector; (0, 0) when the basis
// is degenerate.
Point2 uvStepOf(const Point3* rows, const Point3& vector)
{
    double out[2] = {0.0, 0.0};
    if (Numerix::MathematicalOperator::convertObliqueCoordinate(3, rows[1].data(), rows[2].data(), vector.data(),
                                                                out) < 0)
        return Point2(0.0, 0.0);
    return Point2(out[0], out[1]);
}

void registerAtRegion(IntersectionSurfaceSingularS& region, std::int32_t index, IntersectionCurvePointDequeS& curve,
                      bool front)
{
    region.curveIds.push_back(curve.id);
    (front ? curve.startSingular : curve.endSingular) = index;
}

} // namespace

int MarchingTracer::derivativeOrder(const Context& context)
{
    return std::min({context.surface1.surface->getMaxDerivativeOrder(),
                     context.surface2.surface->getMaxDerivativeOrder(), 2});
}

int MarchingTracer::evaluateBoth(const Context& context, const Point2& uv1, const Point2& uv2, int order,
                                 Point3* rows1, Point3* rows2)
{
    for (int i = 0; i < 6; ++i) rows1[i] = rows2[i] = Point3(0.0, 0.0, 0.0);
    const int s1 = context.surface1.surface->evalDerivatives(rows1, uv1[0], uv1[1], order, -1, -1);
    if (s1 < 0 || s1 == eGeoSurfaceInformative) return s1;
    const int s2 = context.surface2.surface->evalDerivatives(rows2, uv2[0], uv2[1], order, -1, -1);
    if (s2 < 0 || s2 == eGeoSurfaceInformative) return s2;
    return s2 != eGeoSuccess ? s2 : s1;
}

double MarchingTracer::estimateMarchingStep(const Point3& p0, const Point3& t, const Point3& p1, double h)
{
    const Point3 w = p1 - p0;
    const double e = t.dot(w);
    const double f = (w - t * e).length();
    if (f < kTiny) return 4.0 * h;
    const double r = w.squaredLength() / (2.0 * f);
    if (4.0 * h > r) return 4.0 * h;
    const double y = 1.0 - h / r;
    return 2.0 * (kPi / 2.0 - y - y * y * y / 6.0);
}

bool MarchingTracer::checkLoopClosure(const IntersectionCurvePointDequeS& curve, const SurfacePointContainerS& points,
                                      const double* step, double tolerance, int flag)
{
    if (curve.pointIds.size() < 2) return false;
    const Point3& a = points.points[flag == 1 ? curve.pointIds.front() : curve.pointIds.back()];
    const Point3& b = points.points[flag == 1 ? curve.pointIds.back() : curve.pointIds.front()];
    double along = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double lo = std::min(a[i], a[i] + step[i]) - tolerance;
        const double hi = std::max(a[i], a[i] + step[i]) + tolerance;
        if (b[i] < lo || b[i] > hi) return false;
        along += (b[i] - a[i]) * step[i];
    }
    return along > 0.0;
}

int MarchingTracer::findOverlappingSingularRegion(const std::vector<IntersectionSurfaceSingularS>& singulars,
                                                  const Numerix::AABBT<double, 2>& box1,
                                                  const Numerix::AABBT<double, 2>& box2)
{
    for (std::size_t r = 0; r < singulars.size(); ++r)
        if (singulars[r].box1.intersects(box1) || singulars[r].box2.intersects(box2)) return static_cast<int>(r);
    return -1;
}

int MarchingTracer::findSingularRegionContaining(const std::vector<IntersectionSurfaceSingularS>& singulars,
                                                 const Point2& uv1, const Point2& uv2)
{
    for (std::size_t r = 0; r < singulars.size(); ++r)
        if (singulars[r].box1.contains(uv1) || singulars[r].box2.contains(uv2)) return static_cast<int>(r);
    return -1;
}

bool MarchingTracer::liesInSingularRegions(const IntersectionCurvePointDequeS& curve,
                                           const SurfacePointContainerS& points,
                                           const std::vector<IntersectionSurfaceSingularS>& singulars)
{
    if (singulars.empty()) return false;
    for (std::size_t id : curve.pointIds) {
        const Point2& uv = points.uv1[id];
        bool inside = false;
        for (const auto& region : singulars)
            if (region.box1.contains(uv)) {
                inside = true;
                break;
            }
        if (!inside) return false;
    }
    return true;
}

bool MarchingTracer::isCoveredByTracedCurves(const IntersectionCurvePointDequeS& seed,
                                             const SurfacePointContainerS& points, const TracedCurveTreesS& trees,
                                             double mergeDistance)
{
    if (trees.trees.empty()) return false;
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (std::size_t id : seed.pointIds) box.add(points.points[id]);
    if (box.isEmpty()) return false;
    box.offset(mergeDistance);
    for (const SegmentBVH3D& tree : trees.trees) {
        if (tree.getNodes().empty() || !tree.getNodes()[0].box.intersects(box)) continue;
        for (std::size_t id : seed.pointIds) {
            SegmentNearestTracer tracer(-1.0);
            tracer.setQueryPoint(points.points[id]);
            if (tree.trace(tracer) != 0) continue;
            if (tracer.isFound() && tracer.getDistance() < mergeDistance) return true;
        }
    }
    return false;
}

int MarchingTracer::registerTracedCurve(const IntersectionCurvePointDequeS& curve,
                                        const SurfacePointContainerS& points, TracedCurveTreesS& trees)
{
    trees.trees.emplace_back(&points.points, &trees.segments);
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i + 1 < curve.pointIds.size(); ++i) {
        ids.push_back(static_cast<std::int32_t>(trees.segments.size()));
        trees.segments.emplace_back(static_cast<std::int32_t>(curve.pointIds[i]),
                                    static_cast<std::int32_t>(curve.pointIds[i + 1]));
    }
    return trees.trees.back().build(ids) == 0 ? int(eGeoSuccess) : int(eGeoCalledStepFailed);
}

int MarchingTracer::extendCurveAtFront(Context& context, IntersectionCurvePointDequeS& curve)
{
    return extendCurve(context, curve, true);
}

int MarchingTracer::extendCurveAtBack(Context& context, IntersectionCurvePointDequeS& curve)
{
    return extendCurve(context, curve, false);
}

int MarchingTracer::extendCurve(Context& context, IntersectionCurvePointDequeS& curve, bool front)
{
    SurfacePointContainerS& points = context.points;
    const MarchingParametersS& parameters = context.parameters;
    const double tolerance = parameters.tolerance;
    const int order = derivativeOrder(context);
    auto& ids = curve.pointIds;
    auto endId = [&]() { return front ? ids.front() : ids.back(); };
    auto neighbourId = [&]() { return front ? ids[1] : ids[ids.size() - 2]; };

    Point3 rows1[6], rows2[6];
    int status = evaluateBoth(context, points.uv1[endId()], points.uv2[endId()], order, rows1, rows2);
    if (status < 0 || status == eGeoSurfaceInformative) return status;
    Point3 t;
    if (!SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(order, rows1, rows2, t.data()))
        return status;
    if (front && ids.size() >= 2) {
        if ((points.points[neighbourId()] - points.points[endId()]).dot(t) < 0.0) {
            std::reverse(ids.begin(), ids.end());
            status = evaluateBoth(context, points.uv1[endId()], points.uv2[endId()], order, rows1, rows2);
            if (status < 0 || status == eGeoSurfaceInformative) return status;
            if (!SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(order, rows1, rows2, t.data()))
                return status;
            if ((points.points[neighbourId()] - points.points[endId()]).dot(t) < 0.0) return eGeoFailed;
        }
    }
    if (front) t = -t;

    double g = 1.0;
    if (ids.size() >= 2) {
        g = estimateMarchingStep(points.points[endId()], t, points.points[neighbourId()], tolerance);
    } else {
        const Point3* rowSets[2] = {rows1, rows2};
        const Point2* uvs[2] = {&points.uv1[endId()], &points.uv2[endId()]};
        const GeoSurfaceFunctionI* surfaces[2] = {context.surface1.surface, context.surface2.surface};
        for (int k = 0; k < 2; ++k) {
            double d[2];
            if (Numerix::MathematicalOperator::convertObliqueCoordinate(3, rowSets[k][1].data(), rowSets[k][2].data(),
                                                                        t.data(), d) < 0)
                continue;
            Point3 q;
            const int s = surfaces[k]->evalPoint((*uvs[k])[0] + tolerance * d[0], (*uvs[k])[1] + tolerance * d[1], q);
            if (s < 0) return s;
            g = estimateMarchingStep(rowSets[k][0], t, q, tolerance);
            break;
        }
    }
    Point3 step = t * g;

    for (int iteration = 0; iteration < 1000; ++iteration) {
        const Point3 previousStep = step;
        if (checkLoopClosure(curve, points, step.data(), tolerance, front ? 1 : 0)) {
            ids.push_front(ids.back());
            curve.isClosed = true;
            return status;
        }
        const std::size_t end = endId();
        const Point2 uv1End = points.uv1[end];
        const Point2 uv2End = points.uv2[end];
        Point2 d1 = uvStepOf(rows1, step) * 2.0;
        Point2 d2 = uvStepOf(rows2, step) * 2.0;
        double l1 = std::fabs(d1[0]) + std::fabs(d1[1]);
        double l2 = std::fabs(d2[0]) + std::fabs(d2[1]);
        Point3 new1[6], new2[6];
        Point3 newT;
        bool newNearTangent = false;
        Point2 uv1New, uv2New;
        int flags = 0;
        bool accepted = false;
        int trialStatus = eGeoSuccess;
        for (int attempt = 0; attempt < 100; ++attempt) {
            d1 *= 0.5;
            d2 *= 0.5;
            l1 *= 0.5;
            l2 *= 0.5;
            if (parameters.minimumStep > l1 && parameters.minimumStep > l2) return eGeoSuccess;
            flags = context.surface1.getBoundaryFlags(context.surface2, uv1End.data(), uv2End.data(), d1.data(),
                                                      d2.data());
            if (flags != 0) {
                trialStatus = SurfaceToSurfaceIntersectionOperator::getIntersectionPnt_ContactBoundary(
                    context.surface1, context.surface2, tolerance, flags, uv1End.data(), uv2End.data(), d1.data(),
                    d2.data(), uv1New.data(), uv2New.data());
            } else {
                trialStatus = SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(
                    context.surface1, context.surface2, tolerance, context.side, uv1End.data(), uv2End.data(),
                    d1.data(), d2.data(), uv1New.data(), uv2New.data(), flags);
            }
            if (trialStatus != eGeoSuccess) continue;
            const double moved1 = std::fabs(uv1New[0] - uv1End[0]) + std::fabs(uv1New[1] - uv1End[1]);
            const double moved2 = std::fabs(uv2New[0] - uv2End[0]) + std::fabs(uv2New[1] - uv2End[1]);
            if (moved1 > 2.0 * l1 || moved2 > 2.0 * l2) continue;
            const int hit = findSingularRegionContaining(context.singulars, uv1New, uv2New);
            if (hit >= 0) {
                registerAtRegion(context.singulars[static_cast<std::size_t>(hit)], hit, curve, front);
                return eGeoSuccess;
            }
            const int s = evaluateBoth(context, uv1New, uv2New, order, new1, new2);
            if (s < 0 || s == eGeoSurfaceInformative) return s;
            if (new1[0].squaredDistance(new2[0]) > parameters.toleranceSquared) continue;
            if (!SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(order, new1, new2, newT.data(),
                                                                                  &newNearTangent)) {
                // The direction is lost here: keep the point as the end.
                points.append(new1[0], uv1New, uv2New, true);
                if (front) ids.push_front(points.points.size() - 1);
                else ids.push_back(points.points.size() - 1);
                return s;
            }
            if (front) newT = -newT;
            if ((new1[0] - points.points[end]).dot(newT) < 0.0) continue;
            if (newT.dot(previousStep) < 0.0) {
                // The direction turned: a singular region around this step.
                const Numerix::AABBT<double, 2> box1 = spanned(uv1End, uv1New);
                const Numerix::AABBT<double, 2> box2 = spanned(uv2End, uv2New);
                int index = findOverlappingSingularRegion(context.singulars, box1, box2);
                if (index >= 0) {
                    auto& region = context.singulars[static_cast<std::size_t>(index)];
                    region.box1.add(box1);
                    region.box2.add(box2);
                } else {
                    index = static_cast<int>(context.singulars.size());
                    IntersectionSurfaceSingularS region;
                    region.isValid = true;
                    region.id = index;
                    region.box1 = box1;
                    region.box2 = box2;
                    region.pointId = -1;
                    context.singulars.push_back(region);
                }
                registerAtRegion(context.singulars[static_cast<std::size_t>(index)], index, curve, front);
                return eGeoSuccess;
            }
            status = s;
            accepted = true;
            break;
        }
        if (trialStatus < 0) return trialStatus;
        // Every try was refused: the march ends here rather than storing a
        // refused point.
        if (!accepted) return status;

        if (points.points[end].squaredDistance(new1[0]) < parameters.toleranceSquared) {
            points.points[end] = new1[0];
            points.uv1[end] = uv1New;
            points.uv2[end] = uv2New;
            points.nearTangent[end] = newNearTangent;
        } else {
            points.append(new1[0], uv1New, uv2New, newNearTangent);
            if (front) ids.push_front(points.points.size() - 1);
            else ids.push_back(points.points.size() - 1);
        }
        for (int i = 0; i < 6; ++i) {
            rows1[i] = new1[i];
            rows2[i] = new2[i];
        }
        if (flags != 0) return status;
        if (ids.size() > 1) g = estimateMarchingStep(points.points[endId()], newT, points.points[neighbourId()],
                                                     tolerance);
        step = newT * g;
    }
    return status;
}

int SurfaceToSurfaceIntersectionOperator::traceByMarchingMethod(const SectionedSurfaceS& surface1,
                                                                const SectionedSurfaceS& surface2,
                                                                ECalculationSide side, double tolerance,
                                                                double mergeDistance,
                                                                std::vector<IntersectionCurvePointDequeS>& curves,
                                                                std::vector<IntersectionSurfaceSingularS>& singulars,
                                                                SurfacePointContainerS& points)
{
    static const wchar_t* const kTrace = L"Vectora::SurfaceToSurfaceIntersectionOperator::traceByMarchingMethod";
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled(kTrace)) logger.printLine(eLogLevelInfo, L"--- begin %s ---", kTrace);
    if (!surface1.surface || !surface2.surface) return eGeoNotSetUp;

    MarchingParametersS parameters;
    parameters.mergeDistance = mergeDistance;
    parameters.tolerance = tolerance;
    parameters.toleranceSquared = tolerance * tolerance;
    parameters.minimumStep = tolerance / 16.0;
    MarchingTracer::Context context{surface1, surface2, side, parameters, curves, singulars, points};
    TracedCurveTreesS trees;

    const std::size_t pointCount = points.points.size();
    for (std::size_t c = 0; c < curves.size(); ++c) {
        IntersectionCurvePointDequeS& curve = curves[c];
        if (!curve.isValid || curve.isClosed) continue;
        bool broken = curve.pointIds.empty();
        for (std::size_t id : curve.pointIds)
            if (id >= pointCount) broken = true;
        if (broken) {
            curve.isValid = false;
            continue;
        }
        if (MarchingTracer::liesInSingularRegions(curve, points, singulars) ||
            MarchingTracer::isCoveredByTracedCurves(curve, points, trees, mergeDistance)) {
            curve.isValid = false;
            continue;
        }
        if (MarchingTracer::extendCurveAtFront(context, curve) < 0) {
            curve.isValid = false;
            continue;
        }
        if (curve.isValid && !curve.isClosed && MarchingTracer::extendCurveAtBack(context, curve) < 0) {
            curve.isValid = false;
            continue;
        }
        // A seed that stayed a single point has no segment to register; it
        // is left to the final pass instead of ending the whole trace.
        if (curve.isValid && curve.pointIds.size() >= 2) {
            const int status = MarchingTracer::registerTracedCurve(curve, points, trees);
            if (status < 0) return status;
        }
    }
    for (auto& region : singulars) MarchingTracer::locateSingularPoint(context, region);
    MarchingTracer::passSingularRegions(context);

    for (auto& curve : curves) {
        if (!curve.isValid) continue;
        if (curve.pointIds.size() < 2) {
            curve.isValid = false;
            continue;
        }
        std::deque<std::size_t> kept;
        for (std::size_t id : curve.pointIds)
            if (id < points.nearTangent.size() && !points.nearTangent[id]) kept.push_back(id);
        if (kept.size() < 2) {
            curve.isValid = false;
            continue;
        }
        curve.pointIds.swap(kept);
    }
    return eGeoSuccess;
}

} // namespace Vectora
