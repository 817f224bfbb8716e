#include <facetta/PolyMeasurementOperator.h>

#include "PolyHedronTestSupport.h"
#include "SurfaceTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

using Facetta::PolyMeasurementOperator;
using FacettaMeshTest::makeMesh;
using FacettaMeshTest::Point3;

namespace {

using Line = std::vector<Point3>;

bool samePoint(const Point3& a, const Point3& b) {
    return std::abs(a[0] - b[0]) < 1e-12 && std::abs(a[1] - b[1]) < 1e-12 && std::abs(a[2] - b[2]) < 1e-12;
}

bool closed(const Line& line) { return line.size() > 2 && samePoint(line.front(), line.back()); }

// Equal as drawn: an open line read either way, a closed one also from any start.
bool sameLine(const Line& got, const Line& want) {
    if (got.size() != want.size() || closed(got) != closed(want)) return false;
    const std::size_t n = closed(want) ? want.size() - 1 : want.size();
    const std::size_t starts = closed(want) ? n : 1;
    for (std::size_t s = 0; s < starts; ++s)
        for (int sense : {1, -1}) {
            bool all = true;
            for (std::size_t k = 0; k < n && all; ++k) {
                const std::size_t j = sense > 0 ? (s + k) % n : (s + n - k) % n;
                const std::size_t i = closed(want) ? j : (sense > 0 ? k : n - 1 - k);
                all = samePoint(got[k], want[i]);
            }
            if (all) return true;
        }
    return false;
}

double length(const Line& line) {
    double sum = 0.0;
    for (std::size_t k = 1; k < line.size(); ++k) {
        const Point3 d = line[k] - line[k - 1];
        sum += std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    return sum;
}

} // namespace

TEST(Isolines, HeightLevelsOfASphereAreClosedCircles) {
    const double radius = 2.0;
    const auto mesh = surftest::icoSphere(radius, 5).build();
    ASSERT_TRUE(mesh);
    std::vector<double> heights;
    for (const Point3& p : surftest::icoSphere(radius, 5).points) heights.push_back(p[2]);
    // 0 runs through vertices and along edges of the icosahedron's equator.
    for (double level : {-1.4, -0.5, 0.0, 0.3, 1.4}) {
        std::vector<Line> lines;
        ASSERT_EQ(PolyMeasurementOperator::getIsolines(*mesh, heights, level, lines), 0) << level;
        ASSERT_EQ(lines.size(), 1u) << level;
        const Line& circle = lines.front();
        EXPECT_TRUE(closed(circle)) << level;
        for (const Point3& p : circle) EXPECT_NEAR(p[2], level, 1e-12);
        const double expected = 2.0 * std::numbers::pi * std::sqrt(radius * radius - level * level);
        EXPECT_NEAR(length(circle), expected, 1e-3 * expected) << level;
    }
}

TEST(Isolines, CasesOfFacesMeetingTheLevel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Strip of three unit squares along x, each split on its diagonal:
    // vertices 2i = (i, 0), 2i + 1 = (i, 1); faces (2i, 2i+2, 2i+3), (2i, 2i+3, 2i+1).
    std::vector<Point3> strip;
    for (int i = 0; i <= 3; ++i) {
        strip.emplace_back(i, 0, 0);
        strip.emplace_back(i, 1, 0);
    }
    std::vector<std::vector<std::int32_t>> stripFaces;
    for (int i = 0; i < 3; ++i) {
        stripFaces.push_back({2 * i, 2 * i + 2, 2 * i + 3});
        stripFaces.push_back({2 * i, 2 * i + 3, 2 * i + 1});
    }
    const std::vector<double> stripX{0, 0, 1, 1, 2, 2, 3, 3};
    // A triangle 0-1-2 with a neighbour on each side (3, 4, 5).
    const std::vector<Point3> fan{{0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {1, -1, 0}, {2.5, 1.5, 0}, {-0.5, 1.5, 0}};
    const std::vector<std::vector<std::int32_t>> fanFaces{{0, 1, 2}, {1, 0, 3}, {2, 1, 4}, {0, 2, 5}};
    // A peak: vertex 0 above a ring of four.
    const std::vector<Point3> peak{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    const std::vector<std::vector<std::int32_t>> peakFaces{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}};
    const std::vector<Point3> tri{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    const std::vector<Point3> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

    struct Case {
        std::string name;
        std::vector<Point3> points;
        std::vector<std::vector<std::int32_t>> faces;
        std::vector<double> values;
        double level;
        int status;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"straddling faces chain into one open line", strip, stripFaces, stripX, 1.5, 0,
         {{{1.5, 0, 0}, {1.5, 0.5, 0}, {1.5, 1, 0}}}},
        {"level edge shared by two faces is drawn once", strip, stripFaces, stripX, 1.0, 0, {{{1, 0, 0}, {1, 1, 0}}}},
        {"a face wholly on the level adds nothing, its edges come from the neighbours", fan, fanFaces,
         {0, 0, 0, -1, 1, -1}, 0.0, 0, {{fan[0], fan[1], fan[2], fan[0]}}},
        {"a face on the level alone gives nothing", tri, {{0, 1, 2}}, {3, 3, 3}, 3.0, -19, {}},
        {"an extremum vertex on the level gives no segment", peak, peakFaces, {1, 0, 0.2, 0.5, 0.1}, 1.0, -19, {}},
        {"a single face straddling the level", tri, {{0, 1, 2}}, {0, 1, 2}, 0.5, 0,
         {{{2, 0, 0}, {0, 1, 0}}}},
        {"one vertex on the level and a crossing opposite", tri, {{0, 1, 2}}, {0.5, 0, 1}, 0.5, 0,
         {{{2, 2, 0}, {0, 0, 0}}}},
        {"a quadrangle is cut as its first triangle", square, {{0, 1, 2, 3}}, {0, 1, 1, -5}, 0.5, 0,
         {{{0.5, 0, 0}, {0.5, 0.5, 0}}}},
        {"a NaN value is never on the level and leaves one crossing, no segment", tri, {{0, 1, 2}}, {nan, 0, 2}, 1.0, -19, {}},
        {"level above the range", strip, stripFaces, stripX, 3.5, -19, {}},
        {"level below the range", strip, stripFaces, stripX, -0.1, -19, {}},
        {"value vector shorter than the used vertices", strip, stripFaces, {0, 0, 1, 1, 2, 2, 3}, 1.5, -20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = makeMesh(c.points, c.faces);
        ASSERT_TRUE(mesh);
        std::vector<Line> lines{{Point3(9, 9, 9)}};  // stale content is dropped
        EXPECT_EQ(PolyMeasurementOperator::getIsolines(*mesh, c.values, c.level, lines), c.status);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_TRUE(sameLine(lines[k], c.lines[k])) << k;
    }
}

TEST(Isolines, DeletedFacesAndStrayVerticesAreIgnored) {
    // Vertex 4 has no face and no value; the deleted face would cross the level.
    const std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5}};
    const auto mesh = makeMesh(points, {{0, 1, 2}, {1, 3, 2}});
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->deleteFace(1, false, nullptr, true), 0);
    std::vector<Line> lines;
    EXPECT_EQ(PolyMeasurementOperator::getIsolines(*mesh, {0, 0, 0, 1}, 0.5, lines), -19);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(PolyMeasurementOperator::getIsolines(*mesh, {0, 1, 0, 9}, 0.5, lines), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(sameLine(lines[0], {{0.5, 0, 0}, {0.5, 0.5, 0}}));
}
