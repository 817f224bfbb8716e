#include "driver/SurfacePipeline.h"

#include <algorithm>
#include <vector>

#include "driver/DebugFiles.h"
#include "driver/DriverStatus.h"
#include "driver/NotBuilt.h"
#include "driver/SegObj.h"
#include "driver/SurfaceStages.h"
#include "driver/TrimStages.h"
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

// Labels back on the input mesh: through the polygon map when the working
// mesh was simplified, else as they are (the numbering is the same).
void transferLabels(const SuperPara& super, const MeshData& input, const MeshData& working,
                    const std::int32_t* polygonMap, const std::vector<std::int32_t>& work,
                    std::vector<std::int32_t>* labels) {
  if (super.optmzflg > 0) {
    for (std::int32_t i = 1; i < input.numlp; ++i) {
      const std::int32_t m = polygonMap[i];
      (*labels)[static_cast<std::size_t>(i)] =
          (m > 0 && m < working.numlp) ? work[static_cast<std::size_t>(m)] : 0;
    }
  } else {
    const std::size_t n = std::min(labels->size(), work.size());
    std::copy(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(n), labels->begin());
  }
}

// Steps shared by both pipelines up to the stages this build does not have.
int run(const char* kStage, const std::int32_t* segments, const MeshData& mesh,
        const SysPara& sys, const GenPara& gen,
        const SegPara& seg, const GenShape& shape, const SuperPara& super, SmoothPara spara,
        const SubPara& sub, std::int32_t maxsurf, std::int32_t maxshapes,
        std::int32_t* shapeCount, ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes,
        std::int32_t* nsurf, unsigned char* surfFlags, Tbsf* surfaces, ModelData* model) {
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
  RegionWork regions;
  status = superMainRegionSteps(kStage, mesh, work.working, polygonMap.data(), work.polyMap,
                                workFlags.data(), sys, gen, seg, shape, super, spara, sub, maxsurf,
                                maxshapes, shapeCount, shapes, surfaceAttributes, segments,
                                nullptr, &regions);
  if (status != 0) return status;
  // The face pipeline's own topology and surface steps are not part of this
  // build; it must not end as if it had made its surfaces.
  if (segments) return zmainNotBuilt("superMainFaceGenerator face topology and surfaces");
  return superMainSurfaceSteps(mesh, work.working, polygonMap.data(), edgeFlags.data(),
                               workFlags.data(), sys, gen, seg, shape, super, spara, sub, maxsurf,
                               nsurf, surfFlags, surfaces, model, *shapeCount, shapes,
                               surfaceAttributes, &regions);
}

}  // namespace

int superMainRegionSteps(const char* stage, const MeshData& input, const MeshData& working,
                         const std::int32_t* polygonMap, const PolyMap& polyMap,
                         const unsigned char* workFlags, const SysPara& sys, const GenPara& gen,
                         const SegPara& seg, const GenShape& shape, const SuperPara& super,
                         const SmoothPara& spara, const SubPara& sub, std::int32_t maxsurf,
                         std::int32_t maxshapes, std::int32_t* shapeCount, ShapeAttribute* shapes,
                         SurfaceAttribute* surfaceAttributes, const std::int32_t* segments,
                         std::vector<std::int32_t>* inputLabels, RegionWork* out) {
  RegionWork local;
  RegionWork& w = out ? *out : local;
  // Region generation on the working mesh.
  w.regionFlags.assign(static_cast<std::size_t>(maxsurf > 0 ? maxsurf : 1), 0);
  w.workLabels.assign(static_cast<std::size_t>(working.numlp > 0 ? working.numlp : 1), 0);
  w.regions = 0;
  int status =
      segments ? superMainGenFaceRegion(working, sub, polyMap, workFlags, sys, gen, seg, shape,
                                        super, spara, maxsurf, segments, &w.regions,
                                        w.regionFlags.data(), w.workLabels.data(), maxshapes,
                                        shapeCount, shapes, surfaceAttributes)
               : superMainGenRegion(working, sub, polyMap, workFlags, sys, gen, seg, shape, super,
                                    spara, maxsurf, &w.regions, w.regionFlags.data(),
                                    w.workLabels.data(), maxshapes, shapeCount, shapes,
                                    surfaceAttributes);
  if (status != 0) return status;
  // A generator that reports more regions than the buffers hold is refused
  // before any array indexed by region is touched.
  if (w.regions < 0 || w.regions >= maxsurf) return loftgen::kStatusRegionCount;

  w.labels.assign(static_cast<std::size_t>(input.numlp > 0 ? input.numlp : 1), 0);
  transferLabels(super, input, working, polygonMap, w.workLabels, &w.labels);
  dbgProgress(45, stage, 5);
  if (inputLabels) *inputLabels = w.labels;

  // Simple surfaces of the regions on the input mesh.
  w.summary.assign(static_cast<std::size_t>(w.regions) + 1, RegionSummary{});
  w.vertexMarks.assign(static_cast<std::size_t>(input.numvx > 0 ? input.numvx : 1), 0);
  w.nodeMarks.assign(w.vertexMarks.size(), 0);
  status = srfit3AlcSimpleSurface(w.regions, &w.simple);
  if (status != 0) return status;
  status = superMainGenSimpleSurface(input, sub, gen, w.regions, w.regionFlags.data(),
                                     w.labels.data(), shapes, surfaceAttributes, &w.simple,
                                     w.summary.data(), w.vertexMarks.data());
  if (status != 0) return status;
  dbgProgress(47, stage, 6);
  return 0;
}

