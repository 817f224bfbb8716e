// Building temporary shapes and shape lists.
#include <glyphport/Shape.h>
#include <glyphport/ShapeList.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace stagefw::display;

// The floats a vertex array holds.
std::vector<float> floatsOf(const Shape& shape)
{
    std::vector<float> values;
    for (const std::uint32_t word : shape.getVertexArray())
        values.push_back(std::bit_cast<float>(word));
    return values;
}

const Color red(255, 0, 0, 128);

TEST(ShapeTest, DefaultShapeAndClear)
{
    Shape shape;
    EXPECT_TRUE(shape.getVisible());
    EXPECT_EQ(shape.getShapeType(), NoShape);
    EXPECT_EQ(shape.textType, 7);
    EXPECT_EQ(shape.dispType, 1);
    EXPECT_EQ(shape.viewportOrigin, 2);
    EXPECT_EQ(shape.getColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(shape.getBackgroundColor(), Color(0, 0, 204, 255));
    EXPECT_EQ(shape.getLineWidth(), 3.0f);
    EXPECT_EQ(shape.getID(), 0u);

    // Fill every field, then clear.
    const std::vector<ConterbarElement> bar = {{L"1.0", red, 1}};
    shape.setConterBar(1, 2, 3, 4, bar);
    shape.setText(3, 4, red, "label", 1, 2, 3);
    shape.setVisible(false);
    shape.viewportOrigin = 5;
    shape.setBackgroundColor(Color(9, 9, 9, 99));
    shape.addOption(0x11);
    shape.setID(42);
    shape.setPointSize(7.0f);
    shape.setHandleOrigin(1, 2, 3);
    shape.scaledTriangles.resize(2);
    shape.clear();

    EXPECT_EQ(shape.getShapeType(), NoShape);
    EXPECT_EQ(shape.getLineType(), 0);
    EXPECT_EQ(shape.getMarkerType(), 0);
    EXPECT_EQ(shape.getColor(), Color(0, 0, 0, 128)) << "alpha kept";
    EXPECT_EQ(shape.getBackgroundColor(), Color(0, 0, 204, 99)) << "blue, alpha kept";
    EXPECT_EQ(shape.getNumVertex(), 0u);
    EXPECT_TRUE(shape.getVertexArray().empty());
    EXPECT_TRUE(shape.textLines.empty());
    EXPECT_TRUE(shape.conterBarElements.empty());
    EXPECT_EQ(shape.getID(), 0u);
    EXPECT_EQ(shape.getOption(), 0u);
    EXPECT_EQ(shape.handleOrigin[0], 0.0f);
    EXPECT_EQ(shape.getLineWidth(), 3.0f);
    // What clear leaves alone.
    EXPECT_FALSE(shape.getVisible());
    EXPECT_EQ(shape.textType, 3);
    EXPECT_EQ(shape.dispType, 4);
    EXPECT_EQ(shape.viewportOrigin, 5);
    EXPECT_EQ(shape.textPosition[2], 3.0);
    EXPECT_EQ(shape.conterBarGeometry[0], 1);
    EXPECT_EQ(shape.scaledTriangles.size(), 2u);
}

TEST(ShapeTest, LinesStripsAndMarkers)
{
    Shape shape;
    shape.setColorPoint(1, 2);
    const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
    EXPECT_TRUE(shape.setLine(2, red, p, q));
    EXPECT_EQ(shape.getShapeType(), LineShape);
    EXPECT_EQ(shape.getLineType(), 2);
    EXPECT_EQ(shape.getColor(), red);
    EXPECT_EQ(shape.getNumVertex(), 2u);
    EXPECT_TRUE(shape.getTriangleArray().empty());
    EXPECT_EQ(floatsOf(shape), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    shape.setLine(1, red, 0.1, 0, 0, 0, 0, -0.5);
    EXPECT_EQ(floatsOf(shape), (std::vector<float>{0.1f, 0, 0, 0, 0, -0.5f}));

    const float square[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    const struct {
        bool closed;
        std::uint64_t count;
    } stripCases[] = {{true, 4}, {false, 3}};
    for (const auto& c : stripCases) {
        EXPECT_TRUE(shape.setLineStrip(1, red, 3, square, c.closed));
        EXPECT_EQ(shape.getShapeType(), LineStripShape);
        EXPECT_EQ(shape.getNumVertex(), c.count);
        const auto values = floatsOf(shape);
        ASSERT_EQ(values.size(), 3 * c.count);
        if (c.closed) {
            EXPECT_EQ(std::vector<float>(values.end() - 3, values.end()),
                      std::vector<float>(values.begin(), values.begin() + 3));
        }
    }
    const double strip[6] = {1, 1, 1, 2, 2, 2};
    EXPECT_TRUE(shape.setLineStrip(3, red, 2, strip));
    EXPECT_EQ(shape.getNumVertex(), 2u);
    EXPECT_EQ(floatsOf(shape), (std::vector<float>{1, 1, 1, 2, 2, 2}));
    EXPECT_FALSE(shape.setLineStrip(3, red, 2, static_cast<const double*>(nullptr)));
    EXPECT_EQ(shape.getNumVertex(), 2u) << "refused input leaves the shape";

    EXPECT_TRUE(shape.setMarker(5, red, 2, strip));
    EXPECT_EQ(shape.getShapeType(), MarkerShape);
    EXPECT_EQ(shape.getMarkerType(), 5);
    EXPECT_EQ(shape.getNumVertex(), 2u);
    EXPECT_TRUE(shape.setMarker(6, red, 7.0, 8.0, 9.0));
    EXPECT_EQ(shape.getNumVertex(), 1u);
    EXPECT_EQ(floatsOf(shape), (std::vector<float>{7, 8, 9}));
    shape.forceEchoMarker(11);
    EXPECT_EQ(shape.getMarkerType(), 11);
    EXPECT_EQ(shape.getShapeType(), MarkerShape);
}

TEST(ShapeTest, ColouredPoints)
{
    Shape shape;
    shape.setMarker(1, red, 1.0, 2.0, 3.0);
    EXPECT_TRUE(shape.setColorPoint(4, 3));
    EXPECT_EQ(shape.getShapeType(), ColorPointShape);
    EXPECT_EQ(shape.getNumVertex(), 3u);
    EXPECT_EQ(shape.getColor(), red) << "colour untouched";
    EXPECT_EQ(floatsOf(shape).size(), 3u) << "vertex array untouched";
    ASSERT_EQ(shape.getTriangleArray().size(), 3u);
    EXPECT_EQ(shape.getTriangleArray()[2].a, 0);

    EXPECT_EQ(shape.setColorPointVertex(2, 1, 2, 3, 10, 20, 30, 40, 0, 0, 1), 0);
    const ColorTriangle& record = getTriangleArray(shape)[2];
    EXPECT_EQ(record.y, 2.0f);
    EXPECT_EQ(record.b, 30);
    EXPECT_EQ(record.a, 40);
    EXPECT_EQ(record.nz, 1.0f);
    EXPECT_EQ(shape.setColorPointVertex(3, 1, 2, 3, 10, 20, 30, 40, 0, 0, 1), 1);
}

TEST(ShapeTest, ColourTriangles)
{
    Shape shape;
    const double triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const unsigned char colors[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    shape.setColorTriangle();
    EXPECT_EQ(shape.getShapeType(), ColorTriangleShape);
    EXPECT_EQ(shape.addColorTriangle(1, triangle, colors), 0);
    ASSERT_EQ(shape.getTriangleArray().size(), 3u);
    EXPECT_EQ(shape.getNumVertex(), 1u);
    for (const ColorTriangle& record : shape.getTriangleArray()) {
        EXPECT_EQ(record.nx, 0.0f);
        EXPECT_EQ(record.ny, 0.0f);
        EXPECT_EQ(record.nz, 1.0f);
    }
    EXPECT_EQ(shape.getTriangleArray()[1].x, 1.0f);
    EXPECT_EQ(shape.getTriangleArray()[2].a, 12);

    // A second, tilted and scaled triangle gets its own unit normal; a
    // degenerate one gets none rather than NaNs.
    const double more[18] = {0, 0, 0, 0, 2, 0, 0, 0, 2, 5, 5, 5, 5, 5, 5, 6, 6, 6};
    const unsigned char moreColors[24] = {};
    shape.addColorTriangle(2, more, moreColors);
    EXPECT_EQ(shape.getNumVertex(), 3u);
    EXPECT_EQ(shape.getTriangleArray()[3].nx, 1.0f);
    EXPECT_EQ(shape.getTriangleArray()[0].nz, 1.0f) << "earlier normals stay";
    EXPECT_EQ(shape.getTriangleArray()[8].nx, 0.0f);
    EXPECT_EQ(shape.getTriangleArray()[8].nz, 0.0f);

    // No limit for whole triangles.
    std::vector<double> many(9 * 20, 0.0);
    std::vector<unsigned char> manyColors(12 * 20, 0);
    shape.setColorTriangleAlpha();
    EXPECT_EQ(shape.getShapeType(), ColorTriangleAlphaShape);
    EXPECT_EQ(shape.addColorTriangle(20, many.data(), manyColors.data()), 0);
    EXPECT_EQ(shape.getNumVertex(), 20u);

    // Recolouring: RGB of the records for kind 4, RGBA for kind 10.
    shape.setColor(Color(50, 60, 70, 80));
    EXPECT_EQ(shape.getTriangleArray()[59].a, 80);
    shape.setColorTriangle();
    shape.addColorTriangle(1, triangle, colors);
    shape.setColor(Color(50, 60, 70, 80));
    EXPECT_EQ(shape.getTriangleArray()[2].r, 50);
    EXPECT_EQ(shape.getTriangleArray()[2].a, 12);
}

TEST(ShapeTest, TrianglesFilledVertexByVertexStopAtTheLimit)
{
    Shape shape;
    const double strip[6] = {1, 1, 1, 2, 2, 2};
    shape.setLineStrip(1, red, 2, strip);
    shape.setColorTriangle();
    // The count follows the emptied array, not the strip's point count.
    EXPECT_EQ(shape.getNumVertex(), 0u);
    for (int k = 0; k < 36; ++k)
        ASSERT_EQ(shape.addColorTriangleVertex(k, 0, 0, 1, 2, 3, 4), 0);
    // The count is the number of whole triangles the records hold.
    EXPECT_EQ(shape.getNumVertex(), 12u);
    EXPECT_EQ(shape.addColorTriangleVertex(0, 0, 0, 1, 2, 3, 4), 1);
    EXPECT_EQ(shape.getNumVertex(), 12u);
    EXPECT_EQ(shape.getTriangleArray().size(), 36u);
    EXPECT_EQ(shape.getTriangleArray()[35].x, 35.0f);
    EXPECT_EQ(shape.getTriangleArray()[35].nz, 0.0f);

    Shape partial;
    partial.setColorTriangle();
    partial.addColorTriangleVertex(0, 0, 0, 1, 2, 3, 4);
    partial.addColorTriangleVertex(0, 0, 0, 1, 2, 3, 4);
    EXPECT_EQ(partial.getNumVertex(), 0u) << "no whole triangle yet";

    Shape points;
    points.setColorPoint(0, 0);
    points.addColorTriangleVertex(0, 0, 0, 1, 2, 3, 4);
    EXPECT_EQ(points.getNumVertex(), 1u) << "points count records";
}

TEST(ShapeTest, AttributeTriangles)
{
    std::vector<double> points(9 * 13);
    std::vector<float> attributes(3 * 13);
    for (std::size_t k = 0; k < points.size(); ++k)
        points[k] = static_cast<double>(k);
    for (std::size_t k = 0; k < attributes.size(); ++k)
        attributes[k] = 0.5f * static_cast<float>(k);

    const struct {
        std::size_t before;
        std::size_t n;
        int notAdded;
        std::size_t records;
    } cases[] = {
        {0, 13, 1, 36}, {0, 12, 0, 36}, {0, 4, 0, 12}, {30, 4, 2, 36}, {36, 1, 1, 36}, {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Shape shape;
        shape.clear();
        shape.setAttributeTriangle();
        EXPECT_EQ(shape.getShapeType(), AttributeTriangleShape);
        if (c.before > 0)
            shape.addAttributeTriangle(c.before / 3, points.data(), attributes.data());
        EXPECT_EQ(shape.addAttributeTriangle(c.n, points.data(), attributes.data()), c.notAdded) << c.before << "+" << c.n;
        EXPECT_EQ(shape.getTriangleArray().size(), c.records);
        EXPECT_EQ(shape.getNumVertex(), c.records / 3);
        if (c.records > c.before) {
            const ColorTriangle& record = shape.getTriangleArray()[c.before + 1];
            EXPECT_EQ(record.x, 3.0f);
            EXPECT_EQ(record.attribute, 0.5f);
            EXPECT_EQ(record.r, 255);
            EXPECT_EQ(record.a, 0);
        }
    }
}

TEST(ShapeTest, Texts)
{
    Shape shape;
    EXPECT_TRUE(shape.setText(1, 2, red, "two\nlines\tand tab", 1.5, 2.5, 3.5));
    EXPECT_EQ(shape.getShapeType(), TextShape);
    EXPECT_EQ(shape.getNumVertex(), 1u);
    EXPECT_EQ(shape.textLines, (std::vector<std::wstring>{L"two*lines*and tab"}));
    EXPECT_EQ(shape.getVertexArray().size(), 3u);
    EXPECT_EQ(shape.textPosition[1], 2.5);
    EXPECT_EQ(shape.textType, 1);
    EXPECT_EQ(shape.dispType, 2);
    // A further call adds a line.
    shape.setText(1, 2, red, "\xC3\xA9t\xC3\xA9", 0, 0, 0);
    EXPECT_EQ(shape.textLines, (std::vector<std::wstring>{L"two*lines*and tab", L"\u00e9t\u00e9"}));
    // Text that is not valid still shows.
    shape.setText(1, 2, red, "a\xFF", 0, 0, 0);
    EXPECT_EQ(shape.textLines.back().size(), 2u);

    const struct {
        std::string text;
        std::vector<std::wstring> lines;
    } cases2d[] = {
        {"one", {L"one"}},
        {"first\nsecond\n", {L"first", L"second"}},
        {"a\n\nb", {L"a", L"", L"b"}},
        {"", {}},
    };
    for (const auto& c : cases2d) {
        Shape text;
        text.setLine(1, red, 0, 0, 0, 1, 1, 1);
        EXPECT_TRUE(text.setText2D(4, 3, red, c.text, 10, 20));
        EXPECT_EQ(text.getShapeType(), Text2DShape);
        EXPECT_EQ(text.textLines, c.lines) << c.text;
        EXPECT_EQ(text.viewportOrigin, 3);
        EXPECT_EQ(text.dispType, 1) << "display type unchanged";
        EXPECT_EQ(text.textPosition[0], 10.0);
        EXPECT_EQ(text.textPosition[2], 0.0);
    }
}

TEST(ShapeTest, ColourBarStoresTheMarginsInItsOwnOrder)
{
    Shape shape;
    const std::vector<ConterbarElement> elements = {{L"", Color(1, 2, 3, 4), 0}, {L"10.0", Color(), 1}};
    EXPECT_TRUE(shape.setConterBar(20, 30, 40, 50, elements));
    EXPECT_EQ(shape.getShapeType(), ConterBarShape);
    EXPECT_EQ(shape.conterBarGeometry[0], 20);
    EXPECT_EQ(shape.conterBarGeometry[1], 30);
    EXPECT_EQ(shape.conterBarGeometry[2], 50) << "right margin third";
    EXPECT_EQ(shape.conterBarGeometry[3], 40);
    ASSERT_EQ(shape.conterBarElements.size(), 2u);
    EXPECT_EQ(shape.conterBarElements[1].text, L"10.0");
    EXPECT_EQ(shape.conterBarElements[1].kind, 1);
    EXPECT_EQ(shape.conterBarElements[0].color, Color(1, 2, 3, 4));
}

TEST(ShapeTest, OptionsAndCopies)
{
    Shape shape;
    shape.setOption(0x5);
    shape.addOption(0x10);
    shape.removeOption(0x1);
    EXPECT_EQ(shape.getOption(), 0x14u);

    shape.setMarker(1, red, 1.0, 2.0, 3.0);
    shape.setID(7);
    Shape copy = shape;
    copy.getVertexArray()[0] = 0;
    EXPECT_EQ(floatsOf(shape)[0], 1.0f) << "a copy owns its arrays";
    EXPECT_EQ(copy.getID(), 7u);
    Shape assigned;
    assigned = shape;
    EXPECT_EQ(floatsOf(assigned), floatsOf(shape));
}

TEST(ShapeListTest, AddAndInsert)
{
    std::vector<Shape> list;
    addNewShape(list).setID(1);
    addNewShape(list).setID(2);
    Shape& inserted = insertNewShape(list, 0);
    EXPECT_EQ(inserted.getID(), 0u);
    EXPECT_EQ(&inserted, &list[0]);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].getID(), 1u);
    EXPECT_EQ(list[2].getID(), 2u);
    insertNewShape(list, 3).setID(4);
    insertNewShape(list, 99).setID(5);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3].getID(), 4u);
    EXPECT_EQ(list[4].getID(), 5u) << "past the end appends";
}

} // namespace
