// The base command's drawing helpers: which shapes each makes, in what
// order, with which ids and pick records.

#include "FakeWindow.h"

#include "frame/StageBaseCommand1.h"

#include <facetta/PolyHedronFactory.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <trivanapi/TvSystemOperator.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/PolygonFaceS.h>
#include <numerix/PointT.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using stagefw::display::Color;
using stagefw::display::Shape;
using Point3 = Numerix::PointT<double, 3>;

class DrawCommand : public StageBaseCommand1 {
public:
    DrawCommand() : StageBaseCommand1(L"Draw", L"draw.html") { setName("Draw"); }
    void work(Ioxen::CDAOPolyHedronI* model) { workingModel = model; }
    void setBox(const double box[6])
    {
        hasReferenceBox = true;
        std::memcpy(referenceBox, box, sizeof(referenceBox));
    }
};

struct CommandDeleter {
    void operator()(DrawCommand* command) const { command->release(); }
};

class DrawingHelperTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    std::unique_ptr<DrawCommand, CommandDeleter> command{new DrawCommand()};
    std::vector<Shape> list;
};

// A row of unit squares in z = 0, each split into two triangles; with a
// quadrangle appended when asked.
std::unique_ptr<Facetta::PolyHedronI> strip(int triangles, bool withQuad = false)
{
    std::vector<Point3> points;
    const int columns = (triangles + 1) / 2 + 1;
    for (int i = 0; i < columns; ++i) {
        points.emplace_back(i, 0.0, 0.0);
        points.emplace_back(i, 1.0, 0.0);
    }
    std::vector<Facetta::PolygonFaceS> faces;
    for (int t = 0; t < triangles; ++t) {
        const int i = t / 2;
        if (t % 2 == 0)
            faces.emplace_back(2 * i, 2 * i + 2, 2 * i + 3);
        else
            faces.emplace_back(2 * i, 2 * i + 3, 2 * i + 1);
    }
    if (withQuad) {
        const int base = static_cast<int>(points.size());
        points.emplace_back(0.0, 2.0, 0.0);
        points.emplace_back(1.0, 2.0, 0.0);
        points.emplace_back(1.0, 3.0, 0.0);
        points.emplace_back(0.0, 3.0, 0.0);
        Facetta::PolygonFaceS quad;
        for (int k = 0; k < 4; ++k)
            quad[k] = base + k;
        faces.push_back(quad);
    }
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

std::string textOf(const Shape& shape)
{
    std::string out;
    for (wchar_t c : shape.textLines.at(0))
        out += static_cast<char>(c);
    return out;
}

float vertexFloat(const Shape& shape, std::size_t index)
{
    float value;
    std::memcpy(&value, &shape.vertexArray.at(index), sizeof(value));
    return value;
}

TEST_F(DrawingHelperTest, PointsNeedAtLeastOnePointAndRecordAPlaneFacingAwayFromTheBox)
{
    std::uint64_t id = 1000000;
    std::vector<ShapePickRecord> records;
    EXPECT_FALSE(command->drawPoints({}, list, Color(), 1, &id, &records));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(id, 1000000u);

    const std::vector<Point3> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}};
    // Without a box the fitted normal stays as computed; with a box above
    // the points it must point down, with one below up.
    ASSERT_TRUE(command->drawPoints(square, list, Color(), 1, &id, &records));
    ASSERT_EQ(records.size(), 1u);
    const double computed = records[0].normal[2];
    EXPECT_NEAR(std::fabs(computed), 1.0, 1e-12);
    for (double boxZ : {5.0, -5.0}) {
        const double box[6] = {0, 0, boxZ - 1, 2, 2, boxZ + 1};
        command->setBox(box);
        ASSERT_TRUE(command->drawPoints(square, list, Color(), 1, &id, &records));
        EXPECT_NEAR(records.back().normal[2], boxZ > 0 ? -1.0 : 1.0, 1e-12);
    }
    EXPECT_EQ(id, 1000003u);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].getID(), 1000000u);
    EXPECT_EQ(list[0].getNumVertex(), 5u);
    EXPECT_EQ(records[0].id, 1000000u);
    EXPECT_NEAR(records[0].origin[0], 1.0, 1e-12);
    // The farthest point from the centre, first of equals.
    EXPECT_EQ(records[0].reference[0], 0.0);
    EXPECT_EQ(records[0].reference[1], 0.0);
}

