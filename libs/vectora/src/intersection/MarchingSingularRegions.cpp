// Singular regions of a traced surface/surface intersection: locating the
// touching point, and marching through a region to join the curves that
// stopped on either side.
#include "intersection/MarchingTracer.h"

#include <algorithm>
#include <cmath>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>
#include <vectora/SurfaceToSurfaceIntersectionOperator.h>

namespace Vectora {

namespace {

constexpr double kTiny = 1e-14;

using Point2 = MarchingTracer::Point2;
using Point3 = MarchingTracer::Point3;

Point2 uvStepOf(const Point3* rows, const Point3& vector)
{
    double out[2] = {0.0, 0.0};
    if (Numerix::MathematicalOperator::convertObliqueCoordinate(3, rows[1].data(), rows[2].data(), vector.data(),
                                                                out) < 0)
        return Point2(0.0, 0.0);
    return Point2(out[0], out[1]);
}

// Orientation of the second surface's tangents against the first
// surface's normal at a uv of the first surface.
struct CornerSample {
    double a = 0.0;
    double b = 0.0;
    Point3 p1, p2;
    Point2 uv2;
};

int sampleCorner(const MarchingTracer::Context& context, const Point2& uv1, const Point2& start2, CornerSample& out)
{
    const GeoSurfaceFunctionI& s1 = *context.surface1.surface;
    const GeoSurfaceFunctionI& s2 = *context.surface2.surface;
    Point3 p, su1, sv1;
    int status = s1.evalDeriv1(uv1[0], uv1[1], p, su1, sv1, -1, -1);
    if (status < 0) return status;
    double uv2[2] = {start2[0], start2[1]};
    status = GeometricOperator::getNearestPnt(p.data(), s2, uv2, context.parameters.tolerance, eParameter, uv2, 16,
                                              &context.surface2.parameterBox);
    if (status < 0) return status;
    Point3 q, su2, sv2;
    status = s2.evalDeriv1(uv2[0], uv2[1], q, su2, sv2, -1, -1);
    if (status < 0) return status;
    const Point3 n = su1.cross(sv1);
    out.a = n.dot(su2);
    out.b = n.dot(sv2);
    out.p1 = p;
    out.p2 = q;
    out.uv2 = Point2(uv2[0], uv2[1]);
    return status;
}

} // namespace

int MarchingTracer::locateSingularPoint(Context& context, IntersectionSurfaceSingularS& region)
{
    const double tolerance = context.parameters.tolerance;
    const Point2 start2 = region.box2.getCenter();
    const Point2 lo = region.box1.getMin(), hi = region.box1.getMax();
    const Point2 corners[4] = {Point2(lo[0], lo[1]), Point2(lo[0], hi[1]), Point2(hi[0], lo[1]), Point2(hi[0], hi[1])};
    int pp = -1, pn = -1, np = -1;
    for (int k = 0; k < 4; ++k) {
        CornerSample c;
        const int status = sampleCorner(context, corners[k], start2, c);
        if (status < 0) return status;
        if (c.a > 0.0 && c.b > 0.0) pp = k;
        else if (c.a > 0.0) pn = k;
        else if (c.b > 0.0) np = k;
    }
    if (pp < 0 || pn < 0 || np < 0) return eGeoNotSetUp;

    // Interval per parameter between two classed corners that differ in it,
    // driven by a sign that differs between them (0 a, 1 b).
    struct Pair {
        int first, second, sign;
    };
    const Pair pairs[3] = {{pp, pn, 1}, {pp, np, 0}, {pn, np, 0}};
    struct Interval {
        bool active = false;
        double lo = 0.0, hi = 0.0;
        int sign = 0;
        bool loPositive = false;  // the driving sign at lo
    } intervals[2];
    auto signAt = [&](int corner, int sign) {
        // PP: a > 0, b > 0; PN: a > 0, b <= 0; NP: a <= 0, b > 0.
        if (corner == pp) return true;
        if (corner == pn) return sign == 0;
        return sign == 1;
    };
    for (int axis = 0; axis < 2; ++axis) {
        for (const Pair& pair : pairs) {
            const double x = corners[pair.first][axis], y = corners[pair.second][axis];
            if (x == y) continue;
            Interval& in = intervals[axis];
            in.active = true;
            in.sign = pair.sign;
            const int loCorner = x < y ? pair.first : pair.second;
            in.lo = std::min(x, y);
            in.hi = std::max(x, y);
            in.loPositive = signAt(loCorner, pair.sign);
            break;
        }
    }
    // Without an interval the parameter stays at the centre of the region.
    const Point2 centre = region.box1.getCenter();
    for (int step = 0; step < 100; ++step) {
        const double um = intervals[0].active ? 0.5 * (intervals[0].lo + intervals[0].hi) : centre[0];
        const double vm = intervals[1].active ? 0.5 * (intervals[1].lo + intervals[1].hi) : centre[1];
        CornerSample c;
        const int status = sampleCorner(context, Point2(um, vm), start2, c);
        if (status < 0) return status;
        if (std::fabs(c.a) < tolerance && std::fabs(c.b) < tolerance) {
            if (c.p1.squaredDistance(c.p2) < context.parameters.toleranceSquared) {
                region.pointId = static_cast<std::int32_t>(context.points.points.size());
                context.points.append(c.p1, Point2(um, vm), c.uv2, true);
                return eGeoSuccess;
            }
            return eGeoFailed;
        }
        const double mid[2] = {um, vm};
        for (int axis = 0; axis < 2; ++axis) {
            Interval& in = intervals[axis];
            if (!in.active) continue;
            const bool positive = (in.sign == 0 ? c.a : c.b) > 0.0;
            if (positive == in.loPositive) in.lo = mid[axis];
            else in.hi = mid[axis];
        }
    }
    return eGeoNotConverged;
}

int MarchingTracer::traceThroughRegion(Context& context, bool front, double cu, double cv,
                                       const IntersectionSurfaceSingularS& region, std::deque<std::size_t>& trace,
                                       int& flags, double* duv1, double* duv2)
{
    SurfacePointContainerS& points = context.points;
    const MarchingParametersS& parameters = context.parameters;
    const int order = derivativeOrder(context);
    flags = 0;
    auto endId = [&]() { return front ? trace.front() : trace.back(); };
    Point3 rows1[6], rows2[6];
    int status = evaluateBoth(context, points.uv1[endId()], points.uv2[endId()], order, rows1, rows2);
    if (status < 0) return status;
    Point3 t;
    if (!SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(order, rows1, rows2, t.data()))
        return status;
    if (front) t = -t;
    const double cu0 = cu, cv0 = cv;
    SectionedSurfaceS inside;
    inside.parameterBox = region.box1;
    inside.surface = context.surface1.surface;

    for (int step = 0; step < 1000; ++step) {
        const std::size_t end = endId();
        Point2 d1 = uvStepOf(rows1, t);
        Point2 d2 = uvStepOf(rows2, t);
        const double ru = std::fabs(d1[0]) < kTiny ? 1.0 : cu / std::fabs(d1[0]);
        const double rv = std::fabs(d2[1]) < kTiny ? 1.0 : cv / std::fabs(d2[1]);
        const double m = std::min(ru, rv);
        if (m < 1.0) {
            d1 *= m;
            d2 *= m;
        }
        duv1[0] = d1[0];
        duv1[1] = d1[1];
        duv2[0] = d2[0];
        duv2[1] = d2[1];
        flags = inside.getBoundaryFlags(context.surface2, points.uv1[end].data(), points.uv2[end].data(), d1.data(),
                                        d2.data());
        if (flags != 0) return 2;
        bool accepted = false;
        Point3 new1[6], new2[6];
        Point3 newT;
        Point2 uv1New, uv2New;
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (std::fabs(d1[0]) + std::fabs(d1[1]) < parameters.minimumStep &&
                std::fabs(d2[0]) + std::fabs(d2[1]) < parameters.minimumStep)
                return 9;
            int s = SectionedSurfaceS::getParameterLinePoint(inside, context.surface2, 0, parameters.tolerance,
                                                             points.uv1[end].data(), points.uv2[end].data(),
                                                             d1.data(), d2.data(), uv1New.data(), uv2New.data());
            if (s == eGeoSuccess) {
                s = evaluateBoth(context, uv1New, uv2New, order, new1, new2);
                if (s < 0) return s;
                if (!SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(order, new1, new2,
                                                                                      newT.data()))
                    return 9;
                const Point3 marched = front ? -newT : newT;
                if ((new1[0] - points.points[end]).dot(marched) >= 0.0) {
                    status = s;
                    accepted = true;
                    break;
                }
                s = eGeoNotSetUp;
            }
            status = s;
            d1 *= 0.5;
            d2 *= 0.5;
            cu *= 0.5;
            cv *= 0.5;
        }
        // Every try was refused: no point is stored.
        if (!accepted) return 9;
        const std::size_t previous = end;
        points.append(new1[0], uv1New, uv2New, true);
        const std::size_t added = points.points.size() - 1;
        if (front) trace.push_front(added);
        else trace.push_back(added);
        const double w = estimateMarchingStep(points.points[added], newT, points.points[previous],
                                              parameters.tolerance);
        t = front ? newT * (-w) : newT * w;
        cu *= 2.0;
        if (cu >= cu0) {
            cu = cu0;
            cv = cv0;
        } else {
            cv *= 2.0;
        }
        for (int i = 0; i < 6; ++i) {
            rows1[i] = new1[i];
            rows2[i] = new2[i];
        }
    }
    return status;
}

