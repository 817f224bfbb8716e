// The self-intersection cleaner against CGAL: the detection finds the face
// pairs that CGAL's self_intersections finds, and the correction of two
// crossing spheres gives the surfaces of their union and of their
// intersection, each free of self-intersection, with the volumes of CGAL's
// corefinement booleans.
#include "SelfIntersectionFixtures.h"

#include <facetta/PolyShellI.h>

#include "cleaner/PolySelfIntersectionCleaner.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <vector>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using sitest::Ids;
using sitest::Point3;
using sitest::Soup;

// Face k of the soup is face k of the halfedge mesh.
SurfaceMesh toSurfaceMesh(const std::vector<Point3>& points, const std::vector<Ids>& faces) {
    SurfaceMesh sm;
    std::map<std::int32_t, SurfaceMesh::Vertex_index> vertexOf;
    for (const Ids& f : faces) {
        std::vector<SurfaceMesh::Vertex_index> corners;
        for (std::int32_t v : f) {
            auto it = vertexOf.find(v);
            if (it == vertexOf.end()) {
                const Point3& p = points[static_cast<std::size_t>(v)];
                it = vertexOf.emplace(v, sm.add_vertex(Kernel::Point_3(p[0], p[1], p[2]))).first;
            }
            corners.push_back(it->second);
        }
        EXPECT_NE(sm.add_face(corners), SurfaceMesh::null_face());
    }
    return sm;
}

sitest::PairSet cgalPairs(const Soup& soup) {
    const SurfaceMesh sm = toSurfaceMesh(soup.points, soup.faces);
    std::vector<std::pair<SurfaceMesh::Face_index, SurfaceMesh::Face_index>> found;
    PMP::self_intersections(sm, std::back_inserter(found));
    sitest::PairSet pairs;
    for (const auto& [a, b] : found) {
        const auto x = static_cast<std::int32_t>(static_cast<std::size_t>(a));
        const auto y = static_cast<std::int32_t>(static_cast<std::size_t>(b));
        pairs.emplace(std::min(x, y), std::max(x, y));
    }
    return pairs;
}

sitest::PairSet ourPairs(const Soup& soup) {
    sitest::MeshPtr mesh = soup.mesh();
    Facetta::PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect(nullptr);
    EXPECT_EQ(cleaner.getStatus(), 0);
    sitest::PairSet pairs;
    for (const Facetta::IsectInfo& r : cleaner.getIntersections()) {
        EXPECT_EQ(pairs.count(std::minmax(r.faceA, r.faceB)), 0u) << "pair reported twice";
        pairs.emplace(std::min(r.faceA, r.faceB), std::max(r.faceA, r.faceB));
    }
    return pairs;
}

TEST(SelfIntersectionCgalPeer, DetectionFindsTheSamePairs) {
    struct Case {
        const char* name;
        Soup soup;
    };
    const std::vector<Case> cases = {
        {"two crossing spheres", sitest::crossingSpheres(4)},
        {"looping scan strip", sitest::loopingStrip(300, 60, 3, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sitest::PairSet expected = cgalPairs(c.soup);
        const sitest::PairSet found = ourPairs(c.soup);
        EXPECT_GT(expected.size(), 100u);
        std::vector<std::pair<std::int32_t, std::int32_t>> missing, extra;
        std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(missing));
        std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(), std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << missing.size() << " pairs of CGAL not found, first " << missing.front().first
                                     << "-" << missing.front().second;
        EXPECT_TRUE(extra.empty()) << extra.size() << " pairs not found by CGAL, first " << extra.front().first << "-"
                                   << extra.front().second;
    }
}

TEST(SelfIntersectionCgalPeer, CrossingSpheresBecomeUnionAndIntersection) {
    const Soup first = sitest::icosphere(3, Point3(0.0, 0.0, 0.0), 1.0, 0.1, 0.2, 0.3);
    const Soup second = sitest::icosphere(3, Point3(0.83, 0.31, 0.17), 0.8, 0.7, 0.4, 0.9);
    Soup both = first;
    both.append(second);

    // CGAL's booleans of the two spheres.
    double unionVolume = 0.0, intersectionVolume = 0.0;
    {
        SurfaceMesh a = toSurfaceMesh(first.points, first.faces), b = toSurfaceMesh(second.points, second.faces);
        SurfaceMesh out;
        ASSERT_TRUE(PMP::corefine_and_compute_union(a, b, out));
        unionVolume = PMP::volume(out);
    }
    {
        SurfaceMesh a = toSurfaceMesh(first.points, first.faces), b = toSurfaceMesh(second.points, second.faces);
        SurfaceMesh out;
        ASSERT_TRUE(PMP::corefine_and_compute_intersection(a, b, out));
        intersectionVolume = PMP::volume(out);
    }

    sitest::MeshPtr mesh = both.mesh();
    Facetta::PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect(nullptr);
    ASSERT_EQ(cleaner.getStatus(), 0);
    cleaner.correct(false, false, nullptr, nullptr);
    ASSERT_EQ(cleaner.getStatus(), 0);

    std::vector<Facetta::PolyShellI*> shells;
    mesh->getShells(shells, -1);
    ASSERT_EQ(shells.size(), 2u);
    std::vector<double> volumes;
    for (Facetta::PolyShellI* shell : shells) {
        std::vector<std::int32_t> faceIds;
        shell->getAllFace(faceIds);
        std::vector<Point3> points;
        for (std::int32_t v = 0; v < mesh->getPointCloudI()->getNumberOfPointSlots(); ++v)
            points.emplace_back(mesh->getPointerOfPoint(v));
        std::vector<Ids> faces;
        for (std::int32_t f : faceIds) {
            const Facetta::PolygonFaceS& r = *mesh->getPointerOfFace(f);
            faces.push_back({r[0], r[1], r[2]});
        }
        const SurfaceMesh sm = toSurfaceMesh(points, faces);
        EXPECT_TRUE(CGAL::is_closed(sm));
        EXPECT_TRUE(sm.is_valid(false));
        EXPECT_FALSE(PMP::does_self_intersect(sm));
        volumes.push_back(PMP::volume(sm));
        EXPECT_NEAR(shell->getVolume(), volumes.back(), 1e-12 * std::abs(volumes.back()));
        delete shell;
    }
    std::sort(volumes.begin(), volumes.end());
    EXPECT_NEAR(volumes[1], unionVolume, 1e-6 * unionVolume);
    EXPECT_NEAR(volumes[0], intersectionVolume, 1e-6 * intersectionVolume);
}

} // namespace
