// Whole-mesh queries on inputs that take the less common paths of their bulk
// algorithms: crowded vertices, repeated corners, deleted faces, faces listed
// sparsely in a large mesh, non-manifold edges and signed zero coordinates.
// Each result is checked against a direct computation from the face records.
#include "PolyHedronTestSupport.h"

#include <facetta/PolyEdgeS.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>

#include <cmath>
#include <map>
#include <set>

using namespace FacettaMeshTest;

namespace {

// Edge uses of the listed faces, counted by key from the records.
std::map<Facetta::PolyEdgeS, int> edgeUses(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faces) {
    std::map<Facetta::PolyEdgeS, int> uses;
    for (std::int32_t f : faces) {
        const Facetta::PolygonFaceS& rec = *mesh.getPointerOfFace(f);
        const int n = rec.getNumberOfVertex();
        for (int k = 0; k < n; ++k) ++uses[Facetta::PolyEdgeS(rec[k], rec[(k + 1) % n])];
    }
    return uses;
}

// A fan of 199 triangles around vertex 200 (the largest id of the fan, so
// that one vertex heads many edge keys), a quadrangle with a repeated corner,
// and thousands of far vertices of which one triangle uses three; faces 3 and
// 17 deleted.
MeshPtr crowdedMesh() {
    std::vector<Point3> points;
    for (int i = 0; i < 200; ++i) points.emplace_back(std::cos(i * 0.03), std::sin(i * 0.03), 0.0);
    points.emplace_back(0.0, 0.0, 0.0);
    for (int i = 0; i < 6000; ++i) points.emplace_back(10.0 + i, 0.0, 0.0);
    std::vector<std::vector<std::int32_t>> faces;
    for (int i = 0; i < 199; ++i) faces.push_back({200, i, i + 1});
    faces.push_back({5, 5, 201, 202});
    faces.push_back({6200, 6199, 6198});
    MeshPtr mesh = makeMesh(points, faces);
    EXPECT_EQ(mesh->deleteFaces({3, 17}, false, nullptr, true), 0);
    return mesh;
}

} // namespace

TEST(BulkPaths, EdgeQueriesMatchTheRecords) {
    MeshPtr mesh = crowdedMesh();
    std::vector<std::int32_t> live;
    ASSERT_EQ(mesh->getAllIdOfFace(live), 0);
    const auto uses = edgeUses(*mesh, live);
    std::set<Facetta::PolyEdgeS> all, exterior, interior;
    for (const auto& [key, count] : uses) {
        all.insert(key);
        (count == 1 ? exterior : interior).insert(key);
    }
    EXPECT_EQ(mesh->getNumberOfEdges(), static_cast<int>(all.size()));

    std::set<Facetta::PolyEdgeS> edges{Facetta::PolyEdgeS(9000, 8999)};
    ASSERT_EQ(mesh->getEdges(edges), 0);
    all.insert(Facetta::PolyEdgeS(9000, 8999));
    EXPECT_EQ(edges, all);

    std::set<Facetta::PolyEdgeS> got;
    ASSERT_EQ(mesh->getExteriorEdges(got), 0);
    EXPECT_EQ(got, exterior);
    ASSERT_EQ(mesh->getInteriorEdges(got), 0);
    EXPECT_EQ(got, interior);
}

TEST(BulkPaths, LoopsOfSparseAndRepeatedFaceLists) {
    MeshPtr mesh = crowdedMesh();
    // One far triangle of a mesh with thousands of vertices, and a face
    // listed twice, which adds no boundary: one loop round the far triangle.
    for (const std::vector<std::int32_t>& list : {std::vector<std::int32_t>{200}, std::vector<std::int32_t>{0, 0, 200}}) {
        std::vector<Facetta::PolyLoopI*> loops;
        int open = -1;
        ASSERT_EQ(mesh->getOutLoops(loops, list, &open, nullptr, false), 0);
        ASSERT_EQ(loops.size(), 1u);
        EXPECT_EQ(open, 0);
        EXPECT_EQ(loops[0]->getNumberOfVertices(), 3);
        for (auto* l : loops) delete l;
    }
}

TEST(BulkPaths, ShellsAcrossANonManifoldEdge) {
    // Five triangles share the edge (0, 1); two more hang off the first.
    std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 1},
                               {1, 1, 0}, {-1, 1, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}};
    MeshPtr mesh = makeMesh(points, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {1, 0, 5}, {0, 1, 6},
                                     {1, 7, 2}, {2, 8, 0}, {9, 10, 11}});
    std::vector<Facetta::PolyShellI*> shells;
    ASSERT_EQ(mesh->getShells(shells), 0);
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_EQ(shells[0]->getNumberOfFaces(), 7);
    EXPECT_EQ(shells[1]->getNumberOfFaces(), 1);
    for (auto* s : shells) delete s;

    std::vector<std::int32_t> connected;
    ASSERT_EQ(mesh->getConnectedFaces(6, connected), 0);
    EXPECT_EQ(connected, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(BulkPaths, ExactWeldTakesNegativeZeroAsZero) {
    MeshPtr target = makeMesh({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}}, {{0, 1, 2}});
    MeshPtr other = makeMesh({{-0.0, 0.0, -0.0}, {0.0, -1.0, 0.0}, {1.0, -0.0, 0.0}}, {{0, 1, 2}});
    Facetta::IdMap vertexMap;
    ASSERT_EQ(target->mergePolyHedron(other.get(), true, nullptr, 0.0, nullptr, &vertexMap), 0);
    EXPECT_EQ(target->getPointCloudI()->getNumberOfEffectivePoints(), 4);
    EXPECT_EQ(vertexMap[0], 0);
    EXPECT_EQ(vertexMap[2], 1);
    EXPECT_EQ(vertexMap[1], 3);
}
