#include "EditTestMeshes.h"

#include <trivanapi/CollisionTool.h>

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

using namespace EditMeshes;
using TrivanApi::CollisionResult;
using TrivanApi::CollisionTool;
using TrivanApi::FeatureRegion;

namespace {

std::unique_ptr<Facetta::BVHFaceI> wholeTree(Facetta::PolyHedronI& mesh)
{
    std::unique_ptr<Facetta::BVHFaceI> tree(Facetta::BVHFactory::createBVHFace(&mesh));
    EXPECT_TRUE(tree);
    EXPECT_GE(tree->create(10, INT_MAX, 1), 0);
    return tree;
}

std::vector<std::int32_t> allFaces(const Facetta::PolyHedronI& mesh)
{
    std::vector<std::int32_t> ids;
    mesh.getAllIdOfFace(ids);
    return ids;
}

// Faces of the facing sheets (n x n cells over [0, 4]^2) at least one cell
// away from the rim.
bool awayFromRim(const Point3& c) { return c[0] > 0.6 && c[0] < 3.4 && c[1] > 0.6 && c[1] < 3.4; }

} // namespace

TEST(CollisionToolJudge, LevelsOnFacingSheets)
{
    MeshPtr mesh = facingSheets(8, 4.0, 1.0);
    const auto tree = wholeTree(*mesh);
    const std::vector<std::int32_t> inner = facesWhere(*mesh, awayFromRim);
    ASSERT_FALSE(inner.empty());
    struct Case {
        double d, m;
        int status, level;
    };
    const Case cases[] = {
        {0.8, 1e-6, 0, 2},  // the segment reaches the other sheet
        {0.4, 1e-6, 0, 0},  // the sphere stops short of it
        {-0.8, 1e-6, 0, 0}, // behind: nothing there
        {0.8, 0.8, 0, 0},   // margin equal to |d|: a sphere of radius 0
        {0.3, 0.5, -1, 0},  // margin above |d|
        {0.3, -0.1, -1, 0}, // negative margin
    };
    for (const Case& c : cases)
        for (std::int32_t f : inner) {
            CollisionResult r;
            r.level = 7;
            r.faceIds = {1, 2};
            ASSERT_EQ(c.status, CollisionTool::judgeCollision(&r, mesh.get(), tree, f, c.d, c.m)) << c.d;
            ASSERT_EQ(c.level, r.level) << "d " << c.d << " m " << c.m << " face " << f;
            ASSERT_EQ(c.level == 0 ? 0u : 1u, r.faceIds.size());
        }
}

TEST(CollisionToolJudge, SphereOnlyReachesLevelOne)
{
    // A short sheet tilted beside the probe: inside the sphere, off the normal.
    MeshPtr mesh = makeMesh({Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0), Point3(0.8, 0.2, 0.5),
                             Point3(0.8, 0.4, 0.5), Point3(0.8, 0.3, 0.9)},
                            {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(3, 4, 5)});
    const auto tree = wholeTree(*mesh);
    CollisionResult r;
    ASSERT_EQ(0, CollisionTool::judgeCollision(&r, mesh.get(), tree, 0, 0.6, 1e-6));
    EXPECT_EQ(1, r.level);
    ASSERT_EQ(1u, r.faceIds.size());
}

TEST(CollisionToolJudge, MissingTreeFaceOrMesh)
{
    MeshPtr mesh = facingSheets(2, 1.0, 1.0);
    const auto tree = wholeTree(*mesh);
    const std::unique_ptr<Facetta::BVHFaceI> none;
    CollisionResult r;
    EXPECT_EQ(-9, CollisionTool::judgeCollision(&r, mesh.get(), none, 0, 0.8, 1e-6));
    EXPECT_EQ(-9, CollisionTool::judgeCollision(&r, mesh.get(), tree, 500, 0.8, 1e-6));
    EXPECT_EQ(-3, CollisionTool::judgeCollision(&r, nullptr, tree, 0, 0.8, 1e-6));
    EXPECT_EQ(-3, CollisionTool::judgeCollision(nullptr, mesh.get(), tree, 0, 0.8, 1e-6));
}

