#pragma once

#include <utility>
#include <vector>

#include <arbex/ArbexExport.h>
#include <arbex/ETplReturn.h>
#include <numerix/PointT.h>

namespace Arbex {

class TopologicalManagerI;
class TplEdgeI;

// An undirected graph over topological vertices and edges, addressed by the
// manager's ids: a vertex knows its position and its edges, an edge its two
// vertices. Ids outside the table count as not in the graph.
class ARBEX_EXPORT TplLatticeGraphI {
public:
    virtual ~TplLatticeGraphI();

    // 0 vertex, 1 edge, 2 not in the graph.
    virtual int getType(int id) const = 0;
    virtual void getVertexIds(std::vector<int>& ids) const = 0;
    virtual void getEdgeIds(std::vector<int>& ids) const = 0;
    // Null unless the id is of that kind; valid until the graph changes.
    virtual const std::pair<int, int>* getEdgeVertices(int id) const = 0;
    virtual const Numerix::PointT<double, 3>* getVertexPosition(int id) const = 0;
    virtual const std::vector<int>* getVertexEdges(int id) const = 0;
    // 10 when the id is in the graph already; -103 for an object of another
    // kind (or, for an edge, ends that are no vertices of the graph); -50
    // when a vertex's point cannot be read (it stays, at the origin).
    virtual ETplReturn addVertex(int id) = 0;
    virtual ETplReturn addEdge(const int vertexIds[2], int edgeId) = 0;
    // Splits the edge in the model and in the graph.
    virtual ETplReturn splitEdge(int edgeId, double parameter, int& firstEdgeId, int& secondEdgeId,
                                 int& vertexId) = 0;
    virtual ETplReturn removeEdge(int edgeId) = 0;
    virtual int getIdCount() const = 0;

    // Null on failure, also for an id that is no vertex or edge of the kind
    // expected, or an edge without both end vertices.
    static TplLatticeGraphI* createLatticeGraph(TopologicalManagerI& manager, const std::vector<int>& vertexIds,
                                                const std::vector<std::vector<int>>& incidentEdgeIds);
    static TplLatticeGraphI* createLatticeGraph(const std::vector<TplEdgeI*>& edges);
};

} // namespace Arbex
