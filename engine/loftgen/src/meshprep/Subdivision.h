// Refinement of the input mesh before segmentation: every triangle split into
// 4, 16 or 64 with butterfly edge points, or only the longest edges split
// (dense meshes, mixed splits of 1 to 4 triangles).
#pragma once

#include "meshprep/MeshData.h"

#include <cstdint>

// Mode: 0 plain build; 1 by mean edge length against tol; 2, 3 dense with
// rate 1/3, 2/3; 4 one level; 5..16 two levels; 17 and above three levels.
// A negative mode builds nothing and returns 9.
int mesh3GenMultiMeshDatah(std::int32_t ntri, double* tri, std::int32_t mode, double tol, MeshData* out);
// As above without the tolerance (mode 1 is the plain build); source[i] is the
// input triangle polygon i + 1 descends from. The caller gives room for 4, 16
// or 64 entries per input triangle.
int mesh3GenMultiMeshDataIndex(std::int32_t ntri, double* tri, std::int32_t mode, MeshData* out,
                               std::int32_t* source);

int mesh3GenDiv4MeshData(std::int32_t ntri, double* tri, MeshData* out);
int mesh3GenDiv16MeshData(std::int32_t ntri, double* tri, MeshData* out);
int mesh3GenDiv64MeshData(std::int32_t ntri, double* tri, MeshData* out);
int mesh3GenDiv4MeshDataIndex(std::int32_t ntri, double* tri, MeshData* out, std::int32_t* source);
int mesh3GenDiv16MeshDataIndex(std::int32_t ntri, double* tri, MeshData* out, std::int32_t* source);
int mesh3GenDiv64MeshDataIndex(std::int32_t ntri, double* tri, MeshData* out, std::int32_t* source);
int mesh3GenDenseMeshData(std::int32_t ntri, double* tri, double rate, MeshData* out);
int mesh3GenDenseMeshDataindex(std::int32_t ntri, double* tri, double rate, MeshData* out, std::int32_t* source);

// Edge point of every selected edge: butterfly rule between two real
// polygons with a complete stencil, else the midpoint. Always 0.
int mesh3MultiCalcMiddlePoint(const MeshData& mesh, const std::uint8_t* select, double* points);
