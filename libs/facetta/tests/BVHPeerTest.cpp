// The trees and tracers against independent libraries: nearest points and
// line hits against CGAL's AABB tree, vertex neighbours against nanoflann.

#include "MeasureCgalPeer.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PointCloudI.h>

#include <nanoflann.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;

using measuretest::CgalMesh;
using measuretest::CgalTree;
using measuretest::K;

struct PeerCase {
    const char* name;
    MeshData (*make)();
    int tactics;
};

MeshData sphereMesh() { return bvhtest::bumpySphere(30, 40, 7u); }
MeshData quadMesh() { return bvhtest::noisyQuadField(30, 8u); }
MeshData clusterMesh() { return bvhtest::clusters(6, 200, 9u); }

class FaceTreeAgainstCgal : public ::testing::TestWithParam<PeerCase> {};

TEST_P(FaceTreeAgainstCgal, NearestPointsAndLineHits) {
    const PeerCase c = GetParam();
    const MeshData data = c.make();
    auto mesh = data.build();
    ASSERT_TRUE(mesh);
    const CgalMesh peer(data);
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->create(10, 2147483647, c.tactics), 0);

    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (const Point3& p : data.points) box.add(p);
    const double scale = box.getDiagonalLength();
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> ux(box.getMin()[0] - 0.2 * scale, box.getMax()[0] + 0.2 * scale);
    std::uniform_real_distribution<double> uy(box.getMin()[1] - 0.2 * scale, box.getMax()[1] + 0.2 * scale);
    std::uniform_real_distribution<double> uz(box.getMin()[2] - 0.2 * scale, box.getMax()[2] + 0.2 * scale);
    std::normal_distribution<double> dir(0.0, 1.0);
    const double tol = 1e-12 * std::max(1.0, scale);

    std::unique_ptr<BVHNearestTracerI> nearest(BVHFactory::createBVHNearestTracer());
    std::vector<NearestResultS> found;
    nearest->setResultContainer(&found);
    nearest->setMaxDistanceEnabled(false);
    for (int q = 0; q < 300; ++q) {
        const Point3 query(ux(rng), uy(rng), uz(rng));
        nearest->setQueryPoint(query);
        ASSERT_EQ(tree->search(nearest.get(), nullptr), 0);
        ASSERT_EQ(found.size(), 1u);
        const K::Point_3 kq(query[0], query[1], query[2]);
        const auto [closest, primitive] = peer.tree.closest_point_and_primitive(kq);
        EXPECT_NEAR(found[0].distance, std::sqrt(CGAL::squared_distance(kq, closest)), tol) << c.name << " " << q;
        EXPECT_NEAR(found[0].point[0], closest.x(), tol);
        EXPECT_NEAR(found[0].point[1], closest.y(), tol);
        EXPECT_NEAR(found[0].point[2], closest.z(), tol);
    }

    std::unique_ptr<BVHIntersectTracerI> line(BVHFactory::createBVHIntersectTracer());
    std::vector<IntersectResultS> hits;
    line->setResultContainer(&hits);
    for (int q = 0; q < 300; ++q) {
        const Point3 origin(ux(rng), uy(rng), uz(rng));
        // Half the lines aim at a vertex's neighbourhood so that most hit.
        Point3 direction(dir(rng), dir(rng), dir(rng));
        if (q % 2 == 0) {
            const Point3& target = data.points[static_cast<std::size_t>(q * 7919) % data.points.size()];
            direction = (target + Point3(0.01 * dir(rng), 0.01 * dir(rng), 0.01 * dir(rng))) - origin;
        }
        ASSERT_TRUE(line->setLine(origin, direction, false));
        const bool segment = q % 3 == 0;
        line->setRangeEnabled(segment);
        const double reach = 0.6 * scale;
        if (segment) line->setRange(-0.3 * scale, reach);
        hits.clear();
        ASSERT_EQ(tree->search(line.get(), nullptr), 0);
        std::map<std::int32_t, double> ours;
        for (const IntersectResultS& h : hits) {
            EXPECT_TRUE(ours.emplace(h.faceId, h.parameter).second) << "face reported twice";
        }

        const Point3 unit = direction * (1.0 / direction.length());
        const K::Point_3 o(origin[0], origin[1], origin[2]);
        const K::Vector_3 d(unit[0], unit[1], unit[2]);
        // A line may cross both triangles of a bent quadrangle; the face is
        // reported once, at one of them.
        std::multimap<std::int32_t, double> theirs;
        auto collect = [&](const auto& query) {
            std::vector<typename CgalTree::template Intersection_and_primitive_id<std::decay_t<decltype(query)>>::Type>
                out;
            peer.tree.all_intersections(query, std::back_inserter(out));
            for (const auto& item : out) {
                const auto* point = boost::get<K::Point_3>(&item.first);
                if (!point) continue;  // a line lying in a triangle's plane
                const std::int32_t face = peer.faceOf[static_cast<std::size_t>(item.second - peer.triangles.cbegin())];
                theirs.emplace(face, (*point - o) * d);
            }
        };
        if (segment) collect(K::Segment_3(o + (-0.3 * scale) * d, o + reach * d));
        else collect(K::Line_3(o, d));
        std::size_t faces = 0;
        for (auto it = theirs.begin(); it != theirs.end(); it = theirs.upper_bound(it->first)) {
            ++faces;
            const std::int32_t face = it->first;
            ASSERT_TRUE(ours.count(face)) << c.name << " line " << q << " face " << face;
            double gap = 1e300;
            for (auto [a, b] = theirs.equal_range(face); a != b; ++a) gap = std::min(gap, std::abs(ours[face] - a->second));
            EXPECT_LE(gap, tol) << c.name << " line " << q << " face " << face;
        }
        EXPECT_EQ(ours.size(), faces) << c.name << " line " << q;
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, FaceTreeAgainstCgal,
                         ::testing::Values(PeerCase{"sphere", sphereMesh, 1}, PeerCase{"sphere", sphereMesh, 2},
                                           PeerCase{"quads", quadMesh, 1}, PeerCase{"quads", quadMesh, 0},
                                           PeerCase{"clusters", clusterMesh, 1},
                                           PeerCase{"clusters", clusterMesh, 2}),
                         [](const auto& info) {
                             return std::string(info.param.name) + "_tactics" + std::to_string(info.param.tactics);
                         });

