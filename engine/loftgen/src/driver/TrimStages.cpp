#include "driver/TrimStages.h"

#include <vector>

#include "driver/DebugFiles.h"
#include "driver/NotBuilt.h"
#include "driver/TraceLog.h"

void srfit3FreShellData(ShellData* shell) {
  if (!shell) return;
  dbgSnapStart(26560, "srfit3FreShellData");
  delete[] shell->shell;
  delete[] shell->face;
  delete[] shell->sense;
  shell->shell = shell->face = shell->sense = nullptr;
  dbgSnapEnd();
}

namespace {

std::size_t slots(std::int32_t n) { return static_cast<std::size_t>(n > 0 ? n : 0) + 1; }

int closeFrame(std::int32_t id, int status) {
  if (status != 0) dbgSnapError(id, status);
  dbgSnapEnd();
  return status;
}

bool hasBase(const Tbsf& s) { return s.mu != 0 && s.mv != 0; }

// Geometry measures of the surfaces (three arrays of nsurf + 1 values),
// taken and released at once.
int evaluate(const char* when, std::int32_t nsurf, bool traceAlloc) {
  dbgSnapStr("doc.blopcheck=", when);
  if (traceAlloc) dbgSnapStart(0, "srfit3AlcGeomInfoData");
  std::vector<double> info(3 * slots(nsurf), 0.0);
  if (traceAlloc) dbgSnapEnd();
  const int status = zmainCallStage("srfit3EvalGeomData");
  dbgSnapStart(0, "srfit3FreGeomInfoData");
  info.clear();
  dbgSnapEnd();
  return status;
}

// Free and rebuild the parameter-space trim curves; single failures are no
// failure of the stage.
void regenerateUv(std::int32_t nsurf, const unsigned char* flags, Tbsf* surfaces) {
  for (std::int32_t i = 1; i <= nsurf; ++i) {
    Tbsf& s = surfaces[i];
    if (!flags[i] || !hasBase(s)) continue;
    if (cagdFreTbsfUVCurve(&s) == 0) (void)zmainCallStage("cagdGenTbsfUVCurve");
  }
}

int curveReform(std::int32_t level, std::vector<std::int32_t>* deletedLines) {
  const char* steps[5][3] = {
      {"superReformTrimCurve1", nullptr, nullptr},
      {"superReformTrimCurve2", nullptr, nullptr},
      {"superReformTrimCurve3", nullptr, nullptr},
      {"superReformTrimCurve1", "superReformTrimCurve4", nullptr},
      {"superReformTrimCurve1", "superReformTrimCurve4", "superReformTrimCurve5"},
  };
  if (level < 1 || level > 5) return 0;
  for (const char* name : steps[level - 1]) {
    if (!name) break;
    StageCall c;
    c.lineMarks = deletedLines->data();
    c.lineCount = static_cast<std::int32_t>(deletedLines->size()) - 1;
    if (const int status = zmainCallStage(name, &c); status != 0) return status;
  }
  return 0;
}

// Refit results are not tested: one surface that cannot be refitted keeps
// its fit and the loop goes on.
void refit(const GenPara& gen, std::int32_t nsurf, const unsigned char* flags, const Tbsf* surfaces) {
  if (gen.trimlevel != 1 && gen.trimlevel != 2) return;
  const char* name = gen.trimlevel == 1 ? "srfit3RefitTrimSurface1" : "srfit3RefitTrimSurface2";
  for (std::int32_t i = 1; i <= nsurf; ++i) {
    if (!flags[i] || !hasBase(surfaces[i])) continue;
    dbgSnapInt("isurf=", i);
    (void)zmainCallStage(name);
  }
}

int optimise(const SysPara& sys, const GenPara& gen, const SubPara& sub, std::int32_t nsurf,
             const unsigned char* flags, const Tbsf* surfaces, ModelData* model,
             std::vector<std::int32_t>* deletedLines) {
  int status = 0;
  // The reform and binding routines mark the curves they delete.
  auto call = [&](const char* name) {
    StageCall c;
    c.lineMarks = deletedLines->data();
    c.lineCount = static_cast<std::int32_t>(deletedLines->size()) - 1;
    return status = zmainCallStage(name, &c);
  };
  auto allocModel = [&]() {
    // The binding routine of level 5 needs model data allocated from the surfaces.
    StageCall c;
    c.count = &model->nface;
    return status = zmainCallStage("srfit3AlcModelData", &c);
  };
  switch (sys.reformflg) {
    case 2:
      if (call("superReformTrimCurve1") || call("superBindTrimSurface")) return status;
      refit(gen, nsurf, flags, surfaces);
      return 0;
    case 3:
      if (sub.bloplevel == 1 || sub.bloplevel == 2) {
        if (call("superReformBlop1")) return status;
        if (sub.bloplevel == 2 && call("superReformBlop2")) return status;
      }
      if ((status = curveReform(sub.crosslevel, deletedLines)) != 0) return status;
      if (sub.bindlevel == 1 && call("superBindTrimSurface")) return status;
      if (sub.bindlevel == 2 && call("superBrepTrimSurface2")) return status;
      if (sub.bindlevel >= 3 && call("superBrepTrimSurface3")) return status;
      refit(gen, nsurf, flags, surfaces);
      return 0;
    case 4:
      if ((status = curveReform(sub.crosslevel, deletedLines)) != 0) return status;
      if (sub.bindlevel == 4 && call("superBrepTrimSurface4")) return status;
      if (sub.bindlevel == 5 && (allocModel() || call("superBrepTrimSurface5"))) return status;
      refit(gen, nsurf, flags, surfaces);
      return 0;
    case 5:
      if (sub.reformlevel == 3 && call("superRefitTrimCurve")) return status;
      if (sub.bindlevel == 4) {
        if (call("superBrepTrimSurface4")) return status;
      } else if (sub.bindlevel == 5 || sub.bindlevel == 6) {
        if (allocModel() || call("superBrepTrimSurface5")) return status;
      } else {
        return 0;
      }
      refit(gen, nsurf, flags, surfaces);
      return curveReform(sub.crosslevel, deletedLines);
    default:
      return 0;
  }
}

}  // namespace

