#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplPointI.h>
#include <arbex/TplTCurveI.h>
#include <arbex/TplTEdgeI.h>
#include <arbex/TplVertexI.h>
#include <facetta/ParameterizedPolyLineI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/ResultPointI.h>
#include <numerix/SandBoxLease.h>
#include <vectora/GeoPointI.h>
#include <vectora/GeometricFactory.h>

#include <algorithm>
#include <limits>

namespace Arbex {

namespace {

using P3 = Numerix::PointT<double, 3>;

ETplReturn fromCell(ETplReturn status) {
    return status < 0 ? toTplReturnFromCellStatus(static_cast<int>(status)) : eTplSuccess;
}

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

// Entities made by one split; removed again unless it succeeds.
class Created {
public:
    ~Created() {
        if (!m_keep)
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

ETplReturn makeVertex(const TplTEdgeI& edge, const TEdgeParts& parts, double t, Created& created,
                      TplVertexI*& vertex) {
    P3 at;
    if (parts.line->getPointAtParameter(t, at) != 0) return eTplOtherFailure;
    std::unique_ptr<Vectora::GeoPointI> geometry = Vectora::GeometricFactory::createGeoPoint(3, &at[0]);
    if (!geometry) return eTplNoScratch;
    TplPointI* point = created.add(TopologicalFactory::createTplPoint(edge.getManager()));
    if (!point) return eTplNoScratch;
    if (const ETplReturn s = fromCell(point->setTemporary()); s < 0) return s;
    vertex = created.add(TopologicalFactory::createTplVertex(edge.getManager(), eCellVertex));
    if (!vertex) return eTplNoScratch;
    if (const ETplReturn s = fromCell(vertex->setTemporary()); s < 0) return s;
    if (const ETplReturn s = fromCell(point->setGeometry(std::move(geometry), false)); s < 0) return s;
    return fromCell(vertex->setPoint(*point, true, true));
}

ETplReturn makePiece(const TplTEdgeI& edge, const TEdgeParts& parts, double lo, double hi, TplVertexI& start,
                     TplVertexI& end, Created& created, TplTEdgeI*& piece) {
    piece = created.add(TopologicalFactory::createTplTEdge(edge.getManager()));
    if (!piece) return eTplNoScratch;
    if (const ETplReturn s = fromCell(piece->setTemporary()); s < 0) return s;
    if (const ETplReturn s = fromCell(piece->setCurveReference(*parts.curve, parts.sense, true, true)); s < 0)
        return s;
    parts.curve->addReference(*piece);
    if (!piece->setParameterArea(Numerix::RangeT<double>(lo, hi), true)) return eTplOtherFailure;
    if (const ETplReturn s = fromCell(piece->setStartVertexReference(start, true, true)); s < 0) return s;
    return fromCell(piece->setEndVertexReference(end, true, true));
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
    double best = std::numeric_limits<double>::max();
    double bestPoint[3] = {0.0, 0.0, 0.0};
    bool queried = false;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) continue;
        const ETplReturn s = getNearestPnt(point, *edges[i], type, result, nullptr);
        if (s < 0) return s;
        queried = true;
        double distance = 0.0;
        if (!result.readDistance(distance)) return eTplOtherFailure;
        if (distance < best) {
            best = distance;
            index = i;
            if (!result.getPoint(bestPoint)) return eTplOtherFailure;
        }
    }
    if (!queried) {
        result.setStatus(1);
        return eTplInvalid;
    }
    result.clear();
    result.setDistance(best);
    result.setPoint(bestPoint);
    return eTplSuccess;
}

ETplReturn TopologicalOperator::getSplitTEdges(const TplTEdgeI& edge, double t, TplTEdgeI*& first,
                                               TplTEdgeI*& second, TplVertexI*& vertex) {
    first = nullptr;
    second = nullptr;
    TEdgeParts parts;
    if (const ETplReturn s = readParts(edge, parts); s < 0) return s;
    if (!onPolyLine(parts, t)) return eTplOtherFailure;
    Created created;
    TplVertexI* middle = nullptr;
    if (const ETplReturn s = makeVertex(edge, parts, t, created, middle); s < 0) return s;
    const double a = parts.range.getLower(), b = parts.range.getUpper();
    const bool forward = parts.sense == Numerix::eForward;
    TplTEdgeI *one = nullptr, *two = nullptr;
    if (const ETplReturn s =
            makePiece(edge, parts, forward ? a : t, forward ? t : b, *parts.start, *middle, created, one);
        s < 0)
        return s;
    if (const ETplReturn s = makePiece(edge, parts, forward ? t : a, forward ? b : t, *middle, *parts.end, created, two);
        s < 0)
        return s;
    created.keep();
    first = one;
    second = two;
    vertex = middle;
    return eTplSuccess;
}

ETplReturn TopologicalOperator::getSplitTEdges(const TplTEdgeI& edge, const std::vector<double>& parameters,
                                               std::vector<TplTEdgeI*>& edges, std::vector<TplVertexI*>& vertices) {
    edges.clear();
    vertices.clear();
    TEdgeParts parts;
    if (const ETplReturn s = readParts(edge, parts); s < 0) return s;
    for (double t : parameters)
        if (!onPolyLine(parts, t)) return eTplOutOfRange;
    std::vector<double> p{parts.range.getLower()};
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
        if (const ETplReturn s = makeVertex(edge, parts, p[i], created, v[i]); s < 0) return s;
    std::vector<TplTEdgeI*> pieces(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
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

} // namespace Arbex
