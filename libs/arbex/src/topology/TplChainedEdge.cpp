#include "topology/TplChainedEdge.h"

#include <cmath>

#include <arbex/TopologicalOperator.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

#include "topology/TplChainedCurve.h"

namespace Arbex {

namespace {
bool isEdgeType(int type) {
    return type == eCellEdge || type == eCellIsolatedEdge || type == eCellBundledEdge || type == eCellChainedEdge ||
           type == eCellConstraintEdge;
}

// The vertex's coordinates into three doubles (unused ones 0).
bool readVertex(const TplVertexI* vertex, double* out) {
    out[0] = out[1] = out[2] = 0.0;
    return vertex && vertex->getCoordinates(out);
}

double squaredDistance(const double* a, const double* b, int dimension) {
    double sum = 0.0;
    for (int k = 0; k < dimension; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
    return sum;
}
} // namespace

TplChainedEdge::TplChainedEdge(TopologicalManagerI& manager, bool roughLength)
    : TplEdgeSharedT(manager, eTplKindCell, eCellChainedEdge), m_roughLength(roughLength) {
    registerSelf();
}

TplChainedEdge::TplChainedEdge(TopologicalManagerI& manager, int id, bool roughLength)
    : TplEdgeSharedT(manager, eTplKindCell, eCellChainedEdge), m_roughLength(roughLength) {
    setId(id);
}

// The chained curve stays with the manager.
TplChainedEdge::~TplChainedEdge() = default;

ETplReturn TplChainedEdge::setPieces(const std::vector<TplEdgeI*>& edges,
                                     const std::vector<Numerix::EDirection>& directions) {
    m_chain->dimension = edges.front()->getDimension();
    for (std::size_t i = 0; i < edges.size(); ++i)
        m_chain->pieces.push_back({edges[i]->getId(), static_cast<int>(directions[i])});
    return buildJoints();
}

bool TplChainedEdge::createCurve() {
    try {
        // The curve registers itself; the manager owns it from then on.
        auto* curve = new TplChainedCurve(getManager(), getId(), m_chain);
        m_curveId = curve->getId();
    } catch (...) {
        return false;
    }
    return m_curveId >= 0;
}

void TplChainedEdge::referPieces() {
    for (const ChainPieceS& p : m_chain->pieces) getManager().addReference(p.edgeId, getId());
}

void TplChainedEdge::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:chained_edge id:%d", getId());
    for (const ChainPieceS& p : m_chain->pieces)
        logger.printLine(level, L"\trelation: edge_id:%d, direction:%s", p.edgeId,
                         p.direction == 0 ? L"forward" : L"backward");
}

TplEdgeI* TplChainedEdge::piece(std::size_t index) const {
    if (index >= m_chain->pieces.size()) return nullptr;
    return dynamic_cast<TplEdgeI*>(resolve(m_chain->pieces[index].edgeId));
}

// --- joints ------------------------------------------------------------------

ETplReturn TplChainedEdge::buildJoints() {
    ChainDataS& chain = *m_chain;
    chain.valid = false;
    if (chain.dimension < 1) return eTplOutOfRange;
    if (chain.pieces.empty()) return eTplNoEnd;
    chain.joints.clear();
    chain.ranges.assign(chain.pieces.size(), Numerix::RangeT<double>(0.0, 0.0));
    chain.joints.push_back(0.0);
    for (std::size_t i = 0; i < chain.pieces.size(); ++i) {
        TplObjectI* object = nullptr;
        const ETplReturn st = getManager().onReference(chain.pieces[i].edgeId, object);
        if (st < 0) return st;
        const auto* edge = dynamic_cast<const TplEdgeI*>(object);
        if (!edge) return eTplInvalid;
        if (!edge->getParameterArea(chain.ranges[i])) return eTplNoEnd;
        double span = std::abs(chain.ranges[i].getUpper() - chain.ranges[i].getLower());
        if (m_roughLength) {
            // A span far from the piece's length (a parameter that is not
            // arc length) gives way to the length.
            double length = 0.0;
            if (TopologicalOperator::estimateRoughEdgeLength(*edge, length, nullptr) < 0) return eTplOutOfRange;
            if (length > 1e-14 && (span / length > 1.5 || span / length < 0.75)) span = length;
        }
        chain.joints.push_back(chain.joints.back() + span);
    }
    chain.valid = true;
    return eTplSuccess;
}

ETplReturn TplChainedEdge::insertPiece(int edgeId, int direction, bool atEnd) {
    const ChainDataS before = *m_chain;
    if (atEnd)
        m_chain->pieces.push_back({edgeId, direction});
    else
        m_chain->pieces.push_front({edgeId, direction});
    const ETplReturn st = buildJoints();
    // A piece the chain could not take would sit unreferenced in the list.
    if (st < 0) *m_chain = before;
    return st;
}

// --- notices -------------------------------------------------------------------

ETplReturn TplChainedEdge::onReferenceUpdated(int id, int kind, int type) {
    if (kind != eTplKindCell || id < 0 || !isEdgeType(type)) return eTplSuccess;
    for (const ChainPieceS& p : m_chain->pieces)
        if (p.edgeId == id) {
            // A piece changed: the polyline through it is stale.
            dropCache();
            return notifyUpdate();
        }
    return eTplSuccess;
}

ETplReturn TplChainedEdge::onReferenceRemoved(int id, int kind, int type) {
    if (kind != eTplKindCell || id < 0 || !isEdgeType(type)) return eTplSuccess;
    auto& pieces = m_chain->pieces;
    auto it = pieces.begin();
    while (it != pieces.end() && it->edgeId != id) ++it;
    if (it == pieces.end()) return eTplSuccess;
    pieces.erase(it);
    // The joints must follow the pieces, or evaluations would index past the
    // last one; without pieces (or when they cannot be rebuilt) none are left.
    if (pieces.empty() || buildJoints() < 0) {
        m_chain->joints.clear();
        m_chain->ranges.clear();
        m_chain->valid = false;
    }
    dropCache();
    return getManager().markUpdated(getId(), id);
}

// --- function side -------------------------------------------------------------

ETplReturn TplChainedEdge::evalRatio(double x, double* out, bool tangent) const {
    return evalOnArea(x, out, tangent, eTplMissingPart);
}

// --- sense, range ----------------------------------------------------------------

bool TplChainedEdge::reverse(bool noNotify) { return flipSense(noNotify); }

bool TplChainedEdge::getParameterArea(Numerix::RangeT<double>& range) const {
    if (m_hasRange) {
        range = m_range;
        return true;
    }
    if (m_chain->joints.size() < 2) return false;
    range = Numerix::RangeT<double>(m_chain->joints.front(), m_chain->joints.back());
    return true;
}

bool TplChainedEdge::setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) {
    if (range.getLower() > range.getUpper()) return false;
    if (!noNotify && notifyUpdate() < 0) return false;
    m_range = range;
    m_hasRange = true;
    // The polyline covered the old range.
    dropCache();
    return true;
}

