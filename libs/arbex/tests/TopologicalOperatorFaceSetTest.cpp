// Edges, vertices, neighbours and groups of face sets, on sewn shells.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <arbex/TopologicalOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplVertexI.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

template <typename T>
std::set<int> idsOf(const std::vector<T*>& objects) {
    std::set<int> ids;
    for (const T* o : objects) ids.insert(o ? o->getId() : -999);
    return ids;
}

struct BoxFixture {
    ManagerPtr m = makeManager();
    TplShellI* shell = nullptr;
    std::vector<TplFaceI*> faces; // bottom, top, y = 0, y = 1, x = 0, x = 1

    BoxFixture() {
        shell = boxShell(*m);
        if (shell) shell->getFaces(faces, nullptr);
    }
};

} // namespace

TEST(TopologicalOperatorFaceSets, EdgeCountsOfBoxFaceSets) {
    BoxFixture box;
    ASSERT_NE(box.shell, nullptr);
    ASSERT_EQ(box.faces.size(), 6u);
    struct Row {
        const char* name;
        std::vector<int> faces;
        std::size_t edges, interior, exterior, inner, shared, adjacent, vertices, groups;
    };
    const std::vector<Row> rows = {
        {"whole box", {0, 1, 2, 3, 4, 5}, 12, 12, 0, 0, 12, 0, 8, 1},
        {"opposite faces", {0, 1}, 8, 0, 8, 8, 0, 4, 8, 2},
        {"two neighbours, a null between", {0, -1, 2}, 7, 1, 6, 6, 1, 4, 6, 1},
        {"one face", {5}, 4, 0, 4, 4, 0, 4, 4, 1},
        {"empty list", {}, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<TplFaceI*> faces;
        for (int k : r.faces) faces.push_back(k < 0 ? nullptr : box.faces[static_cast<std::size_t>(k)]);
        std::vector<TplEdgeI*> edges, interior, exterior, boundary, outer, inner, shared;
        std::unordered_map<int, TplEdgeI*> edgeMap;
        ASSERT_EQ(TopologicalOperator::getEdges(faces, edges), eTplSuccess);
        ASSERT_EQ(TopologicalOperator::getEdges(faces, edgeMap), eTplSuccess);
        EXPECT_EQ(edges.size(), r.edges);
        EXPECT_EQ(edgeMap.size(), r.edges);
        ASSERT_EQ(TopologicalOperator::getInteriorAndExteriorEdges(faces, interior, exterior), eTplSuccess);
        EXPECT_EQ(interior.size(), r.interior);
        EXPECT_EQ(exterior.size(), r.exterior);
        std::vector<TplEdgeI*> alone;
        ASSERT_EQ(TopologicalOperator::getInteriorEdges(faces, alone), eTplSuccess);
        EXPECT_EQ(idsOf(alone), idsOf(interior));
        ASSERT_EQ(TopologicalOperator::getExteriorEdges(faces, alone), eTplSuccess);
        EXPECT_EQ(idsOf(alone), idsOf(exterior));
        // Every box edge has two members, so none is outer; boundary = inner.
        ASSERT_EQ(TopologicalOperator::getBoundaryEdges(faces, boundary), eTplSuccess);
        ASSERT_EQ(TopologicalOperator::getOuterAndInnerBoundaryEdges(faces, outer, inner, &shared), eTplSuccess);
        EXPECT_TRUE(outer.empty());
        EXPECT_EQ(inner.size(), r.inner);
        EXPECT_EQ(shared.size(), r.shared);
        EXPECT_EQ(idsOf(boundary), idsOf(inner));
        ASSERT_EQ(TopologicalOperator::getOuterAndInnerBoundaryEdges(faces, outer, inner, nullptr), eTplSuccess);
        EXPECT_EQ(inner.size(), r.inner);

        std::vector<TplFaceI*> adjacent;
        ASSERT_EQ(TopologicalOperator::getAdjacentFaces(faces, adjacent), eTplSuccess);
        EXPECT_EQ(adjacent.size(), r.adjacent);
        for (TplFaceI* f : adjacent) EXPECT_EQ(std::count(faces.begin(), faces.end(), f), 0) << "own face listed";

        std::vector<TplVertexI*> vertices;
        ASSERT_EQ(TopologicalOperator::getVertices(faces, vertices), eTplSuccess);
        EXPECT_EQ(vertices.size(), r.vertices);
        std::vector<int> vertexIds;
        std::vector<std::vector<int>> incident;
        ASSERT_EQ(TopologicalOperator::getUndirectedGraph(faces, vertexIds, incident), eTplSuccess);
        EXPECT_EQ(vertexIds.size(), r.vertices);
        ASSERT_EQ(incident.size(), vertexIds.size());
        std::size_t ends = 0;
        for (const auto& list : incident) ends += list.size();
        EXPECT_EQ(ends, 2 * r.edges) << "every edge listed at both its ends";

        std::vector<std::vector<TplFaceI*>> groups;
        ASSERT_EQ(TopologicalOperator::groupFacesByEdgeSharing(faces, groups), eTplSuccess);
        EXPECT_EQ(groups.size(), r.groups);
        std::size_t grouped = 0;
        for (const auto& g : groups) grouped += g.size();
        EXPECT_EQ(grouped, static_cast<std::size_t>(std::count_if(faces.begin(), faces.end(), [](auto* f) { return f; })));
    }
    // Shell forms: the whole box, every vertex with its three edges.
    std::vector<TplVertexI*> vertices;
    ASSERT_EQ(TopologicalOperator::getVertices(*box.shell, vertices), eTplSuccess);
    EXPECT_EQ(vertices.size(), 8u);
    std::vector<int> vertexIds;
    std::vector<std::vector<int>> incident;
    ASSERT_EQ(TopologicalOperator::getUndirectedGraph(*box.shell, vertexIds, incident), eTplSuccess);
    ASSERT_EQ(vertexIds.size(), 8u);
    for (const auto& list : incident) EXPECT_EQ(list.size(), 3u);
}

TEST(TopologicalOperatorFaceSets, SeamsClosedEdgesAndPlainEdges) {
    ManagerPtr m = makeManager();
    TplShellI* cylinder = cylinderShell(*m, 2.0, 3.0);
    ASSERT_NE(cylinder, nullptr);
    std::vector<TplFaceI*> all;
    ASSERT_GE(cylinder->getFaces(all, nullptr), 0);
    ASSERT_EQ(all.size(), 3u);
    std::vector<TplFaceI*> lateral{all[0]};
    // The seam, used twice by the lateral face, is interior; the circles
    // exterior.
    std::vector<TplEdgeI*> interior, exterior, boundary, outer, inner, shared;
    ASSERT_EQ(TopologicalOperator::getInteriorAndExteriorEdges(lateral, interior, exterior), eTplSuccess);
    ASSERT_EQ(interior.size(), 1u);
    EXPECT_EQ(exterior.size(), 2u);
    // Both seam members name the lateral face: shared, not boundary.
    ASSERT_EQ(TopologicalOperator::getBoundaryEdges(lateral, boundary), eTplSuccess);
    EXPECT_EQ(idsOf(boundary), idsOf(exterior));
    ASSERT_EQ(TopologicalOperator::getOuterAndInnerBoundaryEdges(lateral, outer, inner, &shared), eTplSuccess);
    EXPECT_EQ(idsOf(shared), idsOf(interior));
    // A closed circle edge starts and ends at one vertex: listed once there.
    std::vector<int> vertexIds;
    std::vector<std::vector<int>> incident;
    ASSERT_EQ(TopologicalOperator::getUndirectedGraph(all, vertexIds, incident), eTplSuccess);
    ASSERT_EQ(vertexIds.size(), 2u);
    for (const auto& list : incident) EXPECT_EQ(list.size(), 2u) << "seam and one circle";

    // A loop holding a plain edge: the bundled-edge queries refuse it with
    // -106, the use counts accept it.
    TplFaceI* disk = all[1];
    TplBoundaryI* loop = TopologicalFactory::createTplBoundary(*m);
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    TplEdgeI* plain = TopologicalFactory::createTplEdge(*m, 3, a, b, eCellEdge, true);
    ASSERT_TRUE(loop && plain);
    ASSERT_GE(loop->addEdge(*plain, Numerix::eForward, true), 0);
    ASSERT_GE(disk->addBoundary(*loop, true), 0);
    std::vector<TplFaceI*> withPlain{disk};
    EXPECT_EQ(TopologicalOperator::getBoundaryEdges(withPlain, boundary), static_cast<ETplReturn>(-106));
    EXPECT_EQ(TopologicalOperator::getOuterAndInnerBoundaryEdges(withPlain, outer, inner, nullptr),
              static_cast<ETplReturn>(-106));
    ASSERT_EQ(TopologicalOperator::getExteriorEdges(withPlain, exterior), eTplSuccess);
    EXPECT_EQ(exterior.size(), 2u);
}
