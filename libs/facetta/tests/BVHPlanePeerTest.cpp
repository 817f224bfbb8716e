// The plane, split-plane and composite tracers on meshes of about 100k faces
// against a plain pass over every face with predicates written here, and the
// plane tracer on smaller meshes against CGAL: the faces an AABB tree finds
// on a plane and the length of the section CGAL's slicer draws.

#include "BVHTestMeshes.h"
#include "TracerHits.h"

#include <facetta/BVHBoxTracerI.h>
#include <facetta/BVHCompositePointTracerI.h>
#include <facetta/BVHCompositeTracerI.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPlaneTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSplitPlaneTracerI.h>
#include <facetta/PointCloudI.h>

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_slicer.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;
using Box = Numerix::AABBT<double, 3>;
using bvhtest::Hits;
using bvhtest::sortedHits;

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangles = std::vector<K::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<K, Triangles::const_iterator>;
using CgalTree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;

K::Point_3 cgal(const Point3& p) { return K::Point_3(p[0], p[1], p[2]); }

struct Peer {
    const char* name;
    MeshData data;
    std::unique_ptr<PolyHedronI> mesh;
    std::unique_ptr<BVHFaceI> faces;
    std::unique_ptr<BVHPointI> points;
    Box bound = Box::emptyBox();
    Triangles triangles;  // a quadrangle as (0, 1, 2) and (0, 2, 3)
    std::vector<std::int32_t> faceOf;
    std::unique_ptr<CgalTree> tree;        // on request
    std::unique_ptr<SurfaceMesh> surface;  // on request, triangle meshes only
    std::unique_ptr<CGAL::Polygon_mesh_slicer<SurfaceMesh, K>> slicer;

    Peer(const char* n, MeshData d, bool withCgal) : name(n), data(std::move(d)) {
        mesh = data.build();
        faces.reset(BVHFactory::createBVHFace(mesh.get()));
        points.reset(BVHFactory::createBVHPoint(mesh->getPointCloudI()));
        EXPECT_EQ(faces->create(10, 2147483647, 0), 0);
        EXPECT_EQ(points->create(10, 2147483647, 0), 0);
        for (const Point3& p : data.points) bound.add(p);
        if (!withCgal) return;
        bool triangular = true;
        for (std::size_t f = 0; f < data.faces.size(); ++f) {
            const PolygonFaceS& face = data.faces[f];
            triangles.emplace_back(cgal(corner(f, 0)), cgal(corner(f, 1)), cgal(corner(f, 2)));
            faceOf.push_back(static_cast<std::int32_t>(f));
            if (face.isTetragon()) {
                triangular = false;
                triangles.emplace_back(cgal(corner(f, 0)), cgal(corner(f, 2)), cgal(corner(f, 3)));
                faceOf.push_back(static_cast<std::int32_t>(f));
            }
        }
        tree = std::make_unique<CgalTree>(triangles.cbegin(), triangles.cend());
        tree->build();
        if (triangular) {
            surface = std::make_unique<SurfaceMesh>();
            std::vector<SurfaceMesh::Vertex_index> v;
            for (const Point3& p : data.points) v.push_back(surface->add_vertex(cgal(p)));
            for (const PolygonFaceS& f : data.faces)
                surface->add_face(v[static_cast<std::size_t>(f[0])], v[static_cast<std::size_t>(f[1])],
                                  v[static_cast<std::size_t>(f[2])]);
            slicer = std::make_unique<CGAL::Polygon_mesh_slicer<SurfaceMesh, K>>(*surface);
        }
    }

    const Point3& corner(std::size_t face, int k) const {
        return data.points[static_cast<std::size_t>(data.faces[face][k])];
    }
    int corners(std::size_t face) const { return data.faces[face].isTetragon() ? 4 : 3; }
};

