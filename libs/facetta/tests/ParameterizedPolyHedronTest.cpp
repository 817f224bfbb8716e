// The data model and the UV queries of the UV-parameterised mesh.
#include "UVMeshTestSupport.h"

#include <facetta/PolyLoopI.h>

using namespace FacettaUVTest;
using Facetta::PolyHedronFactory;

namespace {

std::int32_t faceAt(const ParameterizedPolyHedronI& mesh, std::int32_t a, std::int32_t b) {
    std::vector<std::int32_t> faces;
    mesh.getAdjacentFacesOfEdge(a, b, faces);
    return faces.empty() ? -1 : faces.front();
}

} // namespace

TEST(ParameterizedPolyHedron, MeshesWithoutUVInputHaveNoUVFaces) {
    UVMeshPtr empty(PolyHedronFactory::createParameterizedPolyHedron(16));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isParameterized());
    EXPECT_EQ(empty->getDimension(), 3);
    EXPECT_EQ(empty->getUVPolyHedron()->getDimension(), 2);

    std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    std::vector<PolygonFaceS> faces{PolygonFaceS(0, 1, 2), PolygonFaceS(1, 3, 2)};
    UVMeshPtr mesh(PolyHedronFactory::createParameterizedPolyHedron(points, faces));
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(mesh->getUVFaceId(0), -1);
    EXPECT_EQ(mesh->getUVFaceId(1), -1);
    EXPECT_EQ(mesh->getUVFaceId(7), -1);
    std::vector<std::int32_t> without;
    EXPECT_EQ(mesh->getFacesWithoutUV(without), 0);
    EXPECT_EQ(without, (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(seamsOf(*mesh).empty());
    EXPECT_FALSE(mesh->isUVSeamEdge(1, 2));
}

TEST(ParameterizedPolyHedron, ConstructionChecksTheRelation) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> relation;
        bool ok;
    };
    const Case cases[] = {
        {"paired", {0, 1}, true},
        {"partly paired", {-1, 0}, true},
        {"missing UV face", {0, 5}, false},
        {"longer than the faces", {0, 1, -1}, false},
        {"quadrangle against triangle", {2, 1}, false},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        std::vector<Point2> uvPoints{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        std::vector<PolygonFaceS> faces{PolygonFaceS(0, 1, 2), PolygonFaceS(1, 3, 2)};
        std::vector<PolygonFaceS> uvFaces{PolygonFaceS(0, 1, 2), PolygonFaceS(1, 3, 2),
                                          FacettaMeshTest::quad(0, 1, 3, 2)};
        std::vector<std::int32_t> relation = c.relation;
        UVMeshPtr mesh(PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation));
        EXPECT_EQ(static_cast<bool>(mesh), c.ok) << c.name;
    }
}

TEST(ParameterizedPolyHedron, GridWithSeamHasOneSeamAndTwoIslands) {
    UVMeshPtr mesh = makeUVGrid(4, 2, 2);
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(uvSideIsConsistent(*mesh));
    // Seam vertices carry two UV vertices, the others one.
    EXPECT_EQ(mesh->getNumberOfUVVertices(2), 2);
    EXPECT_EQ(mesh->getNumberOfUVVertices(7), 2);
    EXPECT_EQ(mesh->getNumberOfUVVertices(0), 1);
    EXPECT_EQ(mesh->getNumberOfUVVertices(-3), 0);

    struct Edge {
        std::int32_t a, b;
        bool seam;
    };
    // Vertex (i, j) has id 5 j + i.
    const Edge edges[] = {{2, 7, true}, {7, 12, true}, {1, 7, false}, {6, 7, false}, {0, 1, true}, {3, 9, false},
                          {0, 12, false}};
    for (const Edge& e : edges) EXPECT_EQ(mesh->isUVSeamEdge(e.a, e.b), e.seam) << e.a << "-" << e.b;
    EXPECT_EQ(seamsOf(*mesh), expectedSeams(*mesh));
    EXPECT_TRUE(seamsOf(*mesh).count(PolyEdgeS(2, 7)));

    const auto islands = islandsOf(*mesh);
    EXPECT_EQ(islands.size(), 2u);
    EXPECT_EQ(islands, expectedIslands(*mesh));
    // The 3D mesh is one shell all the same.
    std::vector<Facetta::PolyShellI*> shells;
    ASSERT_EQ(mesh->getShells(shells), 0);
    EXPECT_EQ(shells.size(), 1u);
    for (auto* s : shells) {
        EXPECT_EQ(s->referPolyHedron(), mesh.get());
        delete s;
    }

    std::vector<std::int32_t> connected, uvConnected;
    EXPECT_EQ(mesh->getUVConnectedFaces(0, connected, &uvConnected), 0);
    EXPECT_TRUE(islands.count(std::set<std::int32_t>(connected.begin(), connected.end())));
    EXPECT_EQ(connected.size(), 8u);
    EXPECT_EQ(uvConnected.size(), 8u);

    ParameterizedPolyHedronI::Box2 box;
    EXPECT_EQ(mesh->getUVBoundaryBox(box), 0);
    EXPECT_DOUBLE_EQ(box.getMin()[0], 0.0);
    EXPECT_DOUBLE_EQ(box.getMax()[0], kScale * 4 + kIslandGap);
    EXPECT_DOUBLE_EQ(box.getMax()[1], kScale * 2);
}

