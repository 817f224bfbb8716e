// Turning sense of indexed 2D polygons.

#include <gtest/gtest.h>

#include "tessellation/TplIndexedPolygon.h"

using P2 = Numerix::PointT<double, 2>;

TEST(TplIndexedPolygon, RotationTypes) {
    const std::vector<P2> p = {{9, 9}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {4, 0}};
    struct Row {
        const char* name;
        std::vector<int> polygon;
        double tolerance;
        int type;
    };
    const Row rows[] = {
        {"unit square counter-clockwise (S = 2)", {1, 2, 3, 4}, 1e-14, 1},
        {"unit square clockwise", {1, 4, 3, 2}, 1e-14, 0},
        {"tolerance above twice the area", {1, 2, 3, 4}, 3.0, 2},
        {"tolerance just below twice the area", {1, 2, 3, 4}, 1.999, 1},
        {"collinear points", {1, 5, 6}, 1e-14, 2},
        {"collinear points, tolerance 0", {1, 5, 6}, 0.0, 1},
        {"two indices", {1, 2}, 0.0, 2},
        {"index outside the list", {1, 2, 70}, 1e-14, 2},
    };
    for (const Row& r : rows) EXPECT_EQ(Arbex::getIndexedPolygonRotationType(p, r.polygon, r.tolerance), r.type) << r.name;
}
