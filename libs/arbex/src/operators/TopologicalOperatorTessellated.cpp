#include "TplNearestSupport.h"
#include "TplSplitSupport.h"

#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplTCurveI.h>
#include <arbex/TplTEdgeI.h>
#include <arbex/TplVertexI.h>
#include <facetta/ParameterizedPolyLineI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ResultPointI.h>
#include <numerix/SandBoxLease.h>

#include <algorithm>
#include <limits>

namespace Arbex {

namespace {

using P3 = Numerix::PointT<double, 3>;

using TplSplitSupport::Created;

struct TEdgeParts {
    Numerix::RangeT<double> range;
    Numerix::EDirection sense = Numerix::eForward;
    TplTCurveI* curve = nullptr;
    const Facetta::ParameterizedPolyLineI* line = nullptr;
    TplVertexI* start = nullptr;
    TplVertexI* end = nullptr;
};

ETplReturn readParts(const TplTEdgeI& edge, TEdgeParts& parts) {
    if (!edge.getParameterArea(parts.range)) return eTplOutOfRange;
    const int dimension = edge.getDimension();
    if (dimension != 2 && dimension != 3) return eTplOutOfRange;
    parts.curve = edge.getTCurve();
    parts.line = parts.curve ? parts.curve->getPolyLine() : nullptr;
    parts.start = edge.getStartVertex();
    parts.end = edge.getEndVertex();
    if (!parts.line || !parts.start || !parts.end) return eTplMissingPart;
    if (!edge.getDirection(parts.sense)) return eTplMissingPart;
    return eTplSuccess;
}

ETplReturn makeVertex(const TplTEdgeI& edge, const TEdgeParts& parts, double t, Created& created,
                      TplVertexI*& vertex) {
    P3 at;
    if (parts.line->getPointAtParameter(t, at) != 0) return eTplOtherFailure;
    return TplSplitSupport::makeVertexAt(edge.getManager(), at, created, vertex);
}

ETplReturn makePiece(const TplTEdgeI& edge, const TEdgeParts& parts, double lo, double hi, TplVertexI& start,
                     TplVertexI& end, Created& created, TplTEdgeI*& piece) {
    piece = created.add(TopologicalFactory::createTplTEdge(edge.getManager()));
    if (!piece) return eTplNoScratch;
    return TplSplitSupport::shapePiece(*piece, *parts.curve, parts.sense, lo, hi, start, end);
}

// The polyline's own parameter span; a cut outside it cannot be placed.
bool onPolyLine(const TEdgeParts& parts, double t) {
    double span[2] = {0.0, 0.0};
    if (parts.line->getParameterRange(span) != 0) return false;
    return t >= std::min(span[0], span[1]) && t <= std::max(span[0], span[1]) && t >= parts.range.getLower() &&
           t <= parts.range.getUpper();
}

} // namespace

ETplReturn TopologicalOperator::getNearestPnt(const Numerix::PointT<double, 3>& point, const TplTEdgeI& edge,
                                              Vectora::EPointType type, ResultPointI& result, SandBox* box) {
    result.clear();
    Numerix::SandBoxScope pool(box);
    Numerix::SandBoxLease<SandBox::Point3Container> points(pool.get());
    Numerix::SandBoxLease<SandBox::DoubleContainer> params(pool.get());
    if (!points || !params) return eTplNoScratch;
    ETplReturn status = [&]() -> ETplReturn {
        const TplTCurveI* curve = edge.getTCurve();
        Numerix::RangeT<double> range;
        if (!curve || !edge.getParameterArea(range)) return eTplMissingPart;
        const Facetta::ParameterizedPolyLineI* line = curve->getPolyLine();
        if (!line) return eTplMissingPart;
        const int dimension = curve->getDimension();
        const double span[2] = {range.getLower(), range.getUpper()};
        if ((dimension != 2 && dimension != 3) || line->getSubPolyLine(span, *points, params.get()) != 0 ||
            points->size() < 2)
            return eTplOtherFailure;
        double best = std::numeric_limits<double>::max(), bestRatio = 0.0;
        std::size_t bestSegment = 0;
        P3 nearest;
        for (std::size_t i = 1; i < points->size(); ++i) {
            P3 at;
            double distance = 0.0, ratio = 0.0;
            if (Numerix::MathematicalOperator::getNearestPntOfLineSegment((*points)[i - 1], (*points)[i], point, at,
                                                                          distance, &ratio) != Numerix::eMathSuccess)
                return eTplOtherFailure;
            if (distance < best) {
                best = distance;
                nearest = at;
                bestSegment = i;
                bestRatio = ratio;
            }
        }
        result.setStatus(0);
        result.setDistance(best);
        if (type == Vectora::eSpacePoint || type == Vectora::ePlanePoint) {
            result.setPoint(nearest);
        } else if (type == Vectora::eParameter) {
            const double t = (1.0 - bestRatio) * (*params)[bestSegment - 1] + bestRatio * (*params)[bestSegment];
            result.setParameter(t);
            const double out[3] = {t, 0.0, 0.0};
            result.setPoint(out);
        } else {
            return eTplOutOfRange;
        }
        return eTplSuccess;
    }();
    if (pool.isCallers() && (!points.release() || !params.release())) status = eTplCheckOutFailed;
    return status;
}

ETplReturn TopologicalOperator::getNearestPnt(const Numerix::PointT<double, 3>& point,
                                              const std::vector<TplTEdgeI*>& edges, Vectora::EPointType type,
                                              std::size_t& index, ResultPointI& result) {
    return TplNearestSupport::nearestOfEdges(
        edges, [&](const TplTEdgeI& e, ResultPointI& r) { return getNearestPnt(point, e, type, r, nullptr); },
        index, result);
}

ETplReturn TopologicalOperator::getSplitTEdges(const TplTEdgeI& edge, double t, TplTEdgeI*& first,
                                               TplTEdgeI*& second, TplVertexI*& vertex) {
    first = nullptr;
    second = nullptr;
    TEdgeParts parts;
    if (const ETplReturn s = readParts(edge, parts); s < 0) return s;
    if (!onPolyLine(parts, t)) return eTplOtherFailure;
    return TplSplitSupport::splitAt(
        parts, t, [&](double at, Created& created, TplVertexI*& v) { return makeVertex(edge, parts, at, created, v); },
        [&](double lo, double hi, TplVertexI& from, TplVertexI& to, Created& created, TplTEdgeI*& piece) {
            return makePiece(edge, parts, lo, hi, from, to, created, piece);
        },
        first, second, vertex);
}

ETplReturn TopologicalOperator::getSplitTEdges(const TplTEdgeI& edge, const std::vector<double>& parameters,
                                               std::vector<TplTEdgeI*>& edges, std::vector<TplVertexI*>& vertices) {
    edges.clear();
    vertices.clear();
    TEdgeParts parts;
    if (const ETplReturn s = readParts(edge, parts); s < 0) return s;
    for (double t : parameters)
        if (!onPolyLine(parts, t)) return eTplOutOfRange;
    return TplSplitSupport::splitAtAll(
        parts, parameters,
        [&](double at, Created& created, TplVertexI*& v) { return makeVertex(edge, parts, at, created, v); },
        [&](double lo, double hi, TplVertexI& from, TplVertexI& to, Created& created, TplTEdgeI*& piece) {
            return makePiece(edge, parts, lo, hi, from, to, created, piece);
        },
        edges, vertices);
}

} // namespace Arbex