int MarchingTracer::passSingularRegions(Context& context)
{
    auto& curves = context.curves;
    auto& points = context.points;
    const double tolerance = context.parameters.tolerance;
    auto curveAt = [&](std::int64_t id) -> IntersectionCurvePointDequeS* {
        if (id < 0 || static_cast<std::size_t>(id) >= curves.size()) return nullptr;
        return &curves[static_cast<std::size_t>(id)];
    };
    auto appendNoRepeat = [](std::deque<std::size_t>& chain, std::size_t id) {
        if (chain.empty() || chain.back() != id) chain.push_back(id);
    };

    for (std::size_t r = 0; r < context.singulars.size(); ++r) {
        const auto index = static_cast<std::int32_t>(r);
        // Copy: the region's list is read while curves change.
        const IntersectionSurfaceSingularS region = context.singulars[r];
        if (region.pointId >= 0) {
            // Located: trim the ends inside the region and end them at the point.
            std::vector<std::int64_t> seen;
            for (std::int64_t id : region.curveIds) {
                IntersectionCurvePointDequeS* f = curveAt(id);
                if (!f) continue;
                // A curve listed twice has both ends here: front first, then back.
                const bool again = std::find(seen.begin(), seen.end(), id) != seen.end();
                seen.push_back(id);
                const bool front = f->startSingular == index && !(again && f->endSingular == index);
                auto& ids = f->pointIds;
                if (front) {
                    while (!ids.empty() && region.box1.contains(points.uv1[ids.front()])) ids.pop_front();
                    ids.push_front(static_cast<std::size_t>(region.pointId));
                } else {
                    while (!ids.empty() && region.box1.contains(points.uv1[ids.back()])) ids.pop_back();
                    ids.push_back(static_cast<std::size_t>(region.pointId));
                }
            }
            continue;
        }
        const double cu = (region.box1.getMax()[0] - region.box1.getMin()[0]) / 4.0;
        const double cv = (region.box1.getMax()[1] - region.box1.getMin()[1]) / 4.0;
        std::vector<std::int64_t> seen;
        for (std::size_t j = 0; j < region.curveIds.size(); ++j) {
            const std::int64_t fid = region.curveIds[j];
            IntersectionCurvePointDequeS* f = curveAt(fid);
            const bool again = std::find(seen.begin(), seen.end(), fid) != seen.end();
            seen.push_back(fid);
            if (!f || !f->isValid || f->pointIds.empty()) continue;
            bool front;
            if (f->startSingular == index && !(again && f->endSingular == index)) front = true;
            else if (f->endSingular == index) front = false;
            else continue;

            std::deque<std::size_t> trace{front ? f->pointIds.front() : f->pointIds.back()};
            int flags = 0;
            double duv1[2] = {0, 0}, duv2[2] = {0, 0};
            const int status = traceThroughRegion(context, front, cu, cv, region, trace, flags, duv1, duv2);
            if (status < 0 || trace.size() < 2) continue;

            IntersectionCurvePointDequeS* partner = nullptr;
            if (status == 2 && (flags & 15)) {
                const std::size_t newest = front ? trace.front() : trace.back();
                const Point2 exit(points.uv1[newest][0] + duv1[0], points.uv1[newest][1] + duv1[1]);
                double best = duv1[0] * duv1[0] + duv1[1] * duv1[1];
                for (std::size_t k = j + 1; k < region.curveIds.size(); ++k) {
                    IntersectionCurvePointDequeS* g = curveAt(region.curveIds[k]);
                    // A curve never joins itself.
                    if (!g || g == f || !g->isValid || g->pointIds.empty()) continue;
                    const bool opposite = front ? g->endSingular == index : g->startSingular == index;
                    if (!opposite) continue;
                    const std::size_t other = front ? g->pointIds.back() : g->pointIds.front();
                    const double d = exit.squaredDistance(points.uv1[other]);
                    if (d < best) {
                        best = d;
                        partner = g;
                    }
                }
            }
            if (partner) {
                std::deque<std::size_t> joined;
                if (front) {
                    for (std::size_t id : partner->pointIds) appendNoRepeat(joined, id);
                    for (std::size_t k = 0; k + 1 < trace.size(); ++k) appendNoRepeat(joined, trace[k]);
                    for (std::size_t id : f->pointIds) appendNoRepeat(joined, id);
                } else {
                    for (std::size_t id : f->pointIds) appendNoRepeat(joined, id);
                    for (std::size_t k = 1; k < trace.size(); ++k) appendNoRepeat(joined, trace[k]);
                    for (std::size_t id : partner->pointIds) appendNoRepeat(joined, id);
                }
                f->pointIds.swap(joined);
                partner->isValid = false;
                continue;
            }

            // No partner: refine the exit point and extend the curve by the trace.
            const std::size_t newest = front ? trace.front() : trace.back();
            double uv1[2], uv2[2];
            int fl = 0;
            int s = SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(
                context.surface1, context.surface2, tolerance, context.side, points.uv1[newest].data(),
                points.uv2[newest].data(), duv1, duv2, uv1, uv2, fl);
            if (s != eGeoSuccess) return s < 0 ? s : int(eGeoFailed);
            Point3 p1, p2;
            s = context.surface1.surface->evalPoint(uv1[0], uv1[1], p1);
            if (s < 0) return s;
            s = context.surface2.surface->evalPoint(uv2[0], uv2[1], p2);
            if (s < 0) return s;
            if (p1.squaredDistance(p2) > context.parameters.toleranceSquared) return eGeoNotSetUp;
            if (p1.squaredDistance(points.points[newest]) <= context.parameters.toleranceSquared) {
                points.points[newest] = p1;
                points.uv1[newest] = Point2(uv1[0], uv1[1]);
                points.uv2[newest] = Point2(uv2[0], uv2[1]);
                points.nearTangent[newest] = false;
            } else {
                points.append(p1, Point2(uv1[0], uv1[1]), Point2(uv2[0], uv2[1]), true);
                if (front) trace.push_front(points.points.size() - 1);
                else trace.push_back(points.points.size() - 1);
            }
            if (front) {
                for (std::size_t k = trace.size() - 1; k-- > 0;) f->pointIds.push_front(trace[k]);
            } else {
                for (std::size_t k = 1; k < trace.size(); ++k) f->pointIds.push_back(trace[k]);
            }
        }
    }
    return eGeoSuccess;
}

} // namespace Vectora