TEST(CollisionToolFaces, GroupsNearAndHitLists)
{
    MeshPtr mesh = facingSheets(8, 4.0, 1.0);
    const std::vector<std::int32_t> all = allFaces(*mesh);
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<std::int32_t> nearIds{9}, hitIds{9};
    ASSERT_EQ(0, CollisionTool::getCollisionFaces(&groups, mesh.get(), all, 0.8, 1e-6, &nearIds, &hitIds, 0, 0));
    // Each listed face's own verdict decides; the lists come sorted.
    const auto tree = wholeTree(*mesh);
    std::vector<std::int32_t> expectNear, expectHit;
    for (std::int32_t f : all) {
        CollisionResult r;
        CollisionTool::judgeCollision(&r, mesh.get(), tree, f, 0.8, 1e-6);
        if (r.level >= 1)
            expectNear.push_back(f);
        if (r.level == 2)
            expectHit.push_back(f);
    }
    EXPECT_EQ(expectNear, nearIds);
    EXPECT_EQ(expectHit, hitIds);
    for (std::int32_t f : facesWhere(*mesh, awayFromRim))
        EXPECT_TRUE(std::binary_search(hitIds.begin(), hitIds.end(), f));
    // Rings and smoothing 0: the colliding faces themselves, one group per sheet.
    ASSERT_EQ(2u, groups.size());
    std::vector<std::int32_t> grouped;
    for (const auto& g : groups)
        grouped.insert(grouped.end(), g.begin(), g.end());
    std::sort(grouped.begin(), grouped.end());
    EXPECT_EQ(hitIds, grouped);

    // Repeats are tested once; a single id answers as in the longer list.
    std::vector<std::int32_t> twice = all;
    twice.insert(twice.end(), all.begin(), all.end());
    std::vector<std::vector<std::int32_t>> again;
    std::vector<std::int32_t> nearAgain, hitAgain;
    ASSERT_EQ(0, CollisionTool::getCollisionFaces(&again, mesh.get(), twice, 0.8, 1e-6, &nearAgain, &hitAgain, 0, 0));
    EXPECT_EQ(hitIds, hitAgain);
    EXPECT_EQ(nearIds, nearAgain);
    const std::int32_t one = facesWhere(*mesh, awayFromRim).front();
    ASSERT_EQ(0, CollisionTool::getCollisionFaces(&again, mesh.get(), {one}, 0.8, 1e-6, &nearAgain, &hitAgain, 0, 0));
    EXPECT_EQ(std::vector<std::int32_t>{one}, hitAgain);
    ASSERT_EQ(1u, again.size());
    EXPECT_EQ(std::vector<std::int32_t>{one}, again.front());
}

TEST(CollisionToolFaces, ClosingBridgesNearFaces)
{
    // The upper sheet lacks its middle: the lower faces under the gap find
    // the gap's rim in their sphere (level 1) but nothing on their normal.
    MeshPtr full = facingSheets(16, 4.0, 1.0);
    const std::vector<std::int32_t> gap = facesWhere(*full, [](const Point3& c) {
        return c[2] > 0.5 && std::abs(c[0] - 2) < 0.5 && std::abs(c[1] - 2) < 0.5;
    });
    for (std::int32_t f : gap)
        full->deleteFace(f, false, nullptr, true);
    const std::vector<std::int32_t> lowerSheet = facesWhere(*full, [](const Point3& c) { return c[2] < 0.5; });
    const std::vector<std::int32_t> underGap = facesWhere(*full, [](const Point3& c) {
        return c[2] < 0.5 && std::abs(c[0] - 2) < 0.3 && std::abs(c[1] - 2) < 0.3;
    });
    auto groupedFaces = [&](int rings, int smoothing) {
        std::vector<std::vector<std::int32_t>> groups;
        EXPECT_EQ(0, CollisionTool::getCollisionFaces(&groups, full.get(), lowerSheet, 0.8, 1e-6, nullptr, nullptr,
                                                      rings, smoothing));
        std::set<std::int32_t> faces;
        for (const auto& g : groups)
            faces.insert(g.begin(), g.end());
        return std::make_pair(groups.size(), faces);
    };
    const auto [openCount, open] = groupedFaces(0, 0);
    const auto [closedCount, closed] = groupedFaces(6, 2);
    EXPECT_EQ(1u, openCount);
    EXPECT_EQ(1u, closedCount);
    for (std::int32_t f : underGap) {
        EXPECT_EQ(0u, open.count(f));
        EXPECT_EQ(1u, closed.count(f)) << f;
    }
}

