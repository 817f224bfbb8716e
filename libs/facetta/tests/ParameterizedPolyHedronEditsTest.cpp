// Local edits of the UV-parameterised mesh keep its UV side in step.
#include "UVMeshTestSupport.h"

#include <random>

using namespace FacettaUVTest;
using Facetta::PolyHedronFactory;

namespace {

std::vector<std::int32_t> facesOfEdge(const Facetta::PolyHedronI& mesh, std::int32_t a, std::int32_t b) {
    std::vector<std::int32_t> faces;
    mesh.getAdjacentFacesOfEdge(a, b, faces);
    return faces;
}

std::int32_t addVertex(ParameterizedPolyHedronI& mesh, const Point3& p) {
    std::int32_t v = -1;
    EXPECT_EQ(mesh.createVertex(p, v, -1), 0);
    return v;
}

// Everything an edit may change, to tell that a refused edit changed nothing.
struct Snapshot {
    std::vector<PolygonFaceS> faces, uvFaces;
    std::vector<std::int32_t> relation;
    int uvPoints = 0;
    bool operator==(const Snapshot& o) const {
        auto same = [](const std::vector<PolygonFaceS>& a, const std::vector<PolygonFaceS>& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& x, auto& y) {
                       return FacettaMeshTest::ids(x) == FacettaMeshTest::ids(y);
                   });
        };
        return same(faces, o.faces) && same(uvFaces, o.uvFaces) && relation == o.relation && uvPoints == o.uvPoints;
    }
};

Snapshot snapshot(const ParameterizedPolyHedronI& mesh) {
    Snapshot s;
    mesh.getAllPolygonFace(s.faces, true);
    mesh.getUVPolyHedron()->getAllPolygonFace(s.uvFaces, true);
    for (std::int32_t f = 0; f < mesh.getNumberOfFaceSlots(); ++f) s.relation.push_back(mesh.getUVFaceId(f));
    s.uvPoints = mesh.getUVPolyHedron()->getPointCloudI()->getNumberOfEffectivePoints();
    return s;
}

