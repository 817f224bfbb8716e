// Drivers that turn a stage's mesh into its working mesh (copied, simplified,
// smoothed) with the map from the input polygons to the working polygons.
#pragma once

#include "driver/ParamRecords.h"
#include "meshprep/MeshData.h"

#include <cstdint>

// 0, or the status of the copy, simplification or smoothing; 9 for a
// negative optmzflg or smoothflg (nothing is built); 1 out of memory.
int superSimpleMeshData(const MeshData& mesh, const std::uint8_t* flags, const SysPara& sys, const SegPara& seg,
                        const SuperPara& super, MeshData* out, std::int32_t* map);
// The initial simplification of the mesh stage.
int superGenSimpleMesh(const MeshData& mesh, const std::uint8_t* flags, const SuperPara& super, MeshData* out,
                       std::int32_t* map);
// Position and unit ring normal of every live vertex (6 floats per slot).
int mesh3GenInitForm(const MeshData& mesh, float* form);
int mesh3CalcEdgeLength(const MeshData& mesh, double* minlen, double* maxlen, double* meanlen);
