// Segmented OBJ dialect: coordinate text, palette, reader tables and the
// writer/reader round trip.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "DriverTestSupport.h"
#include "MeshPrepFixtures.h"
#include "driver/DriverStatus.h"
#include "driver/SegObj.h"
#include "meshprep/MeshBuild.h"

namespace {

using drivertest::readFile;
using drivertest::TempDir;
using drivertest::writeFile;

TEST(SegObjText, CoordinatesUseFifteenDigitsAndKeepThePoint) {
  struct Case { double value; const char* text; };
  const Case cases[] = {
      {2.0, "2."},          {0.0, "0."},           {0.25, "0.25"},
      {0.001, "1.e-003"},   {-1.5, "-1.5"},        {1e20, "1.e+020"},
      {0.1, "0.1"},         {1.0 / 3.0, "0.333333333333333"},
      {123456789012345.0, "123456789012345."},    {1234567890123456.0, "1.23456789012346e+015"},
      {-0.05, "-5.e-002"},  {12.5, "12.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(objCoordText(c.value), c.text) << c.value;
}

TEST(SegObjText, PaletteAndMaterialFile) {
  std::int32_t palette[64];
  objColourPalette(palette);
  const std::vector<std::int32_t> head(palette, palette + 8), tail(palette + 60, palette + 64);
  EXPECT_EQ(head, (std::vector<std::int32_t>{62, 23, 59, 49, 19, 8, 44, 24}));
  EXPECT_EQ(tail, (std::vector<std::int32_t>{39, 10, 2, 47}));
  std::vector<std::int32_t> sorted(palette, palette + 64);
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 64; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i + 1);

  TempDir dir;
  ASSERT_EQ(objWriteMaterialFile(dir.file("m.mtl").c_str()), 0);
  const std::string mtl = readFile(dir.file("m.mtl"));
  EXPECT_EQ(mtl.rfind("newmtl color1\nKa 0.500000 0.500000 0.500000\nKd 0.000000 0.000000 0.000000\n"
                      "Ks 0.000000 0.000000 0.000000\n\n", 0),
            0u);
  EXPECT_NE(mtl.find("newmtl color2\nKa 0.500000 0.500000 0.500000\nKd 0.000000 0.000000 0.333333\n"),
            std::string::npos);
  EXPECT_NE(mtl.find("newmtl color64\nKa 0.500000 0.500000 0.500000\nKd 1.000000 1.000000 1.000000\n"),
            std::string::npos);
  EXPECT_EQ(objWriteMaterialFile(dir.file("no/such/folder.mtl").c_str()), 4);
}

struct ReadResult {
  int status = -1;
  std::int32_t nv = -1, nt = -1;
  std::vector<unsigned char> nodes;
  std::vector<double> v;
  std::vector<std::int32_t> t, seg;
};

ReadResult readSegObj(const std::string& name, std::int32_t nvCap, std::int32_t ntCap) {
  ReadResult r;
  r.nodes.assign(static_cast<std::size_t>(nvCap) + 1, 9);
  r.v.assign(3 * static_cast<std::size_t>(nvCap) + 3, 0.0);
  r.t.assign(3 * static_cast<std::size_t>(ntCap) + 3, -1);
  r.seg.assign(static_cast<std::size_t>(ntCap) + 1, -1);
  r.status = polyReadSegObjFile(name.c_str(), nvCap, &r.nv, r.nodes.data(), r.v.data(), ntCap,
                                &r.nt, r.t.data(), r.seg.data());
  return r;
}

TEST(SegObjReader, FilesAndTheirStatuses) {
  const std::string verts = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nvt 0 0\n";
  struct Case { const char* what; std::string text; int status; std::vector<std::int32_t> segs; };
  const Case cases[] = {
      {"segments advance", verts + "f 1// 2// 3//\ng segment7\nf 2// 4// 3//\ng other\nf 1// 2// 4//\n"
       "g segment\nf 1// 3// 4//\nmtllib reverse.mtl\nusemtl color3\n", 0, {0, 7, 8, 9}},
      {"nodes", verts + "# node 1\n# node 4\nf 1// 2// 3//\n", 0, {0}},
      {"node 0", verts + "# node 0\n", 4, {}},
      {"node above capacity", verts + "# node 5\n", 4, {}},
      {"node without number", verts + "# node x\n", 4, {}},
      {"too many vertices", verts + "v 2 2 2\n", 2, {}},
      {"too many faces", verts + std::string(5, 'f').replace(0, 5, "f 1// 2// 3//\n") +
       "f 1// 2// 3//\nf 1// 2// 3//\nf 1// 2// 3//\nf 1// 2// 3//\n", 3, {}},
      {"face beyond the vertices", verts + "f 1// 2// 9//\n", loftgen::kStatusObjBadFace, {}},
      {"face number 0", verts + "f 0// 2// 3//\n", loftgen::kStatusObjBadFace, {}},
      {"face in another form", verts + "f 1 2 3\n", loftgen::kStatusObjBadFace, {}},
      {"face number beyond 32 bits", verts + "f 99999999999// 2// 3//\n", loftgen::kStatusObjBadFace, {}},
      {"negative face number", verts + "f -2147483648// 2// 3//\n", loftgen::kStatusObjBadFace, {}},
      {"node beyond 32 bits", verts + "# node 99999999999\n", 4, {}},
      {"segment number beyond 32 bits", verts + "g segment2\nf 1// 2// 3//\ng segment99999999999\n"
       "f 1// 2// 4//\n", 0, {2, 3}},
      {"faces without spaces", verts + "f 1//2//3//\n", 0, {0}},
      {"long comment line", verts + "# " + std::string(600, 'c') + "\nf 1// 2// 3//\n", 0, {0}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    writeFile(dir.file("seg.obj"), c.text);
    const ReadResult r = readSegObj(dir.file("seg.obj"), 4, 4);
    EXPECT_EQ(r.status, c.status) << c.what;
    if (r.status != 0) {
      EXPECT_EQ(r.nv, 0) << c.what;
      EXPECT_EQ(r.nt, 0) << c.what;
      continue;
    }
    EXPECT_EQ(r.nv, 4) << c.what;
    EXPECT_EQ(std::vector<std::int32_t>(r.seg.begin(), r.seg.begin() + r.nt), c.segs) << c.what;
  }
  writeFile(dir.file("seg.obj"), verts + "# node 1\n# node 4\n");
  const ReadResult nodes = readSegObj(dir.file("seg.obj"), 4, 4);
  EXPECT_EQ(std::vector<unsigned char>(nodes.nodes.begin(), nodes.nodes.begin() + 4),
            (std::vector<unsigned char>{1, 0, 0, 1}));
  EXPECT_EQ(readSegObj(dir.file("none.obj"), 4, 4).status, 1);
}

// Runs a writer in a temporary current folder (the material file goes there).
class InFolder {
 public:
  explicit InFolder(const TempDir& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  ~InFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(SegObjWriter, RoundTripKeepsVerticesFacesSegmentsAndNodes) {
  std::vector<double> tri = meshfix::grid(3, 0.1);
  for (std::size_t i = 2; i < tri.size(); i += 3) tri[i] = std::sin(static_cast<double>(i)) / 7.0;
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(18, tri.data(), &mesh), 0);
  // Three regions in bands of six triangles; region 4 is flagged but empty.
  std::vector<std::int32_t> labels(static_cast<std::size_t>(mesh.numlp), 0);
  for (std::int32_t lp = 1; lp < mesh.numlp; ++lp) labels[static_cast<std::size_t>(lp)] = 1 + (lp - 1) / 6;
  const unsigned char flags[5] = {0, 1, 1, 1, 1};
  std::vector<unsigned char> nodes(static_cast<std::size_t>(mesh.numvx), 0);
  nodes[0] = nodes[5] = 1;
  TempDir dir;
  {
    InFolder here(dir);
    ASSERT_EQ(polyWriteSegNodObjFile(mesh, 4, flags, labels.data(), nodes.data()), 0);
  }
  const std::string text = readFile(dir.file("face_region.obj"));
  EXPECT_EQ(text.rfind("#Obj File : Exported From LOFTURA (Halden Institute)\nmtllib reverse.mtl\n\nv ", 0), 0u);
  EXPECT_NE(text.find("\n# node 1\n# node 6\n\n"), std::string::npos);
  EXPECT_NE(text.find("g segment4\nusemtl color"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "reverse.mtl"));

  const ReadResult r = readSegObj(dir.file("face_region.obj"), mesh.numvx, 18);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.nv, mesh.numvx);
  ASSERT_EQ(r.nt, 18);
  for (std::int32_t v = 0; v < mesh.numvx; ++v) {
    const double* p = &r.v[3 * static_cast<std::size_t>(v)];
    for (int k = 0; k < 3; ++k) {
      const double want = k == 0 ? mesh.vxlist[v].x : k == 1 ? mesh.vxlist[v].y : mesh.vxlist[v].z;
      EXPECT_NEAR(p[k], want, std::fabs(want) * 1e-14 + 1e-300) << v;
    }
    EXPECT_EQ(r.nodes[static_cast<std::size_t>(v)], nodes[static_cast<std::size_t>(v)]) << v;
  }
  // Faces come back by region (in polygon-set order), each with its walk's corners.
  std::vector<std::array<std::int32_t, 4>> want, got;
  for (std::int32_t lp = 1; lp < mesh.numlp; ++lp) {
    std::int32_t n = 0, nb[16], ed[16], vx[16];
    ASSERT_EQ(polyGetPolygonVrtx(mesh, lp, 16, &n, nb, ed, vx), 0);
    ASSERT_EQ(n, 3);
    want.push_back({labels[static_cast<std::size_t>(lp)], vx[0], vx[1], vx[2]});
  }
  for (std::size_t f = 0; f < 18; ++f) {
    got.push_back({r.seg[f], r.t[3 * f], r.t[3 * f + 1], r.t[3 * f + 2]});
    if (f > 0) {
      EXPECT_LE(r.seg[f - 1], r.seg[f]);
    }
  }
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  // Neighbouring regions never share a colour.
  auto colourOf = [&](int region) {
    const std::size_t at = text.find("g segment" + std::to_string(region) + "\nusemtl color");
    return std::stoi(text.substr(at + std::string("g segment1\nusemtl color").size()));
  };
  EXPECT_NE(colourOf(1), colourOf(2));
  EXPECT_NE(colourOf(2), colourOf(3));
  mesh3FreMeshData(&mesh);
}

TEST(SegObjWriter, UnwritableFileAndBadLabelsFail) {
  std::vector<double> tri = meshfix::cube(1.0);
  MeshData mesh{};
  ASSERT_EQ(mesh3GenMeshData(12, tri.data(), &mesh), 0);
  std::vector<std::int32_t> labels(static_cast<std::size_t>(mesh.numlp), 1);
  const unsigned char flags[2] = {0, 1};
  TempDir dir;
  InFolder here(dir);
  EXPECT_EQ(polyWriteSegObjFile(mesh, 1, flags, labels.data(), "no/such/dir.obj"), 3);
  labels[3] = 7;  // a label above the region count
  EXPECT_NE(polyWriteSegObjFile(mesh, 1, flags, labels.data(), "bad.obj"), 0);
  labels[3] = 1;
  EXPECT_EQ(polyWriteSegObjFile(mesh, 1, flags, labels.data(), "cube.obj"), 0);
  std::int32_t n = 0, nb[2], ed[2], vx[2];
  EXPECT_EQ(polyGetPolygonVrtx(mesh, 1, 2, &n, nb, ed, vx), 3);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(polyGetPolygonVrtx(mesh, 0, 2, &n, nb, ed, vx), 1);
  EXPECT_EQ(polyGetPolygonVrtx(mesh, mesh.numlp, 2, &n, nb, ed, vx), 1);
  mesh3FreMeshData(&mesh);
}

}  // namespace
