#include "driver/Stages.h"

#include "driver/NotBuilt.h"

// Until the mesh preparation and the pipeline stages join this build, every
// stage reports itself as not built instead of pretending to run.
struct InputMesh {
  std::int32_t unused = 0;
};

InputMesh* zmainNewInputMesh() { return new InputMesh(); }

void zmainFreeInputMesh(InputMesh* mesh) { delete mesh; }

int zmainGenerateMesh(std::int32_t, double*, const ParamSet&, InputMesh*) {
  return zmainNotBuilt("superMainMeshGenerator");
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
