#pragma once
// Surface pipeline driver: from the input mesh through the preparation steps
// to regions, surfaces and trimmed surfaces. Only the order, the work arrays,
// the progress points and the trace values are the driver's own; every step
// is a stage function.

#include <cstdint>
#include <vector>

#include "driver/ControlFile.h"
#include "driver/ParamRecords.h"
#include "driver/StageRecords.h"
#include "kernel/Records.h"
#include "meshprep/MeshData.h"
#include "meshprep/SegmentSets.h"

// Returns 0, or the first non-zero status of a step, unchanged.
int superMainSurfGenerator(const MeshData& mesh, SysPara sys, GenPara gen, SegPara seg,
                           GenShape shape, SuperPara super, SmoothPara spara, SubPara sub,
                           std::int32_t maxsurf, std::int32_t* nsurf, unsigned char* surfFlags,
                           Tbsf* surfaces, std::int32_t maxshapes, std::int32_t* shapeCount,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes,
                           ModelData* model = nullptr);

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

// Region data of a pipeline run, released on every path when it goes out of
// scope (topology, node, curve and simple-surface sets included).
struct RegionWork {
  std::int32_t regions = 0;
  std::vector<unsigned char> regionFlags;
  std::vector<std::int32_t> workLabels;  // per working polygon
  std::vector<std::int32_t> labels;      // per input polygon
  std::vector<RegionSummary> summary;
  std::vector<unsigned char> vertexMarks, nodeMarks;
  SimpleSurface simple{};
  BrepModel brep{};
  SimpleNode nodes{};
  SimpleCurve curves{};
  RegionWork() = default;
  RegionWork(const RegionWork&) = delete;
  RegionWork& operator=(const RegionWork&) = delete;
  ~RegionWork();
};

// Steps of both pipelines from region generation on: regions of the working
// mesh (from the given segments per input polygon in face mode, segments
// non-null), their labels carried back to the input mesh (through the
// polygon map when "super.optmzflg" is positive), progress point 45, then the
// simple surfaces and point 47. inputLabels (may be null) receives the input
// labels; work (may be null) receives the region data for the later steps.
int superMainRegionSteps(const char* stage, const MeshData& input, const MeshData& working,
                         const std::int32_t* polygonMap, const PolyMap& polyMap,
                         const unsigned char* workFlags, const SysPara& sys, const GenPara& gen,
                         const SegPara& seg, const GenShape& shape, const SuperPara& super,
                         const SmoothPara& spara, const SubPara& sub, std::int32_t maxsurf,
                         std::int32_t maxshapes, std::int32_t* shapeCount, ShapeAttribute* shapes,
                         SurfaceAttribute* surfaceAttributes, const std::int32_t* segments,
                         std::vector<std::int32_t>* inputLabels = nullptr,
                         RegionWork* work = nullptr);

// Steps of the surface pipeline after the simple surfaces, chosen by
// "super.simpleflg": refinement, topology, base surfaces, trimmed surfaces.
int superMainSurfaceSteps(const MeshData& input, const MeshData& working,
                          const std::int32_t* polygonMap, const unsigned char* inputFlags,
                          const unsigned char* workFlags, const SysPara& sys, const GenPara& gen,
                          const SegPara& seg, const GenShape& shape, const SuperPara& super,
                          const SmoothPara& spara, const SubPara& sub, std::int32_t maxsurf,
                          std::int32_t* nsurf, unsigned char* surfFlags, Tbsf* surfaces,
                          ModelData* model, std::int32_t shapeCount, ShapeAttribute* shapes,
                          SurfaceAttribute* surfaceAttributes, RegionWork* work);