TEST_F(DrawingHelperTest, EdgesWithAnUnreadableVertexDrawNeitherLineNorMidpoint)
{
    auto mesh = strip(2);
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(command->drawEdges(*mesh, {{0, 2}, {0, 999}, {1, 3}}, list, true));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].getShapeType(), stagefw::display::LineShape);
    EXPECT_EQ(list[1].getShapeType(), stagefw::display::LineShape);
    EXPECT_EQ(list[2].getShapeType(), stagefw::display::MarkerShape);
    EXPECT_EQ(list[2].getMarkerType(), 8);
    ASSERT_EQ(list[2].getNumVertex(), 2u);
    EXPECT_EQ(vertexFloat(list[2], 0), 0.5f);
    EXPECT_EQ(vertexFloat(list[2], 4), 1.0f);

    // With ids: one item per drawn edge; the record normal is the face normal
    // (both faces of the inner edge face +z) and the reference the second vertex.
    list.clear();
    std::uint64_t id = 7;
    std::vector<ShapePickRecord> records;
    ASSERT_TRUE(command->drawEdgesWithId(*mesh, {{0, 3}, {5, 999}}, list, true, &id, &records));
    EXPECT_EQ(id, 8u);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].getID(), 7u);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(std::fabs(records[0].normal[2]), 1.0, 1e-12);
    EXPECT_EQ(records[0].reference[0], 1.0);
    EXPECT_EQ(records[0].reference[1], 1.0);
}

TEST_F(DrawingHelperTest, FacesAreTakenByStepAndAnyFailureAddsNothing)
{
    auto mesh = strip(5);
    ASSERT_TRUE(mesh);
    const Color blue(0, 0, 255, 255);
    ASSERT_TRUE(command->drawFaces(*mesh, {0, 1, 2, 3, 4}, list, &blue, 2));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].getShapeType(), stagefw::display::ColorTriangleShape);
    EXPECT_EQ(list[0].getNumVertex(), 3u);
    const auto& records = list[0].getTriangleArray();
    ASSERT_EQ(records.size(), 9u);
    EXPECT_EQ(records[0].b, 255);
    EXPECT_EQ(records[0].a, 0);
    // Face 2 starts at x = 1, face 4 at x = 2.
    EXPECT_EQ(records[3].x, 1.0f);
    EXPECT_EQ(records[6].x, 2.0f);

    list.clear();
    EXPECT_FALSE(command->drawFaces(*mesh, {0, 42}, list, nullptr, 1));
    EXPECT_FALSE(command->drawFaces(*mesh, {0}, list, nullptr, 0));
    EXPECT_TRUE(list.empty());

    auto withQuad = strip(1, true);
    ASSERT_TRUE(command->drawFaces(*withQuad, {0, 1}, list, nullptr, 1));
    EXPECT_EQ(list[0].getNumVertex(), 3u);
    EXPECT_EQ(list[0].getTriangleArray()[0].r, 200);
}

