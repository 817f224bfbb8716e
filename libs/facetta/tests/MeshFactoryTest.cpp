#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/SubPolyS.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PolyHedronTestSupport.h"

using namespace FacettaMeshTest;
using Facetta::FaceAttributeU;
using Facetta::IdMap;
using Facetta::PolygonFaceS;
using Facetta::PolyHedronFactory;

namespace {

using Ids = std::array<std::int32_t, 4>;
using IdVector = std::vector<std::int32_t>;

FaceAttributeU material(std::int32_t v) {
    FaceAttributeU a{};
    a.iValue = v;
    return a;
}

// Triangles over random vertices of a random cloud, some faces deleted.
MeshPtr randomMesh(int vertices, int faces, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    std::uniform_int_distribution<std::int32_t> vertex(0, vertices - 1);
    std::vector<Point3> points;
    points.reserve(static_cast<std::size_t>(vertices));
    for (int i = 0; i < vertices; ++i) points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    std::vector<PolygonFaceS> records;
    records.reserve(static_cast<std::size_t>(faces));
    for (int i = 0; i < faces; ++i) records.emplace_back(vertex(random), vertex(random), vertex(random));
    return MeshPtr(PolyHedronFactory::createPolyHedron(points, records));
}

// Face i of the dense copy is the i-th effective face of the source, renamed
// through the map; every vertex of the copy sits where its source vertex did.
void expectDenseCopyOf(const Facetta::PolyHedronI& source, const Facetta::PolyHedronI& copy, const IdMap& map) {
    IdVector live;
    source.getAllIdOfFace(live);
    ASSERT_EQ(copy.getNumberOfFaceSlots(), static_cast<int>(live.size()));
    EXPECT_FALSE(copy.hasDeletedFace());
    ASSERT_EQ(copy.getPointCloudI()->getNumberOfPointSlots(), static_cast<int>(map.size()));
    // The map as a table from old to new ids, for a plain comparison loop.
    std::vector<std::int32_t> newOf(static_cast<std::size_t>(source.getPointCloudI()->getNumberOfPointSlots()), -1);
    for (const auto& [from, to] : map) {
        ASSERT_GE(from, 0);
        ASSERT_LT(static_cast<std::size_t>(from), newOf.size());
        newOf[static_cast<std::size_t>(from)] = to;
        ASSERT_EQ(Point3(source.getPointerOfPoint(from)), Point3(copy.getPointerOfPoint(to)));
    }
    std::int32_t firstMismatch = -1;
    for (std::size_t i = 0; i < live.size() && firstMismatch < 0; ++i) {
        const PolygonFaceS& from = *source.getPointerOfFace(live[i]);
        const PolygonFaceS& to = *copy.getPointerOfFace(static_cast<std::int32_t>(i));
        for (int k = 0; k < 4; ++k)
            if (newOf[static_cast<std::size_t>(from.mVtxId[k])] != to.mVtxId[k]) firstMismatch = static_cast<std::int32_t>(i);
    }
    EXPECT_EQ(firstMismatch, -1);
}

TEST(MeshFactory, DenseCopyOfALargeMeshMatchesFaceByFace) {
    MeshPtr mesh = randomMesh(150000, 300000, 99);
    ASSERT_TRUE(mesh);
    mesh->enableAttribute(10002);
    for (std::int32_t f = 0; f < 300000; f += 3) mesh->setAttribute(f, 10002, material(f), true);
    IdVector doomed;
    for (std::int32_t f = 5; f < 300000; f += 7) doomed.push_back(f);
    ASSERT_EQ(mesh->deleteFaces(doomed, false, nullptr, true), 0);

    IdMap map{{-5, -5}};
    MeshPtr dense(PolyHedronFactory::createNonHomeomorphicPolyHedron(*mesh, &map, true));
    ASSERT_TRUE(dense);
    expectDenseCopyOf(*mesh, *dense, map);
    EXPECT_FALSE(dense->hasIsolatedVertex());
    EXPECT_TRUE(storageIsConsistent(*dense));
    IdVector live;
    mesh->getAllIdOfFace(live);
    for (std::size_t i = 0; i < live.size(); i += 1001) {
        FaceAttributeU a{}, b{};
        ASSERT_EQ(mesh->getAttribute(live[i], 10002, a, true), 0);
        ASSERT_EQ(dense->getAttribute(static_cast<std::int32_t>(i), 10002, b, true), 0);
        EXPECT_EQ(a.iValue, b.iValue);
    }

    // Without deleted faces the copy keeps every id and maps each vertex onto itself.
    IdMap identity;
    MeshPtr again(PolyHedronFactory::createNonHomeomorphicPolyHedron(*dense, &identity, false));
    ASSERT_TRUE(again);
    expectDenseCopyOf(*dense, *again, identity);
    std::int32_t differing = 7;
    EXPECT_EQ(dense->compareMesh(again.get(), differing), 0);
    EXPECT_EQ(differing, -1);
}

TEST(MeshFactory, ExactCopyKeepsIdsAndDeletedSlots) {
    MeshPtr mesh = makeStrip(4);
    ASSERT_EQ(mesh->deleteFaces({2, 5}, false, nullptr, true), 0);
    std::int32_t isolated = -1;
    mesh->createVertex(Point3(9, 9, 9), isolated, -1);
    mesh->enableAttribute(10001);
    MeshPtr copy(PolyHedronFactory::createPolyHedron(*mesh, true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getNumberOfFaceSlots(), 8);
    EXPECT_FALSE(copy->isEffectiveFace(2));
    EXPECT_FALSE(copy->isEffectiveFace(5));
    EXPECT_TRUE(copy->isEqual(mesh.get()));
    EXPECT_TRUE(copy->isEnabledAttribute(10001));
    EXPECT_TRUE(copy->isIsolatedVertex(isolated));
    EXPECT_TRUE(storageIsConsistent(*copy));
    // The free slots keep their order.
    std::int32_t id = -1;
    ASSERT_EQ(copy->createFace({0, 1, 2}, id, -1), 0);
    EXPECT_EQ(id, 2);

    MeshPtr bare(PolyHedronFactory::createPolyHedron(*mesh, false));
    EXPECT_FALSE(bare->hasAttribute());

    IdMap map;
    MeshPtr dense(PolyHedronFactory::createNonHomeomorphicPolyHedron(*mesh, &map, false));
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->getNumberOfFaceSlots(), 6);
    EXPECT_EQ(map.size(), 10u); // every used vertex; not the isolated one
    EXPECT_EQ(map.count(isolated), 0u);
    expectDenseCopyOf(*mesh, *dense, map);
}

TEST(MeshFactory, SubMeshCopiesTheListedFacesInListOrder) {
    MeshPtr mesh = makeStrip(4);
    Facetta::SubPolyS sub;
    sub.mMasterSP = mesh.get();
    sub.mFaceIds = {7, 3};
    IdMap map;
    MeshPtr part(PolyHedronFactory::createPolyHedron(sub, &map, false));
    ASSERT_TRUE(part);
    // 7 = (6, 9, 7) and 3 = (2, 5, 3): new vertex ids follow the first use.
    EXPECT_EQ(ids(*part->getPointerOfFace(0)), (Ids{0, 1, 2, 2}));
    EXPECT_EQ(ids(*part->getPointerOfFace(1)), (Ids{3, 4, 5, 5}));
    EXPECT_EQ(map, (IdMap{{6, 0}, {9, 1}, {7, 2}, {2, 3}, {5, 4}, {3, 5}}));
    EXPECT_EQ(Point3(part->getPointerOfPoint(1)), Point3(4, 1, 0));
    EXPECT_TRUE(storageIsConsistent(*part));

    ASSERT_EQ(mesh->deleteFace(3, false, nullptr, true), 0);
    EXPECT_EQ(PolyHedronFactory::createPolyHedron(sub, &map, false), nullptr);
    sub.mMasterSP = nullptr;
    sub.mFaceIds = {0};
    EXPECT_EQ(PolyHedronFactory::createPolyHedron(sub, &map, false), nullptr);
}

TEST(MeshFactory, AlignedGrid) {
    const std::vector<Point3> six{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    const struct {
        bool orientation;
        std::vector<Ids> faces;
    } cases[] = {
        {true, {{0, 1, 4, 4}, {4, 3, 0, 0}, {1, 2, 5, 5}, {5, 4, 1, 1}}},
        {false, {{0, 4, 1, 1}, {4, 0, 3, 3}, {1, 5, 2, 2}, {5, 1, 4, 4}}},
    };
    for (const auto& c : cases) {
        MeshPtr grid(PolyHedronFactory::createAlignedMesh(six, 3, 2, c.orientation));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->getPointCloudI()->getNumberOfPoints(), 6);
        ASSERT_EQ(grid->getNumberOfFaces(), 4);
        for (std::int32_t f = 0; f < 4; ++f) EXPECT_EQ(ids(*grid->getPointerOfFace(f)), c.faces[f]);
        Point3 n;
        ASSERT_EQ(grid->getNormalOfFace(0, n, nullptr), 0);
        EXPECT_EQ(n[2], c.orientation ? 1.0 : -1.0);
    }
    const std::vector<Point3> five(six.begin(), six.begin() + 5);
    EXPECT_EQ(PolyHedronFactory::createAlignedMesh(five, 3, 2, true), nullptr);
    EXPECT_EQ(PolyHedronFactory::createAlignedMesh(six, -3, -2, true), nullptr);
    const std::vector<Point3> three(six.begin(), six.begin() + 3);
    MeshPtr row(PolyHedronFactory::createAlignedMesh(three, 3, 1, true));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getPointCloudI()->getNumberOfPoints(), 3);
    EXPECT_EQ(row->getNumberOfFaceSlots(), 0);
}

