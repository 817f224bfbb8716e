// Shape picking geometry with a camera of the test's own (window = model x,
// y; depth = z) so the pixel tolerances are exact, and the ray/triangle
// tests against hand-made cases.
#include <gtest/gtest.h>

#include <glyphport/Shape.h>

#include <vector>

#include "shapes/ShapePicking.h"

using stagefw::display::Color;
using stagefw::display::Shape;

namespace {

struct FlatCamera : ShapePickContext {
    // Points with z above hiddenBeyond lie behind the drawn scene.
    float hiddenBeyond = 10.0f;
    void project(const float* p, double* w) override
    {
        w[0] = p[0];
        w[1] = p[1];
        w[2] = p[2];
    }
    bool visible(const float* p, bool) override { return p[2] <= hiddenBeyond; }
};

struct Cursor {
    int x, y;
};

std::vector<PickHit> pick(FlatCamera& camera, const Shape& shape, Cursor c, const float* clip = nullptr)
{
    const float o[3] = {float(c.x), float(c.y), -1.0f};
    const float d[3] = {0.0f, 0.0f, 2.0f};
    std::vector<PickHit> hits;
    pickOneShapeWith(camera, shape, o, d, c.x, c.y, clip, hits);
    return hits;
}

TEST(ShapePicking, LineToleranceIsStrictlyBelowFivePixels)
{
    Shape line;
    line.setLine(1, Color(), 0, 0, 0.5, 100, 0, 0.5);
    FlatCamera camera;
    struct Case {
        Cursor cursor;
        bool hit;
    };
    const Case cases[] = {{{50, 4}, true}, {{50, -4}, true}, {{50, 5}, false}, {{3, 3}, true}, {{-3, 0}, false},
                          {{104, 0}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(!pick(camera, line, c.cursor).empty(), c.hit) << c.cursor.x << "," << c.cursor.y;
    const auto hits = pick(camera, line, {50, 4});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].point[0], 50.0f);
    EXPECT_FLOAT_EQ(hits[0].point[1], 0.0f);
    EXPECT_FLOAT_EQ(hits[0].depth, 0.5f);
}

TEST(ShapePicking, LinesPairPointsAndStripsChainThem)
{
    // A(0,0) B(10,0) C(10,10) D(20,10): lines test A-B and C-D, strips also B-C.
    const double points[12] = {0, 0, 0.5, 10, 0, 0.5, 10, 10, 0.5, 20, 10, 0.5};
    Shape lines;
    lines.setLineStrip(1, Color(), 4, points);
    lines.shapeType = stagefw::display::LineShape;
    Shape strip;
    strip.setLineStrip(1, Color(), 4, points);
    FlatCamera camera;
    EXPECT_TRUE(pick(camera, lines, {12, 5}).empty()) << "B-C is no segment of the lines";
    ASSERT_EQ(pick(camera, strip, {12, 5}).size(), 1u);
    EXPECT_EQ(pick(camera, strip, {12, 5})[0].index, 1);
    EXPECT_EQ(pick(camera, lines, {15, 10})[0].index, 2);
    EXPECT_EQ(pick(camera, strip, {15, 10})[0].index, 2);
}

TEST(ShapePicking, MarkersWithinHalfTheirPointSize)
{
    struct Case {
        int markerType;
        float offset;
        bool hit;
    };
    const Case cases[] = {{9, 15.9f, true}, {9, 16.0f, false}, {1, 1.4f, true}, {1, 1.5f, false},
                          {2, 7.9f, true},  {2, 8.0f, false},  {0, 0.0f, false}};
    FlatCamera camera;
    for (const Case& c : cases) {
        Shape marker;
        marker.setMarker(c.markerType, Color(), 50.0 - c.offset, 50.0, 0.5);
        EXPECT_EQ(!pick(camera, marker, {50, 50}).empty(), c.hit) << c.markerType << " at " << c.offset;
    }
}

TEST(ShapePicking, HiddenMarkersOnlyWithTheirOption)
{
    Shape marker;
    marker.setMarker(3, Color(), 50, 50, 0.9);
    FlatCamera camera;
    camera.hiddenBeyond = 0.5f;
    EXPECT_TRUE(pick(camera, marker, {50, 50}).empty());
    marker.addOption(0x40);
    EXPECT_EQ(pick(camera, marker, {50, 50}).size(), 1u);
}

TEST(ShapePicking, TrianglesNeedTheRayAndReportTheRayEnd)
{
    Shape triangles;
    triangles.setColorTriangle();
    const double points[18] = {0, 0, 0.8, 10, 0, 0.8, 0, 10, 0.8, 0, 0, 0.2, 10, 0, 0.2, 0, 10, 0.2};
    const unsigned char colours[24] = {};
    triangles.addColorTriangle(2, points, colours);
    FlatCamera camera;
    camera.hiddenBeyond = 0.0f; // triangles are picked even when hidden
    const auto hits = pick(camera, triangles, {2, 2});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].index, 1) << "nearest first";
    EXPECT_FLOAT_EQ(hits[0].depth, 0.2f);
    EXPECT_FLOAT_EQ(hits[1].depth, 0.8f);
    EXPECT_FLOAT_EQ(hits[0].point[2], 1.0f) << "the end of the ray";
    EXPECT_TRUE(pick(camera, triangles, {8, 8}).empty());
}

