// The lattice graph over vertices and edges and the route searcher over it.
#include <gtest/gtest.h>

#include <memory>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplLatticeGraphI.h>
#include <arbex/TplRouteSearcherI.h>
#include <arbex/TplVertexI.h>

#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;

namespace {

constexpr double kHuge = 1.7976931348623157e308;

// Vertices at points and straight edges between them, sharing the vertices.
struct Wire {
    ManagerPtr manager = makeManager();
    std::vector<TplVertexI*> vertices;
    std::vector<TplEdgeI*> edges;

    std::vector<P3> positions;

    int at(const P3& p) {
        positions.push_back(p);
        vertices.push_back(TopologicalFactory::createTplVertex(*manager, p, eCellVertex));
        return static_cast<int>(vertices.size()) - 1;
    }
    TplEdgeI* edge(int a, int b) {
        const P3& pa = positions[static_cast<std::size_t>(a)];
        const P3& pb = positions[static_cast<std::size_t>(b)];
        TplEdgeI* e = TopologicalFactory::createTplEdge(*manager, 3, &pa[0], &pb[0], eCellEdge, false);
        if (e) {
            e->setStartVertexReference(*vertices[static_cast<std::size_t>(a)], false, true);
            e->setEndVertexReference(*vertices[static_cast<std::size_t>(b)], false, true);
            edges.push_back(e);
        }
        return e;
    }
    int id(int v) const { return vertices[static_cast<std::size_t>(v)]->getId(); }
};

// Two disjoint triangles and a bridge from the first to a lone vertex.
struct TwoTriangles : Wire {
    std::vector<TplEdgeI*> first, second;
    TplEdgeI* bridge = nullptr;
    TwoTriangles() {
        const int a = at(P3(0, 0, 0)), b = at(P3(1, 0, 0)), c = at(P3(0, 1, 0));
        const int d = at(P3(5, 0, 0)), e = at(P3(6, 0, 0)), f = at(P3(5, 1, 0));
        const int g = at(P3(-2, 0, 0));
        first = {edge(a, b), edge(b, c), edge(c, a)};
        second = {edge(d, e), edge(e, f), edge(f, d)};
        bridge = edge(g, a);
    }
};

std::vector<int> idsOf(const std::vector<TplEdgeI*>& edges) {
    std::vector<int> ids;
    for (const TplEdgeI* e : edges) ids.push_back(e->getId());
    return ids;
}

} // namespace

TEST(TplLatticeGraph, BuiltFromEdgesAndChanged) {
    TwoTriangles w;
    std::vector<TplEdgeI*> all = w.first;
    all.insert(all.end(), w.second.begin(), w.second.end());
    all.push_back(w.bridge);
    std::unique_ptr<TplLatticeGraphI> graph(TplLatticeGraphI::createLatticeGraph(all));
    ASSERT_TRUE(graph);
    std::vector<int> vertices, edges;
    graph->getVertexIds(vertices);
    graph->getEdgeIds(edges);
    EXPECT_EQ(vertices.size(), 7u);
    EXPECT_EQ(edges.size(), 7u);
    // The shared vertex a lists its edges in edge-list order.
    const std::vector<int>* atA = graph->getVertexEdges(w.id(0));
    ASSERT_NE(atA, nullptr);
    EXPECT_EQ(*atA, (std::vector<int>{w.first[0]->getId(), w.first[2]->getId(), w.bridge->getId()}));
    ASSERT_NE(graph->getVertexPosition(w.id(1)), nullptr);
    EXPECT_EQ(graph->getVertexPosition(w.id(1))->distance(P3(1, 0, 0)), 0.0);
    const auto* ends = graph->getEdgeVertices(w.first[1]->getId());
    ASSERT_NE(ends, nullptr);
    EXPECT_EQ(*ends, std::make_pair(w.id(1), w.id(2)));

    // Ids outside the table or of the other kind.
    const int count = graph->getIdCount();
    for (int id : {-1, count, count + 5}) {
        EXPECT_EQ(graph->getType(id), 2);
        EXPECT_EQ(graph->getEdgeVertices(id), nullptr);
        EXPECT_EQ(graph->getVertexPosition(id), nullptr);
        EXPECT_EQ(graph->getVertexEdges(id), nullptr);
    }
    EXPECT_EQ(graph->getVertexEdges(w.first[0]->getId()), nullptr);

    // Removal leaves the id count and drops the incidences.
    const int removed = w.first[0]->getId();
    ASSERT_EQ(graph->removeEdge(removed), eTplSuccess);
    EXPECT_EQ(graph->getType(removed), 2);
    EXPECT_EQ(graph->getIdCount(), count);
    EXPECT_EQ(*graph->getVertexEdges(w.id(0)), (std::vector<int>{w.first[2]->getId(), w.bridge->getId()}));
    EXPECT_EQ(graph->removeEdge(removed), eTplMissingPart);

    // Adding back: known ids answer 10, unknown ends -103, negative ids -3.
    const int ab[2] = {w.id(0), w.id(1)};
    EXPECT_EQ(graph->addEdge(ab, removed), eTplSuccess);
    EXPECT_EQ(graph->addEdge(ab, removed), static_cast<ETplReturn>(10));
    EXPECT_EQ(graph->addVertex(w.id(0)), static_cast<ETplReturn>(10));
    TplEdgeI* loose = w.edge(0, 1);
    const int withStranger[2] = {w.id(0), 987};
    EXPECT_EQ(graph->addEdge(withStranger, loose->getId()), eTplMissingPart);
    EXPECT_EQ(graph->getType(loose->getId()), 2);
    const int noVertex[2] = {w.id(0), -1};
    EXPECT_EQ(graph->addEdge(noVertex, loose->getId()), eTplMissingPart);
    EXPECT_EQ(graph->addEdge(ab, -4), eTplOutOfRange);
    EXPECT_EQ(graph->addVertex(-2), eTplOutOfRange);
    EXPECT_EQ(graph->addVertex(loose->getId()), eTplMissingPart);
    // A new vertex grows the table.
    const int h = w.at(P3(9, 9, 9));
    EXPECT_EQ(graph->addVertex(w.id(h)), eTplSuccess);
    EXPECT_GT(graph->getIdCount(), w.id(h));
    // Splitting splits the model's edge too: two edges and a vertex take
    // the old edge's place.
    int e1 = -1, e2 = -1, v = -1;
    ASSERT_EQ(graph->splitEdge(removed, 0.5, e1, e2, v), eTplSuccess);
    EXPECT_EQ(graph->getType(e1), 1);
    EXPECT_EQ(graph->getType(e2), 1);
    EXPECT_EQ(graph->getType(v), 0);
}

