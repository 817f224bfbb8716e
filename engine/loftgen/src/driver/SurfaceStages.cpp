#include "driver/SurfaceStages.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "driver/DriverStatus.h"
#include "driver/NotBuilt.h"
#include "driver/TraceLog.h"

int srfit3AlcSimpleNode(std::int32_t n, SimpleNode* out) {
  *out = SimpleNode{};
  if (n < 0) return 1;
  const auto count = static_cast<std::size_t>(n) + 1;
  out->flag = new (std::nothrow) std::uint8_t[count]();
  out->pnt = new (std::nothrow) double[3 * count]();
  if (!out->flag || !out->pnt) {
    srfit3FreSimpleNode(out);
    return loftgen::kStatusOutOfMemory;
  }
  out->n = n;
  return 0;
}

void srfit3FreSimpleNode(SimpleNode* set) {
  if (!set) return;
  delete[] set->flag;
  delete[] set->pnt;
  *set = SimpleNode{};
}

namespace {

constexpr std::int32_t kSimpleFrame = 29105;
constexpr std::int32_t kSurfaceFrame = 30105;

std::size_t slots(std::int32_t n) { return static_cast<std::size_t>(n > 0 ? n : 0) + 1; }

int closeFrame(std::int32_t id, int status) {
  if (status != 0) dbgSnapError(id, status);
  dbgSnapEnd();
  return status;
}

bool hasSimple(const SimpleSurface& simple, std::int32_t r) {
  return simple.flag && r <= simple.n && simple.flag[r] != 0;
}

// Fitted surfaces of the regions; released on every path.
struct FittedSurfaces {
  std::vector<unsigned char> fitted;
  std::vector<Bsf> surfaces;
  explicit FittedSurfaces(std::int32_t regions) : fitted(slots(regions), 0), surfaces(slots(regions)) {}
  ~FittedSurfaces() {
    for (std::size_t r = 0; r < fitted.size(); ++r)
      if (fitted[r]) cagdFreBsf(&surfaces[r]);
  }
};

int genSurface(bool newRegion, const MeshData& mesh, const unsigned char* edgeFlags,
               const SysPara& sys, const GenPara& gen, std::int32_t regionCount,
               const unsigned char* regionFlags, const std::int32_t* labels, SimpleNode* nodes,
               SimpleCurve* curves, SimpleSurface* simple, const RegionSummary* summary,
               BrepModel* brep) {
  (void)labels;
  const char* name = newRegion ? "superMainGenNewSurface" : "superMainGenSurface";
  // Per-edge ints carry the two marks of the edge flag byte.
  std::vector<std::int32_t> edgeInts(slots(mesh.numed), 0);
  for (std::int32_t e = 0; edgeFlags && e < mesh.numed; ++e) {
    const unsigned char b = edgeFlags[e];
    edgeInts[static_cast<std::size_t>(e)] = ((b & 0x0F) ? 1 : 0) | ((b & 0xF0) ? 0x10 : 0);
  }
  std::vector<SurfaceFitSpec> specs(slots(regionCount));
  FittedSurfaces fit(regionCount);

  std::int32_t numreg = 0, numqsrf = 0;
  std::vector<std::int32_t> lost;
  for (std::int32_t r = 1; r <= regionCount; ++r) {
    if (!regionFlags[r]) continue;
    ++numreg;
    if (hasSimple(*simple, r)) ++numqsrf;
    else lost.push_back(r);
  }
  dbgSnapInt("numreg=", numreg);
  dbgSnapInt("numqsrf=", numqsrf);
  if (numreg != numqsrf)
    dbgSnapIntArray("lost=", lost.data(), static_cast<std::int32_t>(lost.size()));

  // Node positions of the topology.
  for (std::int32_t v = 1; v < brep->vrtx.cap && v <= nodes->n; ++v) {
    nodes->flag[v] = 1;
    std::memcpy(&nodes->pnt[3 * v], brep->vrtx.ent[v].pnt, sizeof(double) * 3);
  }

  // Boundary curves.
  std::vector<CurveFitSpec> curveSpecs(slots(brep->edge.max));
  for (auto& s : curveSpecs) {
    s.order[0] = 3;
    s.order[1] = 2;
    s.order[2] = 2;
    s.weight = 1.0;
  }
  (void)curves;
  int status = zmainCallStage("srfit3GenSimpleCurve2");
  if (status != 0) return status;

  if (newRegion) {
    if (sys.doctorflg != 0) {
      dbgSnapStart(26294, "srfit3CheckXrossSimpleCurve");
      std::vector<unsigned char> cross(slots(curves->n), 0);
      StageCall call;
      call.marks = cross.data();
      call.markCount = curves->n;
      status = zmainCallStage("srfit3ExtraInitXrossSimpleCurve", &call);
      if (status == 0) {
        std::vector<std::int32_t> marked;
        for (std::int32_t i = 1; i <= curves->n; ++i)
          if (cross[static_cast<std::size_t>(i)]) marked.push_back(i);
        dbgSnapIntArray("xross_simple_surf=", marked.data(), static_cast<std::int32_t>(marked.size()));
        dbgSnapInt("*xnum=", static_cast<std::int32_t>(marked.size()));
      }
      dbgSnapEnd();
      if (status != 0) return status;
    }
    dbgProgress(80, name, 1);
  }

  // Base-surface fit records of the flagged regions with a simple surface.
  for (std::int32_t r = 1; r <= regionCount; ++r) {
    if (!regionFlags[r] || !hasSimple(*simple, r)) continue;
    const RegionSummary& rs = summary[r];
    const Bsf& sf = simple->sf[r];
    SurfaceFitSpec& s = specs[static_cast<std::size_t>(r)];
    s.size = rs.size;
    std::memcpy(s.extent, rs.extent, sizeof s.extent);
    s.mu = sf.mu;
    s.mv = sf.mv;
    s.mu1 = sf.mu - 1;
    s.mv1 = sf.mv - 1;
    superBaseSegmentCounts(gen, rs, sf.nsgmu, sf.nsgmv, &s.nsgmu, &s.nsgmv);
    s.weight[0] = 1.0;
    s.weight[1] = 0.1;
    s.weight[2] = 0.1;
    s.flag = rs.flag;
    s.deviation = rs.deviation;
    std::memcpy(s.more, rs.more, sizeof s.more);
  }

  StageCall call;
  call.fitted = fit.fitted.data();
  call.surfaces = fit.surfaces.data();
  call.regionCount = regionCount;
  status = zmainCallStage(newRegion ? "superAutoNewSurface" : "superAutoSurface", &call);
  if (status != 0) return status;

  // The topology takes a copy of every fitted surface.
  for (std::int32_t r = 1; r <= regionCount; ++r) {
    if (!fit.fitted[static_cast<std::size_t>(r)]) continue;
    // A fitted region needs its face record in the topology.
    if (r >= brep->face.cap) return loftgen::kStatusRegionCount;
    // The topology releases its surfaces with free().
    void* memory = std::malloc(sizeof(Bsf));
    if (!memory) return loftgen::kStatusOutOfMemory;
    Bsf* copy = new (memory) Bsf();
    status = cagdCopyBsf(fit.surfaces[static_cast<std::size_t>(r)], copy);
    if (status != 0) {
      cagdFreBsf(copy);
      std::free(copy);
      return status;
    }
    BrepFace& face = brep->face.ent[r];
    if (face.srf && face.ownsrf) {
      cagdFreBsf(face.srf);
      std::free(face.srf);
    }
    face.srf = copy;
    face.ownsrf = 1;
  }
  return 0;
}

}  // namespace

