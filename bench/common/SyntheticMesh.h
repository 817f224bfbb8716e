#pragma once
// Large synthetic inputs for benchmarks: plain coordinate and face arrays,
// independent of the libraries under test so that peers can be fed the same data.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace bench {

struct SyntheticMesh {
    std::vector<std::array<double, 3>> points;
    // Triangles as three vertex ids (a quadrangle mesh is never generated here).
    std::vector<std::array<std::int32_t, 3>> triangles;

    std::size_t faceCount() const { return triangles.size(); }
};

// Aligned grid in the xy plane with (nx+1)*(ny+1) vertices and 2*nx*ny
// triangles, spacing 1; every coordinate is an exact integer.
SyntheticMesh makeGrid(int nx, int ny);

// Grid with about the requested number of triangles.
SyntheticMesh makeGridWithFaces(std::size_t triangleCount);

// Closed, welded sphere (latitude/longitude) of radius r with about the
// requested number of triangles; poles are single vertices.
SyntheticMesh makeSphere(std::size_t triangleCount, double radius = 1.0);

// Unit icosahedron split `level` times (20 * 4^level triangles), new points
// pushed onto the unit sphere.
SyntheticMesh makeIcosphere(int level);

// Height field z = f(x, y) over a grid with deterministic noise of the given amplitude.
SyntheticMesh makeNoisyHeightField(std::size_t triangleCount, double amplitude, std::uint64_t seed = 1);

// Triangle soup of independent random triangles in the unit cube (no shared vertices).
SyntheticMesh makeRandomSoup(std::size_t triangleCount, std::uint64_t seed = 1);

// Small spheres packed into a few dense clusters far apart: stresses the
// split heuristics of spatial trees.
SyntheticMesh makeClustered(std::size_t triangleCount, int clusters = 8, std::uint64_t seed = 1);

// The triangles [first, last) of a mesh as a mesh of their own; vertices are
// renumbered densely in the order of first use. Two adjacent ranges share the
// coordinates of their seam vertices exactly, so they weld back together.
SyntheticMesh extractTriangles(const SyntheticMesh& mesh, std::size_t first, std::size_t last);

// Binary STL of the mesh (facet normals from the triangle); false on a write error.
bool writeBinaryStl(const SyntheticMesh& mesh, const std::filesystem::path& path);

}  // namespace bench
