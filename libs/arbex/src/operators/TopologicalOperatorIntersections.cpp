#include <arbex/GeoPolylineArea.h>
#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ResultPointContainerI.h>
#include <numerix/SandBoxLease.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricOperator.h>

#include "operators/TplOperatorTrace.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Arbex {

namespace {

using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;
using Line = std::shared_ptr<Vectora::GeoTessellatedCurve>;
using RangePairs = std::vector<std::pair<Numerix::RangeT<double>, Numerix::RangeT<double>>>;

// Polyline length per unit of parameter.
double lengthPerParameter(const Vectora::GeoTessellatedCurve& line) {
    const auto& pts = line.getPoints();
    const auto& params = line.getParameters();
    if (pts.size() < 2) return 0.0;
    double length = 0.0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        double d = 0.0;
        for (int k = 0; k < line.getDimension(); ++k) d += (pts[i][k] - pts[i - 1][k]) * (pts[i][k] - pts[i - 1][k]);
        length += std::sqrt(d);
    }
    const double span = std::abs(params.back() - params.front());
    return span > 0.0 ? length / span : 0.0;
}

// 1 the edge's start, 2 its end, 0 inside; the low end is tested first.
int positionCode(double t, double p, const Numerix::RangeT<double>& range, int sense) {
    if (std::abs(t - range.getLower()) < p) return sense == 0 ? 1 : 2;
    if (std::abs(t - range.getUpper()) < p) return sense == 0 ? 2 : 1;
    return 0;
}

// The tessellation's point at a parameter, by linear interpolation.
bool pointAt(const Vectora::GeoTessellatedCurve& line, double t, P3& point) {
    const auto& params = line.getParameters();
    const auto& pts = line.getPoints();
    if (params.size() < 2) return false;
    const bool increasing = params.back() >= params.front();
    const double lo = increasing ? params.front() : params.back(), hi = increasing ? params.back() : params.front();
    if (t < lo || t > hi) return false;
    std::size_t k = 0;
    if (t == params.front()) k = 0;
    else if (t == params.back()) k = params.size() - 2;
    else {
        std::size_t a = 0, b = params.size() - 1;
        while (b - a > 1) {
            const std::size_t mid = (a + b) / 2;
            if ((params[mid] <= t) == increasing) a = mid;
            else b = mid;
        }
        k = a;
    }
    const double step = params[k + 1] - params[k];
    const double f = step != 0.0 ? (t - params[k]) / step : 0.0;
    point = P3(0.0, 0.0, 0.0);
    for (int c = 0; c < line.getDimension(); ++c) point[c] = pts[k][c] + f * (pts[k + 1][c] - pts[k][c]);
    return true;
}

// Contact runs of two polylines (first two coordinates).
struct WorkList {
    std::vector<P3> points;
    std::vector<double> parameters;
    std::vector<int> partner;
    std::vector<int> order;

    explicit WorkList(const Vectora::GeoTessellatedCurve& line)
        : points(line.getPoints()), parameters(line.getParameters()), partner(points.size(), -1),
          order(points.size()) {
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    }
};

Numerix::AABBT<double, 2> widenedBox(const std::vector<P3>& points, double tolerance) {
    Numerix::AABBT<double, 2> box = Numerix::AABBT<double, 2>::emptyBox();
    for (const P3& p : points) box.add(P2(p[0], p[1]));
    return Numerix::AABBT<double, 2>(P2(box.getMin()[0] - tolerance, box.getMin()[1] - tolerance),
                                     P2(box.getMax()[0] + tolerance, box.getMax()[1] + tolerance));
}

bool inBox(const Numerix::AABBT<double, 2>& box, const P3& p) {
    return p[0] >= box.getMin()[0] && p[0] <= box.getMax()[0] && p[1] >= box.getMin()[1] && p[1] <= box.getMax()[1];
}

