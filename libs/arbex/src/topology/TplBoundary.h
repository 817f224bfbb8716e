#pragma once

#include <list>

#include <arbex/TplBoundaryI.h>

#include "topology/TplObjectT.h"

namespace Arbex {

// One entry of a loop: the direction (as given) and the edge id.
struct TplBoundaryEntryS {
    int direction = 0;
    int edgeId = -1;
};

using TplBoundaryEntryList = std::list<TplBoundaryEntryS>;

class TplBoundary final : public TplObjectT<TplBoundaryI> {
public:
    // Registered in the manager; throws when it refuses.
    explicit TplBoundary(TopologicalManagerI& manager);
    // Carries id without registering.
    TplBoundary(TopologicalManagerI& manager, int id);
    ~TplBoundary() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    EDomainType getDomainType() const override { return eDomainFaceBoundary; }
    ETplReturn onReferenceUpdated(int id, int kind, int type) override;
    ETplReturn onReferenceRemoved(int id, int kind, int type) override;

    int getEdgeCount() const override { return static_cast<int>(m_entries.size()); }
    ETplReturn addEdge(int edgeId, Numerix::EDirection direction, bool noNotify) override;
    ETplReturn addEdge(TplEdgeI& edge, Numerix::EDirection direction, bool noNotify) override;
    TplBoundaryEdgeIteratorI* createEdgeIterator() override;
    TplBoundaryEdgeIteratorI* createEdgeIterator(int edgeId) override;
    ETplReturn getEdges(std::vector<int>& ids, std::vector<Numerix::EDirection>* directions) const override;
    ETplReturn getEdges(std::vector<TplEdgeI*>& edges, std::vector<Numerix::EDirection>* directions) const override;
    ETplReturn getUVEdges(std::vector<int>& ids, int faceId,
                          std::vector<Numerix::EDirection>* directions) const override;
    ETplReturn getUVEdges(std::vector<TplEdgeI*>& edges, int faceId,
                          std::vector<Numerix::EDirection>* directions) const override;
    ETplReturn replaceFace(int oldFaceId, int newFaceId) override;
    bool replaceEdge(int oldEdgeId, int newEdgeId) override;
    bool replaceEdges(const EdgeReplacementMap& replacements) override;
    bool hasEdge(int edgeId, Numerix::EDirection& direction) const override;
    bool hasUVEdge(int uvEdgeId, int faceId, Numerix::EDirection& direction) const override;
    bool reverse() override;
    ETplReturn removeAllEdges(bool noNotify) override;

    // The edge kinds whose notices concern a loop.
    static bool isEdgeType(int type);

private:
    // The uv list walk shared by both forms; onUv receives the uv edge id
    // and the combined direction and may fail.
    template <class OnUv>
    ETplReturn walkUVEdges(int faceId, OnUv&& onUv) const;

    TplBoundaryEntryList m_entries;
};

} // namespace Arbex
