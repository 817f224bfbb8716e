// The driver's folded-face and self-intersection checks (both parameter
// sets), detected and corrected on small meshes through the driver.
#include "FoldCleanerFixtures.h"
#include "SelfCrossingFixtures.h"
#include "SelfIntersectionFixtures.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyCleanerI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyInspectOrders.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyShellI.h>
#include <facetta/ResultPolyCleanerI.h>

#include "cleaner/PolySelfIntersectionCleaner.h"

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Facetta;

namespace {

using HolderPtr = std::unique_ptr<ResultPolyCleanerI>;

constexpr PolyInspectMode kDetect = PolyInspectMode::Detect;
constexpr PolyInspectMode kCorrect = PolyInspectMode::Correct;

HolderPtr runOrder(PolyHedronI& mesh, PolyInspectOrderI* order) {
    std::unique_ptr<PolyCleanerI> cleaner(createCleaner());
    cleaner->setPolyHedron(&mesh);
    cleaner->addOrders({order});
    return HolderPtr(cleaner->execute());
}

// The one result of a run that must succeed.
const PolyInspectResultI& resultOf(const HolderPtr& holder) {
    static const PolyInspectResultI* none = nullptr;
    EXPECT_TRUE(holder);
    EXPECT_EQ(holder->getStatus(), 0);
    EXPECT_EQ(holder->getNumberOfResults(), 1);
    const PolyInspectResultI* result = holder->getResult(0);
    EXPECT_TRUE(result);
    return result ? *result : *none;
}

int shellFaces(const PolyInspectResultI& result) {
    int faces = 0;
    for (const PolyShellI* shell : *result.getShells()) faces += shell->getNumberOfFaces();
    return faces;
}

int crossingPairs(PolyHedronI& mesh) {
    PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(&mesh);
    cleaner.detect(nullptr);
    EXPECT_EQ(cleaner.getStatus(), 0);
    return static_cast<int>(cleaner.getIntersections().size());
}

std::vector<std::vector<std::int32_t>> facesOf(const PolyHedronI& mesh) {
    std::vector<std::vector<std::int32_t>> faces;
    std::vector<std::int32_t> ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        faces.push_back(ids);
    }
    return faces;
}

// A box with a lens-shaped fold on its top.
foldcleantest::Soup foldedBox() {
    foldcleantest::Soup s = foldcleantest::box(8, 6, 2);
    foldcleantest::lensOnTop(s, 3, 1, 6, 2);
    return s;
}

// Two boxes crossing along one loop.
sitest::Soup crossingBoxes() {
    sitest::Soup soup = sitest::box(sitest::Point3(0, 0, 0), sitest::Point3(2, 2, 2));
    soup.append(sitest::box(sitest::Point3(1, 0.5, -0.5), sitest::Point3(3, 2.5, 1.3)));
    return soup;
}

} // namespace

TEST(CleanerChecksIsect, FoldedFaces) {
    auto mesh = foldedBox().mesh();
    const std::vector<std::vector<std::int32_t>> before = facesOf(*mesh);
    int found = 0;
    {
        Numerix::LogCapture capture("Facetta::PolyCleaner::chkFoldedFace", 0);
        HolderPtr holder = runOrder(*mesh, new PolyFoldedFaceOrder(kDetect, 150.0));
        const PolyInspectResultI& result = resultOf(holder);
        EXPECT_EQ(result.identity(), PolyInspectionItem::FoldedFace);
        found = result.getNumber(nullptr);
        EXPECT_GT(found, 0);
        ASSERT_TRUE(result.getShells());
        EXPECT_FALSE(result.getShells()->empty());
        EXPECT_EQ(shellFaces(result), found);
        ASSERT_TRUE(result.getPolyLines());
        EXPECT_TRUE(capture.contains(L"PolyCleaner::chkFoldedFace: angle= 150, num= " + std::to_wstring(found)));
        EXPECT_EQ(facesOf(*mesh), before);
    }
    {
        HolderPtr holder = runOrder(*mesh, new PolyFoldedFaceOrder(kCorrect, 150.0));
        // The result keeps what the detection found.
        EXPECT_EQ(resultOf(holder).getNumber(nullptr), found);
    }
    EXPECT_NE(facesOf(*mesh), before);
    EXPECT_TRUE(mesh->getOutLoops().empty());
    HolderPtr again = runOrder(*mesh, new PolyFoldedFaceOrder(kDetect, 150.0));
    EXPECT_EQ(resultOf(again).getNumber(nullptr), 0);
}