TEST_F(DrawingHelperTest, AttributeFacesFillTwelvePerShapeAndPutTheLastFilledFirst)
{
    auto mesh = strip(30);
    ASSERT_TRUE(mesh);
    std::vector<std::int32_t> faces;
    std::vector<float> values;
    for (int f = 0; f < 30; ++f) {
        faces.push_back(f);
        values.insert(values.end(), {float(f), float(f), float(f)});
    }
    Shape earlier;
    earlier.setMarker(1, Color(), 0.0, 0.0, 0.0);
    list.push_back(earlier);
    ASSERT_TRUE(command->drawAttributeFaces(*mesh, faces, values, list, "heat", 1));
    ASSERT_EQ(list.size(), 4u);
    const std::size_t expected[3] = {6, 12, 12};
    const float firstValue[3] = {24.0f, 12.0f, 0.0f};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(list[s].getShapeType(), stagefw::display::AttributeTriangleShape);
        EXPECT_EQ(list[s].getNumVertex(), expected[s]) << s;
        EXPECT_EQ(list[s].getTriangleArray().at(0).attribute, firstValue[s]) << s;
    }
    EXPECT_EQ(list[3].getShapeType(), stagefw::display::MarkerShape);
    // The refresh names the list with its history type, not the display target.
    ASSERT_EQ(fake::world().listRefreshes.size(), 1u);
    EXPECT_EQ(fake::world().listRefreshes[0], std::make_pair(std::string("heat"), 0));

    // Too few values is refused before anything is drawn.
    EXPECT_FALSE(command->drawAttributeFaces(*mesh, faces, std::vector<float>(10), list, "heat", 0));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_TRUE(command->drawAttributeFaces(*mesh, {}, {}, list, "heat", 0));
    EXPECT_EQ(list.size(), 4u);
}

TEST_F(DrawingHelperTest, OpacityModeThreeIsOpaqueAnyOtherTakesTheColourAlpha)
{
    const std::vector<Point3> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const Color halfRed(255, 0, 0, 128);
    const struct {
        int mode;
        stagefw::display::ShapeType kind;
        unsigned char alpha;
    } cases[] = {{3, stagefw::display::ColorTriangleShape, 255},
                 {0, stagefw::display::ColorTriangleAlphaShape, 128},
                 {1, stagefw::display::ColorTriangleAlphaShape, 128}};
    for (const auto& c : cases) {
        list.clear();
        ASSERT_TRUE(command->drawColorTriangles({0, 1, 2, 2, 1, 3}, vertices, halfRed, list, c.mode));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].getShapeType(), c.kind) << c.mode;
        EXPECT_EQ(list[0].getNumVertex(), 2u);
        EXPECT_EQ(list[0].getTriangleArray()[5].a, c.alpha) << c.mode;
    }
    // A quadrangle record gives (a, b, c) and (c, d, a).
    Facetta::PolygonFaceS quad;
    for (int k = 0; k < 4; ++k)
        quad[k] = std::array<int, 4>{0, 1, 3, 2}[k];
    list.clear();
    ASSERT_TRUE(command->drawColorFaces({quad}, vertices, halfRed, list, 3));
    const auto& t = list.at(0).getTriangleArray();
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[3].x, 1.0f); // c = vertex 3
    EXPECT_EQ(t[3].y, 1.0f);
    EXPECT_EQ(t[5].x, 0.0f); // a = vertex 0
    // Bad indices are refused.
    EXPECT_FALSE(command->drawColorTriangles({0, 1, 9}, vertices, halfRed, list, 3));
    EXPECT_FALSE(command->drawColorTriangles({0, 1}, vertices, halfRed, list, 3));
    const std::vector<Color> perVertex = {Color(1, 2, 3, 4), Color(5, 6, 7, 8), Color(9, 9, 9, 9), Color(0, 0, 0, 0)};
    list.clear();
    ASSERT_TRUE(command->drawColorFaces({Facetta::PolygonFaceS(0, 1, 2)}, vertices, perVertex, list, 0));
    EXPECT_EQ(list[0].getTriangleArray()[1].g, 6);
    EXPECT_EQ(list[0].getTriangleArray()[1].a, 8);

    // A whole mesh, deleted faces left out.
    auto mesh = strip(5, true);
    ASSERT_EQ(mesh->deleteFace(2, false, nullptr, true), 0);
    list.clear();
    ASSERT_TRUE(command->drawMeshFaces(*mesh, halfRed, list, 0));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].getShapeType(), stagefw::display::ColorTriangleAlphaShape);
    EXPECT_EQ(list[0].getNumVertex(), 4u + 2u);
}

