// UV faces of a region by mean-value coordinates: fixed border points, free
// vertices as the weighted mean of their rings, reuse of existing UV vertices
// and rewriting of existing UV faces; regions the weights cannot handle fail
// before anything is created.
#include "UVMeshTestSupport.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/SubPolyS.h>

#include <cmath>
#include <utility>

using namespace FacettaUVTest;
using Facetta::PolyHedronOperator;

namespace {

using Constraints = std::vector<std::pair<std::int32_t, Point2>>;

// A parameterised mesh; uvFaces[i] (when given) is the UV face of face i over
// uvPoints, an empty entry leaves face i without UV face.
UVMeshPtr makeUVMesh(std::vector<Point3> points, const std::vector<std::vector<std::int32_t>>& faces,
                     std::vector<Point2> uvPoints = {}, const std::vector<std::vector<std::int32_t>>& uvFaces = {}) {
    std::vector<PolygonFaceS> records, uvRecords;
    std::vector<std::int32_t> relation;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        records.emplace_back(faces[f][0], faces[f][1], faces[f][2]);
        if (f < uvFaces.size() && !uvFaces[f].empty()) {
            relation.push_back(static_cast<std::int32_t>(uvRecords.size()));
            uvRecords.emplace_back(uvFaces[f][0], uvFaces[f][1], uvFaces[f][2]);
        } else {
            relation.push_back(-1);
        }
    }
    UVMeshPtr mesh(Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, records, uvRecords,
                                                                             relation));
    EXPECT_TRUE(mesh);
    return mesh;
}

Facetta::SubPolyS regionOf(Facetta::PolyHedronI* mesh, std::vector<std::int32_t> faces) {
    Facetta::SubPolyS region;
    region.mMasterSP = mesh;
    region.mFaceIds = std::move(faces);
    return region;
}

// UV point of corner c of face f.
Point2 cornerUV(const ParameterizedPolyHedronI& mesh, std::int32_t f, int c) {
    Point2 uv;
    EXPECT_EQ(mesh.getUVCoordinateOfCorner(f, c, uv), 0) << "face " << f << " corner " << c;
    return uv;
}

// Vertex 0 at the origin inside a ring of K vertices on a circle, K triangles
// (0, i, i+1), oriented counter-clockwise.
UVMeshPtr makeFan(int K, double z0 = 0.0) {
    std::vector<Point3> points{Point3{0.0, 0.0, z0}};
    std::vector<std::vector<std::int32_t>> faces;
    for (int i = 0; i < K; ++i) {
        const double t = 2.0 * M_PI * i / K;
        points.emplace_back(std::cos(t), std::sin(t), 0.0);
        faces.push_back({0, 1 + i, 1 + (i + 1) % K});
    }
    return makeUVMesh(points, faces);
}

} // namespace

