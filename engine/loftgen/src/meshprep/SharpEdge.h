// Polygon and loop normals, sharp (crease) edges and their cleaning, vertex
// normals of a region.
#pragma once

#include "meshprep/MeshData.h"

#include <cstdint>

// 0; 1 the polygon is on neither side of its first edge; 2 the walk breaks;
// 3 not closed within the step limit.
int polyCalcPolyNorm(const MeshData& mesh, std::int32_t lp, std::int32_t limit, std::int32_t* nvrtx,
                     double* area, double* normal);
// Centroid, unit normal (right-hand rule) and area of a closed point loop.
// 0; 1 the normal is too short (then zero).
int pntsCalcLoopNorm(std::int32_t n, const double* pnts, double* centroid, double* normal, double* area);
// Flags (1) every live edge between two real polygons whose normals differ by
// more than the feature angle (degrees). Always 0.
int polyCalcSharpEdges(const MeshData& mesh, double angle, std::int32_t* nsharp, std::uint8_t* flags);
// Sharp edges with small cut-off patches (fewer than 8 polygons) cleaned away.
// 0 or the block labelling's status; 4 out of memory.
int srfitTraceSharpEdges(MeshData* mesh, double angle, std::uint8_t* flags);
// Vertex normals from the marked region polygons around each vertex. Always 0.
int srfitCalcVrtxNorm(MeshData* mesh, const float* polyNormals, std::int32_t npoly, const std::int32_t* polys,
                      std::int32_t nvrtx, const std::int32_t* vrtx, double* out);