TEST(MeshFactory, TakingOverArraysBuildsTheIncidenceLists) {
    std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    std::vector<PolygonFaceS> faces{PolygonFaceS(0, 1, 2), quad(1, 3, 2, 0)};
    MeshPtr mesh(PolyHedronFactory::createPolyHedron(points, faces));
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(faces.empty());
    EXPECT_TRUE(storageIsConsistent(*mesh));

    std::vector<Point3> p2{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<Numerix::PolygonT<int, 3>> triangles{{0, 1, 2}, {0, 2, 1}};
    std::unique_ptr<Facetta::PolyHedronI> fromTriangles = PolyHedronFactory::createPolyHedron(p2, triangles);
    ASSERT_TRUE(fromTriangles);
    EXPECT_EQ(ids(*fromTriangles->getPointerOfFace(1)), (Ids{0, 2, 1, 1}));
    EXPECT_TRUE(storageIsConsistent(*fromTriangles));

    std::vector<Point3> p3{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<PolygonFaceS> f3{PolygonFaceS(0, 1, 2)};
    std::vector<std::vector<std::int32_t>> lists{{0}, {0}, {0}};
    MeshPtr prepared(PolyHedronFactory::createPolyHedron(p3, f3, lists));
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(lists.empty());
    EXPECT_TRUE(storageIsConsistent(*prepared));

    std::vector<Point3> p4{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 3, 3}};
    const std::vector<std::int32_t> deadPoint{3};
    Facetta::PointCloudI* cloud = Facetta::PointCloudFactory::createPointCloud(p4, 3, &deadPoint);
    std::vector<PolygonFaceS> f4{PolygonFaceS(0, 1, 2), PolygonFaceS(0, 2, 1)};
    const std::vector<std::int32_t> deadFace{0};
    MeshPtr overCloud(PolyHedronFactory::createPolyHedron(cloud, f4, &deadFace));
    ASSERT_TRUE(overCloud);
    EXPECT_EQ(cloud, nullptr);
    EXPECT_FALSE(overCloud->isEffectiveFace(0));
    EXPECT_EQ(overCloud->getNumberOfFaces(), 1);
    EXPECT_TRUE(storageIsConsistent(*overCloud));
}

TEST(MeshFactory, MalformedInputGivesNull) {
    using Records = std::vector<PolygonFaceS>;
    const std::vector<Point3> three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const Records& bad : {Records{PolygonFaceS(0, 1, 3)}, Records{PolygonFaceS(-1, 1, 2)},
                               Records{quad(0, 1, 2, 7)}, Records{PolygonFaceS()}}) {
        std::vector<Point3> points = three;
        Records faces = bad;
        EXPECT_EQ(PolyHedronFactory::createPolyHedron(points, faces), nullptr);
        points = three;
        faces = bad;
        std::vector<std::vector<std::int32_t>> lists(3);
        EXPECT_EQ(PolyHedronFactory::createPolyHedron(points, faces, lists), nullptr);
        points = three;
        faces = bad;
        Facetta::PointCloudI* cloud = Facetta::PointCloudFactory::createPointCloud(points, 3, nullptr);
        EXPECT_EQ(PolyHedronFactory::createPolyHedron(cloud, faces, nullptr), nullptr);
        EXPECT_NE(cloud, nullptr); // not taken over
        delete cloud;
    }
    {
        std::vector<Point3> points = three;
        std::vector<Numerix::PolygonT<int, 3>> triangles{{0, 1, 2}, {0, 1, 3}};
        EXPECT_FALSE(PolyHedronFactory::createPolyHedron(points, triangles));
    }
    {
        std::vector<Point3> points = three;
        Records faces{PolygonFaceS(0, 1, 2)};
        std::vector<std::vector<std::int32_t>> lists{{0}, {1}, {0}}; // names a face that does not exist
        EXPECT_EQ(PolyHedronFactory::createPolyHedron(points, faces, lists), nullptr);
    }
    {
        std::vector<Point3> points = three;
        const std::vector<std::int32_t> deadPoint{2};
        Facetta::PointCloudI* cloud = Facetta::PointCloudFactory::createPointCloud(points, 3, &deadPoint);
        Records faces{PolygonFaceS(0, 1, 2)};
        EXPECT_EQ(PolyHedronFactory::createPolyHedron(cloud, faces, nullptr), nullptr); // live face on a dead vertex
        const std::vector<std::int32_t> deadFace{1};
        EXPECT_EQ(PolyHedronFactory::createPolyHedron(cloud, faces, &deadFace), nullptr);
        delete cloud;
        Facetta::PointCloudI* none = nullptr;
        EXPECT_EQ(PolyHedronFactory::createPolyHedron(none, faces, nullptr), nullptr);
    }
}

} // namespace
