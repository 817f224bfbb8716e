// Debug mesh files: segment STL records, domain and class-map pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "MeshPrepFixtures.h"
#include "driver/DebugFiles.h"
#include "meshprep/MeshBuild.h"

namespace {

using drivertest::readFile;
using drivertest::TempDir;

struct GridMesh {
  MeshData m{};
  explicit GridMesh(int n) {
    std::vector<double> tri = meshfix::grid(n, 1.0);
    EXPECT_EQ(mesh3GenMeshData(2 * n * n, tri.data(), &m), 0);
  }
  ~GridMesh() { mesh3FreMeshData(&m); }
};

class InFolder {
 public:
  explicit InFolder(const TempDir& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  ~InFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

std::uint32_t le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
  return v;
}

TEST(SegmentStl, RecordsCarryTheirRegionInTheAttributeWord) {
  GridMesh g(2);  // 8 triangles
  ASSERT_EQ(g.m.numlp, 9);
  std::vector<std::int32_t> labels = {0, 1, 1, 70000, 70000, 5, 0, 2, 2};
  std::vector<unsigned char> flags(70001, 0);
  flags[1] = flags[70000] = 1;  // region 2 not flagged, 5 above n below
  g.m.lplist[2].flag = 0;       // a dead polygon is left out
  TempDir dir;
  const std::string name = dir.file("seg.stl");
  ASSERT_EQ(srfitWriteSegFile(g.m, 70000, flags.data(), labels.data(), name.c_str()), 0);
  const std::string b = readFile(name);
  ASSERT_EQ(b.size(), 84u + 50u * 3u);
  EXPECT_EQ(b.substr(0, 80), std::string(80, '\0'));
  EXPECT_EQ(le32(b, 80), 3u);
  const std::uint16_t words[3] = {1, 70000 - 65536, 70000 - 65536};
  for (std::size_t r = 0; r < 3; ++r) {
    const std::size_t at = 84 + 50 * r;
    EXPECT_EQ(static_cast<unsigned char>(b[at + 48]) | (static_cast<unsigned char>(b[at + 49]) << 8),
              words[r]) << r;
    float nz = 0;
    std::memcpy(&nz, &b[at + 8], 4);
    EXPECT_FLOAT_EQ(std::fabs(nz), 1.0f);  // the grid lies in z = 0
  }
  // Nothing qualifies: status 1 and no file.
  const std::vector<unsigned char> none(70001, 0);
  EXPECT_EQ(srfitWriteSegFile(g.m, 70000, none.data(), labels.data(), dir.file("none.stl").c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.stl"));
  EXPECT_EQ(srfitWriteSegFile(g.m, 0, flags.data(), labels.data(), dir.file("none.stl").c_str()), 1);
  EXPECT_EQ(srfitWriteSegFile(g.m, 70000, flags.data(), labels.data(), dir.file("no/dir.stl").c_str()), 2);
}

TEST(DomainPicture, PaletteAndNeighbourColours) {
  std::int32_t palette[37];
  objDomainPalette(palette);
  EXPECT_EQ(std::vector<std::int32_t>(palette, palette + 6),
            (std::vector<std::int32_t>{37, 10, 11, 35, 29, 25}));

  GridMesh g(3);  // 18 triangles in three bands of six
  std::vector<std::int32_t> labels(static_cast<std::size_t>(g.m.numlp), 0);
  for (std::int32_t lp = 1; lp < g.m.numlp; ++lp) labels[static_cast<std::size_t>(lp)] = 1 + (lp - 1) / 6;
  labels[18] = 0;
  TempDir dir;
  InFolder here(dir);
  ASSERT_EQ(poly2WriteDomainObjFile(g.m, 3, labels.data(), "chartmap.obj"), 0);
  const std::string text = readFile("chartmap.obj");
  EXPECT_NE(text.find("mtllib domain.mtl\n"), std::string::npos);
  EXPECT_NE(text.find("g segment0\nusemtl color0\nf "), std::string::npos);
  auto colourOf = [&](int region) {
    const std::string key = "g segment" + std::to_string(region) + "\nusemtl color";
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + key.size()));
  };
  for (int r = 1; r <= 3; ++r) {
    EXPECT_GE(colourOf(r), 1);
    EXPECT_LE(colourOf(r), 36);
  }
  EXPECT_NE(colourOf(1), colourOf(2));
  EXPECT_NE(colourOf(2), colourOf(3));
  const std::string mtl = readFile("domain.mtl");
  EXPECT_NE(mtl.find("newmtl color36\nKa 0.500000 0.500000 0.500000\nKd 0.000000 1.000000 1.000000\n"),
            std::string::npos);
  // A label above the count is rejected by the polygon set.
  labels[1] = 9;
  EXPECT_NE(poly2WriteDomainObjFile(g.m, 3, labels.data(), "bad.obj"), 0);
}

TEST(ClassMapPicture, EveryPassListsEveryPolygon) {
  GridMesh g(2);
  // Polygons 1..8 in fragments 1..8 with codes of classes 1, 3, 7 and none.
  std::vector<std::int32_t> fragment = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<std::int32_t> code = {0, 101, 103, 104, 105, 107, 108, 0, 999};
  TempDir dir;
  InFolder here(dir);
  ASSERT_EQ(poly2WriteClassMapObjFile(g.m, fragment.data(), code.data()), 0);
  const auto lines = drivertest::lines(readFile("classmap.obj"));
  std::vector<std::string> groups;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("g segment", 0) != 0) continue;
    groups.push_back(lines[i]);
    // 8 polygons: a face line plus an empty line per member, an empty line otherwise
    std::size_t end = i + 2;
    while (end < lines.size() && lines[end].rfind("g ", 0) != 0) ++end;
    std::size_t faces = 0;
    for (std::size_t k = i + 2; k < end; ++k) faces += lines[k].rfind("f ", 0) == 0;
    EXPECT_EQ(end - (i + 2) - faces, 8u) << lines[i];
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"g segment7", "g segment1", "g segment3", "g segment0"}));
  EXPECT_TRUE(std::filesystem::exists("pattern.mtl"));
}

}  // namespace