RegionWork::~RegionWork() {
  srfit3FreBrepModel(&brep);
  srfit3FreSimpleNode(&nodes);
  srfit3FreSimpleCurve(&curves);
  srfit3FreSimpleSurface(&simple);
}

int superMainSurfaceSteps(const MeshData& input, const MeshData& working,
                          const std::int32_t* polygonMap, const unsigned char* inputFlags,
                          const unsigned char* workFlags, const SysPara& sys, const GenPara& gen,
                          const SegPara& seg, const GenShape& shape, const SuperPara& super,
                          const SmoothPara& spara, const SubPara& sub, std::int32_t maxsurf,
                          std::int32_t* nsurf, unsigned char* surfFlags, Tbsf* surfaces,
                          ModelData* model, std::int32_t shapeCount, ShapeAttribute* shapes,
                          SurfaceAttribute* surfaceAttributes, RegionWork* w) {
  const char* stage = "superMainSurfGenerator";
  const std::int32_t flag = super.simpleflg;
  if (flag != 0 && flag != 1 && flag != 2 && flag != 10) {
    dbgProgress(95, stage, 13);
    return 0;
  }
  int status = 0;
  // New-region arrays of the new-region path.
  std::vector<unsigned char> newWorkFlags;
  std::vector<std::int32_t> newWorkLabels, newLabels;
  if (flag == 1) {
    status = superMainGenOptmzRegion(working, sub, workFlags, sys, gen, seg, shape, spara,
                                     &w->regions, w->regionFlags.data(), w->workLabels.data());
    if (status != 0) return status;
    transferLabels(super, input, working, polygonMap, w->workLabels, &w->labels);
  } else if (flag == 2) {
    newWorkFlags.assign(static_cast<std::size_t>(working.numed > 0 ? working.numed : 1), 0);
    newWorkLabels = w->workLabels;
    newLabels.assign(w->labels.size(), 0);
    status = superMainGenNewRegion(working, sub, workFlags, sys, gen, seg, super, &w->regions,
                                   w->regionFlags.data(), w->workLabels.data(), shapeCount,
                                   surfaceAttributes, &w->simple, w->summary.data(),
                                   newWorkLabels.data());
    if (status != 0) return status;
    transferLabels(super, input, working, polygonMap, newWorkLabels, &newLabels);
  }
  if (w->regions < 0 || w->regions >= maxsurf) return loftgen::kStatusRegionCount;
  dbgProgress(54, stage, 7);

  status = superMainRefineRegion(input, sub, inputFlags, sys, gen, seg, surfaceAttributes,
                                 &w->regions, w->regionFlags.data(), w->labels.data(), &w->simple,
                                 w->summary.data(), w->vertexMarks.data(),
                                 flag == 2 ? newLabels.data() : nullptr);
  if (status != 0) return status;
  if (w->regions < 0 || w->regions >= maxsurf) return loftgen::kStatusRegionCount;
  dbgProgress(75, stage, 8);
  std::int32_t* labels = flag == 2 ? newLabels.data() : w->labels.data();

  status = superMainGenBrepModel(input, sub, sys, gen, w->regions, w->regionFlags.data(), labels,
                                 w->nodeMarks.data(), &w->brep);
  if (status != 0) return status;
  dbgProgress(79, stage, 9);

  if (flag != 10) {
    if (sys.regout == 1)
      status = srfitWriteSegFile(input, w->regions, w->regionFlags.data(), labels,
                                 "last_region.stl");
    else if (sys.regout == 2)
      status = polyWriteSegObjFile(input, w->regions, w->regionFlags.data(), labels,
                                   "last_region.obj");
    else if (sys.regout == 3)
      status = polyWriteSegNodObjFile(input, w->regions, w->regionFlags.data(), labels,
                                      w->nodeMarks.data());
    if (status != 0) return status;
  }

  status = srfit3AlcSimpleNode(w->brep.vrtx.max, &w->nodes);
  if (status == 0) status = srfit3AlcSimpleCurve(w->brep.edge.max, &w->curves);
  if (status != 0) return status;
  status = (flag == 2 ? superMainGenNewSurface : superMainGenSurface)(
      input, sub, inputFlags, sys, gen, w->regions, w->regionFlags.data(), labels, shapes,
      surfaceAttributes, &w->nodes, &w->curves, &w->simple, w->summary.data(),
      w->vertexMarks.data(), &w->brep);
  if (status != 0) return status;
  dbgProgress(86, stage, 10);

  status = superMainGenTrimSurface(w->brep, sys, gen, sub, w->regions, nsurf, surfFlags, surfaces);
  if (status != 0) return status;
  // The trimming routines may not report more surfaces than the buffers hold.
  if (*nsurf < 0 || *nsurf >= maxsurf) return loftgen::kStatusRegionCount;
  if (flag == 10) {
    dbgProgress(90, stage, 11);
  } else {
    dbgProgress(87, stage, 11);
    status = superMainReformTrimSurface(input, w->regions, labels, sys, gen, sub, &w->simple,
                                        w->vertexMarks.data(), *nsurf, surfFlags, surfaces);
    if (status != 0) return status;
    dbgProgress(93, stage, 12);
  }
  status = superMainOptmzTrimSurface(w->brep, sys, gen, sub, &w->simple, *nsurf, surfFlags,
                                     surfaces, model);
  if (status != 0) return status;
  dbgProgress(95, stage, 13);
  return 0;
}

