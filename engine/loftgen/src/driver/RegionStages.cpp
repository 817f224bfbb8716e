#include "driver/RegionStages.h"

#include <cstring>
#include <string>
#include <vector>

#include "driver/DebugFiles.h"
#include "driver/NotBuilt.h"
#include "driver/SegObj.h"
#include "driver/StageRecords.h"
#include "driver/TraceLog.h"
#include "kernel/Records.h"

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

std::int32_t flaggedRegions(std::int32_t count, const unsigned char* flags) {
  std::int32_t n = 0;
  for (std::int32_t r = 1; r <= count; ++r) n += flags[r] ? 1 : 0;
  return n;
}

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
  else if (sys.segflg == 7) {
    std::vector<unsigned char> scratch(static_cast<std::size_t>(maxsurf > 0 ? maxsurf : 1), 0);
    status = zmainCallStage("superGenInitRegion");
    if (status == 0 && seg.mergelevel > 0) status = zmainCallStage("superMergeRegion");
  } else if (sys.segflg == 8) {
    const char* stage = "superMainGenRegion";
    const auto n = static_cast<std::size_t>(maxsurf > 0 ? maxsurf : 1);
    std::vector<unsigned char> a(n, 0), c(n, 0);
    std::vector<std::int64_t> b(n, 0);
    if ((status = zmainCallStage("super4GenInitRegion")) != 0) return status;
    dbgSnapInt("numsf0=", flaggedRegions(*regionCount, regionFlags));
    dbgProgress(34, stage, 2);
    if (seg.mergelevel > 0) {
      if ((status = zmainCallStage("super4MergeRegion")) != 0) return status;
      dbgSnapInt("numsf0_merge=", flaggedRegions(*regionCount, regionFlags));
    }
    dbgProgress(42, stage, 3);
    if (sys.swapflg > 0 && (status = zmainCallStage("super4SwapRegion")) != 0) return status;
    dbgProgress(43, stage, 4);
    if ((status = zmainCallStage("superRemapRegion")) != 0) return status;
    dbgSnapInt("numsf3=", flaggedRegions(*regionCount, regionFlags));
  }
  if (status != 0) return status;
  if (sys.doctorflg != 0 && (status = zmainCallStage("srfit3DoctorRegion")) != 0) return status;

  if (sys.regout == 1)
    return srfitWriteSegFile(mesh, *regionCount, regionFlags, labels, "region.stl");
  if (sys.regout == 2)
    return polyWriteSegObjFile(mesh, *regionCount, regionFlags, labels, "region.obj");
  return 0;
}