// Random planes through the inner part of the mesh's box.
struct Planes {
    std::mt19937 rng;
    std::normal_distribution<double> dir{0.0, 1.0};
    std::uniform_real_distribution<double> u{0.15, 0.85};
    explicit Planes(unsigned seed) : rng(seed) {}
    void next(const Box& bound, Point3& normal, Point3& origin) {
        normal = Point3(dir(rng), dir(rng), dir(rng));
        for (int a = 0; a < 3; ++a)
            origin[a] = bound.getMin()[a] + u(rng) * (bound.getMax()[a] - bound.getMin()[a]);
    }
    Box box(const Box& bound) {
        Box b = Box::emptyBox();
        for (int k = 0; k < 2; ++k) {
            Point3 p;
            for (int a = 0; a < 3; ++a) p[a] = bound.getMin()[a] + u(rng) * (bound.getMax()[a] - bound.getMin()[a]);
            b.add(p);
        }
        return b;
    }
};

// Built on first use and kept for the other tests of the run.
class PlaneTracersAtScale : public ::testing::Test {
protected:
    static Peer& sphereMesh() {
        static Peer peer("sphere", bvhtest::largeSphere(), false);
        return peer;
    }
    static Peer& quadMesh() {
        static Peer peer("quads", bvhtest::noisyQuadField(316, 13u), false);  // 99,856 bent quadrangles
        return peer;
    }
    // Smaller meshes for the peer library, which is slow to build and slice.
    static Peer& smallSphere() {
        static Peer peer("small sphere", bvhtest::bumpySphere(60, 100, 17u), true);  // 11,800 triangles
        return peer;
    }
    static Peer& smallQuads() {
        static Peer peer("small quads", bvhtest::noisyQuadField(80, 19u), true);  // 6,400 quadrangles
        return peer;
    }
};

// Distances of a face's corners to the plane, with the unit normal.
struct Signed {
    double s[4];
    int n;
};

Signed signedDistances(const Peer& peer, std::size_t f, const Point3& unit, const Point3& origin) {
    Signed out{{0, 0, 0, 0}, peer.corners(f)};
    for (int k = 0; k < out.n; ++k) out.s[k] = (peer.corner(f, k) - origin).dot(unit);
    return out;
}

TEST_F(PlaneTracersAtScale, PlaneSelectionAndSectionsMatchAPlainPassAndCgal) {
    std::unique_ptr<BVHPlaneTracerI> tracer(BVHFactory::createBVHPlaneTracer());
    std::vector<VolumeResultS> hits;
    std::vector<PlaneSectionS> sections;
    Planes planes(3u);
    for (Peer* peer : {&sphereMesh(), &quadMesh(), &smallSphere(), &smallQuads()}) {
        for (int q = 0; q < 8; ++q) {
            Point3 normal, origin;
            planes.next(peer->bound, normal, origin);
            ASSERT_TRUE(tracer->setPlane(normal.data(), origin.data()));
            const Point3 unit = normal * (1.0 / normal.length());

            Hits plain;
            for (std::size_t f = 0; f < peer->data.faces.size(); ++f) {
                const Signed d = signedDistances(*peer, f, unit, origin);
                const double lo = *std::min_element(d.s, d.s + d.n), hi = *std::max_element(d.s, d.s + d.n);
                if (lo >= 1e-14 || hi <= -1e-14) continue;
                const bool flat = std::all_of(d.s, d.s + d.n, [](double s) { return std::abs(s) < 1e-14; });
                plain.emplace_back(static_cast<std::int32_t>(f), flat ? 0 : 1);
            }

            hits.clear();
            tracer->setResultContainer(&hits);
            ASSERT_EQ(peer->faces->search(tracer.get(), nullptr), 0);
            const Hits ours = sortedHits(hits);
            ASSERT_EQ(ours, plain) << peer->name << " plane " << q;
            EXPECT_GT(ours.size(), 50u);

            std::vector<std::int32_t> ids;
            for (const auto& h : ours) ids.push_back(h.first);
            if (peer->tree) {
                std::vector<Primitive::Id> met;
                peer->tree->all_intersected_primitives(
                    K::Plane_3(cgal(origin), K::Vector_3(normal[0], normal[1], normal[2])), std::back_inserter(met));
                std::vector<std::int32_t> theirs;
                for (const auto& id : met)
                    theirs.push_back(peer->faceOf[static_cast<std::size_t>(id - peer->triangles.cbegin())]);
                std::sort(theirs.begin(), theirs.end());
                theirs.erase(std::unique(theirs.begin(), theirs.end()), theirs.end());
                EXPECT_EQ(ids, theirs) << peer->name << " plane " << q;
            }

            sections.clear();
            tracer->setSectionContainer(&sections);
            ASSERT_EQ(peer->faces->search(tracer.get(), nullptr), 0);
            ASSERT_EQ(sections.size(), ids.size());
            double length = 0.0;
            std::vector<std::int32_t> cut;
            for (const PlaneSectionS& s : sections) {
                EXPECT_EQ(s.kind, 2);
                cut.push_back(s.faceId);
                length += Point3(s.start).distance(Point3(s.end));
                for (const double* p : {s.start, s.end}) EXPECT_LT(std::abs((Point3(p) - origin).dot(unit)), 1e-9);
            }
            std::sort(cut.begin(), cut.end());
            EXPECT_EQ(cut, ids);
            if (!peer->slicer) continue;
            std::vector<std::vector<K::Point_3>> polylines;
            (*peer->slicer)(K::Plane_3(cgal(origin), K::Vector_3(normal[0], normal[1], normal[2])),
                            std::back_inserter(polylines));
            double slicedLength = 0.0;
            for (const auto& line : polylines)
                for (std::size_t k = 1; k < line.size(); ++k)
                    slicedLength += std::sqrt(CGAL::squared_distance(line[k - 1], line[k]));
            EXPECT_NEAR(length, slicedLength, 1e-9 * slicedLength) << peer->name << " plane " << q;
        }
    }
}