int superMainSurfGenerator(const MeshData& mesh, SysPara sys, GenPara gen, SegPara seg,
                           GenShape shape, SuperPara super, SmoothPara spara, SubPara sub,
                           std::int32_t maxsurf, std::int32_t* nsurf, unsigned char* surfFlags,
                           Tbsf* surfaces, std::int32_t maxshapes, std::int32_t* shapeCount,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes,
                           ModelData* model) {
  const char* stage = "superMainSurfGenerator";
  dbgSnapStart(kFrame, stage);
  *nsurf = 0;
  *shapeCount = 0;
  ModelData local;
  if (!model) model = &local;
  *model = ModelData{};
  const int status = run(stage, nullptr, mesh, sys, gen, seg, shape, super, spara, sub, maxsurf, maxshapes,
                         shapeCount, shapes, surfaceAttributes, nsurf, surfFlags, surfaces, model);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}

int superMainFaceGenerator(const MeshData& mesh, const unsigned char*, const unsigned char*,
                           const std::int32_t* segments, SysPara sys, GenPara gen, SegPara seg,
                           GenShape shape, SuperPara super, SmoothPara spara, SubPara sub,
                           std::int32_t maxsurf, std::int32_t* nsurf, unsigned char* surfFlags,
                           Tbsf* surfaces, std::int32_t maxshapes, std::int32_t* shapeCount,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes) {
  const char* stage = "superMainFaceGenerator";
  dbgSnapStart(kFrame, stage);
  *nsurf = 0;
  *shapeCount = 0;
  ModelData model;
  const int status = run(stage, segments, mesh, sys, gen, seg, shape, super, spara, sub, maxsurf, maxshapes,
                         shapeCount, shapes, surfaceAttributes, nsurf, surfFlags, surfaces, &model);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}
