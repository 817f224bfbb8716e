#pragma once

// The planar graph of one divided triangle: triangle edges split at their
// points (directed, counter-clockwise) and the pieces of the intersection
// segments inside it (non-directed). Nodes are indices into a 2D point array
// owned by the caller.

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

#include <deque>
#include <utility>
#include <vector>

class LoggerI;

namespace Facetta {

// Per node, the edges touching it in increasing edge order.
struct FACETTA_EXPORT NodeEdgeListS {
    std::vector<std::vector<int>> lists;
    int base = 0;

    // Throws std::out_of_range for a node outside the lists.
    const std::vector<int>& at(int node) const;
    std::vector<int>& at(int node);
};

struct FACETTA_EXPORT DirectedGraphS {
    using Point2 = Numerix::PointT<double, 2>;

    enum Kind : int { kInvalid = 0, kDirected = 1, kNonDirected = 2 };

    std::vector<std::pair<int, int>> edges; // (node a, node b); directed edges run a to b
    std::vector<int> kinds;
    std::vector<int> bundledEdgeIds;        // -1 for none; split edges inherit it

    int getNumberOfEdges() const { return static_cast<int>(edges.size()); }

    int addEdge(int a, int b, int kind);
    // Edge e becomes (a, n); (n, b) is appended with e's kind and bundled id.
    void splitEdge(int e, int n);
    // Edge e becomes (a, chain front); the rest of the chain and b follow as
    // appended edges with e's kind and bundled id. An empty chain changes nothing.
    void splitEdgeByChain(int e, const std::deque<int>& chain);
    // Self-loops and later copies of a node pair become invalid; a
    // non-directed copy makes a directed survivor non-directed.
    void removeDuplicateEdges();
    void clear();
    void snapout(LoggerI& logger, int level, const std::vector<Point2>& nodePoints) const;

    // The edge leaving current that turns furthest counter-clockwise after
    // arriving over incoming; false (chosen -1) when there is none.
    bool selectLeftmostEdge(const std::vector<Point2>& nodePoints, const NodeEdgeListS& lists, int current,
                            int incoming, int& chosen) const;
};

// Walks every face of the graph as a closed loop and appends the loop's
// triangles (node index triples) to triangles; the graph's kinds are spent.
// Node points of nearly horizontal loop sides may be snapped level for a
// second attempt. Always 0; a loop that cannot be triangulated is skipped.
FACETTA_EXPORT int triangulateDivisionGraph(DirectedGraphS& graph, std::vector<DirectedGraphS::Point2>& nodePoints,
                                            std::vector<Numerix::PolygonT<int, 3>>& triangles);

} // namespace Facetta