void superBaseSegmentCounts(const GenPara& gen, const RegionSummary& region, std::int32_t nsgmu,
                            std::int32_t nsgmv, std::int32_t* outU, std::int32_t* outV) {
  *outU = 0;
  *outV = 0;
  if (gen.patchlevel < 0) return;
  if (gen.patchlevel == 0) {
    *outU = nsgmu;
    *outV = nsgmv;
    return;
  }
  const std::int32_t k =
      region.deviation < gen.mintol ? 0 : (region.deviation < 10.0 * gen.mintol ? 1 : 2);
  if (gen.patchlevel == 1) {
    *outU = nsgmu + k + region.size / 16384;
    *outV = nsgmv + k + region.size / 16384;
    return;
  }
  // A non-positive patch length adds nothing rather than dividing by it.
  auto extra = [](double width, double len) {
    return len > 0.0 ? static_cast<std::int32_t>(width / len) : 0;
  };
  *outU = nsgmu + k + extra(region.extent[1] - region.extent[0], gen.upatchlen);
  *outV = nsgmv + k + extra(region.extent[3] - region.extent[2], gen.vpatchlen);
  if (gen.patchlevel >= 3) {
    *outU *= gen.patchlevel - 1;
    *outV *= gen.patchlevel - 1;
  }
}

