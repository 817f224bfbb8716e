// Model display data: grouping by material, the model box, chunking along
// the octree, the containers and selectors of each group kind, quadrangles in
// display and picking, and triangle-array parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include "material/CustomMaterialSelector.h"
#include "material/StanderdMaterialSelector.h"
#include "model/FaceColorElementContainer.h"
#include "model/OctreeNode3.h"
#include "model/OctreeQueries.h"
#include "model/PartDraw.h"
#include "model/PointContainer.h"
#include "model/ModelDisplayData.h"
#include "model/VertexColorContainer.h"

namespace {

using Point3 = Facetta::PolyHedronI::Point3;

Facetta::PolygonFaceS quad(int a, int b, int c, int d)
{
    Facetta::PolygonFaceS f;
    f[0] = a;
    f[1] = b;
    f[2] = c;
    f[3] = d;
    return f;
}

// The unit cube as six outward quadrangles: -x, +x, -y, +y, -z, +z.
std::unique_ptr<Facetta::PolyHedronI> unitCube()
{
    std::vector<Point3> p;
    for (int i = 0; i < 8; ++i)
        p.push_back(Point3{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
    std::vector<Facetta::PolygonFaceS> f = {quad(0, 4, 6, 2), quad(1, 3, 7, 5), quad(0, 1, 5, 4),
                                            quad(2, 6, 7, 3), quad(0, 2, 3, 1), quad(4, 5, 7, 6)};
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(p, f));
}

// n x n squares on z = 0 over [0, 1]^2, two triangles each.
std::unique_ptr<Facetta::PolyHedronI> grid(int n)
{
    std::vector<Point3> p;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            p.push_back(Point3{double(i) / n, double(j) / n, 0.0});
    std::vector<Facetta::PolygonFaceS> f;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            f.emplace_back(a, b, c);
            f.emplace_back(a, c, d);
        }
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(p, f));
}

void setMaterials(Facetta::PolyHedronI& mesh, const std::vector<int>& ids)
{
    ASSERT_EQ(mesh.enableAttribute(Facetta::eFaceAttrMaterial), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Facetta::FaceAttributeU v{};
        v.iValue = ids[i];
        ASSERT_EQ(mesh.setAttribute(static_cast<std::int32_t>(i), Facetta::eFaceAttrMaterial, v, true), 0);
    }
}

struct Model {
    explicit Model(std::unique_ptr<Facetta::PolyHedronI> mesh) : model(Ioxen::CreateDAOPolyHedron(std::move(mesh))) {}
    ~Model() { Ioxen::DeleteDAOPolyHedron(model); }
    Facetta::PolyHedronI& mesh() { return *model->GetPolyHedron(); }
    Ioxen::CDAOPolyHedronI* model;
};

struct Built {
    std::unique_ptr<PartDraw> part;
    float box[6];
    std::string out;
    std::vector<int> missing;
};

Built build(Model& m)
{
    Built b;
    auto& materials = Ioxen::CDAOMaterialManagerI::getDAOMaterialManager();
    testing::internal::CaptureStdout();
    b.part = buildModelPart(*m.model, materials, [&](int id) { b.missing.push_back(id); }, b.box, nullptr);
    b.out = testing::internal::GetCapturedStdout();
    return b;
}

std::vector<std::uint32_t> pick(PartDraw& part, const float* a, const float* b)
{
    std::vector<std::uint32_t> out;
    part.pickNearest(a, b, out, nullptr, nullptr);
    return out;
}

} // namespace