// Every UV corner is the affine image of its 3D vertex: (kScale x + island
// gap k, kScale y) for some island k. UV vertices listed as moved are skipped.
::testing::AssertionResult uvFollowsGeometry(const ParameterizedPolyHedronI& mesh,
                                             const std::set<std::int32_t>& moved = {}) {
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        std::vector<Point2> uvs;
        if (mesh.getUVCoordinatesOfFace(f, uvs) != 0) continue;
        const PolygonFaceS& rec = *mesh.getPointerOfFace(f);
        const PolygonFaceS& uvRec = *mesh.getUVPolyHedron()->getPointerOfFace(mesh.getUVFaceId(f));
        for (int j = 0; j < rec.getNumberOfVertex(); ++j) {
            if (moved.count(uvRec[j])) continue;
            Point3 p;
            mesh.getCoordinatesOfPoint(rec[j], p);
            const double shift = (uvs[static_cast<std::size_t>(j)][0] - kScale * p[0]) / kIslandGap;
            if (std::fabs(uvs[static_cast<std::size_t>(j)][1] - kScale * p[1]) > 1e-9 ||
                std::fabs(shift - std::round(shift)) > 1e-9)
                return ::testing::AssertionFailure() << "corner " << j << " of face " << f << " is off its UV image";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ParameterizedPolyHedronEdits, SplitInsideAnIslandSharesOneNewUVVertex) {
    struct Case {
        const char* name;
        int seamColumn;
        int uvVerticesOfNewVertex;
    };
    for (const Case& c : {Case{"inside an island", 0, 1}, Case{"on the seam", 1, 2}}) {
        UVMeshPtr mesh = makeUVGrid(2, 1, c.seamColumn);
        ASSERT_TRUE(mesh);
        // Edge (1, 4) runs from (1, 0) to (1, 1).
        const std::int32_t v = addVertex(*mesh, Point3(1.0, 0.25, 0.0));
        std::vector<std::int32_t> modified, created;
        ASSERT_EQ(mesh->splitTriangle(1, 4, v, modified, created, false), 0) << c.name;
        EXPECT_EQ(created.size(), 2u) << c.name;
        EXPECT_EQ(mesh->getNumberOfUVVertices(v), c.uvVerticesOfNewVertex) << c.name;
        EXPECT_TRUE(uvSideIsConsistent(*mesh)) << c.name;
        EXPECT_TRUE(uvFollowsGeometry(*mesh)) << c.name;
        EXPECT_EQ(seamsOf(*mesh), expectedSeams(*mesh)) << c.name;
    }
}

TEST(ParameterizedPolyHedronEdits, SplitRefusesBadInput) {
    UVMeshPtr mesh = makeUVGrid(2, 1, 0);
    ASSERT_TRUE(mesh);
    std::vector<std::int32_t> modified, created;
    const Snapshot before = snapshot(*mesh);
    EXPECT_EQ(mesh->splitTriangle(0, 5, 1, modified, created, false), -1);  // no such edge
    EXPECT_EQ(mesh->splitTriangle(1, 4, 99, modified, created, false), -1); // no such vertex
    EXPECT_TRUE(snapshot(*mesh) == before);
}

TEST(ParameterizedPolyHedronEdits, FlipInsideAnIslandFlipsBothMeshes) {
    UVMeshPtr mesh = makeUVGrid(2, 1, 0);
    ASSERT_TRUE(mesh);
    // The diagonal (0, 4) of the first square.
    EXPECT_EQ(mesh->isFlippable(0, 4, true), 0);
    std::vector<std::int32_t> modified;
    ASSERT_EQ(mesh->flipTriangleEdge(0, 4, modified, true), 0);
    EXPECT_EQ(modified.size(), 2u);
    EXPECT_TRUE(facesOfEdge(*mesh, 0, 4).empty());
    EXPECT_EQ(facesOfEdge(*mesh, 1, 3).size(), 2u);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
    EXPECT_TRUE(uvFollowsGeometry(*mesh));
}

TEST(ParameterizedPolyHedronEdits, FlipRefusedOnSeams) {
    struct Case {
        const char* name;
        int seamColumn;
        bool unpairOne;
        int expected;
    };
    const Case cases[] = {
        {"cut in UV", 1, false, -22},
        {"paired against unpaired", 0, true, -22},
        {"plain faces flip", -1, false, 0},
    };
    for (const Case& c : cases) {
        UVMeshPtr mesh = makeUVGrid(2, 1, c.seamColumn);
        ASSERT_TRUE(mesh);
        // Edge (1, 4) between the two squares.
        const auto faces = facesOfEdge(*mesh, 1, 4);
        ASSERT_EQ(faces.size(), 2u);
        if (c.unpairOne) {
            ASSERT_EQ(mesh->deleteUVFaceOfFace(faces[0], nullptr, true), 0);
        }
        if (c.seamColumn < 0) {
            ASSERT_EQ(mesh->clearUV(), 0);
        }
        const Snapshot before = snapshot(*mesh);
        EXPECT_EQ(mesh->isFlippable(1, 4, false), c.expected) << c.name;
        std::vector<std::int32_t> modified;
        EXPECT_EQ(mesh->flipTriangleEdge(1, 4, modified, false), c.expected) << c.name;
        if (c.expected != 0) {
            EXPECT_TRUE(snapshot(*mesh) == before) << c.name;
        }
        EXPECT_TRUE(uvSideIsConsistent(*mesh)) << c.name;
    }
}

TEST(ParameterizedPolyHedronEdits, FlipGeometryCheck) {
    // A non-convex pair: the diagonal (0, 2) of the dart 0, 1, 2, 3 cannot flip.
    std::vector<Point3> points{{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}};
    std::vector<Point2> uvPoints{{0, 0}, {2, 0}, {0.5, 0.5}, {0, 2}};
    std::vector<PolygonFaceS> faces{PolygonFaceS(0, 1, 2), PolygonFaceS(0, 2, 3)};
    std::vector<PolygonFaceS> uvFaces = faces;
    std::vector<std::int32_t> relation{0, 1};
    UVMeshPtr mesh(PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->isFlippable(0, 2, true), -13);
    std::vector<std::int32_t> modified;
    EXPECT_EQ(mesh->flipTriangleEdge(0, 2, modified, true), -13);
    EXPECT_EQ(mesh->isFlippable(0, 2, false), 0);
}

TEST(ParameterizedPolyHedronEdits, CollapseMergesTheUVVerticesOfEachSide) {
    struct Case {
        const char* name;
        int seamColumn;
        std::int32_t kept, removed;
        int uvVerticesDeleted;
        int uvVerticesOfKept;
    };
    // Grid 2 x 2: vertex (i, j) has id 3 j + i.
    const Case cases[] = {
        {"inside an island", 0, 0, 4, 1, 1},
        {"along the seam", 1, 1, 4, 2, 2},
    };
    for (const Case& c : cases) {
        UVMeshPtr mesh = makeUVGrid(2, 2, c.seamColumn);
        ASSERT_TRUE(mesh);
        const int uvBefore = mesh->getUVPolyHedron()->getPointCloudI()->getNumberOfEffectivePoints();
        std::vector<std::int32_t> modified, removed;
        ASSERT_EQ(mesh->collapseTriangleEdge(c.kept, c.removed, modified, removed, true, true, 0.0), 0) << c.name;
        EXPECT_EQ(removed.size(), 2u) << c.name;
        EXPECT_EQ(mesh->getNumberOfUVVertices(c.removed), 0) << c.name;
        EXPECT_EQ(mesh->getNumberOfUVVertices(c.kept), c.uvVerticesOfKept) << c.name;
        EXPECT_EQ(mesh->getUVPolyHedron()->getPointCloudI()->getNumberOfEffectivePoints(),
                  uvBefore - c.uvVerticesDeleted)
            << c.name;
        EXPECT_TRUE(uvSideIsConsistent(*mesh)) << c.name;
        EXPECT_TRUE(uvFollowsGeometry(*mesh)) << c.name;
    }
}

TEST(ParameterizedPolyHedronEdits, CollapseRefusals) {
    UVMeshPtr mesh = makeUVGrid(2, 2, 1);
    ASSERT_TRUE(mesh);
    const Snapshot before = snapshot(*mesh);
    std::vector<std::int32_t> modified, removed;
    EXPECT_EQ(mesh->collapseTriangleEdge(0, 8, modified, removed, true, true, 0.0), -17);
    EXPECT_EQ(mesh->collapseTriangleEdge(0, 99, modified, removed, true, true, 0.0), -1);
    EXPECT_EQ(mesh->collapseTriangleEdge(0, 4, modified, removed, true, true, 100.0), 2);
    EXPECT_TRUE(modified.empty());
    EXPECT_TRUE(snapshot(*mesh) == before);
}

TEST(ParameterizedPolyHedronEdits, DeletingFaces) {
    // One face through deleteFaces and through deleteFace gives the same mesh.
    UVMeshPtr one = makeUVGrid(2, 1, 1), many = makeUVGrid(2, 1, 1);
    ASSERT_TRUE(one && many);
    std::vector<std::int32_t> gone1, gone2;
    EXPECT_EQ(one->deleteFace(2, true, &gone1, true), 0);
    EXPECT_EQ(many->deleteFaces({2}, true, &gone2, true), 0);
    EXPECT_TRUE(snapshot(*one) == snapshot(*many));
    EXPECT_TRUE(uvSideIsConsistent(*one));
    EXPECT_TRUE(uvSideIsConsistent(*many));
    for (std::int32_t v = 0; v < 6; ++v) EXPECT_EQ(one->getNumberOfUVVertices(v), many->getNumberOfUVVertices(v)) << v;

    // A deleted face in a checked list changes nothing.
    const Snapshot before = snapshot(*many);
    EXPECT_EQ(many->deleteFaces({0, 2}, true, nullptr, true), -1);
    EXPECT_TRUE(snapshot(*many) == before);

    // Deleting every face around a UV vertex deletes it and its 3D vertex.
    std::vector<std::int32_t> gone;
    EXPECT_EQ(many->deleteFaces({0, 1, 3}, true, &gone, true), 0);
    EXPECT_EQ(many->getNumberOfFaces(), 0);
    EXPECT_EQ(many->getUVPolyHedron()->getPointCloudI()->getNumberOfEffectivePoints(), 0);
    for (std::int32_t v = 0; v < 6; ++v) EXPECT_EQ(many->getNumberOfUVVertices(v), 0) << v;
    EXPECT_TRUE(uvSideIsConsistent(*many));
}

TEST(ParameterizedPolyHedronEdits, ReversingFacesReversesTheirUVFaces) {
    UVMeshPtr mesh = makeUVGrid(2, 1, 1);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->reverseFaces({0, 3}), 0);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
    // The UV faces of 0 and 3 turned clockwise, the others did not.
    for (std::int32_t f = 0; f < 4; ++f) {
        std::vector<Point2> uvs;
        ASSERT_EQ(mesh->getUVCoordinatesOfFace(f, uvs), 0);
        const double area = (uvs[1] - uvs[0]).cross(uvs[2] - uvs[0]);
        EXPECT_EQ(area < 0, f == 0 || f == 3) << f;
    }
    EXPECT_EQ(mesh->reverseFaces({0, 77}), -1);
    mesh->reverseAllFaces();
    mesh->reverseFace(1);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
}