TEST(ParameterizedPolyHedron, UVOfPointsAndCorners) {
    UVMeshPtr mesh = makeUVGrid(2, 1, 0);
    ASSERT_TRUE(mesh);
    // Face 0 is (0, 1, 4) in 3D.
    Point2 uv;
    EXPECT_EQ(mesh->getUVCoordinateOfPoint(0, Point3(0.75, 0.25, 0.0), uv), 0);
    EXPECT_NEAR(uv[0], kScale * 0.75, 1e-12);
    EXPECT_NEAR(uv[1], kScale * 0.25, 1e-12);
    EXPECT_EQ(mesh->getUVCoordinateOfPoint(99, Point3(0, 0, 0), uv), -1);

    std::int32_t uvVertex = -5;
    EXPECT_EQ(mesh->getUVVertexOfFace(0, 4, uvVertex, uv), 0);
    EXPECT_DOUBLE_EQ(uv[0], kScale * 1);
    EXPECT_DOUBLE_EQ(uv[1], kScale * 1);
    EXPECT_EQ(mesh->getUVVertexOfFace(0, 2, uvVertex, uv), -1);
    EXPECT_EQ(uvVertex, -1);

    struct Corner {
        int index;
        int status;
    };
    for (const Corner& c : {Corner{0, 0}, Corner{2, 0}, Corner{3, -1}, Corner{-1, -1}})
        EXPECT_EQ(mesh->getUVCoordinateOfCorner(0, c.index, uv), c.status) << c.index;
    std::vector<Point2> uvs;
    EXPECT_EQ(mesh->getUVCoordinatesOfFace(1, uvs), 0);
    EXPECT_EQ(uvs.size(), 3u);
    EXPECT_EQ(mesh->getUVCoordinatesOfFace(-1, uvs), -1);

    EXPECT_EQ(mesh->setCoordinatesOfUVVertex(0, Point2(-1.0, -2.0), true), 0);
    EXPECT_EQ(uvOf(*mesh, 0)[1], -2.0);
    EXPECT_EQ(mesh->setCoordinatesOfUVVertex(1000, Point2(0, 0), true), -1);
}

