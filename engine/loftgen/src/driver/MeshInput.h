#pragma once
// Input mesh readers of the engine: binary and text STL into a triangle list
// (nine doubles per triangle, the three corners in file order), and the line
// count of a segmented OBJ file for face mode. Every reader makes two passes,
// a count and then the read into a buffer of exactly that size.

#include <cstdint>
#include <cstdio>

// Counts "v" and "f" lines (a "vn" or "vt" line counts as a vertex), closes
// the file. Returns 0.
int zmainCountObjData(std::int32_t* vertexCount, std::int32_t* faceCount, std::FILE* file);

// Counts the complete facets of a text STL, closes the file. Returns 0.
int zmainCountStlAscii(std::int32_t* facetCount, std::FILE* file);

// Triangle count announced by a binary STL. Returns 0; 1 when the file cannot
// be opened (count 0); the truncated-file status when the file is shorter
// than its count says (count 0).
int zmainCountStlBinary(const char* fileName, std::int32_t* count);

// Reads a binary STL into list (capacity triangles). Returns 0; 1 when the
// file cannot be opened; 2 when the count exceeds the capacity; the truncated
// status when the file is shorter than its count says.
int zmainReadStlBinary(const char* fileName, std::int32_t capacity, std::int32_t* count,
                       double* list);

// Reads a text STL into list, at most capacity facets. Returns 0 or 1 when
// the file cannot be opened; the count is that of the complete facets.
int zmainReadStlAscii(const char* fileName, std::int32_t capacity, std::int32_t* count,
                      double* list);
