#pragma once
// Surface pipeline driver: from the input mesh through the preparation steps
// to regions, surfaces and trimmed surfaces. Only the order, the work arrays,
// the progress points and the trace values are the driver's own; every step
// is a stage function.

#include <cstdint>
#include <vector>

#include "driver/ControlFile.h"
#include "driver/ParamRecords.h"
#include "kernel/Records.h"
#include "meshprep/MeshData.h"
#include "meshprep/SegmentSets.h"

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

// Steps of both pipelines from region generation on: regions of the working
// mesh (from the given segments per input polygon in face mode, segments
// non-null), their labels carried back to the input mesh (through the
// polygon map when "super.optmzflg" is positive), progress point 45, then the
// simple surfaces. inputLabels (may be null) receives the input labels.
int superMainRegionSteps(const char* stage, const MeshData& input, const MeshData& working,
                         const std::int32_t* polygonMap, const PolyMap& polyMap,
                         const unsigned char* workFlags, const SysPara& sys, const GenPara& gen,
                         const SegPara& seg, const GenShape& shape, const SuperPara& super,
                         const SmoothPara& spara, const SubPara& sub, std::int32_t maxsurf,
                         std::int32_t maxshapes, std::int32_t* shapeCount, ShapeAttribute* shapes,
                         SurfaceAttribute* surfaceAttributes, const std::int32_t* segments,
                         std::vector<std::int32_t>* inputLabels = nullptr);
