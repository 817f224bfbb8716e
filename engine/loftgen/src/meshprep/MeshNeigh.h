// Read-only neighbourhoods of the winged-edge mesh: vertex ring normals,
// vertex rings, radius neighbourhoods, polygon rings and edge-length stats.
#pragma once

#include "meshprep/MeshData.h"

#include <cstdint>

// 0 ring closed; 1 an edge does not touch v; 2 not closed within maxring.
// The three work lists hold maxring entries each.
int polyCalcVrtxNormVec(const MeshData& mesh, std::int32_t v, std::int32_t maxring, std::int32_t* n, double* area,
                        double* normal, std::int32_t* polys, std::int32_t* edges, std::int32_t* neigh);
// Vertices within `neigh` edge rings of v (entry 0 is v). 0; 1 list full.
// A broken rotation gives count 0 with status 0.
int polyGetNeighVrtx(const MeshData& mesh, std::int32_t v, std::int32_t neigh, std::int32_t cap, std::int32_t* count,
                     std::int32_t* list);
// Vertices connected to v through vertices within radius of v.
int polyGetNearVrtx(const MeshData& mesh, std::int32_t v, double radius, std::int32_t cap, std::int32_t* count,
                    std::int32_t* list);
// Polygons within `rings` polygon rings of f, never across a flagged edge.
int polyGetNeighPoly(const MeshData& mesh, std::int32_t f, const std::uint8_t* flags, std::int32_t rings,
                     std::int32_t cap, std::int32_t* count, std::int32_t* list);
int polyCalcEdgeLength(const MeshData& mesh, double* minlen, double* maxlen, double* meanlen);

// One vertex ring walk (at most `bound` edges): neighbour and arriving polygon
// per step. 0 closed; 1 an edge does not touch v; 2 bound reached.
int meshVertexRing(const MeshData& mesh, std::int32_t v, std::int32_t bound, std::int32_t* n, std::int32_t* polys,
                   std::int32_t* edges, std::int32_t* neigh);
