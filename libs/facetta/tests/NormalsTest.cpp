#include "OmpThreads.h"
#include "QueryShapes.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>

#include <cmath>
#include <memory>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyShellI;

struct Shells {
    std::vector<PolyShellI*> list;
    ~Shells() {
        for (auto* s : list) delete s;
    }
    std::vector<std::int32_t> faces(std::size_t i) const {
        std::vector<std::int32_t> out;
        list[i]->getAllFace(out);
        return out;
    }
};

TEST(FaceNormals, DegenerateFacesAndQuadrangles) {
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                         {{0, 1, 2}, {0, 2, 4, 3}, {0, 1, 4}});
    mesh->deleteFace(2, false, nullptr, true);
    std::vector<Point3> normals;
    std::vector<double> areas;
    ASSERT_EQ(mesh->getNormalOfFaces(normals, &areas), 0);
    ASSERT_EQ(normals.size(), 3u);
    EXPECT_EQ(normals[0], Point3(0, 0, 0));
    EXPECT_EQ(areas[0], 0.0);
    EXPECT_NEAR(normals[1][2], 1.0, 1e-15);
    EXPECT_NEAR(areas[1], 1.5, 1e-15);  // (0,2,4) area 1 plus (0,4,3) area 0.5

    // Quadrangle whose first triangle is degenerate: zero normal, second triangle's area.
    auto quad = makeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    ASSERT_EQ(quad->getNormalOfFaces(normals, &areas), 0);
    EXPECT_EQ(normals[0], Point3(0, 0, 0));
    EXPECT_NEAR(areas[0], 1.0, 1e-15);
}

TEST(FaceNormals, ManyFacesMatchSingleFaceNormals) {
    auto mesh = makeSphere(3);
    mesh->deleteFace(5, false, nullptr, true);
    std::vector<Point3> normals;
    std::vector<double> areas;
    ASSERT_EQ(mesh->getNormalOfFaces(normals, &areas), 0);
    std::vector<Point3> plain;
    ASSERT_EQ(mesh->getNormalOfFaces(plain, nullptr), 0);
    for (std::int32_t f = 0; f < mesh->getNumberOfFaceSlots(); ++f) {
        if (!mesh->isEffectiveFace(f)) continue;
        Point3 n;
        double area = 0.0;
        ASSERT_EQ(mesh->getNormalOfFace(f, n, &area), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(normals[f][i], n[i], 1e-12);
            EXPECT_EQ(plain[f][i], normals[f][i]);
        }
        EXPECT_NEAR(areas[f], area, 1e-12);
    }
}

TEST(VertexNormals, ModesAndSpecialVertices) {
    auto mesh = makeSphere(2);
    std::vector<Point3> normals{Point3(7, 7, 7)};
    EXPECT_EQ(mesh->getNormalOfVertices(2, normals), -1);
    ASSERT_EQ(normals.size(), 1u);
    std::int32_t isolated = -1;
    mesh->createVertex(Point3(5, 5, 5), isolated, -1);
    for (int mode : {0, 1}) {
        ASSERT_EQ(mesh->getNormalOfVertices(mode, normals), 0);
        ASSERT_EQ(static_cast<int>(normals.size()), mesh->getPointCloudI()->getNumberOfPointSlots());
        EXPECT_EQ(normals[static_cast<std::size_t>(isolated)], Point3(0, 0, 0));
        for (std::int32_t v = 0; v < isolated; ++v) {
            const Point3 radial = Point3(mesh->getPointerOfPoint(v)).normalized();
            EXPECT_GT(normals[static_cast<std::size_t>(v)].dot(radial), 0.99);
            EXPECT_NEAR(normals[static_cast<std::size_t>(v)].length(), 1.0, 1e-12);
        }
    }
    // Two faces with opposite normals cancel at their shared vertices.
    auto folded = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}});
    ASSERT_EQ(folded->getNormalOfVertices(0, normals), 0);
    EXPECT_EQ(normals[0], Point3(0, 0, 0));
}

