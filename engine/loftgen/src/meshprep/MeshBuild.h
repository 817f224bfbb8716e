// Building the winged-edge mesh from a triangle list: degenerate triangles
// removed, corners merged into vertices, edges numbered and linked, boundary
// loops closed by the outer face.
#pragma once

#include "meshprep/MeshData.h"

#include <cstdint>
#include <vector>

// Bucket grid of the vertex merge.
struct BoxGrid {
    std::vector<std::int32_t> cell;    // bucket of each point
    double bmin[3] = {0, 0, 0};
    double bmax[3] = {0, 0, 0};
    std::int32_t nnode[3] = {0, 0, 0};  // nodes per axis (buckets = nodes - 1)
    double bsize[3] = {0, 0, 0};        // bucket width per axis
    std::vector<std::int32_t> start;
    std::vector<std::int32_t> size;
    std::vector<std::int32_t> sorted;
};

// Counts of triangles the topology build left out (logged as a warning).
struct TopoDropCounts {
    std::int32_t duplicate = 0;     // same directed sides as an earlier triangle
    std::int32_t inconsistent = 0;  // orientation disagrees with an earlier neighbour
    std::int32_t third = 0;         // third triangle on an edge used both ways
    std::int32_t collapsed = 0;     // two corners merged into one vertex
};

// Triangle list: nine doubles per triangle (three corners). The list is
// compacted in place; the caller's count is not changed.
// Status: merge 2/3 (grid or corner map inconsistent), topology codes
// (see mesh3BuildMeshTopo) and mesh3AlcMeshData's; 7 out of memory.
int mesh3GenMeshData(std::int32_t ntri, double* tri, MeshData* out);
int mesh3DelDegenPolygon(std::int32_t* ntri, double* tri);
int mesh3BuildMeshData(std::int32_t ntri, const double* tri, MeshData* out);
int mesh3CalcTriEdgeLength(std::int32_t ntri, const double* tri, double* shortest, double* longest, double* mean);
// Merges corners closer than tol (strictly). The corner map has 3 ntri entries;
// merged points get at most 3 ntri points.
int mesh3MergeMeshVrtx(std::int32_t ntri, const double* tri, double tol, std::int32_t* cornerMap,
                       std::int32_t* nvrtx, double* points);
// 2, 3 inconsistent bucket counts; 7 out of memory.
int pntsGenBoxGrid(std::int32_t n, const double* points, double cell, BoxGrid* grid);
// All points strictly closer than r to q (no fixed cap on the hits).
int pntsFindBoxGrid(const double* points, const BoxGrid& grid, const double* q, double r,
                    std::vector<std::int32_t>* hits, std::vector<double>* dist);

// Edges and kept triangles from vertex-id triples.
// 1 neighbour list overflow, 2 more than the edge capacity, 3 neighbour entry
// without edge, 4 edge between other vertices, 5 missing edge, 6 more than the
// triangle capacity, 8 a vertex id outside 0..nv-1.
int mesh3GenMeshEdge(std::int32_t nv, std::int32_t nt, const std::int32_t* tri, std::int32_t edgeCap,
                     std::int32_t* nedge, std::vector<std::int32_t>* edges, std::int32_t triCap,
                     std::int32_t* nkept, std::vector<std::int32_t>* keptVx, std::vector<std::int32_t>* keptEd,
                     TopoDropCounts* drops, std::vector<std::int32_t>* keptIndex = nullptr);
// Fills a zeroed mesh. 1 a side's edge runs between other vertices, 2 a
// boundary edge with both or neither side set, 3 the rotation meets an edge
// not at the vertex, 4 1024 rotation steps without a boundary edge; otherwise
// the status of mesh3GenMeshEdge or mesh3AlcMeshData.
int mesh3BuildMeshTopo(std::int32_t nv, const double* points, std::int32_t nt, const std::int32_t* tri,
                       MeshData* out, TopoDropCounts* drops = nullptr, std::vector<std::int32_t>* keptIndex = nullptr);

// mesh3GenMeshData that also gives, for every polygon j + 1 of the result, the
// index of the input triangle it was built from (source[j]), so that maps
// stay right when degenerate or conflicting triangles are left out.
int mesh3GenMeshDataSource(std::int32_t ntri, double* tri, MeshData* out, std::vector<std::int32_t>* source);
