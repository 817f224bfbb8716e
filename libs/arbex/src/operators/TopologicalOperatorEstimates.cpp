#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <facetta/PolyLineOperator.h>
#include <numerix/SandBoxLease.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricOperator.h>

#include "operators/TplOperatorStatus.h"
#include "operators/TplOperatorTrace.h"
#include "operators/TplSurfaceApproximation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Arbex {

namespace {

using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

ETplReturn converted(int status) {
    return status < 0 ? toTplReturn(static_cast<Vectora::EGeoReturn>(status)) : static_cast<ETplReturn>(status);
}

// Box and length ratios of the face's surface; the remark of a positive
// Vectora status passes through.
ETplReturn lengthRatios(const TplFaceI& face, double& uRatio, double& vRatio) {
    Numerix::AABBT<double, 2> box;
    if (!face.getParameterArea(box)) return kTplNoParameterBox;
    const Vectora::GeoSurfaceI* surface = TopologicalOperator::getGeometry(face);
    if (!surface) return eTplMissingPart;
    const int status = Vectora::GeometricOperator::estimateRoughLengthRatio(*surface, box, uRatio, vRatio);
    if (status == -3) return eTplDegenerate;
    return converted(status);
}

// One pass of the signed-area walk; false when an edge has no sense or no
// polyline.
bool walkLoop(const std::vector<TplEdgeI*>& edges, const std::vector<Numerix::EDirection>& directions,
              double uScale, double vScale, double& sum, double& length) {
    sum = 0.0;
    length = 0.0;
    std::vector<std::shared_ptr<Vectora::GeoTessellatedCurve>> lines(edges.size());
    std::vector<bool> forward(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        Numerix::EDirection sense;
        if (!edges[i] || !edges[i]->getDirection(sense)) return false;
        lines[i] = edges[i]->referTessellatedCurve(-1).lock();
        if (!lines[i] || lines[i]->getPoints().empty()) return false;
        forward[i] = directions[i] == sense;
    }
    const auto& lastPoints = lines.back()->getPoints();
    P3 q = forward.back() ? lastPoints.back() : lastPoints.front();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto& pts = lines[i]->getPoints();
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const P3& p = forward[i] ? pts[k] : pts[pts.size() - 1 - k];
            sum += q[0] * p[1] - q[1] * p[0];
            length += std::hypot((p[0] - q[0]) * uScale, (p[1] - q[1]) * vScale);
            q = p;
        }
    }
    return true;
}

bool walkable(const std::vector<TplEdgeI*>& edges, const std::vector<Numerix::EDirection>& directions) {
    return !edges.empty() && directions.size() >= edges.size();
}

} // namespace

ETplReturn TopologicalOperator::estimateParameterTolerance(const TplFaceI& face, double distanceTolerance,
                                                           double& parameterTolerance) {
    double uRatio = 0.0, vRatio = 0.0;
    if (const ETplReturn s = lengthRatios(face, uRatio, vRatio); s < 0) return s;
    const double du = uRatio > 0.0 ? distanceTolerance / uRatio : distanceTolerance;
    const double dv = vRatio > 0.0 ? distanceTolerance / vRatio : distanceTolerance;
    parameterTolerance = std::min(du, dv);
    return eTplSuccess;
}

ETplReturn TopologicalOperator::estimateRoughLengthRatio(const TplFaceI& face, double& uRatio, double& vRatio) {
    return lengthRatios(face, uRatio, vRatio);
}

ETplReturn TopologicalOperator::estimateRoughBoundaryBox(const TplEdgeI& edge, Numerix::AABBT<double, 3>& box) {
    Numerix::RangeT<double> range;
    if (!edge.getParameterArea(range)) return eTplOutOfRange;
    const TplCurveI* curve = edge.getCurve();
    const Vectora::GeoCurveI* geometry = curve ? curve->getGeometry() : nullptr;
    if (!geometry) return eTplMissingPart;
    return Vectora::GeometricOperator::estimateRoughBoundaryBox(*geometry, range, box) < 0 ? eTplOtherFailure
                                                                                           : eTplSuccess;
}