TEST(CollisionToolFaces, BadArguments)
{
    MeshPtr mesh = facingSheets(2, 1.0, 1.0);
    std::vector<std::vector<std::int32_t>> groups{{1}};
    std::vector<std::int32_t> nearIds{1}, hitIds{1};
    EXPECT_EQ(-1, CollisionTool::getCollisionFaces(&groups, mesh.get(), {0}, 0.8, 1e-6, &nearIds, &hitIds, -1, 0));
    EXPECT_TRUE(groups.empty() && nearIds.empty() && hitIds.empty());
    EXPECT_EQ(-9, CollisionTool::getCollisionFaces(&groups, mesh.get(), {0}, 0.8, 1e-6, &nearIds, &hitIds, 0, -1));
    EXPECT_EQ(-1, CollisionTool::getCollisionFaces(&groups, mesh.get(), {0}, 0.3, 0.5, nullptr, nullptr, 0, 0));
    EXPECT_EQ(-1, CollisionTool::getCollisionFaces(&groups, mesh.get(), {0, 16}, 0.8, 1e-6, nullptr, nullptr, 0, 0));
    EXPECT_EQ(-1, CollisionTool::getCollisionFaces(&groups, mesh.get(), {-1}, 0.8, 1e-6, nullptr, nullptr, 0, 0));
    EXPECT_EQ(-3, CollisionTool::getCollisionFaces(&groups, nullptr, {0}, 0.8, 1e-6, nullptr, nullptr, 0, 0));
    std::vector<std::int32_t> out{3};
    EXPECT_EQ(-1, CollisionTool::getSphereIntersectionFaces(&out, mesh.get(), {0, 0, 99}, 0.8, 1e-6));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(-1, CollisionTool::detectDangerousSpot(&out, mesh.get(), {0}, -1.0, 0.1, 0.0));
    EXPECT_EQ(-1, CollisionTool::detectDangerousSpot(&out, mesh.get(), {0}, 1.0, -0.1, 0.0));
    EXPECT_EQ(-1, CollisionTool::detectDangerousSpot(&out, mesh.get(), {77}, 1.0, 0.1, 0.0));
    std::vector<FeatureRegion> regions;
    EXPECT_EQ(-1, CollisionTool::classifyRegions(&regions, mesh.get(), {0, 80}, 1.0, {}));
}

TEST(CollisionToolFaces, NoCollisionStillReportsNearFaces)
{
    MeshPtr mesh = facingSheets(8, 4.0, 1.0);
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<std::int32_t> nearIds, hitIds;
    // d = 0.55: the sphere (radius ~0.55 at 0.55) reaches the other sheet,
    // the segment (to 1.1) crosses it: pick a distance where only the sphere does.
    ASSERT_EQ(0, CollisionTool::getCollisionFaces(&groups, mesh.get(), allFaces(*mesh), 0.49, 1e-6, &nearIds,
                                                  &hitIds, 1, 1));
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(hitIds.empty());
}

TEST(CollisionToolSphere, SameAsJudgeAtLevelOneOrTwo)
{
    MeshPtr mesh = facingSheets(8, 4.0, 1.0);
    const auto tree = wholeTree(*mesh);
    for (double d : {0.8, 0.45, -0.8}) {
        std::vector<std::int32_t> out;
        ASSERT_EQ(0, CollisionTool::getSphereIntersectionFaces(&out, mesh.get(), allFaces(*mesh), d, 1e-6));
        std::vector<std::int32_t> expected;
        for (std::int32_t f : allFaces(*mesh)) {
            CollisionResult r;
            CollisionTool::judgeCollision(&r, mesh.get(), tree, f, d, 1e-6);
            if (r.level >= 1)
                expected.push_back(f);
        }
        EXPECT_EQ(expected, out) << d;
    }
}

