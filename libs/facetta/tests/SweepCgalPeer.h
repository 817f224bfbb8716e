#pragma once
// CGAL's view of a mesh for the swept-outline tracer tests: each face as its
// first three corners in an AABB tree of triangles.

#include "SweepTestSupport.h"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cstdint>
#include <vector>

namespace sweeptest {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangles = std::vector<K::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<K, Triangles::const_iterator>;
using CgalTree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;

inline K::Point_3 kp(const Point3& p) { return K::Point_3(p[0], p[1], p[2]); }

struct CgalFaces {
    Triangles triangles;
    CgalTree tree;

    explicit CgalFaces(const MeshData& m) {
        for (std::size_t k = 0; k < m.faces.size(); ++k) {
            const auto c = corners(m, k);
            triangles.emplace_back(kp(c[0]), kp(c[1]), kp(c[2]));
        }
        tree.insert(triangles.cbegin(), triangles.cend());
        tree.build();
    }
    std::int32_t faceOf(Triangles::const_iterator it) const {
        return static_cast<std::int32_t>(it - triangles.cbegin());
    }
};

} // namespace sweeptest
