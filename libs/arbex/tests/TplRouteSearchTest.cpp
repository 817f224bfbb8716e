// Lattice graphs over edges and routes and loops through them.

#include <gtest/gtest.h>

#include <memory>

#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <vectora/GeoPointI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplLatticeGraphI.h>
#include <arbex/TplRouteSearcherI.h>
#include <arbex/TplVertexI.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

// Two triangles (a0 a1 a2) and (b0 b1 b2) joined by a bridge a0 - b0.
struct Network {
    ManagerPtr m = makeManager();
    std::vector<TplVertexI*> v;
    std::vector<TplEdgeI*> triangleA, triangleB;
    TplEdgeI* bridge = nullptr;

    TplEdgeI* join(TplVertexI* a, TplVertexI* b) {
        P3 p, q;
        TopologicalOperator::getGeometry(*a)->getPoint(p);
        TopologicalOperator::getGeometry(*b)->getPoint(q);
        TplEdgeI* e = TopologicalFactory::createTplEdge(*m, 3, &p[0], &q[0], eCellEdge, false);
        if (!e || e->setStartVertexReference(*a, false, true) < 0 || e->setEndVertexReference(*b, false, true) < 0)
            return nullptr;
        return e;
    }
    Network() {
        const P3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
        for (const P3& p : points) v.push_back(TopologicalFactory::createTplVertex(*m, p, eCellVertex));
        triangleA = {join(v[0], v[1]), join(v[1], v[2]), join(v[2], v[0])};
        triangleB = {join(v[3], v[4]), join(v[5], v[4]), join(v[5], v[3])};
        bridge = join(v[0], v[3]);
    }
    std::vector<TplEdgeI*> all() const {
        std::vector<TplEdgeI*> edges = triangleA;
        edges.insert(edges.end(), triangleB.begin(), triangleB.end());
        edges.push_back(bridge);
        return edges;
    }
};

} // namespace

TEST(TplLatticeGraph, BuiltFromEdgesAndEdited) {
    Network n;
    std::unique_ptr<TplLatticeGraphI> graph(TplLatticeGraphI::createLatticeGraph(n.all()));
    ASSERT_NE(graph, nullptr);
    std::vector<int> vertices, edges;
    graph->getVertexIds(vertices);
    graph->getEdgeIds(edges);
    EXPECT_EQ(vertices.size(), 6u);
    EXPECT_EQ(edges.size(), 7u);
    // a0 has its two triangle edges and the bridge, in edge-list order.
    const std::vector<int>* atA0 = graph->getVertexEdges(n.v[0]->getId());
    ASSERT_NE(atA0, nullptr);
    EXPECT_EQ(*atA0, (std::vector<int>{n.triangleA[0]->getId(), n.triangleA[2]->getId(), n.bridge->getId()}));
    EXPECT_EQ(*graph->getVertexPosition(n.v[4]->getId()), P3(6, 0, 0));
    for (int id : {-1, graph->getIdCount(), graph->getIdCount() + 5}) {
        EXPECT_EQ(graph->getType(id), 2);
        EXPECT_EQ(graph->getEdgeVertices(id), nullptr);
        EXPECT_EQ(graph->getVertexPosition(id), nullptr);
    }
    // Remove and add back; a vertex not in the graph is refused.
    const int count = graph->getIdCount();
    ASSERT_EQ(graph->removeEdge(n.bridge->getId()), eTplSuccess);
    EXPECT_EQ(graph->getType(n.bridge->getId()), 2);
    EXPECT_EQ(graph->getVertexEdges(n.v[0]->getId())->size(), 2u);
    EXPECT_EQ(graph->getIdCount(), count);
    const int ends[2] = {n.v[0]->getId(), n.v[3]->getId()};
    const int badEnds[2] = {n.v[0]->getId(), n.bridge->getId()};
    EXPECT_EQ(graph->addEdge(badEnds, n.bridge->getId()), eTplMissingPart);
    EXPECT_EQ(graph->addEdge(ends, n.bridge->getId()), eTplSuccess);
    EXPECT_EQ(static_cast<int>(graph->addEdge(ends, n.bridge->getId())), 10);
    // Splitting the bridge: the old id leaves, two edges and a vertex come.
    int first = -1, second = -1, middle = -1;
    Numerix::RangeT<double> range;
    ASSERT_TRUE(n.bridge->getParameterArea(range));
    ASSERT_EQ(graph->splitEdge(n.bridge->getId(), 0.5 * (range.getLower() + range.getUpper()), first, second, middle),
              eTplSuccess);
    EXPECT_EQ(graph->getType(n.bridge->getId()), 2);
    EXPECT_EQ(graph->getType(first), 1);
    EXPECT_EQ(graph->getType(second), 1);
    EXPECT_EQ(graph->getType(middle), 0);
    EXPECT_GT(graph->getIdCount(), std::max({first, second, middle}));

    // Refused inputs: no edges, a null first edge, an edge without vertices.
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(std::vector<TplEdgeI*>{}), nullptr);
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(std::vector<TplEdgeI*>{nullptr}), nullptr);
    const double s[3] = {0, 0, 0}, e[3] = {1, 1, 1};
    TplEdgeI* loose = TopologicalFactory::createTplEdge(*n.m, 3, s, e, eCellEdge, false);
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(std::vector<TplEdgeI*>{loose}), nullptr);
}