// nanoflann's view of the cloud's points.
struct CloudAdaptor {
    const std::vector<Point3>* points;
    std::size_t kdtree_get_point_count() const { return points->size(); }
    double kdtree_get_pt(std::size_t i, std::size_t dim) const { return (*points)[i][static_cast<int>(dim)]; }
    template <class Box>
    bool kdtree_get_bbox(Box&) const {
        return false;
    }
};

using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, CloudAdaptor>, CloudAdaptor, 3,
                                                   std::uint32_t>;

TEST(PointTreeAgainstNanoflann, NearestVertexAndRadius) {
    const MeshData data = bvhtest::clusters(5, 400, 31u);  // clustered vertices
    auto mesh = data.build();
    ASSERT_TRUE(mesh);
    const CloudAdaptor adaptor{&data.points};
    KdTree kd(3, adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    kd.buildIndex();

    for (int tactics : {0, 1, 2}) {
        std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(mesh->getPointCloudI()));
        ASSERT_EQ(tree->create(10, 2147483647, tactics), 0);
        std::unique_ptr<BVHNearestTracerI> nearest(BVHFactory::createBVHNearestTracer());
        std::unique_ptr<BVHSphereTracerI> sphere(BVHFactory::createBVHSphereTracer());
        std::vector<NearestResultS> found;
        std::vector<VolumeResultS> inside;
        nearest->setResultContainer(&found);
        nearest->setMaxDistanceEnabled(false);
        sphere->setResultContainer(&inside);

        std::mt19937 rng(5);
        std::uniform_int_distribution<std::size_t> pick(0, data.points.size() - 1);
        std::normal_distribution<double> jitter(0.0, 0.5);
        for (int q = 0; q < 300; ++q) {
            const Point3& near = data.points[pick(rng)];
            const Point3 query = q % 10 == 0 ? Point3(100 * jitter(rng), 100 * jitter(rng), 100 * jitter(rng))
                                             : near + Point3(jitter(rng), jitter(rng), jitter(rng));
            nearest->setQueryPoint(query);
            ASSERT_EQ(tree->search(nearest.get()), 0);
            ASSERT_EQ(found.size(), 1u);
            std::uint32_t index = 0;
            double d2 = 0.0;
            kd.knnSearch(query.data(), 1, &index, &d2);
            EXPECT_EQ(found[0].id1, static_cast<std::int32_t>(index)) << "tactics " << tactics << " query " << q;
            EXPECT_NEAR(found[0].distance, std::sqrt(d2), 1e-12);

            const double radius = 0.05 + 0.01 * (q % 40);
            inside.clear();
            sphere->setRadius(radius);
            sphere->setCenter(query);
            ASSERT_EQ(tree->search(sphere.get()), 0);
            std::vector<std::pair<std::uint32_t, double>> matches;
            kd.radiusSearch(query.data(), radius * radius, matches, nanoflann::SearchParams(32, 0.0f, false));
            std::vector<std::int32_t> ours, theirs;
            for (const auto& h : inside) ours.push_back(h.id);
            for (const auto& m : matches) theirs.push_back(static_cast<std::int32_t>(m.first));
            std::sort(ours.begin(), ours.end());
            std::sort(theirs.begin(), theirs.end());
            EXPECT_EQ(ours, theirs) << "tactics " << tactics << " query " << q;
        }
    }
}

} // namespace
