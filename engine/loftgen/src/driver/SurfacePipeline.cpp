#include "driver/SurfacePipeline.h"

#include <algorithm>
#include <vector>

#include "driver/NotBuilt.h"
#include "driver/RegionStages.h"
#include "driver/TraceLog.h"
#include "meshprep/Curvature.h"
#include "meshprep/PolygonProp.h"
#include "meshprep/PrepDriver.h"
#include "meshprep/SegmentSets.h"
#include "meshprep/SharpEdge.h"

namespace {

constexpr std::int32_t kFrame = 30101;

// Work data of a pipeline run, released on every path.
struct PipelineWork {
  MeshData working{};
  PolyMap polyMap{};
  ~PipelineWork() {
    mesh3FreMeshData(&working);
    srfitFrePolyMap(&polyMap);
  }
};

struct PropArrays {
  std::vector<float> area, cen, norm;
  BasProp prop{};
  explicit PropArrays(std::int32_t numlp) {
    const auto n = static_cast<std::size_t>(numlp > 0 ? numlp : 1);
    area.assign(n, 0.0f);
    cen.assign(3 * n, 0.0f);
    norm.assign(3 * n, 0.0f);
    prop.area = area.data();
    prop.cen = cen.data();
    prop.norm = norm.data();
  }
};

std::vector<unsigned char> edgeFlagBytes(const std::vector<unsigned char>& marks) {
  std::vector<unsigned char> flags(marks.size(), 0);
  for (std::size_t e = 0; e < marks.size(); ++e) flags[e] = marks[e] ? 0x01 : 0;
  return flags;
}

// Steps shared by both pipelines up to the stages this build does not have.
int run(const char* kStage, const std::int32_t* segments, const MeshData& mesh,
        const SysPara& sys, const GenPara& gen,
        const SegPara& seg, const GenShape& shape, const SuperPara& super, SmoothPara spara,
        const SubPara& sub, std::int32_t maxsurf, std::int32_t maxshapes,
        std::int32_t* shapeCount, ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes) {
  dbgProgress(2, kStage, 1);
  dbgSnapInt("maxsurf=", maxsurf);
  dbgSnapInt("maxshapes=", maxshapes);
  dbgSnapInt("super.denselevel=", super.denselevel);
  dbgSnapInt("super.optmzflg=", super.optmzflg);
  dbgSnapInt("super.simpleflg=", super.simpleflg);
  dbgSnapInt("super.initsmoothflg=", super.initsmoothflg);
  dbgSnapInt("super.smoothflg=", super.smoothflg);
  dbgSnapDbl("super.errortol=", super.errortol);
  dbgSnapDbl("super.maxmeanlen=", super.maxmeanlen);
  dbgSnapDbl("super.optmztol=", super.optmztol);
  dbgSnapInt("initlp=", mesh.numlp);
  dbgSnapInt("inited=", mesh.numed);
  dbgSnapInt("initvx=", mesh.numvx);

  // Sharp edges of the input mesh and their edge flag bytes.
  std::vector<unsigned char> marks(static_cast<std::size_t>(mesh.numed) + 1, 0);
  int status = 0;
  if (sys.character != 0) {
    std::int32_t nsharp = 0;
    status = polyCalcSharpEdges(mesh, seg.pinangle, &nsharp, marks.data());
    if (status != 0) return status;
  }
  const std::vector<unsigned char> edgeFlags = edgeFlagBytes(marks);
  dbgProgress(3, kStage, 2);

  // Polygon properties of the input mesh.
  PropArrays input(mesh.numlp);
  status = srfit2CalcPolygonProp(mesh, marks.data(), sys.nsmooth, &spara, &input.prop);
  if (status != 0) return status;
  dbgProgress(4, kStage, 3);

  // Working mesh and the map from input to working polygons.
  PipelineWork work;
  std::vector<std::int32_t> polygonMap(static_cast<std::size_t>(mesh.numlp > 0 ? mesh.numlp : 1), 0);
  status = superSimpleMeshData(mesh, edgeFlags.data(), sys, seg, super, &work.working,
                               polygonMap.data());
  if (status != 0) return status;
  dbgProgress(5, kStage, 4);
  dbgSnapInt("numlp=", work.working.numlp);
  dbgSnapInt("numed=", work.working.numed);
  dbgSnapInt("numvx=", work.working.numvx);

  // Sharp edges and properties of the working mesh.
  std::vector<unsigned char> workMarks(static_cast<std::size_t>(work.working.numed) + 1, 0);
  if (sys.character != 0) {
    status = srfitTraceSharpEdges(&work.working, seg.pinangle, workMarks.data());
    if (status != 0) return status;
  }
  const std::vector<unsigned char> workFlags = edgeFlagBytes(workMarks);
  status = srfitAlcPolyMap(work.working.numlp, &work.polyMap);
  if (status != 0) return status;
  // The curvature records are written straight into the working PolyMap.
  PropArrays workProps(work.working.numlp);
  CurvProp curv{work.polyMap.flag, work.polyMap.curvedness, work.polyMap.principal,
                work.polyMap.ratio, work.polyMap.direction};
  status = superCalcGeometricProp(work.working, workMarks.data(), sys, seg, &spara, sub,
                                  &workProps.prop, &curv);
  if (status != 0) return status;
  dbgProgress(6, kStage, 4);
  return superMainRegionSteps(kStage, mesh, work.working, polygonMap.data(), work.polyMap,
                              workFlags.data(), sys, gen, seg, shape, super, spara, sub, maxsurf,
                              maxshapes, shapeCount, shapes, surfaceAttributes, segments);
}

}  // namespace

