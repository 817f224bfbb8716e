#include "TplSplitSupport.h"

#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplVertexI.h>
#include <vectora/GeoCurveI.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Arbex {

namespace {

using P3 = Numerix::PointT<double, 3>;

using TplSplitSupport::Created;

struct EdgeParts {
    Numerix::RangeT<double> range;
    Numerix::EDirection sense = Numerix::eForward;
    TplCurveI* curve = nullptr;
    TplVertexI* start = nullptr;
    TplVertexI* end = nullptr;
};

ETplReturn readParts(const TplEdgeI& edge, EdgeParts& parts) {
    if (!edge.getParameterArea(parts.range)) return eTplOutOfRange;
    const int dimension = edge.getDimension();
    if (dimension != 2 && dimension != 3) return eTplOutOfRange;
    parts.curve = edge.getCurve();
    parts.start = edge.getStartVertex();
    parts.end = edge.getEndVertex();
    if (!parts.curve || !parts.start || !parts.end) return eTplMissingPart;
    if (!edge.getDirection(parts.sense)) return eTplMissingPart;
    return eTplSuccess;
}

bool inRange(const Numerix::RangeT<double>& range, double t) { return t >= range.getLower() && t <= range.getUpper(); }

// A temporary vertex with its own temporary point at the edge's point at t.
ETplReturn makeVertex(const TplEdgeI& edge, double t, Created& created, TplVertexI*& vertex) {
    P3 at(0.0, 0.0, 0.0);
    const int ev = edge.evalPoint(t, at);
    if (ev < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(ev));
    return TplSplitSupport::makeVertexAt(edge.getManager(), at, created, vertex);
}

// A temporary plain edge on the curve over [lo, hi] from start to end.
ETplReturn makePiece(const TplEdgeI& edge, const EdgeParts& parts, double lo, double hi, TplVertexI& start,
                     TplVertexI& end, Created& created, TplEdgeI*& piece) {
    piece = created.add(TopologicalFactory::createTplEdge(edge.getManager(), eCellEdge));
    if (!piece) return eTplNoScratch;
    return TplSplitSupport::shapePiece(*piece, *parts.curve, parts.sense, lo, hi, start, end);
}

} // namespace

ETplReturn TopologicalOperator::getSplitEdges(const TplEdgeI& edge, double t, TplEdgeI*& first, TplEdgeI*& second,
                                              TplVertexI*& vertex) {
    first = nullptr;
    second = nullptr;
    EdgeParts parts;
    if (const ETplReturn s = readParts(edge, parts); s < 0) return s;
    // A cut outside the range would make a piece with an inverted range:
    // refuse it before anything is made.
    if (!inRange(parts.range, t)) return eTplOtherFailure;
    return TplSplitSupport::splitAt(
        parts, t, [&](double at, Created& created, TplVertexI*& v) { return makeVertex(edge, at, created, v); },
        [&](double lo, double hi, TplVertexI& from, TplVertexI& to, Created& created, TplEdgeI*& piece) {
            return makePiece(edge, parts, lo, hi, from, to, created, piece);
        },
        first, second, vertex);
}

ETplReturn TopologicalOperator::getSplitEdges(const TplEdgeI& edge, const std::vector<double>& parameters,
                                              std::vector<TplEdgeI*>& edges, std::vector<TplVertexI*>& vertices) {
    edges.clear();
    vertices.clear();
    EdgeParts parts;
    if (const ETplReturn s = readParts(edge, parts); s < 0) return s;
    for (double t : parameters)
        if (!inRange(parts.range, t)) return eTplOutOfRange;
    return TplSplitSupport::splitAtAll(
        parts, parameters, [&](double at, Created& created, TplVertexI*& v) { return makeVertex(edge, at, created, v); },
        [&](double lo, double hi, TplVertexI& from, TplVertexI& to, Created& created, TplEdgeI*& piece) {
            return makePiece(edge, parts, lo, hi, from, to, created, piece);
        },
        edges, vertices);
}

ETplReturn TopologicalOperator::getSplitEdges(const TplEdgeI& edge, const std::vector<std::pair<double, int>>& splits,
                                              std::vector<TplEdgeI*>& edges) {
    edges.clear();
    EdgeParts parts;
    if (const ETplReturn s = readParts(edge, parts); s < 0) return s;
    TopologicalManagerI& manager = edge.getManager();
    std::vector<std::pair<double, TplVertexI*>> list;
    list.reserve(splits.size() + 2);
    for (const auto& [t, id] : splits) {
        auto* vertex = id >= 0 ? dynamic_cast<TplVertexI*>(manager.getTplObject(id)) : nullptr;
        if (!vertex) return eTplMissingPart;
        if (!inRange(parts.range, t)) return eTplOutOfRange;
        list.emplace_back(t, vertex);
    }
    const bool forward = parts.sense == Numerix::eForward;
    list.emplace_back(forward ? parts.range.getLower() : parts.range.getUpper(), parts.start);
    list.emplace_back(forward ? parts.range.getUpper() : parts.range.getLower(), parts.end);
    std::stable_sort(list.begin(), list.end(), [forward](const auto& x, const auto& y) {
        return forward ? x.first < y.first : x.first > y.first;
    });
    Created created;
    std::vector<TplEdgeI*> pieces(list.size() - 1);
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const double lo = std::min(list[i].first, list[i + 1].first), hi = std::max(list[i].first, list[i + 1].first);
        if (const ETplReturn s =
                makePiece(edge, parts, lo, hi, *list[i].second, *list[i + 1].second, created, pieces[i]);
            s < 0)
            return s;
    }
    created.keep();
    edges = std::move(pieces);
    return eTplSuccess;
}

ETplReturn TopologicalOperator::getPointsOnEdge(const TplEdgeI& edge, Numerix::EDirection direction, double pitch,
                                                std::vector<Numerix::PointT<double, 3>>& points, SandBox* box) {
    points.clear();
    double length = 0.0;
    const ETplReturn rough = estimateRoughEdgeLength(edge, length, box);
    if (rough < 0) return rough;
    Numerix::RangeT<double> range;
    Numerix::EDirection sense;
    if (!edge.getParameterArea(range) || !edge.getDirection(sense)) return eTplOutOfRange;
    if (!edge.getCurve()) return eTplMissingPart;
    const double quotient = pitch > 0.0 ? length / pitch : 0.0;
    int n = 1;
    if (std::isfinite(quotient) && quotient < static_cast<double>(INT_MAX)) n = std::max(1, static_cast<int>(quotient));
    points.assign(static_cast<std::size_t>(n) + 1, P3(0.0, 0.0, 0.0));
    const double a = range.getLower(), b = range.getUpper(), step = std::abs(b - a) / n;
    for (int i = 0; i <= n; ++i) {
        const double t = i == n ? b : a + i * step;
        const std::size_t at = static_cast<std::size_t>(direction == sense ? i : n - i);
        const int ev = edge.evalPoint(t, points[at]);
        if (ev < 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(ev));
    }
    return rough;
}

} // namespace Arbex