ETplReturn TopologicalOperator::estimateRoughEdgeLength(const TplEdgeI& edge, double& length, SandBox* box) {
    int status = 0;
    switch (edge.getCellType()) {
    case eCellEdge:
    case eCellIsolatedEdge:
    case eCellChainedEdge:
    case eCellConstraintEdge: {
        Numerix::RangeT<double> range;
        if (!edge.getParameterArea(range)) return eTplOutOfRange;
        const TplCurveI* curve = edge.getCurve();
        const Vectora::GeoCurveFunctionI* function = curve ? curve->getGeometry() : nullptr;
        if (!function) function = &edge;
        status = Vectora::GeometricOperator::estimateRoughCurveLength(*function, range, length, box);
        break;
    }
    case eCellBundledEdge: {
        const auto* bundled = dynamic_cast<const TplBundledEdgeI*>(&edge);
        TplEdgeI* member = nullptr;
        TplFaceI* face = nullptr;
        if (!bundled || !bundled->getRepresentativeEdgeAssociatedWithFace(member, face, nullptr) || !member || !face)
            return eTplOutOfRange;
        Numerix::RangeT<double> range;
        if (!member->getParameterArea(range)) return eTplOutOfRange;
        const Vectora::GeoCurveI* uvCurve = getGeometry(*member);
        if (!uvCurve) return eTplMissingPart;
        const Vectora::GeoSurfaceI* surface = getGeometry(*face);
        if (!surface) return eTplOutOfRange;
        status = Vectora::GeometricOperator::estimateRoughCurveLength(*uvCurve, range, *surface, length, box);
        break;
    }
    default: return eTplWrongDimension;
    }
    return status < 0 ? toTplReturn(static_cast<Vectora::EGeoReturn>(status)) : eTplSuccess;
}

ETplReturn TopologicalOperator::estimateRoughRect(const std::vector<TplEdgeI*>& edges, double tolerance,
                                                  Numerix::AABBT<double, 2>& rect) {
    constexpr double big = std::numeric_limits<double>::max();
    P2 lo(big, big), hi(-big, -big);
    rect = Numerix::AABBT<double, 2>(lo, hi);
    for (TplEdgeI* edge : edges) {
        std::shared_ptr<Vectora::GeoTessellatedCurve> line = edge ? edge->referTessellatedCurve(tolerance).lock()
                                                                  : nullptr;
        if (!line) return eTplMissingPart;
        const auto& box = line->getBoundaryBox();
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min({lo[k], box.getMin()[k], box.getMax()[k]});
            hi[k] = std::max({hi[k], box.getMin()[k], box.getMax()[k]});
        }
        rect = Numerix::AABBT<double, 2>(lo, hi);
    }
    if (lo[0] - tolerance <= hi[0] + tolerance && lo[1] - tolerance <= hi[1] + tolerance)
        rect = Numerix::AABBT<double, 2>(P2(lo[0] - tolerance, lo[1] - tolerance),
                                         P2(hi[0] + tolerance, hi[1] + tolerance));
    return eTplSuccess;
}

ETplReturn TopologicalOperator::estimateSignedSquareAndLength(const std::vector<TplEdgeI*>& edges,
                                                              const std::vector<Numerix::EDirection>& directions,
                                                              double uScale, double vScale, double& signedArea,
                                                              double& length) {
    if (!walkable(edges, directions)) return eTplOutOfRange;
    double sum = 0.0;
    if (!walkLoop(edges, directions, uScale, vScale, sum, length)) return eTplOtherFailure;
    signedArea = 0.5 * sum * uScale * vScale;
    return eTplSuccess;
}

