#pragma once
// Input stage of face mode: a segmented OBJ file becomes the engine's mesh
// with a segment number per polygon and, per vertex, the face-node and
// segment-boundary flags.

#include <cstdint>
#include <vector>

#include "driver/ParamRecords.h"
#include "meshprep/MeshData.h"

struct FaceMesh {
  std::int32_t maxlp = 0;  // polygon capacity
  std::int32_t numlp = 0;  // polygon index bound of the built mesh
  std::vector<std::int32_t> segment;  // per polygon, entry 0 stays 0
  std::int32_t maxvx = 0;
  std::int32_t numvx = 0;
  std::vector<unsigned char> node;      // face-node flag per vertex
  std::vector<unsigned char> boundary;  // segment-boundary flag per vertex
  MeshData mesh{};
};

// Allocates and clears the three arrays and sets both capacities. Returns 0.
int srfitAlcFaceMesh(std::int32_t maxlp, std::int32_t maxvx, FaceMesh* face);
// Releases the arrays and the mesh.
void srfitFreFaceMesh(FaceMesh* face);

// Returns 0; 1 the file cannot be opened (or more triangles than the polygon
// capacity); 2 more vertices than the vertex capacity; 3 a polygon number
// reaching the polygon capacity; the reader's or the mesh builder's status.
int superMainFaceMeshGenerator(const char* meshFile, GenPara gen, const std::int32_t* denselevel,
                               FaceMesh* face);
