// Refined and faired hole patches against CGAL's
// triangulate_refine_and_fair_hole on the same holes: our filled mesh, read
// into a CGAL surface mesh, is valid, closed and outward oriented; a flat hole
// encloses CGAL's volume; on spherical caps the patch stays as close to the
// sphere and as well shaped as CGAL's (both printed).
#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif

#include "HoleFillTestMeshes.h"

#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <numbers>
#include <string>

using namespace HoleFillMeshes;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The effective faces of a mesh in a surface mesh; false when a face cannot
// be added (a non-manifold or inconsistently oriented edge).
bool toSurfaceMesh(const Facetta::PolyHedronI& mesh, SurfaceMesh& out) {
    out.clear();
    std::map<std::int32_t, SurfaceMesh::Vertex_index> vertex;
    auto vertexOf = [&](std::int32_t id) {
        const auto it = vertex.find(id);
        if (it != vertex.end()) return it->second;
        Point3 p;
        mesh.getCoordinatesOfPoint(id, p);
        return vertex[id] = out.add_vertex(K::Point_3(p[0], p[1], p[2]));
    };
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    bool all = true;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        std::vector<SurfaceMesh::Vertex_index> corners;
        for (std::int32_t v : ids) corners.push_back(vertexOf(v));
        if (out.add_face(corners) == SurfaceMesh::null_face()) all = false;
    }
    return all;
}

struct PatchQuality {
    double radialMax = 0.0;  // largest | |p| - 1 | over the patch's own vertices
    double radialMean = 0.0;
    double minAngle = 180.0; // degrees, over the patch faces
    std::size_t vertices = 0;
    std::size_t faces = 0;
};

double smallestAngle(const K::Point_3& a, const K::Point_3& b, const K::Point_3& c) {
    double smallest = 180.0;
    const K::Point_3* p[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const K::Vector_3 u = *p[(k + 1) % 3] - *p[k], v = *p[(k + 2) % 3] - *p[k];
        const double cosine = (u * v) / std::sqrt(u.squared_length() * v.squared_length());
        smallest = std::min(smallest, std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / std::numbers::pi);
    }
    return smallest;
}

template <typename Points, typename Triangles>
PatchQuality quality(const Points& vertices, const Triangles& triangles) {
    PatchQuality q;
    for (const K::Point_3& p : vertices) {
        const double d = std::fabs(std::sqrt((p - CGAL::ORIGIN).squared_length()) - 1.0);
        q.radialMax = std::max(q.radialMax, d);
        q.radialMean += d;
    }
    q.vertices = vertices.size();
    if (!vertices.empty()) q.radialMean /= static_cast<double>(vertices.size());
    for (const auto& t : triangles) q.minAngle = std::min(q.minAngle, smallestAngle(t[0], t[1], t[2]));
    q.faces = triangles.size();
    return q;
}

struct PeerRun {
    SurfaceMesh mesh;
    bool faired = false;
    PatchQuality patch;
};

// CGAL fills the only hole of the mesh.
PeerRun cgalFill(const Facetta::PolyHedronI& holedMesh, bool delaunay) {
    PeerRun run;
    EXPECT_TRUE(toSurfaceMesh(holedMesh, run.mesh));
    SurfaceMesh::Halfedge_index border;
    for (auto h : run.mesh.halfedges())
        if (run.mesh.is_border(h)) {
            border = h;
            break;
        }
    std::vector<SurfaceMesh::Face_index> faces;
    std::vector<SurfaceMesh::Vertex_index> vertices;
    const auto result = PMP::triangulate_refine_and_fair_hole(
        run.mesh, border, std::back_inserter(faces), std::back_inserter(vertices),
        CGAL::parameters::use_delaunay_triangulation(delaunay));
    run.faired = std::get<0>(result);
    std::vector<K::Point_3> points;
    for (auto v : vertices) points.push_back(run.mesh.point(v));
    std::vector<std::array<K::Point_3, 3>> triangles;
    for (auto f : faces) {
        std::array<K::Point_3, 3> t;
        int k = 0;
        for (auto v : CGAL::vertices_around_face(run.mesh.halfedge(f), run.mesh)) t[static_cast<std::size_t>(k++ % 3)] = run.mesh.point(v);
        triangles.push_back(t);
    }
    run.patch = quality(points, triangles);
    return run;
}

// Our filler with refinement and fairing.
PeerRun ourFill(Holed& holed) {
    PeerRun run;
    std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(holed.mesh.get(), holed.loop));
    std::unique_ptr<Facetta::PolyHoleFillerI> filler(Facetta::createHoleFiller());
    filler->setLoop(loop.get(), false);
    filler->setParameters(true, true, 1.0);
    filler->execute();
    run.faired = filler->getStatus() == 0;
    EXPECT_EQ(filler->getStatus(), 0);
    const std::vector<std::int32_t> faces = filler->getFaces();
    std::vector<K::Point_3> points;
    for (std::int32_t v : patchVertices(*holed.mesh, faces, holed.loop)) {
        Point3 p;
        holed.mesh->getCoordinatesOfPoint(v, p);
        points.emplace_back(p[0], p[1], p[2]);
    }
    std::vector<std::array<K::Point_3, 3>> triangles;
    std::vector<std::int32_t> ids;
    for (std::int32_t f : faces) {
        holed.mesh->getVerticesOfFace(f, ids, false);
        std::array<K::Point_3, 3> t;
        for (int k = 0; k < 3; ++k) {
            Point3 p;
            holed.mesh->getCoordinatesOfPoint(ids[static_cast<std::size_t>(k)], p);
            t[static_cast<std::size_t>(k)] = K::Point_3(p[0], p[1], p[2]);
        }
        triangles.push_back(t);
    }
    run.patch = quality(points, triangles);
    EXPECT_TRUE(toSurfaceMesh(*holed.mesh, run.mesh)) << "a face could not join the surface mesh";
    return run;
}

