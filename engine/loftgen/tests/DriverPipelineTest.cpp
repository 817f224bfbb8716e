// Pipeline drivers: trace values and progress points up to the first stage
// this build does not have, which ends the run with the not-built status.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "MeshPrepFixtures.h"
#include "driver/ControlFile.h"
#include "driver/DriverStatus.h"
#include "driver/SurfacePipeline.h"
#include "driver/TraceLog.h"
#include "meshprep/MeshBuild.h"

namespace {

using drivertest::lines;
using drivertest::readFile;
using drivertest::TempDir;

TEST(PipelineDrivers, ReportTheirFirstPointsAndStopAtTheFirstMissingStage) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  ParamSet p{};
  zmainSetLevelParam(8, 0, 0, 0, &p.sys, &p.gen, &p.shape, &p.seg, &p.spara, &p.super, &p.sub,
                     &p.out);
  const std::vector<unsigned char> nodes(8, 0), boundary(8, 0);
  const std::vector<std::int32_t> segments(13, 1);
  std::vector<unsigned char> flags(4, 0);
  std::vector<Tbsf> surfaces(4);
  std::vector<ShapeAttribute> shapes(4);
  std::vector<SurfaceAttribute> attrs(4);
  using Driver = std::function<int(std::int32_t*, std::int32_t*)>;
  struct Case { const char* stage; Driver run; };
  const Case cases[] = {
      {"superMainSurfGenerator",
       [&](std::int32_t* nsurf, std::int32_t* nshape) {
         return superMainSurfGenerator(mesh, p.sys, p.gen, p.seg, p.shape, p.super, p.spara,
                                       p.sub, 4, nsurf, flags.data(), surfaces.data(), 4, nshape,
                                       shapes.data(), attrs.data());
       }},
      {"superMainFaceGenerator",
       [&](std::int32_t* nsurf, std::int32_t* nshape) {
         return superMainFaceGenerator(mesh, nodes.data(), boundary.data(), segments.data(),
                                       p.sys, p.gen, p.seg, p.shape, p.super, p.spara, p.sub, 4,
                                       nsurf, flags.data(), surfaces.data(), 4, nshape,
                                       shapes.data(), attrs.data());
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dbgSnapOpen(dir.file("p.txt").c_str(), dir.file("p.log").c_str());
    dbgSetFlag(30101, true);
    std::int32_t nsurf = 99, nshape = 99;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.run(&nsurf, &nshape), loftgen::kStatusNotBuilt) << c.stage;
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("not built: ", 0), 0u) << c.stage;
    EXPECT_EQ(nsurf, 0);
    EXPECT_EQ(nshape, 0);
    dbgSnapReset();
    const auto progress = lines(readFile(dir.file("p.txt")));
    ASSERT_EQ(progress.size(), 3u) << c.stage;
    EXPECT_NE(progress[1].find(std::string("  ") + c.stage + "   1"), std::string::npos);
    EXPECT_EQ(progress[1].rfind("TRACE@00020", 0), 0u);
    EXPECT_NE(progress[2].find(std::string("  ") + c.stage + "   2"), std::string::npos);
    const std::string log = readFile(dir.file("p.log"));
    const std::string frame = std::string("*") + c.stage + "*  1\t";
    for (const char* value : {"<maxsurf=>           4\n", "<super.simpleflg=>           2\n",
                              "<initlp=>          13\n", "<inited=>          18\n",
                              "<initvx=>           8\n"})
      EXPECT_NE(log.find(frame + value), std::string::npos) << c.stage << " " << value;
    EXPECT_NE(log.find(std::string("***********Error occured  ") + c.stage + "         120\n"),
              std::string::npos);
  }
  mesh3FreMeshData(&mesh);
}

}  // namespace