TEST(ParameterizedPolyHedronEdits, QuadrangleSplitsAlongTheSameDiagonalInUV) {
    // The 3D quadrangle prefers one diagonal, its UV image the other.
    struct Case {
        const char* name;
        std::vector<Point3> points;
    };
    const Case cases[] = {
        {"3D diagonal 0-2 shorter", {{0, 0, 0}, {3, 0, 0}, {1, 1, 0}, {0, 3, 0}}},
        {"3D diagonal 1-3 shorter", {{0, 0, 0}, {1, 0, 0}, {3, 3, 0}, {0, 1, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points = c.points;
        std::vector<Point2> uvPoints{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        uvPoints[2] = c.points[0][0] == 0 && c.points[1][0] == 3 ? Point2(3, 3) : Point2(1, 1);
        std::vector<PolygonFaceS> faces{FacettaMeshTest::quad(0, 1, 2, 3)};
        std::vector<PolygonFaceS> uvFaces{FacettaMeshTest::quad(0, 1, 2, 3)};
        std::vector<std::int32_t> relation{0};
        UVMeshPtr mesh(PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation));
        ASSERT_TRUE(mesh);
        std::int32_t created = -1;
        ASSERT_EQ(mesh->splitQuad(0, created, true, false), 0) << c.name;
        EXPECT_GE(mesh->getUVFaceId(created), 0) << c.name;
        EXPECT_TRUE(uvSideIsConsistent(*mesh)) << c.name;
    }
}

TEST(ParameterizedPolyHedronEdits, QuadrangleRepairAcrossASeam) {
    // The 3D quadrangle repeats vertex 0; its UV image has two UV vertices there.
    std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<Point2> uvPoints{{0, 0}, {5, 0}, {1, 0}, {0, 1}};
    std::vector<PolygonFaceS> faces{FacettaMeshTest::quad(0, 0, 1, 2)};
    std::vector<PolygonFaceS> uvFaces{FacettaMeshTest::quad(0, 1, 2, 3)};
    std::vector<std::int32_t> relation{0};
    UVMeshPtr mesh(PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation));
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->quad2Tria(0), 0);
    EXPECT_TRUE(mesh->getPointerOfFace(0)->isTriangle());
    EXPECT_TRUE(mesh->getUVPolyHedron()->getPointerOfFace(0)->isTriangle());
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
    EXPECT_EQ(mesh->quad2Tria(0), -1);
}

TEST(ParameterizedPolyHedronEdits, ReplacingByAVertexWithoutUVDropsTheUVFace) {
    UVMeshPtr mesh = makeUVGrid(2, 1, 0);
    ASSERT_TRUE(mesh);
    const std::int32_t lonely = addVertex(*mesh, Point3(1.0, -1.0, 0.0));
    ASSERT_EQ(mesh->replaceVertexOfFace(0, 1, lonely), 0);
    EXPECT_EQ(mesh->getUVFaceId(0), -1);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
    // A vertex with a UV vertex keeps the pairing.
    ASSERT_EQ(mesh->setVertexOfFace(2, 0, 0), 0);
    EXPECT_GE(mesh->getUVFaceId(2), 0);
    EXPECT_EQ(mesh->setVertexOfFace(2, 3, 0), -1);
}

// A long random walk of splits, flips, collapses and merges on a mesh with
// seams: after every step the pairing, the seams and the UV islands must
// agree with an independent reading of both meshes, and every UV corner must
// stay the image of its 3D vertex. A collapse that pulls a seam vertex
// inside an island leaves the UV vertices of the far side where they were
// (their faces now reach the kept vertex): those, and what splits interpolate
// from them, are no longer images of their vertex and are left out of that
// check.
TEST(ParameterizedPolyHedronEdits, RandomEditsKeepTheUVSideInStep) {
    constexpr int kCols = 5, kRows = 3;
    UVMeshPtr mesh = makeUVGrid(kCols, kRows, 2);
    ASSERT_TRUE(mesh);
    std::mt19937 rng(20261217u);
    auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    int merges = 0, refusedSeams = 0, done[4] = {0, 0, 0, 0};
    std::set<std::int32_t> moved;
    auto uvSet = [&mesh](std::int32_t v) {
        std::unordered_set<std::int32_t> set;
        mesh->getUVVertexIds(v, set);
        return set;
    };
    for (int step = 0; step < 2500; ++step) {
        std::vector<std::int32_t> faces;
        mesh->getAllIdOfFace(faces);
        ASSERT_FALSE(faces.empty());
        const std::int32_t f = faces[pick(faces.size())];
        const PolygonFaceS rec = *mesh->getPointerOfFace(f);
        const int corner = static_cast<int>(pick(static_cast<std::size_t>(rec.getNumberOfVertex())));
        const std::int32_t a = rec[corner], b = rec[(corner + 1) % rec.getNumberOfVertex()];
        unsigned op = static_cast<unsigned>(pick(100));
        // Growth stops at a modest size: the checks below read the whole mesh.
        if (mesh->getNumberOfFaces() > 160 && (op < 20 || op >= 99)) op = 50 + op % 49;
        std::vector<std::int32_t> out1, out2;
        const Snapshot before = snapshot(*mesh);
        SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op << " edge " << a << "-" << b);
        if (op < 20) {
            Point3 pa, pb;
            mesh->getCoordinatesOfPoint(a, pa);
            mesh->getCoordinatesOfPoint(b, pb);
            const double t = 0.25 + 0.5 * static_cast<double>(pick(1000)) / 1000.0;
            const std::int32_t c = addVertex(*mesh, pa + (pb - pa) * t);
            bool fromMoved = false;
            for (std::int32_t v : {a, b})
                for (std::int32_t u : uvSet(v)) fromMoved = fromMoved || moved.count(u);
            ASSERT_EQ(mesh->splitTriangle(a, b, c, out1, out2, false), 0);
            if (fromMoved)
                for (std::int32_t u : uvSet(c)) moved.insert(u);
            ++done[0];
        } else if (op < 45) {
            // The expected answer, read from the two meshes.
            const auto edge = facesOfEdge(*mesh, a, b);
            int expected = edge.size() == 2 ? 0 : -1;
            if (expected == 0) {
                const std::int32_t u0 = mesh->getUVFaceId(edge[0]), u1 = mesh->getUVFaceId(edge[1]);
                std::int32_t ua0, ub0, ua1, ub1;
                Point2 uv;
                if ((u0 < 0) != (u1 < 0)) expected = -22;
                else if (u0 >= 0) {
                    mesh->getUVVertexOfFace(edge[0], a, ua0, uv);
                    mesh->getUVVertexOfFace(edge[0], b, ub0, uv);
                    mesh->getUVVertexOfFace(edge[1], a, ua1, uv);
                    mesh->getUVVertexOfFace(edge[1], b, ub1, uv);
                    if (ua0 != ua1 || ub0 != ub1) expected = -22;
                }
            }
            const int status = mesh->flipTriangleEdge(a, b, out1, true);
            // -13 and -9: the diagonals do not cross, or the pair has no normal.
            if (expected != 0) EXPECT_EQ(status, expected);
            else EXPECT_TRUE(status == 0 || status == -13 || status == -9) << status;
            if (status == -22) ++refusedSeams;
            if (status == 0) ++done[1];
            else EXPECT_TRUE(snapshot(*mesh) == before) << status;
        } else if (op < 99) {
            const auto removedUV = uvSet(b);
            const int status = mesh->collapseTriangleEdge(a, b, out1, out2, true, true, 1e-9);
            EXPECT_TRUE(status == 0 || status == 1 || status == 2) << status;
            if (status == 0)
                for (std::int32_t u : removedUV)
                    if (mesh->getUVPolyHedron()->getPointCloudI()->isEffectivePoint(u)) moved.insert(u);
            if (status == 0) ++done[2];
            else EXPECT_TRUE(snapshot(*mesh) == before);
        } else {
            // A patch to the right of the grid, welded onto what is left of
            // its neighbour; every other patch carries no UV.
            const double x0 = kCols + 1.0 * merges;
            UVMeshPtr patch = makeUVGrid(1, kRows, 0, x0, 2 + merges);
            ASSERT_TRUE(patch);
            if (merges % 2) {
                ASSERT_EQ(patch->clearUV(), 0);
            }
            ASSERT_EQ(mesh->mergePolyHedron(patch.get(), true, nullptr, 1e-6), 0);
            ++merges;
            ++done[3];
        }
        ASSERT_TRUE(uvSideIsConsistent(*mesh));
        ASSERT_TRUE(uvFollowsGeometry(*mesh, moved));
        ASSERT_EQ(seamsOf(*mesh), expectedSeams(*mesh));
        ASSERT_EQ(islandsOf(*mesh), expectedIslands(*mesh));
    }
    // The walk exercised every edit, seam refusals included.
    for (int n : done) EXPECT_GT(n, 5);
    EXPECT_GT(refusedSeams, 0);
}