TEST(TplLatticeGraph, RefusedConstructions) {
    TwoTriangles w;
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(std::vector<TplEdgeI*>{}), nullptr);
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(std::vector<TplEdgeI*>{nullptr}), nullptr);
    // An edge without vertices would index -1: refused.
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*w.manager, eCellEdge);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(std::vector<TplEdgeI*>{w.first[0], bare}), nullptr);
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(*w.manager, {w.id(0)}, {{bare->getId()}}), nullptr);

    // The vertex-list form: vertices with their incidence lists.
    std::unique_ptr<TplLatticeGraphI> graph(TplLatticeGraphI::createLatticeGraph(
        *w.manager, {w.id(0), w.id(1), w.id(2)},
        {{w.first[0]->getId(), w.first[2]->getId()}, {w.first[0]->getId(), w.first[1]->getId()},
         {w.first[1]->getId(), w.first[2]->getId()}}));
    ASSERT_TRUE(graph);
    std::vector<int> edges;
    graph->getEdgeIds(edges);
    EXPECT_EQ(edges, idsOf(w.first));
    // A vertex id naming an edge, or lists not one per vertex: refused.
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(*w.manager, {w.first[0]->getId()}, {{}}), nullptr);
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(*w.manager, {w.id(0)}, {}), nullptr);
    EXPECT_EQ(TplLatticeGraphI::createLatticeGraph(*w.manager, {-1}, {{}}), nullptr);
}