TEST(ShapePicking, HitsAlreadyHeldAreSortedIn)
{
    Shape marker;
    marker.setMarker(3, Color(), 50, 50, 0.2);
    FlatCamera camera;
    std::vector<PickHit> hits(1);
    hits[0].depth = 0.3f;
    const float o[3] = {50, 50, -1}, d[3] = {0, 0, 2};
    ASSERT_TRUE(pickOneShapeWith(camera, marker, o, d, 50, 50, nullptr, hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_FLOAT_EQ(hits[0].depth, 0.2f);
    EXPECT_FLOAT_EQ(hits[1].depth, 0.3f);
}

TEST(ShapePicking, ClipPlaneHidesAllButHandles)
{
    Shape marker;
    marker.setMarker(3, Color(), 50, 50, 0.5);
    const float keepNegativeX[6] = {0, 0, 0, -1, 0, 0};
    FlatCamera camera;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(pick(camera, marker, {50, 50}, keepNegativeX).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "# clip\n");
    marker.addOption(0x10);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pick(camera, marker, {50, 50}, keepNegativeX).size(), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(RayTriangle, BoundedAndUnboundedForms)
{
    const float v0[3] = {0, 0, 0}, v1[3] = {1, 0, 0}, v2[3] = {0, 1, 0};
    const float down[3] = {0, 0, -1};
    struct Case {
        float o[3];
        bool bounded;
    };
    const Case cases[] = {{{0.25f, 0.25f, 1}, true}, {{0.75f, 0.75f, 1}, false}, {{-0.1f, 0.2f, 1}, false},
                          {{0.2f, 0.2f, -1}, true}};
    for (const Case& c : cases) {
        float t = 0, u = 0, v = 0;
        EXPECT_EQ(intersectRayTriangle(c.o, down, v0, v1, v2, t, u, v), c.bounded);
        ASSERT_TRUE(intersectRayTriangleUnbounded(c.o, down, v0, v1, v2, t, u, v));
        EXPECT_FLOAT_EQ(t, c.o[2]);
        EXPECT_FLOAT_EQ(u, c.o[0]);
        EXPECT_FLOAT_EQ(v, c.o[1]);
    }
    // The other winding: the two-sided test still hits.
    float t, u, v;
    const float o[3] = {0.25f, 0.25f, 1};
    EXPECT_TRUE(intersectRayTriangle(o, down, v0, v2, v1, t, u, v));
    // Edge-on: no hit in either form.
    const float along[3] = {1, 0, 0};
    EXPECT_FALSE(intersectRayTriangle(o, along, v0, v1, v2, t, u, v));
    EXPECT_FALSE(intersectRayTriangleUnbounded(o, along, v0, v1, v2, t, u, v));
}

} // namespace
