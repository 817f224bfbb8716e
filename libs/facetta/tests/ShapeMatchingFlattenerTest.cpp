// The shape-matching flattener and its 2D rigid registration.
#include "UVMapperTestMeshes.h"

#include "registration/RegistrationOperator.h"
#include "uv/PolyFlattener_ShapeMatching.h"

#include <facetta/PolyFlattenerI.h>

#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

using namespace FacettaUVMapperTest;
using Facetta::PolyFlattener_ShapeMatching;

namespace {

TEST(Registration2D, RigidMotionsAndRefusals) {
    const std::vector<Point2> source = {{0, 0}, {2, 0}, {2, 1}, {0.5, 1.5}};
    const double angle = 0.7;
    std::vector<Point2> moved, mirrored;
    for (const Point2& p : source) {
        moved.emplace_back(std::cos(angle) * p[0] - std::sin(angle) * p[1] + 3.0,
                           std::sin(angle) * p[0] + std::cos(angle) * p[1] - 1.0);
        mirrored.emplace_back(-p[0], p[1]);
    }
    Numerix::Matrix3 m;
    ASSERT_EQ(Facetta::RegistrationOperator::estimateTransformationMatrix(source, moved, m), 0);
    for (std::size_t k = 0; k < source.size(); ++k) {
        Point2 q;
        Numerix::MathematicalOperator::movePoint(q, m, source[k]);
        EXPECT_NEAR((q - moved[k]).length(), 0.0, 1e-12);
    }
    EXPECT_DOUBLE_EQ(m(2, 2), 1.0);
    ASSERT_EQ(Facetta::RegistrationOperator::estimateTransformationMatrix(source, mirrored, m), 0);
    EXPECT_NEAR(m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0), 1.0, 1e-12);  // a rotation, not a reflection
    Numerix::Matrix3 untouched;
    EXPECT_EQ(Facetta::RegistrationOperator::estimateTransformationMatrix({{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, untouched), -20);
    EXPECT_EQ(Facetta::RegistrationOperator::estimateTransformationMatrix(source, {{0, 0}}, untouched), -1);
}

TEST(ShapeMatchingFlattener, InitialRadius) {
    std::vector<Point3> plane, line, big;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) plane.emplace_back(2.0 * i, 1.0 * j, 0.0);
    for (int i = 0; i < 5; ++i) line.emplace_back(i, 2.0, 0.0);  // along an axis: a box without area
    double r = 0.0;
    EXPECT_EQ(PolyFlattener_ShapeMatching::getInitialClusterGroupRadius({}, r), -19);
    EXPECT_EQ(PolyFlattener_ShapeMatching::getInitialClusterGroupRadius(line, r), -19);
    ASSERT_EQ(PolyFlattener_ShapeMatching::getInitialClusterGroupRadius(plane, r), 0);
    EXPECT_DOUBLE_EQ(r, 3.0 / 3.0);
    // 2000 points: every second is sampled, so the odd last one is left out.
    for (int i = 0; i < 2000; ++i) big.emplace_back(i % 2 ? 0.5 : 0.0, i < 1999 ? i * 0.001 : 100.0, i % 3);
    ASSERT_EQ(PolyFlattener_ShapeMatching::getInitialClusterGroupRadius(big, r), 0);
    EXPECT_LT(r, 10.0);
}

TEST(ShapeMatchingFlattener, SelfIntersectionOfLoops) {
    const std::vector<Point2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Point2> bow = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    EXPECT_EQ(PolyFlattener_ShapeMatching::hasSelfIntersection({0, 1, 2, 3}, square), 0);
    EXPECT_EQ(PolyFlattener_ShapeMatching::hasSelfIntersection({0, 1, 2, 3}, bow), 1);
    // A tree that cannot be built is a failure, never "no crossing".
    EXPECT_EQ(PolyFlattener_ShapeMatching::hasSelfIntersection({0, 1, 2, 7}, square), -19);
}

// A closed loop around a bumpy dome with its outward-tilted normals.
TEST(ShapeMatchingFlattener, LoopOnADomeStaysSimpleAndKeepsItsLengths) {
    std::vector<Point3> points, normals;
    std::vector<int> loop;
    points.emplace_back(9, 9, 9);  // not on the loop: keeps its layout value
    normals.emplace_back(0, 0, 1);
    const int n = 40;
    for (int k = 0; k < n; ++k) {
        const double t = 2.0 * M_PI * k / n, radius = 1.0 + 0.1 * std::sin(3 * t);
        points.emplace_back(radius * std::cos(t), radius * std::sin(t), 0.3 * std::sin(2 * t));
        normals.emplace_back(0.2 * std::cos(t), 0.2 * std::sin(t), 1.0);
        loop.push_back(k + 1);
    }
    auto flattener = Facetta::PolyFlattenerI::create();
    ASSERT_TRUE(flattener);
    EXPECT_FALSE(flattener->setTolerance(0.0));
    EXPECT_FALSE(flattener->setMaxIteration(0));
    std::vector<Point2> layout = {Point2(-5, -5)};
    ASSERT_EQ(flattener->flattenLoop(points, normals, loop, layout, false, true), 0);
    ASSERT_EQ(layout.size(), points.size());
    EXPECT_EQ(layout[0][0], -5.0);
    EXPECT_EQ(PolyFlattener_ShapeMatching::hasSelfIntersection(loop, layout), 0);
    for (int k = 0; k < n; ++k) {
        const int a = loop[k], b = loop[(k + 1) % n];
        const double l3 = (points[b] - points[a]).length(), l2 = (layout[b] - layout[a]).length();
        EXPECT_NEAR(l2 / l3, 1.0, 0.25) << "segment " << k;
    }
    EXPECT_EQ(flattener->flattenLoop(points, normals, {1, 2, 3}, layout, false, false), -1);
}

// A figure-eight crosses itself in every layout: the loop run fails with -19.
TEST(ShapeMatchingFlattener, LoopThatAlwaysCrossesFails) {
    std::vector<Point3> points, normals;
    std::vector<int> loop;
    for (int k = 0; k < 32; ++k) {
        const double t = 2.0 * M_PI * (k + 0.5) / 32;
        points.emplace_back(std::sin(2 * t), std::sin(t), 0.05 * std::cos(t));
        normals.emplace_back(0, 0, 1);
        loop.push_back(k);
    }
    auto flattener = Facetta::PolyFlattenerI::create();
    std::vector<Point2> layout;
    EXPECT_EQ(flattener->flattenLoop(points, normals, loop, layout, false, false), -19);
    EXPECT_EQ(PolyFlattener_ShapeMatching::hasSelfIntersection(loop, layout), 1);
}

TEST(ShapeMatchingFlattener, MeshFormOnABumpyCap) {
    TriMesh cap = bumpyCap(8, 24, 0.06);
    MeshPtr mesh = toMesh(cap);
    auto flattener = Facetta::PolyFlattenerI::create();
    std::vector<std::int32_t> ids;
    std::vector<Point2> layout;
    ASSERT_EQ(flattener->execute(*mesh, ids, layout), 0);
    ASSERT_EQ(ids.size(), cap.points.size());
    std::vector<Point2> byVertex(cap.points.size());
    for (std::size_t k = 0; k < ids.size(); ++k) byVertex[static_cast<std::size_t>(ids[k])] = layout[k];
    EXPECT_EQ(flippedFaces(cap.faces, [&](std::int32_t v) { return byVertex[static_cast<std::size_t>(v)]; }), 0);
    const Distortion d = distortion(cap, [&](std::int32_t v) { return byVertex[static_cast<std::size_t>(v)]; });
    EXPECT_LT(d.meanAngle, 0.1);
    EXPECT_LT(d.meanArea, 0.2);

    MeshPtr empty = toMesh({{Point3(0, 0, 0)}, {}});
    EXPECT_EQ(flattener->execute(*empty, ids, layout), -9);
}

} // namespace
