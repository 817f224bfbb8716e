// Face-mode input stage: segments of the OBJ groups land on the polygons of
// the built mesh, also when the build leaves triangles out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "driver/DriverStatus.h"
#include "driver/FaceStage.h"

namespace {

using drivertest::TempDir;
using drivertest::writeFile;

struct FaceHolder {
  FaceMesh f;
  ~FaceHolder() { srfitFreFaceMesh(&f); }
};

// A 2 x 1 strip of four triangles; segment 3 on the left, 5 on the right.
const std::string kStrip =
    "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\nvn 0 0 1\n"
    "g segment3\nf 1// 2// 5//\nf 1// 5// 4//\n"
    "g segment5\nf 2// 3// 6//\nf 2// 6// 5//\n";

TEST(FaceStage, PolygonsTakeTheSegmentsOfTheirTriangles) {
  struct Case { const char* what; std::string text; std::vector<std::int32_t> segments; };
  const Case cases[] = {
      {"plain", kStrip, {0, 3, 3, 5, 5}},
      // a triangle with two equal corners is dropped with its segment
      {"degenerate triangle", kStrip.substr(0, kStrip.find("g segment5")) + "g segment4\nf 1// 1// 2//\n" +
                                  kStrip.substr(kStrip.find("g segment5")),
       {0, 3, 3, 5, 5}},
      // a second copy of a triangle is left out by the build, not by the reader
      {"duplicate triangle", kStrip + "g segment9\nf 2// 6// 5//\n", {0, 3, 3, 5, 5}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.file("seg.obj"), c.text);
    FaceHolder h;
    const std::int32_t dense = 0;
    GenPara gen{};
    // The face-node stage is not part of this build: the mesh is built first.
    EXPECT_EQ(superMainFaceMeshGenerator(dir.file("seg.obj").c_str(), gen, &dense, &h.f),
              loftgen::kStatusNotBuilt)
        << c.what;
    EXPECT_EQ(h.f.numvx, 6) << c.what;
    ASSERT_EQ(h.f.numlp, 5) << c.what;
    EXPECT_EQ(std::vector<std::int32_t>(h.f.segment.begin(), h.f.segment.begin() + 5), c.segments)
        << c.what;
    EXPECT_GE(h.f.maxlp, h.f.numlp);
  }
}

TEST(FaceStage, DenserMeshKeepsTheSegmentsOfTheSourceTriangles) {
  TempDir dir;
  writeFile(dir.file("seg.obj"), kStrip);
  FaceHolder h;
  const std::int32_t dense = 4;
  EXPECT_EQ(superMainFaceMeshGenerator(dir.file("seg.obj").c_str(), GenPara{}, &dense, &h.f),
            loftgen::kStatusNotBuilt);
  ASSERT_EQ(h.f.numlp, 17);
  int left = 0, right = 0;
  for (std::int32_t k = 1; k < h.f.numlp; ++k) {
    left += h.f.segment[static_cast<std::size_t>(k)] == 3;
    right += h.f.segment[static_cast<std::size_t>(k)] == 5;
  }
  EXPECT_EQ(left, 8);
  EXPECT_EQ(right, 8);
}

TEST(FaceStage, CapacitiesAndReaderFailures) {
  struct Case { const char* what; std::string text; int status; };
  const Case cases[] = {
      {"vertices but no faces", "v 0 0 0\nv 1 0 0\n", 2},
      {"empty file", "", 2},
      {"node outside the vertices", kStrip + "# node 9\n", 4},
      {"face in another form", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", loftgen::kStatusObjBadFace},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writeFile(dir.file("seg.obj"), c.text);
    FaceHolder h;
    const std::int32_t dense = 0;
    EXPECT_EQ(superMainFaceMeshGenerator(dir.file("seg.obj").c_str(), GenPara{}, &dense, &h.f),
              c.status)
        << c.what;
  }
  FaceHolder h;
  const std::int32_t dense = 0;
  EXPECT_EQ(superMainFaceMeshGenerator("/nonexistent/seg.obj", GenPara{}, &dense, &h.f), 1);
}

}  // namespace
