#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplBoundaryEdgeIteratorI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplBundledVertexI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplVertexI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoCurveOnSurfaceFunction.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace Arbex {

namespace {

using P3 = Numerix::PointT<double, 3>;

// A member of a bundled edge with what the edits read of it.
struct Member {
    TplFaceI* face = nullptr;
    TplEdgeI* edge = nullptr;
    int orientation = 0;
    Numerix::RangeT<double> range;
    Numerix::EDirection sense = Numerix::eForward;
    const Vectora::GeoCurveI* curve = nullptr;
    const Vectora::GeoSurfaceI* surface = nullptr;
    bool forward() const { return static_cast<int>(sense) == orientation; }
    double span() const { return std::abs(range.getUpper() - range.getLower()); }
};

ETplReturn readMembers(const TplBundledEdgeI& edge, std::vector<Member>& members) {
    std::vector<TplFaceI*> faces;
    std::vector<TplEdgeI*> edges;
    std::vector<int> flags;
    edge.getAllRelations(faces, edges, &flags);
    members.resize(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        Member& m = members[i];
        m.face = faces[i];
        m.edge = edges[i];
        m.orientation = flags[i] != 0 ? 1 : 0;
    }
    return eTplSuccess;
}

// Range, sense, uv curve and surface of a member; -50 when one is missing.
ETplReturn readGeometry(Member& m) {
    if (!m.edge || !m.face || !m.edge->getParameterArea(m.range) || !m.edge->getDirection(m.sense))
        return eTplOtherFailure;
    m.curve = TopologicalOperator::getGeometry(*m.edge);
    m.surface = TopologicalOperator::getGeometry(*m.face);
    if (!m.curve || !m.surface || m.curve->getDimension() != 2) return eTplOtherFailure;
    return eTplSuccess;
}

bool pointOnSurface(const Member& m, double t, P3& point) {
    P3 uv(0.0, 0.0, 0.0);
    if (m.curve->evalPoint(t, uv) < 0) return false;
    return m.surface->evalPoint(uv[0], uv[1], point) >= 0;
}

// The parameter of a member nearest to the point, from a proportional start
// at the position n along the bundled edge.
bool carry(const Member& m, const P3& point, double n, bool sameWay, double tolerance, double& t) {
    const double a = m.range.getLower();
    const double start = sameWay ? a + m.span() * n : a + (1.0 - n) * m.span();
    const Vectora::GeoCurveOnSurfaceFunction onSurface(*m.curve, *m.surface);
    t = start;
    return Vectora::GeometricOperator::getNearestPnt(&point[0], onSurface, start, tolerance, Vectora::eParameter, &t,
                                                     16, &m.range) >= 0;
}

ETplReturn fromCell(ETplReturn s) { return s < 0 ? toTplReturnFromCellStatus(static_cast<int>(s)) : s; }

} // namespace

ETplReturn TopologicalOperator::shortenBundledEdge(TplBundledEdgeI& edge, int memberEdgeId,
                                                   const Numerix::RangeT<double>& range, double tolerance, bool) {
    std::vector<Member> members;
    readMembers(edge, members);
    long key = -1;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].edge && members[i].edge->getId() == memberEdgeId) key = static_cast<long>(i);
    if (key < 0) return eTplOutOfRange;
    Member& m = members[static_cast<std::size_t>(key)];
    if (readGeometry(m) < 0 || !(m.span() > 0.0)) return eTplOtherFailure;
    const double nLow = (range.getLower() - m.range.getLower()) / m.span();
    const double nHigh = (range.getUpper() - m.range.getLower()) / m.span();
    P3 p0, p1;
    if (!pointOnSurface(m, range.getLower(), p0) || !pointOnSurface(m, range.getUpper(), p1)) return eTplOtherFailure;
    const bool keyReversed = m.orientation != static_cast<int>(m.sense);
    // Every new range first, then the members change.
    std::vector<Numerix::RangeT<double>> ranges(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        if (static_cast<long>(k) == key) continue;
        Member& other = members[k];
        if (readGeometry(other) < 0) return eTplOtherFailure;
        const bool sameWay = (other.orientation != static_cast<int>(other.sense)) == keyReversed;
        double t0 = 0.0, t1 = 0.0;
        if (!carry(other, p0, nLow, sameWay, tolerance, t0) || !carry(other, p1, nHigh, sameWay, tolerance, t1))
            return eTplOtherFailure;
        if (std::abs(t0 - t1) < 1e-14) return eTplDegenerate;
        ranges[k] = Numerix::RangeT<double>(std::min(t0, t1), std::max(t0, t1));
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
        if (static_cast<long>(k) == key) continue;
        if (!members[k].edge->setParameterArea(ranges[k], false)) return eTplOtherFailure;
    }
    return eTplSuccess;
}

