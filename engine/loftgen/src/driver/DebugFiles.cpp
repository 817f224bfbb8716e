#include "driver/DebugFiles.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "driver/SegObj.h"
#include "driver/TraceLog.h"
#include "meshprep/SharpEdge.h"

namespace {

void putLe32(std::FILE* f, std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  std::fwrite(b, 1, 4, f);
}

void putFloat(std::FILE* f, double v) {
  const float x = static_cast<float>(v);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  putLe32(f, bits);
}

struct Entry {
  int number;
  double r, g, b;
};

int writeMaterials(const char* name, const std::vector<Entry>& entries) {
  std::FILE* f = std::fopen(name, "w");
  if (!f) return 4;
  for (const Entry& e : entries) {
    std::fprintf(f, "newmtl color%d\n", e.number);
    std::fprintf(f, "Ka %f %f %f\n", 0.5, 0.5, 0.5);
    std::fprintf(f, "Kd %f %f %f\n", e.r, e.g, e.b);
    std::fprintf(f, "Ks %f %f %f\n\n", 0.0, 0.0, 0.0);
  }
  std::fclose(f);
  return 0;
}

// The first nine entries of the shape materials (numbers 0 to 10).
std::vector<Entry> shapeMaterialsHead() {
  return {{0, 1, 0.625, 0.625}, {1, 0.6, 0.6, 0.6}, {2, 1, 0, 1},       {3, 1, 1, 0},
          {5, 0, 0.5, 0.5},     {6, 1, 0.5, 0},     {7, 1, 0, 0.25},    {9, 0.5, 0.25, 0},
          {10, 0.4, 0.4, 0.4}};
}

int segFile(const MeshData& mesh, std::int32_t n, const unsigned char* flags,
            const std::int32_t* labels, const char* file) {
  std::vector<std::int32_t> polygons;
  for (std::int32_t lp = 1; lp < mesh.numlp; ++lp) {
    const std::int32_t l = labels[lp];
    if (mesh.lplist[lp].flag != 0 && l >= 1 && l <= n && flags[l]) polygons.push_back(lp);
  }
  if (polygons.empty()) return 1;
  // Walk every polygon first, so that a failing walk leaves no partial file.
  std::vector<double> corners(9 * polygons.size());
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    std::int32_t count = 0, nb[16], ed[16], vx[16];
    const int walk = polyGetPolygonVrtx(mesh, polygons[i], 16, &count, nb, ed, vx);
    if (walk != 0) return walk;
    if (count != 3) return 3;
    for (int k = 0; k < 3; ++k) {
      const MeshVrtx& v = mesh.vxlist[vx[k]];
      corners[9 * i + 3 * static_cast<std::size_t>(k)] = v.x;
      corners[9 * i + 3 * static_cast<std::size_t>(k) + 1] = v.y;
      corners[9 * i + 3 * static_cast<std::size_t>(k) + 2] = v.z;
    }
  }
  std::FILE* f = std::fopen(file, "wb");
  if (!f) return 2;
  const unsigned char header[80] = {};
  std::fwrite(header, 1, sizeof header, f);
  putLe32(f, static_cast<std::uint32_t>(polygons.size()));
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    double centroid[3], normal[3] = {0, 0, 0}, area = 0;
    // A triangle without a normal is written with a zero normal.
    pntsCalcLoopNorm(3, &corners[9 * i], centroid, normal, &area);
    for (double c : normal) putFloat(f, c);
    for (int k = 0; k < 9; ++k) putFloat(f, corners[9 * i + static_cast<std::size_t>(k)]);
    const auto attribute = static_cast<std::uint16_t>(labels[polygons[i]] & 0xFFFF);
    const unsigned char word[2] = {static_cast<unsigned char>(attribute),
                                   static_cast<unsigned char>(attribute >> 8)};
    std::fwrite(word, 1, 2, f);
  }
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok ? 0 : 2;
}

