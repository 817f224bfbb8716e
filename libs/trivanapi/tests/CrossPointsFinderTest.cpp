#include "EditTestMeshes.h"

#include <trivanapi/InputLineAndFaceEdgeCrossPointsFinderI.h>

#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace EditMeshes;
using TrivanApi::CrossPoint;
using TrivanApi::InputLineAndFaceEdgeCrossPointsFinderI;

namespace {

// A strip of three cells: row 0 has vertices 0..3 at x = 0..3, row 1 has 4..7.
// Cell i is lower (i, i+1, i+5) = face 2i and upper (i, i+5, i+4) = face 2i+1.
struct Strip {
    MeshPtr mesh = sheet(3, 1);
    std::unique_ptr<InputLineAndFaceEdgeCrossPointsFinderI> finder{
        InputLineAndFaceEdgeCrossPointsFinderI::createCrossPointsFinder()};
    Strip() { finder->setPolyHedron(mesh.get()); }
};

const Point3 kDown(0, 0, -1);

std::vector<Point3> above(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<Point3> out;
    for (auto [x, y] : xy)
        out.emplace_back(x, y, 5.0);
    return out;
}

} // namespace

TEST(CrossPointsFinder, RecordsPerEdgeAndFace)
{
    struct Expect {
        std::int32_t face, v1, v2, onVertex;
    };
    struct Case {
        const char* name;
        std::vector<std::int32_t> faces;
        std::vector<Point3> line;
        double tolerance;
        std::vector<Expect> expected;
    };
    const Case cases[] = {
        {"interior diagonal: both faces, sorted", {0, 1, 2, 3, 4, 5}, above({{0.6, 0.3}, {0.3, 0.6}}), 1e-9,
         {{0, 5, 0, 0}, {1, 5, 0, 0}}},
        {"edge of the set: the face outside it too", {0}, above({{0.9, 0.2}, {1.2, 0.3}}), 1e-9,
         {{0, 5, 1, 0}, {3, 5, 1, 0}}},
        {"mesh border: one face", {0}, above({{0.5, 0.1}, {0.6, -0.2}}), 1e-9, {{0, 1, 0, 0}}},
        // Back and forth over the same diagonal: only the first crossing.
        {"edge crossed twice", {0}, above({{0.6, 0.3}, {0.3, 0.6}, {0.6, 0.4}}), 1e-9, {{0, 5, 0, 0}, {1, 5, 0, 0}}},
    };
    for (const Case& c : cases) {
        Strip strip;
        std::vector<CrossPoint> out;
        ASSERT_EQ(0, strip.finder->find(c.faces, c.line, kDown, c.tolerance, out, nullptr)) << c.name;
        ASSERT_EQ(c.expected.size(), out.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(c.expected[i].face, out[i].faceId) << c.name;
            EXPECT_EQ(c.expected[i].v1, out[i].vertexId1) << c.name;
            EXPECT_EQ(c.expected[i].v2, out[i].vertexId2) << c.name;
            EXPECT_EQ(c.expected[i].onVertex, out[i].onVertex) << c.name;
            EXPECT_DOUBLE_EQ(-5.0, out[i].depth) << c.name;
            Point3 a, b;
            strip.mesh->getCoordinatesOfPoint(out[i].vertexId1, a);
            strip.mesh->getCoordinatesOfPoint(out[i].vertexId2, b);
            // On the edge, below the line.
            const Point3 ab = b - a, ap = out[i].point - a;
            EXPECT_NEAR(0.0, ab.cross(ap).length(), 1e-12) << c.name;
            EXPECT_DOUBLE_EQ(0.0, out[i].point[2]);
        }
    }
}

TEST(CrossPointsFinder, SnappingToEndVertices)
{
    // The vertical edge (5, 1) from (1, 0) to (1, 1), crossed at height y.
    // Near-misses within the tolerance count as crossings too, so other
    // edges at the snapped vertex may give records of their own.
    struct Case {
        double y, tolerance;
        int onVertex;
    };
    const Case cases[] = {
        {0.5, 0.1, 0},
        {0.95, 0.1, 1},
        {0.05, 0.1, 2},
        {0.4, 0.7, 1}, // within the tolerance of both ends: the larger id first
    };
    for (const Case& c : cases) {
        Strip strip;
        std::vector<CrossPoint> out;
        ASSERT_EQ(0, strip.finder->find({0}, above({{0.97, c.y}, {1.03, c.y}}), kDown, c.tolerance, out, nullptr));
        int seen = 0;
        for (const CrossPoint& r : out) {
            if (r.vertexId1 != 5 || r.vertexId2 != 1)
                continue;
            ++seen;
            EXPECT_EQ(c.onVertex, r.onVertex) << c.y;
            const Point3 expected = c.onVertex == 1 ? Point3(1, 1, 0) : c.onVertex == 2 ? Point3(1, 0, 0) : Point3(1, c.y, 0);
            EXPECT_NEAR(0.0, (expected - r.point).length(), 1e-12) << c.y;
        }
        EXPECT_EQ(2, seen) << c.y;
    }
}