TEST(VertexNormals, ParallelEqualsSerial) {
    auto mesh = makeSphere(4);
    std::vector<Point3> serial, parallel;
    ASSERT_TRUE(setOmpThreads(1));
    ASSERT_EQ(mesh->getNormalOfVertices(1, serial), 0);
    setOmpThreads(4);
    ASSERT_EQ(mesh->getNormalOfVertices(1, parallel), 0);
    EXPECT_EQ(serial, parallel);
}

TEST(Shells, ComponentsAreSeparateShellsInSeedOrder) {
    auto mesh = makeTetrahedron();                           // faces 0-3, closed
    auto grid = makeGrid(2, 1, Point3(5, 0, 0));             // 4 faces, open
    auto tetra = makeTetrahedron(Point3(-5, 0, 0));          // 4 faces, closed
    ASSERT_EQ(mesh->mergePolyHedron(grid.get(), false, nullptr, 0.0, nullptr, nullptr), 0);
    ASSERT_EQ(mesh->mergePolyHedron(tetra.get(), false, nullptr, 0.0, nullptr, nullptr), 0);
    mesh->deleteFace(5, false, nullptr, true);
    Shells shells;
    ASSERT_EQ(mesh->getShells(shells.list, -1, nullptr, false), 0);
    ASSERT_EQ(shells.list.size(), 3u);
    EXPECT_EQ(shells.faces(0), (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(shells.faces(1), (std::vector<std::int32_t>{4, 6, 7}));
    EXPECT_EQ(shells.faces(2), (std::vector<std::int32_t>{8, 9, 10, 11}));
    EXPECT_TRUE(shells.list[0]->isClosed());
    EXPECT_FALSE(shells.list[1]->isClosed());
    EXPECT_TRUE(shells.list[2]->isClosed());
    EXPECT_EQ(shells.list[0]->referPolyHedron(), mesh.get());
}

TEST(Shells, EdgeAndVertexConnectivity) {
    auto bowTie = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}}, {{0, 1, 2}, {0, 3, 4}});
    Shells byEdge, byVertex;
    ASSERT_EQ(bowTie->getShells(byEdge.list, -1, nullptr, false), 0);
    EXPECT_EQ(byEdge.list.size(), 2u);
    ASSERT_EQ(bowTie->getShells(byVertex.list, -1, nullptr, true), 0);
    ASSERT_EQ(byVertex.list.size(), 1u);
    EXPECT_FALSE(byVertex.list[0]->isClosed());

    auto sphere = makeSphere(2);
    Shells whole;
    ASSERT_EQ(sphere->getShells(whole.list, -1, nullptr, false), 0);
    ASSERT_EQ(whole.list.size(), 1u);
    EXPECT_TRUE(whole.list[0]->isClosed());
    Shells vertexMode;
    ASSERT_EQ(sphere->getShells(vertexMode.list, -1, nullptr, true), 0);
    EXPECT_FALSE(vertexMode.list[0]->isClosed());
    sphere->deleteFace(0, false, nullptr, true);
    Shells holed;
    ASSERT_EQ(sphere->getShells(holed.list, -1, nullptr, false), 0);
    ASSERT_EQ(holed.list.size(), 1u);
    EXPECT_FALSE(holed.list[0]->isClosed());
}

bool sameMaterial(const Facetta::FaceAttributeU& a, const Facetta::FaceAttributeU& b) { return a.iValue == b.iValue; }