TEST_F(DrawingHelperTest, BoxDimensionsLabelExtentsAndDrawTwelveEdges)
{
    const double lo[3] = {0, 0, 0};
    const double hi[3] = {2.5, 1234567, 1e-15};
    ASSERT_TRUE(command->drawBoxDimensions(lo, hi, list, true));
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(textOf(list[0]), "X:2.5");
    EXPECT_EQ(textOf(list[1]), "Y:1.23457e+06");
    EXPECT_EQ(textOf(list[2]), "Z:0");
    EXPECT_EQ(list[0].getColor(), Color(0, 0, 0, 255));
    std::uint64_t points = 0;
    for (std::size_t i = 3; i < list.size(); ++i) {
        EXPECT_EQ(list[i].getShapeType(), stagefw::display::LineStripShape);
        points += list[i].getNumVertex();
    }
    EXPECT_EQ(points, 8u + 8u + 4 * 2u);
}

TEST_F(DrawingHelperTest, ModelDimensionRingsFollowTheStep)
{
    // A box 25 wide in X and 20 in Y: X rings at +10 and +20, Y rings at
    // +0, +10 and +20.
    std::vector<Point3> points = {{0, 0, 0}, {25, 0, 0}, {25, 20, 0}, {0, 20, 5}};
    std::vector<Facetta::PolygonFaceS> faces = {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(0, 2, 3)};
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    ASSERT_TRUE(command->drawModelDimensions(*mesh, list, true, true, false, false, 10.0, true));
    ASSERT_EQ(list.size(), 2u + 1u + 2u + 3u + 1u + 4u);
    EXPECT_EQ(textOf(list[0]), "25, 20, 5");
    EXPECT_EQ(textOf(list[1]), "0, 0, 0");
    EXPECT_EQ(vertexFloat(list[3], 0), 10.0f);
    EXPECT_EQ(vertexFloat(list[4], 0), 20.0f);
    EXPECT_EQ(vertexFloat(list[5], 1), 0.0f);
    EXPECT_EQ(vertexFloat(list[7], 1), 20.0f);
}

TEST_F(DrawingHelperTest, TransformedFacesFollowTheViewMatrixAndRefuseQuadrangles)
{
    auto mesh = strip(1, true);
    // Translation by (10, 0, 0), column order.
    fake::world().viewMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    Shape marker;
    marker.setMarker(1, Color(), 0.0, 0.0, 0.0);
    list.push_back(marker);
    ASSERT_TRUE(command->drawTransformedFaces(*mesh, 0, list));
    ASSERT_TRUE(command->drawTransformedFaces(*mesh, 0, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getShapeType(), stagefw::display::ColorTriangleShape);
    EXPECT_EQ(list[0].getNumVertex(), 2u);
    EXPECT_EQ(list[0].getTriangleArray()[0].x, 10.0f);
    EXPECT_EQ(list[0].getTriangleArray()[0].a, 0);
    EXPECT_FALSE(command->drawTransformedFaces(*mesh, 1, list));
    EXPECT_FALSE(command->drawTransformedFaces(*mesh, 77, list));

    std::uint64_t id = 5;
    std::vector<ShapePickRecord> records;
    list.clear();
    ASSERT_TRUE(command->drawFacesWithId(*mesh, {0, 1, 0}, list, true, true, &id, &records));
    EXPECT_EQ(id, 7u);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].getID(), 6u);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NEAR(records[0].origin[0], 10.0 + 2.0 / 3.0, 1e-12);
}

