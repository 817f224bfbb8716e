#include "driver/Stages.h"

#include "driver/MeshStage.h"
#include "driver/NotBuilt.h"
#include "meshprep/MeshData.h"

// Stages that are not part of this build report themselves as not built
// instead of pretending to run.
struct InputMesh {
  MeshData mesh{};
};

InputMesh* zmainNewInputMesh() { return new InputMesh(); }

void zmainFreeInputMesh(InputMesh* holder) {
  if (!holder) return;
  mesh3FreMeshData(&holder->mesh);
  delete holder;
}

int zmainGenerateMesh(std::int32_t count, double* list, const ParamSet& params, InputMesh* holder) {
  return superMainMeshGenerator(count, list, params.sys, params.seg, params.super, &holder->mesh);
}

int zmainGenerateFaceMesh(const char*, const ParamSet&, InputMesh*) {
  return zmainNotBuilt("superMainFaceMeshGenerator");
}

int zmainRunPipeline(InputMesh*, const ParamSet& params, RunBuffers*) {
  return zmainNotBuilt(params.sys.layout == 1 ? "superMainFaceGenerator"
                                              : "superMainSurfGenerator");
}

int zmainExportIges(const ParamSet&, const RunBuffers&) {
  return zmainNotBuilt("MainIgesExporter");
}

int zmainExportStep(const ParamSet&, const RunBuffers&) {
  return zmainNotBuilt("superMainStepExporter");
}

int zmainRunShell(const ParamSet&, RunBuffers*, bool* geometryChanged) {
  *geometryChanged = false;
  return zmainNotBuilt("superMainShellGenerator");
}
