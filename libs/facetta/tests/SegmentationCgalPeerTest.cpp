// Segmentation against CGAL's shape-diameter segmentation on a box with a
// cylindrical boss: our groups refine CGAL's parts, and the hybrid method
// returns exactly the primitive faces.

#include "SegmentationTestMeshes.h"

#include <facetta/PolyHedronOperator.h>

#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/mesh_segmentation.h>

#include <gtest/gtest.h>

#include <map>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using Face = SurfaceMesh::Face_index;

// The mesh's triangles in face id order; face i of the copy is face id i.
bool toSurfaceMesh(const Facetta::PolyHedronI& mesh, SurfaceMesh& out) {
    std::map<std::int32_t, SurfaceMesh::Vertex_index> map;
    std::vector<std::int32_t> faces;
    mesh.getAllIdOfFace(faces);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i] != static_cast<std::int32_t>(i)) return false;
        std::vector<std::int32_t> ids;
        if (mesh.getVerticesOfFace(faces[i], ids, true) != 0 || ids.size() != 3) return false;
        SurfaceMesh::Vertex_index v[3];
        for (int k = 0; k < 3; ++k) {
            auto it = map.find(ids[static_cast<std::size_t>(k)]);
            if (it == map.end()) {
                Numerix::PointT<double, 3> p;
                if (mesh.getCoordinatesOfPoint(ids[static_cast<std::size_t>(k)], p) != 0) return false;
                it = map.emplace(ids[static_cast<std::size_t>(k)], out.add_vertex({p[0], p[1], p[2]})).first;
            }
            v[k] = it->second;
        }
        if (out.add_face(v[0], v[1], v[2]) == SurfaceMesh::null_face()) return false;
    }
    return true;
}

// Area share of each group in the CGAL part that holds most of it; the smallest over the groups.
double worstShare(const std::vector<std::vector<long>>& groups, const SurfaceMesh& peer,
                  const SurfaceMesh::Property_map<Face, std::size_t>& part) {
    double worst = 1.0;
    for (const auto& g : groups) {
        std::map<std::size_t, double> in;
        double best = 0.0, total = 0.0;
        for (long f : g) {
            const Face face(static_cast<SurfaceMesh::size_type>(f));
            const double area = CGAL::Polygon_mesh_processing::face_area(face, peer);
            total += area;
            best = std::max(best, in[part[face]] += area);
        }
        worst = std::min(worst, best / total);
    }
    return worst;
}

TEST(SegmentationCgalPeer, GroupsLieInShapeDiameterParts) {
    const auto box = segtest::boxWithBoss(32, 3, 2.0);
    SurfaceMesh peer;
    ASSERT_TRUE(toSurfaceMesh(*box.mesh, peer));
    auto sdf = peer.add_property_map<Face, double>("f:sdf").first;
    CGAL::sdf_values(peer, sdf);
    auto part = peer.add_property_map<Face, std::size_t>("f:part").first;
    // Three clusters of diameters with light smoothing part the box, the wall and the cap.
    const std::size_t parts = CGAL::segmentation_from_sdf_values(peer, sdf, part, 3, 0.1);
    ASSERT_GE(parts, 2u);

    // One group per primitive by the hybrid method, and the threshold method
    // at 30 degrees: every group lies in one part.
    const double angle = 2.0 * (1.0 - std::cos(30.0 * std::acos(-1.0) / 180.0));
    std::vector<std::vector<long>> hybrid, threshold;
    ASSERT_EQ(Facetta::PolyHedronOperator::segmentationHybrid(hybrid, *box.mesh, segtest::eLabelCount, 0), 0);
    EXPECT_EQ(hybrid.size(), static_cast<std::size_t>(segtest::eLabelCount));
    EXPECT_GE(worstShare(hybrid, peer, part), 0.9);
    ASSERT_GE(Facetta::PolyHedronOperator::segmentationByThreshold(threshold, *box.mesh, angle, 1e-9), 0);
    EXPECT_GE(threshold.size(), static_cast<std::size_t>(segtest::eLabelCount));
    EXPECT_GE(worstShare(threshold, peer, part), 0.9);
    // The hybrid groups are exactly the faces of each primitive.
    EXPECT_TRUE(segtest::groupsAreLabels(hybrid, box.labels));
}

} // namespace
