#pragma once
// The CGAL surface mesh of a fixture mesh; for the "*Cgal.cpp" sources only,
// after their CGAL includes.

#include "RepairFixture.h"

#include <vector>

namespace repairruns {

template <class SurfaceMesh>
SurfaceMesh surfaceOf(const repairfixture::Mesh& mesh)
{
    using Point = typename SurfaceMesh::Point;
    SurfaceMesh surface;
    std::vector<typename SurfaceMesh::Vertex_index> vertex;
    vertex.reserve(mesh.points.size());
    for (const auto& p : mesh.points)
        vertex.push_back(surface.add_vertex(Point(p[0], p[1], p[2])));
    for (const auto& t : mesh.triangles)
        surface.add_face(vertex[static_cast<std::size_t>(t[0])], vertex[static_cast<std::size_t>(t[1])],
                         vertex[static_cast<std::size_t>(t[2])]);
    return surface;
}

} // namespace repairruns