TEST(TplRouteSearcher, LoopsRoutesAndBlocks) {
    TwoTriangles w;
    std::vector<TplEdgeI*> all = w.first;
    all.insert(all.end(), w.second.begin(), w.second.end());
    all.push_back(w.bridge);
    std::unique_ptr<TplLatticeGraphI> graph(TplLatticeGraphI::createLatticeGraph(all));
    std::unique_ptr<TplRouteSearcherI> searcher(TplRouteSearcherI::createRouteSearcher(*w.manager));
    ASSERT_TRUE(graph && searcher);
    for (TplEdgeI* e : all) ASSERT_EQ(searcher->setEdgeWeight(e->getId(), 1.0), eTplSuccess);

    // Two disjoint triangles: two loops, each from its first seed; the
    // status is the last seed's, the bridge's, which closes no loop.
    std::vector<std::vector<int>> loops;
    ASSERT_EQ(searcher->searchLoops(*graph, idsOf(all), loops), eTplInvalid);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].front(), w.first[0]->getId());
    EXPECT_EQ(loops[0].size(), 3u);
    EXPECT_EQ(loops[1].front(), w.second[0]->getId());
    // The loops found stay when the last seed (the bridge) has none.
    EXPECT_EQ(searcher->searchLoops(*graph, all, loops), eTplInvalid);
    EXPECT_EQ(loops.size(), 2u);
    ASSERT_EQ(searcher->searchLoops(*graph, std::vector<int>{w.bridge->getId()}, loops), eTplInvalid);
    EXPECT_TRUE(loops.empty());

    std::vector<int> loop;
    EXPECT_EQ(searcher->searchLoop(*graph, w.bridge->getId(), loop), eTplInvalid);
    EXPECT_TRUE(loop.empty());
    ASSERT_EQ(searcher->searchLoop(*graph, w.second[1]->getId(), loop), eTplSuccess);
    EXPECT_EQ(loop.size(), 3u);

    // Blocks: a vertex kills every loop through it; a blocked seed is
    // skipped by the list form but still searched alone.
    searcher->addBlockedId(w.id(1));
    EXPECT_EQ(searcher->searchLoop(*graph, w.first[2]->getId(), loop), eTplInvalid);
    searcher->clearBlockedIds();
    searcher->addBlockedIds({w.first[0]->getId()});
    std::vector<int> seeds = idsOf(w.second);
    seeds.insert(seeds.begin(), w.first[0]->getId());
    ASSERT_EQ(searcher->searchLoops(*graph, seeds, loops), eTplSuccess);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].front(), w.second[0]->getId());
    ASSERT_EQ(searcher->searchLoop(*graph, w.first[0]->getId(), loop), eTplSuccess);
    EXPECT_EQ(loop.size(), 3u);
    searcher->clearBlockedIds();

    // Routes: through waypoints, with the total of the weights.
    std::vector<int> route;
    double total = -1;
    ASSERT_EQ(searcher->searchRoute(*graph, {w.id(6), w.id(2)}, route, &total), eTplSuccess);
    EXPECT_EQ(route, (std::vector<int>{w.bridge->getId(), w.first[2]->getId()}));
    EXPECT_EQ(total, 2.0);
    ASSERT_EQ(searcher->searchRoute(*graph, {w.id(0), w.id(0)}, route, &total), eTplSuccess);
    EXPECT_TRUE(route.empty());
    EXPECT_EQ(total, 0.0);
    EXPECT_EQ(searcher->searchRoute(*graph, {w.id(0)}, route, &total), eTplOutOfRange);
    EXPECT_EQ(searcher->searchRoute(*graph, {w.id(0), w.id(3)}, route, nullptr), eTplInvalid);
    // From edge to edge: both crossed.
    ASSERT_EQ(searcher->searchRoute(*graph, {w.bridge->getId(), w.first[1]->getId()}, route, &total), eTplSuccess);
    ASSERT_GE(route.size(), 2u);
    EXPECT_EQ(route.front(), w.bridge->getId());
    EXPECT_EQ(route.back(), w.first[1]->getId());
}

TEST(TplRouteSearcher, WeightsAndOutOfRangeIds) {
    TwoTriangles w;
    std::unique_ptr<TplLatticeGraphI> graph(TplLatticeGraphI::createLatticeGraph(w.first));
    std::unique_ptr<TplRouteSearcherI> searcher(TplRouteSearcherI::createRouteSearcher(*w.manager));
    ASSERT_TRUE(graph && searcher);
    EXPECT_EQ(searcher->setEdgeWeight(w.first[0]->getId(), 0.0), eTplSuccess);
    EXPECT_EQ(searcher->setEdgeWeight(w.first[0]->getId(), -1.0), eTplOutOfRange);
    // A negative id has no slot: refused, not written.
    EXPECT_EQ(searcher->setEdgeWeight(-3, 1.0), eTplOutOfRange);

    // An edge without weight is usable at the largest cost.
    std::vector<int> route;
    double total = 0;
    ASSERT_EQ(searcher->searchRoute(*graph, {w.id(1), w.id(2)}, route, &total), eTplSuccess);
    EXPECT_EQ(route, (std::vector<int>{w.first[1]->getId()}));
    EXPECT_EQ(total, kHuge);

    // Seeds and waypoints past the graph's table are no edges of it.
    std::vector<std::vector<int>> loops;
    const int past = graph->getIdCount() + 100;
    EXPECT_EQ(searcher->searchLoops(*graph, std::vector<int>{past}, loops), eTplOutOfRange);
    EXPECT_EQ(searcher->searchLoops(*graph, std::vector<int>{-1}, loops), eTplOutOfRange);
    std::vector<int> loop;
    EXPECT_EQ(searcher->searchLoop(*graph, past, loop), eTplOutOfRange);
    EXPECT_EQ(searcher->searchRoute(*graph, {w.id(0), past}, route, nullptr), eTplOutOfRange);
    // A blocked id past the table is ignored.
    searcher->addBlockedId(past);
    EXPECT_EQ(searcher->searchLoop(*graph, w.first[0]->getId(), loop), eTplSuccess);
}
