#pragma once
// Debug mesh files left in the current folder for inspection: the segment
// STL whose triangles carry their region number, and OBJ pictures of
// domains, groups and class codes.

#include <cstdint>

#include "kernel/Records.h"
#include "meshprep/MeshData.h"
#include "meshprep/SegmentSets.h"

// Binary STL of the polygons whose label is a flagged region 1..n; the
// attribute word holds the label's low 16 bits. Returns 0; 1 nothing to
// write (no file); 2 the file cannot be created; 1-3 a polygon whose walk
// fails or that is no triangle.
int srfitWriteSegFile(const MeshData& mesh, std::int32_t n, const unsigned char* regionFlags,
                      const std::int32_t* labels, const char* file);

// Domain picture of labels 0..n (36 colours, neighbours apart) and
// "domain.mtl". Returns 0; 3 the OBJ cannot be created; 4 the material file
// cannot be created; or the polygon set's or neighbour map's status.
int poly2WriteDomainObjFile(const MeshData& mesh, std::int32_t n, const std::int32_t* labels,
                            const char* file);
// Polygons of a fragment with a non-zero group number take that group as
// their label; then the domain picture.
int poly2WriteGroupDomainObjFile(const MeshData& mesh, std::int32_t fragments,
                                 const PolygonSet& set, std::int32_t groups,
                                 const std::int32_t* groupOfFragment, const char* file);
// "classmap.obj" and "pattern.mtl": polygons grouped by the class of their
// fragment's code (101..110). Returns 0, 3 or 4.
int poly2WriteClassMapObjFile(const MeshData& mesh, const std::int32_t* fragmentOfPolygon,
                              const std::int32_t* codeOfFragment);

// "brepmap.obj" and "brep.mtl": the polygons around the topology's nodes
// (colour 3), along its edges (2), and all others (1), each once. Returns 0,
// 3 the OBJ cannot be created, 4 the material file cannot be created.
int poly2WriteBrepMapObjFile(const BrepModel& brep, const MeshData& mesh);

// 37-entry palette of the domain pictures.
void objDomainPalette(std::int32_t palette[37]);
