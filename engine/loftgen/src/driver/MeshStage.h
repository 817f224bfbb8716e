#pragma once
// Mesh generation stage: the triangle list read from the STL input becomes
// the input mesh of the surface pipeline, denser, scaled, simplified or
// smoothed as the parameters ask.

#include <cstdint>

#include "driver/ParamRecords.h"
#include "meshprep/MeshData.h"

// Returns 0, or the status of the first routine that failed. The records are
// copies: nothing the stage does reaches the caller's parameters.
int superMainMeshGenerator(std::int32_t ntri, double* tri, SysPara sys, SegPara seg,
                           SuperPara super, MeshData* mesh);
