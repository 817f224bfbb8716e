// Neighbourhoods of vertices and polygons on the mesh, and a local frame of a
// polygon set (centre, in-plane principal direction, mean normal). Nothing
// here changes the mesh.
#pragma once

#include "meshprep/MeshData.h"
#include "meshprep/PolygonProp.h"

#include <cstdint>

inline constexpr std::int32_t kRingListCap = 4096;
inline constexpr std::int32_t kNeighListCap = 256;

// Polygons (outer face left out), edges and vertices within `rings` vertex
// rings, in order of discovery; lists of kRingListCap entries. 0; 1, 2, 3 when
// the polygon, edge or vertex list would overflow (counts 0 then).
int polyGetPolyRing(const MeshData& mesh, std::int32_t start, std::int32_t rings, std::int32_t* npoly,
                    std::int32_t* polys, std::int32_t* nedge, std::int32_t* edges, std::int32_t* nvrtx,
                    std::int32_t* vrtx);
// The polygon, its vertex neighbours and theirs (kNeighListCap entries).
// 0; 2 when the list would overflow.
int polyGetPolyRing2(const MeshData& mesh, std::int32_t lp, std::int32_t* count, std::int32_t* polys);
// Polygons across the edges (as they are), then every other polygon sharing
// a vertex. 0; the walk's status; 1 list full or a broken rotation; 2 a
// rotation longer than 256 steps.
int polyGetVrtxNeighPoly(const MeshData& mesh, std::int32_t lp, std::int32_t* count, std::int32_t* polys);

// Mean normal of the set (area-weighted when normflg is set). 0; 1 when the
// properties carry no normals.
int polyCalcPolySetNorm(const BasProp& prop, std::int32_t npoly, const std::int32_t* polys, double* nrm);
// Centre of the set's vertices and the frame of polyCalcPolySetFrame.
int polyCalcRegionFrame(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                        double* centre, double* frame);
// X the in-plane principal direction, Y = N x X, Z = N, after dropping the
// most leaning fifth of the polygons per pass (at most five passes) until
// the vertices' best plane lies within 18 degrees of N. 0; 1 vertex list
// full or no vertices; or the failing step's status.
int polyCalcPolySetFrame(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                         const double* centre, const double* nrm, double* frame);