// Marks the vertices of every polygon of a flagged region, walking each
// polygon's edge cycle; a cycle that does not close within 16 edges marks
// nothing.
void markRegionVertices(const MeshData& mesh, std::int32_t count, const unsigned char* flags,
                        const std::int32_t* labels, unsigned char* marks) {
  for (std::int32_t lp = 1; lp < mesh.numlp; ++lp) {
    const std::int32_t r = labels[lp];
    if (r < 1 || r > count || !flags[r]) continue;
    std::int32_t corners[16];
    std::int32_t n = 0;
    const std::int32_t first = mesh.lplist[lp].ed;
    std::int32_t ed = first;
    bool closed = false;
    while (ed >= 0 && ed < mesh.numed && n < 16) {
      const MeshEdge& e = mesh.edlist[ed];
      if (e.lp0 == lp) {
        corners[n++] = e.vx0;
        ed = e.ed0;
      } else if (e.lp1 == lp) {
        corners[n++] = e.vx1;
        ed = e.ed1;
      } else {
        break;
      }
      if (ed == first) {
        closed = true;
        break;
      }
    }
    if (!closed) continue;
    for (std::int32_t k = 0; k < n; ++k)
      if (corners[k] >= 0 && corners[k] < mesh.numvx) marks[corners[k]] = 1;
  }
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

namespace {

int closeFrame(std::int32_t id, int status) {
  if (status != 0) dbgSnapError(id, status);
  dbgSnapEnd();
  return status;
}

// "iregion=" for every flagged region the remap marked, then their number.
void traceMapped(std::int32_t count, const unsigned char* flags, const unsigned char* map) {
  std::int32_t mapped = 0;
  for (std::int32_t r = 1; r <= count; ++r) {
    if (!flags[r] || !map[r]) continue;
    dbgSnapInt("iregion=", r);
    ++mapped;
  }
  dbgSnapInt("nummap=", mapped);
}

// Debug files of new-region generation and refinement: only with the doctor.
int doctorAndWrite(const MeshData& mesh, const SysPara& sys, std::int32_t count,
                   const unsigned char* flags, const std::int32_t* labels, const char* base) {
  if (sys.doctorflg == 0) return 0;
  int status = zmainCallStage("srfit3DoctorRegion");
  if (status != 0) return status;
  const std::string stem(base);
  if (sys.regout == 1) return srfitWriteSegFile(mesh, count, flags, labels, (stem + ".stl").c_str());
  if (sys.regout == 2) return polyWriteSegObjFile(mesh, count, flags, labels, (stem + ".obj").c_str());
  return 0;
}

}  // namespace

int superMainGenOptmzRegion(const MeshData&, SubPara, const unsigned char*, SysPara sys, GenPara,
                            SegPara seg, GenShape shape, SmoothPara, std::int32_t*,
                            unsigned char*, std::int32_t*) {
  constexpr std::int32_t kOptmzFrame = 26130;
  dbgSnapStart(kOptmzFrame, "superMainGenOptmzRegion");
  SegControl control;
  superSetSegControl(sys, shape, seg, &control);
  return closeFrame(kOptmzFrame, zmainCallStage("srfit3GenOptmzRegion"));
}

int superMainGenNewRegion(const MeshData& mesh, SubPara, const unsigned char* edgeFlags,
                          SysPara sys, GenPara, SegPara, SuperPara, std::int32_t* regionCount,
                          unsigned char* regionFlags, std::int32_t*, std::int32_t,
                          SurfaceAttribute*, SimpleSurface*, RegionSummary*,
                          std::int32_t* newLabels) {
  constexpr std::int32_t kNewFrame = 30105;
  dbgSnapStart(kNewFrame, "superMainGenNewRegion");
  std::vector<std::int32_t> edgeInts(static_cast<std::size_t>(mesh.numed > 0 ? mesh.numed : 1), 0);
  for (std::int32_t e = 0; edgeFlags && e < mesh.numed; ++e)
    edgeInts[static_cast<std::size_t>(e)] =
        ((edgeFlags[e] & 0x0F) ? 1 : 0) | ((edgeFlags[e] & 0xF0) ? 0x10 : 0);
  std::vector<unsigned char> map(static_cast<std::size_t>(*regionCount > 0 ? *regionCount : 0) + 1, 0);
  auto body = [&]() -> int {
    dbgSnapInt("numsf1=", flaggedRegions(*regionCount, regionFlags));
    int status = zmainCallStage("superGenNewRegion");
    if (status != 0) return status;
    dbgSnapInt("numsf2=", flaggedRegions(*regionCount, regionFlags));
    StageCall remap;
    map.assign(static_cast<std::size_t>(*regionCount > 0 ? *regionCount : 0) + 1, 0);
    remap.marks = map.data();
    remap.markCount = *regionCount;
    if ((status = zmainCallStage("superRemapRegion", &remap)) != 0) return status;
    dbgSnapInt("numsf3=", flaggedRegions(*regionCount, regionFlags));
    traceMapped(*regionCount, regionFlags, map.data());
    if ((status = zmainCallStage("superReformSimpleSurface")) != 0) return status;
    return doctorAndWrite(mesh, sys, *regionCount, regionFlags, newLabels, "new_region");
  };
  return closeFrame(kNewFrame, body());
}

int superMainRefineRegion(const MeshData& mesh, SubPara, const unsigned char*, SysPara sys,
                          GenPara gen, SegPara seg, SurfaceAttribute*, std::int32_t* regionCount,
                          unsigned char* regionFlags, std::int32_t* labels, SimpleSurface*,
                          RegionSummary*, unsigned char* vertexMarks, std::int32_t* newLabels) {
  const char* stage = newLabels ? "superMainRefineNewRegion" : "superMainRefineRegion";
  dbgSnapStart(kFrame, stage);
  std::int32_t* current = newLabels ? newLabels : labels;
  if (mesh.numvx > 0) std::memset(vertexMarks, 0, static_cast<std::size_t>(mesh.numvx));
  PolygonSet set{};
  srfitInitPolygonSet(&set);
  std::vector<unsigned char> map;
  auto body = [&]() -> int {
    int status = 0;
    if (seg.refinelevel >= 2 && seg.refinelevel <= 3) {
      if ((status = zmainCallStage("superMergeMiniRegion")) != 0) return status;
      dbgProgress(56, stage, 1);
      if (seg.refinelevel == 3) {
        if ((status = zmainCallStage("superRefineBoundary")) != 0) return status;
        dbgProgress(58, stage, 2);
      }
    }
    if (seg.refinelevel >= 1 && seg.refinelevel <= 3 &&
        (status = zmainCallStage("superRefineRegularRegion")) != 0)
      return status;
    dbgProgress(72, stage, 3);
    if ((status = srfitGenPolygonSet(mesh.numlp, *regionCount, current, &set)) != 0) return status;
    if (gen.extralevel != 0) {
      if ((status = zmainCallStage("srfit3GenBasePoint")) != 0) return status;
    } else if (!newLabels) {
      if (mesh.numvx > 0) std::memset(vertexMarks, 1, static_cast<std::size_t>(mesh.numvx));
    } else {
      markRegionVertices(mesh, *regionCount, regionFlags, current, vertexMarks);
    }
    map.assign(static_cast<std::size_t>(*regionCount > 0 ? *regionCount : 0) + 1, 0);
    StageCall remap;
    remap.marks = map.data();
    remap.markCount = *regionCount;
    if ((status = zmainCallStage("superRemapRegion", &remap)) != 0) return status;
    dbgProgress(74, stage, 4);
    traceMapped(*regionCount, regionFlags, map.data());
    if ((status = zmainCallStage("superReformSimpleSurface")) != 0) return status;
    return doctorAndWrite(mesh, sys, *regionCount, regionFlags, current, "refine_region");
  };
  const int status = body();
  srfitFrePolygonSet(&set);
  return closeFrame(kFrame, status);
}
