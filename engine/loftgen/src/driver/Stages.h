#pragma once
// The stage drivers the entry calls, behind one seam: the entry owns the order
// and the exit status, the stages own all geometry. The input mesh (the
// winged-edge mesh, or in face mode the segmented mesh) lives in an opaque
// holder so the entry needs no mesh record of its own.

#include <cstdint>
#include <vector>

#include "driver/ControlFile.h"
#include "driver/ParamRecords.h"
#include "driver/StageRecords.h"
#include "kernel/Records.h"

struct InputMesh;

InputMesh* zmainNewInputMesh();
void zmainFreeInputMesh(InputMesh* mesh);

// Mesh generation stage from the triangle list (mesh-file mode).
int zmainGenerateMesh(std::int32_t count, double* list, const ParamSet& params, InputMesh* mesh);
// Reads the segmented OBJ file of face mode into the holder.
int zmainGenerateFaceMesh(const char* meshFile, const ParamSet& params, InputMesh* mesh);

// Buffers that pass between the pipeline and the attribute and export steps.
// Surfaces are numbered from 1; entry 0 stays empty.
struct RunBuffers {
  std::int32_t maxsurf = 0;
  std::int32_t nsurf = 0;
  std::int32_t shapeCount = 0;
  std::vector<unsigned char> surfFlags;
  std::vector<ShapeAttribute> shapes;
  std::vector<SurfaceAttribute> surfaces;
  std::vector<Tbsf> surfaceArray;  // trimmed surfaces, released by the entry
  ModelData model{};       // B-rep model data of the trimmed surfaces
  ModelData shellModel{};  // model data of the shell stage
  ShellData shell{};       // shell result
};

// Releases every filled surface of the surface array.
void zmainFreeSurfaces(RunBuffers* run);

// Surface pipeline, or with sys.layout 1 the face pipeline; releases the
// input mesh's arrays afterwards.
int zmainRunPipeline(InputMesh* mesh, const ParamSet& params, RunBuffers* run);

// Exports and the shell stage.
int zmainExportIges(const ParamSet& params, const RunBuffers& run);
int zmainExportStep(const ParamSet& params, const RunBuffers& run);
int zmainRunShell(const ParamSet& params, RunBuffers* run, bool* geometryChanged);