TEST(Shells, AttributeSplitsAndErrors) {
    auto mesh = makeGrid(4, 1);  // faces 0-7 along x
    Shells none;
    EXPECT_EQ(mesh->getShells(none.list, Facetta::eFaceAttrMaterial, sameMaterial, false), -1);
    Facetta::FaceAttributeU zero{};
    ASSERT_EQ(mesh->enableAttribute(Facetta::eFaceAttrMaterial, &zero), 0);
    EXPECT_EQ(mesh->getShells(none.list, Facetta::eFaceAttrMaterial, nullptr, false), -1);
    Facetta::FaceAttributeU one{};
    one.iValue = 1;
    for (std::int32_t f : {4, 5, 6, 7}) mesh->setAttribute(f, Facetta::eFaceAttrMaterial, one, true);
    Shells split;
    ASSERT_EQ(mesh->getShells(split.list, Facetta::eFaceAttrMaterial, sameMaterial, false), 0);
    ASSERT_EQ(split.list.size(), 2u);
    EXPECT_EQ(split.faces(1), (std::vector<std::int32_t>{4, 5, 6, 7}));

    std::vector<std::int32_t> found;
    ASSERT_EQ(mesh->searchFacesByAttribute(Facetta::eFaceAttrMaterial, one, sameMaterial, found), 0);
    EXPECT_EQ(found, (std::vector<std::int32_t>{4, 5, 6, 7}));
    ASSERT_EQ(mesh->getConnectedFaces(6, Facetta::eFaceAttrMaterial, sameMaterial, found), 0);
    EXPECT_EQ(found, (std::vector<std::int32_t>{4, 5, 6, 7}));
    EXPECT_EQ(mesh->getConnectedFaces(6, 12345, sameMaterial, found), -1);
    EXPECT_EQ(mesh->searchFacesByAttribute(12345, one, sameMaterial, found), -1);

    auto empty = makeMesh({}, {});
    EXPECT_EQ(empty->getShells(none.list, -1, nullptr, false), -1);
}

TEST(Shells, ParallelEqualsSerialOnLargeComponents) {
    auto mesh = makeGrid(120, 60);
    auto second = makeSphere(4);
    ASSERT_EQ(mesh->mergePolyHedron(second.get(), false, nullptr, 0.0, nullptr, nullptr), 0);
    for (std::int32_t f = 0; f < 400; f += 37) mesh->deleteFace(f, false, nullptr, true);
    std::vector<std::vector<std::int32_t>> results[2];
    std::vector<bool> closed[2];
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(setOmpThreads(run == 0 ? 1 : 4));
        Shells shells;
        ASSERT_EQ(mesh->getShells(shells.list, -1, nullptr, false), 0);
        for (std::size_t i = 0; i < shells.list.size(); ++i) {
            results[run].push_back(shells.faces(i));
            closed[run].push_back(shells.list[i]->isClosed());
        }
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(closed[0], closed[1]);
    ASSERT_EQ(results[0].size(), 2u);
    EXPECT_EQ(static_cast<int>(results[0][0].size() + results[0][1].size()), mesh->getNumberOfFaces());
    EXPECT_TRUE(closed[0][1]);
}

TEST(ConnectedFaces, ComponentOfTwoComponentMesh) {
    auto mesh = makeGrid(3, 3);
    auto tetra = makeTetrahedron(Point3(10, 0, 0));
    ASSERT_EQ(mesh->mergePolyHedron(tetra.get(), false, nullptr, 0.0, nullptr, nullptr), 0);
    std::vector<std::int32_t> faces;
    ASSERT_EQ(mesh->getConnectedFaces(19, faces), 0);
    EXPECT_EQ(faces, (std::vector<std::int32_t>{18, 19, 20, 21}));
    ASSERT_EQ(mesh->getConnectedFaces(17, faces), 0);
    EXPECT_EQ(faces.size(), 18u);
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
}

