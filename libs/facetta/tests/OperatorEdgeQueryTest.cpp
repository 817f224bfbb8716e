#include "QueryShapes.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <set>
#include <unordered_set>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyEdgeS;
using Facetta::PolyHedronOperator;
using Facetta::SubPolyS;
using EdgeSet = std::set<PolyEdgeS>;
using VertexSet = std::unordered_set<std::int32_t>;

SubPolyS subOf(Facetta::PolyHedronI* mesh, std::vector<std::int32_t> faces) {
    SubPolyS sub;
    sub.mMasterSP = mesh;
    sub.mFaceIds = std::move(faces);
    return sub;
}

struct EdgeCase {
    const char* name;
    std::vector<std::vector<std::int32_t>> faces;  // over the five points below
    std::vector<std::int32_t> listed;
    EdgeSet all, exterior, interior;
    VertexSet exteriorVertices;
};

// Points: a unit square 0..3 and a point above.
const std::vector<Point3> kPoints{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};

TEST(OperatorEdgeQueries, KnownFaceSets) {
    const std::vector<EdgeCase> cases{
        {"single triangle", {{0, 1, 2}}, {0},
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 0)},
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 0)}, {}, {0, 1, 2}},
        {"two sharing an edge", {{0, 1, 2}, {0, 2, 3}}, {0, 1},
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 0), PolyEdgeS(2, 3), PolyEdgeS(3, 0)},
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 3), PolyEdgeS(3, 0)}, {PolyEdgeS(0, 2)}, {0, 1, 2, 3}},
        {"three on one edge", {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}, {0, 1, 2},
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 0), PolyEdgeS(0, 3), PolyEdgeS(1, 3), PolyEdgeS(0, 4),
          PolyEdgeS(1, 4)},
         {PolyEdgeS(1, 2), PolyEdgeS(2, 0), PolyEdgeS(0, 3), PolyEdgeS(1, 3), PolyEdgeS(0, 4), PolyEdgeS(1, 4)},
         {PolyEdgeS(0, 1)}, {0, 1, 2, 3, 4}},
        {"listed twice", {{0, 1, 2}}, {0, 0},
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 0)}, {},
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 0)}, {}},
        {"quadrangle", {{0, 1, 2, 3}}, {0},
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 3), PolyEdgeS(3, 0)},
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 3), PolyEdgeS(3, 0)}, {}, {0, 1, 2, 3}},
        {"empty list", {{0, 1, 2}}, {}, {}, {}, {}, {}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = makeMesh(kPoints, c.faces);
        const SubPolyS sub = subOf(mesh.get(), c.listed);
        EdgeSet all{PolyEdgeS(90, 91)}, exterior{PolyEdgeS(90, 91)}, interior{PolyEdgeS(90, 91)};
        VertexSet vertices{99};
        EXPECT_EQ(PolyHedronOperator::getEdges(sub, all), 0);
        EXPECT_EQ(PolyHedronOperator::getExteriorEdges(sub, exterior), 0);
        EXPECT_EQ(PolyHedronOperator::getInteriorEdges(sub, interior), 0);
        EXPECT_EQ(PolyHedronOperator::getExteriorVertices(sub, vertices), 0);
        EXPECT_EQ(all, c.all);
        EXPECT_EQ(exterior, c.exterior);
        EXPECT_EQ(interior, c.interior);
        EXPECT_EQ(vertices, c.exteriorVertices);
    }
}

TEST(OperatorEdgeQueries, BorderIsRelativeToTheListedFaces) {
    auto sphere = makeSphere(1);
    // A fan of faces around vertex 0 of the closed mesh: its outer ring is exterior.
    std::vector<std::int32_t> fan;
    sphere->getAdjacentFacesOfVertex(0, fan);
    const SubPolyS sub = subOf(sphere.get(), fan);
    EdgeSet exterior, interior;
    ASSERT_EQ(PolyHedronOperator::getExteriorEdges(sub, exterior), 0);
    ASSERT_EQ(PolyHedronOperator::getInteriorEdges(sub, interior), 0);
    EXPECT_EQ(exterior.size(), fan.size());
    EXPECT_EQ(interior.size(), fan.size());
    for (const PolyEdgeS& e : interior) EXPECT_TRUE(e.mVtxIdA[0] == 0 || e.mVtxIdA[1] == 0);

    // Whole closed mesh: no exterior edge; a deleted face in the list is skipped.
    std::vector<std::int32_t> all;
    sphere->getAllIdOfFace(all);
    sphere->deleteFace(all.back(), false, nullptr, true);
    EdgeSet whole;
    ASSERT_EQ(PolyHedronOperator::getExteriorEdges(subOf(sphere.get(), all), whole), 0);
    EXPECT_EQ(whole.size(), 3u);
    std::vector<std::int32_t> used;
    ASSERT_EQ(PolyHedronOperator::getVerticesIncludedInFaces(subOf(sphere.get(), all), used), 0);
    EXPECT_EQ(used.size(), static_cast<std::size_t>(sphere->getPointCloudI()->getNumberOfEffectivePoints()));
}

TEST(OperatorEdgeQueries, ShellAndStorageFormsAndFailures) {
    auto mesh = makeGrid(2, 1);
    std::vector<Facetta::PolyShellI*> shells;
    ASSERT_EQ(mesh->getShells(shells), 0);
    ASSERT_EQ(shells.size(), 1u);
    std::unique_ptr<Facetta::PolyShellI> shell(shells[0]);
    EdgeSet fromShell, fromSub;
    ASSERT_EQ(PolyHedronOperator::getExteriorEdges(*shell, fromShell), 0);
    ASSERT_EQ(PolyHedronOperator::getExteriorEdges(subOf(mesh.get(), {0, 1, 2, 3}), fromSub), 0);
    EXPECT_EQ(fromShell, fromSub);
    EXPECT_EQ(fromShell.size(), 6u);

    // The storage forms replace the whole content, attributes included.
    std::unique_ptr<Facetta::EdgeStorageI> storage(Facetta::createEdgeStorage({PolyEdgeS(70, 71)}));
    storage->enableAttribute(3, nullptr);
    ASSERT_EQ(PolyHedronOperator::getInteriorEdges(*shell, *storage), 0);
    EXPECT_EQ(storage->getNumberOfEdges(), 3);
    EXPECT_FALSE(storage->hasAttribute());
    ASSERT_EQ(PolyHedronOperator::getEdges(subOf(mesh.get(), {0}), *storage), 0);
    EXPECT_EQ(storage->getNumberOfEdges(), 3);

    // Without a mesh: -1 and the storage stays as it was.
    SubPolyS none;
    none.mFaceIds = {0};
    EdgeSet edges;
    EXPECT_EQ(PolyHedronOperator::getEdges(none, edges), -1);
    EXPECT_EQ(PolyHedronOperator::getExteriorEdges(none, *storage), -1);
    EXPECT_EQ(storage->getNumberOfEdges(), 3);
    VertexSet vertices;
    EXPECT_EQ(PolyHedronOperator::getVerticesIncludedInFaces(none, vertices), -1);
    EXPECT_EQ(PolyHedronOperator::getVerticesIncludedInFaces(*mesh, vertices), 0);
    EXPECT_EQ(vertices.size(), 6u);
}

} // namespace
