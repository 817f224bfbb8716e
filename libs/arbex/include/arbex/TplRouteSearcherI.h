#pragma once

#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>

namespace Arbex {

class TopologicalManagerI;
class TplEdgeI;
class TplLatticeGraphI;

// Best-first routes and loops of edges through a lattice graph, with
// per-edge weights and blocked vertices or edges. Edges used by one leg or
// loop are not used again within the same call.
class ARBEX_EXPORT TplRouteSearcherI {
public:
    static TplRouteSearcherI* createRouteSearcher(TopologicalManagerI& manager);

    virtual ~TplRouteSearcherI() = default;
    // -3 for a negative weight or id, nothing changed.
    virtual ETplReturn setEdgeWeight(int id, double weight) = 0;
    virtual void addBlockedId(int id) = 0;
    virtual void addBlockedIds(const std::vector<int>& ids) = 0;
    virtual void clearBlockedIds() = 0;
    virtual ETplReturn searchRoute(const TplLatticeGraphI& graph, const std::vector<int>& waypoints,
                                   std::vector<int>& route, double* totalCost) = 0;
    virtual ETplReturn searchLoops(const TplLatticeGraphI& graph, const std::vector<TplEdgeI*>& seeds,
                                   std::vector<std::vector<int>>& loops) = 0;
    virtual ETplReturn searchLoops(const TplLatticeGraphI& graph, const std::vector<int>& seeds,
                                   std::vector<std::vector<int>>& loops) = 0;
    virtual ETplReturn searchLoop(const TplLatticeGraphI& graph, int edgeId, std::vector<int>& loop) = 0;
};

} // namespace Arbex