TEST(CrossPointsFinder, CrossingPointAndDepthOnASlantedLine)
{
    Strip strip;
    // The drawn line rises from z = 2 to z = 4; it crosses x = 1 halfway.
    std::vector<CrossPoint> out;
    ASSERT_EQ(0, strip.finder->find({0}, {Point3(0.7, 0.5, 2.0), Point3(1.3, 0.5, 4.0)}, Point3(0, 0, -2), 1e-9, out,
                                    nullptr));
    ASSERT_EQ(2u, out.size());
    EXPECT_NEAR(1.0, out[0].point[0], 1e-12);
    EXPECT_NEAR(0.5, out[0].point[1], 1e-12);
    EXPECT_NEAR(-6.0, out[0].depth, 1e-12) << "unnormalised direction times the line's point";
    EXPECT_EQ(out[0].depth, out[1].depth);
    // A caller's plane across the same direction gives the same records.
    auto plane = Vectora::GeometricFactory::createGeoPlane(3, Point3(7, -3, 1), Point3(0, 0, 1));
    Point3 u(1, 1, 0);
    ASSERT_TRUE(plane->setUAxis(u, false));
    std::vector<CrossPoint> again;
    ASSERT_EQ(0, strip.finder->find({0}, {Point3(0.7, 0.5, 2.0), Point3(1.3, 0.5, 4.0)}, Point3(0, 0, -2), 1e-9,
                                    again, plane.get()));
    ASSERT_EQ(out.size(), again.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].faceId, again[i].faceId);
        EXPECT_NEAR(0.0, (out[i].point - again[i].point).length(), 1e-12);
    }
}

TEST(CrossPointsFinder, FailuresLeaveTheOutputAlone)
{
    Strip strip;
    CrossPoint marker;
    marker.faceId = 42;
    const std::vector<CrossPoint> before{marker};
    struct Case {
        const char* name;
        std::vector<Point3> line;
        Point3 direction;
        int status;
    };
    const Case cases[] = {
        {"one point", above({{0.5, 0.5}}), kDown, -2},
        {"no crossing", above({{0.6, 0.3}, {0.7, 0.2}}), kDown, -2},
        {"zero direction", above({{0.6, 0.3}, {0.3, 0.6}}), Point3(0, 0, 0), -50},
    };
    for (const Case& c : cases) {
        std::vector<CrossPoint> out = before;
        EXPECT_EQ(c.status, strip.finder->find({0, 1}, c.line, c.direction, 1e-9, out, nullptr)) << c.name;
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(42, out[0].faceId);
    }
    std::unique_ptr<InputLineAndFaceEdgeCrossPointsFinderI> bare(
        InputLineAndFaceEdgeCrossPointsFinderI::createCrossPointsFinder());
    std::vector<CrossPoint> out = before;
    EXPECT_EQ(-94, bare->find({0}, above({{0.6, 0.3}, {0.3, 0.6}}), kDown, 1e-9, out, nullptr));
    EXPECT_EQ(42, out[0].faceId);
    // A caller's plane that the direction runs along: no projection.
    auto plane = Vectora::GeometricFactory::createGeoPlane(3, Point3(0, 0, 0), Point3(0, 0, 1));
    ASSERT_TRUE(plane->setUAxis(Point3(1, 0, 0), false));
    EXPECT_EQ(-50, strip.finder->find({0}, above({{0.6, 0.3}, {0.3, 0.6}}), Point3(1, 0, 0), 1e-9, out, plane.get()));
    EXPECT_EQ(42, out[0].faceId);
    // Unknown faces give no edges.
    EXPECT_EQ(-2, strip.finder->find({99, -4}, above({{0.6, 0.3}, {0.3, 0.6}}), kDown, 1e-9, out, nullptr));
}

TEST(CrossPointsFinder, QuadrangleDiagonal)
{
    // The first three corners of a quadrangle give its diagonal (2, 0) as an
    // edge; the mesh reports the quadrangle as sharing both its ends.
    std::vector<Point3> points{Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)};
    std::vector<Facetta::PolygonFaceS> faces(1);
    for (int k = 0; k < 4; ++k)
        faces[0][k] = k;
    MeshPtr quad = makeMesh(points, faces);
    ASSERT_EQ(1, quad->getNumberOfFaces());
    std::unique_ptr<InputLineAndFaceEdgeCrossPointsFinderI> finder(
        InputLineAndFaceEdgeCrossPointsFinderI::createCrossPointsFinder());
    finder->setPolyHedron(quad.get());
    std::vector<CrossPoint> out;
    ASSERT_EQ(0, finder->find({0}, above({{0.6, 0.3}, {0.3, 0.6}}), kDown, 1e-9, out, nullptr));
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(0, out[0].faceId);
    EXPECT_EQ(2, out[0].vertexId1);
    EXPECT_EQ(0, out[0].vertexId2);
}
