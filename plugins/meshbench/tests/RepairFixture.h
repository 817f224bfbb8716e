#pragma once

// Broken meshes for the repair commands, generated in code and written as
// STL at test time. Pure geometry: no library of the system is used, so the
// whole-application tests and the benchmarks can share it.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace repairfixture {

struct Mesh {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> triangles; // outward, counter-clockwise
};

// Appends b's points and triangles to a.
void append(Mesh& a, const Mesh& b);

// An axis-aligned box of 12 triangles from lo to hi.
Mesh box(const std::array<double, 3>& lo, const std::array<double, 3>& hi);

// A latitude-longitude sphere (rings >= 4, segments >= 4). holes square
// holes of holeSize x holeSize grid cells are cut, spread over the sphere
// away from the poles and from one another (each has 4 * holeSize boundary
// edges). Fewer holes are cut when the grid has no room for more; the count
// cut is returned through cut when given.
Mesh sphereWithHoles(const std::array<double, 3>& centre, double radius, int rings, int segments, int holes,
                     int holeSize, int* cut = nullptr);

// A flat plate of nx x ny unit cells in the plane z = 0 (normals +z) with
// the listed cells (x, y) left out.
Mesh plateWithHoles(int nx, int ny, const std::vector<std::array<int, 2>>& missingCells);

// What the broken model holds, for the checks.
struct BrokenModelFacts {
    int holes = 3;               // boundary loops, all on the sphere
    int holeEdges = 8;           // boundary edges of each hole
    int nonManifoldEdges = 1;    // the edge two boxes share
    int components = 5;          // over shared vertices, see brokenModel
    double sphereRadius = 2.0;
    std::array<double, 3> sphereCentre{-6.0, 0.0, 0.0};
    // The two boxes pushed into one another.
    std::array<double, 3> pushedLo{4.0, 0.0, 0.0}, pushedHi{5.0, 1.0, 1.0};
    std::array<double, 3> pusherLo{4.5, 0.5, 0.5}, pusherHi{5.5, 1.5, 1.5};
    // The tiny extra shell: a tetrahedron of this edge length.
    double tinySize = 0.01;
    std::array<double, 3> tinyAt{8.0, 0.0, 0.0};
};

// A sphere with three holes, two boxes sharing one edge (non-manifold), a box
// pushed into another (self-intersections) and a tiny extra tetrahedron, each
// apart from the others. Components (face sets connected over shared
// vertices): the sphere, the edge-sharing pair, the pushed pair (two), the
// tetrahedron.
Mesh brokenModel(BrokenModelFacts* facts = nullptr);

std::string asciiStl(const Mesh& mesh);
std::string binaryStl(const Mesh& mesh);
// Writes the mesh as binary STL; false when the file cannot be written.
bool writeStl(const std::filesystem::path& path, const Mesh& mesh, bool binary = true);

// Geometry helpers for checks.
double area(const Mesh& mesh);
// Boundary edges (used by one triangle) grouped into closed loops of vertex
// ids; vertices are compared by id, so weld first when needed.
std::vector<std::vector<int>> boundaryLoops(const Mesh& mesh);

} // namespace repairfixture
