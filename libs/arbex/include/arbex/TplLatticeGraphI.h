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
// manager's ids: vertices with their positions and incident edges, edges
// with their two vertices.
class ARBEX_EXPORT TplLatticeGraphI {
public:
    using EdgeEnds = std::pair<int, int>;

    // Null on any failure (an id of the wrong kind, a vertex without point,
    // an edge without vertices).
    static TplLatticeGraphI* createLatticeGraph(TopologicalManagerI& manager, const std::vector<int>& vertexIds,
                                                const std::vector<std::vector<int>>& incidentEdges);
    static TplLatticeGraphI* createLatticeGraph(const std::vector<TplEdgeI*>& edges);

    virtual ~TplLatticeGraphI() = default;
    // 0 vertex, 1 edge, 2 not in the graph.
    virtual int getType(int id) const = 0;
    virtual void getVertexIds(std::vector<int>& ids) const = 0;
    virtual void getEdgeIds(std::vector<int>& ids) const = 0;
    // Null unless the id is of the kind asked; valid until the next change.
    virtual const EdgeEnds* getEdgeVertices(int id) const = 0;
    virtual const Numerix::PointT<double, 3>* getVertexPosition(int id) const = 0;
    virtual const std::vector<int>* getVertexEdges(int id) const = 0;
    // 0, 10 already in the graph, -3 a negative id, -103 not a vertex, -50
    // point unreadable (the vertex stays, at the origin).
    virtual ETplReturn addVertex(int id) = 0;
    // 0, 10 already in the graph, -3 a negative id, -103 an end that is no
    // vertex of the graph or an id that is no edge.
    virtual ETplReturn addEdge(const int vertexIds[2], int edgeId) = 0;
    virtual ETplReturn splitEdge(int edgeId, double parameter, int& firstEdgeId, int& secondEdgeId,
                                 int& vertexId) = 0;
    virtual ETplReturn removeEdge(int edgeId) = 0;
    virtual int getIdCount() const = 0;
};

} // namespace Arbex