int superMainGenTrimSurface(const BrepModel&, SysPara sys, GenPara gen, SubPara,
                            std::int32_t regionCount, std::int32_t* nsurf, unsigned char*,
                            Tbsf*) {
  constexpr std::int32_t kFrame = 26225;
  dbgSnapStart(kFrame, "superMainGenTrimSurface");
  dbgSnapDbl("minicrv=", gen.minicrv);
  std::vector<std::int32_t> perRegion(slots(regionCount), 0);
  int status = 0;
  StageCall call;
  call.count = nsurf;
  if (sys.reformflg < 3) status = zmainCallStage("superGenTrimSurface2", &call);
  else if (sys.reformflg == 3) status = zmainCallStage("superGenTrimSurface3", &call);
  else if (sys.reformflg <= 5) status = zmainCallStage("superGenTrimSurface4", &call);
  if (status == 0) status = evaluate("initmodel", *nsurf, false);
  return closeFrame(kFrame, status);
}

int superMainReformTrimSurface(const MeshData&, std::int32_t, const std::int32_t*, SysPara sys,
                               GenPara, SubPara, SimpleSurface*, unsigned char*,
                               std::int32_t nsurf, unsigned char*, Tbsf*) {
  constexpr std::int32_t kFrame = 26337;
  dbgSnapStart(kFrame, "superMainReformTrimSurface");
  int status = 0;
  if (sys.reformflg == 1) status = zmainCallStage("superReformTrimSurface2");
  else if (sys.reformflg >= 2 && sys.reformflg <= 4) status = zmainCallStage("superReformTrimSurface3");
  else if (sys.reformflg == 5) status = zmainCallStage("superReformTrimSurface5");
  if (status == 0 && sys.doctorflg != 0) status = evaluate("reformmodel", nsurf, false);
  return closeFrame(kFrame, status);
}

int superMainOptmzTrimSurface(const BrepModel& brep, SysPara sys, GenPara gen, SubPara sub,
                              SimpleSurface*, std::int32_t nsurf, unsigned char* surfFlags,
                              Tbsf* surfaces, ModelData* model) {
  constexpr std::int32_t kFrame = 30101;
  dbgSnapStart(kFrame, "superMainOptmzTrimSurface");
  *model = ModelData{};
  dbgSnapInt("uvflg=", sys.uvflg);
  dbgSnapInt("trimlevel=", gen.trimlevel);
  dbgSnapDbl("trimtol=", gen.trimtol);
  dbgSnapDbl("minicrv=", gen.minicrv);
  dbgSnapDbl("unitcrv=", 5.0 * gen.minicrv);
  dbgSnapInt("reformflg=", sys.reformflg);
  dbgSnapInt("reformlevel=", sub.reformlevel);
  dbgSnapInt("bloplevel=", sub.bloplevel);
  dbgSnapInt("crosslevel=", sub.crosslevel);
  dbgSnapInt("bindlevel=", sub.bindlevel);
  dbgSnapDbl("bloptol=", sub.bloptol);
  std::vector<std::int32_t> deletedLines(slots(brep.edge.max), 0);
  std::vector<std::int32_t> entities(slots(brep.loop.max), 0);

  int status = optimise(sys, gen, sub, nsurf, surfFlags, surfaces, model, &deletedLines);
  if (status == 0 && sys.doctorflg != 0) status = evaluate("lastmodel", nsurf, true);
  if (status == 0 && sys.uvflg != 0) {
    regenerateUv(nsurf, surfFlags, surfaces);
    if (sub.bindlevel >= 5) status = zmainCallStage("srfit3Set2dBlopModel");
  }
  if (status == 0) {
    std::vector<std::int32_t> marked;
    for (std::size_t i = 1; i < deletedLines.size(); ++i)
      if (deletedLines[i]) marked.push_back(static_cast<std::int32_t>(i));
    dbgSnapIntArray("deleted_line=", marked.data(), static_cast<std::int32_t>(marked.size()));
    dbgSnapInt("numxline=", static_cast<std::int32_t>(marked.size()));
  }
  return closeFrame(kFrame, status);
}

