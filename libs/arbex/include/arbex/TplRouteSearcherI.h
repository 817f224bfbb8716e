#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>

namespace Arbex {

class TopologicalManagerI;
class TplEdgeI;
class TplLatticeGraphI;

// Best-first routes and loops of edges through a lattice graph, costed by
// per-edge weights (an edge without one costs the largest double). Edges
// taken by one route or loop are not used again in the same call.
class ARBEX_EXPORT TplRouteSearcherI {
public:
    virtual ~TplRouteSearcherI();

    // -3 for a negative weight or id.
    virtual ETplReturn setEdgeWeight(int id, double weight) = 0;
    virtual void addBlockedId(int id) = 0;
    virtual void addBlockedIds(const std::vector<int>& ids) = 0;
    virtual void clearBlockedIds() = 0;
    // The edges of a route through the waypoints (vertex or edge ids) in
    // order; -1 when a leg has no path, -3 for a bad waypoint.
    virtual ETplReturn searchRoute(const TplLatticeGraphI& graph, const std::vector<int>& waypoints,
                                   std::vector<int>& route, double* totalCost) = 0;
    // Per usable seed edge, a loop starting with it; the status is the last
    // searched seed's (-1 when it found no loop); -3 for a seed that is no
    // edge of the graph.
    virtual ETplReturn searchLoops(const TplLatticeGraphI& graph, const std::vector<TplEdgeI*>& seeds,
                                   std::vector<std::vector<int>>& loops) = 0;
    virtual ETplReturn searchLoops(const TplLatticeGraphI& graph, const std::vector<int>& seeds,
                                   std::vector<std::vector<int>>& loops) = 0;
    virtual ETplReturn searchLoop(const TplLatticeGraphI& graph, int edgeId, std::vector<int>& loop) = 0;

    static TplRouteSearcherI* createRouteSearcher(TopologicalManagerI& manager);
};

} // namespace Arbex
