#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TopologicalVerificationOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplVertexI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoPointI.h>

#include "operators/TplOperatorStatus.h"
#include "operators/TplOperatorTrace.h"

#include <memory>

namespace Arbex {

namespace {

using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

double squaredGap(const P3& a, const P3& b, int dimension) {
    double d = 0.0;
    for (int k = 0; k < dimension; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

// The point of the edge's curve where the cycle leaves it (atEnd) or enters
// it: the range's upper end in cycle order when the direction equals the
// edge's sense.
bool cyclePoint(const TplEdgeI& edge, Numerix::EDirection direction, bool atEnd, P3& point) {
    Numerix::RangeT<double> range;
    Numerix::EDirection sense;
    if (!edge.getParameterArea(range) || !edge.getDirection(sense)) return false;
    const Vectora::GeoCurveI* curve = TopologicalOperator::getGeometry(edge);
    if (!curve) return false;
    const bool upper = (direction == sense) == atEnd;
    point = P3(0.0, 0.0, 0.0);
    return curve->evalPoint(upper ? range.getUpper() : range.getLower(), point) >= 0;
}

// The common dimension (2 or 3) of the edges' curves, or 0.
int commonDimension(const std::vector<TplEdgeI*>& edges) {
    int dimension = 0;
    for (const TplEdgeI* edge : edges) {
        if (!edge) return 0;
        const int d = edge->getDimension();
        if (d != 2 && d != 3) return 0;
        if (dimension == 0) dimension = d;
        if (d != dimension) return 0;
    }
    return dimension;
}

// Along-segment distance of a crossing from the polyline's ends.
bool atPolylineEnd(const std::vector<P3>& points, std::int32_t segment, double t, double tolerance) {
    const auto last = static_cast<std::int32_t>(points.size()) - 2;
    if (segment < 0 || segment > last) return false;
    const double length = points[static_cast<std::size_t>(segment)].distance(points[static_cast<std::size_t>(segment) + 1]);
    if (segment == 0 && t * length <= tolerance) return true;
    return segment == last && (1.0 - t) * length <= tolerance;
}

void annotateGap(const P3& from, const P3& to) {
    PAnnotation::ProcessAnnotationMapI* map = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
    if (!map || !map->isEnabled(PAnnotation::eAnnotationGeneral)) return;
    map->addSegmentAnnotation(PAnnotation::eAnnotationGeneral, from, to, 2, 0);
    map->addTextAnnotation(PAnnotation::eAnnotationGeneral, L"discontinueous", to);
}

} // namespace

ETplReturn TopologicalVerificationOperator::verifyCycle(const std::vector<TplEdgeI*>& edges,
                                                        const std::vector<Numerix::EDirection>& directions,
                                                        double tolerance, bool checkCollision) {
    if (edges.empty() || edges.size() != directions.size()) return eTplOutOfRange;
    const int dimension = commonDimension(edges);
    if (dimension == 0) return kTplWrongCellType;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const std::size_t next = (i + 1) % edges.size();
        P3 end, start;
        if (!cyclePoint(*edges[i], directions[i], true, end) || !cyclePoint(*edges[next], directions[next], false, start))
            return kTplWrongCellType;
        if (squaredGap(end, start, dimension) > tolerance * tolerance) return kTplWrongCellType;
    }
    return checkCollision ? verifyCollision(edges, tolerance, nullptr) : eTplSuccess;
}

ETplReturn TopologicalVerificationOperator::verifyCycle(const std::vector<TplEdgeI*>& edges,
                                                        const std::vector<Numerix::EDirection>& directions,
                                                        const TplFaceI& face, double tolerance, bool checkCollision) {
    TplOperatorTrace trace(L"Arbex::TopologicalVerificationOperator::verifyCycle",
                           TplOperatorTrace::StatusForm::Colon);
    constexpr int level = TplOperatorTrace::kTraceLevel;
    LoggerI* log = trace.logger();
    if (log) {
        log->printLine(level, L"face id:%d", face.getId());
        log->printLine(level, L"distance tolerance:%.6f", tolerance);
    }
    if (edges.empty() || edges.size() != directions.size()) {
        if (log)
            log->printLine(level, L"invalid argument. number of edge:%d, number of direction:%d",
                           static_cast<int>(edges.size()), static_cast<int>(directions.size()));
        return trace.finish(eTplOutOfRange);
    }
    for (const TplEdgeI* edge : edges) {
        if (!edge) return trace.finish(kTplWrongCellType);
        if (edge->getCellType() != eCellEdge) {
            if (log)
                log->printLine(level, L"invalid cell type detected. edge id:%d, cell type:%d", edge->getId(),
                               static_cast<int>(edge->getCellType()));
            return trace.finish(kTplWrongCellType);
        }
        if (edge->getDimension() != 2) {
            if (log) log->printLine(level, L"invalid dimension edge detected. edge id:%d", edge->getId());
            return trace.finish(kTplWrongCellType);
        }
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const std::size_t next = (i + 1) % edges.size();
        P3 endUV, startUV, end, start;
        if (!cyclePoint(*edges[i], directions[i], true, endUV)) {
            if (log) log->printLine(level, L"verifyCycle_getBeforeEndPnt() was failed.");
            return trace.finish(kTplWrongCellType);
        }
        if (!cyclePoint(*edges[next], directions[next], false, startUV)) {
            if (log) log->printLine(level, L"verifyCycle_getAfterStartPnt() was failed.");
            return trace.finish(kTplWrongCellType);
        }
        if (face.evalPoint(endUV[0], endUV[1], end) < 0 || face.evalPoint(startUV[0], startUV[1], start) < 0) {
            if (log) log->printLine(level, L"evalPoint() was failed.");
            return trace.finish(kTplWrongCellType);
        }
        if (end.squaredDistance(start) > tolerance * tolerance) {
            annotateGap(end, start);
            if (log)
                log->printLine(level,
                               L"find discontinueous. start coord:%.6f, %.6f, %.6f, end coord:%.6f, %.6f, %.6f",
                               start[0], start[1], start[2], end[0], end[1], end[2]);
            return trace.finish(kTplWrongCellType);
        }
    }
    return trace.finish(checkCollision ? verifyCollision(edges, tolerance, nullptr) : eTplSuccess);
}

ETplReturn TopologicalVerificationOperator::verifyCollision(const std::vector<TplEdgeI*>& edges, double tolerance,
                                                            P3* crossing) {
    if (edges.empty()) return eTplOutOfRange;
    const int dimension = commonDimension(edges);
    if (dimension == 0) return kTplWrongCellType;
    std::vector<std::shared_ptr<Vectora::GeoTessellatedCurve>> lines(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        lines[i] = edges[i]->referTessellatedCurve(-1).lock();
        if (!lines[i] || lines[i]->getPoints().size() < 2) return kTplWrongCellType;
    }
    std::vector<Numerix::PolylineIntersectionStorageS> found;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const auto& a = lines[i]->getPoints();
            const auto& b = lines[j]->getPoints();
            const auto& boxA = lines[i]->getBoundaryBox();
            const auto& boxB = lines[j]->getBoundaryBox();
            bool apart = false;
            for (int k = 0; k < dimension; ++k)
                apart = apart || boxA.getMin()[k] > boxB.getMax()[k] || boxB.getMin()[k] > boxA.getMax()[k];
            if (apart) continue;
            const Numerix::EMathReturn status =
                dimension == 2
                    ? Numerix::MathematicalOperator::getIntersectionPointsOfTwo2DPolyline(a, b, tolerance, found,
                                                                                          &boxA, &boxB)
                    : Numerix::MathematicalOperator::getIntersectionPointsOfTwoPolyline(a, b, tolerance, found,
                                                                                        &boxA, &boxB);
            // A pair that cannot be checked is not a pair that passed.
            if (status != Numerix::eMathSuccess) return eTplOtherFailure;
            for (const auto& c : found) {
                if (atPolylineEnd(a, c.segment1, c.t1, tolerance) || atPolylineEnd(b, c.segment2, c.t2, tolerance))
                    continue;
                if (crossing) *crossing = c.point;
                return kTplEdgesCross;
            }
        }
    }
    return eTplSuccess;
}