TEST(TplRouteSearcher, LoopsRoutesBridgesAndBlocks) {
    Network n;
    std::unique_ptr<TplLatticeGraphI> graph(TplLatticeGraphI::createLatticeGraph(n.all()));
    std::unique_ptr<TplRouteSearcherI> searcher(TplRouteSearcherI::createRouteSearcher(*n.m));
    ASSERT_TRUE(graph && searcher);
    for (TplEdgeI* e : n.all()) ASSERT_EQ(searcher->setEdgeWeight(e->getId(), 1.0), eTplSuccess);
    EXPECT_EQ(searcher->setEdgeWeight(n.bridge->getId(), -1.0), eTplOutOfRange);
    EXPECT_EQ(searcher->setEdgeWeight(-1, 1.0), eTplOutOfRange);

    // Two disjoint triangles: two loops, each starting with its first seed.
    std::vector<TplEdgeI*> seeds = n.triangleA;
    seeds.insert(seeds.end(), n.triangleB.begin(), n.triangleB.end());
    std::vector<std::vector<int>> loops;
    ASSERT_EQ(searcher->searchLoops(*graph, seeds, loops), eTplSuccess);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].front(), n.triangleA[0]->getId());
    EXPECT_EQ(loops[1].front(), n.triangleB[0]->getId());
    EXPECT_EQ(loops[0].size(), 3u);
    // The bridge closes no loop; a seed outside the graph is refused.
    std::vector<int> loop;
    EXPECT_EQ(searcher->searchLoop(*graph, n.bridge->getId(), loop), eTplInvalid);
    EXPECT_TRUE(loop.empty());
    EXPECT_EQ(searcher->searchLoops(*graph, std::vector<int>{graph->getIdCount() + 3}, loops), eTplOutOfRange);
    // The last seed finds nothing: its status is returned, the loops stay.
    ASSERT_EQ(searcher->searchLoops(*graph, std::vector<int>{n.triangleA[0]->getId(), n.bridge->getId()}, loops),
              eTplInvalid);
    EXPECT_EQ(loops.size(), 1u);

    // A route from one triangle over the bridge into the other.
    std::vector<int> route;
    double cost = 0;
    ASSERT_EQ(searcher->searchRoute(*graph, {n.v[1]->getId(), n.v[4]->getId()}, route, &cost), eTplSuccess);
    EXPECT_EQ(route, (std::vector<int>{n.triangleA[0]->getId(), n.bridge->getId(), n.triangleB[0]->getId()}));
    EXPECT_DOUBLE_EQ(cost, 3.0);
    ASSERT_EQ(searcher->searchRoute(*graph, {n.v[1]->getId(), n.v[1]->getId()}, route, &cost), eTplSuccess);
    EXPECT_TRUE(route.empty());
    EXPECT_EQ(searcher->searchRoute(*graph, {n.v[1]->getId()}, route, nullptr), eTplOutOfRange);

    // Blocking a vertex of triangle A leaves it no loop.
    searcher->addBlockedId(n.v[2]->getId());
    EXPECT_EQ(searcher->searchLoop(*graph, n.triangleA[0]->getId(), loop), eTplInvalid);
    searcher->clearBlockedIds();
    EXPECT_EQ(searcher->searchLoop(*graph, n.triangleA[0]->getId(), loop), eTplSuccess);
}