TEST(CollisionToolDanger, ThinPlateAndThickBox)
{
    MeshPtr thin = box(4.0, 4.0, 0.2, 8);
    std::vector<std::int32_t> out;
    ASSERT_EQ(0, CollisionTool::detectDangerousSpot(&out, thin.get(), allFaces(*thin), 0.5, 0.15, 1e-14));
    EXPECT_EQ(allFaces(*thin), out) << "every outer face of a convex thin plate has a free front";
    // Face centres stay farther than the inside distance from the box's
    // edges, where the perpendicular wall would lie behind them.
    MeshPtr thick = box(4.0, 4.0, 2.0, 4);
    ASSERT_EQ(0, CollisionTool::detectDangerousSpot(&out, thick.get(), allFaces(*thick), 0.5, 0.15, 1e-14));
    EXPECT_TRUE(out.empty());
    // Front blocked: the facing sheets seen from the inside.
    MeshPtr sheets = facingSheets(8, 4.0, 0.5);
    ASSERT_EQ(0, CollisionTool::detectDangerousSpot(&out, sheets.get(), allFaces(*sheets), 0.4, 0.3, 1e-6));
    EXPECT_TRUE(out.empty()) << "nothing behind the sheets";
}

TEST(CollisionToolRegions, HolesCreasesAndCallback)
{
    // A through hole (two rims) at x = 0 and a blind hole (one rim) at x = 5.
    PointTable table;
    std::vector<Facetta::PolygonFaceS> faces;
    addHole(table, faces, 0, 0, 1.0, 0.0, 2.0, 24, 4, false);
    const std::size_t through = faces.size();
    addHole(table, faces, 5, 0, 1.0, 0.0, 2.0, 24, 4, true);
    MeshPtr mesh = makeMesh(table.points, faces);
    const std::vector<std::int32_t> all = allFaces(*mesh);

    struct Case {
        double d;
        int throughKind, blindKind;
    };
    // d above the radius: walls see the opposite wall; below it (2 d under the
    // diameter) nothing is seen: creases.
    const Case cases[] = {{1.5, 1, 2}, {0.6, 3, 3}};
    for (const Case& c : cases) {
        std::vector<FeatureRegion> regions;
        std::vector<int> calls;
        ASSERT_EQ(0, CollisionTool::classifyRegions(&regions, mesh.get(), all, c.d,
                                                    [&](int total) { calls.push_back(total); }));
        ASSERT_EQ(2u, regions.size());
        EXPECT_EQ(std::vector<int>({2, 2}), calls);
        for (const FeatureRegion& r : regions) {
            const bool isThrough = static_cast<std::size_t>(r.faceIds.front()) < through;
            EXPECT_EQ(isThrough ? c.throughKind : c.blindKind, r.kind) << c.d;
            EXPECT_EQ(isThrough ? through : faces.size() - through, r.faceIds.size());
        }
        // No callback: nothing to call, same answer.
        std::vector<FeatureRegion> quiet;
        ASSERT_EQ(0, CollisionTool::classifyRegions(&quiet, mesh.get(), all, c.d, {}));
        ASSERT_EQ(regions.size(), quiet.size());
        for (std::size_t i = 0; i < quiet.size(); ++i)
            EXPECT_EQ(regions[i].kind, quiet[i].kind);
    }

    // A closed region whose faces see each other: no rim, kind 1.
    MeshPtr closed = box(1.0, 1.0, 1.0, 2);
    std::vector<FeatureRegion> regions;
    ASSERT_EQ(0, CollisionTool::classifyRegions(&regions, closed.get(), allFaces(*closed), -1.0, {}));
    ASSERT_EQ(1u, regions.size());
    EXPECT_EQ(1, regions.front().kind);
}

TEST(CollisionToolRegions, CreaseTestSmallAndLargeRegions)
{
    // Over and under 64 faces: the sequential and the task-parallel test agree.
    for (int segments : {8, 48}) {
        PointTable table;
        std::vector<Facetta::PolygonFaceS> faces;
        addHole(table, faces, 0, 0, 1.0, 0.0, 1.0, segments, 2, false);
        MeshPtr mesh = makeMesh(table.points, faces);
        const auto tree = wholeTree(*mesh);
        const std::vector<std::int32_t> all = allFaces(*mesh);
        EXPECT_FALSE(CollisionTool::isCreaseRegion(mesh.get(), tree.get(), all, 1.5)) << segments;
        EXPECT_TRUE(CollisionTool::isCreaseRegion(mesh.get(), tree.get(), all, 0.5)) << segments;
        EXPECT_TRUE(CollisionTool::isCreaseRegion(mesh.get(), tree.get(), {}, 1.5));
    }
}
