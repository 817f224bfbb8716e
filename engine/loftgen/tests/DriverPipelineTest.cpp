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
  struct Case { const char* stage; const char* generator; Driver run; };
  const Case cases[] = {
      {"superMainSurfGenerator", "super4GenInitRegion",
       [&](std::int32_t* nsurf, std::int32_t* nshape) {
         return superMainSurfGenerator(mesh, p.sys, p.gen, p.seg, p.shape, p.super, p.spara,
                                       p.sub, 4, nsurf, flags.data(), surfaces.data(), 4, nshape,
                                       shapes.data(), attrs.data());
       }},
      {"superMainFaceGenerator", "super4GenInitFixedRegion",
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
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("not built: ") + c.generator + "\n")
        << c.stage;
    EXPECT_EQ(nsurf, 0);
    EXPECT_EQ(nshape, 0);
    dbgSnapReset();
    const auto progress = lines(readFile(dir.file("p.txt")));
    // Points 2 to 6 with stages 1, 2, 3, 4, 4 (short-run table: 20 to 60),
    // then the region stage stops at its generator.
    ASSERT_EQ(progress.size(), 6u) << c.stage;
    const int stages[6] = {0, 1, 2, 3, 4, 4};
    for (int k = 1; k <= 5; ++k) {
      EXPECT_NE(progress[static_cast<std::size_t>(k)].find(std::string("  ") + c.stage + "   " +
                                                           std::to_string(stages[k])),
                std::string::npos)
          << progress[static_cast<std::size_t>(k)];
      EXPECT_EQ(progress[static_cast<std::size_t>(k)].rfind("TRACE@000" + std::to_string(10 * (k + 1)), 0), 0u);
    }
    const std::string log = readFile(dir.file("p.log"));
    const std::string frame = std::string("*") + c.stage + "*  1\t";
    for (const char* value : {"<maxsurf=>           4\n", "<super.simpleflg=>           2\n",
                              "<initlp=>          13\n", "<inited=>          18\n",
                              "<initvx=>           8\n", "<numlp=>          13\n",
                              "<numvx=>           8\n"})
      EXPECT_NE(log.find(frame + value), std::string::npos) << c.stage << " " << value;
    EXPECT_NE(log.find(std::string("***********Error occured  ") + c.stage + "         120\n"),
              std::string::npos);
  }
  mesh3FreMeshData(&mesh);
}

TEST(PipelineDrivers, RegionStepsReportPointFortyFiveAfterTheRegions) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  std::vector<std::int32_t> map(13);
  for (std::int32_t i = 0; i < 13; ++i) map[static_cast<std::size_t>(i)] = i;
  const std::vector<unsigned char> flags(19, 0);
  std::vector<ShapeAttribute> shapes(4);
  std::vector<SurfaceAttribute> attrs(4);
  struct Case { std::int32_t segflg, optmzflg; int status; bool point45; };
  for (const Case& c : {Case{9, 0, loftgen::kStatusNotBuilt, true},
                        Case{9, 1, loftgen::kStatusNotBuilt, true},
                        Case{8, 0, loftgen::kStatusNotBuilt, false}}) {
    TempDir dir;
    dbgSnapOpen(dir.file("p.txt").c_str(), dir.file("p.log").c_str());
    dbgSetProgressWeight(0.0);
    ParamSet p{};
    zmainSetLevelParam(8, 0, 0, 0, &p.sys, &p.gen, &p.shape, &p.seg, &p.spara, &p.super, &p.sub,
                       &p.out);
    p.sys.segflg = c.segflg;
    p.super.optmzflg = c.optmzflg;
    std::int32_t shapeCount = -1;
    std::vector<std::int32_t> labels(1, 77);
    testing::internal::CaptureStderr();
    EXPECT_EQ(superMainRegionSteps("superMainSurfGenerator", mesh, mesh, map.data(), PolyMap{},
                                   flags.data(), p.sys, p.gen, p.seg, p.shape, p.super, p.spara,
                                   p.sub, 4, 4, &shapeCount, shapes.data(), attrs.data(), nullptr, &labels),
              c.status);
    testing::internal::GetCapturedStderr();
    dbgSnapReset();
    const std::string progress = readFile(dir.file("p.txt"));
    EXPECT_EQ(progress.find("TRACE@00650") != std::string::npos, c.point45) << c.segflg;
    if (c.point45) {
      EXPECT_EQ(labels, std::vector<std::int32_t>(13, 0));  // no generator: no region
    }
  }
  mesh3FreMeshData(&mesh);
}

}  // namespace