TEST_F(PlaneTracersAtScale, SplitPlaneAndCompositesMatchAPlainPass) {
    std::unique_ptr<BVHSplitPlaneTracerI> split(BVHFactory::createBVHSplitPlaneTracer());
    std::unique_ptr<BVHSplitPlaneTracerI> second(BVHFactory::createBVHSplitPlaneTracer());
    std::unique_ptr<BVHPlaneTracerI> plane(BVHFactory::createBVHPlaneTracer());
    std::unique_ptr<BVHBoxTracerI> box(BVHFactory::createBVHBoxTracer());
    std::vector<VolumeResultS> hits;
    split->setResultContainer(&hits);

    struct Pair {
        const char* name;
        BVHCompositableFaceTracerI *a, *b;
    };
    const Pair pairs[] = {{"box and split plane", box.get(), split.get()},
                          {"box and plane", box.get(), plane.get()},
                          {"two split planes", split.get(), second.get()}};
    Planes planes(8u);
    for (Peer* peer : {&sphereMesh(), &quadMesh()}) {
        for (int q = 0; q < 5; ++q) {
            Point3 n1, o1, n2, o2;
            planes.next(peer->bound, n1, o1);
            planes.next(peer->bound, n2, o2);
            const Box region = planes.box(peer->bound);
            ASSERT_TRUE(split->setPlane(n1, o1));
            ASSERT_TRUE(second->setPlane(n2, o2));
            ASSERT_TRUE(plane->setPlane(n2.data(), o2.data()));
            ASSERT_TRUE(box->setBox(region));
            const Point3 unit2 = n2 * (1.0 / n2.length());
            const K::Iso_cuboid_3 cuboid(cgal(region.getMin()), cgal(region.getMax()));

            // Per face: how many of the first three corners each split plane
            // selects, whether the first three meet the box, whether the
            // plane touches the face.
            const std::size_t count = peer->data.faces.size();
            std::vector<int> first(count), other(count);
            std::vector<bool> inBox(count), touched(count);
            for (std::size_t f = 0; f < count; ++f) {
                for (int k = 0; k < 3; ++k) {
                    const Point3& p = peer->corner(f, k);
                    first[f] += n1.dot(p) - n1.dot(o1) >= 0.0 ? 1 : 0;
                    other[f] += n2.dot(p) - n2.dot(o2) >= 0.0 ? 1 : 0;
                }
                Box faceBox = Box::emptyBox();
                for (int k = 0; k < 3; ++k) faceBox.add(peer->corner(f, k));
                inBox[f] = region.intersects(faceBox) &&
                           CGAL::do_intersect(K::Triangle_3(cgal(peer->corner(f, 0)), cgal(peer->corner(f, 1)),
                                                            cgal(peer->corner(f, 2))),
                                              cuboid);
                const Signed d = signedDistances(*peer, f, unit2, o2);
                touched[f] =
                    !(*std::min_element(d.s, d.s + d.n) >= 1e-14) && !(*std::max_element(d.s, d.s + d.n) <= -1e-14);
            }

            Hits plain;
            for (std::size_t f = 0; f < count; ++f)
                if (first[f] > 0) plain.emplace_back(static_cast<std::int32_t>(f), first[f] == 3 ? 0 : 1);
            hits.clear();
            ASSERT_EQ(peer->faces->search(split.get(), nullptr), 0);
            ASSERT_EQ(sortedHits(hits), plain) << peer->name << " split plane " << q;

            for (const Pair& pair : pairs) {
                std::unique_ptr<BVHCompositeTracerI> composite(BVHFactory::createBVHCompositeTracer());
                composite->addFaceTracer(pair.a);
                composite->addFaceTracer(pair.b);
                composite->setResultContainer(&hits);
                Hits want;
                for (std::size_t f = 0; f < count; ++f) {
                    const bool a = pair.a == box.get() ? inBox[f] : first[f] > 0;
                    const bool b = pair.b == plane.get()   ? touched[f]
                                   : pair.b == split.get() ? first[f] > 0
                                                           : other[f] > 0;
                    if (a && b) want.emplace_back(static_cast<std::int32_t>(f), 0);
                }
                hits.clear();
                ASSERT_EQ(peer->faces->search(composite.get(), nullptr), 0);
                ASSERT_EQ(sortedHits(hits), want) << peer->name << " " << pair.name << " " << q;
            }
        }
    }
}

