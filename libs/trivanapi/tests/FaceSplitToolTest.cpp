#include "EditTestMeshes.h"

#include <trivanapi/FaceSplitToolI.h>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <ioxen/CDAOMaterialManagerI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

using namespace EditMeshes;
using TrivanApi::CrossPoint;
using TrivanApi::FaceSplitToolI;
using Point2 = Numerix::PointT<double, 2>;

namespace {

const Point3 kDown(0, 0, -1);

std::vector<Point3> above(std::initializer_list<std::pair<double, double>> xy, double z = 5.0)
{
    std::vector<Point3> out;
    for (auto [x, y] : xy)
        out.emplace_back(x, y, z);
    return out;
}

std::vector<std::int32_t> allFaces(const Facetta::PolyHedronI& mesh)
{
    std::vector<std::int32_t> ids;
    mesh.getAllIdOfFace(ids);
    return ids;
}

// Every directed edge once, normals along +z, total area as given.
void expectCleanFlatSheet(const Facetta::PolyHedronI& mesh, double area, const char* what)
{
    std::set<std::pair<std::int32_t, std::int32_t>> directed;
    double sum = 0.0;
    for (std::int32_t f : allFaces(mesh)) {
        std::vector<std::int32_t> ids;
        ASSERT_EQ(0, mesh.getVerticesOfFace(f, ids, true));
        for (std::size_t k = 0; k < ids.size(); ++k)
            EXPECT_TRUE(directed.insert({ids[k], ids[(k + 1) % ids.size()]}).second)
                << what << ": edge " << ids[k] << "-" << ids[(k + 1) % ids.size()] << " twice the same way";
        Point3 n;
        double a = 0.0;
        ASSERT_EQ(0, mesh.getNormalOfFace(f, n, &a));
        EXPECT_NEAR(1.0, n[2], 1e-9) << what << ": face " << f;
        sum += a;
    }
    EXPECT_NEAR(area, sum, 1e-9) << what;
}

// The tool over the mesh, split along the line; the records of split.
std::vector<CrossPoint> crossings(FaceSplitToolI& tool, Facetta::PolyHedronI& mesh, const std::vector<Point3>& line,
                                  double tolerance = 1e-6)
{
    tool.setPolyHedron(&mesh);
    std::vector<CrossPoint> records;
    EXPECT_EQ(0, tool.split(allFaces(mesh), line, kDown, tolerance, records, nullptr));
    return records;
}

int registerMaterial(int colourMode)
{
    auto& manager = Ioxen::CDAOMaterialManagerI::getDAOMaterialManager();
    Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(manager);
    EXPECT_NE(nullptr, material);
    material->setColorMode(colourMode);
    return material->getId();
}

} // namespace

TEST(FaceSplitTool, ReplacesCrossedFacesByTwoThreeOrFour)
{
    struct Case {
        const char* name;
        MeshPtr (*make)();
        std::vector<Point3> line;
        int faces, vertices;
        double area;
    };
    auto strip = [] { return sheet(3, 1); };
    auto triangle = [] {
        return makeMesh({Point3(0, 0, 0), Point3(4, 0, 0), Point3(0, 4, 0)}, {Facetta::PolygonFaceS(0, 1, 2)});
    };
    const Case cases[] = {
        // Along the strip: four faces crossed twice (three triangles each),
        // the two end faces once (two each); five new vertices shared.
        {"two records a face", strip, above({{0.2, 0.5}, {2.8, 0.5}}), 16, 13, 3.0},
        // Through vertex 5: the bottom crossing alone splits face 0 in two.
        {"one record and snapped ones", strip, above({{1.05, 1.1}, {0.45, -0.1}}), 7, 9, 3.0},
        // In by the left edge, out by the bottom, back past it, out by the
        // long edge: three records, four triangles (isolated, so oriented by
        // the reference normal).
        {"three records", triangle, above({{-1, 1}, {1, 1}, {1.5, -1}, {3, -1}, {3, 2}}), 4, 6, 8.0},
    };
    for (const Case& c : cases) {
        MeshPtr mesh = c.make();
        std::unique_ptr<FaceSplitToolI> tool(FaceSplitToolI::createFaceSplitTool());
        std::vector<CrossPoint> records = crossings(*tool, *mesh, c.line);
        ASSERT_EQ(0, tool->splitWithAttributes(records, mesh.get(), false)) << c.name;
        EXPECT_EQ(c.faces, mesh->getNumberOfFaces()) << c.name;
        EXPECT_EQ(c.vertices, mesh->getPointCloudI()->getNumberOfEffectivePoints()) << c.name;
        expectCleanFlatSheet(*mesh, c.area, c.name);
        for (const CrossPoint& r : records)
            EXPECT_EQ(0, r.onVertex) << "snapped records are removed";
    }
}