int superMainRegionSteps(const char* stage, const MeshData& input, const MeshData& working,
                         const std::int32_t* polygonMap, const PolyMap& polyMap,
                         const unsigned char* workFlags, const SysPara& sys, const GenPara& gen,
                         const SegPara& seg, const GenShape& shape, const SuperPara& super,
                         const SmoothPara& spara, const SubPara& sub, std::int32_t maxsurf,
                         std::int32_t maxshapes, std::int32_t* shapeCount, ShapeAttribute* shapes,
                         SurfaceAttribute* surfaceAttributes, const std::int32_t* segments,
                         std::vector<std::int32_t>* inputLabels) {
  // Region generation on the working mesh.
  std::vector<unsigned char> regionFlags(static_cast<std::size_t>(maxsurf > 0 ? maxsurf : 1), 0);
  std::vector<std::int32_t> workLabels(static_cast<std::size_t>(working.numlp > 0 ? working.numlp : 1), 0);
  std::int32_t regions = 0;
  int status =
      segments ? superMainGenFaceRegion(working, sub, polyMap, workFlags, sys, gen, seg, shape,
                                        super, spara, maxsurf, segments, &regions,
                                        regionFlags.data(), workLabels.data(), maxshapes,
                                        shapeCount, shapes, surfaceAttributes)
               : superMainGenRegion(working, sub, polyMap, workFlags, sys, gen, seg, shape, super,
                                    spara, maxsurf, &regions, regionFlags.data(),
                                    workLabels.data(), maxshapes, shapeCount, shapes,
                                    surfaceAttributes);
  if (status != 0) return status;

  // Labels back on the input mesh: through the polygon map when the working
  // mesh was simplified, else as they are (the numbering is the same).
  std::vector<std::int32_t> labels(static_cast<std::size_t>(input.numlp > 0 ? input.numlp : 1), 0);
  if (super.optmzflg > 0) {
    for (std::int32_t i = 1; i < input.numlp; ++i) {
      const std::int32_t w = polygonMap[i];
      labels[static_cast<std::size_t>(i)] = (w > 0 && w < working.numlp) ? workLabels[static_cast<std::size_t>(w)] : 0;
    }
  } else {
    const std::size_t n = std::min(labels.size(), workLabels.size());
    std::copy(workLabels.begin(), workLabels.begin() + static_cast<std::ptrdiff_t>(n), labels.begin());
  }
  dbgProgress(45, stage, 5);
  if (inputLabels) *inputLabels = labels;

  // Simple surfaces of the regions on the input mesh.
  SimpleSurface simple{};
  status = srfit3AlcSimpleSurface(regions, &simple);
  if (status == 0) status = zmainNotBuilt("superMainGenSimpleSurface");
  srfit3FreSimpleSurface(&simple);
  return status;
}

int superMainSurfGenerator(const MeshData& mesh, SysPara sys, GenPara gen, SegPara seg,
                           GenShape shape, SuperPara super, SmoothPara spara, SubPara sub,
                           std::int32_t maxsurf, std::int32_t* nsurf, unsigned char*, Tbsf*,
                           std::int32_t maxshapes, std::int32_t* shapeCount,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes) {
  const char* stage = "superMainSurfGenerator";
  dbgSnapStart(kFrame, stage);
  *nsurf = 0;
  *shapeCount = 0;
  const int status = run(stage, nullptr, mesh, sys, gen, seg, shape, super, spara, sub, maxsurf, maxshapes,
                         shapeCount, shapes, surfaceAttributes);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}

int superMainFaceGenerator(const MeshData& mesh, const unsigned char*, const unsigned char*,
                           const std::int32_t* segments, SysPara sys, GenPara gen, SegPara seg,
                           GenShape shape, SuperPara super, SmoothPara spara, SubPara sub,
                           std::int32_t maxsurf, std::int32_t* nsurf, unsigned char*, Tbsf*,
                           std::int32_t maxshapes, std::int32_t* shapeCount,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes) {
  const char* stage = "superMainFaceGenerator";
  dbgSnapStart(kFrame, stage);
  *nsurf = 0;
  *shapeCount = 0;
  const int status = run(stage, segments, mesh, sys, gen, seg, shape, super, spara, sub, maxsurf, maxshapes,
                         shapeCount, shapes, surfaceAttributes);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}
