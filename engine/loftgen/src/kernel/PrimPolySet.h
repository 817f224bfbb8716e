// Planes, cylinders and spheres fitted to a region of the mesh given as a
// polygon list: the region's inner vertices with area-weighted normals are
// fitted, mapped for their extent and measured.
#pragma once

#include "kernel/PrimFit.h"
#include "meshprep/MeshData.h"
#include "meshprep/PolygonProp.h"

#include <cstdint>

// Vertices all of whose surrounding polygons are listed, ascending. Ids
// outside the polygon table are ignored. 0; 1 when more than capacity
// vertices qualify (count 0 then).
int polyGetPolySetInnerVrtx(const MeshData& mesh, std::int32_t npoly, const std::int32_t* polys,
                            std::int32_t capacity, std::int32_t* count, std::int32_t* vrtx);

// 0 done (defined tells whether a primitive was set; below 16 inner vertices
// it is not); 1 inner list full or a rotation met a foreign edge; 2 a
// rotation longer than 256 steps; 3 the properties lack areas or normals;
// otherwise the failing point-set operation's status.
int polyDefPlane2(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                  std::int32_t* defined, PrimShape* plane, double* eval);
int polyDefCylinder2(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                     std::int32_t* defined, PrimShape* cyl, double* eval);
int polyDefSpherer2(const MeshData& mesh, const BasProp& prop, std::int32_t npoly, const std::int32_t* polys,
                    std::int32_t* defined, PrimShape* sph, double* eval);
