#include "driver/SurfacePipeline.h"

#include <vector>

#include "driver/NotBuilt.h"
#include "driver/TraceLog.h"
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
int run(const char* kStage, const MeshData& mesh, const SysPara& sys, const SegPara& seg,
        const SuperPara& super, SmoothPara spara, std::int32_t maxsurf, std::int32_t maxshapes) {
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
  return zmainNotBuilt("superCalcGeometricProp");
}

}  // namespace

int superMainSurfGenerator(const MeshData& mesh, SysPara sys, GenPara, SegPara seg, GenShape,
                           SuperPara super, SmoothPara spara, SubPara, std::int32_t maxsurf,
                           std::int32_t* nsurf, unsigned char*, Tbsf*, std::int32_t maxshapes,
                           std::int32_t* shapeCount, ShapeAttribute*, SurfaceAttribute*) {
  const char* stage = "superMainSurfGenerator";
  dbgSnapStart(kFrame, stage);
  *nsurf = 0;
  *shapeCount = 0;
  const int status = run(stage, mesh, sys, seg, super, spara, maxsurf, maxshapes);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}

int superMainFaceGenerator(const MeshData& mesh, const unsigned char*, const unsigned char*,
                           const std::int32_t*, SysPara sys, GenPara, SegPara seg, GenShape,
                           SuperPara super, SmoothPara spara, SubPara, std::int32_t maxsurf,
                           std::int32_t* nsurf, unsigned char*, Tbsf*, std::int32_t maxshapes,
                           std::int32_t* shapeCount, ShapeAttribute*, SurfaceAttribute*) {
  const char* stage = "superMainFaceGenerator";
  dbgSnapStart(kFrame, stage);
  *nsurf = 0;
  *shapeCount = 0;
  const int status = run(stage, mesh, sys, seg, super, spara, maxsurf, maxshapes);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}