void matchInto(WorkList& from, WorkList& into, const Numerix::AABBT<double, 2>& intoBox, double tolerance) {
    const std::vector<int> visiting = from.order;
    for (int index : visiting) {
        const P3& p = from.points[static_cast<std::size_t>(index)];
        if (!inBox(intoBox, p)) continue;
        for (std::size_t k = 0; k + 1 < into.order.size(); ++k) {
            const int a = into.order[k], b = into.order[k + 1];
            const P2 pa(into.points[static_cast<std::size_t>(a)][0], into.points[static_cast<std::size_t>(a)][1]);
            const P2 pb(into.points[static_cast<std::size_t>(b)][0], into.points[static_cast<std::size_t>(b)][1]);
            P2 nearest;
            double distance = 0.0, fraction = 0.0;
            if (Numerix::MathematicalOperator::getNearestPntOf2DLineSegment(pa, pb, P2(p[0], p[1]), nearest, distance,
                                                                            &fraction) != Numerix::eMathSuccess)
                continue;
            if (!(distance * distance < tolerance * tolerance)) continue;
            int end = -1;
            if (fraction <= 0.0) end = a;
            else if (fraction >= 1.0) end = b;
            if (end < 0) {
                const double ta = into.parameters[static_cast<std::size_t>(a)];
                const double tb = into.parameters[static_cast<std::size_t>(b)];
                end = static_cast<int>(into.points.size());
                into.points.emplace_back(nearest[0], nearest[1], 0.0);
                into.parameters.push_back(ta + (tb - ta) * fraction);
                into.partner.push_back(-1);
                into.order.insert(into.order.begin() + static_cast<std::ptrdiff_t>(k) + 1, end);
            }
            into.partner[static_cast<std::size_t>(end)] = index;
            from.partner[static_cast<std::size_t>(index)] = end;
            break;
        }
    }
}

ETplReturn contactRanges(const Vectora::GeoTessellatedCurve& a, const Vectora::GeoTessellatedCurve& b,
                         double tolerance, RangePairs& ranges) {
    WorkList first(a), second(b);
    const auto boxA = widenedBox(a.getPoints(), tolerance), boxB = widenedBox(b.getPoints(), tolerance);
    matchInto(first, second, boxB, tolerance);
    matchInto(second, first, boxA, tolerance);
    double loA = 0, hiA = 0, loB = 0, hiB = 0;
    int count = 0;
    auto close = [&] {
        if (count >= 2 && hiA - loA >= 1e-14 && hiB - loB >= 1e-14)
            ranges.emplace_back(Numerix::RangeT<double>(loA, hiA), Numerix::RangeT<double>(loB, hiB));
        count = 0;
    };
    for (int index : first.order) {
        const int partner = first.partner[static_cast<std::size_t>(index)];
        if (partner < 0) {
            close();
            continue;
        }
        const double ta = first.parameters[static_cast<std::size_t>(index)];
        const double tb = second.parameters[static_cast<std::size_t>(partner)];
        if (count == 0) {
            loA = hiA = ta;
            loB = hiB = tb;
        }
        loA = std::min(loA, ta);
        hiA = std::max(hiA, ta);
        loB = std::min(loB, tb);
        hiB = std::max(hiB, tb);
        ++count;
    }
    close();
    return eTplSuccess;
}

} // namespace

