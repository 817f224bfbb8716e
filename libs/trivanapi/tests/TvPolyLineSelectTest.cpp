#include "SelectionFixtures.h"

#include <trivanapi/TvInputToolFactory.h>
#include <trivanapi/TvPolyLineSelectI.h>
#include <trivanapi/TvSystemOperator.h>

#include <gtest/gtest.h>

#include <memory>

using namespace seltest;
using TrivanApi::TvPolyLineSelectI;

namespace {

using Tool = std::unique_ptr<TvPolyLineSelectI>;
using Lines = std::vector<std::vector<Point3>>;

double offAxis(const Point3& p, const Point3& a, const Point3& d)
{
    return d.cross(p - a).length();
}

} // namespace

TEST(TvPolyLineSelectTest, SphereSectionsOrderedFromTheStart)
{
    MeshData data;
    data.addSphere(24, 40, 2.0, Point3(0.1, 0.2, 0.3));
    auto mesh = data.build();
    Tool tool(TrivanApi::TvInputToolFactory::createPolyLineSelecet());
    ASSERT_TRUE(tool);
    Lines lines{{Point3()}};
    EXPECT_EQ(tool->select(lines), -3);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(tool->unsupported(), -100);

    tool->setPolyHedron(mesh.get());
    tool->setWidth(0.5 * TrivanApi::TvSystemOperator::getModelTolerance(*mesh));
    EXPECT_EQ(tool->select(lines), -3); // no line yet
    const Point3 d(0, 0, -1);
    const Point3 a(-3.0, 0.45, 10.0), b(3.1, 0.65, 10.0);
    ASSERT_EQ(tool->setLine(a, b, Point3(0, 0, 20), d), 0);
    // A strip across the whole outline cuts one closed section.
    ASSERT_EQ(tool->select(lines), 0);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GT(lines[0].size(), 40u);
    EXPECT_LT((lines[0].front() - lines[0].back()).length(), 1e-9);
    for (const Point3& p : lines[0]) {
        // On the strip's plane and on the sphere (within its chord error).
        EXPECT_NEAR((p - a).dot((b - a).cross(d)) / (b - a).cross(d).length(), 0.0, 1e-9);
        EXPECT_NEAR((p - Point3(0.1, 0.2, 0.3)).length(), 2.0, 0.02);
    }

    // A stroke ending inside the outline: front and back pieces, the one
    // whose start lies nearer the drawn start first, each starting at its end
    // nearer the start's sweep line.
    const Point3 s0(-0.9, -0.35, 10.0), s1(1.2, 0.4, 10.0);
    Lines again;
    for (const bool reversed : {false, true}) {
        const Point3 &p0 = reversed ? s1 : s0, &p1 = reversed ? s0 : s1;
        ASSERT_EQ(tool->setLine(p0, p1, Point3(0, 5, 10), d), 0);
        ASSERT_EQ(tool->select(again), 0);
        ASSERT_EQ(again.size(), 2u);
        EXPECT_LT((again[0].front() - p0).squaredLength(), (again[1].front() - p0).squaredLength());
        for (const auto& line : again) {
            ASSERT_GT(line.size(), 5u);
            EXPECT_LE(offAxis(line.front(), p0, d), offAxis(line.back(), p0, d));
            EXPECT_LT(offAxis(line.front(), p0, d), 1e-9); // starts on the start's sweep line
        }
        EXPECT_NE(again[0][again[0].size() / 2][2] > 0.3, again[1][again[1].size() / 2][2] > 0.3);
    }

    // Coincident ends are refused and the previous line stays.
    EXPECT_EQ(tool->setLine(a, a + Point3(1e-8, 0, 0), Point3(0, 0, 20), d), -1);
    ASSERT_EQ(tool->select(again), 0);
    EXPECT_EQ(again.size(), 2u);

    // A line beside the sphere meets nothing.
    ASSERT_EQ(tool->setLine(Point3(-3, 5, 10), Point3(3, 5, 10), Point3(0, 0, 20), d), 0);
    ASSERT_EQ(tool->select(again), 0);
    EXPECT_TRUE(again.empty());

    tool->reset();
    EXPECT_EQ(tool->select(again), -3);
}

TEST(TvPolyLineSelectTest, RepeatedRunsGiveTheSameAnswer)
{
    MeshData data;
    data.addWavyGrid(40, 0.25, Point3(0, 0, 0));
    auto mesh = data.build();
    Tool tool(TrivanApi::TvInputToolFactory::createPolyLineSelecet());
    tool->setPolyHedron(mesh.get());
    tool->setWidth(0.005);
    Point3 d(0.1, -0.05, -1.0);
    d.normalize();
    ASSERT_EQ(tool->setLine(Point3(1.3, 0.7, 5), Point3(8.1, 9.3, 5), Point3(0, 0, 9), d), 0);
    Lines first;
    ASSERT_EQ(tool->select(first), 0);
    ASSERT_EQ(first.size(), 1u);
    for (int run = 0; run < 5; ++run) {
        Lines again;
        ASSERT_EQ(tool->select(again), 0);
        EXPECT_EQ(again, first);
    }
}
