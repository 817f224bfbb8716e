// Mesh generation stage: the triangle list becomes the input mesh, scaled
// when asked, and its trace values land in the log.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "MeshPrepFixtures.h"
#include "driver/ControlFile.h"
#include "driver/MeshStage.h"
#include "driver/TraceLog.h"
#include "meshprep/MeshBuild.h"
#include "meshprep/Simplify.h"

namespace {

struct MeshHolder {
  MeshData m{};
  ~MeshHolder() { mesh3FreMeshData(&m); }
};

ParamSet plainParams() {
  ParamSet p{};
  // Model type 10 clears the sharp-edge switch; every other switch is off.
  zmainSetLevelParam(8, 10, 0, 0, &p.sys, &p.gen, &p.shape, &p.seg, &p.spara, &p.super, &p.sub,
                     &p.out);
  return p;
}

TEST(MeshStage, AllSwitchesOffGivesThePlainBuild) {
  drivertest::TempDir dir;
  dbgSnapOpen(nullptr, dir.file("stage.log").c_str());
  dbgSetFlag(30101, true);
  const ParamSet p = plainParams();
  ASSERT_EQ(p.sys.character, 0);
  std::vector<double> tri = meshfix::cube(2.0);
  std::vector<double> same = tri;
  MeshHolder stage, plain;
  ASSERT_EQ(superMainMeshGenerator(12, tri.data(), p.sys, p.seg, p.super, &stage.m), 0);
  ASSERT_EQ(mesh3GenMeshData(12, same.data(), &plain.m), 0);
  EXPECT_EQ(stage.m.numvx, 8);
  EXPECT_EQ(stage.m.numed, 18);
  EXPECT_EQ(stage.m.numlp, 13);
  for (int v = 0; v < stage.m.numvx; ++v) {
    EXPECT_EQ(stage.m.vxlist[v].x, plain.m.vxlist[v].x);
    EXPECT_EQ(stage.m.vxlist[v].y, plain.m.vxlist[v].y);
    EXPECT_EQ(stage.m.vxlist[v].z, plain.m.vxlist[v].z);
  }
  dbgSnapReset();
  const std::string log = drivertest::readFile(dir.file("stage.log"));
  EXPECT_NE(log.find("*superMainMeshGenerator*  1\t<numfac=>          12\n"), std::string::npos);
  EXPECT_NE(log.find("*superMainMeshGenerator*  1\t<numridge=>           0\n"), std::string::npos);
  EXPECT_NE(log.find("<initvx=>           8\n"), std::string::npos);
  EXPECT_EQ(log.find("scale="), std::string::npos);
}

TEST(MeshStage, DefaultLevelsDetectSharpEdgesAndSucceed) {
  ParamSet p{};
  zmainSetLevelParam(8, 0, 0, 0, &p.sys, &p.gen, &p.shape, &p.seg, &p.spara, &p.super, &p.sub,
                     &p.out);
  ASSERT_EQ(p.sys.character, 1);
  std::vector<double> tri = meshfix::cube(1.0);
  MeshHolder stage;
  EXPECT_EQ(superMainMeshGenerator(12, tri.data(), p.sys, p.seg, p.super, &stage.m), 0);
  EXPECT_EQ(stage.m.numvx, 8);
}

TEST(MeshStage, DenseLevelsMultiplyThePolygons) {
  struct Case { std::int32_t level; std::int32_t polygons; };
  for (const Case& c : {Case{4, 48}, Case{16, 192}, Case{17, 768}}) {
    ParamSet p = plainParams();
    p.super.denselevel = c.level;
    std::vector<double> tri = meshfix::cube(1.0);
    MeshHolder stage;
    ASSERT_EQ(superMainMeshGenerator(12, tri.data(), p.sys, p.seg, p.super, &stage.m), 0) << c.level;
    EXPECT_EQ(stage.m.numlp - 1, c.polygons) << c.level;
  }
}

TEST(MeshStage, InitialSimplificationAndSmoothingAct) {
  // Simplification below rate 1 removes polygons; the result stays a valid mesh.
  {
    ParamSet p = plainParams();
    p.super.initoptmzflg = 1;
    p.super.initopt1rate = 0.6;
    p.super.optmztol = 0.2;
    std::vector<double> tri = meshfix::torus(3, 1, 24, 12);
    const auto n = static_cast<std::int32_t>(tri.size() / 9);
    MeshHolder stage;
    ASSERT_EQ(superMainMeshGenerator(n, tri.data(), p.sys, p.seg, p.super, &stage.m), 0);
    EXPECT_LT(meshfix::liveCounts(stage.m).polygons, n);
    EXPECT_GT(meshfix::liveCounts(stage.m).polygons, 0);
    EXPECT_EQ(mesh3CheckMeshData(stage.m), 0);
  }
  // A noisy sphere: smoothing moves the vertices, the counts stay.
  {
    ParamSet p = plainParams();
    p.super.initsmoothflg = 1;
    std::vector<double> tri = meshfix::sphere(5.0, 16, 8);
    for (std::size_t i = 0; i < tri.size(); ++i) tri[i] += 0.05 * std::sin(37.0 * static_cast<double>(i / 3));
    std::vector<double> same = tri;
    const auto n = static_cast<std::int32_t>(tri.size() / 9);
    MeshHolder smoothed, plain;
    ASSERT_EQ(superMainMeshGenerator(n, tri.data(), p.sys, p.seg, p.super, &smoothed.m), 0);
    ASSERT_EQ(mesh3GenMeshData(n, same.data(), &plain.m), 0);
    ASSERT_EQ(smoothed.m.numvx, plain.m.numvx);
    double moved = 0;
    for (int v = 0; v < plain.m.numvx; ++v)
      moved += std::fabs(smoothed.m.vxlist[v].x - plain.m.vxlist[v].x);
    EXPECT_GT(moved, 0.0);
  }
}

TEST(MeshStage, ScalingActsOnTheBuiltMesh) {
  ParamSet p = plainParams();
  p.super.scaling = 1;
  p.super.scale = 2.5;
  std::vector<double> tri = meshfix::cube(1.0);
  MeshHolder stage;
  ASSERT_EQ(superMainMeshGenerator(12, tri.data(), p.sys, p.seg, p.super, &stage.m), 0);
  double maxCoord = 0;
  for (int v = 0; v < stage.m.numvx; ++v)
    maxCoord = std::max({maxCoord, stage.m.vxlist[v].x, stage.m.vxlist[v].y, stage.m.vxlist[v].z});
  EXPECT_DOUBLE_EQ(maxCoord, 2.5);
}

}  // namespace
