#include "SelectionFixtures.h"

#include <trivanapi/TvAreaSelectI.h>
#include <trivanapi/TvInputToolFactory.h>

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <memory>

using namespace seltest;
using TrivanApi::TvAreaSelectI;

namespace {

using Tool = std::unique_ptr<TvAreaSelectI>;

// An n x 2n grid folded by 90 degrees along y = 0: rows j >= 0 lie flat in
// z = 0, rows below stand up as a wall. Faces of the flat half come last.
MeshData foldedSheet(int n, double h)
{
    MeshData m;
    for (int j = -n; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.points.push_back(j >= 0 ? Point3(i * h, j * h, 0.0) : Point3(i * h, 0.0, -j * h));
    for (int j = 0; j < 2 * n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            m.faces.emplace_back(a, a + 1, a + n + 2);
            m.faces.emplace_back(a, a + n + 2, a + n + 1);
        }
    return m;
}

std::vector<std::int32_t> ids(std::int32_t first, std::int32_t last)
{
    std::vector<std::int32_t> out;
    for (std::int32_t f = first; f < last; ++f)
        out.push_back(f);
    return out;
}

} // namespace

TEST(TvAreaSelectRegionTest, SmoothRegionStopsAtFold)
{
    const int n = 6;
    auto mesh = foldedSheet(n, 1.0).build();
    const std::int32_t half = n * n * 2, total = 2 * half;
    Tool tool(TrivanApi::TvInputToolFactory::createAreaSelecet());
    tool->setPolyHedron(mesh.get());

    std::vector<std::int32_t> out{-1};
    EXPECT_FALSE(tool->smoothRegion({}, out, false, nullptr));
    EXPECT_EQ(out, std::vector<std::int32_t>{-1});
    EXPECT_FALSE(tool->smoothRegion({half + 3}, out, true, nullptr));
    EXPECT_EQ(out, std::vector<std::int32_t>{-1});

    struct Case {
        const char* name;
        std::vector<std::int32_t> seeds;
        bool facing;
        Point3 direction;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"flat half", {half + 17}, false, Point3(), ids(half, total)},
        {"wall half", {4, 30}, false, Point3(), ids(0, half)},
        {"seed on each side", {half + 1, 2}, false, Point3(), ids(0, total)},
        {"facing away is entered", {half + 17}, true, Point3(0, 0, 1), {half + 17}},
        {"facing towards is skipped", {half + 17}, true, Point3(0, 0, -1), ids(half, total)},
    };
    for (const Case& c : cases) {
        out.clear();
        ASSERT_TRUE(tool->smoothRegion(c.seeds, out, c.facing, c.facing ? &c.direction : nullptr)) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }

    {
        Numerix::LogCapture capture("TrivanApi::TvAreaSelect::smoothRegion", 0);
        const Point3 down(0, 0, -1);
        ASSERT_TRUE(tool->smoothRegion({half + 17}, out, true, &down));
        const auto lines = capture.texts();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], L"enter TvAreaSelectI::smoothRegion. fid[0]= " + std::to_wstring(half + 17) +
                                L", flag=true, vec(0 0 -1)");
        EXPECT_EQ(lines[1], L"\t size of wseeds= 1");
        EXPECT_EQ(lines.back(), L" angle_th= 0, threshold= 0.999997");
    }

    // The shell filter keeps only seeds of the target shells.
    MeshData two = foldedSheet(n, 1.0);
    two.addWavyGrid(3, 1.0, Point3(50, 0, 0));
    auto both = two.build();
    tool->setPolyHedron(both.get());
    ASSERT_EQ(tool->prepareShells(nullptr), 0);
    tool->setTargetShells({1});
    EXPECT_FALSE(tool->smoothRegion({half + 17}, out, false, nullptr));
    ASSERT_TRUE(tool->smoothRegion({half + 17, total + 2}, out, false, nullptr));
    EXPECT_FALSE(out.empty());
    for (std::int32_t f : out)
        EXPECT_GE(f, total);
}

TEST(TvAreaSelectRegionTest, OverlappedLayerAndCutOffPiece)
{
    // A strip of 24 x 4 cells (spacing 0.5) at z = 0, and below it a patch
    // over x in [4.1, 5.9], y in [-0.25, 2.45] at z = -0.05: the strip's
    // cells 8 to 11 lie over it and cut cells 12 to 23 off the seed's side.
    MeshData m;
    const int nx = 24, ny = 4;
    m.addFlatGrid(nx, ny, 0.5, Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0));
    m.addFlatGrid(6, 9, 0.3, Point3(4.1, -0.25, -0.05), Point3(1, 0, 0), Point3(0, 1, 0));
    auto mesh = m.build();
    const std::int32_t strip = nx * ny * 2;
    auto cellOf = [&](std::int32_t f) { return (f / 2) % nx; };
    auto cells = [&](int from, int to) {
        std::vector<std::int32_t> out;
        for (std::int32_t f = 0; f < strip; ++f)
            if (cellOf(f) >= from && cellOf(f) <= to)
                out.push_back(f);
        return out;
    };

    Tool tool(TrivanApi::TvInputToolFactory::createAreaSelecet());
    tool->setPolyHedron(mesh.get());
    std::vector<std::int32_t> out{5};
    EXPECT_EQ(tool->getOverLapped({}, out, 0.1), 6);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(tool->getOverLapped({0}, out, 0.0), -1);
    EXPECT_EQ(tool->getOverLapped({0, 99999}, out, 0.1), -94);

    struct Case {
        const char* name;
        std::vector<std::int32_t> seeds;
        double threshold;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"seed left of the band", {3}, 0.1, cells(8, nx - 1)},
        {"two seeds", {3, 2 * nx + 1}, 0.1, cells(8, nx - 1)},
        {"seed right of the band", {2 * 20}, 0.1, cells(0, 11)},
        {"seed in the band", {2 * 9}, 0.1, cells(8, 11)},
        {"threshold below the gap", {3}, 0.04, {}},
    };
    for (const Case& c : cases) {
        out.assign(1, -5);
        ASSERT_EQ(tool->getOverLapped(c.seeds, out, c.threshold), 0) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
    // The lower patch seeded: its rows 0 to 7 lie under the strip, row 8
    // beyond it stays connected to nothing cut off.
    for (std::int32_t seed : {strip + 5, strip + 6 * 8 * 2 + 1}) {
        ASSERT_EQ(tool->getOverLapped({seed}, out, 0.1), 0);
        EXPECT_EQ(out, ids(strip, strip + 6 * 8 * 2)) << seed;
    }
}
