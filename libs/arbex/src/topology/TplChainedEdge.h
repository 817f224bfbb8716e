#pragma once

#include <memory>

#include <arbex/TplChainedEdgeI.h>

#include "topology/CompositeRecords.h"
#include "topology/TplEdgeSharedT.h"

namespace Arbex {

class TplChainedEdge final : public TplEdgeSharedT<TplChainedEdgeI> {
public:
    // Registered in the manager (not yet temporary); throws when it refuses.
    TplChainedEdge(TopologicalManagerI& manager, bool roughLength);
    // Carries id without registering.
    TplChainedEdge(TopologicalManagerI& manager, int id, bool roughLength);
    ~TplChainedEdge() override;

    // The pieces of the list form, joints built; nothing is recorded in the
    // manager. Negative when the joints cannot be built.
    ETplReturn setPieces(const std::vector<TplEdgeI*>& edges, const std::vector<Numerix::EDirection>& directions);
    // Builds and registers the chained curve; false when that fails.
    bool createCurve();
    // References to every piece (after the list form).
    void referPieces();

    void log(LoggerI& logger, ELogLevel level) const override;
    ECellType getCellType() const override { return eCellChainedEdge; }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    // The function side is the chained curve's.
    bool reverse(bool noNotify) override;
    bool getParameterArea(Numerix::RangeT<double>& range) const override;
    bool setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) override;

    TplVertexI* getVertex(bool end) const override;
    TplVertexI* getStartVertex() const override;
    TplVertexI* getEndVertex() const override;
    TplVertexI* getStartVertex() override;
    TplVertexI* getEndVertex() override;

    int getVertexId(bool end) const override { return end ? getEndVertexId() : getStartVertexId(); }
    int getStartVertexId() const override;
    int getEndVertexId() const override;

    ETplReturn setCurveReference(int, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn setCurveReference(TplCurveI&, Numerix::EDirection, bool, bool) override { return eTplNotSupported; }
    ETplReturn setStartVertexReference(int id, bool removeOld, bool noNotify) override;
    ETplReturn setStartVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) override;
    ETplReturn setEndVertexReference(int id, bool removeOld, bool noNotify) override;
    ETplReturn setEndVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) override;

    // A chained edge keeps no attribute records.
    bool hasAttribute(int) const override { return false; }
    ETplReturn getAttribute(int, Payload&) const override { return eTplNoAttribute; }
    ETplReturn setAttribute(int, const Payload&, bool) override { return eTplWrongDimension; }
    ETplReturn removeAttribute(int, bool) override { return eTplSuccess; }
    ETplReturn getAttributes(std::vector<int>&, std::vector<Payload>&) const override { return eTplSuccess; }
    ETplReturn clearAttributes(bool) override { return eTplSuccess; }

    ETplReturn appendEdge(int edgeId, double tolerance, bool noNotify, int* reversed) override;
    ETplReturn prependEdge(int edgeId, double tolerance, bool noNotify, int* reversed) override;
    ETplReturn connectEdge(int edgeId, double tolerance, bool noNotify, int* reversed, int* atEnd) override;
    ETplReturn getChainedEdges(std::vector<TplEdgeI*>& edges, std::vector<int>& directions) const override;
    void getChainedEdgeIds(std::vector<int>& edgeIds, std::vector<int>& directions) const override;

protected:
    ETplReturn evalRatio(double t, double* out, bool tangent) const override;

private:
    TplEdgeI* piece(std::size_t index) const;
    // Sets the vertex of the first (last false) or last piece that is the
    // chain's start or end.
    ETplReturn setChainEndReference(bool last, int id, bool removeOld, bool noNotify);
    // The vertex where the chain enters its first piece (start) or leaves
    // its last one (end), in chain order and regardless of the sense.
    TplVertexI* chainEnd(bool end) const;
    ETplReturn buildJoints();
    // Inserts the piece and builds the joints; on failure the chain is left
    // as it was.
    ETplReturn insertPiece(int edgeId, int direction, bool atEnd);
    // Reads the edge and the chain ends for a connection; -1, -6 or -3.
    ETplReturn readEnds(int edgeId, double* chainStart, double* chainEnd, double* start, double* end, int& dimension);
    ETplReturn startEmpty(int edgeId, bool noNotify);
    ETplReturn finishAdd(int edgeId, int direction, int* reversed);
    // Appends (atEnd) or prepends the edge where one of its ends meets the
    // chain's end or start within tolerance.
    ETplReturn addAtEnd(int edgeId, double tolerance, bool noNotify, int* reversed, bool atEnd);

    bool m_hasRange = false;
    Numerix::RangeT<double> m_range{0.0, 0.0};
    std::shared_ptr<ChainDataS> m_chain = std::make_shared<ChainDataS>();
    bool m_roughLength;
};

} // namespace Arbex