TEST_F(DrawingHelperTest, PolylinesCloseTheirStripOrMarkTheirEnds)
{
    const double tolerance[2] = {1e-9, 1e-6};
    for (bool closed : {false, true}) {
        std::unique_ptr<Facetta::PolyLineI> line(Facetta::PolyLineFactory::createPolyLine(tolerance, 3));
        const double corners[3][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
        for (const auto& p : corners)
            line->addPoint(p, true);
        if (closed) {
            ASSERT_TRUE(line->close());
        }
        ASSERT_EQ(line->isClosed(), closed);
        list.clear();
        std::uint64_t id = 1;
        std::vector<ShapePickRecord> records;
        ASSERT_TRUE(command->drawPolyline(*line, list, true, &id, &records, true));
        ASSERT_EQ(list.size(), closed ? 2u : 3u);
        const Shape& strip = list[0];
        ASSERT_EQ(strip.getNumVertex(), closed ? 4u : 3u);
        EXPECT_EQ(vertexFloat(strip, 3 * (strip.getNumVertex() - 1)), closed ? 0.0f : 2.0f);
        EXPECT_EQ(list[1].getNumVertex(), closed ? 3u : 2u); // midpoints
        if (!closed) {
            EXPECT_EQ(list[2].getMarkerType(), 6);
            EXPECT_EQ(list[2].getNumVertex(), 2u);
        }
        EXPECT_EQ(records.size(), 1u);
        EXPECT_EQ(id, 2u);

        list.clear();
        const Color green(0, 255, 0, 255);
        ASSERT_TRUE(command->drawColoredPolyline(*line, green, list, true));
        ASSERT_EQ(list.size(), closed ? 1u : 2u);
        for (const auto& shape : list)
            EXPECT_EQ(shape.getColor(), green);
    }
    std::unique_ptr<Facetta::PolyLineI> empty(Facetta::PolyLineFactory::createPolyLine(tolerance, 3));
    EXPECT_FALSE(command->drawPolyline(*empty, list, false, nullptr, nullptr, false));
}

TEST_F(DrawingHelperTest, VerticesWithoutNeighboursReferToTheMeanEdgeLength)
{
    std::vector<Point3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
    std::vector<Facetta::PolygonFaceS> faces = {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(0, 2, 3)};
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    std::uint64_t id = 10;
    std::vector<ShapePickRecord> records;
    EXPECT_TRUE(command->drawVertices(*mesh, {}, list, 1, &id, &records));
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(command->drawVertices(*mesh, {1, 4, 99}, list, 1, &id, &records));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(id, 12u);
    ASSERT_EQ(records.size(), 2u);
    // Vertex 1: its ring is 0 and 2 (distance 1 each).
    const double d1[3] = {records[0].reference[0] - 1, records[0].reference[1], records[0].reference[2]};
    EXPECT_NEAR(std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]), 1.0, 1e-12);
    double mean = 0.0;
    TrivanApi::TvSystemOperator::estimateMeanEdgeLength(*mesh, mean);
    const double d4[3] = {records[1].reference[0] - 5, records[1].reference[1] - 5, records[1].reference[2] - 5};
    EXPECT_NEAR(std::sqrt(d4[0] * d4[0] + d4[1] * d4[1] + d4[2] * d4[2]), mean, 1e-12);
}

// An inspection result listing faces and a boundary of vertices.
class FoundFaces : public Facetta::PolyInspectResultI {
public:
    FoundFaces(std::vector<std::int32_t> f, std::vector<std::int32_t> v) : faces(std::move(f)), vertices(std::move(v))
    {
    }
    Facetta::PolyInspectionItem identity() const override { return Facetta::PolyInspectionItem::SmallFace; }
    int getNumber(int*) const override { return static_cast<int>(faces.size()); }
    const std::vector<std::int32_t>* getFaces() const override { return &faces; }
    const std::vector<std::int32_t>* getVertices() const override { return &vertices; }
    std::vector<std::int32_t> faces;
    std::vector<std::int32_t> vertices;
};

