#pragma once
// Surface pipeline driver: from the input mesh through the preparation steps
// to regions, surfaces and trimmed surfaces. Only the order, the work arrays,
// the progress points and the trace values are the driver's own; every step
// is a stage function.

#include <cstdint>

#include "driver/ControlFile.h"
#include "driver/ParamRecords.h"
#include "kernel/Records.h"
#include "meshprep/MeshData.h"

// Returns 0, or the first non-zero status of a step, unchanged.
int superMainSurfGenerator(const MeshData& mesh, SysPara sys, GenPara gen, SegPara seg,
                           GenShape shape, SuperPara super, SmoothPara spara, SubPara sub,
                           std::int32_t maxsurf, std::int32_t* nsurf, unsigned char* surfFlags,
                           Tbsf* surfaces, std::int32_t maxshapes, std::int32_t* shapeCount,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes);

// Face pipeline: the surface pipeline on a pre-segmented mesh, with the
// face-node and segment-boundary flags per vertex and the segment number per
// polygon of the face-mode input stage.
int superMainFaceGenerator(const MeshData& mesh, const unsigned char* nodeFlags,
                           const unsigned char* boundaryFlags, const std::int32_t* segments,
                           SysPara sys, GenPara gen, SegPara seg, GenShape shape, SuperPara super,
                           SmoothPara spara, SubPara sub, std::int32_t maxsurf,
                           std::int32_t* nsurf, unsigned char* surfFlags, Tbsf* surfaces,
                           std::int32_t maxshapes, std::int32_t* shapeCount,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes);
