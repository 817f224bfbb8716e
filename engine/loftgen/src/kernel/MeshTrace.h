// Cutting polygon sets along edge chains and tracing lines over the mesh:
// flood-fill split, edges following a curve, shortest allowed edge paths and
// the corners of a polyline.
#pragma once

#include "kernel/PolySet.h"
#include "kernel/Records.h"
#include "meshprep/MeshData.h"

#include <cstdint>

// Labels the members on the two sides of the chain la and lb (others of the
// set 0) and counts them. 0; 1 a chain vertex is not an end of its edge.
int polySeparatePolySet(const MeshData& mesh, std::int32_t npoly, const std::int32_t* polys, const EdgeChain& chain,
                        std::int32_t la, std::int32_t lb, std::int32_t* counta, std::int32_t* countb,
                        std::int32_t* labels);
// Allowed edges from ends[0] towards ends[1] following the curve, at most
// maxedge of them. 0; 1 no way on or a broken rotation; 2 an end not allowed
// or an overlong rotation; or the curve's evaluation or projection status.
// The count stays 0 on failure.
int polyExtraPolylineOnCurve(const MeshData& mesh, const std::int32_t* ends, const std::uint8_t* vmask,
                             const std::uint8_t* emask, const Bcv& curve, double step, std::int32_t maxedge,
                             std::int32_t* count, std::int32_t* edges);
// Shortest path of allowed edges. 0 (equal ends give an empty path); 1 an end
// not allowed; 2 no path; 3 more edges than capacity; or mathShortGraph's status.
int polyExtraShortPath(const MeshData& mesh, const float* weight, const std::int32_t* ends,
                       const std::uint8_t* vmask, const std::uint8_t* emask, std::int32_t capacity,
                       std::int32_t* count, std::int32_t* edges);
// Indices of the ends and of at most `count` sharpest corners (measure at
// least threshold), ascending; idx holds count + 2 entries. Returns 0.
int polyFindCornerPnts(std::int32_t n, const MeshData& mesh, const std::int32_t* vids, const double* pnts,
                       std::int32_t count, double threshold, double unused, std::int32_t* nsplit, std::int32_t* idx);