TEST_F(DrawingHelperTest, InspectionResultDrawsItsFacesCentresAndDistinctEdges)
{
    auto mesh = strip(4);
    const FoundFaces found({0, 1, 2, 99}, {0, 4, 5, 1});
    std::uint64_t id = 40;
    std::vector<ShapePickRecord> records;
    ASSERT_TRUE(command->drawInspectionResult(*mesh, found, list, true, true, true, &id, &records, 1));
    EXPECT_EQ(id, 41u);
    // One triangle shape (three faces), one marker shape, and the five
    // distinct edges of faces 0 and 1 (sharing 0-3) plus the three of face 2.
    ASSERT_EQ(list.size(), 1u + 1u + 8u);
    EXPECT_EQ(list[0].getNumVertex(), 3u);
    EXPECT_EQ(list[0].getTriangleArray()[0].a, 255);
    EXPECT_EQ(list[1].getNumVertex(), 3u);
    for (const auto& shape : list)
        EXPECT_EQ(shape.getID(), 40u);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_GT(records[0].normal[2], 0.99);

    list.clear();
    ASSERT_TRUE(command->drawInspectionResult(*mesh, found, list, true, false, false, nullptr, nullptr, 2));
    EXPECT_EQ(list[0].getNumVertex(), 2u); // faces 0 and 2
    EXPECT_FALSE(command->drawInspectionResult(*mesh, FoundFaces({}, {}), list, true, true, true, nullptr, nullptr, 1));
    EXPECT_FALSE(command->drawInspectionResult(*mesh, found, list, true, true, true, nullptr, nullptr, 0));
}

TEST_F(DrawingHelperTest, IndexLabelsNameTheWorkingModelsFacesAndVertices)
{
    command->drawIndexLabels(list, true, true);
    EXPECT_TRUE(list.empty()); // no working model
    Facetta::PolyHedronI* mesh = strip(2).release();
    command->work(Ioxen::CreateDAOPolyHedron(mesh));
    command->drawIndexLabels(list, true, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(textOf(list[1]), "f1");
    EXPECT_DOUBLE_EQ(list[1].textPosition[0], 1.0 / 3.0); // face 1 is (0,0) (1,1) (0,1)
    list.clear();
    command->drawIndexLabels(list, false, true);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(textOf(list[3]), "v3");
    EXPECT_EQ(list[3].getColor(), Color(0, 0, 0, 255));
}

TEST_F(DrawingHelperTest, LoopMidpointsStartWithTheClosingSegment)
{
    auto mesh = strip(2);
    std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(mesh.get(), {0, 2, 3, 1}));
    ASSERT_TRUE(command->drawLoopMidpoints(*loop, list));
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].getNumVertex(), 4u);
    // Closing segment 1 -> 0: (0, 0.5); then 0 -> 2: (0.5, 0).
    EXPECT_EQ(vertexFloat(list[0], 0), 0.0f);
    EXPECT_EQ(vertexFloat(list[0], 1), 0.5f);
    EXPECT_EQ(vertexFloat(list[0], 3), 0.5f);
    EXPECT_EQ(vertexFloat(list[0], 4), 0.0f);

    // The record's normal follows the faces along the loop (both face +z),
    // whatever side the plane fit gives.
    list.clear();
    std::uint64_t id = 3;
    std::vector<ShapePickRecord> records;
    const double below[6] = {0, 0, -9, 1, 1, -7};
    command->setBox(below);
    ASSERT_TRUE(command->drawLoop(*loop, list, true, &id, &records));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getNumVertex(), 5u);
    ASSERT_EQ(records.size(), 1u);
    Point3 faceNormal;
    mesh->getNormalOfFace(0, faceNormal);
    EXPECT_NEAR(records[0].normal[2], faceNormal[2], 1e-12);
}

} // namespace
