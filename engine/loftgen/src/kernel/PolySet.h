// Walkers over polygon sets of the winged-edge mesh: vertices and edges of a
// set, polygon centres, labelled normals and areas, loop areas, edge chains.
#pragma once

#include "meshprep/MeshData.h"

#include <cstdint>

struct EdgeChain {
    std::int32_t close = 0;
    std::int32_t nedge = 0;
    std::int32_t* edge = nullptr;
    std::int32_t nvrtx = 0;
    std::int32_t* vrtx = nullptr;
};

// Distinct vertices of the polygons, ascending. 0; 1 the output is full.
int polyGetPolySetVrtx(const MeshData& mesh, std::int32_t npoly, const std::int32_t* polys, std::int32_t cap,
                       std::int32_t* count, std::int32_t* vrtx);
int polyMarkPolyVrtxEdge(const MeshData& mesh, std::int32_t npoly, const std::int32_t* polys, std::uint8_t* vflags,
                         std::uint8_t* eflags);
// 0; 1 first edge not on the polygon; 2 walk broken; 3 more than 16 edges.
int polyCalcPolyCenter(const MeshData& mesh, std::int32_t lp, std::int32_t* nvrtx, double* center);
// Area-weighted normal of the labelled triangles; polygons that are not
// triangles are skipped. 0; 1 none taken; 2, 3 (or 1) from a failed walk.
int polyCalcLabelNormArea(const MeshData& mesh, std::int32_t label, const std::int32_t* labels, double* area,
                          double* normal);
// 0; 1 when n < 1.
int polyCalcLoopArea(const MeshData& mesh, std::int32_t n, const std::int32_t* vrtx, double* area, double* normal);
// 0; 1 fewer than two edges or an edge id out of range; 2 the first two edges
// do not meet; 3 an edge does not continue the chain; 4 out of memory.
// The arrays are allocated whenever the status is 0, 2 or 3.
int polyOrderEdgeChain(const MeshData& mesh, std::int32_t nedge, const std::int32_t* edges, EdgeChain* chain);
int polyFreEdgeChain(EdgeChain* chain);
int polySumLineValue(const EdgeChain& chain, const float* values, double* sum);
