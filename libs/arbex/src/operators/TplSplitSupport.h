#pragma once

#include <arbex/ETplReturn.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TplPointI.h>
#include <arbex/TplVertexI.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/GeoPointI.h>
#include <vectora/GeometricFactory.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Arbex::TplSplitSupport {

// A cell status as a split status: every non-negative one is success.
inline ETplReturn fromCell(ETplReturn status) {
    return status < 0 ? toTplReturnFromCellStatus(static_cast<int>(status)) : eTplSuccess;
}

// Entities made by one split; removed again unless the split succeeds.
class Created {
public:
    Created() = default;
    Created(const Created&) = delete;
    Created& operator=(const Created&) = delete;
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

// A temporary vertex with its own temporary point at `at`.
inline ETplReturn makeVertexAt(TopologicalManagerI& manager, const Numerix::PointT<double, 3>& at, Created& created,
                               TplVertexI*& vertex) {
    std::unique_ptr<Vectora::GeoPointI> geometry = Vectora::GeometricFactory::createGeoPoint(3, &at[0]);
    if (!geometry) return eTplNoScratch;
    TplPointI* point = created.add(TopologicalFactory::createTplPoint(manager));
    if (!point) return eTplNoScratch;
    if (const ETplReturn s = fromCell(point->setTemporary()); s < 0) return s;
    vertex = created.add(TopologicalFactory::createTplVertex(manager, eCellVertex));
    if (!vertex) return eTplNoScratch;
    if (const ETplReturn s = fromCell(vertex->setTemporary()); s < 0) return s;
    if (const ETplReturn s = fromCell(point->setGeometry(std::move(geometry), false)); s < 0) return s;
    return fromCell(vertex->setPoint(*point, true, true));
}

// Makes a fresh piece (already added to `created`) temporary, on the curve
// over [lo, hi] from start to end.
template <typename Piece, typename Curve>
ETplReturn shapePiece(Piece& piece, Curve& curve, Numerix::EDirection sense, double lo, double hi, TplVertexI& start,
                      TplVertexI& end) {
    if (const ETplReturn s = fromCell(piece.setTemporary()); s < 0) return s;
    if (const ETplReturn s = fromCell(piece.setCurveReference(curve, sense, true, true)); s < 0) return s;
    curve.addReference(piece);
    if (!piece.setParameterArea(Numerix::RangeT<double>(lo, hi), true)) return eTplOtherFailure;
    if (const ETplReturn s = fromCell(piece.setStartVertexReference(start, true, true)); s < 0) return s;
    return fromCell(piece.setEndVertexReference(end, true, true));
}

// Splits an edge whose parts (range, sense, start, end) are read at the
// parameter t, already checked: makeVertex(t, created, vertex) places the
// new vertex, makePiece(lo, hi, start, end, created, piece) one piece. On
// failure everything made is removed again.
template <typename Parts, typename Piece, typename MakeVertex, typename MakePiece>
ETplReturn splitAt(const Parts& parts, double t, MakeVertex makeVertex, MakePiece makePiece, Piece*& first,
                   Piece*& second, TplVertexI*& vertex) {
    Created created;
    TplVertexI* middle = nullptr;
    if (const ETplReturn s = makeVertex(t, created, middle); s < 0) return s;
    const double a = parts.range.getLower(), b = parts.range.getUpper();
    const bool forward = parts.sense == Numerix::eForward;
    Piece* one = nullptr;
    Piece* two = nullptr;
    if (const ETplReturn s = makePiece(forward ? a : t, forward ? t : b, *parts.start, *middle, created, one); s < 0)
        return s;
    if (const ETplReturn s = makePiece(forward ? t : a, forward ? b : t, *middle, *parts.end, created, two); s < 0)
        return s;
    created.keep();
    first = one;
    second = two;
    vertex = middle;
    return eTplSuccess;
}

// The same at several parameters, already checked: the pieces in the order
// of the edge and the new vertices between them.
template <typename Parts, typename Piece, typename MakeVertex, typename MakePiece>
ETplReturn splitAtAll(const Parts& parts, const std::vector<double>& parameters, MakeVertex makeVertex,
                      MakePiece makePiece, std::vector<Piece*>& edges, std::vector<TplVertexI*>& vertices) {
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
        if (const ETplReturn s = makeVertex(p[i], created, v[i]); s < 0) return s;
    std::vector<Piece*> pieces(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        // Along the edge: forward pieces climb the parameter, others descend.
        const std::size_t lo = forward ? i : n - i;
        TplVertexI& from = forward ? *v[i] : *v[n + 1 - i];
        TplVertexI& to = forward ? *v[i + 1] : *v[n - i];
        if (const ETplReturn s = makePiece(p[lo], p[lo + 1], from, to, created, pieces[i]); s < 0) return s;
    }
    created.keep();
    edges = std::move(pieces);
    vertices.assign(v.begin() + 1, v.end() - 1);
    return eTplSuccess;
}

} // namespace Arbex::TplSplitSupport