// --- vertices --------------------------------------------------------------------

TplVertexI* TplChainedEdge::chainEnd(bool end) const {
    if (m_chain->pieces.empty()) return nullptr;
    const std::size_t index = end ? m_chain->pieces.size() - 1 : 0;
    const TplEdgeI* edge = piece(index);
    if (!edge) return nullptr;
    const bool backward = m_chain->pieces[index].direction != 0;
    // Entering a backward piece means entering at its end.
    return (end != backward) ? edge->getEndVertex() : edge->getStartVertex();
}

TplVertexI* TplChainedEdge::getVertex(bool end) const { return end ? getEndVertex() : getStartVertex(); }
TplVertexI* TplChainedEdge::getStartVertex() const { return chainEnd(m_sense != Numerix::eForward); }
TplVertexI* TplChainedEdge::getEndVertex() const { return chainEnd(m_sense == Numerix::eForward); }
TplVertexI* TplChainedEdge::getStartVertex() { return static_cast<const TplChainedEdge*>(this)->getStartVertex(); }
TplVertexI* TplChainedEdge::getEndVertex() { return static_cast<const TplChainedEdge*>(this)->getEndVertex(); }

int TplChainedEdge::getStartVertexId() const {
    const TplEdgeI* edge = piece(0);
    if (!edge) return -1;
    return m_chain->pieces.front().direction != 0 ? edge->getEndVertexId() : edge->getStartVertexId();
}