TEST(FaceSplitTool, MoveUpAndSnappedRecords)
{
    MeshPtr mesh = sheet(3, 1);
    std::unique_ptr<FaceSplitToolI> tool(FaceSplitToolI::createFaceSplitTool());
    std::vector<CrossPoint> records = crossings(*tool, *mesh, above({{1.05, 1.1}, {0.45, -0.1}}, 2.0));
    // The line lies at z = 2: the new vertex and the snapped vertex 5 rise to it.
    ASSERT_EQ(0, tool->splitWithAttributes(records, mesh.get(), true));
    Point3 p;
    mesh->getCoordinatesOfPoint(5, p);
    EXPECT_NEAR(2.0, p[2], 1e-12);
    mesh->getCoordinatesOfPoint(8, p);
    EXPECT_NEAR(0.5, p[0], 1e-9);
    EXPECT_NEAR(2.0, p[2], 1e-12);

    // A record without a finite depth stays at its crossing point.
    MeshPtr flat = sheet(3, 1);
    records = crossings(*tool, *flat, above({{0.2, 0.5}, {2.8, 0.5}}, 2.0));
    for (CrossPoint& r : records)
        r.depth = std::numeric_limits<double>::infinity();
    ASSERT_EQ(0, tool->splitWithAttributes(records, flat.get(), true));
    for (std::int32_t v = 8; v < 13; ++v) {
        flat->getCoordinatesOfPoint(v, p);
        EXPECT_EQ(0.0, p[2]);
    }

    // Nothing but snapped records: -1, nothing split, snapped vertex moved.
    MeshPtr other = sheet(3, 1);
    CrossPoint snapped;
    snapped.faceId = 0;
    snapped.vertexId1 = 5;
    snapped.vertexId2 = 1;
    snapped.onVertex = 2;
    snapped.depth = -3.0;
    std::vector<CrossPoint> onlySnapped{snapped};
    EXPECT_EQ(-1, tool->splitWithAttributes(onlySnapped, other.get(), true));
    EXPECT_TRUE(onlySnapped.empty());
    EXPECT_EQ(6, other->getNumberOfFaces());
    other->getCoordinatesOfPoint(1, p);
    EXPECT_NEAR(3.0, p[2], 1e-12) << "moved to depth -3 along (0, 0, -1)";
}

TEST(FaceSplitTool, StatusesWithoutMeshOrLine)
{
    std::unique_ptr<FaceSplitToolI> tool(FaceSplitToolI::createFaceSplitTool());
    std::vector<CrossPoint> records;
    EXPECT_EQ(-94, tool->split({0}, above({{0, 0}, {1, 1}}), kDown, 1e-6, records, nullptr));
    EXPECT_EQ(-94, tool->splitWithAttributes(records, nullptr, false));
    MeshPtr mesh = sheet(3, 1);
    tool->setPolyHedron(mesh.get());
    EXPECT_EQ(-2, tool->split({0}, above({{0.5, 0.5}}), kDown, 1e-6, records, nullptr));
    EXPECT_EQ(-1, tool->splitWithAttributes(records, mesh.get(), false)) << "no records";
}

