// Region generation stage: control block, dispatch on the generation level
// and region debug files.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DriverTestSupport.h"
#include "MeshPrepFixtures.h"
#include "driver/DriverStatus.h"
#include "driver/RegionStages.h"
#include "driver/TraceLog.h"
#include "meshprep/MeshBuild.h"

namespace {

ParamSet defaults() {
  ParamSet p{};
  zmainSetLevelParam(8, 0, 0, 0, &p.sys, &p.gen, &p.shape, &p.seg, &p.spara, &p.super, &p.sub,
                     &p.out);
  return p;
}

TEST(RegionStage, ControlBlockComesFromTheRecords) {
  ParamSet p = defaults();
  p.shape.angtol = 2.0;
  p.seg.swapzone = 0.7;
  SegControl c;
  std::memset(&c, 0xFF, sizeof c);
  superSetSegControl(p.sys, p.shape, p.seg, &c);
  EXPECT_EQ(c.plnflg, 1);
  EXPECT_EQ(c.streamflg, 0);
  EXPECT_DOUBLE_EQ(c.angtol, 2.0);
  EXPECT_DOUBLE_EQ(c.angtol4, 8.0);
  EXPECT_DOUBLE_EQ(c.zero, 0.0);
  EXPECT_EQ(c.refinelevel, 3);
  EXPECT_EQ(c.shapelevel, 32);
  EXPECT_DOUBLE_EQ(c.realrate, 0.2);
  EXPECT_DOUBLE_EQ(c.swapzone, 0.7);
}

class InFolder {
 public:
  explicit InFolder(const drivertest::TempDir& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  ~InFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(RegionStage, GenerationLevelsAndDebugFiles) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  struct Case { std::int32_t segflg, doctor, regout; int status; const char* file; };
  const Case cases[] = {
      {3, 0, 0, loftgen::kStatusNotBuilt, nullptr}, {6, 0, 0, loftgen::kStatusNotBuilt, nullptr},
      {7, 0, 0, loftgen::kStatusNotBuilt, nullptr}, {8, 0, 0, loftgen::kStatusNotBuilt, nullptr},
      {9, 0, 0, 0, nullptr},                        {9, 1, 0, loftgen::kStatusNotBuilt, nullptr},
      {9, 0, 2, 0, "region.obj"},                   {12, 0, 1, 1, nullptr},  // nothing to write
  };
  for (const Case& c : cases) {
    drivertest::TempDir dir;
    InFolder here(dir);
    ParamSet p = defaults();
    p.sys.segflg = c.segflg;
    p.sys.doctorflg = c.doctor;
    p.sys.regout = c.regout;
    std::vector<unsigned char> flags(4, 7);
    std::vector<std::int32_t> labels(static_cast<std::size_t>(mesh.numlp), 5);
    std::vector<ShapeAttribute> shapes(4, ShapeAttribute{9});
    std::vector<SurfaceAttribute> attrs(4, SurfaceAttribute{1, 2, 3});
    std::int32_t regions = -1, shapeCount = -1;
    testing::internal::CaptureStderr();
    const int status = superMainGenRegion(mesh, p.sub, PolyMap{}, nullptr, p.sys, p.gen, p.seg,
                                          p.shape, p.super, p.spara, 4, &regions, flags.data(),
                                          labels.data(), 4, &shapeCount, shapes.data(),
                                          attrs.data());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.segflg << "/" << c.doctor << "/" << c.regout;
    EXPECT_EQ(regions, 0);
    EXPECT_EQ(shapeCount, 0);
    EXPECT_EQ(flags, std::vector<unsigned char>(4, 0));
    EXPECT_EQ(labels, std::vector<std::int32_t>(labels.size(), 0));
    EXPECT_EQ(shapes[3].shapeClass, 0);
    EXPECT_EQ(attrs[3].shape, 0);
    if (c.file) {
      EXPECT_TRUE(std::filesystem::exists(c.file)) << c.file;
    }
    EXPECT_FALSE(std::filesystem::exists("region.stl"));
  }
  mesh3FreMeshData(&mesh);
}

TEST(RegionStage, FaceModeRegionsNeedGenerationLevelEight) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  const std::vector<std::int32_t> segments(static_cast<std::size_t>(mesh.numlp), 1);
  for (auto [segflg, status] : {std::pair{8, loftgen::kStatusNotBuilt}, std::pair{7, 0}}) {
    ParamSet p = defaults();
    p.sys.segflg = segflg;
    std::vector<unsigned char> flags(4, 7);
    std::vector<std::int32_t> labels(static_cast<std::size_t>(mesh.numlp), 5);
    std::vector<ShapeAttribute> shapes(4);
    std::vector<SurfaceAttribute> attrs(4);
    std::int32_t regions = -1, shapeCount = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(superMainGenFaceRegion(mesh, p.sub, PolyMap{}, nullptr, p.sys, p.gen, p.seg, p.shape,
                                     p.super, p.spara, 4, segments.data(), &regions, flags.data(),
                                     labels.data(), 4, &shapeCount, shapes.data(), attrs.data()),
              status)
        << segflg;
    const bool named =
        testing::internal::GetCapturedStderr().find("super4GenInitFixedRegion") != std::string::npos;
    EXPECT_EQ(named, status != 0) << segflg;
    EXPECT_EQ(regions, 0);
  }
  mesh3FreMeshData(&mesh);
}

}  // namespace