TEST(CleanerChecksIsect, SelfIntersectionWithTheTolerance) {
    auto mesh = crossingBoxes().mesh();
    const std::vector<std::vector<std::int32_t>> before = facesOf(*mesh);
    {
        HolderPtr holder = runOrder(*mesh, new PolySelfIntersectionOrder(kDetect, 0.001, 0, false));
        const PolyInspectResultI& result = resultOf(holder);
        EXPECT_EQ(result.identity(), PolyInspectionItem::SelfIntersection);
        EXPECT_EQ(result.getNumber(nullptr), 1);
        ASSERT_TRUE(result.getPolyLines() && result.getShells());
        ASSERT_EQ(result.getPolyLines()->size(), 1u);
        // A closed loop of intersection points, over the result's own cloud.
        const PolyLineI& line = *result.getPolyLines()->front();
        EXPECT_GE(line.getNumberOfPoints(), 4);
        EXPECT_TRUE(line.isClosed());
        ASSERT_EQ(result.getShells()->size(), 1u);
        EXPECT_GT(shellFaces(result), 0);
        EXPECT_EQ(facesOf(*mesh), before);
    }
    {
        HolderPtr holder = runOrder(*mesh, new PolySelfIntersectionOrder(kCorrect, 0.001, 0, false));
        const PolyInspectResultI& result = resultOf(holder);
        EXPECT_EQ(result.getNumber(nullptr), 1);
        // The correction keeps no shells in the result.
        EXPECT_TRUE(result.getShells()->empty());
    }
    // Cut along the loop: the union's and the intersection's surfaces.
    std::vector<PolyShellI*> shells;
    ASSERT_EQ(mesh->getShells(shells), 0);
    EXPECT_EQ(shells.size(), 2u);
    for (PolyShellI* shell : shells) {
        EXPECT_TRUE(shell->isClosed());
        delete shell;
    }

    // Nothing found: the correction does not run.
    auto clean = cleanertest::Sphere(8, 12).build().mesh();
    const std::vector<std::vector<std::int32_t>> untouched = facesOf(*clean);
    HolderPtr holder = runOrder(*clean, new PolySelfIntersectionOrder(kCorrect, 0.001, 0, false));
    EXPECT_EQ(resultOf(holder).getNumber(nullptr), 0);
    EXPECT_EQ(facesOf(*clean), untouched);
}

TEST(CleanerChecksIsect, SelfCrossingWithTheBoundaryLimit) {
    auto mesh = sctest::tangledSphere({3, 15}).mesh();
    const std::vector<std::vector<std::int32_t>> before = facesOf(*mesh);
    const int pairs = crossingPairs(*mesh);
    ASSERT_GT(pairs, 0);
    {
        Numerix::LogCapture capture("Facetta::PolyCleaner::chkSelfIntersection", 0);
        HolderPtr holder = runOrder(*mesh, new PolySelfIntersectionOrder(kDetect, 120, true));
        const PolyInspectResultI& result = resultOf(holder);
        EXPECT_EQ(result.getNumber(nullptr), 2);
        ASSERT_TRUE(result.getPolyLines() && result.getShells());
        EXPECT_EQ(result.getPolyLines()->size(), 2u);
        ASSERT_EQ(result.getShells()->size(), 2u);
        // Option 1 regions: the crossed faces and those on two crossed edges.
        for (const PolyShellI* shell : *result.getShells()) EXPECT_EQ(shell->getNumberOfFaces(), 10);
        EXPECT_TRUE(capture.contains(L"PolyCleaner::chkSelfIntersection: num= 2"));
        EXPECT_EQ(facesOf(*mesh), before);
    }
    {
        // Loops of 8 vertices are over a limit of 8: found, left alone.
        HolderPtr holder = runOrder(*mesh, new PolySelfIntersectionOrder(kCorrect, 8, true));
        EXPECT_EQ(resultOf(holder).getNumber(nullptr), 2);
        EXPECT_EQ(facesOf(*mesh), before);
    }
    {
        HolderPtr holder = runOrder(*mesh, new PolySelfIntersectionOrder(kCorrect, 120, true));
        const PolyInspectResultI& result = resultOf(holder);
        EXPECT_EQ(result.getNumber(nullptr), 2);
        EXPECT_EQ(result.getPolyLines()->size(), 2u);
        EXPECT_TRUE(result.getShells()->empty());
    }
    EXPECT_EQ(crossingPairs(*mesh), 0);
    EXPECT_TRUE(mesh->getOutLoops().empty());
    HolderPtr again = runOrder(*mesh, new PolySelfIntersectionOrder(kDetect, 120, true));
    EXPECT_EQ(resultOf(again).getNumber(nullptr), 0);
}
