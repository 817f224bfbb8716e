#pragma once

#include <vector>

#include <arbex/TplEdgeI.h>

namespace Arbex {

// One edge made of existing edges (pieces) that meet end to end, each run
// forward (0) or backward. The chain parameter lays the pieces' spans end to
// end from 0 (the joints); a chained curve entity (type 12), created with the
// edge and owned by the manager, evaluates it. A chained edge is registered
// temporary, stores no vertices (its ends are those of its first and last
// piece) and keeps no attribute records.
class ARBEX_EXPORT TplChainedEdgeI : public TplEdgeI {
public:
    ~TplChainedEdgeI() override;

    // Adds an edge at the end (start) of the chain whose end it touches
    // within the tolerance; reversed receives the stored direction. -1 for a
    // negative id or a dimension mismatch, -6 for a missing end vertex, -7
    // when no end is near.
    virtual ETplReturn appendEdge(int edgeId, double tolerance, bool noNotify, int* reversed) = 0;
    virtual ETplReturn prependEdge(int edgeId, double tolerance, bool noNotify, int* reversed) = 0;
    // Adds an edge at whichever end it touches (nearest pair wins); atEnd
    // receives 1 for an append, 0 for a prepend.
    virtual ETplReturn connectEdge(int edgeId, double tolerance, bool noNotify, int* reversed, int* atEnd) = 0;
    // The pieces in order, resolved; the first that does not resolve ends
    // the call with the manager's status.
    virtual ETplReturn getChainedEdges(std::vector<TplEdgeI*>& edges, std::vector<int>& directions) const = 0;
    virtual void getChainedEdgeIds(std::vector<int>& edgeIds, std::vector<int>& directions) const = 0;
};

} // namespace Arbex