ETplReturn TopologicalOperator::splitBundledEdge(TplBundledEdgeI& edge, int memberEdgeId,
                                                 const std::vector<std::pair<double, int>>& splits, double tolerance,
                                                 std::vector<TplBundledEdgeI*>& pieces, bool copyFaceUses,
                                                 bool quiet) {
    pieces.clear();
    TopologicalManagerI& manager = edge.getManager();
    std::vector<Member> members;
    readMembers(edge, members);
    long keyIndex = -1;
    for (std::size_t i = 0; i < members.size() && keyIndex < 0; ++i)
        if (members[i].edge && members[i].edge->getId() == memberEdgeId) keyIndex = static_cast<long>(i);
    if (keyIndex < 0) return eTplOutOfRange;
    for (Member& m : members)
        if (readGeometry(m) < 0) return eTplOtherFailure;
    const Member& key = members[static_cast<std::size_t>(keyIndex)];
    for (const auto& [t, id] : splits) {
        if (t < key.range.getLower() || t > key.range.getUpper()) return eTplOutOfRange;
        if (id >= 0 && !dynamic_cast<TplVertexI*>(manager.getTplObject(id))) return eTplMissingPart;
    }
    const std::size_t n = splits.size();

    // Split lists: per member, n + 2 (parameter, vertex id) entries along
    // the bundled edge; -2 marks a vertex still to be made.
    constexpr int kToMake = -2;
    std::vector<std::vector<std::pair<double, int>>> lists(members.size());
    std::vector<std::pair<double, int>> sorted = splits;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& x, const auto& y) {
        return key.forward() ? x.first < y.first : x.first > y.first;
    });
    std::vector<double> positions(n);
    std::vector<P3> points(n);
    for (std::size_t j = 0; j < n; ++j) {
        if (!pointOnSurface(key, sorted[j].first, points[j]) || !(key.span() > 0.0)) return eTplOtherFailure;
        positions[j] = (sorted[j].first - key.range.getLower()) / key.span();
        if (!key.forward()) positions[j] = 1.0 - positions[j];
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Member& m = members[k];
        auto& list = lists[k];
        const double a = m.range.getLower(), b = m.range.getUpper();
        const int atStart = m.edge->getVertexId(m.orientation != 0), atEnd = m.edge->getVertexId(m.orientation == 0);
        list.emplace_back(m.forward() ? a : b, atStart);
        for (std::size_t j = 0; j < n; ++j) {
            if (static_cast<long>(k) == keyIndex) {
                list.push_back(sorted[j]);
                continue;
            }
            double t = 0.0;
            if (!carry(m, points[j], positions[j], m.forward(), 0.25 * tolerance, t)) return eTplOtherFailure;
            list.emplace_back(t, kToMake);
        }
        list.emplace_back(m.forward() ? b : a, atEnd);
        // Coinciding neighbours: proportional parameters instead.
        bool collapsed = false;
        for (std::size_t i = 0; i + 1 < list.size() && !collapsed; ++i)
            collapsed = std::abs(list[i + 1].first - list[i].first) < 1e-14;
        if (collapsed)
            for (std::size_t j = 0; j < n; ++j)
                list[j + 1].first = m.forward() ? a + (b - a) * positions[j] : a + (1.0 - positions[j]) * (b - a);
    }
    std::vector<int> ownUseKeys;
    std::vector<TplEdgeI::Payload> ownUses;
    if (copyFaceUses) {
        edge.getAttributes(ownUseKeys, ownUses);
    }
    // Where each face uses the bundled edge, at its first member.
    std::vector<std::unique_ptr<TplBoundaryEdgeIteratorI>> iterators;
    std::unordered_set<int> seenFaces;
    for (const Member& m : members) {
        if (!seenFaces.insert(m.face->getId()).second) continue;
        std::unique_ptr<TplBoundaryEdgeIteratorI> at(m.face->createBoundaryEdgeIterator(edge.getId()));
        if (!at) continue;
        int direction = 0;
        if (!at->getDirection(direction)) return eTplOtherFailure;
        iterators.push_back(std::move(at));
    }

    // Everything is known: make the new entities; drop them again when one
    // cannot be made.
    std::vector<TplObjectI*> made;
    auto undo = [&](ETplReturn status) {
        for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->notifyRemove();
        return status;
    };
    for (std::size_t k = 0; k < members.size(); ++k) {
        for (std::size_t j = 1; j + 1 < lists[k].size(); ++j) {
            auto& entry = lists[k][j];
            if (entry.second != kToMake) continue;
            P3 uv(0.0, 0.0, 0.0);
            if (members[k].curve->evalPoint(entry.first, uv) < 0) return undo(eTplOtherFailure);
            TplVertexI* v = TopologicalFactory::createTplVertex(manager, 2, &uv[0], eCellVertex);
            if (!v) return undo(eTplNoScratch);
            made.push_back(v);
            entry.second = v->getId();
        }
    }
    auto* startBundle = dynamic_cast<TplBundledVertexI*>(edge.getStartVertex());
    auto* endBundle = dynamic_cast<TplBundledVertexI*>(edge.getEndVertex());
    std::vector<TplBundledVertexI*> bundles(n + 2, nullptr);
    for (std::size_t j = 0; j < n + 2; ++j) {
        if (j == 0 && startBundle) bundles[j] = startBundle;
        else if (j == n + 1 && endBundle) bundles[j] = endBundle;
        else {
            bundles[j] = TopologicalFactory::createTplBundledVertex(manager);
            if (!bundles[j]) return undo(eTplNoScratch);
            made.push_back(bundles[j]);
        }
    }
    std::vector<TplBundledEdgeI*> result{&edge};
    for (std::size_t p = 1; p <= n; ++p) {
        TplBundledEdgeI* piece = TopologicalFactory::createTplBundledEdge(manager);
        if (!piece) return undo(eTplNoScratch);
        made.push_back(piece);
        result.push_back(piece);
    }
    // Member edges per piece and member.
    std::vector<std::vector<TplEdgeI*>> memberEdges(n + 1, std::vector<TplEdgeI*>(members.size(), nullptr));
    for (std::size_t p = 0; p <= n; ++p) {
        for (std::size_t k = 0; k < members.size(); ++k) {
            const Member& m = members[k];
            TplEdgeI* e = TopologicalFactory::createTplEdge(manager, eCellEdge);
            if (!e) return undo(eTplNoScratch);
            made.push_back(e);
            memberEdges[p][k] = e;
            if (const ETplReturn s = fromCell(e->setCurveReference(m.edge->getCurveId(), m.sense, true, true)); s < 0)
                return undo(s);
            if (copyFaceUses) {
                std::vector<int> keys;
                std::vector<TplEdgeI::Payload> payloads;
                m.edge->getAttributes(keys, payloads);
                for (std::size_t r = 0; r < keys.size(); ++r)
                    if (const ETplReturn s = e->setAttribute(keys[r], payloads[r], false); s < 0) return undo(s);
            }
            const auto& x = lists[k][p];
            const auto& y = lists[k][p + 1];
            if (!e->setParameterArea(Numerix::RangeT<double>(std::min(x.first, y.first), std::max(x.first, y.first)),
                                     true))
                return undo(eTplOtherFailure);
            const int from = m.orientation == 0 ? x.second : y.second;
            const int to = m.orientation == 0 ? y.second : x.second;
            if (from >= 0) e->setStartVertexReference(from, false, true);
            if (to >= 0) e->setEndVertexReference(to, false, true);
        }
        if (copyFaceUses && p > 0)
            for (std::size_t r = 0; r < ownUseKeys.size(); ++r)
                if (const ETplReturn s = result[p]->setAttribute(ownUseKeys[r], ownUses[r], false); s < 0)
                    return undo(s);
    }

    // Now the model changes: the bundled edge takes its first piece's
    // members, the pieces are linked and put into the loops.
    if (startBundle) startBundle->removeVertexAssociatedWithEdge(edge.getId(), quiet);
    if (endBundle) endBundle->removeVertexAssociatedWithEdge(edge.getId(), quiet);
    if (const ETplReturn s = fromCell(edge.dropAllRelations(quiet)); s < 0) return s;
    for (std::size_t p = 0; p <= n; ++p) {
        TplBundledEdgeI* piece = result[p];
        for (std::size_t k = 0; k < members.size(); ++k)
            piece->addEdgeAssociatedWithFace(*memberEdges[p][k], *members[k].face,
                                             static_cast<Numerix::EDirection>(members[k].orientation), quiet);
        bundles[p]->addVertexAssociatedWithEdge(*piece, 0, quiet);
        bundles[p + 1]->addVertexAssociatedWithEdge(*piece, 1, quiet);
        piece->setStartVertexReference(bundles[p]->getId(), false, quiet);
        piece->setEndVertexReference(bundles[p + 1]->getId(), false, quiet);
    }
    for (auto& at : iterators) {
        int direction = 0;
        at->getDirection(direction);
        if (direction == 0) {
            at->next(nullptr);
            for (std::size_t p = 1; p <= n; ++p) at->insert(*result[p], direction, quiet);
        } else {
            for (std::size_t p = n; p >= 1; --p) at->insert(*result[p], direction, quiet);
        }
    }
    if (quiet)
        for (const Member& m : members) m.face->clearTessellation();
    pieces = std::move(result);
    return eTplSuccess;
}

} // namespace Arbex
