#include "driver/SurfacePipeline.h"

#include <vector>

#include "driver/NotBuilt.h"
#include "driver/TraceLog.h"
#include "meshprep/SharpEdge.h"

namespace {

constexpr std::int32_t kFrame = 30101;

// Steps shared by both pipelines up to the preparation stages this build does
// not have yet.
int run(const char* kStage, const MeshData& mesh, const SysPara& sys, const SegPara& seg,
        const SuperPara& super, std::int32_t maxsurf, std::int32_t maxshapes) {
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
  std::vector<unsigned char> edgeFlags(marks.size(), 0);
  if (sys.character != 0) {
    std::int32_t nsharp = 0;
    const int status = polyCalcSharpEdges(mesh, seg.pinangle, &nsharp, marks.data());
    if (status != 0) return status;
  }
  for (std::size_t e = 0; e < marks.size(); ++e) edgeFlags[e] = marks[e] ? 0x01 : 0;
  dbgProgress(3, kStage, 2);

  // The polygon properties and everything after them are stages this build
  // does not have yet.
  return zmainNotBuilt("srfit2CalcPolygonProp");
}

}  // namespace

int superMainSurfGenerator(const MeshData& mesh, SysPara sys, GenPara, SegPara seg, GenShape,
                           SuperPara super, SmoothPara, SubPara, std::int32_t maxsurf,
                           std::int32_t* nsurf, unsigned char*, Tbsf*, std::int32_t maxshapes,
                           std::int32_t* shapeCount, ShapeAttribute*, SurfaceAttribute*) {
  const char* stage = "superMainSurfGenerator";
  dbgSnapStart(kFrame, stage);
  *nsurf = 0;
  *shapeCount = 0;
  const int status = run(stage, mesh, sys, seg, super, maxsurf, maxshapes);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}

int superMainFaceGenerator(const MeshData& mesh, const unsigned char*, const unsigned char*,
                           const std::int32_t*, SysPara sys, GenPara, SegPara seg, GenShape,
                           SuperPara super, SmoothPara, SubPara, std::int32_t maxsurf,
                           std::int32_t* nsurf, unsigned char*, Tbsf*, std::int32_t maxshapes,
                           std::int32_t* shapeCount, ShapeAttribute*, SurfaceAttribute*) {
  const char* stage = "superMainFaceGenerator";
  dbgSnapStart(kFrame, stage);
  *nsurf = 0;
  *shapeCount = 0;
  const int status = run(stage, mesh, sys, seg, super, maxsurf, maxshapes);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}
