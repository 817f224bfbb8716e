#include <numerix/PolygonOperator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using Numerix::PolygonOperator;
using Point2 = PolygonOperator::Point2;
using Triangle = Numerix::PolygonT<int, 3>;

namespace {

double area(const std::vector<Point2>& p, int a, int b, int c) {
    return 0.5 * ((p[b][0] - p[a][0]) * (p[c][1] - p[a][1]) - (p[b][1] - p[a][1]) * (p[c][0] - p[a][0]));
}

double loopArea(const std::vector<Point2>& p, const std::vector<int>& loop) {
    double s = 0.0;
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) s += area(p, loop[0], loop[i], loop[i + 1]);
    return s;
}

struct Case {
    const char* name;
    std::vector<Point2> points;
    std::vector<int> loop;
};

} // namespace

TEST(PolygonTriangulate, TilesSimpleLoopsKeepingTheirOrientation) {
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 3}},
        {"clockwise square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 3, 2, 1}},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {0, 1, 2, 3, 4, 5}},
        // Points on the sides: the flat corners must stay triangle corners.
        {"triangle with side points", {{0, 0}, {0.5, 0}, {1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}}, {0, 1, 2, 3, 4, 5}},
        {"comb", {{0, 0}, {4, 0}, {4, 3}, {3, 3}, {3, 1}, {2, 1}, {2, 3}, {1, 3}, {1, 1}, {0.5, 1}, {0, 3}},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"subset of a larger array", {{9, 9}, {0, 0}, {7, 7}, {1, 0}, {0, 1}}, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Triangle> triangles = {Triangle(7, 7, 7)}; // kept: results are appended
        ASSERT_EQ(PolygonOperator::triangulatePolygon(c.points, c.loop, triangles, 1e-8, nullptr), Numerix::eMathSuccess);
        ASSERT_EQ(triangles.size(), c.loop.size() - 2 + 1);
        EXPECT_EQ(triangles[0], Triangle(7, 7, 7));
        const double whole = loopArea(c.points, c.loop);
        double sum = 0.0;
        std::set<int> corners;
        for (std::size_t k = 1; k < triangles.size(); ++k) {
            const Triangle& t = triangles[k];
            const double a = area(c.points, t[0], t[1], t[2]);
            EXPECT_GT(a * whole, 0.0) << "triangle " << k << " turns against the loop";
            sum += a;
            for (int j = 0; j < 3; ++j) corners.insert(t[j]);
        }
        EXPECT_NEAR(sum, whole, 1e-12 * std::fabs(whole));
        EXPECT_EQ(corners, std::set<int>(c.loop.begin(), c.loop.end()));
    }
}

TEST(PolygonTriangulate, ExchangerRenamesCorners) {
    struct Shift final : Numerix::IndexExchangerI {
        int exchange(int i) const override { return i + 100; }
    } shift;
    const std::vector<Point2> p = {{0, 0}, {1, 0}, {0, 1}};
    std::vector<Triangle> triangles;
    ASSERT_EQ(PolygonOperator::triangulatePolygon(p, {0, 1, 2}, triangles, 1e-8, &shift), Numerix::eMathSuccess);
    ASSERT_EQ(triangles.size(), 1u);
    const Triangle& t = triangles[0];
    EXPECT_TRUE(t == Triangle(100, 101, 102) || t == Triangle(101, 102, 100) || t == Triangle(102, 100, 101));
}

TEST(PolygonTriangulate, RejectsBadLoopsWithoutAppending) {
    const std::vector<Point2> p = {{0, 0}, {1, 0}, {2, 0}, {0, 1}};
    struct Bad {
        std::vector<int> loop;
        double tolerance;
        Numerix::EMathReturn status;
    };
    const std::vector<Bad> cases = {
        {{0, 1}, 1e-8, Numerix::eMathInvalidArgument},
        {{0, 1, 7}, 1e-8, Numerix::eMathInvalidArgument},
        {{0, 1, 3}, 0.0, Numerix::eMathInvalidArgument},
        {{0, 1, 2}, 1e-8, Numerix::eMathDegenerate},    // no area
        {{0, 1, 1, 0}, 1e-8, Numerix::eMathDegenerate}, // repeated indices collapse
    };
    for (const Bad& b : cases) {
        std::vector<Triangle> triangles;
        EXPECT_EQ(PolygonOperator::triangulatePolygon(p, b.loop, triangles, b.tolerance, nullptr), b.status);
        EXPECT_TRUE(triangles.empty());
    }
}