TEST(FaceSplitTool, TexturedFacesCarryUVsAndMaterial)
{
    // A strip with UV (x / 3, y), every face texture-mapped.
    std::vector<Point3> points;
    std::vector<Point2> uvs;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 3; ++i) {
            points.emplace_back(i, j, 0.0);
            uvs.emplace_back(i / 3.0, j);
        }
    std::vector<Facetta::PolygonFaceS> faces;
    for (int i = 0; i < 3; ++i) {
        faces.emplace_back(i, i + 1, i + 5);
        faces.emplace_back(i, i + 5, i + 4);
    }
    std::vector<Facetta::PolygonFaceS> uvFaces = faces;
    std::vector<std::int32_t> relation{0, 1, 2, 3, 4, 5};
    std::unique_ptr<Facetta::ParameterizedPolyHedronI> mesh(
        Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvs, faces, uvFaces, relation));
    ASSERT_TRUE(mesh);
    const int textured = registerMaterial(1);
    Facetta::FaceAttributeU value{};
    value.iValue = textured;
    ASSERT_GE(mesh->enableAttribute(Facetta::eFaceAttrMaterial, &value), 0);

    std::unique_ptr<FaceSplitToolI> tool(FaceSplitToolI::createFaceSplitTool());
    std::vector<CrossPoint> records = crossings(*tool, *mesh, above({{0.2, 0.5}, {2.8, 0.3}}));
    ASSERT_EQ(0, tool->splitWithAttributes(records, mesh.get(), false));
    EXPECT_EQ(16, mesh->getNumberOfFaces());
    expectCleanFlatSheet(*mesh, 3.0, "textured");
    for (std::int32_t f : allFaces(*mesh)) {
        ASSERT_NE(-1, mesh->getUVFaceId(f)) << f;
        std::vector<std::int32_t> ids;
        mesh->getVerticesOfFace(f, ids, true);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            Point3 p;
            Point2 uv;
            mesh->getCoordinatesOfPoint(ids[k], p);
            ASSERT_EQ(0, mesh->getUVCoordinateOfCorner(f, static_cast<int>(k), uv));
            EXPECT_NEAR(p[0] / 3.0, uv[0], 1e-12) << f;
            EXPECT_NEAR(p[1], uv[1], 1e-12) << f;
        }
        Facetta::FaceAttributeU m{};
        ASSERT_EQ(0, mesh->getAttribute(f, Facetta::eFaceAttrMaterial, m, true));
        EXPECT_EQ(textured, m.iValue);
    }
    // Each new vertex sits on an edge between two textured faces: one UV
    // vertex for each.
    for (std::int32_t v = 8; v < 13; ++v)
        EXPECT_EQ(2, mesh->getNumberOfUVVertices(v)) << v;
}