// A quadrangle maps its bilinear patch onto its UV quadrangle: the image of
// the point at patch parameters (s, t) is the UV patch at (s, t).
TEST(ParameterizedPolyHedron, UVOfPointInQuadrangleIsBilinear) {
    struct Case {
        const char* name;
        std::vector<Point3> corners;
        double s, t;
    };
    const Case cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0.3, 0.6},
        {"trapezoid", {{0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {1, 1, 0}}, 0.8, 0.25},
        {"twisted", {{0, 0, 0}, {2, 0, 0.5}, {2, 2, 0}, {0, 2, 0.7}}, 0.45, 0.9},
        {"corner", {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {0, 1, 0}}, 1.0, 1.0},
    };
    const Point2 uvCorners[4] = {{0.1, 0.2}, {0.9, 0.1}, {1.0, 0.8}, {0.2, 0.7}};
    for (const Case& c : cases) {
        std::vector<Point3> points = c.corners;
        std::vector<Point2> uvPoints(uvCorners, uvCorners + 4);
        std::vector<PolygonFaceS> faces{FacettaMeshTest::quad(0, 1, 2, 3)};
        std::vector<PolygonFaceS> uvFaces{FacettaMeshTest::quad(0, 1, 2, 3)};
        std::vector<std::int32_t> relation{0};
        UVMeshPtr mesh(PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation));
        ASSERT_TRUE(mesh);
        auto bilinear = [&](auto p0, auto p1, auto p2, auto p3) {
            return p0 * ((1 - c.s) * (1 - c.t)) + p1 * (c.s * (1 - c.t)) + p2 * (c.s * c.t) + p3 * ((1 - c.s) * c.t);
        };
        const Point3 p = bilinear(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
        const Point2 expected = bilinear(uvCorners[0], uvCorners[1], uvCorners[2], uvCorners[3]);
        Point2 uv;
        EXPECT_EQ(mesh->getUVCoordinateOfPoint(0, p, uv), 0) << c.name;
        EXPECT_NEAR(uv[0], expected[0], 1e-9) << c.name;
        EXPECT_NEAR(uv[1], expected[1], 1e-9) << c.name;
    }
}

TEST(ParameterizedPolyHedron, UVOfPointInDegenerateFaceIsApproximated) {
    std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    std::vector<Point2> uvPoints{{0, 0}, {3, 0}, {0, 3}};
    std::vector<PolygonFaceS> faces{PolygonFaceS(0, 1, 2)};
    std::vector<PolygonFaceS> uvFaces{PolygonFaceS(0, 1, 2)};
    std::vector<std::int32_t> relation{0};
    UVMeshPtr mesh(PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation));
    ASSERT_TRUE(mesh);
    Point2 uv;
    EXPECT_EQ(mesh->getUVCoordinateOfPoint(0, Point3(0.5, 0, 0), uv), ParameterizedPolyHedronI::kUVApproximated);
    EXPECT_DOUBLE_EQ(uv[0], 1.0);
    EXPECT_DOUBLE_EQ(uv[1], 1.0);
}

