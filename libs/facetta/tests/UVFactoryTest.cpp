// Factory functions of UV-parameterised meshes and of shell copies.
#include "UVMeshTestSupport.h"

#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/SubPolyS.h>

using namespace FacettaUVTest;
using Facetta::PolyHedronFactory;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

namespace {

std::vector<std::array<std::int32_t, 4>> records(const Facetta::PolyHedronI& mesh) {
    std::vector<std::array<std::int32_t, 4>> out;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) out.push_back(FacettaMeshTest::ids(*mesh.getPointerOfFace(f)));
    return out;
}

// UV coordinates of every paired face, in face order.
std::vector<std::vector<Point2>> uvImage(const ParameterizedPolyHedronI& mesh) {
    std::vector<std::vector<Point2>> out;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        std::vector<Point2> uvs;
        if (mesh.getUVCoordinatesOfFace(f, uvs) == 0) out.push_back(uvs);
    }
    return out;
}

bool sameImage(const std::vector<std::vector<Point2>>& a, const std::vector<std::vector<Point2>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size() || !std::equal(a[i].begin(), a[i].end(), b[i].begin())) return false;
    return true;
}

} // namespace

TEST(UVFactory, CopiesOfAParameterisedMeshKeepTheirUV) {
    UVMeshPtr source = makeUVGrid(3, 2, 2);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->deleteFace(1, false, nullptr, true), 0);
    ASSERT_EQ(source->deleteFace(6, false, nullptr, true), 0);
    const auto image = uvImage(*source);

    struct Case {
        const char* name;
        MeshPtr copy;
        bool keepsIds;
    };
    Facetta::IdMap map;
    Case cases[] = {
        {"exact copy", MeshPtr(PolyHedronFactory::createPolyHedron(*source, true)), true},
        {"dense copy", MeshPtr(PolyHedronFactory::createNonHomeomorphicPolyHedron(*source, &map, true)), false},
        {"parameterised exact copy", MeshPtr(PolyHedronFactory::createParameterizedPolyHedron(*source, true)), true},
        {"parameterised dense copy",
         MeshPtr(PolyHedronFactory::createNonHomeomorphicParameterizedPolyHedron(*source, nullptr, true)), false},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(c.copy) << c.name;
        ASSERT_TRUE(c.copy->isParameterized()) << c.name;
        const auto& copy = dynamic_cast<const ParameterizedPolyHedronI&>(*c.copy);
        EXPECT_TRUE(uvSideIsConsistent(copy)) << c.name;
        EXPECT_TRUE(sameImage(uvImage(copy), image)) << c.name;
        EXPECT_EQ(copy.hasDeletedFace(), c.keepsIds) << c.name;
        EXPECT_EQ(copy.getNumberOfFaces(), source->getNumberOfFaces()) << c.name;
        EXPECT_EQ(seamsOf(copy).size(), seamsOf(*source).size()) << c.name;
        if (c.keepsIds) {
            EXPECT_EQ(records(copy), records(*source)) << c.name;
            for (std::int32_t f = 0; f < source->getNumberOfFaceSlots(); ++f)
                EXPECT_EQ(copy.getUVFaceId(f), source->getUVFaceId(f)) << c.name;
        } else {
            // Compact on both sides: UV face i pairs with face i.
            EXPECT_EQ(copy.getUVPolyHedron()->getNumberOfFaceSlots(), copy.getNumberOfFaces()) << c.name;
            for (std::int32_t f = 0; f < copy.getNumberOfFaceSlots(); ++f) EXPECT_EQ(copy.getUVFaceId(f), f) << c.name;
        }
    }
    EXPECT_EQ(map.size(), 12u);
}

