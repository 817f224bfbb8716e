#include <facetta/PointCloud.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyHedronFactory.h>

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "PolyHedronTestSupport.h"

using namespace FacettaMeshTest;
using Facetta::PolygonFaceS;

namespace {

using Ids = std::array<std::int32_t, 4>;
using IdVector = std::vector<std::int32_t>;

std::vector<std::int32_t> listOf(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    return dynamic_cast<const Facetta::PolyHedron&>(mesh).facesOfVertex(v).toVector();
}

TEST(PolyHedronStorage, CreatedFacesReuseTheOldestDeletedSlot) {
    MeshPtr mesh = makeStrip(5); // faces 0..9
    ASSERT_EQ(mesh->deleteFace(7, false, nullptr, true), 0);
    ASSERT_EQ(mesh->deleteFace(3, false, nullptr, true), 0);
    IdVector created;
    for (int i = 0; i < 3; ++i) {
        std::int32_t id = -9;
        ASSERT_EQ(mesh->createFace({0, 1, 2}, id, -1), 0);
        created.push_back(id);
    }
    EXPECT_EQ(created, (IdVector{7, 3, 10}));
    EXPECT_EQ(ids(*mesh->getPointerOfFace(3)), (Ids{0, 1, 2, 2}));
    EXPECT_TRUE(storageIsConsistent(*mesh));
}

TEST(PolyHedronStorage, CreateFaceRejectsBadInputWithoutChange) {
    MeshPtr mesh = makeStrip(2);
    std::vector<std::int32_t> out;
    ASSERT_EQ(mesh->deleteFace(0, true, &out, true), 0);
    EXPECT_TRUE(out.empty()); // every vertex keeps another face
    std::int32_t vertex = -1;
    const double p[3] = {9, 9, 9};
    ASSERT_EQ(mesh->createVertex(p, vertex, -1), 0);
    ASSERT_EQ(mesh->getPointCloudI()->deletePoint(vertex, true), 0);
    const std::int32_t five[5] = {0, 1, 2, 3, 4};
    const struct {
        int count;
        const std::int32_t* ids;
    } cases[] = {{5, five}, {2, five}, {3, nullptr}};
    for (const auto& c : cases) {
        std::int32_t id = 77;
        EXPECT_EQ(mesh->createFace(c.count, c.ids, id, -1), -1);
        EXPECT_EQ(id, 77);
    }
    for (const IdVector& bad : {IdVector{0, 1, vertex}, IdVector{0, 1, 99}, IdVector{-1, 1, 2}}) {
        std::int32_t id = 77;
        EXPECT_EQ(mesh->createFace(bad, id, -1), -1);
        EXPECT_EQ(id, 77);
    }
    EXPECT_EQ(mesh->getNumberOfFaceSlots(), 4);
    EXPECT_TRUE(storageIsConsistent(*mesh));
}

TEST(PolyHedronStorage, DeletingTheOnlyFaceDeletesItsVerticesInRecordOrder) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{2, 0, 1}});
    IdVector out{42};
    ASSERT_EQ(mesh->deleteFace(0, true, &out, true), 0);
    EXPECT_EQ(out, (IdVector{2, 0, 1}));
    EXPECT_EQ(mesh->getNumberOfFaces(), 0);
    EXPECT_EQ(mesh->getNumberOfPolygons(), 1);
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfEffectivePoints(), 0);
    EXPECT_EQ(mesh->deleteFace(0, true, &out, true), -1);
    EXPECT_EQ(mesh->deleteFace(0, true, &out, false), 0); // already deleted: nothing changes
    EXPECT_EQ(mesh->deleteFace(1, false, nullptr, false), -1);
    EXPECT_TRUE(storageIsConsistent(*mesh));
}

TEST(PolyHedronStorage, DeleteFacesRebuildsTheListsOfAllTouchedVertices) {
    MeshPtr mesh = makeStrip(4); // vertices 0..9, faces 0..7
    IdVector out{5};
    EXPECT_EQ(mesh->deleteFaces({}, true, &out, true), 0);
    EXPECT_EQ(out, IdVector{5}); // untouched
    EXPECT_EQ(mesh->deleteFaces({0, 8}, true, &out, true), -1);
    EXPECT_EQ(mesh->getNumberOfFaces(), 8);

    ASSERT_EQ(mesh->deleteFaces({0, 1, 5, 3}, true, &out, true), 0);
    EXPECT_EQ(out, (IdVector{0, 1, 3})); // the vertices left without faces
    EXPECT_EQ(mesh->getNumberOfFaces(), 4);
    EXPECT_EQ(listOf(*mesh, 2), (IdVector{2}));
    EXPECT_EQ(listOf(*mesh, 6), (IdVector{4, 6, 7}));
    EXPECT_TRUE(storageIsConsistent(*mesh));
    EXPECT_EQ(mesh->deleteFaces({2, 3}, false, nullptr, true), -1); // 3 is gone
    ASSERT_EQ(mesh->deleteFaces({2, 3}, false, nullptr, false), 0);
    EXPECT_FALSE(mesh->isEffectiveFace(2));
    EXPECT_TRUE(storageIsConsistent(*mesh));
}

