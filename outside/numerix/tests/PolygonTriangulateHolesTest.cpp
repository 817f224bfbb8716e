#include <numerix/PolygonOperator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using Numerix::PolygonOperator;
using Point2 = PolygonOperator::Point2;
using Triangle = Numerix::PolygonT<int, 3>;
using Loops = std::vector<std::vector<int>>;

namespace {

double area2(const std::vector<Point2>& p, int a, int b, int c) {
    return (p[b][0] - p[a][0]) * (p[c][1] - p[a][1]) - (p[b][1] - p[a][1]) * (p[c][0] - p[a][0]);
}

double loopArea(const std::vector<Point2>& p, const std::vector<int>& loop) {
    double s = 0.0;
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) s += area2(p, loop[0], loop[i], loop[i + 1]);
    return 0.5 * s;
}

bool insideLoop(const std::vector<Point2>& p, const std::vector<int>& loop, const Point2& q) {
    bool in = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const Point2 &a = p[loop[i]], &b = p[loop[j]];
        if ((a[1] > q[1]) != (b[1] > q[1]) && q[0] < (b[0] - a[0]) * (q[1] - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
    }
    return in;
}

// Points appended by a rectangle loop, counter-clockwise unless reversed.
std::vector<int> rectangle(std::vector<Point2>& p, double x0, double y0, double x1, double y1, bool reversed) {
    const int b = static_cast<int>(p.size());
    p.insert(p.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return reversed ? std::vector<int>{b, b + 3, b + 2, b + 1} : std::vector<int>{b, b + 1, b + 2, b + 3};
}

std::vector<int> ngon(std::vector<Point2>& p, double cx, double cy, double r, int n) {
    std::vector<int> loop;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        loop.push_back(static_cast<int>(p.size()));
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return loop;
}

struct HoleCase {
    const char* name;
    std::vector<Point2> points;
    Loops loops;
};

std::vector<HoleCase> holeCases() {
    std::vector<HoleCase> cases;
    {
        HoleCase c{"square with square hole", {}, {}};
        c.loops.push_back(rectangle(c.points, 0, 0, 10, 10, false));
        c.loops.push_back(rectangle(c.points, 3, 3, 6, 6, true));
        cases.push_back(c);
    }
    {
        HoleCase c{"clockwise outer, hole given the same way", {}, {}};
        c.loops.push_back(rectangle(c.points, 0, 0, 10, 10, true));
        c.loops.push_back(rectangle(c.points, 3, 3, 6, 6, true));
        cases.push_back(c);
    }
    {
        HoleCase c{"three holes side by side", {}, {}};
        c.loops.push_back(rectangle(c.points, 0, 0, 20, 6, false));
        for (int k = 0; k < 3; ++k) c.loops.push_back(rectangle(c.points, 1 + 6 * k, 2, 5 + 6 * k, 4, k == 1));
        cases.push_back(c);
    }
    {
        HoleCase c{"hole behind another hole", {}, {}};
        c.loops.push_back(rectangle(c.points, 0, 0, 10, 10, false));
        c.loops.push_back(rectangle(c.points, 6, 1, 7, 9, true)); // shields the right side
        c.loops.push_back(ngon(c.points, 3, 5, 1.5, 12));
        cases.push_back(c);
    }
    {
        HoleCase c{"concave outer with round hole", {}, {}};
        c.points = {{0, 0}, {12, 0}, {12, 8}, {8, 8}, {8, 3}, {4, 3}, {4, 8}, {0, 8}};
        c.loops.push_back({0, 1, 2, 3, 4, 5, 6, 7});
        c.loops.push_back(ngon(c.points, 10, 5, 1.0, 16));
        c.loops.push_back(ngon(c.points, 2, 5, 1.0, 16));
        cases.push_back(c);
    }
    return cases;
}

} // namespace

TEST(PolygonTriangulateHoles, FillsTheRegionBetweenOuterLoopAndHoles) {
    for (const HoleCase& c : holeCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Triangle> triangles = {Triangle(7, 7, 7)}; // results are appended
        ASSERT_EQ(PolygonOperator::triangulatePolygon(c.points, c.loops, triangles, 1e-8, nullptr), Numerix::eMathSuccess);
        EXPECT_EQ(triangles[0], Triangle(7, 7, 7));
        const double outer = loopArea(c.points, c.loops[0]);
        double expected = std::fabs(outer);
        std::size_t corners = c.loops[0].size();
        for (std::size_t h = 1; h < c.loops.size(); ++h) {
            expected -= std::fabs(loopArea(c.points, c.loops[h]));
            corners += c.loops[h].size() + 2;
        }
        // No inner points are added: a ring of all corners plus two per bridge.
        EXPECT_EQ(triangles.size() - 1, corners - 2);
        double sum = 0.0;
        std::set<int> used;
        for (std::size_t k = 1; k < triangles.size(); ++k) {
            const Triangle& t = triangles[k];
            const double a = 0.5 * area2(c.points, t[0], t[1], t[2]);
            EXPECT_GT(a * outer, 0.0) << "triangle " << k << " turns against the outer loop";
            sum += std::fabs(a);
            const Point2 centroid{(c.points[t[0]][0] + c.points[t[1]][0] + c.points[t[2]][0]) / 3.0,
                                  (c.points[t[0]][1] + c.points[t[1]][1] + c.points[t[2]][1]) / 3.0};
            EXPECT_TRUE(insideLoop(c.points, c.loops[0], centroid));
            for (std::size_t h = 1; h < c.loops.size(); ++h)
                EXPECT_FALSE(insideLoop(c.points, c.loops[h], centroid)) << "triangle " << k << " in hole " << h;
            for (int j = 0; j < 3; ++j) used.insert(t[j]);
        }
        EXPECT_NEAR(sum, expected, 1e-9 * expected);
        EXPECT_EQ(used.size(), c.points.size());
    }
}

TEST(PolygonTriangulateHoles, IndexExchangerMapsEveryWrittenCorner) {
    std::vector<Point2> p;
    Loops loops{rectangle(p, 0, 0, 4, 4, false), rectangle(p, 1, 1, 2, 2, false)};
    const std::vector<int> replacing = {40, 41, 42, 43, 44, 45, 46, 47};
    const Numerix::IndexExchangerT<int> exchanger(&replacing, 0);
    std::vector<Triangle> triangles;
    ASSERT_EQ(PolygonOperator::triangulatePolygon(p, loops, triangles, 1e-8, &exchanger), Numerix::eMathSuccess);
    ASSERT_EQ(triangles.size(), 8u);
    for (const Triangle& t : triangles)
        for (int j = 0; j < 3; ++j) EXPECT_TRUE(t[j] >= 40 && t[j] <= 47) << t[j];
    // A window starting at 5: indices below it or past the table pass unchanged.
    const Numerix::IndexExchangerT<int> shifted(&replacing, 5);
    EXPECT_EQ(shifted.exchange(5), 40);
    EXPECT_EQ(shifted.exchange(12), 47);
    EXPECT_EQ(shifted.exchange(13), 13);
    EXPECT_EQ(shifted.exchange(2), 2);
    // One loop in the list form: the plain polygon.
    std::vector<Triangle> plain;
    ASSERT_EQ(PolygonOperator::triangulatePolygon(p, Loops{loops[0]}, plain, 1e-8, &exchanger), Numerix::eMathSuccess);
    EXPECT_EQ(plain.size(), 2u);
}

TEST(PolygonTriangulateHoles, RejectsBadInputWithoutAppending) {
    std::vector<Point2> p;
    const std::vector<int> outer = rectangle(p, 0, 0, 10, 10, false);
    const std::vector<int> hole = rectangle(p, 2, 2, 4, 4, true);
    const std::vector<int> outside = rectangle(p, 20, 20, 22, 22, true);
    p.push_back({5, 5});
    p.push_back({6, 6}); // with 4: a flat "hole" along a line
    struct Bad {
        const char* name;
        Loops loops;
        double tolerance;
        Numerix::EMathReturn status;
    };
    const std::vector<Bad> cases = {
        {"no loop", {}, 1e-8, Numerix::eMathInvalidArgument},
        {"short hole", {outer, {0, 1}}, 1e-8, Numerix::eMathInvalidArgument},
        {"index out of range", {outer, {4, 5, 99}}, 1e-8, Numerix::eMathInvalidArgument},
        {"zero tolerance", {outer, hole}, 0.0, Numerix::eMathInvalidArgument},
        {"flat hole", {outer, {4, 12, 13}}, 1e-8, Numerix::eMathDegenerate},
        {"hole outside the outer loop", {outer, outside}, 1e-8, Numerix::eMathDegenerate},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.name);
        std::vector<Triangle> triangles;
        EXPECT_EQ(PolygonOperator::triangulatePolygon(p, b.loops, triangles, b.tolerance, nullptr), b.status);
        EXPECT_TRUE(triangles.empty());
    }
}
