#include "driver/SegObj.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/DriverStatus.h"
#include "driver/TraceLog.h"
#include "meshprep/SegmentSets.h"

namespace {

constexpr int kWalkLimit = 256;
constexpr int kReadFrame = 30101;
constexpr int kWriteFrame = 21101;

bool readLine(std::FILE* f, std::string* line) {
  line->clear();
  int c = std::fgetc(f);
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    line->push_back(static_cast<char>(c));
    c = std::fgetc(f);
  }
  return true;
}

// A decimal int after optional white space; false when there is none or it
// does not fit 32 bits. end receives the first character after it.
bool readInt(const char* text, std::int32_t* value, const char** end = nullptr) {
  errno = 0;
  char* stop = nullptr;
  const long v = std::strtol(text, &stop, 10);
  if (stop == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<std::int32_t>(v);
  if (end) *end = stop;
  return true;
}

std::string firstToken(const std::string& line) {
  const std::size_t b = line.find_first_not_of(" \t\r\v\f");
  if (b == std::string::npos) return {};
  const std::size_t e = line.find_first_of(" \t\r\v\f", b);
  return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

struct SegObjReader {
  std::int32_t vertexCap, triangleCap;
  unsigned char* nodeFlags;
  double* vertices;
  std::int32_t* triangles;
  std::int32_t* segments;
  std::int32_t nv = 0, nt = 0, segment = 0;
  std::int32_t minNode = 1000000000, maxNode = -1000000000;
  std::int32_t minSeg = 1000000000, maxSeg = -1000000000;

  int line(const std::string& text) {
    if (text.compare(0, 6, "# node") == 0) {
      std::int32_t node = 0;
      if (!readInt(text.c_str() + 6, &node) || node < 1 || node > vertexCap) {
        dbgSnapInt("vxno=", node);
        dbgSnapMessage(("error: node line outside the vertex range: " + text).c_str(), true);
        return 4;
      }
      nodeFlags[node - 1] = 1;
      minNode = std::min(minNode, node);
      maxNode = std::max(maxNode, node);
      return 0;
    }
    const std::string token = firstToken(text);
    if (token == "v") {
      double x = 0, y = 0, z = 0;
      if (nv >= vertexCap) return 2;
      if (std::sscanf(text.c_str(), "%*s %lf %lf %lf", &x, &y, &z) != 3) {
        dbgSnapMessage(("warning: vertex line without three numbers: " + text).c_str(), false);
      }
      double* p = vertices + 3 * static_cast<std::size_t>(nv++);
      p[0] = x;
      p[1] = y;
      p[2] = z;
    } else if (token == "g") {
      ++segment;
      char name[16] = {};
      // Only the first characters of the name matter: "segment" and its number.
      if (std::sscanf(text.c_str(), "%*s %15s", name) == 1 && std::strlen(name) >= 8 &&
          std::strncmp(name, "segment", 7) == 0) {
        std::int32_t number = 0;
        const std::size_t at = text.find("segment");
        if (readInt(text.c_str() + at + 7, &number)) segment = number;
        minSeg = std::min(minSeg, segment);
        maxSeg = std::max(maxSeg, segment);
      }
    } else if (token == "f") {
      std::int32_t corner[3] = {0, 0, 0};
      if (nt >= triangleCap) return 3;
      // "f a// b// c//": three numbers, each followed by "//".
      const char* at = text.c_str() + text.find('f') + 1;
      bool ok = true;
      for (std::int32_t& k : corner) {
        ok = ok && readInt(at, &k, &at) && at[0] == '/' && at[1] == '/';
        if (ok) at += 2;
      }
      const std::int32_t a = corner[0], b = corner[1], c = corner[2];
      if (!ok || a < 1 || b < 1 || c < 1) {
        dbgSnapMessage(("error: face line not in the form f a// b// c//: " + text).c_str(), true);
        return loftgen::kStatusObjBadFace;
      }
      std::int32_t* t = triangles + 3 * static_cast<std::size_t>(nt);
      t[0] = a - 1;
      t[1] = b - 1;
      t[2] = c - 1;
      segments[nt++] = segment;
    }
    return 0;  // "vn", comments, "mtllib", "usemtl", blank lines
  }
};

}  // namespace

int polyReadSegObjFile(const char* path, std::int32_t vertexCap, std::int32_t* vertexCount,
                       unsigned char* nodeFlags, double* vertices, std::int32_t triangleCap,
                       std::int32_t* triangleCount, std::int32_t* triangles,
                       std::int32_t* segments) {
  dbgSnapStart(kReadFrame, "polyReadSegObjFile");
  *vertexCount = 0;
  *triangleCount = 0;
  if (vertexCap > 0) std::memset(nodeFlags, 0, static_cast<std::size_t>(vertexCap));
  std::FILE* f = std::fopen(path, "r");
  if (!f) {
    dbgSnapEnd();
    return 1;
  }
  SegObjReader r{vertexCap, triangleCap, nodeFlags, vertices, triangles, segments};
  int status = 0;
  std::string text;
  while (status == 0 && readLine(f, &text)) status = r.line(text);
  std::fclose(f);
  // Faces are checked once every vertex is known: a face may name any of them.
  for (std::int32_t i = 0; status == 0 && i < 3 * r.nt; ++i) {
    if (triangles[i] < 0 || triangles[i] >= r.nv) {
      char msg[96];
      std::snprintf(msg, sizeof msg, "error: face %d names vertex %d of %d", i / 3 + 1,
                    triangles[i] + 1, r.nv);
      dbgSnapMessage(msg, true);
      status = loftgen::kStatusObjBadFace;
    }
  }
  if (status != 0) {
    dbgSnapError(kReadFrame, status);
    dbgSnapEnd();
    return status;
  }
  dbgSnapInt("numvrt=", r.nv);
  dbgSnapInt("numfac=", r.nt);
  dbgSnapInt("minnod=", r.minNode);
  dbgSnapInt("maxnod=", r.maxNode);
  dbgSnapInt("minseg=", r.minSeg);
  dbgSnapInt("maxseg=", r.maxSeg);
  *vertexCount = r.nv;
  *triangleCount = r.nt;
  dbgSnapEnd();
  return 0;
}

int polyGetPolygonVrtx(const MeshData& mesh, std::int32_t lp, std::int32_t limit,
                       std::int32_t* count, std::int32_t* neighbours, std::int32_t* edges,
                       std::int32_t* vertices) {
  *count = 0;
  if (lp <= 0 || lp >= mesh.numlp) return 1;
  const std::int32_t first = mesh.lplist[lp].ed;
  if (first < 0 || first >= mesh.numed) return 1;
  const MeshEdge& e0 = mesh.edlist[first];
  std::int32_t vertex = 0;
  if (e0.lp0 == lp) vertex = e0.vx0;
  else if (e0.lp1 == lp) vertex = e0.vx1;
  else return 1;
  const std::int32_t start = vertex;
  std::int32_t edge = first;
  for (std::int32_t n = 0; n < limit; ++n) {
    if (edge < 0 || edge >= mesh.numed) return 2;
    const MeshEdge& e = mesh.edlist[edge];
    std::int32_t next = 0, nextVertex = 0, across = 0;
    if (vertex == e.vx0) {
      across = e.lp1;
      next = e.ed0;
      nextVertex = e.vx1;
    } else if (vertex == e.vx1) {
      across = e.lp0;
      next = e.ed1;
      nextVertex = e.vx0;
    } else {
      return 2;
    }
    neighbours[n] = across;
    edges[n] = edge;
    vertices[n] = vertex;
    *count = n + 1;
    if (next == first && nextVertex == start) return 0;
    edge = next;
    vertex = nextVertex;
  }
  return 3;
}

std::string objCoordText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", value);
  const char* e = std::strchr(buf, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  std::string text;
  if (exponent >= -1 && exponent <= 14) {
    std::snprintf(buf, sizeof buf, "%.*f", 14 - exponent, value);
    text = buf;
    if (text.find('.') == std::string::npos) text += '.';
    while (text.back() == '0') text.pop_back();
  } else {
    std::string mantissa(buf, static_cast<std::size_t>(e - buf));
    while (mantissa.back() == '0') mantissa.pop_back();
    std::snprintf(buf, sizeof buf, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text = mantissa + buf;
  }
  return text;
}

void objWriteHeader(std::FILE* f, const char* materialFile) {
  std::fprintf(f, "#Obj File : Exported From LOFTURA (Halden Institute)\n");
  std::fprintf(f, "mtllib %s\n\n", materialFile);
}

void objWriteVertices(std::FILE* f, const MeshData& mesh) {
  for (std::int32_t v = 0; v < mesh.numvx; ++v) {
    const MeshVrtx& p = mesh.vxlist[v];
    std::fprintf(f, "v %s %s %s\n", objCoordText(p.x).c_str(), objCoordText(p.y).c_str(),
                 objCoordText(p.z).c_str());
  }
  std::fprintf(f, "\n");
}

bool objWriteFace(std::FILE* f, const MeshData& mesh, std::int32_t lp) {
  std::int32_t n = 0, nb[kWalkLimit], ed[kWalkLimit], vx[kWalkLimit];
  if (polyGetPolygonVrtx(mesh, lp, kWalkLimit, &n, nb, ed, vx) != 0) return false;
  std::fprintf(f, "f");
  for (std::int32_t k = 0; k < n; ++k) std::fprintf(f, " %d//", vx[k] + 1);
  std::fprintf(f, "\n");
  return true;
}

void objColourPalette(std::int32_t palette[64]) {
  for (int i = 0; i < 64; ++i) palette[i] = i + 1;
  for (int s = 1; s <= 5; ++s) {
    int j = 0;
    int step = s;
    do {
      for (int k = j + step; k < 64; k += step) std::swap(palette[j++], palette[k]);
      --step;
    } while (step > 1 && j < 64);
  }
}

int objWriteMaterialFile(const char* name) {
  std::FILE* f = std::fopen(name, "w");
  if (!f) return 4;
  for (int r = 0; r < 4; ++r)
    for (int g = 0; g < 4; ++g)
      for (int b = 0; b < 4; ++b) {
        std::fprintf(f, "newmtl color%d\n", 16 * r + 4 * g + b + 1);
        std::fprintf(f, "Ka %f %f %f\n", 0.5, 0.5, 0.5);
        std::fprintf(f, "Kd %f %f %f\n", std::min(r / 3.0, 1.0), std::min(g / 3.0, 1.0),
                     std::min(b / 3.0, 1.0));
        std::fprintf(f, "Ks %f %f %f\n\n", 0.0, 0.0, 0.0);
      }
  std::fclose(f);
  return 0;
}

namespace {

// Colours of the regions 1..n: the palette, then repair passes that give a
// region sharing its colour with a neighbour the lowest free colour.
void assignColours(std::int32_t n, const unsigned char* flags, std::int32_t dim,
                   const std::uint8_t* matrix, std::vector<std::int32_t>* colour) {
  std::int32_t palette[64];
  objColourPalette(palette);
  colour->assign(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t j = 1; j <= n; ++j) (*colour)[static_cast<std::size_t>(j)] = palette[(j - 1) % 64];
  std::vector<std::int32_t> near(static_cast<std::size_t>(dim) + 1);
  auto neighbours = [&](std::int32_t j) {
    std::int32_t count = 0;
    srfitRefNearFragment(j, dim, matrix, &count, near.data());
    return count;
  };
  for (int pass = 0; pass < 5; ++pass) {
    bool changed = false;
    for (std::int32_t j = 1; j <= n; ++j) {
      if (!flags[j]) continue;
      bool used[65] = {};
      const std::int32_t count = neighbours(j);
      for (std::int32_t k = 0; k < count; ++k) used[(*colour)[static_cast<std::size_t>(near[static_cast<std::size_t>(k)])]] = true;
      std::int32_t& own = (*colour)[static_cast<std::size_t>(j)];
      if (!used[own]) continue;
      for (std::int32_t c = 1; c <= 64; ++c)
        if (!used[c]) {
          own = c;
          changed = true;
          break;
        }
    }
    if (!changed) return;
    bool clash = false;
    for (std::int32_t j = 1; j <= n && !clash; ++j) {
      if (!flags[j]) continue;
      const std::int32_t count = neighbours(j);
      for (std::int32_t k = 0; k < count; ++k)
        if ((*colour)[static_cast<std::size_t>(near[static_cast<std::size_t>(k)])] == (*colour)[static_cast<std::size_t>(j)]) clash = true;
    }
    if (!clash) return;
  }
}

int writeRegions(const MeshData& mesh, std::int32_t n, const unsigned char* flags,
                 const std::int32_t* labels, const char* file, const unsigned char* nodeFlags) {
  std::FILE* f = std::fopen(file, "w");
  if (!f) return 3;
  PolygonSet set{};
  int status = srfitGenPolygonSet(mesh.numlp, n, labels, &set);
  const std::int64_t d = static_cast<std::int64_t>(n) + 1;
  std::vector<std::uint8_t> matrix(static_cast<std::size_t>((d * d + 7) / 8));
  std::int32_t dim = 0;
  if (status == 0) status = srfitNearFragmentMap(mesh, n, flags, labels, &dim, matrix.data());
  if (status != 0) {
    std::fclose(f);
    srfitFrePolygonSet(&set);
    return status;
  }
  std::vector<std::int32_t> colour;
  assignColours(n, flags, dim, matrix.data(), &colour);
  objWriteHeader(f, "reverse.mtl");
  objWriteVertices(f, mesh);
  if (nodeFlags) {
    for (std::int32_t v = 0; v < mesh.numvx; ++v)
      if (nodeFlags[v]) std::fprintf(f, "# node %d\n", v + 1);
    std::fprintf(f, "\n");
  }
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!flags[j]) continue;
    std::fprintf(f, "g segment%d\nusemtl color%d\n", j, colour[static_cast<std::size_t>(j)]);
    for (std::int32_t k = 0; k < set.num[j]; ++k) {
      const std::int32_t lp = set.list[set.first[j] + k];
      if (lp > 0 && mesh.lplist[lp].flag != 0) objWriteFace(f, mesh, lp);
    }
    std::fprintf(f, "\n");
  }
  std::fclose(f);
  srfitFrePolygonSet(&set);
  return objWriteMaterialFile("reverse.mtl");
}

}  // namespace

int polyWriteSegObjFile(const MeshData& mesh, std::int32_t n, const unsigned char* regionFlags,
                        const std::int32_t* labels, const char* file) {
  dbgSnapStart(kWriteFrame, "polyWriteSegObjFile");
  const int status = writeRegions(mesh, n, regionFlags, labels, file, nullptr);
  if (status != 0) dbgSnapError(kWriteFrame, status);
  dbgSnapEnd();
  return status;
}

int polyWriteSegNodObjFile(const MeshData& mesh, std::int32_t n, const unsigned char* regionFlags,
                           const std::int32_t* labels, const unsigned char* nodeFlags) {
  dbgSnapStart(kWriteFrame, "polyWriteSegNodObjFile");
  const int status = writeRegions(mesh, n, regionFlags, labels, "face_region.obj", nodeFlags);
  if (status != 0) dbgSnapError(kWriteFrame, status);
  dbgSnapEnd();
  return status;
}
