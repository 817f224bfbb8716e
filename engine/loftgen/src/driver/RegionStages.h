#pragma once
// Region stages: segmentation of the working mesh into regions. The stage
// assembles the segmentation control block, dispatches on "sys.segflg" and
// writes the region debug files; the generators belong to segmentation.

#include <cstdint>

#include "driver/ControlFile.h"
#include "driver/ParamRecords.h"
#include "meshprep/MeshData.h"
#include "meshprep/SegmentSets.h"

// Segmentation control block handed to the region generators.
struct SegControl {
  std::int32_t plnflg, primflg, streamflg, fltflg, extraout, doctorflg;
  double distol, angtol, angtol4, zero;
  std::int32_t boundlevel, refinelevel, mergelevel, errorcalc, mergeproxy;
  std::int32_t numsmooth1, numsmooth2, numsmooth3;
  double mergerate, bindrate, filletrate, realrate, mindistol, minangtol, maxdistol, maxangtol;
  std::int32_t shapelevel;
  double extrarate, flatval, extratol1, extratol2, maxradius, streamang, unitang;
  std::int32_t swaplevel, minslimnum;
  double slimrate, swapzone;
};

// Clears and fills the block from the records.
void superSetSegControl(const SysPara& sys, const GenShape& shape, const SegPara& seg,
                        SegControl* control);

// Region generation on the working mesh. Returns 0 or the first failing
// routine's status.
int superMainGenRegion(const MeshData& mesh, SubPara sub, const PolyMap& map,
                       const unsigned char* edgeFlags, SysPara sys, GenPara gen, SegPara seg,
                       GenShape shape, SuperPara super, SmoothPara spara, std::int32_t maxsurf,
                       std::int32_t* regionCount, unsigned char* regionFlags,
                       std::int32_t* labels, std::int32_t maxshapes, std::int32_t* shapeCount,
                       ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes);

// Region stage of face mode: the segments of the input polygons become the
// regions of the working mesh ("sys.segflg" 8; other values give none).
int superMainGenFaceRegion(const MeshData& mesh, SubPara sub, const PolyMap& map,
                           const unsigned char* edgeFlags, SysPara sys, GenPara gen, SegPara seg,
                           GenShape shape, SuperPara super, SmoothPara spara,
                           std::int32_t maxsurf, const std::int32_t* segments,
                           std::int32_t* regionCount, unsigned char* regionFlags,
                           std::int32_t* labels, std::int32_t maxshapes, std::int32_t* shapeCount,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes);

struct SimpleSurface;
struct RegionSummary;

// Optimised region generation on the working mesh.
int superMainGenOptmzRegion(const MeshData& mesh, SubPara sub, const unsigned char* edgeFlags,
                            SysPara sys, GenPara gen, SegPara seg, GenShape shape,
                            SmoothPara spara, std::int32_t* regionCount,
                            unsigned char* regionFlags, std::int32_t* labels);

// New-region generation on the working mesh; newLabels receives the labels
// of the new regions.
int superMainGenNewRegion(const MeshData& mesh, SubPara sub, const unsigned char* edgeFlags,
                          SysPara sys, GenPara gen, SegPara seg, SuperPara super,
                          std::int32_t* regionCount, unsigned char* regionFlags,
                          std::int32_t* labels, std::int32_t shapeCount,
                          SurfaceAttribute* surfaceAttributes, SimpleSurface* simple,
                          RegionSummary* summary, std::int32_t* newLabels);

// Region refinement on the input mesh. newLabels is null for the plain
// variant; with it, the new-region variant runs.
int superMainRefineRegion(const MeshData& mesh, SubPara sub, const unsigned char* edgeFlags,
                          SysPara sys, GenPara gen, SegPara seg,
                          SurfaceAttribute* surfaceAttributes, std::int32_t* regionCount,
                          unsigned char* regionFlags, std::int32_t* labels,
                          SimpleSurface* simple, RegionSummary* summary,
                          unsigned char* vertexMarks, std::int32_t* newLabels = nullptr);
