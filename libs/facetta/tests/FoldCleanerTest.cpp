// Fold cleaner: folded-edge test, chaining into fold boundaries, folded areas
// and their pins and sides, the correction of each kind of area, target
// edges and re-detection, statuses, stop requests and thread independence.
#include "FoldCleanerFixtures.h"
#include "OmpThreads.h"

#include <facetta/PolyFoldCleanerI.h>

#include "cleaner/PolyFoldCleaner.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include <numerix/LogCapture.h>

namespace {

using Facetta::FoldBoundaryS;
using Facetta::FoldedAreaS;
using Facetta::PolyEdgeS;
using Facetta::PolyFoldCleaner;
using foldcleantest::Ids;
using foldcleantest::Point3;
using foldcleantest::Soup;

Ids sorted(Ids ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The box of the lens tests: 8 x 6 x 2 with a lens on the top at row 3
// between the columns 1 and 6.
Soup lensBox() {
    Soup s = foldcleantest::box(8, 6, 2);
    foldcleantest::lensOnTop(s, 3, 1, 6, 2);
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
    EXPECT_EQ(sorted(area.m_fFaces), sorted(foldcleantest::upsideDownAt(*mesh, 2.0)));
    EXPECT_EQ(cleaner.getNumberOfFoldedFaces(), static_cast<int>(area.m_fFaces.size()));
    ASSERT_EQ(area.m_bnds.size(), 1u);
    EXPECT_TRUE(area.m_bnds[0].isClosed());
    EXPECT_EQ(area.m_bnds[0].m_fEdges, foldcleantest::foldedEdges(*mesh));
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
    EXPECT_TRUE(foldcleantest::upsideDownAt(*mesh, 2.0).empty());
    EXPECT_TRUE(foldcleantest::foldedEdges(*mesh).empty());
    EXPECT_TRUE(foldcleantest::closedAndOriented(*mesh));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
    // The pushed vertices were zipped onto the row below and left alone.
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(mesh->isIsolatedVertex(s.at(i, 3, 2))) << i;
    // The last detection of the correction found nothing more.
    EXPECT_EQ(cleaner->getNumberOfFoldedFaces(), 0);
}

} // namespace

namespace {

// --- chaining

struct ChainCase {
    const char* name;
    std::vector<PolyEdgeS> edges;
    std::vector<Ids> vertices;
    std::vector<std::array<int, 2>> types;
};

TEST(FoldCleanerChains, ChainsEdgesAtSharedVertices) {
    constexpr int inside = FoldBoundaryS::kInside, closed = FoldBoundaryS::kClosed, branch = FoldBoundaryS::kBranch;
    const ChainCase cases[] = {
        {"single edge", {{1, 0}}, {{1, 0}}, {{inside, inside}}},
        {"path", {{2, 1}, {1, 0}, {3, 2}}, {{3, 2, 1, 0}}, {{inside, inside}}},
        {"closed triangle", {{1, 0}, {2, 1}, {2, 0}}, {{1, 0, 2}}, {{closed, closed}}},
        {"three edges at a vertex",
         {{1, 0}, {2, 0}, {3, 0}},
         {{1, 0}, {2, 0}, {3, 0}},
         {{inside, branch}, {inside, branch}, {inside, branch}}},
        {"loop back to a branching vertex",
         {{1, 0}, {2, 1}, {2, 0}, {3, 0}},
         {{0, 2, 1}, {3, 0}},
         {{closed, closed}, {inside, branch}}},
        {"repeated edge", {{1, 0}, {1, 0}}, {{1, 0}}, {{inside, inside}}},
        {"no edges", {}, {}, {}},
    };
    PolyFoldCleaner cleaner;
    for (const ChainCase& c : cases) {
        std::vector<FoldBoundaryS> boundaries;
        ASSERT_EQ(cleaner.connectEdges(c.edges, boundaries), 0) << c.name;
        ASSERT_EQ(boundaries.size(), c.vertices.size()) << c.name;
        for (std::size_t i = 0; i < boundaries.size(); ++i) {
            EXPECT_EQ(boundaries[i].m_fVertices, c.vertices[i]) << c.name << " boundary " << i;
            EXPECT_EQ(boundaries[i].m_etype, c.types[i]) << c.name << " boundary " << i;
        }
    }
    // The NG form of a closed boundary repeats its first vertex.
    std::vector<FoldBoundaryS> boundaries;
    cleaner.connectEdges({{1, 0}, {2, 1}, {2, 0}}, boundaries);
    EXPECT_EQ(boundaries.at(0).ngList(), (Ids{1, 0, 2, 1}));
}

// --- the folded-edge test

TEST(FoldCleanerAngle, EdgesAtOrBeyondTheAngleAreFolded) {
    struct Case {
        double angle;
        double dihedral;
        bool folded;
    };
    const Case cases[] = {
        {150.0, 150.5, true},  {150.0, 149.5, false},   {180.0, 179.99, true}, {180.0, 179.98, false},
        {250.0, 179.99, true}, {179.985, 179.99, true}, {180.0, 180.0, true},  {90.0, 89.0, false},
    };
    for (const Case& c : cases) {
        auto mesh = foldcleantest::book(c.dihedral).mesh();
        PolyFoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.setParameter(c.angle, true);
        cleaner.detect();
        EXPECT_EQ(cleaner.getStatus(), 0);
        // The one edge runs from border to border, so a folded one is a wall.
        EXPECT_EQ(cleaner.wallEdges().count(PolyEdgeS(0, 1)), c.folded ? 1u : 0u)
            << "angle " << c.angle << ", dihedral " << c.dihedral;
        if (!c.folded) continue;
        // Both regions have the same area: the side of the edge's first face
        // is taken for the folded one.
        std::vector<std::int32_t> onEdge;
        mesh->getAdjacentFacesOfEdge(0, 1, onEdge);
        ASSERT_EQ(cleaner.areas().size(), 1u);
        EXPECT_EQ(cleaner.areas()[0].m_fFaces, Ids{onEdge.at(0)});
    }
}

TEST(FoldCleanerDetect, MeshWithoutFoldsCompletesWithNothingFound) {
    auto mesh = foldcleantest::box(3, 2, 2).mesh();
    PolyFoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect();
    EXPECT_EQ(cleaner.getStatus(), 0);
    EXPECT_EQ(cleaner.state() & PolyFoldCleaner::kDetected, PolyFoldCleaner::kDetected);
    EXPECT_TRUE(cleaner.areas().empty());
    EXPECT_TRUE(cleaner.getNgBoundaries().empty());
    EXPECT_TRUE(cleaner.wallEdges().empty());
    EXPECT_TRUE(cleaner.borderEdges().empty());
    EXPECT_TRUE(cleaner.redetectionVertices().empty());
    EXPECT_EQ(cleaner.getNumberOfFoldedFaces(), 0);
    EXPECT_TRUE(cleaner.getFoldedFaces().empty());
}

// --- each kind of area, found and corrected

struct AreaCase {
    const char* name;
    std::function<Soup()> shape;
    bool oneRing;
    std::size_t boundaries; // of the one area found
    std::size_t pins;
    bool isolated;
    bool sides;      // split into two sides
    bool closedBox;  // a closed box before and after
    int facesAfter;  // effective faces after the correction
    int borderAfter; // border edges after the correction
};

Soup zFoldSheet() {
    Soup s = foldcleantest::sheet(6, 6);
    foldcleantest::pushRow(s, 3, 0, 6, 0);
    return s;
}

std::vector<AreaCase> areaCases() {
    return {
        // Two boundaries across the sheet enclose one strip: one area survives
        // the duplicate test.
        {"z-fold across a sheet", zFoldSheet, true, 2, 0, false, true, false, 60, 22},
        // A flap folded back over the border: its faces are only deleted.
        {"flap at the border",
         [] {
             Soup s = foldcleantest::sheet(6, 6);
             foldcleantest::pushRow(s, 6, 0, 6, 0);
             return s;
         },
         true, 1, 0, false, false, false, 60, 22},
        // Half a lens from the border: one pin, sides from the pin to the border.
        {"half lens from the border",
         [] {
             Soup s = foldcleantest::sheet(6, 6);
             foldcleantest::pushRow(s, 3, 0, 3, 0);
             return s;
         },
         true, 1, 1, false, true, false, 65, 23},
        // Zipping a coarse row onto a fine one leaves slits for the
        // T-junction cleaner.
        {"coarse row zipped onto a fine row", [] { return foldcleantest::coarseToFineFold(4); }, true, 2, 0, false, true,
         false, 34, 24},
        // A sliver whose apex lies beside the long edge: the faces beyond the
        // edge are split at the apex.
        {"sliver over a box edge",
         [] {
             Soup s = foldcleantest::box(4, 3, 2);
             foldcleantest::sliverOnFrontEdge(s, 1, 2, 0.5, 0.02);
             return s;
         },
         true, 1, 0, true, false, true, 106, 0},
        // A needle: its short edge is collapsed.
        {"needle over a box edge",
         [] {
             Soup s = foldcleantest::box(4, 3, 2);
             foldcleantest::sliverOnFrontEdge(s, 1, 2, 0.02, 0.0005);
             return s;
         },
         true, 1, 0, true, false, true, 104, 0},
    };
}

// Each directed edge at most once: consistently oriented, nothing lapped.
::testing::AssertionResult orientedOnce(const Facetta::PolyHedronI& mesh) {
    std::set<std::pair<std::int32_t, std::int32_t>> directed;
    for (const Ids& f : foldcleantest::effectiveFaces(mesh))
        for (std::size_t k = 0; k < f.size(); ++k)
            if (!directed.insert({f[k], f[(k + 1) % f.size()]}).second)
                return ::testing::AssertionFailure() << "edge " << f[k] << "->" << f[(k + 1) % f.size()] << " twice";
    return ::testing::AssertionSuccess();
}

TEST(FoldCleanerAreas, EachKindIsFoundAndCorrected) {
    for (const AreaCase& c : areaCases()) {
        SCOPED_TRACE(c.name);
        auto mesh = c.shape().mesh();
        PolyFoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.setParameter(150.0, c.oneRing);
        cleaner.detect();
        ASSERT_EQ(cleaner.getStatus(), 0);
        EXPECT_TRUE(cleaner.getNgBoundaries().empty());
        ASSERT_EQ(cleaner.areas().size(), 1u);
        const FoldedAreaS& area = cleaner.areas()[0];
        EXPECT_EQ(area.m_bnds.size(), c.boundaries);
        EXPECT_EQ(area.m_pins.size(), c.pins);
        EXPECT_EQ(area.isIsolated(), c.isolated);
        EXPECT_EQ(!area.m_oBnd[0].empty() && !area.m_oBnd[1].empty(), c.sides);
        // The folds of the area are all the folds of the mesh.
        std::set<PolyEdgeS> edges;
        for (const FoldBoundaryS& b : area.m_bnds) edges.insert(b.m_fEdges.begin(), b.m_fEdges.end());
        EXPECT_EQ(edges, foldcleantest::foldedEdges(*mesh));
        EXPECT_FALSE(cleaner.redetectionVertices().empty());

        cleaner.correct();
        EXPECT_EQ(cleaner.getStatus(), 0);
        EXPECT_TRUE(foldcleantest::foldedEdges(*mesh).empty());
        EXPECT_EQ(mesh->getNumberOfFaces(), c.facesAfter);
        EXPECT_EQ(foldcleantest::borderEdgeCount(*mesh), c.borderAfter);
        EXPECT_TRUE(orientedOnce(*mesh));
        EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
        if (c.closedBox) {
            EXPECT_TRUE(foldcleantest::closedAndOriented(*mesh));
        }
        EXPECT_TRUE(cleaner.areas().empty());
    }
}

TEST(FoldCleanerAreas, WithoutTheOneRingTestSidesKeepNoArcLengthAndTheGapIsFilled) {
    const Soup s = lensBox();
    auto mesh = s.mesh();
    PolyFoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.setParameter(150.0, false);
    cleaner.detect();
    ASSERT_EQ(cleaner.getStatus(), 0);
    ASSERT_EQ(cleaner.areas().size(), 1u);
    for (const auto& side : cleaner.areas()[0].m_oBnd) {
        ASSERT_GE(side.size(), 2u);
        for (const auto& entry : side) EXPECT_EQ(entry.m_arcLength, 0.0);
    }
    // Only the pins could move, and they are on both sides: the whole rim of
    // the deleted lens is left to the hole filler.
    cleaner.correct();
    EXPECT_EQ(cleaner.getStatus(), 0);
    EXPECT_TRUE(foldcleantest::closedAndOriented(*mesh));
    for (int i = 2; i <= 5; ++i) EXPECT_FALSE(mesh->isIsolatedVertex(s.at(i, 3, 2))) << i;
}

TEST(FoldCleanerAreas, CorrectionStopsAfterNineRedetections) {
    // Without the one-ring test the strip's rim is filled again, upside down,
    // so the fold comes back after every pass.
    auto mesh = zFoldSheet().mesh();
    PolyFoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.setParameter(150.0, false);
    cleaner.detect();
    ASSERT_EQ(cleaner.getStatus(), 0);
    ASSERT_EQ(cleaner.areas().size(), 1u);
    int detections = 0;
    {
        Numerix::LogCapture capture("Facetta::PolyFoldCleaner::detect", eLogLevelInfo);
        cleaner.correct();
        for (const std::wstring& line : capture.texts())
            detections += line.rfind(L"enter PolyFoldCleaner::detect.", 0) == 0;
    }
    EXPECT_EQ(cleaner.getStatus(), 0);
    EXPECT_EQ(detections, 9);
    EXPECT_FALSE(foldcleantest::foldedEdges(*mesh).empty());
    EXPECT_EQ(cleaner.areas().size(), 1u);
}

// --- unresolved boundaries

TEST(FoldCleanerNg, UnresolvedBoundariesAreReported) {
    struct Case {
        const char* name;
        std::function<Soup()> shape;
        std::function<std::vector<PolyEdgeS>(const Soup&)> targets;
        std::size_t vertices; // of the one NG boundary
        bool closed;
    };
    const Case cases[] = {
        // The tube stays connected around its crease.
        {"crease around which the mesh stays connected", [] { return foldcleantest::spikedTube(12, 3); }, nullptr, 4, false},
        // A closed boundary with six pins cannot be split.
        {"closed boundary with six pins",
         [] {
             Soup s = foldcleantest::box(8, 6, 2);
             foldcleantest::pushRow(s, 3, 2, 5, 2, 1.3);
             foldcleantest::pushRow(s, 4, 2, 5, 2, 2.6);
             return s;
         },
         nullptr, 15, true},
        // One edge of a lens tested alone ends inside the surface.
        {"chain ending inside the surface", lensBox,
         [](const Soup& s) { return std::vector<PolyEdgeS>{PolyEdgeS(s.at(3, 2, 2), s.at(4, 2, 2))}; }, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Soup s = c.shape();
        auto mesh = s.mesh();
        PolyFoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        if (c.targets) cleaner.setTargetEdges(c.targets(s));
        cleaner.detect();
        EXPECT_EQ(cleaner.getStatus(), 0);
        EXPECT_TRUE(cleaner.areas().empty());
        ASSERT_EQ(cleaner.getNgBoundaries().size(), 1u);
        const Ids& ng = cleaner.getNgBoundaries()[0];
        EXPECT_EQ(ng.size(), c.vertices);
        EXPECT_EQ(ng.front() == ng.back(), c.closed);
        // Nothing to correct, and nothing is changed.
        const int faces = mesh->getNumberOfFaces();
        cleaner.correct();
        EXPECT_EQ(cleaner.getStatus(), 0);
        EXPECT_EQ(mesh->getNumberOfFaces(), faces);
    }
}

// --- target edges and re-detection

// A box with two lenses on its top: A low and left, B high and right.
Soup twoLensBox() {
    Soup s = foldcleantest::box(10, 8, 2);
    foldcleantest::lensOnTop(s, 2, 1, 5, 2);
    foldcleantest::lensOnTop(s, 6, 4, 9, 2);
    return s;
}

std::vector<PolyEdgeS> foldedEdgesBelow(const Facetta::PolyHedronI& mesh, double y) {
    std::vector<PolyEdgeS> out;
    for (const PolyEdgeS& e : foldcleantest::foldedEdges(mesh)) {
        Point3 p;
        mesh.getCoordinatesOfPoint(e[0], p);
        if ((p[1] < y) == (y > 0)) out.push_back(e);
    }
    return out;
}

std::set<std::int32_t> foldedFaceSet(Facetta::PolyFoldCleanerI& cleaner) {
    std::set<std::int32_t> out;
    for (const Ids& faces : cleaner.getFoldedFaces()) out.insert(faces.begin(), faces.end());
    return out;
}

TEST(FoldCleanerTargets, TargetsRestrictAFullDetectionAndRedetectionIgnoresThem) {
    const Soup s = twoLensBox();
    auto mesh = s.mesh();
    const std::vector<PolyEdgeS> lowEdges = foldedEdgesBelow(*mesh, 4.0);
    std::vector<PolyEdgeS> highEdges;
    for (const PolyEdgeS& e : foldcleantest::foldedEdges(*mesh))
        if (std::find(lowEdges.begin(), lowEdges.end(), e) == lowEdges.end()) highEdges.push_back(e);
    ASSERT_FALSE(lowEdges.empty());
    ASSERT_FALSE(highEdges.empty());

    PolyFoldCleaner all;
    all.setPolyHedron(mesh.get());
    all.detect();
    ASSERT_EQ(all.areas().size(), 2u);
    const std::set<std::int32_t> low(all.areas()[0].m_fFaces.begin(), all.areas()[0].m_fFaces.end());
    const std::set<std::int32_t> high(all.areas()[1].m_fFaces.begin(), all.areas()[1].m_fFaces.end());

    PolyFoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.setTargetEdges(lowEdges);
    cleaner.detect();
    ASSERT_EQ(cleaner.getStatus(), 0);
    EXPECT_EQ(foldedFaceSet(cleaner), low);
    // The next detection looks around the low lens only, whatever the targets.
    cleaner.setTargetEdges(highEdges);
    cleaner.detect();
    ASSERT_EQ(cleaner.getStatus(), 0);
    EXPECT_EQ(foldedFaceSet(cleaner), low);

    // After a detection that found nothing the next one is full again.
    PolyFoldCleaner other;
    other.setPolyHedron(mesh.get());
    other.setTargetEdges({PolyEdgeS(s.at(0, 0, 0), s.at(1, 0, 0))});
    other.detect();
    EXPECT_TRUE(other.areas().empty());
    EXPECT_TRUE(other.redetectionVertices().empty());
    other.setTargetEdges(highEdges);
    other.detect();
    EXPECT_EQ(foldedFaceSet(other), high);
}

TEST(FoldCleanerTargets, ANewMeshNeedsANewDetection) {
    auto first = lensBox().mesh();
    auto second = twoLensBox().mesh();
    PolyFoldCleaner cleaner;
    cleaner.setPolyHedron(first.get());
    cleaner.detect();
    ASSERT_EQ(cleaner.areas().size(), 1u);
    ASSERT_FALSE(cleaner.redetectionVertices().empty());
    const int faces = second->getNumberOfFaces();
    cleaner.setPolyHedron(second.get());
    cleaner.correct();
    EXPECT_EQ(cleaner.getStatus(), -14);
    EXPECT_EQ(second->getNumberOfFaces(), faces);
    // The vertices around the first mesh's lens do not restrict this search.
    cleaner.detect();
    EXPECT_EQ(cleaner.getStatus(), 0);
    EXPECT_EQ(cleaner.areas().size(), 2u);
}

// --- statuses

TEST(FoldCleanerStatus, EveryOperationStartsFromZero) {
    struct Case {
        const char* name;
        int status;
        std::function<void(PolyFoldCleaner&, Facetta::PolyHedronI*)> before;
    };
    const Case cases[] = {
        {"detect without a mesh", -1, [](PolyFoldCleaner& c, Facetta::PolyHedronI*) { c.detect(); }},
        {"correct before a detection", -14,
         [](PolyFoldCleaner& c, Facetta::PolyHedronI* mesh) {
             c.setPolyHedron(mesh);
             c.correct();
         }},
        {"stopped detection", 256,
         [](PolyFoldCleaner& c, Facetta::PolyHedronI* mesh) {
             foldcleantest::StopAfter stop(0);
             foldcleantest::SinkScope scope(&stop);
             c.setPolyHedron(mesh);
             c.detect();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = lensBox().mesh();
        PolyFoldCleaner cleaner;
        c.before(cleaner, mesh.get());
        ASSERT_EQ(cleaner.getStatus(), c.status);
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect();
        EXPECT_EQ(cleaner.getStatus(), 0);
        EXPECT_EQ(cleaner.areas().size(), 1u);
        cleaner.correct();
        EXPECT_EQ(cleaner.getStatus(), 0);
        EXPECT_TRUE(foldcleantest::closedAndOriented(*mesh));
    }
}

TEST(FoldCleanerStatus, StopRequestsEndWith256) {
    // The number of stop checks of a whole detection.
    int total = 0;
    {
        auto mesh = twoLensBox().mesh();
        foldcleantest::StopAfter never(1 << 30);
        foldcleantest::SinkScope scope(&never);
        PolyFoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect();
        ASSERT_EQ(cleaner.getStatus(), 0);
        total = never.calls();
    }
    ASSERT_GT(total, 4);
    for (int after : {0, 1, total / 2, total - 3, total - 1, total}) {
        SCOPED_TRACE(after);
        auto mesh = twoLensBox().mesh();
        PolyFoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        {
            foldcleantest::StopAfter stop(after);
            foldcleantest::SinkScope scope(&stop);
            cleaner.detect();
        }
        const bool stopped = after < total;
        EXPECT_EQ(cleaner.getStatus(), stopped ? 256 : 0);
        EXPECT_EQ(cleaner.state() & PolyFoldCleaner::kDetected, stopped ? 0 : PolyFoldCleaner::kDetected);
        // A correction never works from a detection that did not finish.
        const int faces = mesh->getNumberOfFaces();
        cleaner.correct();
        if (stopped) {
            EXPECT_EQ(cleaner.getStatus(), -14);
            EXPECT_EQ(mesh->getNumberOfFaces(), faces);
        } else {
            EXPECT_EQ(cleaner.getStatus(), 0);
        }
    }

    // A stop during the correction ends it after the first area, keeping what
    // was done.
    auto mesh = twoLensBox().mesh();
    PolyFoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect();
    ASSERT_EQ(cleaner.areas().size(), 2u);
    const std::vector<Ids> folded = cleaner.getFoldedFaces();
    foldcleantest::StopAfter stop(0);
    foldcleantest::SinkScope scope(&stop);
    cleaner.correct();
    EXPECT_EQ(cleaner.getStatus(), 256);
    for (std::int32_t f : folded[0]) EXPECT_FALSE(mesh->isEffectiveFace(f));
    for (std::int32_t f : folded[1]) EXPECT_TRUE(mesh->isEffectiveFace(f));
}

// --- threads

struct ThreadScope {
    ThreadScope() {
        using GetThreads = int (*)();
        auto get = reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
        saved = get ? get() : 0;
    }
    ~ThreadScope() {
        if (saved > 0) FacettaQueryTest::setOmpThreads(saved);
    }
    int saved = 0;
};

// Folds of every kind side by side: two lenses on a box top and, as a second
// shell, a z-fold whose two boundaries give duplicate areas.
Soup manyFolds() {
    Soup s = twoLensBox();
    Soup z = zFoldSheet();
    const std::int32_t offset = static_cast<std::int32_t>(s.points.size());
    for (const Point3& p : z.points) s.points.push_back(p + Point3(0, 0, 10));
    for (Ids f : z.faces) {
        for (std::int32_t& v : f) v += offset;
        s.faces.push_back(f);
    }
    return s;
}

TEST(FoldCleanerThreads, OneThreadAndManyGiveTheSameResult) {
    ThreadScope restore;
    struct Result {
        std::vector<Ids> folded;
        std::vector<Ids> ng;
        std::vector<std::vector<std::array<std::int32_t, 2>>> sides;
        std::vector<Ids> faces;
    };
    auto run = [](int threads) {
        EXPECT_TRUE(FacettaQueryTest::setOmpThreads(threads));
        auto mesh = manyFolds().mesh();
        PolyFoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect();
        EXPECT_EQ(cleaner.getStatus(), 0);
        Result r{cleaner.getFoldedFaces(), cleaner.getNgBoundaries(), {}, {}};
        for (const FoldedAreaS& area : cleaner.areas())
            for (const auto& side : area.m_oBnd) {
                r.sides.emplace_back();
                for (const auto& entry : side) r.sides.back().push_back({entry.m_vid, entry.m_onBorder});
            }
        cleaner.correct();
        EXPECT_EQ(cleaner.getStatus(), 0);
        r.faces = foldcleantest::effectiveFaces(*mesh);
        return r;
    };
    const Result serial = run(1);
    ASSERT_EQ(serial.folded.size(), 3u);
    for (int threads : {2, 3, 4, 8})
        for (int repeat = 0; repeat < 3; ++repeat) {
            SCOPED_TRACE(threads);
            const Result parallel = run(threads);
            EXPECT_EQ(parallel.folded, serial.folded);
            EXPECT_EQ(parallel.ng, serial.ng);
            EXPECT_EQ(parallel.sides, serial.sides);
            EXPECT_EQ(parallel.faces, serial.faces);
        }
}

// --- lapped faces

TEST(FoldCleanerLapped, PairsAtEveryAreaOfTheFirstPassAreRemoved) {
    // A back-to-back copy of a face next to one lens: zipping moves both
    // faces alike, so they end up lapped on an edge of three faces.
    struct Case {
        const char* name;
        std::array<int, 3> a, b, c; // top grid points of the face copied
    };
    const Case cases[] = {
        {"next to the low lens", {2, 2, 2}, {3, 3, 2}, {2, 3, 2}},
        {"next to the high lens", {5, 6, 2}, {6, 7, 2}, {5, 7, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Soup s = twoLensBox();
        const Ids face{s.at(c.a[0], c.a[1], c.a[2]), s.at(c.b[0], c.b[1], c.b[2]), s.at(c.c[0], c.c[1], c.c[2])};
        const auto original = std::find(s.faces.begin(), s.faces.end(), face);
        ASSERT_NE(original, s.faces.end());
        const std::int32_t originalId = static_cast<std::int32_t>(original - s.faces.begin());
        const std::int32_t copyId = static_cast<std::int32_t>(s.faces.size());
        s.faces.push_back({face[0], face[2], face[1]});
        auto mesh = s.mesh();

        PolyFoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect();
        ASSERT_EQ(cleaner.getStatus(), 0);
        ASSERT_EQ(cleaner.areas().size(), 2u);
        cleaner.correct();
        EXPECT_EQ(cleaner.getStatus(), 0);
        EXPECT_EQ(cleaner.lappedPairsRemoved(), 1);
        EXPECT_FALSE(mesh->isEffectiveFace(originalId));
        EXPECT_FALSE(mesh->isEffectiveFace(copyId));
        EXPECT_TRUE(orientedOnce(*mesh));
        // The faces made by both areas were gathered.
        const std::set<std::int32_t> made(cleaner.firstPassNewFaces().begin(), cleaner.firstPassNewFaces().end());
        EXPECT_TRUE(made.count(originalId));
        EXPECT_TRUE(made.count(copyId));
        bool low = false, high = false;
        Ids ids;
        for (std::int32_t f : made) {
            if (!mesh->isEffectiveFace(f)) continue;
            mesh->getVerticesOfFace(f, ids, true);
            for (std::int32_t v : ids) {
                Point3 p;
                mesh->getCoordinatesOfPoint(v, p);
                low = low || p[1] < 4.0;
                high = high || p[1] > 4.0;
            }
        }
        EXPECT_TRUE(low);
        EXPECT_TRUE(high);
    }
}

// --- splitting and zipping steps on hand-made areas

std::vector<std::array<std::int32_t, 2>> entries(const std::vector<Facetta::SplitVertexS>& side) {
    std::vector<std::array<std::int32_t, 2>> out;
    for (const auto& e : side) out.push_back({e.m_vid, e.m_onBorder ? 1 : 0});
    return out;
}

FoldBoundaryS openBoundary(const Ids& ids) {
    FoldBoundaryS b;
    b.m_fVertices = ids;
    for (std::size_t k = 0; k + 1 < ids.size(); ++k) b.m_fEdges.insert(PolyEdgeS(ids[k], ids[k + 1]));
    b.m_etype = {FoldBoundaryS::kBorder, FoldBoundaryS::kBorder};
    return b;
}

TEST(FoldCleanerSplit, TwoPinsWalkAlongBoundariesAndBorderChains) {
    using Side = std::vector<std::array<std::int32_t, 2>>;
    PolyFoldCleaner cleaner;
    {
        // One boundary; the second side goes round through the border chain
        // 14-20-21-10 of the other region.
        FoldedAreaS area;
        area.m_bnds = {openBoundary({10, 11, 12, 13, 14})};
        area.m_pins = {{0, 1}, {0, 3}};
        area.m_otherEdges = {PolyEdgeS(20, 14), PolyEdgeS(21, 20), PolyEdgeS(21, 10)};
        ASSERT_EQ(cleaner.splitBoundary2(area), 0);
        EXPECT_EQ(entries(area.m_oBnd[0]), (Side{{11, 0}, {12, 0}, {13, 0}}));
        EXPECT_EQ(entries(area.m_oBnd[1]), (Side{{11, 0}, {10, 0}, {21, 1}, {20, 1}, {14, 0}, {13, 0}}));
    }
    {
        // Two boundaries joined by two chains; the second boundary is walked
        // against its order and turned round.
        FoldedAreaS area;
        area.m_bnds = {openBoundary({10, 11, 12}), openBoundary({30, 31, 32})};
        area.m_pins = {{0, 1}, {1, 1}};
        area.m_otherEdges = {PolyEdgeS(40, 12), PolyEdgeS(40, 32), PolyEdgeS(41, 30), PolyEdgeS(41, 10)};
        ASSERT_EQ(cleaner.splitBoundary2(area), 0);
        EXPECT_EQ(entries(area.m_oBnd[0]), (Side{{11, 0}, {12, 0}, {40, 1}, {32, 0}, {31, 0}}));
        EXPECT_EQ(entries(area.m_oBnd[1]), (Side{{11, 0}, {10, 0}, {41, 1}, {30, 0}, {31, 0}}));
        EXPECT_EQ(area.m_bnds[1].m_fVertices, (Ids{32, 31, 30}));
    }
    {
        // No border chain to follow.
        FoldedAreaS area;
        area.m_bnds = {openBoundary({10, 11, 12, 13, 14})};
        area.m_pins = {{0, 1}, {0, 3}};
        EXPECT_EQ(cleaner.splitBoundary2(area), -9);
    }
}

TEST(FoldCleanerSplit, OnePinSplitsAtThePinAndFailsAtAnEnd) {
    struct Case {
        int pin;
        int status;
    };
    PolyFoldCleaner cleaner;
    for (const Case c : {Case{0, -9}, Case{4, -9}, Case{2, 0}}) {
        FoldedAreaS area;
        area.m_bnds = {openBoundary({10, 11, 12, 13, 14})};
        area.m_pins = {{0, c.pin}};
        EXPECT_EQ(cleaner.splitBoundary3(area), c.status) << c.pin;
        if (c.status == 0) {
            EXPECT_EQ(entries(area.m_oBnd[0]), (std::vector<std::array<std::int32_t, 2>>{{12, 0}, {11, 0}, {10, 0}}));
            EXPECT_EQ(entries(area.m_oBnd[1]), (std::vector<std::array<std::int32_t, 2>>{{12, 0}, {13, 0}, {14, 0}}));
        }
    }
}

TEST(FoldCleanerZip, ParameterMapsSkipBorderStretchesOnlyWhenTheyAreLong) {
    struct Case {
        const char* name;
        std::vector<double> x; // positions along the side, also its arc lengths
        std::vector<bool> border;
        bool arcs;
        std::vector<double> keys;
    };
    const Case cases[] = {
        {"short border stretch", {0, 1, 2, 10}, {false, true, true, false}, true, {0, 0.1, 0.2, 1}},
        {"long border stretch", {0, 4, 8, 10}, {false, true, true, false}, true, {0, 1}},
        {"long stretch before a free vertex", {0, 6, 8, 10}, {false, true, false, false}, true, {0, 0.8, 1}},
        {"no arc lengths", {0, 1, 2, 10}, {false, false, false, false}, false, {0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points;
        std::vector<Facetta::SplitVertexS> side;
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            points.emplace_back(c.x[i], 0.0, 0.0);
            side.push_back({static_cast<std::int32_t>(i), c.border[i], c.arcs ? c.x[i] : 0.0});
        }
        auto mesh = FacettaMeshTest::makeMesh(points, {});
        PolyFoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        std::map<double, std::int32_t> map;
        ASSERT_EQ(cleaner.makeParameterMap(side, map), 0);
        std::vector<double> keys;
        for (const auto& [t, v] : map) keys.push_back(t);
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_EQ(map.begin()->second, 0) << c.name;
        EXPECT_EQ(map.rbegin()->second, static_cast<std::int32_t>(c.x.size() - 1)) << c.name;
    }
}

TEST(FoldCleanerZip, MovedVertexRewiresTrianglesAndQuadrangles) {
    // p u q is the longer side, p v q the shorter: u moves onto v.
    enum : std::int32_t { p, u, q, v, a, b, c, d, e, f };
    const std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {3, 0, 0},  {1, 1, 0},  {1, 2, 1},
                                     {2, 1, 1}, {0, 2, 1}, {-1, 1, 1}, {2, -1, 1}, {3, -2, 1}};
    auto mesh = FacettaMeshTest::makeMesh(points, {{u, a, v, b}, {u, c, d, v}, {u, v, e}, {u, e, f}});
    FoldedAreaS area;
    FoldBoundaryS bnd;
    bnd.m_fVertices = {p, u, q, v};
    bnd.m_fEdges = {PolyEdgeS(p, u), PolyEdgeS(u, q), PolyEdgeS(q, v), PolyEdgeS(v, p)};
    bnd.m_etype = {FoldBoundaryS::kClosed, FoldBoundaryS::kClosed};
    area.m_bnds = {bnd};
    area.m_pins = {{0, 0}, {0, 2}};
    area.m_oBnd[0] = {{p, false, 0.0}, {u, false, 1.0}, {q, false, 3.0}};
    area.m_oBnd[1] = {{p, false, 0.0}, {v, false, 0.5}, {q, false, 2.0}};
    PolyFoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    Ids made;
    ASSERT_EQ(cleaner.stitch(area, made), 0);
    EXPECT_EQ(made, (Ids{1, 3}));
    EXPECT_TRUE(mesh->isIsolatedVertex(u));
    // Opposite corners met: deleted. One corner lost: a triangle.
    EXPECT_FALSE(mesh->isEffectiveFace(0));
    Ids ids;
    mesh->getVerticesOfFace(1, ids, true);
    EXPECT_EQ(ids, (Ids{v, c, d}));
    // A triangle that already holds v is deleted, the others take v.
    EXPECT_FALSE(mesh->isEffectiveFace(2));
    mesh->getVerticesOfFace(3, ids, true);
    EXPECT_EQ(ids, (Ids{v, e, f}));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
}

} // namespace