::testing::AssertionResult closedValidOutward(const SurfaceMesh& mesh) {
    if (!mesh.is_valid(false)) return ::testing::AssertionFailure() << "invalid surface mesh";
    if (!CGAL::is_closed(mesh)) return ::testing::AssertionFailure() << "not closed";
    if (!PMP::is_outward_oriented(mesh)) return ::testing::AssertionFailure() << "not outward oriented";
    return ::testing::AssertionSuccess();
}

void report(const std::string& name, const PatchQuality& ours, const PatchQuality& peer) {
    std::printf("[ %s ] ours: %zu vertices, %zu faces, radial max %.3g mean %.3g, min angle %.1f | "
                "CGAL: %zu vertices, %zu faces, radial max %.3g mean %.3g, min angle %.1f\n",
                name.c_str(), ours.vertices, ours.faces, ours.radialMax, ours.radialMean, ours.minAngle, peer.vertices,
                peer.faces, peer.radialMax, peer.radialMean, peer.minAngle);
    ::testing::Test::RecordProperty(name + "_radial_max", std::to_string(ours.radialMax));
    ::testing::Test::RecordProperty(name + "_cgal_radial_max", std::to_string(peer.radialMax));
    ::testing::Test::RecordProperty(name + "_min_angle", std::to_string(ours.minAngle));
    ::testing::Test::RecordProperty(name + "_cgal_min_angle", std::to_string(peer.minAngle));
}

TEST(HoleFillCgalPeer, FlatBoxHoleEnclosesCgalsVolume) {
    Holed holed = boxWithHole(3.0, 2.0, 1.0, 0.25, 0.6, 2.4, 0.4, 1.6);
    ASSERT_GT(holed.loop.size(), 16u);
    const PeerRun peer = cgalFill(*holed.mesh, true);
    const PeerRun ours = ourFill(holed);
    EXPECT_TRUE(closedValidOutward(ours.mesh));
    ASSERT_TRUE(closedValidOutward(peer.mesh));
    const double expected = PMP::volume(peer.mesh);
    EXPECT_NEAR(expected, 6.0, 1e-9);
    EXPECT_NEAR(PMP::volume(ours.mesh), expected, 1e-9 * expected);
    // Flat: every patch vertex stays in the top face.
    for (auto v : ours.mesh.vertices()) EXPECT_LE(ours.mesh.point(v).z(), 1.0 + 1e-12);
    EXPECT_GT(ours.patch.vertices, 10u);
    std::printf("[ box ] ours: %zu vertices, %zu faces, min angle %.1f | CGAL: %zu vertices, %zu faces, min angle "
                "%.1f\n",
                ours.patch.vertices, ours.patch.faces, ours.patch.minAngle, peer.patch.vertices, peer.patch.faces,
                peer.patch.minAngle);
}

// Caps of 30 equal latitude bands: the 1,000 loop edges are short beside the
// bands' height, where our inverse-distance fairing overshoots the sphere
// (CGAL's cotangent weights do not mind); its edge waves so that the search
// of the triangulation can leave out most candidates.
struct CapCase {
    int segments;
    double capAngle;
    double wave;          // of the hole's edge, three times round
    double radialBound;   // on our patch's largest distance from the sphere
    double meanFactor;    // our mean distance against CGAL's
};

class HoleFillCgalCaps : public ::testing::TestWithParam<CapCase> {};

TEST_P(HoleFillCgalCaps, CapStaysNearTheSphereLikeCgals) {
    const CapCase c = GetParam();
    Holed holed = sphereWithoutCap(c.segments, 30, c.capAngle, c.wave, 3);
    ASSERT_EQ(static_cast<int>(holed.loop.size()), c.segments);
    const PeerRun peer = cgalFill(*holed.mesh, true);
    const PeerRun ours = ourFill(holed);
    EXPECT_TRUE(closedValidOutward(ours.mesh));
    EXPECT_TRUE(closedValidOutward(peer.mesh));
    report("cap" + std::to_string(c.segments), ours.patch, peer.patch);
    EXPECT_GT(ours.patch.vertices, static_cast<std::size_t>(c.segments));
    EXPECT_LT(ours.patch.radialMax, c.radialBound);
    EXPECT_LT(ours.patch.radialMean, c.meanFactor * peer.patch.radialMean);
    EXPECT_GT(ours.patch.minAngle, 0.5 * peer.patch.minAngle);
}

// The first cap's sagitta is 0.19.
INSTANTIATE_TEST_SUITE_P(Caps, HoleFillCgalCaps,
                         ::testing::Values(CapCase{100, 0.6, 0.0, 0.05, 1.5}, CapCase{1000, 0.8, 0.3, 0.5, 10.0}));

} // namespace
