#include "driver/MeshStage.h"

#include <string>
#include <vector>

#include "driver/DriverStatus.h"
#include "driver/TraceLog.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/PrepDriver.h"
#include "meshprep/SharpEdge.h"
#include "meshprep/Smoothing.h"
#include "meshprep/Subdivision.h"

namespace {

constexpr std::int32_t kFrame = 30101;

int buildMesh(std::int32_t ntri, double* tri, const SysPara& sys, const SegPara& seg,
              const SuperPara& super, MeshData* mesh) {
  dbgSnapInt("numfac=", ntri);
  dbgSnapInt("numridge=", 0);
  *mesh = MeshData{};

  int status = 0;
  if (super.denselevel != 0) {
    status = mesh3GenMultiMeshDatah(ntri, tri, super.denselevel, super.maxmeanlen, mesh);
  } else {
    status = mesh3GenMeshData(ntri, tri, mesh);
  }
  if (status != 0) return status;

  if (super.scaling != 0) {
    dbgSnapDbl("scale=", super.scale);
    status = mesh3ScalingMeshData(super.scale, mesh);
    if (status != 0) return status;
  }

  dbgSnapInt("initlp=", mesh->numlp);
  dbgSnapInt("inited=", mesh->numed);
  dbgSnapInt("initvx=", mesh->numvx);
  std::vector<unsigned char> marks(static_cast<std::size_t>(mesh->numed) + 1, 0);
  std::vector<unsigned char> edgeFlags(marks.size(), 0);

  if (sys.character != 0) {
    std::int32_t nsharp = 0;
    status = polyCalcSharpEdges(*mesh, seg.pinangle, &nsharp, marks.data());
    if (status != 0) return status;
  }
  for (std::size_t e = 0; e < marks.size(); ++e) edgeFlags[e] = marks[e] ? 0x01 : 0;

  if (super.initoptmzflg != 0) {
    std::vector<std::int32_t> map(static_cast<std::size_t>(mesh->numlp) + 1, 0);
    MeshData copy{};
    status = mesh3CopyMeshData(*mesh, &copy);
    if (status == 0) {
      mesh3FreMeshData(mesh);
      status = superGenSimpleMesh(copy, edgeFlags.data(), super, mesh, map.data());
    }
    mesh3FreMeshData(&copy);
    if (status != 0) return status;
  }
  if (super.initsmoothflg != 0) {
    status = mesh3SmoothPolygon(sys.character, seg.pinangle, &super.initsmoother, mesh);
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

int superMainMeshGenerator(std::int32_t ntri, double* tri, SysPara sys, SegPara seg,
                           SuperPara super, MeshData* mesh) {
  dbgSnapStart(kFrame, "superMainMeshGenerator");
  const int status = buildMesh(ntri, tri, sys, seg, super, mesh);
  if (status != 0) {
    dbgSnapError(kFrame, status);
    if (status != loftgen::kStatusNotBuilt) {
      const std::string text = "error: superMainMeshGenerator failed with status " + std::to_string(status);
      dbgSnapMessage(text.c_str(), true);
    }
  }
  dbgSnapEnd();
  return status;
}
