#pragma once
// CGAL's AABB tree over a test mesh, as the reference of the tree and
// measurement tests: a quadrangle is the triangles (0, 1, 2) and (0, 2, 3),
// as the mesh core measures it; each triangle knows the face it came from.

#include "BVHTestMeshes.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace measuretest {

using bvhtest::MeshData;
using bvhtest::Point3;

using K = CGAL::Simple_cartesian<double>;
using Triangles = std::vector<K::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<K, Triangles::const_iterator>;
using CgalTree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;

inline K::Point_3 kpoint(const Point3& p) { return K::Point_3(p[0], p[1], p[2]); }

struct CgalMesh {
    Triangles triangles;
    std::vector<std::int32_t> faceOf;
    CgalTree tree;

    explicit CgalMesh(const MeshData& m) {
        auto p = [&](std::int32_t id) { return kpoint(m.points[static_cast<std::size_t>(id)]); };
        for (std::size_t f = 0; f < m.faces.size(); ++f) {
            const Facetta::PolygonFaceS& face = m.faces[f];
            triangles.emplace_back(p(face[0]), p(face[1]), p(face[2]));
            faceOf.push_back(static_cast<std::int32_t>(f));
            if (face.isTetragon()) {
                triangles.emplace_back(p(face[0]), p(face[2]), p(face[3]));
                faceOf.push_back(static_cast<std::int32_t>(f));
            }
        }
        tree.insert(triangles.cbegin(), triangles.cend());
        tree.build();
        tree.accelerate_distance_queries();
    }

    // Distance from q to the triangles of one face.
    double distanceToFace(const Point3& q, std::int32_t face) const {
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < triangles.size(); ++k)
            if (faceOf[k] == face) best = std::min(best, std::sqrt(CGAL::squared_distance(kpoint(q), triangles[k])));
        return best;
    }

    struct Hit {
        double t;
        Point3 point;
        std::int32_t face;
    };
    // The crossing of origin + t * direction (t in units of the direction's
    // length) with the smallest |t| among those with t in [low, high],
    // leaving out one face; none when the line misses.
    std::optional<Hit> closestHit(const Point3& origin, const Point3& direction, double low, double high,
                                  std::int32_t skipFace = -1) const {
        const K::Line_3 line(kpoint(origin), K::Vector_3(direction[0], direction[1], direction[2]));
        std::vector<CgalTree::Intersection_and_primitive_id<K::Line_3>::Type> out;
        tree.all_intersections(line, std::back_inserter(out));
        std::optional<Hit> best;
        const double d2 = direction.squaredLength();
        for (const auto& item : out) {
            const auto* p = boost::get<K::Point_3>(&item.first);
            if (!p) continue;  // a line in a triangle's plane
            const std::int32_t face = faceOf[static_cast<std::size_t>(item.second - triangles.cbegin())];
            if (face == skipFace) continue;
            const Point3 hit(p->x(), p->y(), p->z());
            const double t = (hit - origin).dot(direction) / d2;
            if (t < low || t > high) continue;
            if (!best || std::abs(t) < std::abs(best->t)) best = Hit{t, hit, face};
        }
        return best;
    }
};

} // namespace measuretest
