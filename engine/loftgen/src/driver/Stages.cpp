#include "driver/Stages.h"

#include "driver/FaceStage.h"
#include "driver/MeshStage.h"
#include "driver/NotBuilt.h"
#include "driver/SurfacePipeline.h"
#include "driver/TrimStages.h"
#include "meshprep/MeshData.h"

// Stages that are not part of this build report themselves as not built
// instead of pretending to run.
struct InputMesh {
  MeshData mesh{};
  FaceMesh face;
};

InputMesh* zmainNewInputMesh() { return new InputMesh(); }

void zmainFreeInputMesh(InputMesh* holder) {
  if (!holder) return;
  mesh3FreMeshData(&holder->mesh);
  srfitFreFaceMesh(&holder->face);
  delete holder;
}

int zmainGenerateMesh(std::int32_t count, double* list, const ParamSet& params, InputMesh* holder) {
  return superMainMeshGenerator(count, list, params.sys, params.seg, params.super, &holder->mesh);
}

int zmainGenerateFaceMesh(const char* meshFile, const ParamSet& params, InputMesh* holder) {
  return superMainFaceMeshGenerator(meshFile, params.gen, &params.super.denselevel, &holder->face);
}

int zmainRunPipeline(InputMesh* holder, const ParamSet& p, RunBuffers* run) {
  run->surfaceArray.resize(run->surfFlags.size());
  if (p.sys.layout == 1) {
    FaceMesh& f = holder->face;
    const int status = superMainFaceGenerator(
        f.mesh, f.node.data(), f.boundary.data(), f.segment.data(), p.sys, p.gen, p.seg, p.shape,
        p.super, p.spara, p.sub, run->maxsurf, &run->nsurf, run->surfFlags.data(),
        run->surfaceArray.data(), run->maxsurf, &run->shapeCount, run->shapes.data(),
        run->surfaces.data());
    srfitFreFaceMesh(&f);
    return status;
  }
  const int status = superMainSurfGenerator(
      holder->mesh, p.sys, p.gen, p.seg, p.shape, p.super, p.spara, p.sub, run->maxsurf,
      &run->nsurf, run->surfFlags.data(), run->surfaceArray.data(), run->maxsurf,
      &run->shapeCount, run->shapes.data(), run->surfaces.data(), &run->model);
  mesh3FreMeshData(&holder->mesh);
  return status;
}

void zmainFreeSurfaces(RunBuffers* run) {
  for (std::int32_t i = 1; i <= run->nsurf && i < static_cast<std::int32_t>(run->surfaceArray.size()); ++i) {
    Tbsf& s = run->surfaceArray[static_cast<std::size_t>(i)];
    if (run->surfFlags[static_cast<std::size_t>(i)] && s.mu != 0 && s.mv != 0 && s.nouter != 0)
      cagdFreTbsf(&s);
  }
  run->surfaceArray.clear();
  if (run->shell.shell || run->shell.face || run->shell.sense) srfit3FreShellData(&run->shell);
}

int zmainExportIges(const ParamSet&, const RunBuffers&) {
  return zmainNotBuilt("MainIgesExporter");
}

int zmainExportStep(const ParamSet&, const RunBuffers&) {
  return zmainNotBuilt("superMainStepExporter");
}

int zmainRunShell(const ParamSet& p, RunBuffers* run, bool* geometryChanged) {
  *geometryChanged = false;
  run->shell.topoValid = 0;
  run->shell.geomValid = 0;
  const ModelData model = run->model;
  const int status = superMainShellGenerator(model, p.sys, p.gen, p.sub, run->nsurf,
                                             run->surfFlags.data(), run->surfaceArray.data(),
                                             &run->shellModel, &run->shell);
  *geometryChanged = status == 0 && run->shell.geomValid > 0;
  return status;
}