TEST(UVFactory, CopiesOfListedFacesAndShells) {
    UVMeshPtr source = makeUVGrid(3, 1, 1);
    ASSERT_TRUE(source);
    ASSERT_EQ(source->deleteUVFaceOfFace(5, nullptr, true), 0);
    Facetta::SubPolyS sub;
    sub.mMasterSP = source.get();
    sub.mFaceIds = {5, 0, 3};
    Facetta::IdMap map;
    MeshPtr copy(PolyHedronFactory::createPolyHedron(sub, &map, true));
    ASSERT_TRUE(copy && copy->isParameterized());
    const auto& uvCopy = dynamic_cast<const ParameterizedPolyHedronI&>(*copy);
    EXPECT_EQ(uvCopy.getNumberOfFaces(), 3);
    EXPECT_EQ(uvCopy.getUVFaceId(0), -1);
    EXPECT_EQ(uvCopy.getUVFaceId(1), 0);
    EXPECT_EQ(uvCopy.getUVFaceId(2), 1);
    EXPECT_TRUE(uvSideIsConsistent(uvCopy));

    std::unique_ptr<Facetta::PolyShellI> shell(Facetta::PolyShellI::createPolyShell(source.get(), {0, 1, 2}, false));
    ASSERT_TRUE(shell);
    MeshPtr fromShell(PolyHedronFactory::createPolyHedron(*shell, nullptr, true));
    ASSERT_TRUE(fromShell && fromShell->isParameterized());
    const auto& shellCopy = dynamic_cast<const ParameterizedPolyHedronI&>(*fromShell);
    for (std::int32_t f = 0; f < 3; ++f) {
        std::vector<Point2> a, b;
        ASSERT_EQ(shellCopy.getUVCoordinatesOfFace(f, a), 0);
        ASSERT_EQ(source->getUVCoordinatesOfFace(f, b), 0);
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << f;
    }
    UVMeshPtr typed(PolyHedronFactory::createParameterizedPolyHedron(*shell, nullptr, true));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->getNumberOfFaces(), 3);

    // Without a mesh there is nothing to copy.
    Facetta::SubPolyS empty;
    EXPECT_EQ(PolyHedronFactory::createPolyHedron(empty, nullptr, true), nullptr);
    EXPECT_EQ(PolyHedronFactory::createParameterizedPolyHedron(empty, nullptr, true), nullptr);
    std::unique_ptr<Facetta::PolyShellI> orphan(Facetta::PolyShellI::createPolyShell(nullptr, {0}, false));
    ASSERT_TRUE(orphan);
    EXPECT_EQ(PolyHedronFactory::createPolyHedron(*orphan, nullptr, true), nullptr);
    EXPECT_EQ(PolyHedronFactory::createParameterizedPolyHedron(*orphan, nullptr, true), nullptr);

    // A plain mesh's shell copy stays plain.
    FacettaMeshTest::MeshPtr plain = FacettaMeshTest::makeStrip(2);
    std::unique_ptr<Facetta::PolyShellI> plainShell(Facetta::PolyShellI::createPolyShell(plain.get(), {1, 2}, false));
    MeshPtr plainCopy(PolyHedronFactory::createPolyHedron(*plainShell, nullptr, false));
    ASSERT_TRUE(plainCopy);
    EXPECT_FALSE(plainCopy->isParameterized());
    EXPECT_EQ(plainCopy->getNumberOfFaces(), 2);
}

TEST(UVFactory, TheUnusedIdTablesChangeNothing) {
    auto make = [](bool withTables) {
        std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        std::vector<Point2> uvPoints{{0, 0}, {1, 0}, {0, 1}};
        std::vector<PolygonFaceS> faces{PolygonFaceS(0, 1, 2)}, uvFaces{PolygonFaceS(0, 1, 2)};
        std::vector<std::int32_t> relation{0};
        std::vector<std::vector<std::int32_t>> a{{7}}, b{{8, 9}};
        UVMeshPtr mesh(withTables ? PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces,
                                                                                     a, b, relation)
                                  : PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces,
                                                                                     relation));
        EXPECT_TRUE(points.empty() && uvPoints.empty() && faces.empty() && uvFaces.empty() && relation.empty());
        return mesh;
    };
    UVMeshPtr plain = make(false), tabled = make(true);
    ASSERT_TRUE(plain && tabled);
    EXPECT_EQ(records(*plain), records(*tabled));
    EXPECT_TRUE(sameImage(uvImage(*plain), uvImage(*tabled)));
}

TEST(UVFactory, TakingOverACloud) {
    std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    Facetta::PointCloudI* cloud = Facetta::PointCloudFactory::createPointCloud(points, 3);
    ASSERT_TRUE(cloud);
    std::vector<PolygonFaceS> faces{PolygonFaceS(0, 1, 2), PolygonFaceS(1, 3, 2)};
    const std::vector<std::int32_t> deleted{0};
    UVMeshPtr mesh(PolyHedronFactory::createParameterizedPolyHedron(cloud, faces, &deleted));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(cloud, nullptr);
    EXPECT_EQ(mesh->getNumberOfFaces(), 1);
    EXPECT_EQ(mesh->getUVFaceId(1), -1);

    Facetta::PointCloudI* none = nullptr;
    std::vector<PolygonFaceS> more{PolygonFaceS(0, 1, 2)};
    EXPECT_EQ(PolyHedronFactory::createParameterizedPolyHedron(none, more, nullptr), nullptr);
}