int domainFile(const MeshData& mesh, std::int32_t n, const std::int32_t* labels, const char* file) {
  std::FILE* f = std::fopen(file, "w");
  if (!f) return 3;
  PolygonSet set{};
  int status = srfitGenPolygonSet(mesh.numlp, n, labels, &set);
  std::vector<unsigned char> inUse(static_cast<std::size_t>(n) + 1, 0);
  if (status == 0)
    for (std::int32_t j = 1; j <= n; ++j) inUse[static_cast<std::size_t>(j)] = set.num[j] > 0;
  const std::int64_t d = static_cast<std::int64_t>(n) + 1;
  std::vector<std::uint8_t> matrix(static_cast<std::size_t>((d * d + 7) / 8));
  std::int32_t dim = 0;
  if (status == 0) status = srfitNearFragmentMap(mesh, n, inUse.data(), labels, &dim, matrix.data());
  if (status != 0) {
    std::fclose(f);
    srfitFrePolygonSet(&set);
    return status;
  }
  std::int32_t palette[37];
  objDomainPalette(palette);
  std::vector<std::int32_t> colour(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t i = 1; i <= n; ++i) colour[static_cast<std::size_t>(i)] = palette[1 + (i - 1) % 36];
  std::vector<std::int32_t> near(static_cast<std::size_t>(dim) + 1);
  for (int pass = 0; pass < 5; ++pass) {
    bool changed = false;
    for (std::int32_t j = 1; j <= n; ++j) {
      if (!inUse[static_cast<std::size_t>(j)]) continue;
      std::int32_t count = 0;
      srfitRefNearFragment(j, dim, matrix.data(), &count, near.data());
      bool used[38] = {};
      for (std::int32_t k = 0; k < count; ++k) used[colour[static_cast<std::size_t>(near[static_cast<std::size_t>(k)])]] = true;
      std::int32_t& own = colour[static_cast<std::size_t>(j)];
      if (!used[own]) continue;
      for (std::int32_t c = 1; c <= 36; ++c)
        if (!used[c]) {
          own = c;
          changed = true;
          break;
        }
    }
    if (!changed) break;
    bool clash = false;
    for (std::int32_t j = 1; j <= n && !clash; ++j) {
      if (!inUse[static_cast<std::size_t>(j)]) continue;
      std::int32_t count = 0;
      srfitRefNearFragment(j, dim, matrix.data(), &count, near.data());
      for (std::int32_t k = 0; k < count; ++k)
        clash = clash || colour[static_cast<std::size_t>(near[static_cast<std::size_t>(k)])] == colour[static_cast<std::size_t>(j)];
    }
    if (!clash) break;
  }
  objWriteHeader(f, "domain.mtl");
  objWriteVertices(f, mesh);
  std::fprintf(f, "g segment%d\nusemtl color%d\n", 0, 0);
  for (std::int32_t lp = 1; lp < mesh.numlp; ++lp)
    if (labels[lp] == 0 && mesh.lplist[lp].flag != 0) objWriteFace(f, mesh, lp);
  std::fprintf(f, "\n");
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!inUse[static_cast<std::size_t>(j)]) continue;
    std::fprintf(f, "g segment%d\nusemtl color%d\n", j, colour[static_cast<std::size_t>(j)]);
    for (std::int32_t k = 0; k < set.num[j]; ++k) objWriteFace(f, mesh, set.list[set.first[j] + k]);
    std::fprintf(f, "\n");
  }
  std::fclose(f);
  srfitFrePolygonSet(&set);
  std::vector<Entry> materials = {{0, 1, 0.625, 0.625}};
  for (int a = 0; a < 6; ++a)
    for (int b = 0; b < 6; ++b) materials.push_back({6 * a + b + 1, 0, 0.2 * a, 0.2 * b});
  return writeMaterials("domain.mtl", materials);
}

int classOfCode(std::int32_t code) {
  switch (code) {
    case 101: return 1;
    case 102: return 2;
    case 103:
    case 104: return 3;
    case 105:
    case 107: return 7;
    case 106: return 6;
    case 109: return 9;
    case 110: return 11;
    default: return 0;
  }
}

}  // namespace

void objDomainPalette(std::int32_t palette[37]) {
  for (int i = 0; i < 37; ++i) palette[i] = i + 1;
  for (int s = 2; s <= 5; ++s) {
    int j = 0;
    int step = s;
    do {
      for (int k = j + step; k < 37; k += step) std::swap(palette[j++], palette[k]);
      --step;
    } while (step > 1 && j < 37);
  }
}

int srfitWriteSegFile(const MeshData& mesh, std::int32_t n, const unsigned char* regionFlags,
                      const std::int32_t* labels, const char* file) {
  dbgSnapStart(26999, "srfitWriteSegFile");
  const int status = segFile(mesh, n, regionFlags, labels, file);
  dbgSnapEnd();
  return status;
}

int poly2WriteDomainObjFile(const MeshData& mesh, std::int32_t n, const std::int32_t* labels,
                            const char* file) {
  dbgSnapStart(21152, "poly2WriteDomainObjFile");
  const int status = domainFile(mesh, n, labels, file);
  dbgSnapEnd();
  return status;
}

int poly2WriteGroupDomainObjFile(const MeshData& mesh, std::int32_t fragments,
                                 const PolygonSet& set, std::int32_t groups,
                                 const std::int32_t* groupOfFragment, const char* file) {
  dbgSnapStart(21152, "poly2WriteDomainObjFile");
  std::vector<std::int32_t> labels(static_cast<std::size_t>(mesh.numlp > 0 ? mesh.numlp : 1), 0);
  for (std::int32_t i = 1; i <= fragments; ++i) {
    const std::int32_t g = groupOfFragment[i];
    if (g == 0) continue;
    for (std::int32_t k = 0; k < set.num[i]; ++k) {
      const std::int32_t lp = set.list[set.first[i] + k];
      if (lp > 0 && lp < mesh.numlp) labels[static_cast<std::size_t>(lp)] = g;
    }
  }
  const int status = domainFile(mesh, groups, labels.data(), file);
  dbgSnapEnd();
  return status;
}