int TplChainedEdge::getEndVertexId() const {
    if (m_chain->pieces.empty()) return -1;
    const TplEdgeI* edge = piece(m_chain->pieces.size() - 1);
    if (!edge) return -1;
    return m_chain->pieces.back().direction != 0 ? edge->getStartVertexId() : edge->getEndVertexId();
}

ETplReturn TplChainedEdge::setChainEndReference(bool last, int id, bool removeOld, bool noNotify) {
    if (m_chain->pieces.empty()) return eTplOutOfRange;
    const ChainPieceS& p = last ? m_chain->pieces.back() : m_chain->pieces.front();
    TplObjectI* object = nullptr;
    const ETplReturn st = getManager().onReference(p.edgeId, object);
    if (st < 0) return st;
    auto* edge = dynamic_cast<TplEdgeI*>(object);
    if (!edge) return eTplInvalid;
    // A backward piece enters at its end vertex and leaves at its start one.
    const bool pieceEnd = last != (p.direction != 0);
    return pieceEnd ? edge->setEndVertexReference(id, removeOld, noNotify)
                    : edge->setStartVertexReference(id, removeOld, noNotify);
}

ETplReturn TplChainedEdge::setStartVertexReference(int id, bool removeOld, bool noNotify) {
    return setChainEndReference(false, id, removeOld, noNotify);
}

ETplReturn TplChainedEdge::setStartVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) {
    if (vertex.getId() < 0) return eTplInvalid;
    return setStartVertexReference(vertex.getId(), removeOld, noNotify);
}

ETplReturn TplChainedEdge::setEndVertexReference(int id, bool removeOld, bool noNotify) {
    return setChainEndReference(true, id, removeOld, noNotify);
}

ETplReturn TplChainedEdge::setEndVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) {
    if (vertex.getId() < 0) return eTplInvalid;
    return setEndVertexReference(vertex.getId(), removeOld, noNotify);
}

// --- adding pieces -------------------------------------------------------------------

ETplReturn TplChainedEdge::readEnds(int edgeId, double* chainStart, double* chainEndPoint, double* start,
                                    double* end, int& dimension) {
    TplObjectI* object = nullptr;
    const ETplReturn st = getManager().onReference(edgeId, object);
    if (st < 0) return st;
    const auto* edge = dynamic_cast<const TplEdgeI*>(object);
    if (!edge) return eTplInvalid;
    dimension = edge->getDimension();
    if (m_chain->pieces.empty()) return eTplSuccess;
    if (dimension != m_chain->dimension) return eTplInvalid;
    if ((chainStart && !readVertex(getStartVertex(), chainStart)) ||
        (chainEndPoint && !readVertex(getEndVertex(), chainEndPoint)) || !readVertex(edge->getStartVertex(), start) ||
        !readVertex(edge->getEndVertex(), end))
        return eTplMissingVertex;
    if (dimension != 2 && dimension != 3) return eTplOutOfRange;
    return eTplSuccess;
}

ETplReturn TplChainedEdge::startEmpty(int edgeId, bool noNotify) {
    TplObjectI* object = nullptr;
    ETplReturn st = getManager().onReference(edgeId, object);
    if (st < 0) return st;
    const auto* edge = dynamic_cast<const TplEdgeI*>(object);
    if (!edge) return eTplInvalid;
    if (!noNotify) {
        st = notifyUpdate();
        if (st < 0) return st;
    }
    const int before = m_chain->dimension;
    m_chain->dimension = edge->getDimension();
    st = insertPiece(edgeId, 0, true);
    if (st < 0) m_chain->dimension = before;
    return st;
}

ETplReturn TplChainedEdge::finishAdd(int edgeId, int direction, int* reversed) {
    if (reversed) *reversed = direction;
    dropCache();
    return getManager().addReference(edgeId, getId());
}