TEST(PolyHedronStorage, IterationSkipsDeletedSlots) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}});
    ASSERT_EQ(mesh->deleteFaces({0, 2}, false, nullptr, true), 0);
    const struct {
        std::int32_t start;
        int result;
        std::int32_t end;
    } cases[] = {{-1, 0, 1}, {1, 1, 3}, {3, -1, 3}, {-2, -1, -2}, {0, 0, 1}};
    for (const auto& c : cases) {
        std::int32_t position = c.start;
        EXPECT_EQ(mesh->getNextFace(position), c.result) << c.start;
        EXPECT_EQ(position, c.end) << c.start;
    }
    IdVector all;
    mesh->getAllIdOfFace(all);
    EXPECT_EQ(all, IdVector{1});
    std::vector<PolygonFaceS> records;
    mesh->getAllPolygonFace(records, true);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(ids(records[0]), (Ids{0, 2, 1, 1}));
    mesh->getAllPolygonFace(records, false);
    EXPECT_EQ(records.size(), 3u);
}

TEST(PolyHedronStorage, FaceAccessors) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, {0, 1, 3}});
    Numerix::PolygonT<int, 3> triangle;
    ASSERT_TRUE(mesh->getPolygon(0, triangle)); // a quadrangle hands out its first triangle
    EXPECT_EQ(triangle, (Numerix::PolygonT<int, 3>(0, 1, 2)));
    EXPECT_FALSE(mesh->getPolygon(2, triangle));
    EXPECT_FALSE(mesh->getPolygon(-1, triangle));

    int count = -1;
    std::int32_t vertices[4];
    ASSERT_EQ(mesh->getVerticesOfFace(1, count, vertices, true), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(mesh->getVerticesOfFace(1, count, nullptr, true), -1);
    IdVector v;
    ASSERT_EQ(mesh->getVerticesOfFace(0, v, true), 0);
    EXPECT_EQ(v, (IdVector{0, 1, 2, 3}));
    ASSERT_EQ(mesh->deleteFace(1, false, nullptr, true), 0);
    EXPECT_EQ(mesh->getVerticesOfFace(1, v, true), -1);
    EXPECT_EQ(v.size(), 4u);
    EXPECT_EQ(mesh->getVerticesOfFace(5, count, vertices, false), -1);
    EXPECT_EQ(count, 0);
    PolygonFaceS f;
    EXPECT_EQ(mesh->getPolygonFace(1, f), -1);
    EXPECT_EQ(mesh->getPointerOfFace(2), nullptr);
}

TEST(PolyHedronStorage, RewiringVerticesOfFaces) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}}, {{0, 1, 2}, {1, 3, 2}});
    EXPECT_EQ(mesh->replaceVertexOfFace(0, 3, 4), -1); // the face does not hold 3
    EXPECT_EQ(mesh->replaceVertexOfFace(0, 2, 99), -1); // no such vertex slot
    ASSERT_EQ(mesh->replaceVertexOfFace(0, 2, 4), 0);
    EXPECT_EQ(ids(*mesh->getPointerOfFace(0)), (Ids{0, 1, 4, 4}));
    EXPECT_EQ(listOf(*mesh, 2), IdVector{1});
    EXPECT_EQ(listOf(*mesh, 4), IdVector{0});
    EXPECT_TRUE(storageIsConsistent(*mesh));

    EXPECT_EQ(mesh->setVertexOfFace(1, 3, 0), -1); // a triangle has positions 0 to 2
    ASSERT_EQ(mesh->setVertexOfFace(1, 2, 0), 0);
    EXPECT_EQ(ids(*mesh->getPointerOfFace(1)), (Ids{1, 3, 0, 0}));
    EXPECT_EQ(listOf(*mesh, 0), (IdVector{0, 1}));
    EXPECT_TRUE(mesh->isIsolatedVertex(2));
    EXPECT_TRUE(storageIsConsistent(*mesh));
}

TEST(PolyHedronStorage, VertexQueries) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 6, 6}}, {{0, 1, 2}});
    ASSERT_EQ(mesh->getPointCloudI()->deletePoint(4, true), 0);
    EXPECT_EQ(mesh->getNumberOfIsolatedVertices(), 1);
    EXPECT_TRUE(mesh->hasIsolatedVertex());
    EXPECT_TRUE(mesh->isIsolatedVertex(3));
    EXPECT_TRUE(mesh->isIsolatedVertex(4));
    EXPECT_TRUE(mesh->isIsolatedVertex(17));
    EXPECT_FALSE(mesh->isIsolatedVertex(0));
    IdVector used;
    mesh->getNonIsolatedVertices(used);
    EXPECT_EQ(used, (IdVector{0, 1, 2}));

    std::int32_t id = -9;
    EXPECT_EQ(mesh->createVertex(Point3(5.05, 5, 5), id, 0.1, -1), 0);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfPointSlots(), 5);
    EXPECT_EQ(mesh->createVertex(Point3(7, 7, 7), id, -1), 0);
    EXPECT_EQ(id, 4); // the deleted slot, with a clean list
    EXPECT_TRUE(mesh->isIsolatedVertex(4));
    Point3 p;
    ASSERT_EQ(mesh->getCoordinatesOfPoint(4, p), 0);
    EXPECT_EQ(p, Point3(7, 7, 7));
    EXPECT_EQ(mesh->getCoordinatesOfPoint(5, p), -1);
}