ETplReturn TopologicalOperator::getRotationType(const std::vector<TplEdgeI*>& edges,
                                                const std::vector<Numerix::EDirection>& directions,
                                                Numerix::ERotationType& rotation) {
    if (!walkable(edges, directions)) return eTplOutOfRange;
    double sum = 0.0, length = 0.0;
    if (!walkLoop(edges, directions, 1.0, 1.0, sum, length)) return eTplOtherFailure;
    rotation = sum < 0.0 ? Numerix::eClockwise : Numerix::eCounterClockwise;
    return eTplSuccess;
}

ETplReturn TopologicalOperator::getUVArea(const TplFaceI& face, const TplBoundaryI& loop, double tolerance,
                                          Numerix::AreaS& area, SandBox* box, int maxPasses, bool parametric) {
    Numerix::SandBoxScope pool(box);
    Numerix::SandBoxLease<SandBox::Point3Container> points(pool.get());
    if (!points) return eTplNoScratch;
    ETplReturn status = eTplSuccess;
    [&] {
        std::vector<TplEdgeI*> edges;
        std::vector<Numerix::EDirection> directions;
        if (const ETplReturn s = loop.getUVEdges(edges, face.getId(), &directions); s < 0) {
            status = s;
            return;
        }
        if (!parametric) {
            if (const ETplReturn s = estimateParameterTolerance(face, tolerance, tolerance); s < 0) {
                status = s;
                return;
            }
        }
        points->clear();
        bool limited = false;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (!edges[i]) {
                status = eTplMissingPart;
                return;
            }
            const ETplReturn s = getPointsByMidpointSubdivision(*edges[i], directions[i], tolerance,
                                                                Vectora::ePlanePoint, *points, true, &pool.get(),
                                                                maxPasses);
            if (s < 0) {
                status = s;
                return;
            }
            if (s == kTplLimitReached) limited = true;
            if (!points->empty()) points->pop_back();
        }
        std::vector<P2> uv;
        uv.reserve(points->size());
        for (const P3& p : *points) uv.emplace_back(p[0], p[1]);
        if (!area.setArea(uv)) {
            status = eTplOtherFailure;
            return;
        }
        status = limited ? kTplLimitReached : eTplSuccess;
    }();
    if (pool.isCallers() && !points.release()) return eTplNoScratch;
    return status;
}

ETplReturn TopologicalOperator::getUVArea(const TplFaceI& face, double tolerance, Numerix::AreaS& outer,
                                          std::vector<Numerix::AreaS>& inner, SandBox* box, int maxPasses,
                                          bool parametric) {
    TplOperatorTrace trace(L"Arbex::TopologicalOperator::getUVArea", TplOperatorTrace::StatusForm::Equals);
    Numerix::SandBoxScope pool(box);
    inner.clear();
    std::vector<TplBoundaryI*> loops;
    if (const ETplReturn s = face.getBoundaries(loops); s < 0) return trace.finish(s);
    if (loops.empty()) return trace.finish(eTplOutOfRange);
    if (!parametric) {
        if (const ETplReturn s = estimateParameterTolerance(face, tolerance, tolerance); s < 0) return trace.finish(s);
    }
    bool limited = false;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (i == 1) inner.resize(loops.size() - 1);
        Numerix::AreaS& area = i == 0 ? outer : inner[i - 1];
        if (!loops[i]) return trace.finish(eTplMissingPart);
        const ETplReturn s = getUVArea(face, *loops[i], tolerance, area, &pool.get(), maxPasses, true);
        if (s < 0) return trace.finish(s);
        if (s == kTplLimitReached) limited = true;
    }
    const ETplReturn status = limited ? kTplLimitReached : eTplSuccess;
    if (trace.on()) {
        auto dump = [&](const Numerix::AreaS& area, const wchar_t* begin, const wchar_t* end, int index) {
            trace.logger()->printLine(TplOperatorTrace::kTraceLevel, begin, index);
            for (const auto& segment : area.getSegments())
                trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"%.6f, %.6f", segment.start[0],
                                          segment.start[1]);
            trace.logger()->printLine(TplOperatorTrace::kTraceLevel, end, index);
        };
        dump(outer, L"--- begin snapout o_stOutrArea ---", L"--- end snapout o_stOutrArea ---", 0);
        for (std::size_t i = 0; i < inner.size(); ++i)
            dump(inner[i], L"--- begin snapout o_stInrAreaA[%d] ---", L"--- end snapout o_stInrAreaA[%d] ---",
                 static_cast<int>(i));
    }
    return trace.finish(status);
}