TEST(FaceSplitTool, VertexColoursFromTheMaterialAttributeWhereverItSits)
{
    // Another face attribute comes first, so the material id is not at index 0.
    MeshPtr mesh = sheet(3, 1);
    Facetta::FaceAttributeU first{};
    first.iValue = 7;
    ASSERT_GE(mesh->enableAttribute(20001, &first), 0);
    Facetta::FaceAttributeU byVertices{};
    byVertices.iValue = -10000;
    ASSERT_GE(mesh->enableAttribute(Facetta::eFaceAttrMaterial, &byVertices), 0);
    int index = -1;
    ASSERT_TRUE(mesh->isEnabledAttribute(Facetta::eFaceAttrMaterial, &index));
    ASSERT_NE(0, index);
    // Colours linear in x and y, so a blend along an edge is exact.
    Facetta::PointCloudI* cloud = mesh->getPointCloudI();
    ASSERT_GE(cloud->enableAttribute(10001), 0);
    auto colourAt = [](const Point3& p) { return std::array<float, 4>{float(p[0] / 3), float(p[1]), 0.25f, 1.0f}; };
    for (std::int32_t v = 0; v < 8; ++v) {
        Point3 p;
        mesh->getCoordinatesOfPoint(v, p);
        Facetta::PointAttributeU c{};
        const auto rgba = colourAt(p);
        std::copy(rgba.begin(), rgba.end(), c.fValue);
        ASSERT_EQ(0, cloud->setAttribute(v, 10001, c, true));
    }

    std::unique_ptr<FaceSplitToolI> tool(FaceSplitToolI::createFaceSplitTool());
    std::vector<CrossPoint> records = crossings(*tool, *mesh, above({{0.2, 0.5}, {2.8, 0.3}}));
    ASSERT_EQ(0, tool->splitWithAttributes(records, mesh.get(), false));
    expectCleanFlatSheet(*mesh, 3.0, "coloured");
    for (std::int32_t v = 0; v < 13; ++v) {
        Point3 p;
        mesh->getCoordinatesOfPoint(v, p);
        Facetta::PointAttributeU c{};
        ASSERT_EQ(0, cloud->getAttribute(v, 10001, c, true));
        const auto rgba = colourAt(p);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(rgba[static_cast<std::size_t>(k)], c.fValue[k], 1e-6) << "vertex " << v << " channel " << k;
    }
    for (std::int32_t f : allFaces(*mesh)) {
        Facetta::FaceAttributeU m{}, other{};
        ASSERT_EQ(0, mesh->getAttribute(f, Facetta::eFaceAttrMaterial, m, true));
        ASSERT_EQ(0, mesh->getAttribute(f, 20001, other, true));
        EXPECT_EQ(-10000, m.iValue);
        EXPECT_EQ(7, other.iValue);
    }
}

TEST(FaceSplitTool, ConstantColourMaterialIsCopied)
{
    MeshPtr mesh = sheet(3, 1);
    const int plain = registerMaterial(0);
    Facetta::FaceAttributeU value{};
    value.iValue = plain;
    ASSERT_GE(mesh->enableAttribute(Facetta::eFaceAttrMaterial, &value), 0);
    std::unique_ptr<FaceSplitToolI> tool(FaceSplitToolI::createFaceSplitTool());
    std::vector<CrossPoint> records = crossings(*tool, *mesh, above({{0.2, 0.5}, {2.8, 0.5}}));
    ASSERT_EQ(0, tool->splitWithAttributes(records, mesh.get(), false));
    for (std::int32_t f : allFaces(*mesh)) {
        Facetta::FaceAttributeU m{};
        ASSERT_EQ(0, mesh->getAttribute(f, Facetta::eFaceAttrMaterial, m, true));
        EXPECT_EQ(plain, m.iValue);
    }
    // The vertex colours it enabled start white.
    Facetta::PointAttributeU c{};
    ASSERT_EQ(0, mesh->getPointCloudI()->getAttribute(9, 10001, c, true));
    EXPECT_EQ(1.0f, c.fValue[0]);
}

TEST(FaceSplitTool, FailedStepPrintsItsLineAndDeletesNothing)
{
    MeshPtr mesh = sheet(3, 1);
    std::unique_ptr<FaceSplitToolI> tool(FaceSplitToolI::createFaceSplitTool());
    CrossPoint record;
    record.faceId = 999; // no such face: its opposite vertex cannot be found
    record.vertexId1 = 5;
    record.vertexId2 = 1;
    record.point = Point3(1, 0.5, 0);
    record.depth = -5.0;
    std::vector<CrossPoint> records{record};
    testing::internal::CaptureStdout();
    EXPECT_EQ(-50, tool->splitWithAttributes(records, mesh.get(), false));
    EXPECT_EQ("\xE3\x83\x95\xE3\x82\xA7\xE3\x82\xA4\xE3\x82\xB9\xE3\x82\x92\xE4\xBD\x9C\xE6\x88\x90\xE3\x81\xA7\xE3"
              "\x81\x8D\xE3\x81\xAA\xE3\x81\x8B\xE3\x81\xA3\xE3\x81\x9F\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(6, mesh->getNumberOfFaces());
}