ETplReturn TplChainedEdge::addAtEnd(int edgeId, double tolerance, bool noNotify, int* reversed, bool atEnd) {
    if (edgeId < 0) return eTplInvalid;
    if (m_chain->pieces.empty()) {
        const ETplReturn st = startEmpty(edgeId, noNotify);
        return st < 0 ? st : finishAdd(edgeId, 0, reversed);
    }
    double p[3], s[3], e[3];
    int dimension = -1;
    // p: the chain's end for an append, its start for a prepend.
    ETplReturn st = atEnd ? readEnds(edgeId, nullptr, p, s, e, dimension)
                          : readEnds(edgeId, p, nullptr, s, e, dimension);
    if (st < 0) return st;
    const double tol2 = tolerance * tolerance;
    const double dS = squaredDistance(s, p, dimension), dE = squaredDistance(e, p, dimension);
    const bool nearS = tol2 > dS, nearE = tol2 > dE;
    // The nearer of the new edge's near ends meets the chain, its start on a
    // tie: its start meeting the chain's end runs forward, its end meeting
    // the chain's start too.
    bool meetsAtStart = false;
    if (nearS && (!nearE || dS <= dE))
        meetsAtStart = true;
    else if (!nearE)
        return eTplNoEnd;
    const int direction = meetsAtStart == atEnd ? 0 : 1;
    if (!noNotify) {
        st = notifyUpdate();
        if (st < 0) return st;
    }
    st = insertPiece(edgeId, direction, atEnd);
    if (st < 0) return st;
    return finishAdd(edgeId, direction, reversed);
}

ETplReturn TplChainedEdge::appendEdge(int edgeId, double tolerance, bool noNotify, int* reversed) {
    return addAtEnd(edgeId, tolerance, noNotify, reversed, true);
}

ETplReturn TplChainedEdge::prependEdge(int edgeId, double tolerance, bool noNotify, int* reversed) {
    return addAtEnd(edgeId, tolerance, noNotify, reversed, false);
}

ETplReturn TplChainedEdge::connectEdge(int edgeId, double tolerance, bool noNotify, int* reversed, int* atEnd) {
    if (edgeId < 0) return eTplInvalid;
    if (m_chain->pieces.empty()) {
        const ETplReturn st = startEmpty(edgeId, noNotify);
        if (st < 0) return st;
        if (atEnd) *atEnd = 1;
        finishAdd(edgeId, 0, reversed);
        return st;
    }
    double a[3], b[3], s[3], e[3];
    int dimension = -1;
    ETplReturn st = readEnds(edgeId, a, b, s, e, dimension);
    if (st < 0) return st;
    const double tol2 = tolerance * tolerance;
    // (A, S), (A, E), (B, S), (B, E): the nearest near pair decides, the
    // earlier one on a tie.
    const double distances[4] = {squaredDistance(a, s, dimension), squaredDistance(a, e, dimension),
                                 squaredDistance(b, s, dimension), squaredDistance(b, e, dimension)};
    int best = -1;
    for (int k = 0; k < 4; ++k)
        if (tol2 > distances[k] && (best < 0 || distances[k] < distances[best])) best = k;
    if (best < 0) return eTplNoEnd;
    const bool append = best >= 2;
    const int direction = (best == 0 || best == 3) ? 1 : 0;
    if (!noNotify) {
        st = notifyUpdate();
        if (st < 0) return st;
    }
    st = insertPiece(edgeId, direction, append);
    if (st < 0) return st;
    if (atEnd) *atEnd = append ? 1 : 0;
    finishAdd(edgeId, direction, reversed);
    return st;
}

ETplReturn TplChainedEdge::getChainedEdges(std::vector<TplEdgeI*>& edges, std::vector<int>& directions) const {
    edges.clear();
    directions.clear();
    for (const ChainPieceS& p : m_chain->pieces) {
        TplObjectI* object = nullptr;
        const ETplReturn st = getManager().onReference(p.edgeId, object);
        if (st < 0) return st;
        auto* edge = dynamic_cast<TplEdgeI*>(object);
        if (!edge) return eTplInvalid;
        edges.push_back(edge);
        directions.push_back(p.direction);
    }
    return eTplSuccess;
}

void TplChainedEdge::getChainedEdgeIds(std::vector<int>& edgeIds, std::vector<int>& directions) const {
    edgeIds.clear();
    directions.clear();
    for (const ChainPieceS& p : m_chain->pieces) {
        edgeIds.push_back(p.edgeId);
        directions.push_back(p.direction);
    }
}

} // namespace Arbex