ETplReturn TopologicalOperator::getFaceOutline(const TplFaceI& face, double tolerance,
                                               std::vector<std::vector<P3>>& loops,
                                               std::vector<std::vector<P3>>& crossLines, SandBox* box,
                                               int maxPasses) {
    loops.clear();
    crossLines.clear();
    Numerix::SandBoxScope pool(box);
    if (maxPasses == 0 || !(tolerance > 0.0)) return eTplOutOfRange;
    std::vector<TplBoundaryI*> boundaries;
    if (const ETplReturn s = face.getBoundaries(boundaries); s < 0) return s;

    TplSurfaceApproximation approximation(face, tolerance, maxPasses);
    Numerix::AreaS outer;
    std::vector<Numerix::AreaS> inner;
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        if (!boundaries[i]) return eTplMissingPart;
        std::vector<P3> points;
        std::vector<P2> uv;
        if (const ETplReturn s = approximation.approximateLoop(*boundaries[i], points, uv, &pool.get()); s < 0)
            return s;
        loops.push_back(std::move(points));
        Numerix::AreaS area;
        if (!area.setArea(uv)) return eTplOtherFailure;
        if (i == 0)
            outer = std::move(area);
        else
            inner.push_back(std::move(area));
    }
    if (boundaries.empty() || !getGeometry(face)) return boundaries.empty() ? eTplOutOfRange : eTplMissingPart;

    const auto& b = outer.getBox();
    const double umid = 0.5 * (b.getMin()[0] + b.getMax()[0]), vmid = 0.5 * (b.getMin()[1] + b.getMax()[1]);
    const double grow = 10.0 * tolerance;
    const P2 lines[2][2] = {{P2(umid, b.getMin()[1] - grow), P2(umid, b.getMax()[1] + grow)},
                            {P2(b.getMin()[0] - grow, vmid), P2(b.getMax()[0] + grow, vmid)}};
    auto insideFace = [&](const P2& p) {
        if (!outer.contains(p)) return false;
        for (const Numerix::AreaS& hole : inner)
            if (hole.contains(p)) return false;
        return true;
    };
    for (const auto& line : lines) {
        const P2 d = line[1] - line[0];
        const double span = d.length();
        if (!(span > 0.0)) continue;
        const P2 unit = d / span;
        std::vector<double> cuts, found;
        const int outerStatus = Facetta::PolyLineOperator::getIntersectionPointsFrom2DSegmentAndArea(
            &line[0][0], &line[1][0], outer, 1e-14, found, &pool.get());
        if (outerStatus < 0 && outerStatus != -19) return eTplOtherFailure;
        if (outerStatus < 0 || found.size() < 2) continue;
        cuts = found;
        for (const Numerix::AreaS& hole : inner) {
            found.clear();
            const int s = Facetta::PolyLineOperator::getIntersectionPointsFrom2DSegmentAndArea(
                &line[0][0], &line[1][0], hole, 1e-14, found, &pool.get());
            if (s < 0 && s != -19) return eTplOtherFailure;
            if (s >= 0) cuts.insert(cuts.end(), found.begin(), found.end());
        }
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t k = 1; k < cuts.size(); ++k) {
            if (!(cuts[k] > cuts[k - 1])) continue;
            const P2 a = line[0] + unit * cuts[k - 1], e = line[0] + unit * cuts[k];
            if (!insideFace((a + e) * 0.5)) continue;
            std::vector<P3> piece;
            if (const ETplReturn s = approximation.approximateSegment(a, e, piece, nullptr); s < 0) return s;
            crossLines.push_back(std::move(piece));
        }
    }
    return eTplSuccess;
}

} // namespace Arbex
