#include "driver/FaceStage.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "driver/DriverStatus.h"
#include "driver/MeshInput.h"
#include "driver/NotBuilt.h"
#include "driver/SegObj.h"
#include "driver/TraceLog.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/Subdivision.h"

namespace {

constexpr std::int32_t kFrame = 30101;

int generate(const char* meshFile, const GenPara& gen, std::int32_t denselevel, FaceMesh* face) {
  std::FILE* f = std::fopen(meshFile, "r");
  if (!f) {
    dbgSnapMessage((std::string("error: cannot open mesh file ") + meshFile).c_str(), true);
    return 1;
  }
  std::int32_t nv = 0, nt = 0;
  zmainCountObjData(&nv, &nt, f);
  dbgSnapInt("numpoly=", nt);
  dbgSnapInt("numvrtx=", nv);
  const std::int64_t maxlp = 2LL * nt * (denselevel != 0 ? denselevel : 1);
  const std::int64_t maxvx = 3 * maxlp;
  if (maxvx > std::numeric_limits<std::int32_t>::max()) {
    dbgSnapMessage("error: face-mode mesh too large for its capacities", true);
    return loftgen::kStatusOutOfMemory;
  }
  dbgSnapInt("maxexpoly=", static_cast<std::int32_t>(maxlp));
  dbgSnapInt("maxexvrtx=", static_cast<std::int32_t>(maxvx));
  if (nt > maxlp) {
    dbgSnapMessage("error: more faces than the polygon capacity", true);
    return 1;
  }
  if (nv > maxvx || nt == 0) {
    dbgSnapMessage(nt == 0 ? "error: segmented OBJ has no faces"
                           : "error: more vertices than the vertex capacity",
                   true);
    return 2;
  }
  srfitAlcFaceMesh(static_cast<std::int32_t>(maxlp), static_cast<std::int32_t>(maxvx), face);

  std::vector<unsigned char> fileNodes(static_cast<std::size_t>(nv) + 1);
  std::vector<double> fileVertices(3 * static_cast<std::size_t>(nv) + 3);
  std::vector<std::int32_t> triangles(3 * static_cast<std::size_t>(nt) + 3);
  std::vector<std::int32_t> segments(static_cast<std::size_t>(nt) + 1);
  std::int32_t readV = 0, readT = 0;
  int status = polyReadSegObjFile(meshFile, nv, &readV, fileNodes.data(), fileVertices.data(), nt,
                                  &readT, triangles.data(), segments.data());
  if (status == 2 || status == 3) dbgSnapMessage("error: segmented OBJ changed while it was read", true);
  if (status != 0) return status;

  std::vector<double> nodes;
  for (std::int32_t v = 0; v < readV; ++v)
    if (fileNodes[static_cast<std::size_t>(v)])
      nodes.insert(nodes.end(), &fileVertices[3 * static_cast<std::size_t>(v)],
                   &fileVertices[3 * static_cast<std::size_t>(v)] + 3);
  dbgSnapInt("numnode=", static_cast<std::int32_t>(nodes.size() / 3));

  // Corners of the triangles; degenerate ones are left out here with their
  // segments, by the same rule the mesh build applies.
  std::vector<double> corners;
  std::vector<std::int32_t> keptSegments;
  corners.reserve(9 * static_cast<std::size_t>(readT));
  for (std::int32_t t = 0; t < readT; ++t) {
    double c[9];
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a)
        c[3 * k + a] = fileVertices[3 * static_cast<std::size_t>(triangles[3 * static_cast<std::size_t>(t) + static_cast<std::size_t>(k)]) + static_cast<std::size_t>(a)];
    std::int32_t one = 1;
    mesh3DelDegenPolygon(&one, c);
    if (one == 0) continue;
    corners.insert(corners.end(), c, c + 9);
    keptSegments.push_back(segments[static_cast<std::size_t>(t)]);
  }
  const auto kept = static_cast<std::int32_t>(keptSegments.size());

  // Level 0 is the plain build; every level reports the source triangle of
  // each polygon, so segments follow their triangles even when the build
  // leaves some out.
  std::vector<double> build = corners;  // the build compacts its list in place
  std::vector<std::int32_t> source(64 * static_cast<std::size_t>(kept) + 1, 0);
  status = mesh3GenMultiMeshDataIndex(kept, build.data(), denselevel, &face->mesh, source.data());
  if (status != 0) return status;
  if (face->mesh.numlp > face->maxlp) {
    dbgSnapMessage("error: built mesh exceeds the polygon capacity", true);
    return 3;
  }
  for (std::int32_t k = 1; k < face->mesh.numlp; ++k) {
    const std::int32_t t = source[static_cast<std::size_t>(k - 1)];
    face->segment[static_cast<std::size_t>(k)] =
        (t >= 0 && t < kept) ? keptSegments[static_cast<std::size_t>(t)] : 0;
  }
  face->numlp = face->mesh.numlp;
  face->numvx = face->mesh.numvx;
  dbgSnapInt("numlp=", face->numlp);
  dbgSnapInt("numvx=", face->numvx);

  (void)gen;  // genpara.mintol and genpara.minang go to the face-node stage
  return zmainNotBuilt("topo3ExtraFaceNode3");
}

}  // namespace

int srfitAlcFaceMesh(std::int32_t maxlp, std::int32_t maxvx, FaceMesh* face) {
  face->maxlp = maxlp;
  face->maxvx = maxvx;
  face->segment.assign(static_cast<std::size_t>(maxlp) + 1, 0);
  face->node.assign(static_cast<std::size_t>(maxvx) + 1, 0);
  face->boundary.assign(static_cast<std::size_t>(maxvx) + 1, 0);
  return 0;
}

void srfitFreFaceMesh(FaceMesh* face) {
  mesh3FreMeshData(&face->mesh);
  *face = FaceMesh{};
}

int superMainFaceMeshGenerator(const char* meshFile, GenPara gen, const std::int32_t* denselevel,
                               FaceMesh* face) {
  dbgSnapStart(kFrame, "superMainFaceMeshGenerator");
  srfitFreFaceMesh(face);
  const int status = generate(meshFile, gen, *denselevel, face);
  if (status != 0) {
    dbgSnapError(kFrame, status);
    if (status != loftgen::kStatusNotBuilt) {
      const std::string text = "error: superMainFaceMeshGenerator failed with status " + std::to_string(status);
      dbgSnapMessage(text.c_str(), true);
    }
  }
  dbgSnapEnd();
  return status;
}