int poly2WriteClassMapObjFile(const MeshData& mesh, const std::int32_t* fragmentOfPolygon,
                              const std::int32_t* codeOfFragment) {
  dbgSnapStart(21152, "poly2WriteClassMapObjFile");
  std::vector<int> cls(static_cast<std::size_t>(mesh.numlp > 0 ? mesh.numlp : 1), 0);
  int counts[12] = {};
  for (std::int32_t lp = 1; lp < mesh.numlp; ++lp) {
    cls[static_cast<std::size_t>(lp)] = classOfCode(codeOfFragment[fragmentOfPolygon[lp]]);
    ++counts[cls[static_cast<std::size_t>(lp)]];
  }
  std::FILE* f = std::fopen("classmap.obj", "w");
  if (!f) {
    dbgSnapEnd();
    return 3;
  }
  objWriteHeader(f, "pattern.mtl");
  objWriteVertices(f, mesh);
  auto pass = [&](int group) {
    std::fprintf(f, "g segment%d\nusemtl color%d\n", group, group);
    for (std::int32_t lp = 1; lp < mesh.numlp; ++lp) {
      // A member whose walk fails leaves no line at all.
      if (cls[static_cast<std::size_t>(lp)] != group || objWriteFace(f, mesh, lp))
        std::fprintf(f, "\n");
    }
  };
  for (int group : {7, 1, 2, 3, 6, 9, 11})
    if (counts[group] > 0) pass(group);
  pass(0);
  std::fclose(f);
  std::vector<Entry> materials = shapeMaterialsHead();
  materials.push_back({11, 0, 0, 0});
  const int status = writeMaterials("pattern.mtl", materials);
  dbgSnapEnd();
  return status;
}

namespace {

// Mesh vertex of a topology node: the node record keeps the position of its
// vertex, so the vertex with exactly that position is the node's.
std::int32_t nodeVertex(const MeshData& mesh, const BrepVertex& node) {
  for (std::int32_t v = 0; v < mesh.numvx; ++v) {
    const MeshVrtx& m = mesh.vxlist[v];
    if (m.flag && m.x == node.pnt[0] && m.y == node.pnt[1] && m.z == node.pnt[2]) return v;
  }
  return -1;
}

// Polygons around a node's vertex, or none when the fan does not close.
std::vector<std::int32_t> nodeFan(const MeshData& mesh, std::int32_t vx) {
  std::vector<std::int32_t> fan;
  if (vx < 0) return fan;
  const std::int32_t first = mesh.vxlist[vx].ed;
  std::int32_t ed = first;
  for (int k = 0; k < 256; ++k) {
    if (ed < 0 || ed >= mesh.numed) return {};
    const MeshEdge& e = mesh.edlist[ed];
    if (e.vx0 == vx) {
      fan.push_back(e.lp1);
      ed = e.ed1;
    } else if (e.vx1 == vx) {
      fan.push_back(e.lp0);
      ed = e.ed0;
    } else {
      return {};
    }
    if (ed == first) return fan;
  }
  return {};
}

}  // namespace

int poly2WriteBrepMapObjFile(const BrepModel& brep, const MeshData& mesh) {
  dbgSnapStart(21155, "poly2WriteBrepMapObjFile");
  std::FILE* f = std::fopen("brepmap.obj", "w");
  if (!f) {
    dbgSnapEnd();
    return 3;
  }
  objWriteHeader(f, "brep.mtl");
  objWriteVertices(f, mesh);
  std::vector<unsigned char> written(static_cast<std::size_t>(mesh.numlp > 0 ? mesh.numlp : 1), 0);
  // Writes a polygon once; false when its walk fails.
  auto put = [&](std::int32_t lp) {
    if (lp <= 0 || lp >= mesh.numlp || written[static_cast<std::size_t>(lp)]) return true;
    if (!objWriteFace(f, mesh, lp)) return false;
    written[static_cast<std::size_t>(lp)] = 1;
    return true;
  };
  std::fprintf(f, "g segment%d\nusemtl color%d\n", 3, 3);
  for (std::int32_t i = 1; i <= brep.vrtx.num && i < brep.vrtx.cap; ++i)
    for (std::int32_t lp : nodeFan(mesh, nodeVertex(mesh, brep.vrtx.ent[i]))) put(lp);
  std::fprintf(f, "\ng segment%d\nusemtl color%d\n", 2, 2);
  for (std::int32_t i = 1; i <= brep.edge.num && i < brep.edge.cap; ++i) {
    const BrepEdge& e = brep.edge.ent[i];
    for (std::int32_t k = 0; k < e.n && e.list; ++k) {
      const std::int32_t ed = e.list[k];
      if (ed < 0 || ed >= mesh.numed) continue;
      if (put(mesh.edlist[ed].lp0)) put(mesh.edlist[ed].lp1);
    }
  }
  std::fprintf(f, "\ng segment%d\nusemtl color%d\n", 1, 1);
  for (std::int32_t lp = 1; lp < mesh.numlp; ++lp) put(lp);
  std::fprintf(f, "\n");
  std::fclose(f);
  const int status = writeMaterials("brep.mtl", {{1, 0.6, 0.6, 0.6}, {2, 0, 0, 1}, {3, 1, 0, 0}});
  dbgSnapEnd();
  return status;
}
