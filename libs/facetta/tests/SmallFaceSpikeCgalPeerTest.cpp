// The combined small edge and face repair and the spike repair on a closed
// sphere, checked against CGAL (closed, valid, outward, no degenerate
// triangle) and admesh (no degenerate facet, every facet connected).
#include "RepairTestSupport.h"

#include <facetta/PolyHedronOperator.h>

#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/shape_predicates.h>

using namespace repairtest;
using Facetta::PolyHedronOperator;
namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

// CGAL's view of a repaired closed mesh: it takes every face, is a valid
// closed surface turned outward, and none of its triangles is degenerate.
::testing::AssertionResult soundForCgal(const Facetta::PolyHedronI& mesh) {
    CgalMesh sm;
    if (!toCgal(mesh, sm)) return ::testing::AssertionFailure() << "CGAL refuses a face";
    if (!sm.is_valid(false)) return ::testing::AssertionFailure() << "not a valid surface mesh";
    if (!CGAL::is_closed(sm)) return ::testing::AssertionFailure() << "not closed";
    if (!PMP::is_outward_oriented(sm)) return ::testing::AssertionFailure() << "not outward";
    for (auto f : sm.faces())
        if (PMP::is_degenerate_triangle_face(f, sm)) return ::testing::AssertionFailure() << "degenerate face " << f;
    return ::testing::AssertionSuccess();
}

// The faces the combined count should find, straight from the records:
// degenerate faces, faces on an edge no longer than the threshold (every
// face around a repeated corner) and triangles no higher than it.
std::set<std::int32_t> smallFacesByHand(const Facetta::PolyHedronI& mesh, double threshold) {
    std::set<std::int32_t> found;
    std::set<std::int32_t> repeatedCorners;
    Ids ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        const std::size_t n = ids.size();
        bool small = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (ids[i] == ids[(i + 1) % n]) repeatedCorners.insert(ids[i]);
            if (ids[i] != ids[(i + 1) % n] && distance(mesh, ids[i], ids[(i + 1) % n]) <= threshold) small = true;
        }
        if (n == 3 && (ids[0] == ids[2] || ids[0] == ids[1] || ids[1] == ids[2])) small = true;
        if (n == 4 && (ids[0] == ids[2] || ids[1] == ids[3])) small = true;
        if (n == 3 && ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2] && heightOf(mesh, ids) <= threshold)
            small = true;
        if (small) found.insert(f);
    }
    for (std::int32_t v : repeatedCorners) {
        Ids around;
        mesh.getAdjacentFacesOfVertex(v, around);
        found.insert(around.begin(), around.end());
    }
    return found;
}

// Repeated triangles, pinched quadrangles, faces split next to a corner and
// faces split just inside an edge: the count matches a count by hand, and
// after the repair nothing is left for it, admesh sees no degenerate facet and
// CGAL a sound closed sphere.
TEST(SmallFaceSpikeCgalPeer, DefectsOnClosedSphere) {
    MeshPtr mesh = closedSphere();
    const int faces = mesh->getNumberOfFaces();
    DefectInjector inject(*mesh, 11);
    const int repeated = 3, pinched = 3, split = 5, skewed = 5;
    for (int i = 0; i < repeated; ++i) inject.repeatedTriangle();
    for (int i = 0; i < pinched; ++i) inject.pinchedQuadrangle();
    for (int i = 0; i < split; ++i) inject.shortEdge(1e-5);
    for (int i = 0; i < skewed; ++i) inject.skewedFace(1e-3);
    const double threshold = 1e-3;

    int count = -1;
    Ids small, around;
    ASSERT_EQ(PolyHedronOperator::countSmallEdgeAndFace(*mesh, threshold, count, &small, &around, nullptr), 0);
    const std::set<std::int32_t> byHand = smallFacesByHand(*mesh, threshold);
    EXPECT_EQ(std::set<std::int32_t>(small.begin(), small.end()), byHand);
    EXPECT_EQ(count, static_cast<int>(byHand.size()));
    EXPECT_TRUE(std::is_sorted(small.begin(), small.end()));
    EXPECT_FALSE(around.empty());
    EXPECT_EQ(admeshReport(*mesh).degenerate, repeated + pinched);

    Ids touched;
    ASSERT_EQ(PolyHedronOperator::removeSmallEdgeAndFace(*mesh, threshold, count, &touched, nullptr, nullptr), 0);
    // Repeated triangles go, each short edge takes its two small faces, each
    // skewed cap goes while its neighbour is split in two.
    EXPECT_EQ(count, repeated + 2 * split + skewed);
    EXPECT_EQ(mesh->getNumberOfFaces(), faces + 2 * skewed);
    EXPECT_FALSE(touched.empty());
    EXPECT_TRUE(std::is_sorted(touched.begin(), touched.end()));
    for (std::int32_t f : touched) EXPECT_TRUE(mesh->isEffectiveFace(f)) << f;

    ASSERT_EQ(PolyHedronOperator::countSmallEdgeAndFace(*mesh, threshold, count, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(smallFacesByHand(*mesh, threshold).empty());
    const AdmeshReport after = admeshReport(*mesh);
    EXPECT_EQ(after.degenerate, 0);
    EXPECT_EQ(after.facets, mesh->getNumberOfFaces());
    EXPECT_EQ(after.fullyConnected, after.facets);
    EXPECT_TRUE(soundForCgal(*mesh));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
}

// Two vertices pulled far out of the sphere: both cut out and filled; the
// sphere is closed and sound again.
TEST(SmallFaceSpikeCgalPeer, SpikesOnClosedSphere) {
    MeshPtr mesh = closedSphere();
    const Point3 centre(0.1, -0.2, 0.3);
    const std::int32_t spikes[2] = {40, 300};
    std::size_t ringSizes = 0;
    for (std::int32_t v : spikes) {
        Point3 p;
        mesh->getCoordinatesOfPoint(v, p);
        mesh->getPointCloudI()->setCoordinatesOfPoint(v, centre + (p - centre) * 1.4, true);
        Ids ring;
        mesh->getAdjacentVerticesOfVertex(v, ring);
        ringSizes += ring.size();
    }
    Ids detected, corrected, failed;
    ASSERT_EQ(PolyHedronOperator::correctSpikeNoise(*mesh, 0.05, detected, corrected, failed), 0);
    EXPECT_EQ(std::set<std::int32_t>(detected.begin(), detected.end()), std::set<std::int32_t>(spikes, spikes + 2));
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(corrected.size(), ringSizes - 4);
    for (std::int32_t v : spikes) EXPECT_TRUE(mesh->isIsolatedVertex(v));
    EXPECT_TRUE(soundForCgal(*mesh));
    const AdmeshReport report = admeshReport(*mesh);
    EXPECT_EQ(report.degenerate, 0);
    EXPECT_EQ(report.fullyConnected, report.facets);
}

} // namespace
