#pragma once
// Surface stages: a simple surface per region after the regions exist, then
// boundary curves and base surfaces of the region topology. The stages fill
// the fit records and hand the results on; the fitting belongs to the
// surface-fitting and trimming routines.

#include <cstdint>

#include "driver/ControlFile.h"
#include "driver/ParamRecords.h"
#include "driver/StageRecords.h"
#include "kernel/Records.h"
#include "meshprep/MeshData.h"

int superMainGenSimpleSurface(const MeshData& mesh, SubPara sub, GenPara gen,
                              std::int32_t regionCount, const unsigned char* regionFlags,
                              const std::int32_t* labels, ShapeAttribute* shapes,
                              SurfaceAttribute* surfaceAttributes, SimpleSurface* simple,
                              RegionSummary* summary, unsigned char* vertexMarks);

// newRegion selects the variant of the new-region path.
int superMainGenSurface(const MeshData& mesh, SubPara sub, const unsigned char* edgeFlags,
                        SysPara sys, GenPara gen, std::int32_t regionCount,
                        const unsigned char* regionFlags, const std::int32_t* labels,
                        ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes,
                        SimpleNode* nodes, SimpleCurve* curves, SimpleSurface* simple,
                        const RegionSummary* summary, unsigned char* vertexMarks,
                        BrepModel* brep);
int superMainGenNewSurface(const MeshData& mesh, SubPara sub, const unsigned char* edgeFlags,
                           SysPara sys, GenPara gen, std::int32_t regionCount,
                           const unsigned char* regionFlags, const std::int32_t* labels,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes,
                           SimpleNode* nodes, SimpleCurve* curves, SimpleSurface* simple,
                           const RegionSummary* summary, unsigned char* vertexMarks,
                           BrepModel* brep);

// Segment counts of a region's base surface from its simple surface's counts.
void superBaseSegmentCounts(const GenPara& gen, const RegionSummary& region, std::int32_t nsgmu,
                            std::int32_t nsgmv, std::int32_t* outU, std::int32_t* outV);