ETplReturn TopologicalOperator::get2DEdgeIntersectionPoint(const TplEdgeI& first, const TplEdgeI& second,
                                                           double tolerance, Vectora::EPointType type,
                                                           ResultPointContainerI& firstResults,
                                                           ResultPointContainerI& secondResults, SandBox* box) {
    firstResults.clear();
    secondResults.clear();
    if (first.getDimension() != 2 || second.getDimension() != 2 ||
        (type != Vectora::ePlanePoint && type != Vectora::eParameter))
        return eTplOutOfRange;
    Numerix::SandBoxScope pool(box);
    Numerix::SandBoxLease<SandBox::DoubleContainer> parameters(pool.get());
    Numerix::SandBoxLease<SandBox::IntContainer> codes(pool.get());
    if (!parameters || !codes) return eTplNoScratch;
    ETplReturn status = [&]() -> ETplReturn {
        Numerix::AABBT<double, 3> boxA, boxB;
        if (first.getBoundaryBox(boxA) && second.getBoundaryBox(boxB)) {
            for (int k = 0; k < 3; ++k)
                if (boxA.getMin()[k] > boxB.getMax()[k] || boxB.getMin()[k] > boxA.getMax()[k]) return eTplInvalid;
        }
        const Vectora::GeoCurveI* curveA = getGeometry(first);
        const Vectora::GeoCurveI* curveB = getGeometry(second);
        const Line lineA = const_cast<TplEdgeI&>(first).referTessellatedCurve(-1).lock();
        const Line lineB = const_cast<TplEdgeI&>(second).referTessellatedCurve(-1).lock();
        if (!curveA || !curveB || !lineA || !lineB) return eTplOtherFailure;
        auto parameterTolerance = [tolerance](const Vectora::GeoTessellatedCurve& line) {
            const double perUnit = lengthPerParameter(line);
            return perUnit < 1e-14 ? 0.1 * tolerance : 0.1 * tolerance / perUnit;
        };
        const double pA = parameterTolerance(*lineA), pB = parameterTolerance(*lineB);
        std::vector<Numerix::PolylineIntersectionStorageS> found;
        if (Numerix::MathematicalOperator::getIntersectionPointsOfTwo2DPolyline(
                lineA->getPoints(), lineB->getPoints(), tolerance, found) != Numerix::eMathSuccess)
            return eTplOtherFailure;
        if (found.empty()) return eTplInvalid;
        Numerix::EDirection senseA = Numerix::eForward, senseB = Numerix::eForward;
        if (!first.getDirection(senseA)) senseA = Numerix::eForward;
        if (!second.getDirection(senseB)) senseB = Numerix::eForward;
        Numerix::RangeT<double> rangeA(-1e10, 1e10), rangeB(-1e10, 1e10);
        if (!first.getParameterArea(rangeA)) rangeA = Numerix::RangeT<double>(-1e10, 1e10);
        if (!second.getParameterArea(rangeB)) rangeB = Numerix::RangeT<double>(-1e10, 1e10);
        parameters->clear();
        codes->clear();
        auto seed = [](const Vectora::GeoTessellatedCurve& line, std::int32_t segment, double t, double& out) {
            const auto& params = line.getParameters();
            if (segment < 0 || static_cast<std::size_t>(segment) + 1 >= params.size()) return false;
            const auto s = static_cast<std::size_t>(segment);
            out = params[s] + t * (params[s + 1] - params[s]);
            return true;
        };
        for (const auto& c : found) {
            double tA = 0, tB = 0;
            if (!seed(*lineA, c.segment1, c.t1, tA) || !seed(*lineB, c.segment2, c.t2, tB)) return eTplOtherFailure;
            double outA = tA, outB = tB;
            if (Vectora::GeometricOperator::get2DCurveIntersectionPnt(*curveA, *curveB, tA, tB, tolerance,
                                                                      Vectora::eParameter, &outA, &outB, 16, &rangeA,
                                                                      &rangeB) != 0)
                continue;
            codes->push_back(positionCode(outA, pA, rangeA, senseA));
            codes->push_back(positionCode(outB, pB, rangeB, senseB));
            parameters->push_back(outA);
            parameters->push_back(outB);
        }
        firstResults.clear();
        secondResults.clear();
        if (parameters->empty()) return eTplInvalid;
        int kept = 0;
        double lastA = 0, lastB = 0;
        for (std::size_t i = 0; i < parameters->size(); i += 2) {
            const double tA = (*parameters)[i], tB = (*parameters)[i + 1];
            if (kept > 0 && (std::abs(tA - lastA) < pA || std::abs(tB - lastB) < pB)) continue;
            double valueA[3] = {tA, 0, 0}, valueB[3] = {tB, 0, 0};
            if (type == Vectora::ePlanePoint && (curveA->evalPoint(tA, valueA) < 0 || curveB->evalPoint(tB, valueB) < 0))
                return eTplOtherFailure;
            const int idsA[2] = {first.getId(), (*codes)[i]}, idsB[2] = {second.getId(), (*codes)[i + 1]};
            firstResults.setPoint(kept, valueA);
            secondResults.setPoint(kept, valueB);
            firstResults.setInformation(kept, 1, 2, idsA);
            secondResults.setInformation(kept, 1, 2, idsB);
            lastA = tA;
            lastB = tB;
            ++kept;
        }
        return eTplSuccess;
    }();
    if (pool.isCallers() && (!parameters.release() || !codes.release())) status = eTplCheckOutFailed;
    return status;
}

ETplReturn TopologicalOperator::checkRoughContact(TplEdgeI& edge, TplFaceI& face, double tolerance) {
    const Vectora::GeoSurfaceI* surface = getGeometry(face);
    if (edge.getDimension() != 3 || !surface) return eTplOutOfRange;
    const Line line = edge.referTessellatedCurve(-1).lock();
    if (!line) return eTplOtherFailure;
    const double start[2] = {0.0, 0.0};
    for (const P3& p : line->getPoints()) {
        P3 onSurface;
        const int s = Vectora::GeometricOperator::getNearestPnt(&p[0], *surface, start, 0.1 * tolerance,
                                                                Vectora::eSpacePoint, &onSurface[0], 16);
        if (s < 0 || onSurface.squaredDistance(p) > tolerance * tolerance) return eTplInvalid;
    }
    return eTplSuccess;
}

ETplReturn TopologicalOperator::getRoughContactRanges(TplEdgeI& first, TplEdgeI& second, double tolerance,
                                                      RangePairs& ranges) {
    if (first.getDimension() != second.getDimension()) return eTplOutOfRange;
    ranges.clear();
    const Line a = first.referTessellatedCurve(-1).lock();
    const Line b = second.referTessellatedCurve(-1).lock();
    if (!a || !b) return eTplOtherFailure;
    return contactRanges(*a, *b, tolerance, ranges);
}