TEST(MVCUVFaceCreator, AllVerticesConstrainedMakesOnlyConstraintVerticesAndFaces) {
    UVMeshPtr mesh = makeUVMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    const Constraints constraints{{0, Point2{0.1, 0.2}}, {1, Point2{0.7, 0.2}}, {2, Point2{0.1, 0.9}}};
    auto region = regionOf(mesh.get(), {0});
    ASSERT_EQ(PolyHedronOperator::PolyMVCUVFaceCreator(constraints, region), 0);
    ASSERT_GE(mesh->getUVFaceId(0), 0);
    EXPECT_EQ(mesh->getUVPolyHedron()->getPointCloudI()->getNumberOfPoints(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(cornerUV(*mesh, 0, c)[0], constraints[static_cast<std::size_t>(c)].second[0]);
        EXPECT_EQ(cornerUV(*mesh, 0, c)[1], constraints[static_cast<std::size_t>(c)].second[1]);
    }
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
}

TEST(MVCUVFaceCreator, SymmetricRingGivesEqualWeights) {
    UVMeshPtr mesh = makeFan(4);
    // Any UV points on the ring: equal weights make the centre their mean.
    const Constraints constraints{
        {1, Point2{0.9, 0.4}}, {2, Point2{0.3, 1.1}}, {3, Point2{-0.2, 0.35}}, {4, Point2{0.5, -0.6}}};
    auto region = regionOf(mesh.get(), {0, 1, 2, 3});
    ASSERT_EQ(PolyHedronOperator::PolyMVCUVFaceCreator(constraints, region), 0);
    Point2 mean{0.0, 0.0};
    for (const auto& c : constraints) mean = mean + c.second * 0.25;
    for (std::int32_t f = 0; f < 4; ++f) {
        const Point2 centre = cornerUV(*mesh, f, 0);
        EXPECT_NEAR(centre[0], mean[0], 1e-14);
        EXPECT_NEAR(centre[1], mean[1], 1e-14);
    }
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
}

TEST(MVCUVFaceCreator, UnevenRingFollowsFloaterWeights) {
    // Centre off the origin and lifted: weights by the half-angle tangents
    // over the edge lengths, computed here independently from the angles.
    UVMeshPtr mesh = makeFan(5, 0.4);
    Point3 centre{0.2, -0.1, 0.4};
    ASSERT_EQ(mesh->getPointCloudI()->setCoordinatesOfPoint(0, centre, true), 0);
    Constraints constraints;
    std::vector<Point3> ring;
    for (int i = 0; i < 5; ++i) {
        const double t = 2.0 * M_PI * i / 5;
        constraints.emplace_back(1 + i, Point2{0.5 + 0.5 * std::cos(t), 0.5 + 0.3 * std::sin(t)});
        ring.emplace_back(std::cos(t), std::sin(t), 0.0);
    }
    Point2 expected{0.0, 0.0};
    double sum = 0.0;
    for (int j = 0; j < 5; ++j) {
        const Point3 e = ring[static_cast<std::size_t>(j)] - centre;
        const Point3 before = ring[static_cast<std::size_t>((j + 4) % 5)] - centre;
        const Point3 after = ring[static_cast<std::size_t>((j + 1) % 5)] - centre;
        const double a = std::acos(before.dot(e) / (before.length() * e.length()));
        const double b = std::acos(after.dot(e) / (after.length() * e.length()));
        const double w = (std::tan(a / 2) + std::tan(b / 2)) / e.length();
        expected = expected + constraints[static_cast<std::size_t>(j)].second * w;
        sum += w;
    }
    expected = expected * (1.0 / sum);
    auto region = regionOf(mesh.get(), {0, 1, 2, 3, 4});
    ASSERT_EQ(PolyHedronOperator::PolyMVCUVFaceCreator(constraints, region), 0);
    EXPECT_NEAR(cornerUV(*mesh, 2, 0)[0], expected[0], 1e-13);
    EXPECT_NEAR(cornerUV(*mesh, 2, 0)[1], expected[1], 1e-13);
}

TEST(MVCUVFaceCreator, ConstraintReusesOnlyAnExactlyEqualUVVertex) {
    // Face 0 carries UV; face 1 is the region, sharing vertices 1 and 2.
    const std::vector<Point2> uv{{0.0, 0.0}, {0.5, 0.0}, {0.0, 0.5}};
    UVMeshPtr mesh = makeUVMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}}, uv,
                                {{0, 1, 2}, {}});
    const Point2 q1 = uv[1];
    const Point2 q2{std::nextafter(uv[2][0], 1.0), uv[2][1]}; // differs in the last bit
    const Constraints constraints{{1, q1}, {3, Point2{0.5, 0.5}}, {2, q2}};
    auto region = regionOf(mesh.get(), {1});
    ASSERT_EQ(PolyHedronOperator::PolyMVCUVFaceCreator(constraints, region), 0);
    EXPECT_EQ(mesh->getNumberOfUVVertices(1), 1);
    EXPECT_EQ(mesh->getNumberOfUVVertices(2), 2);
    std::int32_t reused = -1, fresh = -1;
    Point2 at;
    ASSERT_EQ(mesh->getUVVertexOfFace(1, 1, reused, at), 0);
    EXPECT_EQ(reused, 1);
    ASSERT_EQ(mesh->getUVVertexOfFace(1, 2, fresh, at), 0);
    EXPECT_NE(fresh, 2);
    EXPECT_EQ(at[0], q2[0]);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
}

