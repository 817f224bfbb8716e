#include "driver/MeshInput.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/DriverStatus.h"

namespace {

constexpr long kStlHeader = 84;
constexpr long kStlFacet = 50;

// Next white-space separated word, at any length; false at the end of file.
bool nextWord(std::FILE* f, std::string* word) {
  word->clear();
  int c = std::fgetc(f);
  while (c != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'))
    c = std::fgetc(f);
  while (c != EOF && !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')) {
    word->push_back(static_cast<char>(c));
    c = std::fgetc(f);
  }
  return !word->empty();
}

bool nextNumber(std::FILE* f, std::string* word, double* value) {
  if (!nextWord(f, word)) return false;
  char* end = nullptr;
  *value = std::strtod(word->c_str(), &end);
  return end != word->c_str();
}

void skipLine(std::FILE* f) {
  int c = std::fgetc(f);
  while (c != EOF && c != '\n') c = std::fgetc(f);
}

// Shared by both passes: facets are counted when their three corners were
// read; list (may be null) receives at most capacity facets.
std::int32_t readStlText(std::FILE* f, double* list, std::int32_t capacity) {
  skipLine(f);  // the solid line, whatever it says and however long
  std::string word;
  double v[3];
  std::int32_t count = 0;
  while (count < capacity) {
    if (!nextWord(f, &word)) break;
    if (word == "endsolid") break;
    if (!nextWord(f, &word)) break;                       // "normal"
    bool ok = true;
    for (double& x : v) ok = ok && nextNumber(f, &word, &x);  // the normal, not kept
    if (!ok) break;
    if (!nextWord(f, &word) || !nextWord(f, &word)) break;  // "outer loop"
    double corners[9];
    for (int k = 0; k < 3 && ok; ++k) {
      ok = nextWord(f, &word);  // "vertex"
      for (int j = 0; j < 3 && ok; ++j) ok = nextNumber(f, &word, &corners[3 * k + j]);
    }
    if (!ok) break;
    nextWord(f, &word);  // "endloop"
    nextWord(f, &word);  // "endfacet"
    if (list) std::memcpy(list + 9 * static_cast<std::size_t>(count), corners, sizeof corners);
    ++count;
  }
  return count;
}

std::uint32_t littleEndian32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

float littleEndianFloat(const unsigned char* b) {
  const std::uint32_t bits = littleEndian32(b);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

long fileSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  return size;
}

// Header count of an open binary STL, checked against the file size.
int stlBinaryCount(std::FILE* f, std::int32_t* count) {
  *count = 0;
  const long size = fileSize(f);
  unsigned char header[kStlHeader];
  if (size < kStlHeader || std::fread(header, 1, kStlHeader, f) != kStlHeader)
    return loftgen::kStatusStlTruncated;
  const std::uint32_t n = littleEndian32(header + 80);
  // The count is bounded by the bytes present, so a forged header cannot ask
  // for more memory than the file could fill.
  if (n > static_cast<std::uint32_t>(INT32_MAX) ||
      static_cast<long long>(n) * kStlFacet > static_cast<long long>(size) - kStlHeader)
    return loftgen::kStatusStlTruncated;
  *count = static_cast<std::int32_t>(n);
  return 0;
}

}  // namespace

int zmainCountObjData(std::int32_t* vertexCount, std::int32_t* faceCount, std::FILE* file) {
  *vertexCount = 0;
  *faceCount = 0;
  if (!file) return 0;
  bool lineStart = true;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (lineStart && c == 'v' && *vertexCount < INT32_MAX) ++*vertexCount;
    if (lineStart && c == 'f' && *faceCount < INT32_MAX) ++*faceCount;
    lineStart = c == '\n';
  }
  std::fclose(file);
  return 0;
}

int zmainCountStlAscii(std::int32_t* facetCount, std::FILE* file) {
  *facetCount = 0;
  if (!file) return 0;
  *facetCount = readStlText(file, nullptr, INT32_MAX);
  std::fclose(file);
  return 0;
}

int zmainCountStlBinary(const char* fileName, std::int32_t* count) {
  *count = 0;
  std::FILE* f = std::fopen(fileName, "rb");
  if (!f) return loftgen::kStatusCannotOpen;
  const int status = stlBinaryCount(f, count);
  std::fclose(f);
  return status;
}

int zmainReadStlBinary(const char* fileName, std::int32_t capacity, std::int32_t* count,
                       double* list) {
  *count = 0;
  std::FILE* f = std::fopen(fileName, "rb");
  if (!f) return loftgen::kStatusCannotOpen;
  std::int32_t n = 0;
  int status = stlBinaryCount(f, &n);
  if (status == 0 && n > capacity) status = loftgen::kStatusStlCapacity;
  unsigned char facet[kStlFacet];
  for (std::int32_t i = 0; status == 0 && i < n; ++i) {
    if (std::fread(facet, 1, kStlFacet, f) != static_cast<std::size_t>(kStlFacet)) {
      status = loftgen::kStatusStlTruncated;
      break;
    }
    for (int k = 0; k < 9; ++k)  // skip the 12-byte normal
      list[9 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k)] =
          littleEndianFloat(facet + 12 + 4 * k);
  }
  std::fclose(f);
  if (status == 0) *count = n;
  return status;
}

int zmainReadStlAscii(const char* fileName, std::int32_t capacity, std::int32_t* count,
                      double* list) {
  *count = 0;
  std::FILE* f = std::fopen(fileName, "r");
  if (!f) return loftgen::kStatusCannotOpen;
  *count = readStlText(f, list, capacity);
  std::fclose(f);
  return 0;
}