TEST(ModelDisplayDataTest, GroupsFollowTheFirstFaceOfEachMaterial)
{
    Model m(grid(2)); // faces 0..7
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<Facetta::FaceAttributeU> values;
    groupFacesByMaterial(m.mesh(), groups, values);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(values[0].iValue, -1);
    EXPECT_EQ(groups[0], (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

    setMaterials(m.mesh(), {3, 1, 3, 3, 1, 5, 3, 3});
    groupFacesByMaterial(m.mesh(), groups, values);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(values[0].iValue, 3);
    EXPECT_EQ(values[1].iValue, 1);
    EXPECT_EQ(values[2].iValue, 5);
    EXPECT_EQ(groups[0], (std::vector<std::int32_t>{0, 2, 3, 6, 7}));
    EXPECT_EQ(groups[1], (std::vector<std::int32_t>{1, 4}));
}

TEST(ModelDisplayDataTest, BoxMarginsAndTolerance)
{
    Model flat(grid(2));
    double box[6];
    std::vector<float> samples;
    modelDisplayBox(flat.mesh(), 8, box, samples);
    // 2 % of the unit extent in x and y; z is flat and takes the largest.
    const double expected[6] = {-0.02, -0.02, -0.02, 1.02, 1.02, 0.02};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(box[i], expected[i], 1e-7) << i;
    EXPECT_TRUE(samples.empty());

    struct Case {
        double box[6];
        int status;
        double tolerance;
    } cases[] = {{{0, 0, 0, 1, 2, 3}, 0, 1e-5},
                 {{0, 0, 0, 250, 1, 1}, 0, 1e-3},
                 {{0, 0, 0, 0.05, 0, 0}, 0, 1e-7},
                 {{0, 0, 0, 1e-15, 0, 0}, -1, 42}};
    for (const Case& c : cases) {
        double t = 42;
        EXPECT_EQ(modelTolerance(c.box, t), c.status);
        EXPECT_DOUBLE_EQ(t, c.tolerance);
    }
}

TEST(ModelDisplayDataTest, UnitCubeOfQuadranglesIsOneNodeDrawingAndPickingBothHalves)
{
    Model m(unitCube());
    Built b = build(m);
    EXPECT_NE(b.out.find("octreeNodeCount = 1\n"), std::string::npos) << b.out;
    for (const char* line : {" A:", " get AABB local:", "build create material group:", "build Octree part3:",
                             "build DrawContainer:"})
        EXPECT_NE(b.out.find(line), std::string::npos) << line;
    ASSERT_EQ(b.part->containers.size(), 1u);
    EXPECT_EQ(b.part->containers[0]->getCount(), 12u);
    EXPECT_EQ(b.part->octreeRoots.size(), 1u);
    EXPECT_EQ(b.part->selectors.size(), 1u);
    EXPECT_EQ(b.part->selectors[0]->materialId, -1);

    // Every quadrangle drawn as its two triangles: together they cover the
    // face, so the triangle areas add up to 6.
    double area = 0;
    for (std::uint64_t i = 0; i < 12; ++i) {
        float t[3][3];
        ASSERT_TRUE(b.part->containers[0]->getTriangle(i, t[0], t[1], t[2]));
        const double u[3] = {t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
        const double v[3] = {t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
        const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        area += std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / 2;
    }
    EXPECT_NEAR(area, 6.0, 1e-6);

    // Picks from outside through each face, near both of its diagonal halves.
    struct Case {
        float a[3], b[3];
        std::uint32_t face;
    } cases[] = {
        {{-1, 0.2f, 0.7f}, {0, 0.2f, 0.7f}, 0}, {{-1, 0.7f, 0.2f}, {0, 0.7f, 0.2f}, 0},
        {{2, 0.2f, 0.7f}, {1, 0.2f, 0.7f}, 1},  {{2, 0.7f, 0.2f}, {1, 0.7f, 0.2f}, 1},
        {{0.3f, -1, 0.8f}, {0.3f, 0, 0.8f}, 2}, {{0.8f, -1, 0.3f}, {0.8f, 0, 0.3f}, 2},
        {{0.3f, 2, 0.8f}, {0.3f, 1, 0.8f}, 3},  {{0.3f, 0.8f, -1}, {0.3f, 0.8f, 0}, 4},
        {{0.8f, 0.3f, -1}, {0.8f, 0.3f, 0}, 4}, {{0.3f, 0.8f, 2}, {0.3f, 0.8f, 1}, 5},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> hits = pick(*b.part, c.a, c.b);
        ASSERT_EQ(hits.size(), 2u) << c.face; // in and out of the cube
        EXPECT_EQ(hits[0], c.face);
    }
    // Through the common diagonal of both halves: each face once.
    const float from[3] = {0.5f, 0.5f, 2}, to[3] = {0.5f, 0.5f, 1};
    EXPECT_EQ(pick(*b.part, from, to), (std::vector<std::uint32_t>{5, 4}));

    // A quadrangle counts inside a sphere only with both of its triangles.
    struct Sphere {
        float centre[3], radius;
        std::vector<std::uint32_t> faces;
    } spheres[] = {{{0.5f, 0.5f, 1}, 0.72f, {5}},
                   {{0.75f, 0.25f, 1}, 0.8f, {}},
                   {{0.5f, 0.5f, 0.5f}, 0.9f, {0, 1, 2, 3, 4, 5}}};
    for (const Sphere& s : spheres) {
        std::vector<SphereHit> hits;
        const float q[3] = {0, 0, 0};
        EXPECT_EQ(collectTrianglesInSphere(b.part->octreeRoots[0], nullptr, q, s.centre, s.radius, hits),
                  !s.faces.empty());
        std::vector<std::uint32_t> faces;
        for (const SphereHit& h : hits)
            faces.push_back(h.index);
        std::sort(faces.begin(), faces.end());
        EXPECT_EQ(faces, s.faces);
    }
}

// A model of more than 60,000 faces splits into chunks along the octree:
// every face shows up in exactly one container, inside its node's box, and
// only a node that keeps children holds 60,000 or more of its subtree.
TEST(ModelDisplayDataTest, LargeModelsSplitIntoChunksPerMaterial)
{
    Model m(grid(200)); // 80,000 triangles
    std::vector<int> ids(80000);
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = i < 70000 ? -1 : -2;
    setMaterials(m.mesh(), ids);
    Built b = build(m);
    ASSERT_EQ(b.part->octreeRoots.size(), 2u);
    ASSERT_EQ(b.part->selectors.size(), 2u);
    EXPECT_EQ(b.part->octreeNodes.size(), b.part->containers.size());
    EXPECT_NE(b.out.find("octreeNodeCount = " + std::to_string(b.part->octreeNodes.size()) + "\n"),
              std::string::npos);
    EXPECT_GT(b.part->containers.size(), 2u);

    std::multiset<std::uint32_t> faces;
    for (OctreeNode3* node : b.part->octreeNodes) {
        if (!node->hasChildren()) {
            EXPECT_LT(node->countTriangles(true), 60000u);
        }
        for (std::uint32_t f : node->triangleIndices())
            faces.insert(f);
    }
    EXPECT_EQ(faces.size(), 80000u);
    EXPECT_EQ(std::set<std::uint32_t>(faces.begin(), faces.end()).size(), 80000u);

    std::uint64_t drawn = 0;
    for (auto* c : b.part->containers) {
        drawn += c->getCount();
        const DrawTools::BoundingBox box = c->getBounds();
        for (std::uint64_t i = 0; i < c->getCount(); ++i) {
            float t[3][3];
            c->getTriangle(i, t[0], t[1], t[2]);
            for (auto& v : t)
                for (int a = 0; a < 3; ++a) {
                    EXPECT_GE(v[a], box.min[a]);
                    EXPECT_LE(v[a], box.max[a]);
                }
        }
    }
    EXPECT_EQ(drawn, 80000u);
    // The two groups' selectors carry their ids.
    EXPECT_EQ(b.part->selectors[0]->materialId, -1);
    EXPECT_EQ(b.part->selectors[1]->materialId, -2);
    // Picking any face reports that face first.
    for (std::uint32_t f : {0u, 777u, 39999u, 70001u, 79999u}) {
        float t[3][3];
        ASSERT_TRUE(m.mesh().getNumberOfFaces() > 0);
        Facetta::PolygonFaceS face;
        m.mesh().getPolygonFace(static_cast<std::int32_t>(f), face);
        for (int k = 0; k < 3; ++k) {
            Point3 p;
            m.mesh().getCoordinatesOfPoint(face[k], p);
            for (int a = 0; a < 3; ++a)
                t[k][a] = static_cast<float>(p[a]);
        }
        const float c[3] = {(t[0][0] + t[1][0] + t[2][0]) / 3, (t[0][1] + t[1][1] + t[2][1]) / 3, 0};
        const float a[3] = {c[0], c[1], 1};
        const std::vector<std::uint32_t> hits = pick(*b.part, a, c);
        ASSERT_FALSE(hits.empty()) << f;
        EXPECT_EQ(hits[0], f);
    }
}

TEST(ModelDisplayDataTest, SelectorsAndContainersFollowTheGroupMaterial)
{
    auto& materials = Ioxen::CDAOMaterialManagerI::getDAOMaterialManager();
    materials.clear();
    Chromat::MaterialI* red = Chromat::MaterialFactory::createGeneralMaterial(materials);
    ASSERT_NE(red, nullptr);
    const float colour[3] = {1, 0, 0};
    red->setColorMode(0);
    red->setDiffuseColor(colour);
    const int redId = red->getId();
    const int unknownId = redId + 7;

    Model m(grid(2));
    setMaterials(m.mesh(), {redId, redId, unknownId, unknownId, -10000, -10000, -10000, -10000});
    Facetta::PointCloudI* cloud = m.mesh().getPointCloudI();
    ASSERT_EQ(cloud->enableAttribute(10001), 0);
    for (std::int32_t v = 0; v < 9; ++v) {
        Facetta::PointAttributeU c{};
        c.fValue[0] = 0.1f * v;
        c.fValue[1] = 0.5f;
        c.fValue[2] = 1.0f;
        ASSERT_EQ(cloud->setAttribute(v, 10001, c, true), 0);
    }
    Built b = build(m);
    EXPECT_EQ(b.missing, std::vector<int>{unknownId});
    ASSERT_EQ(b.part->selectors.size(), 3u);
    auto* custom = dynamic_cast<DrawTools::CustomMaterialSelector*>(b.part->selectors[0]);
    ASSERT_NE(custom, nullptr);
    EXPECT_FLOAT_EQ(custom->frontMaterial.diffuse[0], 1.0f);
    EXPECT_EQ(b.part->selectors[1]->materialId, unknownId);
    EXPECT_EQ(b.part->selectors[2]->materialId, -10000);

    ASSERT_EQ(b.part->containers.size(), 3u);
    for (auto* c : b.part->containers) {
        auto* vc = dynamic_cast<DrawTools::VertexColorContainer*>(c);
        ASSERT_NE(vc, nullptr);
        const bool faceColour = dynamic_cast<DrawTools::FaceColorElementContainer*>(c) != nullptr;
        EXPECT_EQ(faceColour, c->selector == b.part->selectors[0]);
        // Only the vertex-colour group carries colours, read per vertex.
        const bool vertexColour = c->selector == b.part->selectors[2];
        EXPECT_EQ(vc->colours != nullptr, vertexColour);
        if (vertexColour) {
            for (std::uint64_t i = 0; i < vc->count; ++i)
                for (int k = 0; k < 3; ++k) {
                    const float* p = vc->vertices + 9 * i + 3 * k;
                    const int vertex = static_cast<int>(p[0] * 2 + 0.5f) + 3 * static_cast<int>(p[1] * 2 + 0.5f);
                    EXPECT_FLOAT_EQ(vc->colours[9 * i + 3 * k], 0.1f * vertex);
                    EXPECT_FLOAT_EQ(vc->colours[9 * i + 3 * k + 2], 1.0f);
                }
        }
        // Normals are the face normal at each vertex.
        for (std::uint64_t i = 0; i < vc->count; ++i)
            EXPECT_FLOAT_EQ(vc->normals[9 * i + 8], 1.0f);
    }
    materials.clear();
}

TEST(ModelDisplayDataTest, TriangleArraysBuildOneTreeAndACoarseLead)
{
    // The unit cube as twelve triangles.
    Model m(unitCube());
    std::vector<float> v, n;
    for (std::int32_t f = 0; f < 6; ++f) {
        Facetta::PolygonFaceS face;
        m.mesh().getPolygonFace(f, face);
        Point3 normal;
        m.mesh().getNormalOfFace(f, normal);
        for (int h = 0; h < 2; ++h)
            for (int k : {0, h + 1, h + 2}) {
                Point3 p;
                m.mesh().getCoordinatesOfPoint(face[k], p);
                for (int a = 0; a < 3; ++a) {
                    v.push_back(static_cast<float>(p[a]));
                    n.push_back(static_cast<float>(normal[a]));
                }
            }
    }
    const float lo[3] = {-0.1f, -0.1f, -0.1f}, hi[3] = {1.1f, 1.1f, 1.1f};
    testing::internal::CaptureStdout();
    auto part = buildTrianglePart(12, n.data(), v.data(), nullptr, 2, n.data(), v.data(), lo, hi);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("octreeNodeCount = 1\n"), 0u) << out;
    ASSERT_EQ(part->containers.size(), 2u);
    EXPECT_TRUE(part->containers[0]->isLead());
    EXPECT_EQ(part->containers[0]->getCount(), 2u);
    EXPECT_EQ(part->containers[1]->getCount(), 12u);
    EXPECT_TRUE(part->selectors.empty());
    const float a[3] = {0.3f, 0.8f, 2}, b[3] = {0.3f, 0.8f, 1};
    const std::vector<std::uint32_t> hits = pick(*part, a, b);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_TRUE(hits[0] == 10 || hits[0] == 11) << hits[0]; // a triangle of the +z face
}

// The indexed form of a container draws the same triangles as its
// per-corner arrays: the same corners in the same turning order (rotations
// only, so front and back stay), and each triangle's last vertex carries the
// triangle's normal, which flat shading lights it with.
TEST(ModelDisplayDataTest, IndexedFormKeepsEveryTriangleWithItsNormalLast)
{
    using Corner = std::array<float, 3>;
    using Key = std::array<Corner, 3>;
    // The turn of a triangle that starts at its smallest corner.
    const auto canonical = [](Key t) {
        const auto first = std::min_element(t.begin(), t.end()) - t.begin();
        std::rotate(t.begin(), t.begin() + first, t.end());
        return t;
    };
    struct Case {
        const char* name;
        std::unique_ptr<Facetta::PolyHedronI> mesh;
        std::size_t points;
    };
    Case cases[] = {{"cube of quadrangles", unitCube(), 8}, {"grid", grid(8), 81}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m(std::move(c.mesh));
        Built b = build(m);
        for (DrawTools::ElementContainerIF* base : b.part->containers) {
            auto* container = dynamic_cast<DrawTools::VertexColorContainer*>(base);
            ASSERT_NE(container, nullptr);
            const std::vector<float>& v = container->indexedVertices;
            const std::vector<std::uint32_t>& index = container->indexedTriangles;
            ASSERT_EQ(index.size(), 3 * container->count);
            // Corners are shared: one vertex of its own per triangle at most,
            // beyond the model's points.
            EXPECT_LE(v.size() / 6, container->count + c.points);
            std::multiset<Key> plain, indexed;
            std::map<Key, Corner> normals;
            for (std::uint64_t i = 0; i < container->count; ++i) {
                Key t;
                for (int k = 0; k < 3; ++k)
                    std::copy(container->vertices + 9 * i + 3 * k, container->vertices + 9 * i + 3 * k + 3,
                              t[k].begin());
                plain.insert(canonical(t));
                std::copy(container->normals + 9 * i, container->normals + 9 * i + 3, normals[canonical(t)].begin());
            }
            for (std::size_t i = 0; i < index.size(); i += 3) {
                Key t;
                for (int k = 0; k < 3; ++k) {
                    ASSERT_LT(6 * index[i + k] + 5, v.size());
                    std::copy(v.begin() + 6 * index[i + k], v.begin() + 6 * index[i + k] + 3, t[k].begin());
                }
                const Key key = canonical(t);
                indexed.insert(key);
                const Corner last = {v[6 * index[i + 2] + 3], v[6 * index[i + 2] + 4], v[6 * index[i + 2] + 5]};
                EXPECT_EQ(last, normals[key]) << "triangle " << i / 3;
            }
            EXPECT_EQ(indexed, plain);
        }
    }
}
