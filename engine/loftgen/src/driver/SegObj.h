#pragma once
// Segmented OBJ files: the small OBJ dialect in which the engine exchanges
// segmented meshes. Groups "segment<N>" name the segments, "# node <k>"
// comment lines mark face-node vertices, faces are written "f a// b// c//".
// Also the polygon walk and the shared pieces of every OBJ debug writer.

#include <cstdint>
#include <cstdio>
#include <string>

#include "meshprep/MeshData.h"

// Reads a segmented OBJ file into caller arrays sized from a prior line
// count. Returns 0; 1 the file cannot be opened; 2 more "v" lines than
// vertexCap; 3 more "f" lines than triangleCap; 4 a node number outside
// 1..vertexCap (or unreadable); the bad-face status when a face line does
// not parse or names a vertex outside 1..vertex count. The out counts stay 0
// unless the read succeeds.
int polyReadSegObjFile(const char* path, std::int32_t vertexCap, std::int32_t* vertexCount,
                       unsigned char* nodeFlags, double* vertices, std::int32_t triangleCap,
                       std::int32_t* triangleCount, std::int32_t* triangles, std::int32_t* segments);

// Writes the regions 1..n of a mesh (labels per polygon slot, flags per
// region) to file, and "reverse.mtl" to the current folder. Returns 0; 3 the
// OBJ file cannot be created; 4 the material file cannot be created; or the
// status of the polygon set or neighbour map.
int polyWriteSegObjFile(const MeshData& mesh, std::int32_t n, const unsigned char* regionFlags,
                        const std::int32_t* labels, const char* file);
// As polyWriteSegObjFile into "face_region.obj", with "# node" lines for the
// flagged vertices.
int polyWriteSegNodObjFile(const MeshData& mesh, std::int32_t n, const unsigned char* regionFlags,
                           const std::int32_t* labels, const unsigned char* nodeFlags);

// Walks polygon lp: per corner the polygon across the edge, the edge and the
// corner's vertex. Returns 0 closed; 1 the polygon is on neither side of its
// first edge; 2 the walk broke; 3 more than limit corners.
int polyGetPolygonVrtx(const MeshData& mesh, std::int32_t lp, std::int32_t limit,
                       std::int32_t* count, std::int32_t* neighbours, std::int32_t* edges,
                       std::int32_t* vertices);

// Shared by the OBJ debug writers.
std::string objCoordText(double value);
void objWriteHeader(std::FILE* f, const char* materialFile);
void objWriteVertices(std::FILE* f, const MeshData& mesh);
// "f" line of a polygon; false (nothing written) when its walk fails.
bool objWriteFace(std::FILE* f, const MeshData& mesh, std::int32_t lp);
// 64 colour numbers of the region palette, in palette order.
void objColourPalette(std::int32_t palette[64]);
// Writes the 64-colour material file. Returns 0 or 4 when it cannot be created.
int objWriteMaterialFile(const char* name);