ETplReturn TopologicalVerificationOperator::verifyTopologyOfCycle(const std::vector<TplEdgeI*>& edges,
                                                                  const std::vector<Numerix::EDirection>& directions) {
    if (edges.empty() || edges.size() != directions.size()) return eTplOutOfRange;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const std::size_t next = (i + 1) % edges.size();
        if (!edges[i] || !edges[next]) return kTplWrongCellType;
        const int end = edges[i]->getVertexId(directions[i] == Numerix::eForward);
        const int start = edges[next]->getVertexId(directions[next] != Numerix::eForward);
        if (end < 0 || end != start) return kTplWrongCellType;
    }
    return eTplSuccess;
}

ETplReturn TopologicalVerificationOperator::verifyTopologyOfBoundary(const TplBoundaryI& loop, const TplFaceI& face) {
    std::vector<TplEdgeI*> edges;
    std::vector<Numerix::EDirection> directions;
    if (const ETplReturn s = loop.getUVEdges(edges, face.getId(), &directions); s < 0) return s;
    return verifyTopologyOfCycle(edges, directions);
}

ETplReturn TopologicalVerificationOperator::verifyBoundary(const TplBoundaryI& loop, const TplFaceI& face,
                                                           double tolerance, bool checkCollision) {
    std::vector<TplEdgeI*> edges;
    std::vector<Numerix::EDirection> directions;
    if (const ETplReturn s = loop.getUVEdges(edges, face.getId(), &directions); s < 0) return s;
    // Surfaces answer no singular places, so gaps are always measured on the
    // surface, which is right whether or not the surface collapses somewhere.
    return verifyCycle(edges, directions, face, tolerance, checkCollision);
}