TEST(PolyHedronStorage, RandomEditsKeepTheStorageConsistent) {
    // Creations and deletions against a model of the free slots.
    std::mt19937 random(12345);
    MeshPtr mesh(Facetta::PolyHedronFactory::createPolyHedron(3, 50));
    for (int i = 0; i < 50; ++i) {
        std::int32_t id = -1;
        ASSERT_EQ(mesh->createVertex(Point3(i, i % 7, i % 3), id, -1), 0);
    }
    std::deque<std::int32_t> freeSlots;
    std::uniform_int_distribution<int> pick(0, 49);
    for (int step = 0; step < 3000; ++step) {
        const int action = static_cast<int>(random() % 4);
        if (action < 2 || mesh->getNumberOfFaces() == 0) {
            IdVector v{pick(random), pick(random), pick(random)};
            if (action == 1) v.push_back(pick(random));
            std::int32_t id = -1;
            const int status = mesh->createFace(v, id, -1);
            if (status == -1) continue; // a vertex deleted on the way
            ASSERT_EQ(status, 0);
            const std::int32_t expected =
                freeSlots.empty() ? mesh->getNumberOfFaceSlots() - 1 : freeSlots.front();
            ASSERT_EQ(id, expected);
            if (!freeSlots.empty()) freeSlots.pop_front();
        } else {
            IdVector live;
            mesh->getAllIdOfFace(live);
            IdVector doomed;
            for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k)
                doomed.push_back(live[random() % live.size()]);
            std::sort(doomed.begin(), doomed.end());
            doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
            std::shuffle(doomed.begin(), doomed.end(), random);
            const bool dropVertices = action == 3;
            ASSERT_EQ(doomed.size() == 1 ? mesh->deleteFace(doomed[0], dropVertices, nullptr, true)
                                         : mesh->deleteFaces(doomed, dropVertices, nullptr, true),
                      0);
            for (std::int32_t f : doomed) freeSlots.push_back(f);
            if (dropVertices) {
                // Bring the deleted vertices back so that faces can still be made.
                while (mesh->getPointCloudI()->getNumberOfEffectivePoints() < 50) {
                    std::int32_t id = -1;
                    ASSERT_EQ(mesh->createVertex(Point3(0, 0, step), id, -1), 0);
                }
            }
        }
        ASSERT_TRUE(storageIsConsistent(*mesh)) << "step " << step;
    }
}

// A cloud that refuses to delete points.
class StubbornCloud : public Facetta::PointCloud {
public:
    explicit StubbornCloud(std::vector<Point3>& points) : Facetta::PointCloud(points, 3, nullptr) {}
    int deletePoint(std::int32_t, bool) override { return -9; }
};

TEST(PolyHedronStorage, FailedVertexDeletionLeavesTheFacesDeleted) {
    std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}};
    Facetta::PointCloudI* cloud = new StubbornCloud(points);
    std::vector<PolygonFaceS> faces{PolygonFaceS(0, 1, 2), PolygonFaceS(1, 3, 2), PolygonFaceS(2, 3, 4)};
    MeshPtr mesh(Facetta::PolyHedronFactory::createPolyHedron(cloud, faces, nullptr));
    ASSERT_TRUE(mesh);
    IdVector out;
    EXPECT_EQ(mesh->deleteFace(0, true, &out, true), -9);
    EXPECT_FALSE(mesh->isEffectiveFace(0));
    EXPECT_TRUE(storageIsConsistent(*mesh));
    EXPECT_EQ(mesh->deleteFaces({1, 2}, true, &out, true), -9);
    EXPECT_EQ(mesh->getNumberOfFaces(), 0);
    EXPECT_TRUE(storageIsConsistent(*mesh));
    std::int32_t id = -1;
    ASSERT_EQ(mesh->createFace({0, 1, 2}, id, -1), 0); // the vertices are still there
    EXPECT_EQ(id, 0);
}

TEST(PolyHedronStorage, CapacityConstructorChecksTheDimension) {
    for (int dimension : {2, 3}) {
        MeshPtr mesh(Facetta::PolyHedronFactory::createPolyHedron(dimension, 10));
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->getDimension(), dimension);
        EXPECT_FALSE(mesh->isParameterized());
    }
    for (int dimension : {0, 1, 4}) EXPECT_EQ(Facetta::PolyHedronFactory::createPolyHedron(dimension, 10), nullptr);
    EXPECT_EQ(Facetta::PolyHedronFactory::createPolyHedron(3, -1), nullptr);
}

} // namespace