TEST(Curvature, SphereVerticesAndInvalidInput) {
    const double radius = 2.0;
    auto mesh = makeSphere(4, radius);
    std::vector<Point3> normals;
    mesh->getNormalOfVertices(1, normals);
    for (std::int32_t v : {0, 4, 37, 200, 611}) {
        double k[2] = {0, 0};
        Point3 dirs[2];
        ASSERT_EQ(mesh->getCurvatureOfVertex(v, k, dirs), 0);
        std::vector<std::int32_t> ring;
        mesh->getAdjacentVerticesOfVertex(v, ring);
        // The mean curvature is close everywhere (the principal values follow
        // the anisotropy of the subdivided lattice).
        EXPECT_NEAR((k[0] + k[1]) / 2.0, -1.0 / radius, 0.03) << v;
        EXPECT_LE(k[0], 0.0);
        EXPECT_LE(k[1], 0.0);
        // Directions: unit, orthogonal, tangent to the vertex normal.
        EXPECT_NEAR(dirs[0].length(), 1.0, 1e-12);
        EXPECT_NEAR(dirs[0].dot(dirs[1]), 0.0, 1e-12);
        EXPECT_NEAR(dirs[0].dot(normals[static_cast<std::size_t>(v)]), 0.0, 1e-12);
        EXPECT_NEAR(dirs[1].dot(normals[static_cast<std::size_t>(v)]), 0.0, 1e-12);
    }
    // A regular hexagonal cap on the sphere: both principal curvatures are -1/r.
    {
        std::vector<Point3> cap{{0, 0, radius}};
        const double polar = 0.2;
        for (int i = 0; i < 6; ++i) {
            const double a = i * 3.141592653589793 / 3.0;
            cap.emplace_back(radius * std::sin(polar) * std::cos(a), radius * std::sin(polar) * std::sin(a),
                             radius * std::cos(polar));
        }
        auto fan = makeMesh(cap, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 1}});
        double kc[2];
        Point3 dc[2];
        ASSERT_EQ(fan->getCurvatureOfVertex(0, kc, dc), 0);
        EXPECT_NEAR(kc[0], -1.0 / radius, 1e-12);
        EXPECT_NEAR(kc[1], -1.0 / radius, 1e-12);
        EXPECT_NEAR(dc[0][2], 0.0, 1e-12);
    }
    double k[2];
    Point3 dirs[2];
    std::int32_t isolated = -1;
    mesh->createVertex(Point3(9, 9, 9), isolated, -1);
    EXPECT_EQ(mesh->getCurvatureOfVertex(isolated, k, dirs), -1);

    // Every face around the vertex without area: a failure, never NaN.
    auto flat = makeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 1, 2}, {0, 2, 3}});
    k[0] = k[1] = 0.5;
    EXPECT_LT(flat->getCurvatureOfVertex(0, k, dirs), 0);
    EXPECT_EQ(k[0], 0.5);

    std::unique_ptr<Facetta::PolyHedronI> flat2d(Facetta::PolyHedronFactory::createPolyHedron(2, 3));
    ASSERT_TRUE(flat2d);
    const double uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    std::int32_t ids[3];
    for (int i = 0; i < 3; ++i) flat2d->createVertex(uv[i], ids[i], -1);
    std::int32_t face = -1;
    ASSERT_EQ(flat2d->createFace(3, ids, face, -1), 0);
    EXPECT_EQ(flat2d->getCurvatureOfVertex(0, k, dirs), -1);
}

TEST(SpikeScores, RaisedVertexScoresAboveThreshold) {
    auto mesh = makeGrid(4, 4);
    std::vector<Point3> coords;
    mesh->getPointCloudI()->getAllPoints(coords, false);
    coords[12] = coords[12] + Point3(0, 0, 1);
    std::multimap<double, std::int32_t> scores;
    ASSERT_EQ(Facetta::PolyHedronOperator::computeSpikeScores(*mesh, 0.5, coords, scores), 0);
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores.rbegin()->second, 12);
    EXPECT_NEAR(scores.rbegin()->first, 1.0, 1e-12);
    EXPECT_EQ(Facetta::PolyHedronOperator::computeSpikeScores(*mesh, 5.0, coords, scores), 1);
    EXPECT_EQ(Facetta::PolyHedronOperator::computeSpikeScores(*mesh, 0.5, {}, scores), -1);
}

} // namespace