ETplReturn TopologicalVerificationOperator::verifyEdge(const TplEdgeI& edge, double tolerance) {
    const int dimension = edge.getDimension();
    if (dimension != 2 && dimension != 3) return kTplWrongCellType;
    const TplCurveI* curveEntity = edge.getCurve();
    const Vectora::GeoCurveI* curve = curveEntity ? curveEntity->getGeometry() : nullptr;
    Numerix::EDirection sense;
    Numerix::RangeT<double> range;
    if (!curve || !edge.getDirection(sense) || !edge.getParameterArea(range)) return eTplMissingPart;
    int last = 0;
    for (int end = 0; end < 2; ++end) {
        const TplVertexI* vertex = edge.getVertex(end == 1);
        if (!vertex) continue;
        const Vectora::GeoPointI* geometry = TopologicalOperator::getGeometry(*vertex);
        P3 at;
        if (!geometry || !geometry->getPoint(at)) return eTplMissingPart;
        const bool upper = (end == 1) == (sense == Numerix::eForward);
        P3 onCurve(0.0, 0.0, 0.0);
        last = curve->evalPoint(upper ? range.getUpper() : range.getLower(), onCurve);
        if (last < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(last));
        if (squaredGap(at, onCurve, dimension) > tolerance * tolerance) return kTplWrongCellType;
    }
    return last > 0 ? toTplReturn(static_cast<Vectora::EGeoReturn>(last)) : eTplSuccess;
}

ETplReturn TopologicalVerificationOperator::verifyBundledEdge(const TplBundledEdgeI& edge, double tolerance) {
    std::vector<TplFaceI*> faces;
    std::vector<TplEdgeI*> members;
    std::vector<int> flags;
    edge.getAllRelations(faces, members, &flags);
    if (members.size() < 2) return eTplSuccess;
    bool haveReference = false;
    P3 reference[2];
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!faces[i] || !members[i] || !TopologicalOperator::getGeometry(*faces[i])) continue;
        P3 ends[2];
        for (int k = 0; k < 2; ++k) {
            P2 uv;
            const int end = (flags[i] != 0) ? 1 - k : k;
            if (const ETplReturn s = members[i]->getCoordinatesOfPoint(end, uv); s < 0) return s;
            if (faces[i]->evalPoint(uv[0], uv[1], ends[k]) < 0) return kTplWrongCellType;
        }
        if (!haveReference) {
            reference[0] = ends[0];
            reference[1] = ends[1];
            haveReference = true;
            continue;
        }
        for (int k = 0; k < 2; ++k)
            if (ends[k].squaredDistance(reference[k]) > tolerance * tolerance) return kTplWrongCellType;
    }
    return eTplSuccess;
}

ETplReturn TopologicalVerificationOperator::verifyFace(const TplFaceI& face, double tolerance,
                                                       bool checkBundledEdges, bool checkCollision) {
    std::vector<TplBoundaryI*> loops;
    if (const ETplReturn s = face.getBoundaries(loops); s < 0) return s;
    ETplReturn status = eTplSuccess;
    for (const TplBoundaryI* loop : loops) {
        if (!loop) return eTplMissingPart;
        if (checkBundledEdges) {
            std::vector<TplEdgeI*> edges;
            if (const ETplReturn s = loop->getEdges(edges, nullptr); s < 0) return s;
            for (const TplEdgeI* edge : edges) {
                const auto* bundled = dynamic_cast<const TplBundledEdgeI*>(edge);
                if (!bundled) return kTplWrongCellType;
                if (const ETplReturn s = verifyBundledEdge(*bundled, tolerance); s < 0) return s;
            }
        }
        std::vector<TplEdgeI*> members;
        std::vector<Numerix::EDirection> directions;
        if (const ETplReturn s = loop->getUVEdges(members, face.getId(), &directions); s < 0) return s;
        status = verifyCycle(members, directions, face, tolerance, checkCollision);
        if (status < 0) return status;
    }
    return status;
}

} // namespace Arbex