ETplReturn TopologicalOperator::getRoughIncludeRanges(const TplFaceI& face, TplEdgeI& edge, double tolerance,
                                                      std::vector<Numerix::RangeT<double>>& ranges) {
    LoggerI& logger = GetLogger(nullptr);
    LoggerI* log = logger.isEnabled(L"Arbex::TopologicalOperator::getRoughIncludeRanges") ? &logger : nullptr;
    constexpr int level = TplOperatorTrace::kTraceLevel;
    if (log) log->printLine(level, L"--- begin %s ---", L"Arbex::TopologicalOperator::getRoughIncludeRanges");
    ranges.clear();
    std::vector<TplBoundaryI*> loops;
    if (const ETplReturn s = face.getBoundaries(loops); s < 0) return s;
    std::vector<Vectora::GeoPolylineArea> areas(loops.size());
    std::vector<Line> held; // keeps the borrowed polylines alive
    const Line own = edge.referTessellatedCurve(-1).lock();
    for (std::size_t l = 0; l < loops.size(); ++l) {
        if (!loops[l]) return eTplMissingPart;
        std::vector<TplEdgeI*> uvEdges;
        std::vector<Numerix::EDirection> directions;
        if (const ETplReturn s = loops[l]->getUVEdges(uvEdges, face.getId(), &directions); s < 0) return s;
        for (TplEdgeI* uvEdge : uvEdges) {
            if (!uvEdge || uvEdge->getDimension() != edge.getDimension()) continue;
            const Line theirs = uvEdge->referTessellatedCurve(-1).lock();
            if (!own || !theirs) return eTplOtherFailure;
            RangePairs pairs;
            contactRanges(*own, *theirs, face.getManager().getCoarseTolerance(), pairs);
            if (!pairs.empty()) ranges.push_back(pairs.front().first);
        }
        for (std::size_t i = 0; i < uvEdges.size(); ++i) {
            Numerix::EDirection sense;
            const Line line = uvEdges[i] ? uvEdges[i]->referTessellatedCurve(-1).lock() : nullptr;
            if (!line || !uvEdges[i]->getDirection(sense)) return eTplOtherFailure;
            held.push_back(line);
            if (line->getPoints().size() >= 2) areas[l].addBoundary(&line->getPoints(), sense != directions[i] ? 1 : 0);
        }
        areas[l].build();
    }
    if (log) {
        log->printLine(level, L"--- begin snapout outer boundary ---");
        if (!areas.empty()) areas[0].log(*log, static_cast<ELogLevel>(level));
        log->printLine(level, L"--- end snapout outer boundary ---");
        if (areas.size() > 1) {
            log->printLine(level, L"--- begin snapout inner boundaries ---");
            for (std::size_t i = 1; i < areas.size(); ++i) areas[i].log(*log, static_cast<ELogLevel>(level));
            log->printLine(level, L"--- end snapout inner boundaries ---");
        }
        log->printLine(level, L"--- begin snapout uv edge ---");
        if (own)
            for (const P3& p : own->getPoints()) log->printLine(level, L"%.4f, %.4f", p[0], p[1]);
        log->printLine(level, L"--- end snapout uv edge ---");
    }
    if (!own) return eTplOtherFailure;
    const auto& pts = own->getPoints();
    const auto& params = own->getParameters();
    std::vector<double> cuts;
    for (const auto& area : areas) {
        std::vector<Vectora::GeoPolylineArea::CrossingS> crossings;
        area.intersectPolyline(pts, tolerance, &crossings);
        for (const auto& c : crossings) {
            const auto k = static_cast<std::size_t>(c.querySegment);
            cuts.push_back(params[k] + (params[k + 1] - params[k]) * c.t);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    if (cuts.empty() || std::abs(params.front() - cuts.front()) > 1e-14) cuts.insert(cuts.begin(), params.front());
    if (cuts.size() == 1 || std::abs(params.back() - cuts.back()) > 1e-14) cuts.push_back(params.back());
    double previous = cuts.front();
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const double v = cuts[i];
        if (v - previous < tolerance) continue;
        P3 middle;
        if (!pointAt(*own, 0.5 * (previous + v), middle)) return eTplOtherFailure;
        bool inside = !areas.empty() && areas[0].isInside(middle[0], middle[1]);
        for (std::size_t a = 1; inside && a < areas.size(); ++a) inside = !areas[a].isInside(middle[0], middle[1]);
        if (inside) ranges.emplace_back(previous, v);
        previous = v;
    }
    Numerix::MathematicalOperator::excludeDuplication(ranges);
    return eTplSuccess;
}

} // namespace Arbex
