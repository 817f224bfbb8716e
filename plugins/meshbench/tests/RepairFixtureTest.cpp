// The generated broken model: what the repair tests rely on, read back
// through the plug-in's import.

#include "RepairFixture.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(RepairFixtureTest, BrokenModelHoldsItsDefects)
{
    repairfixture::BrokenModelFacts facts;
    const repairfixture::Mesh mesh = repairfixture::brokenModel(&facts);
    const auto loops = repairfixture::boundaryLoops(mesh);
    ASSERT_EQ(static_cast<int>(loops.size()), facts.holes);
    for (const auto& loop : loops)
        EXPECT_EQ(static_cast<int>(loop.size()), facts.holeEdges);

    fake::reset();
    const auto path = testmesh::scratch() / "broken.stl";
    ASSERT_TRUE(repairfixture::writeStl(path, mesh));
    ASSERT_TRUE(testsupport::openModel(path.string()));
    EXPECT_EQ(testsupport::currentFaces(), static_cast<int>(mesh.triangles.size()));
}

TEST(RepairFixtureTest, HoleCountsAreCutWhereThereIsRoom)
{
    struct Case {
        int holes, rings, segments, size, cut;
    };
    const Case cases[] = {{31, 40, 40, 1, 31}, {32, 40, 40, 1, 32}, {2000, 150, 150, 1, 2000}, {50, 8, 8, 2, 2}};
    for (const Case& c : cases) {
        int cut = -1;
        const auto mesh = repairfixture::sphereWithHoles({0, 0, 0}, 1.0, c.rings, c.segments, c.holes, c.size, &cut);
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(static_cast<int>(repairfixture::boundaryLoops(mesh).size()), c.cut);
    }
}

} // namespace