TEST(ParameterizedPolyHedron, CreatingAndReplacingUVFaces) {
    UVMeshPtr mesh(PolyHedronFactory::createParameterizedPolyHedron(8));
    ASSERT_TRUE(mesh);
    std::int32_t v[4];
    const Point3 p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i) ASSERT_EQ(mesh->createVertex(p[i], v[i], -1), 0);
    std::int32_t uv[4];
    for (int i = 0; i < 4; ++i) ASSERT_EQ(mesh->createUVVertex(v[i], Point2(p[i][0], p[i][1]), uv[i], -1), 0);
    EXPECT_EQ(mesh->getNumberOfUVVertices(v[2]), 1);

    // A UV face whose vertices are bad leaves no 3D face behind.
    std::int32_t face = -1;
    const std::int32_t badUV[3] = {uv[0], uv[1], 777};
    const int facesBefore = mesh->getNumberOfFaces();
    EXPECT_LT(mesh->createFaceWithUV(3, v, badUV, face, -1), 0);
    EXPECT_EQ(mesh->getNumberOfFaces(), facesBefore);
    EXPECT_EQ(mesh->createFaceWithUV(std::vector<std::int32_t>{v[0], v[1]}, std::vector<std::int32_t>{uv[0]}, face, -1),
              -1);

    ASSERT_EQ(mesh->createFaceWithUV(3, v, uv, face, -1), 0);
    EXPECT_GE(mesh->getUVFaceId(face), 0);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));

    // createFace pairs a face whose vertices all have UV vertices ...
    std::int32_t second = -1;
    const std::int32_t quadIds[3] = {v[0], v[2], v[3]};
    ASSERT_EQ(mesh->createFace(3, quadIds, second, -1), 0);
    EXPECT_GE(mesh->getUVFaceId(second), 0);
    // ... and leaves one without UV when a vertex has none.
    std::int32_t lonely = -1, third = -1;
    ASSERT_EQ(mesh->createVertex(Point3(2, 0, 0), lonely, -1), 0);
    const std::int32_t mixed[3] = {v[1], lonely, v[2]};
    ASSERT_EQ(mesh->createFace(3, mixed, third, -1), 0);
    EXPECT_EQ(mesh->getUVFaceId(third), -1);

    // Replacing the UV face of a face swaps the UV vertices in the sets.
    std::int32_t fresh[3];
    for (int i = 0; i < 3; ++i) ASSERT_EQ(mesh->createUVVertex(Point2(5.0 + i, 0), fresh[i], -1), 0);
    std::int32_t newUV = -1;
    ASSERT_EQ(mesh->createUVFace(3, fresh, face, &newUV, -1), 0);
    EXPECT_EQ(mesh->getUVFaceId(face), newUV);
    std::unordered_set<std::int32_t> set;
    mesh->getUVVertexIds(v[1], set);
    EXPECT_EQ(set, (std::unordered_set<std::int32_t>{fresh[1]}));
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
    EXPECT_EQ(mesh->createUVFace(3, fresh, 99, nullptr, -1), -9);
    EXPECT_EQ(mesh->createUVFace(2, fresh, face, nullptr, -1), -1);

    // Removing UV faces drops the UV vertices left without faces.
    std::vector<std::int32_t> deleted;
    EXPECT_EQ(mesh->deleteUVFace({face, third}, &deleted, true), 0);
    EXPECT_EQ(std::set<std::int32_t>(deleted.begin(), deleted.end()),
              (std::set<std::int32_t>{fresh[0], fresh[1], fresh[2]}));
    EXPECT_EQ(mesh->getUVFaceId(face), -1);
    EXPECT_EQ(mesh->getNumberOfUVVertices(v[1]), 0);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
    EXPECT_EQ(mesh->deleteUVFace({face, 1234}, nullptr, true), -1);

    EXPECT_EQ(mesh->deleteUVFaceOfFace(second, nullptr, true), 0);
    EXPECT_EQ(mesh->getUVFaceId(second), -1);
    EXPECT_EQ(mesh->deleteUVFaceOfFace(-1, nullptr, true), -1);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
}

TEST(ParameterizedPolyHedron, RemovingOneUVFaceKeepsSharedUVVertices) {
    UVMeshPtr mesh = makeUVGrid(2, 1, 0);
    ASSERT_TRUE(mesh);
    // Face (1, 2, 5): vertex 2 stands on it alone, vertices 1 and 5 on others too.
    const std::int32_t f = faceAt(*mesh, 1, 2);
    ASSERT_EQ(mesh->deleteUVFaceOfFace(f, nullptr, true), 0);
    EXPECT_EQ(mesh->getUVFaceId(f), -1);
    EXPECT_EQ(mesh->getNumberOfUVVertices(2), 0);
    EXPECT_EQ(mesh->getNumberOfUVVertices(1), 1);
    EXPECT_EQ(mesh->getNumberOfUVVertices(5), 1);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
}

TEST(ParameterizedPolyHedron, ClearUVDropsEverything) {
    UVMeshPtr mesh = makeUVGrid(3, 2, 1);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->clearUV(), 0);
    for (std::int32_t f = 0; f < mesh->getNumberOfFaceSlots(); ++f) EXPECT_EQ(mesh->getUVFaceId(f), -1);
    for (std::int32_t v = 0; v < 12; ++v) EXPECT_EQ(mesh->getNumberOfUVVertices(v), 0);
    EXPECT_EQ(mesh->getUVPolyHedron()->getNumberOfFaces(), 0);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
}

TEST(ParameterizedPolyHedron, LoopsReferToTheParameterisedMesh) {
    UVMeshPtr mesh = makeUVGrid(2, 2, 1);
    ASSERT_TRUE(mesh);
    auto loops = mesh->getOutLoops();
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0]->getPolyHedronI(), mesh.get());
    EXPECT_EQ(loops[0]->getNumberOfVertices(), 8);
}