TEST_F(PlaneTracersAtScale, PointCompositeMatchesAPlainPass) {
    std::unique_ptr<BVHSplitPlaneTracerI> split(BVHFactory::createBVHSplitPlaneTracer());
    std::unique_ptr<BVHBoxTracerI> box(BVHFactory::createBVHBoxTracer());
    std::unique_ptr<BVHCompositePointTracerI> composite(BVHFactory::createBVHCompositePointTracer());
    composite->addTracer(split.get());
    composite->addTracer(box.get());
    std::vector<VolumeResultS> hits;
    composite->setResultContainer(&hits);
    split->setResultContainer(&hits);
    Planes planes(5u);
    const Peer& peer = sphereMesh();
    for (int q = 0; q < 8; ++q) {
        Point3 normal, origin;
        planes.next(peer.bound, normal, origin);
        const Box region = planes.box(peer.bound);
        ASSERT_TRUE(split->setPlane(normal, origin));
        ASSERT_TRUE(box->setBox(region));
        Hits sided, both;
        for (std::size_t i = 0; i < peer.data.points.size(); ++i) {
            const Point3& p = peer.data.points[i];
            if (normal.dot(p) - normal.dot(origin) < 0.0) continue;
            sided.emplace_back(static_cast<std::int32_t>(i), 0);
            bool inside = true;
            for (int a = 0; a < 3; ++a) inside = inside && region.getMin()[a] <= p[a] && p[a] <= region.getMax()[a];
            if (inside) both.emplace_back(static_cast<std::int32_t>(i), 0);
        }
        hits.clear();
        ASSERT_EQ(peer.points->search(split.get()), 0);
        ASSERT_EQ(sortedHits(hits), sided) << q;
        hits.clear();
        ASSERT_EQ(peer.points->search(composite.get()), 0);
        ASSERT_EQ(sortedHits(hits), both) << q;
    }
}

} // namespace
