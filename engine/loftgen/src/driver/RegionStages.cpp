#include "driver/RegionStages.h"

#include <cstring>

#include "driver/DebugFiles.h"
#include "driver/NotBuilt.h"
#include "driver/SegObj.h"
#include "driver/TraceLog.h"

void superSetSegControl(const SysPara& sys, const GenShape& shape, const SegPara& seg,
                        SegControl* c) {
  *c = SegControl{};
  c->plnflg = sys.plnflg;
  c->primflg = sys.primflg;
  c->streamflg = sys.streamflg;
  c->fltflg = sys.fltflg;
  c->extraout = sys.extraout;
  c->doctorflg = sys.doctorflg;
  c->distol = shape.distol;
  c->angtol = shape.angtol;
  c->angtol4 = 4.0 * shape.angtol;
  c->zero = 0.0;
  c->boundlevel = seg.boundlevel;
  c->refinelevel = seg.refinelevel;
  c->mergelevel = seg.mergelevel;
  c->errorcalc = seg.errorcalc;
  c->mergeproxy = seg.mergeproxy;
  c->numsmooth1 = seg.numsmooth1;
  c->numsmooth2 = seg.numsmooth2;
  c->numsmooth3 = seg.numsmooth3;
  c->mergerate = seg.mergerate;
  c->bindrate = seg.bindrate;
  c->filletrate = seg.filletrate;
  c->realrate = seg.realrate;
  c->mindistol = seg.mindistol;
  c->minangtol = seg.minangtol;
  c->maxdistol = seg.maxdistol;
  c->maxangtol = seg.maxangtol;
  c->shapelevel = shape.shapelevel;
  c->extrarate = seg.extrarate;
  c->flatval = seg.flatval;
  c->extratol1 = seg.extratol1;
  c->extratol2 = seg.extratol2;
  c->maxradius = seg.maxradius;
  c->streamang = seg.streamang;
  c->unitang = seg.unitang;
  c->swaplevel = seg.swaplevel;
  c->minslimnum = seg.minslimnum;
  c->slimrate = seg.slimrate;
  c->swapzone = seg.swapzone;
}

namespace {

constexpr std::int32_t kFrame = 29105;

// faceMode: regions come from the given segments instead of region growing.
int generate(bool faceMode, const MeshData& mesh, const SysPara& sys, const GenShape& shape,
             const SegPara& seg, std::int32_t maxsurf, std::int32_t* regionCount,
             unsigned char* regionFlags, std::int32_t* labels, std::int32_t maxshapes,
             std::int32_t* shapeCount, ShapeAttribute* shapes,
             SurfaceAttribute* surfaceAttributes) {
  if (maxsurf > 0) {
    std::memset(regionFlags, 0, static_cast<std::size_t>(maxsurf));
    for (std::int32_t i = 0; i < maxsurf; ++i) surfaceAttributes[i] = SurfaceAttribute{};
  }
  for (std::int32_t i = 0; i < maxshapes; ++i) shapes[i] = ShapeAttribute{};
  if (mesh.numlp > 0) std::memset(labels, 0, sizeof(std::int32_t) * static_cast<std::size_t>(mesh.numlp));
  *regionCount = 0;
  *shapeCount = 0;
  SegControl control;
  superSetSegControl(sys, shape, seg, &control);

  // The region generators and the merging belong to segmentation, which
  // this build does not have yet; generation levels 9 and above have none.
  int status = 0;
  if (faceMode) {
    if (sys.segflg == 8) status = zmainCallStage("super4GenInitFixedRegion");
  } else if (sys.segflg <= 5) status = zmainCallStage("srfit3GenRegion");
  else if (sys.segflg == 6) status = zmainCallStage("superGenRegion");
  else if (sys.segflg == 7) status = zmainCallStage("superGenInitRegion");
  else if (sys.segflg == 8) status = zmainCallStage("super4GenInitRegion");
  if (status != 0) return status;
  if (sys.doctorflg != 0 && (status = zmainCallStage("srfit3DoctorRegion")) != 0) return status;

  if (sys.regout == 1)
    return srfitWriteSegFile(mesh, *regionCount, regionFlags, labels, "region.stl");
  if (sys.regout == 2)
    return polyWriteSegObjFile(mesh, *regionCount, regionFlags, labels, "region.obj");
  return 0;
}

}  // namespace

int superMainGenRegion(const MeshData& mesh, SubPara, const PolyMap&, const unsigned char*,
                       SysPara sys, GenPara, SegPara seg, GenShape shape, SuperPara, SmoothPara,
                       std::int32_t maxsurf, std::int32_t* regionCount,
                       unsigned char* regionFlags, std::int32_t* labels, std::int32_t maxshapes,
                       std::int32_t* shapeCount, ShapeAttribute* shapes,
                       SurfaceAttribute* surfaceAttributes) {
  dbgSnapStart(kFrame, "superMainGenRegion");
  const int status = generate(false, mesh, sys, shape, seg, maxsurf, regionCount, regionFlags,
                              labels, maxshapes, shapeCount, shapes, surfaceAttributes);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}

int superMainGenFaceRegion(const MeshData& mesh, SubPara, const PolyMap&, const unsigned char*,
                           SysPara sys, GenPara, SegPara seg, GenShape shape, SuperPara,
                           SmoothPara, std::int32_t maxsurf, const std::int32_t*,
                           std::int32_t* regionCount, unsigned char* regionFlags,
                           std::int32_t* labels, std::int32_t maxshapes, std::int32_t* shapeCount,
                           ShapeAttribute* shapes, SurfaceAttribute* surfaceAttributes) {
  dbgSnapStart(kFrame, "superMainGenFaceRegion");
  const int status = generate(true, mesh, sys, shape, seg, maxsurf, regionCount, regionFlags,
                              labels, maxshapes, shapeCount, shapes, surfaceAttributes);
  if (status != 0) dbgSnapError(kFrame, status);
  dbgSnapEnd();
  return status;
}