int superMainGenSimpleSurface(const MeshData& mesh, SubPara, GenPara,
                              std::int32_t regionCount, const unsigned char* regionFlags,
                              const std::int32_t*, ShapeAttribute*, SurfaceAttribute*,
                              SimpleSurface*, RegionSummary* summary,
                              unsigned char* vertexMarks) {
  dbgSnapStart(kSimpleFrame, "superMainGenSimpleSurface");
  for (std::size_t r = 0; r < slots(regionCount); ++r) summary[r] = RegionSummary{};
  if (mesh.numvx > 0) std::memset(vertexMarks, 0, static_cast<std::size_t>(mesh.numvx));
  std::vector<SimpleFitSpec> specs(slots(regionCount));
  for (std::int32_t r = 1; r <= regionCount; ++r) {
    if (!regionFlags[r]) continue;
    SimpleFitSpec& s = specs[static_cast<std::size_t>(r)];
    const std::int32_t order[6] = {3, 3, 2, 2, 2, 2};
    std::memcpy(s.order, order, sizeof order);
    s.weight[0] = 1.0;
    s.weight[1] = 20.0;
    s.weight[2] = 20.0;
  }
  const int status = zmainCallStage("srfit3GenSimpleSurface");
  return closeFrame(kSimpleFrame, status);
}

int superMainGenSurface(const MeshData& mesh, SubPara, const unsigned char* edgeFlags,
                        SysPara sys, GenPara gen, std::int32_t regionCount,
                        const unsigned char* regionFlags, const std::int32_t* labels,
                        ShapeAttribute*, SurfaceAttribute*, SimpleNode* nodes,
                        SimpleCurve* curves, SimpleSurface* simple, const RegionSummary* summary,
                        unsigned char*, BrepModel* brep) {
  dbgSnapStart(kSurfaceFrame, "superMainGenSurface");
  const int status = genSurface(false, mesh, edgeFlags, sys, gen, regionCount, regionFlags,
                                labels, nodes, curves, simple, summary, brep);
  return closeFrame(kSurfaceFrame, status);
}

int superMainGenNewSurface(const MeshData& mesh, SubPara, const unsigned char* edgeFlags,
                           SysPara sys, GenPara gen, std::int32_t regionCount,
                           const unsigned char* regionFlags, const std::int32_t* labels,
                           ShapeAttribute*, SurfaceAttribute*, SimpleNode* nodes,
                           SimpleCurve* curves, SimpleSurface* simple,
                           const RegionSummary* summary, unsigned char*, BrepModel* brep) {
  dbgSnapStart(kSurfaceFrame, "superMainGenNewSurface");
  const int status = genSurface(true, mesh, edgeFlags, sys, gen, regionCount, regionFlags,
                                labels, nodes, curves, simple, summary, brep);
  return closeFrame(kSurfaceFrame, status);
}
