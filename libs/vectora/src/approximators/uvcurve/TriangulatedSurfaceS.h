#pragma once

#include <vector>

#include <numerix/BVHPolygonTreeT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

namespace Vectora {

// A triangulation of a surface over a uv domain with its search tree, made
// once per run for surfaces without a closed-form projection and shared by
// every general nearest-point functor of the run. The tree refers to the
// triangles and points here, so the record must not move once built.
struct TriangulatedSurfaceS {
    TriangulatedSurfaceS() = default;
    TriangulatedSurfaceS(const TriangulatedSurfaceS&) = delete;
    TriangulatedSurfaceS& operator=(const TriangulatedSurfaceS&) = delete;

    std::vector<Numerix::PointT<double, 3>> points;
    // One per 3D point.
    std::vector<Numerix::PointT<double, 2>> uvPoints;
    std::vector<Numerix::PolygonT<int, 3>> triangles;
    // Unit normal per triangle; (0, 0, 0) for a collapsed one.
    std::vector<Numerix::PointT<double, 3>> normals;
    Numerix::BVHPolygonTreeT<double, 3> tree;
};

} // namespace Vectora
