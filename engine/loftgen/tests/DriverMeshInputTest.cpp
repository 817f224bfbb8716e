// STL and OBJ input of the engine: well-formed files and broken ones.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "driver/DriverStatus.h"
#include "driver/MeshInput.h"

namespace {

using drivertest::binaryStl;
using drivertest::squareCorners;
using drivertest::TempDir;
using drivertest::textFacet;
using drivertest::writeFile;

TEST(BinaryStlInput, ReadsCornersInFileOrder) {
  TempDir dir;
  const std::string name = dir.file("square.stl");
  writeFile(name, binaryStl(squareCorners(), 2));
  std::int32_t count = -1;
  ASSERT_EQ(zmainCountStlBinary(name.c_str(), &count), 0);
  ASSERT_EQ(count, 2);
  std::vector<double> list(18, -1.0);
  ASSERT_EQ(zmainReadStlBinary(name.c_str(), 2, &count, list.data()), 0);
  EXPECT_EQ(count, 2);
  for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(list[i], squareCorners()[i]) << i;
}

TEST(BinaryStlInput, BrokenFilesGiveTheirStatus) {
  struct Case { const char* what; std::string bytes; std::int32_t capacity; int status; };
  const std::vector<float> one(squareCorners().begin(), squareCorners().begin() + 9);
  const Case cases[] = {
      {"empty list", binaryStl({}, 0), 0, 0},
      {"count above capacity", binaryStl(squareCorners(), 2), 1, loftgen::kStatusStlCapacity},
      {"shorter than its count", binaryStl(one, 2), 2, loftgen::kStatusStlTruncated},
      {"count 0xFFFFFFFF", binaryStl(one, 0xFFFFFFFFu), 1, loftgen::kStatusStlTruncated},
      {"count 0x80000000", binaryStl(one, 0x80000000u), 1, loftgen::kStatusStlTruncated},
      {"header cut short", std::string(40, 'x'), 1, loftgen::kStatusStlTruncated},
      {"last facet cut short", binaryStl(squareCorners(), 2).substr(0, 84 + 50 + 20), 2,
       loftgen::kStatusStlTruncated},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string name = dir.file("broken.stl");
    writeFile(name, c.bytes);
    std::int32_t count = -1;
    std::vector<double> list(9 * static_cast<std::size_t>(c.capacity) + 1, 0.0);
    EXPECT_EQ(zmainReadStlBinary(name.c_str(), c.capacity, &count, list.data()), c.status)
        << c.what;
    if (c.status != 0) {
      EXPECT_EQ(count, 0) << c.what;
    }
  }
  std::int32_t count = -1;
  EXPECT_EQ(zmainReadStlBinary(dir.file("missing.stl").c_str(), 4, &count, nullptr), 1);
  EXPECT_EQ(zmainCountStlBinary(dir.file("missing.stl").c_str(), &count), 1);
  EXPECT_EQ(count, 0);
}

std::string squareText(const std::string& first, const std::string& last) {
  const double t1[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  const double t2[9] = {0, 0, 0, 1, 1, 0, 0.1, 1e-3, -2.5};
  return first + "\n" + textFacet(t1) + textFacet(t2) + last;
}

TEST(TextStlInput, CountAndReadAgreeOnWellAndBadlyEndedFiles) {
  struct Case { const char* what; std::string text; std::int32_t facets; };
  const std::string full = squareText("solid square", "endsolid square\n");
  const Case cases[] = {
      {"named endsolid", full, 2},
      {"bare endsolid", squareText("solid", "endsolid\n"), 2},
      {"no endsolid", squareText("solid x", ""), 2},
      {"endsolid with a long name", squareText("solid", "endsolid " + std::string(5000, 'n')), 2},
      {"first line over 79 characters", squareText("solid " + std::string(300, 'h'), "endsolid"),
       2},
      {"cut inside the second facet", full.substr(0, full.find("vertex 0.1")), 1},
      {"text after endsolid", full + "facet normal 0 0 1\n", 2},
      {"a word where a number belongs", squareText("solid", "").replace(
           squareText("solid", "").find("vertex 0.1") + 7, 3, "abc"), 1},
      {"empty file", "", 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string name = dir.file("text.stl");
    writeFile(name, c.text);
    std::int32_t count = -1;
    zmainCountStlAscii(&count, std::fopen(name.c_str(), "r"));
    EXPECT_EQ(count, c.facets) << c.what;
    std::vector<double> list(9 * static_cast<std::size_t>(count) + 1, -7.0);
    std::int32_t read = -1;
    EXPECT_EQ(zmainReadStlAscii(name.c_str(), count, &read, list.data()), 0) << c.what;
    EXPECT_EQ(read, c.facets) << c.what;
    if (read == 2) {
      EXPECT_EQ(list[8], 0.0);
      EXPECT_EQ(list[9 + 6], 0.1);
      EXPECT_EQ(list[9 + 7], 1e-3);
      EXPECT_EQ(list[9 + 8], -2.5);
    }
  }
  std::int32_t count = -1;
  EXPECT_EQ(zmainReadStlAscii(dir.file("missing.stl").c_str(), 1, &count, nullptr), 1);
  zmainCountStlAscii(&count, nullptr);
  EXPECT_EQ(count, 0);
}

TEST(TextStlInput, ReadStopsAtTheCapacity) {
  TempDir dir;
  const std::string name = dir.file("text.stl");
  writeFile(name, squareText("solid", "endsolid"));
  std::vector<double> list(9, 0.0);
  std::int32_t read = -1;
  EXPECT_EQ(zmainReadStlAscii(name.c_str(), 1, &read, list.data()), 0);
  EXPECT_EQ(read, 1);
}

TEST(ObjCount, CountsVertexAndFaceLines) {
  TempDir dir;
  std::string text = "# cube\nmtllib reverse.mtl\ng part\n";
  for (int i = 0; i < 8; ++i) text += "v 0 0 " + std::to_string(i) + "\n";
  for (int i = 0; i < 4; ++i) text += "vn 0 0 1\n";
  for (int i = 0; i < 12; ++i) text += "f 1 2 3\n";
  text += "g " + std::string(1000, 'x') + " f v\n";  // a long line is one line
  writeFile(dir.file("cube.obj"), text);
  std::int32_t v = -1, f = -1;
  EXPECT_EQ(zmainCountObjData(&v, &f, std::fopen(dir.file("cube.obj").c_str(), "r")), 0);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(f, 12);
}

}  // namespace