TEST(MVCUVFaceCreator, ExistingUVFaceKeepsItsIdAndIsRewritten) {
    UVMeshPtr mesh = makeFan(4);
    // Give every fan face a UV face of its own before the call.
    for (std::int32_t f = 0; f < 4; ++f) {
        std::vector<std::int32_t> uvIds;
        for (int c = 0; c < 3; ++c) {
            std::int32_t id = -1;
            ASSERT_EQ(mesh->createUVVertex(Point2{9.0 + f, 9.0 + c}, id, -1), 0);
            uvIds.push_back(id);
        }
        ASSERT_EQ(mesh->createUVFace(uvIds, f), 0);
    }
    std::vector<std::int32_t> before;
    for (std::int32_t f = 0; f < 4; ++f) before.push_back(mesh->getUVFaceId(f));
    const Constraints constraints{{1, Point2{1, 0}}, {2, Point2{0, 1}}, {3, Point2{-1, 0}}, {4, Point2{0, -1}}};
    auto region = regionOf(mesh.get(), {0, 1, 2, 3});
    ASSERT_EQ(PolyHedronOperator::PolyMVCUVFaceCreator(constraints, region), 0);
    const Facetta::PolyHedronI& uvSide = *mesh->getUVPolyHedron();
    for (std::int32_t f = 0; f < 4; ++f) {
        EXPECT_EQ(mesh->getUVFaceId(f), before[static_cast<std::size_t>(f)]);
        const PolygonFaceS& record = *uvSide.getPointerOfFace(mesh->getUVFaceId(f));
        EXPECT_EQ(record[3], record[2]);
        EXPECT_NEAR(cornerUV(*mesh, f, 0).length(), 0.0, 1e-14);
        const Point2 ring = constraints[static_cast<std::size_t>(f)].second;
        EXPECT_EQ(cornerUV(*mesh, f, 1)[0], ring[0]);
        EXPECT_EQ(cornerUV(*mesh, f, 1)[1], ring[1]);
    }
    // The UV mesh's incidence follows the rewritten records.
    std::vector<std::int32_t> around;
    std::int32_t centreUV = -1;
    Point2 at;
    ASSERT_EQ(mesh->getUVVertexOfFace(0, 0, centreUV, at), 0);
    ASSERT_EQ(uvSide.getAdjacentFacesOfVertex(centreUV, around), 0);
    EXPECT_EQ(around.size(), 4u);
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(uvSide));
}

// Regions outside what the weights handle fail before creating anything.
struct RegionFault {
    const char* name;
    std::vector<std::int32_t> regionFaces;
    std::vector<std::int32_t> constrained; // ring vertices given UV points
    bool parameterised;
    int status;
};

class MVCUVFaceCreatorFaults : public ::testing::TestWithParam<RegionFault> {};

TEST_P(MVCUVFaceCreatorFaults, NothingIsCreated) {
    const RegionFault c = GetParam();
    // Centre 0 with a closed ring 1..5.
    UVMeshPtr mesh = makeFan(5);
    Constraints constraints;
    for (std::int32_t v : c.constrained) constraints.emplace_back(v, Point2{0.1 * v, 0.2});
    std::unique_ptr<Facetta::PolyHedronI> plain;
    Facetta::SubPolyS region = regionOf(mesh.get(), c.regionFaces);
    if (!c.parameterised) {
        plain.reset(Facetta::PolyHedronFactory::createPolyHedron(*mesh->get3DPolyHedron(), false));
        region.mMasterSP = plain.get();
    }
    EXPECT_EQ(PolyHedronOperator::PolyMVCUVFaceCreator(constraints, region), c.status);
    EXPECT_EQ(mesh->getUVPolyHedron()->getPointCloudI()->getNumberOfPoints(), 0);
    for (std::int32_t f = 0; f < 5; ++f) EXPECT_LT(mesh->getUVFaceId(f), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, MVCUVFaceCreatorFaults,
    ::testing::Values(
        // Ring vertex 5 unconstrained: a free vertex with an open fan.
        RegionFault{"FreeBorderVertex", {0, 1, 2, 3, 4}, {1, 2, 3, 4}, true, -9},
        // Faces 3 and 4 outside the region: ring vertex 5 is no region vertex.
        RegionFault{"UnknownRingVertex", {0, 1, 2}, {1, 2, 3, 4}, true, -9},
        RegionFault{"NotParameterised", {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, false, -1},
        RegionFault{"DeletedRegionFace", {0, 1, 7}, {1, 2, 3, 4, 5}, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });
