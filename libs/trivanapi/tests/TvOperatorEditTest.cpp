#include "EditTestMeshes.h"

#include <trivanapi/TvOperator.h>

#include <facetta/PolyLoopI.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace EditMeshes;
using TrivanApi::TvOperator;

namespace {

std::vector<std::int32_t> sorted(std::vector<std::int32_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

int openLoopCount(const Facetta::PolyHedronI& mesh)
{
    std::vector<Facetta::PolyLoopI*> loops;
    mesh.getOutLoops(loops);
    const int n = static_cast<int>(loops.size());
    for (auto* loop : loops)
        delete loop;
    return n;
}

// Face ids of cell (i, j) of a sheet nx wide: lower (a, b, c) and upper (a, c, d).
std::int32_t lower(int nx, int i, int j) { return 2 * (j * nx + i); }
std::int32_t upper(int nx, int i, int j) { return 2 * (j * nx + i) + 1; }

} // namespace

TEST(TvOperatorDeleteFaceAndFill, EmptyListAndMissingMesh)
{
    MeshPtr mesh = sheet(3, 3);
    std::vector<std::int32_t> made{7, 8};
    int calls = 0;
    EXPECT_EQ(0, TvOperator::deleteFaceAndFill(&made, mesh.get(), {}, false, true, [&] { ++calls; }));
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(18, mesh->getNumberOfFaces());
    EXPECT_EQ(0, calls);
    EXPECT_EQ(-3, TvOperator::deleteFaceAndFill(&made, nullptr, {0}, false, true, {}));
    EXPECT_EQ(-3, TvOperator::deleteFaceAndFill(nullptr, mesh.get(), {0}, false, true, {}));
    EXPECT_EQ(18, mesh->getNumberOfFaces());
}

TEST(TvOperatorDeleteFaceAndFill, InteriorHolesAreFilledOncePerLoop)
{
    // Two separate 2x2 blocks of an 8x8 sheet: two holes, two calls.
    MeshPtr mesh = sheet(8, 8);
    std::vector<std::int32_t> doomed;
    for (int j = 1; j <= 2; ++j)
        for (int i : {1, 2, 5, 6}) {
            doomed.push_back(lower(8, i, j));
            doomed.push_back(upper(8, i, j));
        }
    for (bool skip : {true, false}) {
        MeshPtr work = sheet(8, 8);
        std::vector<std::int32_t> made;
        int calls = 0;
        ASSERT_EQ(0, TvOperator::deleteFaceAndFill(&made, work.get(), doomed, true, skip, [&] { ++calls; }));
        EXPECT_EQ(2, calls);
        EXPECT_FALSE(made.empty());
        for (std::int32_t f : doomed)
            EXPECT_TRUE(std::find(made.begin(), made.end(), f) != made.end() || !work->isEffectiveFace(f));
        for (std::int32_t f : made)
            EXPECT_TRUE(work->isEffectiveFace(f));
        EXPECT_EQ(1, openLoopCount(*work)) << "only the sheet's own rim stays open";
    }
}

TEST(TvOperatorDeleteFaceAndFill, SkipLoopsOnTheFormerBorder)
{
    // A strip one cell high: every vertex lies on its border, so the hole a
    // middle cell leaves runs along the old border only.
    const std::vector<std::int32_t> middle{lower(6, 3, 0), upper(6, 3, 0)};
    {
        MeshPtr mesh = sheet(6, 1);
        std::vector<std::int32_t> made;
        int calls = 0;
        ASSERT_EQ(0, TvOperator::deleteFaceAndFill(&made, mesh.get(), middle, false, true, [&] { ++calls; }));
        EXPECT_EQ(1, calls) << "called for the skipped hole too";
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(10, mesh->getNumberOfFaces());
        EXPECT_EQ(2, openLoopCount(*mesh)) << "the strip falls apart in two";
    }
    {
        MeshPtr mesh = sheet(6, 1);
        std::vector<std::int32_t> made;
        ASSERT_EQ(0, TvOperator::deleteFaceAndFill(&made, mesh.get(), middle, false, false, {}));
        EXPECT_FALSE(made.empty());
        EXPECT_EQ(1, openLoopCount(*mesh));
    }
    {
        // The caller's own protected set decides: nothing protected, filled.
        MeshPtr mesh = sheet(6, 1);
        std::vector<std::int32_t> made;
        ASSERT_EQ(0, TvOperator::deleteFaceAndFill(&made, mesh.get(), middle, {}, false, true, {}));
        EXPECT_FALSE(made.empty());
    }
    {
        // On a wide sheet a border cell's hole has an interior corner: filled.
        MeshPtr mesh = sheet(6, 6);
        std::vector<std::int32_t> made;
        ASSERT_EQ(0, TvOperator::deleteFaceAndFill(&made, mesh.get(), {lower(6, 3, 0), upper(6, 3, 0)}, false,
                                                   true, {}));
        EXPECT_FALSE(made.empty());
        EXPECT_EQ(1, openLoopCount(*mesh));
    }
}

TEST(TvOperatorDeleteFaceAndFill, StopFromTheCallbackLeavesPartialState)
{
    MeshPtr mesh = sheet(8, 8);
    std::vector<std::int32_t> made;
    const std::vector<std::int32_t> doomed{lower(8, 2, 2), upper(8, 2, 2), lower(8, 5, 5), upper(8, 5, 5)};
    EXPECT_THROW(TvOperator::deleteFaceAndFill(&made, mesh.get(), doomed, false, false,
                                               [] { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_EQ(124, mesh->getNumberOfFaces());
}

TEST(TvOperatorDeleteFaceAndFill, UnknownFaceIsRefused)
{
    MeshPtr mesh = sheet(3, 3);
    std::vector<std::int32_t> made;
    EXPECT_EQ(-9, TvOperator::deleteFaceAndFill(&made, mesh.get(), {4, 1000}, false, false, {}));
    EXPECT_TRUE(made.empty());
}

TEST(TvOperatorFairContour, OneStep)
{
    // 6x6 sheet. A lower triangle touches its own upper one, the upper one of
    // the cell below and that of the cell to the right; an upper triangle its
    // own lower one, that of the cell above and that of the cell to the left.
    const int nx = 6;
    std::vector<std::int32_t> block, strip, all;
    for (int j = 1; j <= 2; ++j)
        for (int i = 1; i <= 2; ++i)
            block.insert(block.end(), {lower(nx, i, j), upper(nx, i, j)});
    for (int i = 0; i < nx; ++i)
        strip.insert(strip.end(), {lower(nx, i, 1), upper(nx, i, 1)});
    for (std::int32_t f = 0; f < 2 * nx * nx; ++f)
        all.push_back(f);
    auto without = [](std::vector<std::int32_t> v, std::initializer_list<std::int32_t> gone) {
        for (std::int32_t f : gone)
            v.erase(std::find(v.begin(), v.end(), f));
        return v;
    };
    auto with = [](std::vector<std::int32_t> v, std::int32_t f) {
        v.push_back(f);
        return v;
    };
    // The block's two corner triangles that touch it across their diagonal only.
    const std::vector<std::int32_t> faired = without(block, {lower(nx, 2, 1), upper(nx, 1, 2)});
    struct Case {
        const char* name;
        std::vector<std::int32_t> region;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"corners touching on one edge leave", block, faired},
        // It leaves, but props up the block's corner it touches.
        {"stick-out with one listed neighbour of three leaves", with(block, upper(nx, 3, 1)),
         with(faired, lower(nx, 2, 1))},
        {"notch touched on two edges joins", without(block, {lower(nx, 1, 1)}), faired},
        {"whole sheet stays", all, all},
        {"interior hole of one face closes", without(all, {lower(nx, 3, 3)}), all},
        // Faces above and below touch the strip on one edge: they stay out.
        {"strip loses its ends only", strip, without(strip, {upper(nx, 0, 1), lower(nx, nx - 1, 1)})},
    };
    MeshPtr mesh = sheet(nx, nx);
    for (const Case& c : cases) {
        std::vector<std::int32_t> result{99};
        ASSERT_EQ(0, TvOperator::fairContour(&result, mesh.get(), c.region)) << c.name;
        EXPECT_EQ(sorted(c.expected), result) << c.name;
    }
}

TEST(TvOperatorFairContour, IsolatedFaceEmptyListAndErrors)
{
    MeshPtr single = makeMesh({Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)}, {Facetta::PolygonFaceS(0, 1, 2)});
    std::vector<std::int32_t> result;
    ASSERT_EQ(0, TvOperator::fairContour(&result, single.get(), {0}));
    EXPECT_EQ(std::vector<std::int32_t>{0}, result);
    ASSERT_EQ(0, TvOperator::fairContour(&result, single.get(), {}));
    EXPECT_TRUE(result.empty());
    result = {5};
    EXPECT_EQ(-9, TvOperator::fairContour(&result, single.get(), {0, 40}));
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(-3, TvOperator::fairContour(&result, nullptr, {0}));
}
