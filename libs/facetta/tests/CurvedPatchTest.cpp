#include <facetta/CNOperator.h>
#include <facetta/NPatchI.h>
#include <facetta/NSegmentI.h>

#include <numerix/ResultPointI.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using Facetta::NPatchI;
using Facetta::NSegmentI;
using V = std::array<double, 3>;

using Result = std::unique_ptr<ResultPointI, void (*)(ResultPointI*)>;
Result makeResult() { return Result(createResultPoint(), deleteResultPoint); }

double dist(const double* a, const V& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// A triangle with normals that lean outwards, as on a dome.
const double kCorners[9] = {0, 0, 0, 2, 0, 0, 0, 2, 0};
const double kNormals[9] = {-1, -1, 4, 2, -1, 4, -1, 2, 4}; // not unit

TEST(CurvedPatch, EmptyUntilSet) {
    std::unique_ptr<NPatchI> patch(Facetta::createNPatch());
    ASSERT_TRUE(patch);
    auto result = makeResult();
    const double p[3] = {0.5, 0.5, 0};
    // Unset corners form no triangle: no parameter.
    EXPECT_FALSE(patch->getParameter(result.get(), p));
    ASSERT_TRUE(patch->setPatch(kCorners, kNormals, false));
    EXPECT_TRUE(patch->getParameter(result.get(), p));
    const double zeroNormal[9] = {0, 0, 1, 0, 0, 0, 0, 0, 1};
    EXPECT_FALSE(patch->setPatch(kCorners, zeroNormal, false));
    std::unique_ptr<NSegmentI> segment(Facetta::createNSegment());
    const double ends[6] = {0, 0, 0, 1, 0, 0};
    EXPECT_FALSE(segment->setSegment(ends, zeroNormal, false));
    const double upwards[6] = {0, 0, 1, 0, 0, 2};
    EXPECT_TRUE(segment->setSegment(ends, upwards, false));
}

TEST(CurvedPatch, EvaluatesCornersAndBulgesAlongNormals) {
    std::unique_ptr<NPatchI> patch(Facetta::createNPatch());
    ASSERT_TRUE(patch->setPatch(kCorners, kNormals, false));
    auto result = makeResult();
    const double corners[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(patch->evaluate(result.get(), corners[i]));
        double p[3];
        ASSERT_TRUE(result->getPoint(p));
        EXPECT_NEAR(dist(p, {kCorners[3 * i], kCorners[3 * i + 1], kCorners[3 * i + 2]}), 0.0, 1e-12);
    }
    const double centre[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    ASSERT_TRUE(patch->evaluate(result.get(), centre));
    double p[3];
    ASSERT_TRUE(result->getPoint(p));
    EXPECT_GT(p[2], 0.05);
}

TEST(CurvedPatch, ParameterAndLocation) {
    std::unique_ptr<NPatchI> patch(Facetta::createNPatch());
    ASSERT_TRUE(patch->setPatch(kCorners, kNormals, false));
    auto result = makeResult();
    struct Case {
        V point;
        int kind;
        std::array<int, 2> ids;
        V uvw;
    };
    const Case cases[] = {
        {{2, 0, 0.005}, 0, {1, 0}, {0, 1, 0}},
        {{1, 0, 0.005}, 1, {0, 1}, {0.5, 0.5, 0}},
        {{1, 0, 0.3}, 2, {0, 0}, {0.5, 0.5, 0}},
        {{1, 1, 0}, 1, {1, 2}, {0, 0.5, 0.5}},
        {{0, 1, 0}, 1, {2, 0}, {0.5, 0, 0.5}},
        {{0.5, 0.5, 1}, 2, {0, 0}, {0.5, 0.25, 0.25}},
        {{3, 3, 0}, -1, {0, 0}, {-2, 1.5, 1.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point[0] << "," << c.point[1] << "," << c.point[2]);
        ASSERT_TRUE(patch->getParameter(result.get(), c.point.data()));
        double uvw[3];
        ASSERT_TRUE(result->getPoint(uvw));
        EXPECT_NEAR(dist(uvw, c.uvw), 0.0, 1e-12);
        int kind = 0;
        int ids[2] = {-1, -1};
        ASSERT_TRUE(result->getResult(kind, 2, ids));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(ids[0], c.ids[0]);
        EXPECT_EQ(ids[1], c.ids[1]);
    }
}

TEST(CurvedPatch, ProjectionLandsOnThePatch) {
    std::unique_ptr<NPatchI> patch(Facetta::createNPatch());
    ASSERT_TRUE(patch->setPatch(kCorners, kNormals, false));
    auto projected = makeResult();
    auto evaluated = makeResult();
    const double point[3] = {0.5, 0.5, 1};
    ASSERT_TRUE(patch->project(projected.get(), point));
    const double uvw[3] = {0.5, 0.25, 0.25};
    ASSERT_TRUE(patch->evaluate(evaluated.get(), uvw));
    double a[3], b[3];
    ASSERT_TRUE(projected->getPoint(a));
    ASSERT_TRUE(evaluated->getPoint(b));
    EXPECT_NEAR(dist(a, {b[0], b[1], b[2]}), 0.0, 1e-12);
    int kind = -5, ids[2];
    ASSERT_TRUE(projected->getResult(kind, 2, ids));
    EXPECT_EQ(kind, 2);
}

TEST(CurvedSegment, ParameterAlongTheChord) {
    std::unique_ptr<NSegmentI> segment(Facetta::createNSegment());
    ASSERT_TRUE(segment);
    const double points[6] = {0, 0, 0, 4, 0, 0}, normals[6] = {0, 0, 2, 0, 0, 3};
    ASSERT_TRUE(segment->setSegment(points, normals, false));
    auto result = makeResult();
    struct Case {
        V point;
        bool found;
        double t, distance;
    };
    const Case cases[] = {{{2, 0, 0}, true, 0.5, 0.0}, {{2, 0.3, 0}, true, 0.5, 0.3}, {{1, 0, -2}, true, 0.25, 2.0},
                          {{-0.1, 0, 0}, false, 0, 0},  {{4.1, 1, 0}, false, 0, 0},   {{4, 1, 0}, true, 1.0, 1.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(segment->getParameter(result.get(), c.point.data()), c.found) << c.point[0];
        if (!c.found) continue;
        double t = -1, d = -1;
        ASSERT_TRUE(result->getParameter(t));
        ASSERT_TRUE(result->readDistance(d));
        EXPECT_NEAR(t, c.t, 1e-15);
        EXPECT_NEAR(d, c.distance, 1e-15);
    }
}

TEST(CurvedSegment, EvaluateAndProject) {
    // Normals tilted away from each other: the curve rises above the chord.
    const double points[6] = {0, 0, 0, 2, 0, 0}, normals[6] = {-1, 0, 2, 1, 0, 2};
    std::unique_ptr<NSegmentI> segment(Facetta::createNSegment());
    ASSERT_TRUE(segment->setSegment(points, normals, false));
    auto result = makeResult();
    double p[3];
    ASSERT_TRUE(segment->evaluate(result.get(), 0.0));
    ASSERT_TRUE(result->getPoint(p));
    EXPECT_NEAR(dist(p, {0, 0, 0}), 0.0, 1e-15);
    ASSERT_TRUE(segment->evaluate(result.get(), 1.0));
    ASSERT_TRUE(result->getPoint(p));
    EXPECT_NEAR(dist(p, {2, 0, 0}), 0.0, 1e-15);
    const double above[3] = {1, 0, 5};
    ASSERT_TRUE(segment->project(result.get(), above));
    ASSERT_TRUE(result->getPoint(p));
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    EXPECT_GT(p[2], 0.1);
    const double beyond[3] = {3, 0, 0};
    EXPECT_FALSE(segment->project(result.get(), beyond));
}

} // namespace