int superMainGenBrepModel(const MeshData& mesh, SubPara, SysPara sys, GenPara, std::int32_t,
                          const unsigned char*, const std::int32_t*, unsigned char*,
                          BrepModel* brep) {
  constexpr std::int32_t kFrame = 19010;
  dbgSnapStart(kFrame, "superMainGenBrepModel");
  int status = zmainCallStage(sys.netflg > 4 ? "topo4BrepModel" : "topo2BrepModel");
  if (status == 0 && sys.brepout != 0) status = poly2WriteBrepMapObjFile(*brep, mesh);
  return closeFrame(kFrame, status);
}

int superMainShellGenerator(const ModelData& model, SysPara sys, GenPara gen, SubPara sub,
                            std::int32_t nsurf, unsigned char* surfFlags, Tbsf* surfaces,
                            ModelData* newModel, ShellData* shell) {
  constexpr std::int32_t kFrame = 30101;
  dbgSnapStart(kFrame, "superMainShellGenerator");
  *newModel = ModelData{};
  std::vector<unsigned char> marks(slots(model.nedge), 0);
  auto body = [&]() -> int {
    StageCall markCall;
    markCall.marks = marks.data();
    markCall.markCount = model.nedge;
    int status = zmainCallStage("srfit3ExtraDeletedBoundCurve", &markCall);
    if (status != 0) return status;
    std::vector<std::int32_t> marked;
    for (std::int32_t i = 1; i <= model.nedge; ++i)
      if (marks[static_cast<std::size_t>(i)]) marked.push_back(i);
    dbgSnapIntArray("*deleted_line=", marked.data(), static_cast<std::int32_t>(marked.size()));
    dbgSnapInt("*numxline=", static_cast<std::int32_t>(marked.size()));
    if ((status = zmainCallStage("superBrepShellTrimSurface")) != 0) return status;
    if ((status = zmainCallStage("superRepairShellTrimSurface")) != 0) return status;

    dbgSnapStr("evalmodel=", "newmodel");
    std::int32_t geomErrors = 0, topoErrors = 0;
    StageCall geomCall, topoCall;
    geomCall.count = &geomErrors;
    topoCall.count = &topoErrors;
    if ((status = zmainCallStage("srfit3EvalGeomModelData", &geomCall)) == 0) {
      dbgSnapInt("doc.errgeommodel=", geomErrors);
      if ((status = zmainCallStage("srfit3EvalTopoModelData", &topoCall)) == 0)
        dbgSnapInt("doc.errtopomodel=", topoErrors);
    }
    dbgSnapStart(0, "srfit3FreModelInfo");
    dbgSnapEnd();
    if (status != 0) return status;
    // Model errors only hold back the exchange and the shell map.
    if (geomErrors > 0 || topoErrors > 0) return 0;

    if ((status = evaluate("before_model", nsurf, false)) != 0) return status;
    if ((status = zmainCallStage("srfit3BrepExchangeTrimSurface5")) != 0) return status;
    if ((status = evaluate("after_model", nsurf, false)) != 0) return status;
    double gapRate = 0.0;
    StageCall gapCall;
    gapCall.value = &gapRate;
    if ((status = zmainCallStage("srfit3EvalGapData", &gapCall)) != 0) return status;
    dbgSnapDbl("gaprate=", gapRate);
    shell->topoValid = 1;
    shell->geomValid = sub.shellrate < gapRate ? 0 : 1;
    if ((status = zmainCallStage("exportGenShellMap")) != 0) return status;
    if (sys.uvflg != 0) {
      regenerateUv(nsurf, surfFlags, surfaces);
      if (sub.bindlevel >= 5) status = zmainCallStage("srfit3Set2dBlopModel");
    }
    return status;
  };
  (void)gen;
  const int status = body();
  return closeFrame(kFrame, status);
}
