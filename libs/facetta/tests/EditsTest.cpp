#include "QueryShapes.h"

#include <facetta/PointCloudI.h>

#include <memory>

namespace {

using namespace FacettaQueryTest;
using FacettaMeshTest::ids;
using FacettaMeshTest::storageIsConsistent;
using Facetta::PolyHedronFactory;

// Square (0,0) (1,0) (1,1) (0,1) made of (0,1,2) and (0,2,3).
MeshPtr square(double bulge = 0.0) {
    return makeMesh({{0, 0, 0}, {1, 0, 0}, {1 - bulge, 1 - bulge, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
}

TEST(Flip, DiagonalOfSquare) {
    auto mesh = square();
    std::vector<std::int32_t> modified;
    EXPECT_EQ(mesh->isFlippable(0, 2, true), 0);
    ASSERT_EQ(mesh->flipTriangleEdge(0, 2, modified, true), 0);
    EXPECT_EQ(modified, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(ids(*mesh->getPointerOfFace(1)), (std::array<std::int32_t, 4>{0, 1, 3, 3}));
    EXPECT_EQ(ids(*mesh->getPointerOfFace(0)), (std::array<std::int32_t, 4>{3, 1, 2, 2}));
    EXPECT_TRUE(storageIsConsistent(*mesh));
}

struct FlipCase {
    const char* name;
    std::int32_t a, b;
    double bulge;
    int flip;
    int test;
};

class FlipRejections : public ::testing::TestWithParam<FlipCase> {};

TEST_P(FlipRejections, LeaveTheMeshAlone) {
    const auto c = GetParam();
    auto mesh = square(c.bulge);
    std::vector<std::int32_t> modified{42};
    EXPECT_EQ(mesh->flipTriangleEdge(c.a, c.b, modified, true), c.flip) << c.name;
    EXPECT_TRUE(modified.empty());
    EXPECT_EQ(mesh->isFlippable(c.a, c.b, true), c.test) << c.name;
    EXPECT_EQ(ids(*mesh->getPointerOfFace(0)), (std::array<std::int32_t, 4>{0, 1, 2, 2}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FlipRejections,
                         ::testing::Values(FlipCase{"boundary edge", 0, 1, 0.0, -1, -1},
                                           FlipCase{"no edge", 1, 3, 0.0, -1, -1},
                                           FlipCase{"bad vertex", 0, 77, 0.0, -1, -1},
                                           FlipCase{"non-convex", 0, 2, 0.8, -13, 1}));

TEST(Flip, QuadrangleNeighbourIsRefused) {
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    std::vector<std::int32_t> modified;
    EXPECT_EQ(mesh->isFlippable(1, 2, false), -1);
    EXPECT_EQ(mesh->flipTriangleEdge(1, 2, modified, false), -1);
}

TEST(Collapse, InteriorEdgeOfClosedMesh) {
    auto mesh = makeSphere(1);
    std::vector<std::int32_t> ringBefore;
    mesh->getAdjacentFacesOfVertex(6, ringBefore);
    std::vector<std::int32_t> modified, removed;
    std::vector<std::int32_t> edgeFaces;
    mesh->getAdjacentFacesOfEdge(0, 6, edgeFaces);
    ASSERT_EQ(edgeFaces.size(), 2u);
    const int faces = mesh->getNumberOfFaces();
    ASSERT_EQ(mesh->isCollapsible(0, 6, true, true, 0.0), 0);
    ASSERT_EQ(mesh->collapseTriangleEdge(0, 6, modified, removed, true, true, 0.0), 0);
    EXPECT_EQ(sorted(removed), sorted(edgeFaces));
    EXPECT_EQ(modified.size(), ringBefore.size() - 2);
    EXPECT_EQ(mesh->getNumberOfFaces(), faces - 2);
    EXPECT_TRUE(mesh->isIsolatedVertex(6));
    EXPECT_TRUE(mesh->getPointCloudI()->isEffectivePoint(6));
    EXPECT_TRUE(storageIsConsistent(*mesh));
}

TEST(Collapse, Rejections) {
    auto mesh = makeSphere(1);
    std::vector<std::int32_t> modified{5}, removed{5};
    // Opposite vertices share no edge.
    EXPECT_EQ(mesh->collapseTriangleEdge(0, 1, modified, removed, false, false, 0.0), -17);
    EXPECT_EQ(mesh->isCollapsible(0, 1, false, false, 0.0), -1);
    EXPECT_EQ(mesh->collapseTriangleEdge(0, 99, modified, removed, false, false, 0.0), -1);
    // A minimum area larger than any face.
    EXPECT_EQ(mesh->collapseTriangleEdge(0, 6, modified, removed, false, true, 100.0), 2);
    EXPECT_TRUE(modified.empty());
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(mesh->isCollapsible(0, 6, false, true, 100.0), 2);
    // Vertices 0 and 1 share three neighbours (2, 3 and 4) but only two faces.
    auto pinched = makeMesh({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0.5, 1}},
                            {{0, 1, 2}, {1, 0, 3}, {0, 2, 4}, {1, 4, 2}});
    EXPECT_EQ(pinched->collapseTriangleEdge(0, 1, modified, removed, true, false, 0.0), 1);
    EXPECT_TRUE(modified.empty());
    EXPECT_EQ(pinched->getNumberOfFaces(), 4);
    EXPECT_EQ(pinched->isCollapsible(0, 1, true, false, 0.0), 0);
}

TEST(SplitTriangle, InteriorAndBoundaryEdges) {
    auto mesh = square();
    std::int32_t w = -1;
    mesh->createVertex(Point3(0.5, 0.5, 0), w, -1);
    std::vector<std::int32_t> modified, created;
    ASSERT_EQ(mesh->splitTriangle(0, 2, w, modified, created, false), 0);
    EXPECT_EQ(modified.size(), 2u);
    EXPECT_EQ(created.size(), 2u);
    EXPECT_EQ(mesh->getNumberOfFaces(), 4);
    std::int32_t u = -1;
    mesh->createVertex(Point3(0.5, 0, 0), u, -1);
    ASSERT_EQ(mesh->splitTriangle(0, 1, u, modified, created, false), 0);
    EXPECT_EQ(created.size(), 1u);
    EXPECT_EQ(mesh->getNumberOfFaces(), 5);
    EXPECT_TRUE(storageIsConsistent(*mesh));
    std::vector<Point3> normals;
    mesh->getNormalOfFaces(normals, nullptr);
    for (std::int32_t f = 0; f < 5; ++f) EXPECT_NEAR(normals[f][2], 1.0, 1e-12) << f;
    EXPECT_EQ(mesh->splitTriangle(1, 3, u, modified, created, false), -1);
    EXPECT_EQ(mesh->splitTriangle(0, u, 99, modified, created, false), -1);
}

TEST(Merge, CopyWithoutToleranceAddsNoVertex) {
    auto mesh = makeSphere(2);
    mesh->deleteFace(3, false, nullptr, true);
    std::unique_ptr<Facetta::PolyHedronI> copy(PolyHedronFactory::createPolyHedron(*mesh, true));
    const int vertices = mesh->getPointCloudI()->getNumberOfPointSlots();
    const int faces = mesh->getNumberOfFaces();
    Facetta::IdMap faceMap, vertexMap;
    ASSERT_EQ(mesh->mergePolyHedron(copy.get(), true, nullptr, 0.0, &faceMap, &vertexMap), 0);
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfPointSlots(), vertices);
    EXPECT_EQ(mesh->getNumberOfFaces(), 2 * faces);
    for (const auto& [from, to] : vertexMap) EXPECT_EQ(from, to);
    EXPECT_EQ(static_cast<int>(faceMap.size()), faces);
    for (const auto& [from, to] : faceMap) {
        std::vector<std::int32_t> a, b;
        mesh->getVerticesOfFace(from, a, true);
        mesh->getVerticesOfFace(to, b, true);
        EXPECT_EQ(a, b);
    }
    EXPECT_TRUE(storageIsConsistent(*mesh));

    // Merging a mesh into itself behaves the same.
    ASSERT_EQ(copy->mergePolyHedron(copy.get(), true, nullptr, 0.0, nullptr, nullptr), 0);
    EXPECT_EQ(copy->getPointCloudI()->getNumberOfPointSlots(), vertices);
    EXPECT_EQ(copy->getNumberOfFaces(), 2 * faces);
}

struct WeldCase {
    const char* name;
    bool weld;
    double tolerance;
    bool targetsOnly0;
    int newVertices;
};

class MergeWelding : public ::testing::TestWithParam<WeldCase> {};

TEST_P(MergeWelding, NewVerticesOnlyWhereNothingIsNear) {
    const auto c = GetParam();
    auto mesh = makeGrid(1, 1);  // vertices (0,0) (1,0) (0,1) (1,1)
    auto other = makeMesh({{0.001, 0, 0}, {1, 0.01, 0}, {3, 3, 0}}, {{0, 1, 2}});
    const std::vector<std::int32_t> targets{0};
    Facetta::IdMap vertexMap;
    ASSERT_EQ(mesh->mergePolyHedron(other.get(), c.weld, c.targetsOnly0 ? &targets : nullptr, c.tolerance, nullptr,
                                    &vertexMap),
              0)
        << c.name;
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfPointSlots(), 4 + c.newVertices) << c.name;
    EXPECT_EQ(mesh->getNumberOfFaces(), 3);
    EXPECT_TRUE(storageIsConsistent(*mesh));
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeWelding,
                         ::testing::Values(WeldCase{"no weld", false, 0.1, false, 3},
                                           WeldCase{"exact only", true, 0.0, false, 3},
                                           WeldCase{"small tolerance", true, 0.005, false, 2},
                                           WeldCase{"wide tolerance", true, 0.05, false, 1},
                                           WeldCase{"targets restrict", true, 0.05, true, 2}));

TEST(Merge, NearestCandidateWinsAndAttributesTravel) {
    auto mesh = makeMesh({{0, 0, 0}, {0.03, 0, 0}, {5, 5, 5}}, {{0, 1, 2}});
    auto other = makeMesh({{0.025, 0, 0}, {7, 0, 0}, {7, 1, 0}}, {{0, 1, 2}});
    Facetta::FaceAttributeU colour{};
    colour.iValue = 9;
    other->enableAttribute(Facetta::eFaceAttrMaterial, nullptr);
    other->setAttribute(0, Facetta::eFaceAttrMaterial, colour, true);
    Facetta::IdMap vertexMap, faceMap;
    ASSERT_EQ(mesh->mergePolyHedron(other.get(), true, nullptr, 0.05, &faceMap, &vertexMap), 0);
    EXPECT_EQ(vertexMap[0], 1);
    Facetta::FaceAttributeU read{};
    ASSERT_EQ(mesh->getAttribute(faceMap[0], Facetta::eFaceAttrMaterial, read, true), 0);
    EXPECT_EQ(read.iValue, 9);
    EXPECT_EQ(mesh->mergePolyHedron(other.get(), true, nullptr, -1.0, nullptr, nullptr), -1);
    EXPECT_EQ(mesh->mergePolyHedron(nullptr, true, nullptr, 0.0, nullptr, nullptr), -1);
    std::vector<Facetta::PolyHedronI*> list{other.get(), other.get()};
    const int before = mesh->getNumberOfFaces();
    ASSERT_EQ(mesh->mergePolyHedron(list, false, nullptr, 0.0), 0);
    EXPECT_EQ(mesh->getNumberOfFaces(), before + 2);
}

TEST(Compare, CopiesAndReversedFaces) {
    auto mesh = makeSphere(1);
    std::unique_ptr<Facetta::PolyHedronI> copy(PolyHedronFactory::createPolyHedron(*mesh, false));
    std::int32_t differing = 7;
    EXPECT_EQ(mesh->compareMesh(copy.get(), differing), 0);
    EXPECT_EQ(differing, -1);
    EXPECT_TRUE(mesh->isEqual(copy.get()));
    copy->reverseFace(5);
    EXPECT_EQ(mesh->compareMesh(copy.get(), differing), 1);
    EXPECT_EQ(differing, 5);
    EXPECT_FALSE(mesh->isEqual(copy.get()));
    copy->reverseFace(5);
    copy->deleteFace(2, false, nullptr, true);
    EXPECT_EQ(mesh->compareMesh(copy.get(), differing), 2);
    EXPECT_FALSE(mesh->isEqual(copy.get()));
    EXPECT_EQ(mesh->compareMesh(nullptr, differing), -1);
    auto empty = makeMesh({}, {});
    EXPECT_EQ(mesh->compareMesh(empty.get(), differing), -1);
}

TEST(Reverse, ListsWithDeletedFacesChangeNothing) {
    auto mesh = square();
    mesh->deleteFace(1, false, nullptr, true);
    EXPECT_EQ(mesh->reverseFaces({0, 1}), -1);
    EXPECT_EQ(ids(*mesh->getPointerOfFace(0)), (std::array<std::int32_t, 4>{0, 1, 2, 2}));
    EXPECT_EQ(mesh->reverseFaces({0, 0}), 0);
    EXPECT_EQ(ids(*mesh->getPointerOfFace(0)), (std::array<std::int32_t, 4>{0, 1, 2, 2}));
    mesh->reverseAllFaces();
    EXPECT_EQ(ids(*mesh->getPointerOfFace(0)), (std::array<std::int32_t, 4>{0, 2, 1, 1}));
    EXPECT_EQ(ids(*mesh->getPointerOfFace(1)), (std::array<std::int32_t, 4>{0, 2, 3, 3}));
}

TEST(Quadrangles, SplitAndRepair) {
    auto mesh = makeMesh({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2, 3}, {0, 1, 4}});
    Facetta::FaceAttributeU value{};
    value.iValue = 3;
    mesh->enableAttribute(Facetta::eFaceAttrMaterial, nullptr);
    mesh->setAttribute(0, Facetta::eFaceAttrMaterial, value, true);
    std::int32_t created = -5;
    EXPECT_EQ(mesh->splitQuad(1, created, true, true), -1);
    ASSERT_EQ(mesh->splitQuad(0, created, true, true), 0);
    EXPECT_EQ(created, 2);
    EXPECT_TRUE(mesh->getPointerOfFace(0)->isTriangle());
    double a0 = 0, a2 = 0;
    mesh->getAreaOfFace(0, a0);
    mesh->getAreaOfFace(2, a2);
    EXPECT_NEAR(a0 + a2, 4.0, 1e-12);
    Facetta::FaceAttributeU read{};
    mesh->getAttribute(2, Facetta::eFaceAttrMaterial, read, true);
    EXPECT_EQ(read.iValue, 3);
    EXPECT_TRUE(storageIsConsistent(*mesh));
    EXPECT_EQ(mesh->splitQuad(99, created, true, false), -1);

    auto repeated = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 0, 1, 2}});
    EXPECT_EQ(repeated->quad2Tria(0), 0);
    EXPECT_EQ(ids(*repeated->getPointerOfFace(0)), (std::array<std::int32_t, 4>{0, 1, 2, 2}));
    EXPECT_EQ(repeated->quad2Tria(0), -1);
}

} // namespace
