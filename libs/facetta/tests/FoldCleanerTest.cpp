// Fold cleaner: folded-edge test, chaining into fold boundaries, folded areas
// and their pins and sides, the correction of each kind of area, target
// edges and re-detection, statuses, stop requests and thread independence.
#include "FoldFixtures.h"
#include "OmpThreads.h"

#include <facetta/PolyFoldCleanerI.h>

#include "cleaner/PolyFoldCleaner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Facetta::FoldBoundaryS;
using Facetta::FoldedAreaS;
using Facetta::PolyEdgeS;
using Facetta::PolyFoldCleaner;
using foldtest::Ids;
using foldtest::Point3;
using foldtest::Soup;

Ids sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The box of the lens tests: 8 x 6 x 2 with a lens on the top at row 3
// between the columns 1 and 6.
Soup lensBox() {
    Soup s = foldtest::box(8, 6, 2);
    foldtest::lensOnTop(s, 3, 1, 6, 2);
    return s;
}

TEST(FoldCleanerLens, DetectsOneClosedBoundaryWithTwoPins) {
    const Soup s = lensBox();
    auto mesh = s.mesh();
    PolyFoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect();
    ASSERT_EQ(cleaner.getStatus(), 0);
    EXPECT_EQ(cleaner.state() & PolyFoldCleaner::kDetected, PolyFoldCleaner::kDetected);
    EXPECT_TRUE(cleaner.getNgBoundaries().empty());
    ASSERT_EQ(cleaner.areas().size(), 1u);
    const FoldedAreaS& area = cleaner.areas()[0];
    // The folded faces are the triangles turned upside down on the top.
    EXPECT_EQ(sorted(area.m_fFaces), sorted(foldtest::upsideDownAt(*mesh, 2.0)));
    EXPECT_EQ(cleaner.getNumberOfFoldedFaces(), static_cast<int>(area.m_fFaces.size()));
    ASSERT_EQ(area.m_bnds.size(), 1u);
    EXPECT_TRUE(area.m_bnds[0].isClosed());
    EXPECT_EQ(area.m_bnds[0].m_fEdges, foldtest::foldedEdges(*mesh));
    ASSERT_EQ(area.m_pins.size(), 2u);
    std::set<std::int32_t> pins;
    for (const auto& pin : area.m_pins) pins.insert(area.m_bnds[0].m_fVertices[static_cast<std::size_t>(pin.m_idx)]);
    EXPECT_EQ(pins, (std::set<std::int32_t>{s.at(1, 2, 2), s.at(6, 3, 2)}));
    // Both sides run from one pin to the other.
    for (const auto& side : area.m_oBnd) {
        ASSERT_GE(side.size(), 2u);
        EXPECT_EQ(side.front().m_vid, area.m_oBnd[0].front().m_vid);
        EXPECT_EQ(side.back().m_vid, area.m_oBnd[0].back().m_vid);
        EXPECT_EQ(side.front().m_arcLength, 0.0);
        EXPECT_GT(side.back().m_arcLength, 0.0);
    }
}

TEST(FoldCleanerLens, CorrectionRemovesTheFoldAndClosesTheBox) {
    const Soup s = lensBox();
    auto mesh = s.mesh();
    std::unique_ptr<Facetta::PolyFoldCleanerI> cleaner(Facetta::createFoldCleaner());
    ASSERT_TRUE(cleaner);
    cleaner->setPolyHedron(mesh.get());
    cleaner->detect();
    ASSERT_EQ(cleaner->getStatus(), 0);
    ASSERT_GT(cleaner->getNumberOfFoldedFaces(), 0);
    cleaner->correct();
    EXPECT_EQ(cleaner->getStatus(), 0);
    EXPECT_TRUE(foldtest::upsideDownAt(*mesh, 2.0).empty());
    EXPECT_TRUE(foldtest::foldedEdges(*mesh).empty());
    EXPECT_TRUE(foldtest::closedAndOriented(*mesh));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
    // The pushed vertices were zipped onto the row below and left alone.
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(mesh->isIsolatedVertex(s.at(i, 3, 2))) << i;
    // The last detection of the correction found nothing more.
    EXPECT_EQ(cleaner->getNumberOfFoldedFaces(), 0);
}

} // namespace
