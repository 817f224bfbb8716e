#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplPointI.h>
#include <arbex/TplVertexI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoPointI.h>
#include <vectora/GeometricFactory.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Arbex {

namespace {

using P3 = Numerix::PointT<double, 3>;

ETplReturn fromCell(ETplReturn status) {
    return status < 0 ? toTplReturnFromCellStatus(static_cast<int>(status)) : eTplSuccess;
}

// Entities made by one split; removed again unless the split succeeds.
class Created {
public:
    ~Created() {
        if (m_keep) return;
        for (TplObjectI* object : m_objects) object->notifyRemove();
    }
    template <typename T>
    T* add(T* object) {
        if (object) m_objects.push_back(object);
        return object;
    }
    void keep() { m_keep = true; }

private:
    std::vector<TplObjectI*> m_objects;
    bool m_keep = false;
};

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
    std::unique_ptr<Vectora::GeoPointI> geometry = Vectora::GeometricFactory::createGeoPoint(3, &at[0]);
    if (!geometry) return eTplNoScratch;
    TopologicalManagerI& manager = edge.getManager();
    TplPointI* point = created.add(TopologicalFactory::createTplPoint(manager));
    if (!point) return eTplNoScratch;
    if (const ETplReturn s = fromCell(point->setTemporary()); s < 0) return s;
    vertex = created.add(TopologicalFactory::createTplVertex(manager, eCellVertex));
    if (!vertex) return eTplNoScratch;
    if (const ETplReturn s = fromCell(vertex->setTemporary()); s < 0) return s;
    if (const ETplReturn s = fromCell(point->setGeometry(std::move(geometry), false)); s < 0) return s;
    if (const ETplReturn s = fromCell(vertex->setPoint(*point, true, true)); s < 0) return s;
    return eTplSuccess;
}

// A temporary plain edge on the curve over [lo, hi] from start to end.
ETplReturn makePiece(const TplEdgeI& edge, const EdgeParts& parts, double lo, double hi, TplVertexI& start,
                     TplVertexI& end, Created& created, TplEdgeI*& piece) {
    piece = created.add(TopologicalFactory::createTplEdge(edge.getManager(), eCellEdge));
    if (!piece) return eTplNoScratch;
    if (const ETplReturn s = fromCell(piece->setTemporary()); s < 0) return s;
    if (const ETplReturn s = fromCell(piece->setCurveReference(*parts.curve, parts.sense, true, true)); s < 0)
        return s;
    parts.curve->addReference(*piece);
    if (!piece->setParameterArea(Numerix::RangeT<double>(lo, hi), true)) return eTplOtherFailure;
    if (const ETplReturn s = fromCell(piece->setStartVertexReference(start, true, true)); s < 0) return s;
    if (const ETplReturn s = fromCell(piece->setEndVertexReference(end, true, true)); s < 0) return s;
    return eTplSuccess;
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
    Created created;
    TplVertexI* middle = nullptr;
    if (const ETplReturn s = makeVertex(edge, t, created, middle); s < 0) return s;
    const double a = parts.range.getLower(), b = parts.range.getUpper();
    const bool forward = parts.sense == Numerix::eForward;
    TplEdgeI* one = nullptr;
    TplEdgeI* two = nullptr;
    if (const ETplReturn s = makePiece(edge, parts, forward ? a : t, forward ? t : b, *parts.start, *middle, created,
                                       one);
        s < 0)
        return s;
    if (const ETplReturn s = makePiece(edge, parts, forward ? t : a, forward ? b : t, *middle, *parts.end, created,
                                       two);
        s < 0)
        return s;
    created.keep();
    first = one;
    second = two;
    vertex = middle;
    return eTplSuccess;
}

ETplReturn TopologicalOperator::getSplitEdges(const TplEdgeI& edge, const std::vector<double>& parameters,
                                              std::vector<TplEdgeI*>& edges, std::vector<TplVertexI*>& vertices) {
    edges.clear();
    vertices.clear();
    EdgeParts parts;
    if (const ETplReturn s = readParts(edge, parts); s < 0) return s;
    for (double t : parameters)
        if (!inRange(parts.range, t)) return eTplOutOfRange;
    std::vector<double> p;
    p.reserve(parameters.size() + 2);
    p.push_back(parts.range.getLower());
    p.insert(p.end(), parameters.begin(), parameters.end());
    p.push_back(parts.range.getUpper());
    std::sort(p.begin(), p.end());
    const std::size_t n = parameters.size();
    const bool forward = parts.sense == Numerix::eForward;
    Created created;
    std::vector<TplVertexI*> v(n + 2);
    v.front() = forward ? parts.start : parts.end;
    v.back() = forward ? parts.end : parts.start;
    for (std::size_t i = 1; i <= n; ++i)
        if (const ETplReturn s = makeVertex(edge, p[i], created, v[i]); s < 0) return s;
    std::vector<TplEdgeI*> pieces(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        // Along the edge: forward pieces climb the parameter, others descend.
        const std::size_t lo = forward ? i : n - i;
        TplVertexI& from = forward ? *v[i] : *v[n + 1 - i];
        TplVertexI& to = forward ? *v[i + 1] : *v[n - i];
        if (const ETplReturn s = makePiece(edge, parts, p[lo], p[lo + 1], from, to, created, pieces[i]); s < 0)
            return s;
    }
    created.keep();
    edges = std::move(pieces);
    vertices.assign(v.begin() + 1, v.end() - 1);
    return eTplSuccess;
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
